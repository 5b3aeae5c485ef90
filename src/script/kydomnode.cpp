/*
 * Turns QDom nodes into script objects and back. A script call arrives on a wrapper, nodeOf
 * unwraps its node arguments, the toolkit works on the shared node, and node results leave through
 * toScript, which has wrapDomNode pick the class. The wrappers keep no tree of their own, so a
 * change made through one shows in the others that hold the same node.
 */
#include "script/kydomnode.h"

#include "base/kyscriptownership.h"
#include "general/kyscriptobjectfactory.h"
#include "script/kydomattr.h"
#include "script/kydombasicnode.h"
#include "script/kydomcdatasection.h"
#include "script/kydomcharacterdata.h"
#include "script/kydomcomment.h"
#include "script/kydomdocument.h"
#include "script/kydomdocumentfragment.h"
#include "script/kydomdocumenttype.h"
#include "script/kydomelement.h"
#include "script/kydomentity.h"
#include "script/kydomentityreference.h"
#include "script/kydomnotation.h"
#include "script/kydomprocessinginstruction.h"
#include "script/kydomtext.h"

#include <QtQml/QJSEngine>
#include <QtXml/QDomDocument>

struct KyDomNode::Private
{
    NodeType type;
    // The node's document is held as long as the node, and let go after it: the toolkit reads
    // freed memory when a document type's handle outlives its document while a handle of one of
    // its entities or notations is still held, and the script's collector ends wrappers in any
    // order.
    QDomDocument owner;
    // Must stay declared after owner: members are destroyed in reverse order, so this handle is
    // released while the document is still held.
    QDomNode node;
    bool cleared = false;
};

KyDomNode::KyDomNode(NodeType type, const QDomNode& node) : d(std::make_unique<Private>())
{
    d->type = type;
    // A null node has a null owner document, so a wrapper built without a node keeps no document
    // alive.
    d->owner = node.ownerDocument();
    d->node = node;
}

KyDomNode::~KyDomNode() = default;

// Returns a copy of the handle, not of the node: edits through it reach the document, but clearing
// the copy would leave this wrapper unchanged. The forwarding methods go through this virtual
// call, so an override redirects them too; clear works on the stored handle directly.
QDomNode KyDomNode::getDomNode() const
{
    return d->node;
}

KyDomNode* KyDomNode::wrapDomNode(const QDomNode& node)
{
    // A wrapper class for a further node type needs its own case here, or its nodes come out as
    // KyDomBasicNode.
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        return new KyDomElement(node.toElement());
    case QDomNode::AttributeNode:
        return new KyDomAttr(node.toAttr());
    case QDomNode::TextNode:
        return new KyDomText(node.toText());
    case QDomNode::CDATASectionNode:
        return new KyDomCDATASection(node.toCDATASection());
    case QDomNode::EntityReferenceNode:
        return new KyDomEntityReference(node.toEntityReference());
    case QDomNode::EntityNode:
        return new KyDomEntity(node.toEntity());
    case QDomNode::ProcessingInstructionNode:
        return new KyDomProcessingInstruction(node.toProcessingInstruction());
    case QDomNode::CommentNode:
        return new KyDomComment(node.toComment());
    case QDomNode::DocumentNode:
        return new KyDomDocument(node.toDocument());
    case QDomNode::DocumentTypeNode:
        return new KyDomDocumentType(node.toDocumentType());
    case QDomNode::DocumentFragmentNode:
        return new KyDomDocumentFragment(node.toDocumentFragment());
    case QDomNode::NotationNode:
        return new KyDomNotation(node.toNotation());
    case QDomNode::CharacterDataNode:
        return new KyDomCharacterData(node.toCharacterData());
    // A null node reports the toolkit's BaseNode type and so ends up here. For example, firstChild
    // on an element without children gives the script an object whose isNull is true, not a script
    // null.
    default:
        return new KyDomBasicNode(node);
    }
}

QDomNode KyDomNode::nodeOf(const QJSValue& value)
{
    // toQObject gives a null pointer for numbers, strings and plain script objects, and the cast
    // also gives null for objects of other classes, so both cases end in the null node.
    const auto* wrapper = qobject_cast<const KyDomNode*>(value.toQObject());
    return wrapper ? wrapper->getDomNode() : QDomNode();
}

// Each call builds a new wrapper, so in a script two calls of firstChild on one node give objects
// that are not identical although they hold the same node.
QJSValue KyDomNode::toScript(const QDomNode& node) const
{
    QJSEngine* interpreter = qjsEngine(this);
    // A wrapper that no engine knows yet cannot produce script objects. Testing this before
    // wrapDomNode means no wrapper is allocated that nobody would own.
    if (!interpreter)
        return QJSValue(QJSValue::NullValue);
    KyDomNode* wrapper = wrapDomNode(node);
    KyScriptOwnership::giveToScript(wrapper);
    QJSValue value = interpreter->newQObject(wrapper);
    // metaObject is virtual, so the enumerations are taken from the actual class, such as
    // KyDomElement, and not just from KyDomNode.
    KyScriptObjectFactory::copyEnumerations(value, wrapper->metaObject());
    return value;
}

bool KyDomNode::isCleared() const
{
    return d->cleared;
}

KyDomNode::NodeType KyDomNode::nodeType() const
{
    return d->type;
}

