#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/QJSValue>
#include <QtXml/QDomNode>

#include <memory>

// The base of the script's XML nodes: each wrapper holds one node of the toolkit's DOM, a handle
// shared with every other wrapper of that node, and forwards to the DOM operation of the same
// name. Node results come back as new wrappers of the class that fits their type, never as
// nothing: a missing node is a KyDomBasicNode that is null. Node arguments are taken as the nodes
// their wrappers hold; anything else counts as a null node. The kind tests answer by the
// wrapper's class, not by its node.
class KYCORE_EXPORT KyDomNode : public QObject
{
    Q_OBJECT
    // The code of the wrapper's class, also when its node is null.
    Q_PROPERTY(NodeType nodeType READ nodeType)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString nodeValue READ nodeValue WRITE setNodeValue)
    Q_PROPERTY(QString nodeName READ nodeName)
    Q_PROPERTY(QString namespaceURI READ namespaceURI)
    Q_PROPERTY(QString localName READ localName)

public:
    enum NodeType {
        ElementNode = 1,
        AttributeNode = 2,
        TextNode = 3,
        CDATASectionNode = 4,
        EntityReferenceNode = 5,
        EntityNode = 6,
        ProcessingInstructionNode = 7,
        CommentNode = 8,
        DocumentNode = 9,
        DocumentTypeNode = 10,
        DocumentFragmentNode = 11,
        NotationNode = 12,
        BaseNode = 21,
        CharacterDataNode = 22
    };
    Q_ENUM(NodeType)

    ~KyDomNode() override;

    // The node this wrapper holds.
    virtual QDomNode getDomNode() const;

    // A new wrapper of the class that fits the node's type; a null node, or one of a type no
    // class fits, gets a KyDomBasicNode. The caller owns it.
    static KyDomNode* wrapDomNode(const QDomNode& node);
    // The node a script value wraps; a null node for anything but a DOM wrapper.
    static QDomNode nodeOf(const QJSValue& value);

    NodeType nodeType() const;
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString nodeValue() const;
    void setNodeValue(const QString& value);
    QString nodeName() const;
    QString namespaceURI() const;
    QString localName() const;

public slots:
    void insertBefore(const QJSValue& newChild, const QJSValue& refChild);
    void insertAfter(const QJSValue& newChild, const QJSValue& refChild);
    void replaceChild(const QJSValue& newChild, const QJSValue& oldChild);
    void removeChild(const QJSValue& oldChild);
    void appendChild(const QJSValue& newChild);
    bool hasChildNodes() const;
    // A deep copy.
    QJSValue cloneNode() const;
    QJSValue cloneNode(bool deep) const;
    void normalize();
    bool isSupported(const QString& feature, const QString& version) const;
    QJSValue parentNode() const;
    QJSValue firstChild() const;
    QJSValue lastChild() const;
    QJSValue previousSibling() const;
    QJSValue nextSibling() const;
    QJSValue ownerDocument() const;
    bool hasAttributes() const;
    // The first child whose node name is name.
    QJSValue namedItem(const QString& name) const;
    bool isNull() const;
    // Makes this wrapper's node null for good; the document keeps the node.
    virtual void clear();

    virtual bool isAttr() const;
    virtual bool isCDATASection() const;
    virtual bool isDocumentFragment() const;
    virtual bool isDocument() const;
    virtual bool isDocumentType() const;
    virtual bool isElement() const;
    virtual bool isEntityReference() const;
    virtual bool isText() const;
    virtual bool isEntity() const;
    virtual bool isNotation() const;
    virtual bool isProcessingInstruction() const;
    virtual bool isCharacterData() const;
    virtual bool isComment() const;

protected:
    KyDomNode(NodeType type, const QDomNode& node);

    // The node as a script receives it: a new wrapper, the script's own, in the interpreter that
    // knows this one.
    QJSValue toScript(const QDomNode& node) const;
    bool isCleared() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
