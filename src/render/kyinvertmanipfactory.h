#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyinvertmanip.h"

// Makes invert manipulators for scripts from one flag, whether the inversion is on; any other
// argument list gets one that is off.
class KYCORE_EXPORT KyInvertManipFactory : public KyTClassFactory<KyInvertManip>
{
public:
    explicit KyInvertManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyInvertManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
