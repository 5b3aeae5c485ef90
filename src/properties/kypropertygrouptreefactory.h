#pragma once

#include "base/kycoreexport.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kytargumentlessfactory.h"

// Makes the property group trees that a native file names: a tree without an element until the
// file names its owner. Script arguments are ignored.
class KYCORE_EXPORT KyPropertyGroupTreeFactory : public KyTArgumentlessFactory<KyPropertyGroupTree>
{
public:
    explicit KyPropertyGroupTreeFactory(const KyGUID& classId);

    using KyTArgumentlessFactory::createInstance;
    QObject* createInstance() const override;
};
