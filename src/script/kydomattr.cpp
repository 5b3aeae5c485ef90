/*
 * Gives scripts one attribute node, which the base class keeps as a generic node and each accessor
 * converts with toAttr().
 */
#include "script/kydomattr.h"

KyDomAttr::KyDomAttr() : KyDomAttr(QDomAttr())
{
}

KyDomAttr::KyDomAttr(const QDomAttr& node) : KyDomNode(AttributeNode, node)
{
}

KyDomAttr::~KyDomAttr() = default;

// A script value that wraps no object takes the null path too, as the cast passes null on.
QDomAttr KyDomAttr::attrOf(const QJSValue& value)
{
    const auto* wrapper = qobject_cast<const KyDomAttr*>(value.toQObject());
    return wrapper ? wrapper->getDomNode().toAttr() : QDomAttr();
}

QString KyDomAttr::name() const
{
    return getDomNode().toAttr().name();
}

QString KyDomAttr::value() const
{
    return getDomNode().toAttr().value();
}

void KyDomAttr::setValue(const QString& value)
{
    // The temporary handle shares the node, so the change reaches the document.
    getDomNode().toAttr().setValue(value);
}

bool KyDomAttr::specified() const
{
    return getDomNode().toAttr().specified();
}

QJSValue KyDomAttr::ownerElement() const
{
    return toScript(getDomNode().toAttr().ownerElement());
}

bool KyDomAttr::isAttr() const
{
    return true;
}
