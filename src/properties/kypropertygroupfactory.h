#pragma once

#include "base/kycoreexport.h"
#include "properties/kypropertygroup.h"
#include "properties/kytargumentlessfactory.h"

// Makes the property groups that a native file names: a group without a tree, named "<Unknown>"
// until the file gives its name. Script arguments are ignored.
class KYCORE_EXPORT KyPropertyGroupFactory : public KyTArgumentlessFactory<KyPropertyGroup>
{
public:
    explicit KyPropertyGroupFactory(const KyGUID& classId);

    using KyTArgumentlessFactory::createInstance;
    QObject* createInstance() const override;
};
