/*
 * Downloads a news document over HTTP, parses it with a stream reader and renders the result as
 * HTML. The constructor starts the request, finished() takes the reply once and hands its bytes to
 * parseXML(), and feedUpdated tells listeners that getHtml() has something new. The parse methods
 * descend one element level each and share one reader, so each has to consume its element
 * completely, by reading or skipping it, before returning. The pointer to the reply is set only
 * while the request runs, which is what the destructor checks.
 */
#include "interface/kyrssfeed.h"

#include "interface/kyhttpsource.h"
#include "interface/kyrssitem.h"

#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <new>

struct KyRSSFeed::Private
{
    QString source;
    QString host;
    QString path;
    QString title;
    QString link;
    QString description;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    int statusCode = -1;
    QList<KyRSSItem> items;

    void parseRSS(QXmlStreamReader& xml);
    void parseChannel(QXmlStreamReader& xml);
    void parseItem(QXmlStreamReader& xml);
};

namespace {

QString kyText(QXmlStreamReader& xml)
{
    // Reads the text of nested elements too; by default the reader reports an error at a child
    // element, which would end the whole parse.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace

KyRSSFeed::KyRSSFeed(QObject* parent, const QString& source)
    : QObject(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->source = source;
    // The slash stays with the path: "host:80/a/b" gives "host:80" and "/a/b", and a source
    // without a slash asks for "/".
    const qsizetype slash = source.indexOf(QLatin1Char('/'));
    d->host = slash < 0 ? source : source.left(slash);
    d->path = slash < 0 ? QStringLiteral("/") : source.mid(slash);
    if (d->host.isEmpty())
        return;
    const QUrl url(QStringLiteral("http://") + d->host + d->path);
    if (!url.isValid() || url.host().isEmpty())
        return;
    d->network = new (std::nothrow) QNetworkAccessManager(this);
    if (!d->network)
        throw QStringLiteral("Out of Memory");
    d->reply = d->network->get(KyHttpSource::webRequest(url));
    connect(d->reply, &QNetworkReply::finished, this, &KyRSSFeed::finished);
}

KyRSSFeed::~KyRSSFeed()
{
    if (d->reply) {
        // abort() emits finished; without the disconnect it would run finished() on an object
        // being destroyed.
        d->reply->disconnect(this);
        d->reply->abort();
    }
}

QString KyRSSFeed::getSource() const
{
    return d->source;
}

QString KyRSSFeed::getTitle() const
{
    return d->title;
}

QString KyRSSFeed::getLink() const
{
    return d->link;
}

QString KyRSSFeed::getDescription() const
{
    return d->description;
}

QList<KyRSSItem> KyRSSFeed::getItems() const
{
    return d->items;
}

void KyRSSFeed::finished()
{
    QNetworkReply* reply = d->reply;
    d->reply = nullptr;
    // deleteLater(), because the reply is still emitting the signal that led here.
    reply->deleteLater();
    d->statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Not modified: the items stay and no update is announced.
    if (d->statusCode == 304)
        return;
    // Only a successful answer is read as the feed; an error page or a cut answer leaves no items.
    const bool success = reply->error() == QNetworkReply::NoError && d->statusCode >= 200 && d->statusCode < 300;
    // A failure still parses, with no bytes: this clears the items, and listeners are told.
    parseXML(success ? reply->readAll() : QByteArray());
    emit feedUpdated();
}

void KyRSSFeed::parseXML(const QByteArray& bytes)
{
    // Title, link and description are not cleared; they stay until a channel brings new ones.
    d->items.clear();
    QXmlStreamReader xml(bytes);
    // Names are compared with their prefixes as written, declared or not.
    xml.setNamespaceProcessing(false);
    // Ends at the closing tag, the end of the data or a fault, so malformed input needs no test of
    // its own here.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("rdf:RDF") || name == QLatin1String("rss"))
            d->parseRSS(xml);
        else
            xml.skipCurrentElement();
    }
}

void KyRSSFeed::Private::parseRSS(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("channel"))
            parseChannel(xml);
        else if (name == QLatin1String("item"))
            parseItem(xml);
        else
            xml.skipCurrentElement();
    }
}

void KyRSSFeed::Private::parseChannel(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("item"))
            parseItem(xml);
        else if (name == QLatin1String("title"))
            title = kyText(xml);
        else if (name == QLatin1String("link"))
            link = kyText(xml);
        else if (name == QLatin1String("description"))
            description = kyText(xml);
        else
            xml.skipCurrentElement();
    }
}

void KyRSSFeed::Private::parseItem(QXmlStreamReader& xml)
{
    // Kept even when the document breaks inside it: what was read of it still shows.
    items.append(KyRSSItem());
    const qsizetype at = items.size() - 1;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("title"))
            items[at].setTitle(kyText(xml));
        else if (name == QLatin1String("link"))
            items[at].setLink(kyText(xml));
        else if (name == QLatin1String("description"))
            items[at].setDescription(kyText(xml));
        else
            xml.skipCurrentElement();
    }
}

QString KyRSSFeed::getHtml() const
{
    // webLink() has already escaped the address. Both texts go into one arg() call, as a second
    // call would also replace a %1 or %2 that came with the feed, such as in an encoded address.
    const QString href = KyRSSItem::webLink(d->link);
    QString html = href.isEmpty() ? QStringLiteral("<h1>%1</h1>").arg(d->title.toHtmlEscaped())
                                  : QStringLiteral("<h1><a href=\"%1\">%2</a></h1>").arg(href, d->title.toHtmlEscaped());
    if (!d->description.isEmpty())
        html += QStringLiteral("<p>") + d->description.toHtmlEscaped();
    for (const KyRSSItem& item : d->items)
        html += QStringLiteral("<hr>") + item.getHtml();
    return html;
}
