/*
 * Wraps entity reference nodes for scripts, adding only the type code and the kind test to the
 * base class.
 */
#include "script/kydomentityreference.h"

KyDomEntityReference::KyDomEntityReference() : KyDomEntityReference(QDomEntityReference())
{
}

KyDomEntityReference::KyDomEntityReference(const QDomEntityReference& node) : KyDomNode(EntityReferenceNode, node)
{
}

KyDomEntityReference::~KyDomEntityReference() = default;

bool KyDomEntityReference::isEntityReference() const
{
    return true;
}
