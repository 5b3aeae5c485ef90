/*
 * Gives scripts the public and system identifiers of a notation, read from the held node at each
 * call; a null node gives empty strings.
 */
#include "script/kydomnotation.h"

KyDomNotation::KyDomNotation() : KyDomNotation(QDomNotation())
{
}

KyDomNotation::KyDomNotation(const QDomNotation& node) : KyDomNode(NotationNode, node)
{
}

KyDomNotation::~KyDomNotation() = default;

QString KyDomNotation::publicId() const
{
    return getDomNode().toNotation().publicId();
}

QString KyDomNotation::systemId() const
{
    return getDomNode().toNotation().systemId();
}

bool KyDomNotation::isNotation() const
{
    return true;
}
