/*
 * Lets scripts read and change the tag name and attributes of an element. Each call takes the node
 * the wrapper holds, views it as an element and forwards to the toolkit. Strings return directly,
 * while attribute nodes are unwrapped by KyDomAttr on the way in and wrapped anew by toScript on
 * the way out. With a null node, reads give empty or default values and writes do nothing.
 */
#include "script/kydomelement.h"

#include "script/kydomattr.h"
#include "script/kyscripttext.h"

KyDomElement::KyDomElement() : KyDomElement(QDomElement())
{
}

KyDomElement::KyDomElement(const QDomElement& node) : KyDomNode(ElementNode, node)
{
}

KyDomElement::~KyDomElement() = default;

QString KyDomElement::tagName() const
{
    return getDomNode().toElement().tagName();
}

void KyDomElement::setTagName(const QString& name)
{
    // toElement returns a temporary handle, but QDom handles share their node, so the change
    // reaches the document. The other setters here rely on the same sharing.
    getDomNode().toElement().setTagName(name);
}

QJSValue KyDomElement::attribute(const QString& name) const
{
    // The toolkit gives a null string for an absent attribute, which is what nullable has to see.
    // The overload with a default needs no such step.
    return KyScriptText::nullable(getDomNode().toElement().attribute(name));
}

QString KyDomElement::attribute(const QString& name, const QString& defValue) const
{
    return getDomNode().toElement().attribute(name, defValue);
}

void KyDomElement::setAttribute(const QString& name, const QString& value)
{
    getDomNode().toElement().setAttribute(name, value);
}

void KyDomElement::removeAttribute(const QString& name)
{
    getDomNode().toElement().removeAttribute(name);
}

QJSValue KyDomElement::attributeNode(const QString& name)
{
    return toScript(getDomNode().toElement().attributeNode(name));
}

// A missing attribute changes nothing and gives a null node; the toolkit would read through it.

QJSValue KyDomElement::setAttributeNode(const QJSValue& newAttr)
{
    const QDomAttr attr = KyDomAttr::attrOf(newAttr);
    // The toolkit also returns a null attribute when the name was new, so a null result does not
    // tell whether the attribute was added or the argument was refused.
    return toScript(attr.isNull() ? QDomAttr() : getDomNode().toElement().setAttributeNode(attr));
}

QJSValue KyDomElement::removeAttributeNode(const QJSValue& oldAttr)
{
    const QDomAttr attr = KyDomAttr::attrOf(oldAttr);
    return toScript(attr.isNull() ? QDomAttr() : getDomNode().toElement().removeAttributeNode(attr));
}

QString KyDomElement::attributeNS(const QString& nsURI, const QString& localName, const QString& defValue) const
{
    return getDomNode().toElement().attributeNS(nsURI, localName, defValue);
}

void KyDomElement::setAttributeNS(const QString& nsURI, const QString& qName, const QString& value)
{
    // The name here is qualified, while the lookups take the local part: an attribute set as
    // "x:id" is found again with the same URI and "id".
    getDomNode().toElement().setAttributeNS(nsURI, qName, value);
}

void KyDomElement::removeAttributeNS(const QString& nsURI, const QString& localName)
{
    getDomNode().toElement().removeAttributeNS(nsURI, localName);
}

QJSValue KyDomElement::attributeNodeNS(const QString& nsURI, const QString& localName)
{
    return toScript(getDomNode().toElement().attributeNodeNS(nsURI, localName));
}

QJSValue KyDomElement::setAttributeNodeNS(const QJSValue& newAttr)
{
    const QDomAttr attr = KyDomAttr::attrOf(newAttr);
    return toScript(attr.isNull() ? QDomAttr() : getDomNode().toElement().setAttributeNodeNS(attr));
}

bool KyDomElement::hasAttribute(const QString& name) const
{
    return getDomNode().toElement().hasAttribute(name);
}

bool KyDomElement::hasAttributeNS(const QString& nsURI, const QString& localName) const
{
    return getDomNode().toElement().hasAttributeNS(nsURI, localName);
}

bool KyDomElement::isElement() const
{
    return true;
}
