#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "render/kyoffsetmanip.h"

// Makes offset manipulators for scripts from one or two numbers, x then y; a number that is
// absent or does not convert is 0. Any other argument list gets no object.
class KYCORE_EXPORT KyOffsetManipFactory : public KyTClassFactory<KyOffsetManip>
{
public:
    explicit KyOffsetManipFactory(const KyGUID& classId);

    using KyTClassFactory<KyOffsetManip>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
