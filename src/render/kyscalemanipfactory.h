#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyscalemanip.h"

// Makes scale manipulators for scripts from one or two factors, width then height; a factor that
// is absent or does not convert is 1. Any other argument list gets no object.
class KYCORE_EXPORT KyScaleManipFactory : public KyTClassFactory<KyScaleManip>
{
public:
    explicit KyScaleManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyScaleManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
