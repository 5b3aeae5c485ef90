#include "interface/kyhelpfilereader.h"

#include "base/kytextcodec.h"

#include <QtCore/QXmlStreamReader>

namespace {

// The file's own declaration goes: the blocks are read inside one root of the reader's, as if
// the file held a single document, so that every top-level block counts.
QString kyWithoutDeclaration(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (text.mid(start, 5) != QLatin1String("<?xml"))
        return text;
    const qsizetype end = text.indexOf(QLatin1String("?>"), start);
    return end < 0 ? QString() : text.mid(end + 2);
}

const QString kyWrapOpen = QStringLiteral("<KyHelpFiles>");
const QString kyWrapClose = QStringLiteral("</KyHelpFiles>");

} // namespace

KyHelpFileReader::KyHelpFileReader(TextTable& texts, CollectionTable& collections)
    : m_texts(texts)
    , m_collections(collections)
{
}

bool KyHelpFileReader::read(QByteArrayView bytes)
{
    QXmlStreamReader xml(kyWrapOpen + kyWithoutDeclaration(KyTextCodec::decode(bytes)) + kyWrapClose);
    if (!xml.readNextStartElement())
        return !xml.hasError();
    // Inside the wrapping root: the file's top-level elements.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("KavStudioHelpMgr")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const bool isText = xml.name() == QLatin1String("HelpText");
            if (!isText && xml.name() != QLatin1String("HelpCollection")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString name = xml.attributes().value(QLatin1String("Name")).toString();
            Text text;
            Collection collection;
            if (isText)
                text.description = xml.attributes().value(QLatin1String("Description")).toString();
            while (xml.readNextStartElement()) {
                const QStringView tag = xml.name();
                if (isText && tag == QLatin1String("ToolTip"))
                    text.toolTip = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (isText && tag == QLatin1String("StatusTip"))
                    text.statusTip = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (isText && tag == QLatin1String("WhatsThis"))
                    text.whatsThis = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (!isText && tag == QLatin1String("NavigationPage"))
                    collection.navigationPage = xml.attributes().value(QLatin1String("Page")).toString();
                else if (!isText && tag == QLatin1String("HomePage"))
                    collection.homePage = xml.attributes().value(QLatin1String("Page")).toString();
                if (!xml.isEndElement())
                    xml.skipCurrentElement();
            }
            // A record counts once it is complete, and only under a name.
            if (xml.hasError() || name.isEmpty())
                continue;
            if (isText)
                m_texts.insert(name, text);
            else
                m_collections.insert(name, collection);
        }
    }
    return !xml.hasError();
}
