#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyopacitymanip.h"

// Makes opacity manipulators for scripts from one number, the opacity; any other argument list
// gets a fully opaque one.
class KYCORE_EXPORT KyOpacityManipFactory : public KyTClassFactory<KyOpacityManip>
{
public:
    explicit KyOpacityManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyOpacityManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
