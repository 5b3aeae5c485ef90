#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// An element. Attribute values are strings both ways; an attribute that is absent reads as null
// unless a default is given.
class KYCORE_EXPORT KyDomElement : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString tagName READ tagName WRITE setTagName)

public:
    // Holds a null node.
    KyDomElement();
    explicit KyDomElement(const QDomElement& node);
    ~KyDomElement() override;

    QString tagName() const;
    void setTagName(const QString& name);

public slots:
    QJSValue attribute(const QString& name) const;
    QString attribute(const QString& name, const QString& defValue) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QJSValue attributeNode(const QString& name);
    // The attribute it replaced.
    QJSValue setAttributeNode(const QJSValue& newAttr);
    QJSValue removeAttributeNode(const QJSValue& oldAttr);
    QString attributeNS(const QString& nsURI, const QString& localName, const QString& defValue) const;
    void setAttributeNS(const QString& nsURI, const QString& qName, const QString& value);
    void removeAttributeNS(const QString& nsURI, const QString& localName);
    QJSValue attributeNodeNS(const QString& nsURI, const QString& localName);
    QJSValue setAttributeNodeNS(const QJSValue& newAttr);
    bool hasAttribute(const QString& name) const;
    bool hasAttributeNS(const QString& nsURI, const QString& localName) const;
    bool isElement() const override;
};
