#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyrotatemanip.h"

// Makes rotate manipulators for scripts from one number, the rotation (0 to 3 quarter turns).
// A number that names no rotation gives an unrotating one, as every other argument list does.
class KYCORE_EXPORT KyRotateManipFactory : public KyTClassFactory<KyRotateManip>
{
public:
    explicit KyRotateManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyRotateManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
