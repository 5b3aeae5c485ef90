#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "rigging/kymorph.h"

// Makes morphs for scripts: one delta set as the only argument shares that set; any other
// argument list gets a morph with a new empty set.
class KYCORE_EXPORT KyMorphFactory : public KyTClassFactory<KyMorph>
{
public:
    explicit KyMorphFactory(unsigned int legacyId);

    using KyTClassFactory<KyMorph>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
