/*
 * Turns text with several top-level elements into one parsable document, and writes a document
 * back as text whose attribute order is the same on each run. Reading cuts off the XML declaration
 * and wraps the rest in a root element. Writing walks the tree recursively and sorts the
 * attributes of each element before they go out.
 */
#include "base/kyxmlfragments.h"

#include "base/kytextcodec.h"

#include <QtCore/QXmlStreamWriter>
#include <QtXml/QDomDocument>

#include <algorithm>

QString KyXmlFragments::asOneDocument(QByteArrayView bytes, QStringView root)
{
    QString text = KyTextCodec::decode(bytes);
    // The declaration may only open a document, so the file's own goes.
    qsizetype start = 0;
    // Blanks may stand before the declaration; they are skipped for the test and go with it when
    // it is cut.
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (QStringView(text).mid(start, 5) == QLatin1String("<?xml")) {
        const qsizetype end = text.indexOf(QLatin1String("?>"), start);
        // A declaration that never ends leaves no content, so the result is an empty root element.
        text = end < 0 ? QString() : text.mid(end + 2);
    }
    const QString name = root.toString();
    return QLatin1Char('<') + name + QLatin1Char('>') + text + QLatin1String("</") + name + QLatin1Char('>');
}

namespace {

void kyXmlTextElement(QXmlStreamWriter& xml, const QDomElement& element, const KyXmlFragments::AttributeOrder& order)
{
    xml.writeStartElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.length(); ++i)
        names << attributes.item(i).nodeName();
    const QStringList ranked = order ? order(element) : QStringList();
    // Names missing from the ranked list all get its size as their rank, which puts them last.
    // With a ranked list of name, id, the attributes b, id, a, name come out as name, id, a, b.
    const auto rank = [&](const QString& name) {
        const qsizetype at = ranked.indexOf(name);
        return at < 0 ? ranked.size() : at;
    };
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const QString& name : std::as_const(names))
        xml.writeAttribute(name, element.attribute(name));
    // Only elements and text are written; other nodes, such as comments, are left out.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            kyXmlTextElement(xml, child.toElement(), order);
        else if (child.isText())
            xml.writeCharacters(child.nodeValue());
    }
    xml.writeEndElement();
}

} // namespace

QByteArray KyXmlFragments::orderedText(const QDomDocument& doc, const AttributeOrder& order)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    kyXmlTextElement(xml, doc.documentElement(), order);
    xml.writeCharacters(QStringLiteral("\n"));
    // The writer opens every element on a line of its own, the first one too.
    while (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}
