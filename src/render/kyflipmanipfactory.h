#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyflipmanip.h"

// Makes flip manipulators for scripts from one or two flags, horizontal then vertical; a flag
// that is absent or does not convert is off. Any other argument list gets one that flips nothing.
class KYCORE_EXPORT KyFlipManipFactory : public KyTClassFactory<KyFlipManip>
{
public:
    explicit KyFlipManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyFlipManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
