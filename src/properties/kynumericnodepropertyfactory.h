#pragma once

#include "base/kycoreexport.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes numeric-node properties for scripts from (name, can animate, user property), with the
// value 0 and no node.
class KYCORE_EXPORT KyNumericNodePropertyFactory : public KyTPropertyFactory<KyNumericNodeProperty>
{
public:
    explicit KyNumericNodePropertyFactory(unsigned int legacyId);

protected:
    QObject* makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                          const QJSValue* value) const override;
};
