/*
 * Builds the node property a script asks for; the script's value argument is ignored, so the
 * strength starts at 0.
 */
#include "properties/kynumericnodepropertyfactory.h"

KyNumericNodePropertyFactory::KyNumericNodePropertyFactory(unsigned int legacyId)
    : KyTPropertyFactory(legacyId)
{
}

QObject* KyNumericNodePropertyFactory::makeProperty(const QString& name, bool canAnimate,
                                                    bool isUserProperty, const QJSValue*) const
{
    return kyPropertyNew<KyNumericNodeProperty>(name, canAnimate, isUserProperty, 0.0f);
}
