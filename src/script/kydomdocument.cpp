/*
 * Gives scripts an XML document in which to create nodes, and which they can parse, search and
 * save. The document lives in Private while the base class is handed a null node, so getDomNode()
 * is overridden to return the real one. The create, import and parse operations ask isCleared()
 * first, since they could otherwise fill the emptied document again: they then give a null node or
 * false.
 */
#include "script/kydomdocument.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>

struct KyDomDocument::Private
{
    // Kept here, not as a node handle: the toolkit fills a null document in the handle that
    // creates or parses, and this one must be it.
    QDomDocument document;
};

KyDomDocument::KyDomDocument() : KyDomDocument(QDomDocument())
{
}

KyDomDocument::KyDomDocument(const QDomDocument& node) : KyDomNode(DocumentNode, QDomNode()), d(std::make_unique<Private>())
{
    d->document = node;
}

KyDomDocument::~KyDomDocument() = default;

QDomNode KyDomDocument::getDomNode() const
{
    return d->document;
}

QJSValue KyDomDocument::createElement(const QString& tagName)
{
    return toScript(isCleared() ? QDomNode() : d->document.createElement(tagName));
}

QJSValue KyDomDocument::createDocumentFragment()
{
    return toScript(isCleared() ? QDomNode() : d->document.createDocumentFragment());
}

QJSValue KyDomDocument::createTextNode(const QString& value)
{
    return toScript(isCleared() ? QDomNode() : d->document.createTextNode(value));
}

QJSValue KyDomDocument::createComment(const QString& value)
{
    return toScript(isCleared() ? QDomNode() : d->document.createComment(value));
}

QJSValue KyDomDocument::createCDATASection(const QString& value)
{
    return toScript(isCleared() ? QDomNode() : d->document.createCDATASection(value));
}

QJSValue KyDomDocument::createProcessingInstruction(const QString& target, const QString& data)
{
    return toScript(isCleared() ? QDomNode() : d->document.createProcessingInstruction(target, data));
}

QJSValue KyDomDocument::createAttribute(const QString& name)
{
    return toScript(isCleared() ? QDomNode() : d->document.createAttribute(name));
}

QJSValue KyDomDocument::createEntityReference(const QString& name)
{
    return toScript(isCleared() ? QDomNode() : d->document.createEntityReference(name));
}

QJSValue KyDomDocument::createElementNS(const QString& nsURI, const QString& qName)
{
    return toScript(isCleared() ? QDomNode() : d->document.createElementNS(nsURI, qName));
}

QJSValue KyDomDocument::createAttributeNS(const QString& nsURI, const QString& qName)
{
    return toScript(isCleared() ? QDomNode() : d->document.createAttributeNS(nsURI, qName));
}

QJSValue KyDomDocument::importNode(const QJSValue& node, bool deep)
{
    // The import makes a copy owned by this document and leaves the original where it is; deep
    // takes its children along.
    return toScript(isCleared() ? QDomNode() : d->document.importNode(nodeOf(node), deep));
}

QJSValue KyDomDocument::elementById(const QString& elementId)
{
    return toScript(d->document.elementById(elementId));
}

QJSValue KyDomDocument::doctype() const
{
    return toScript(d->document.doctype());
}

bool KyDomDocument::setContent(const QString& text)
{
    if (isCleared())
        return false;
    return bool(d->document.setContent(text, false));
}

bool KyDomDocument::loadContent(const QString& filename)
{
    if (isCleared())
        return false;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return bool(d->document.setContent(&file, false));
}

QString KyDomDocument::toString() const
{
    return d->document.toString(1);
}

bool KyDomDocument::saveContent(const QString& filename) const
{
    QSaveFile file(filename);
    // Without the fallback, a folder that takes no temporary file makes open() fail instead of
    // having the old file overwritten in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    d->document.save(stream, 1);
    // The stream buffers its text, so a failed write may show in the status only after this flush.
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        // After cancelWriting() this discards the temporary file and leaves the old one untouched.
        file.commit();
        return false;
    }
    return file.commit();
}

// Both halves are needed: the base keeps its own state, and the document held here is released
// separately.
void KyDomDocument::clear()
{
    KyDomNode::clear();
    d->document.clear();
}

bool KyDomDocument::isDocument() const
{
    return true;
}
