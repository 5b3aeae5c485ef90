/*
 * Wraps text nodes for scripts and lets a derived class pass its own type code through the
 * protected constructor.
 */
#include "script/kydomtext.h"

KyDomText::KyDomText() : KyDomText(QDomText())
{
}

KyDomText::KyDomText(const QDomText& node) : KyDomCharacterData(TextNode, node)
{
}

KyDomText::KyDomText(NodeType type, const QDomNode& node) : KyDomCharacterData(type, node)
{
}

KyDomText::~KyDomText() = default;

QJSValue KyDomText::splitText(int offset)
{
    // Splitting "Hello" at 2 leaves "He" in this node and puts "llo" in a new sibling after it.
    return toScript(getDomNode().toText().splitText(offset));
}

bool KyDomText::isText() const
{
    return true;
}
