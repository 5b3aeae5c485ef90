#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "elements/kyargumentlist.h"

// Makes argument lists for scripts: the new list holds every argument of the call.
class KYCORE_EXPORT KyArgumentListFactory : public KyTClassFactory<KyArgumentList>
{
public:
    explicit KyArgumentListFactory(const KyGUID& classId);

    using KyTClassFactory<KyArgumentList>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
