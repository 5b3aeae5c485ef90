#include "interface/kystaticbrowser.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "interface/kyhttpsource.h"
#include "interface/kymimesourcefactory.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <new>

struct KyStaticBrowser::Private
{
    QString source;
    QString text;
    QString context;
    KyMimeSourceFactory factory;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    bool autoFollowLinks = false;
    // The text came from the web: its links open only as web addresses.
    bool remote = false;
};

KyStaticBrowser::KyStaticBrowser(QWidget* parent, const char* name, bool autoFollowLinks)
    : QTextBrowser(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->autoFollowLinks = autoFollowLinks;
    // The page is never left by a click: the link goes to linkClicked instead.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &KyStaticBrowser::followLink);
    connect(&d->factory, &KyMimeSourceFactory::loadingFinished, this, [this] {
        render();
        emit loadingFinished();
    });
}

KyStaticBrowser::~KyStaticBrowser()
{
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
    }
}

QString KyStaticBrowser::getText() const
{
    return d->text;
}

QString KyStaticBrowser::getContext() const
{
    return d->context;
}

QString KyStaticBrowser::getSourceName() const
{
    return d->source;
}

void KyStaticBrowser::setSource(const QString& name)
{
    d->source = name;
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? name : name.left(slash);
    const QString path = slash < 0 ? QStringLiteral("/") : name.mid(slash);
    if (host.isEmpty())
        return;
    const QUrl url(QStringLiteral("http://") + host + path);
    if (!url.isValid() || url.host().isEmpty())
        return;
    if (!d->network)
        d->network = new QNetworkAccessManager(this);
    // A download still running is dropped: only the last page asked for is shown.
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
        d->reply->deleteLater();
    }
    d->reply = d->network->get(KyHttpSource::webRequest(url));
    d->reply->setProperty("kyHost", host);
    connect(d->reply, &QNetworkReply::finished, this, &KyStaticBrowser::pageArrived);
}

void KyStaticBrowser::pageArrived()
{
    QNetworkReply* reply = d->reply;
    d->reply = nullptr;
    reply->deleteLater();
    // A download that timed out or was cut has closed its reply: nothing arrived.
    d->text = KyTextCodec::decode(reply->isOpen() ? reply->readAll() : QByteArray());
    d->context = reply->property("kyHost").toString();
    d->remote = true;
    render();
}

void KyStaticBrowser::setText(const QString& text, const QString& context)
{
    d->text = text;
    d->context = context;
    d->remote = false;
    render();
}

void KyStaticBrowser::render()
{
    // A folder of this machine, so that its pages and pictures are found by relative name; the
    // host of a fetched page, so that its images are web images.
    const QDir folder(d->context);
    if (!d->context.isEmpty() && folder.isAbsolute())
        document()->setBaseUrl(QUrl::fromLocalFile(folder.absolutePath() + QLatin1Char('/')));
    else if (d->remote)
        document()->setBaseUrl(QUrl(QStringLiteral("http://") + d->context + QLatin1Char('/')));
    else
        document()->setBaseUrl(QUrl());
    setHtml(d->text);
    // The page's images are asked for now, not when they are first painted, so that the web
    // images of a page not yet shown queue their downloads.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
        }
    if (d->factory.isLoading())
        setPlainText(QStringLiteral("Loading..."));
}

QVariant KyStaticBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("http"))
        return d->factory.data(name.toString());
    if (name.scheme() == QLatin1String("https"))
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void KyStaticBrowser::doSetSource(const QUrl&, QTextDocument::ResourceType)
{
}

void KyStaticBrowser::setAutoFollowLinks(bool onOff)
{
    d->autoFollowLinks = onOff;
}

bool KyStaticBrowser::getAutoFollowLinks() const
{
    return d->autoFollowLinks;
}

void KyStaticBrowser::followLink(const QUrl& url)
{
    const QString link = url.toString();
    emit linkClicked(link);
    if (!d->autoFollowLinks || !kyApp)
        return;
    if (!d->remote) {
        kyApp->showURL(link.startsWith(QLatin1Char('/')) ? d->context + link : link);
        return;
    }
    // Remote content may not open local files or run anything: web addresses only.
    if (link.startsWith(QLatin1Char('/')) && !link.startsWith(QLatin1String("//"))) {
        kyApp->showURL(QStringLiteral("http://") + d->context + link);
        return;
    }
    const QString scheme = url.scheme();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        kyApp->showURL(link);
}
