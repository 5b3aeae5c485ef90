/*
 * Gives scripts read-only access to an entity's identifiers and notation name by viewing the held
 * node as an entity at each call; a null node gives empty strings.
 */
#include "script/kydomentity.h"

KyDomEntity::KyDomEntity() : KyDomEntity(QDomEntity())
{
}

KyDomEntity::KyDomEntity(const QDomEntity& node) : KyDomNode(EntityNode, node)
{
}

KyDomEntity::~KyDomEntity() = default;

QString KyDomEntity::publicId() const
{
    return getDomNode().toEntity().publicId();
}

QString KyDomEntity::systemId() const
{
    return getDomNode().toEntity().systemId();
}

QString KyDomEntity::notationName() const
{
    return getDomNode().toEntity().notationName();
}

bool KyDomEntity::isEntity() const
{
    return true;
}
