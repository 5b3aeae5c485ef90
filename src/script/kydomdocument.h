#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

#include <memory>

// An XML document: parsed from text or a file without namespace processing, written with an
// indent of one space per level. The create operations make nodes of this document that are not
// yet inserted.
class KYCORE_EXPORT KyDomDocument : public KyDomNode
{
    Q_OBJECT

public:
    // The toolkit's null document, which its first create or parse fills.
    KyDomDocument();
    explicit KyDomDocument(const QDomDocument& node);
    ~KyDomDocument() override;

    QDomNode getDomNode() const override;

public slots:
    QJSValue createElement(const QString& tagName);
    QJSValue createDocumentFragment();
    QJSValue createTextNode(const QString& value);
    QJSValue createComment(const QString& value);
    QJSValue createCDATASection(const QString& value);
    QJSValue createProcessingInstruction(const QString& target, const QString& data);
    QJSValue createAttribute(const QString& name);
    QJSValue createEntityReference(const QString& name);
    QJSValue createElementNS(const QString& nsURI, const QString& qName);
    QJSValue createAttributeNS(const QString& nsURI, const QString& qName);
    QJSValue importNode(const QJSValue& node, bool deep);
    QJSValue elementById(const QString& elementId);
    QJSValue doctype() const;
    // False for text that is no well-formed XML.
    bool setContent(const QString& text);
    // False when the file cannot be opened or is no well-formed XML.
    bool loadContent(const QString& filename);
    QString toString() const;
    // Written whole beside the old file and renamed over it; false, with the old file kept, when
    // anything failed.
    bool saveContent(const QString& filename) const;
    void clear() override;
    bool isDocument() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
