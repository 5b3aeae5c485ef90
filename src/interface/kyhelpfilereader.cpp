/*
 * Walks a help file with a streaming XML parser and fills two tables owned by the caller, one of
 * texts and one of collections, keyed by record name. The loops in read follow the nesting of
 * blocks, records and a record's children, and each pass must consume its element to the end tag
 * before the next starts. After a parse error readNextStartElement returns false at each level, so
 * the loops unwind and read returns false.
 */
#include "interface/kyhelpfilereader.h"

#include "base/kyxmlfragments.h"

#include <QtCore/QXmlStreamReader>

// Both tables are held by reference and must outlive the reader.
KyHelpFileReader::KyHelpFileReader(TextTable& texts, CollectionTable& collections)
    : m_texts(texts)
    , m_collections(collections)
{
}

bool KyHelpFileReader::read(QByteArrayView bytes)
{
    // Inside one root of the reader's, so that every top-level block of the file counts.
    QXmlStreamReader xml(KyXmlFragments::asOneDocument(bytes, u"KyHelpFiles"));
    if (!xml.readNextStartElement())
        return !xml.hasError();
    // Inside the wrapping root: the file's top-level elements.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("KavStudioHelpMgr")) {
            // Without the skip, the next call would step into this block's children, and the
            // block's end tag would then stop the outer loop early.
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const bool isText = xml.name() == QLatin1String("HelpText");
            if (!isText && xml.name() != QLatin1String("HelpCollection")) {
                xml.skipCurrentElement();
                continue;
            }
            // Taken before the children are read, because the parser keeps only the attributes of
            // its current element.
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
                // readElementText already stops on the child's end tag; a page element or an
                // unknown tag is still on its start tag and has to be skipped.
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