QString KyDomNode::prefix() const
{
    return getDomNode().prefix();
}

void KyDomNode::setPrefix(const QString& prefix)
{
    getDomNode().setPrefix(prefix);
}

QString KyDomNode::nodeValue() const
{
    return getDomNode().nodeValue();
}

void KyDomNode::setNodeValue(const QString& value)
{
    getDomNode().setNodeValue(value);
}

QString KyDomNode::nodeName() const
{
    return getDomNode().nodeName();
}

QString KyDomNode::namespaceURI() const
{
    return getDomNode().namespaceURI();
}

QString KyDomNode::localName() const
{
    return getDomNode().localName();
}

// A missing child changes nothing; the toolkit would read through it, or warn.

void KyDomNode::insertBefore(const QJSValue& newChild, const QJSValue& refChild)
{
    const QDomNode child = nodeOf(newChild);
    // The reference child may be null, and the toolkit then inserts at the front: with children a
    // and b, inserting c before null gives c, a, b.
    if (!child.isNull() && !isNull())
        getDomNode().insertBefore(child, nodeOf(refChild));
}

void KyDomNode::insertAfter(const QJSValue& newChild, const QJSValue& refChild)
{
    const QDomNode child = nodeOf(newChild);
    // With a null reference child the toolkit appends instead: a and b become a, b, c.
    if (!child.isNull() && !isNull())
        getDomNode().insertAfter(child, nodeOf(refChild));
}

void KyDomNode::replaceChild(const QJSValue& newChild, const QJSValue& oldChild)
{
    const QDomNode child = nodeOf(newChild);
    const QDomNode old = nodeOf(oldChild);
    // Unlike the inserts, this needs both nodes to be real, because there is no default position
    // for a missing old child.
    if (!child.isNull() && !old.isNull() && !isNull())
        getDomNode().replaceChild(child, old);
}

void KyDomNode::removeChild(const QJSValue& oldChild)
{
    const QDomNode old = nodeOf(oldChild);
    if (!old.isNull() && !isNull())
        getDomNode().removeChild(old);
}

void KyDomNode::appendChild(const QJSValue& newChild)
{
    const QDomNode child = nodeOf(newChild);
    // A child that already sits elsewhere in the tree is moved, not copied; a script that wants
    // both has to clone it first.
    if (!child.isNull() && !isNull())
        getDomNode().appendChild(child);
}

bool KyDomNode::hasChildNodes() const
{
    return getDomNode().hasChildNodes();
}

QJSValue KyDomNode::cloneNode() const
{
    return cloneNode(true);
}

QJSValue KyDomNode::cloneNode(bool deep) const
{
    // The copy has no parent and stays outside the tree until the script inserts it.
    return toScript(getDomNode().cloneNode(deep));
}

void KyDomNode::normalize()
{
    getDomNode().normalize();
}

bool KyDomNode::isSupported(const QString& feature, const QString& version) const
{
    return getDomNode().isSupported(feature, version);
}

QJSValue KyDomNode::parentNode() const
{
    return toScript(getDomNode().parentNode());
}

QJSValue KyDomNode::firstChild() const
{
    return toScript(getDomNode().firstChild());
}

QJSValue KyDomNode::lastChild() const
{
    return toScript(getDomNode().lastChild());
}

QJSValue KyDomNode::previousSibling() const
{
    return toScript(getDomNode().previousSibling());
}

QJSValue KyDomNode::nextSibling() const
{
    return toScript(getDomNode().nextSibling());
}

QJSValue KyDomNode::ownerDocument() const
{
    return toScript(getDomNode().ownerDocument());
}

bool KyDomNode::hasAttributes() const
{
    return getDomNode().hasAttributes();
}

QJSValue KyDomNode::namedItem(const QString& name) const
{
    return toScript(getDomNode().namedItem(name));
}

bool KyDomNode::isNull() const
{
    return getDomNode().isNull();
}

void KyDomNode::clear()
{
    // The node is released before its document, the same order that destruction follows. Only this
    // wrapper's handles are dropped, so other wrappers of the node keep working.
    d->node.clear();
    d->owner.clear();
    // isNull cannot tell a cleared wrapper from one that was built around a null node; this flag
    // lets derived classes do so through isCleared.
    d->cleared = true;
}

// The kind tests are false by default, and a derived class overrides the one for its kind. The
// answer therefore survives clear: an element wrapper still says true to isElement.
bool KyDomNode::isAttr() const
{
    return false;
}

bool KyDomNode::isCDATASection() const
{
    return false;
}

bool KyDomNode::isDocumentFragment() const
{
    return false;
}

bool KyDomNode::isDocument() const
{
    return false;
}

bool KyDomNode::isDocumentType() const
{
    return false;
}

bool KyDomNode::isElement() const
{
    return false;
}

bool KyDomNode::isEntityReference() const
{
    return false;
}

bool KyDomNode::isText() const
{
    return false;
}

bool KyDomNode::isEntity() const
{
    return false;
}

bool KyDomNode::isNotation() const
{
    return false;
}

bool KyDomNode::isProcessingInstruction() const
{
    return false;
}

bool KyDomNode::isCharacterData() const
{
    return false;
}

bool KyDomNode::isComment() const
{
    return false;
}
