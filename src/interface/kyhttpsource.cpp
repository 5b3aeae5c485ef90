/*
 * Fetches one address over HTTP on the event loop and turns the answer into either a cache file or
 * a failure mark. start() sends the request and watches its size; ended() runs when the reply
 * finishes, also after an abort, judges the answer, writes the file and emits finished(). An
 * address that makes no usable URL skips the network but reports through the same signal. The
 * reply pointer is set just while a request runs, and start() and the destructor both rely on
 * that.
 */
#include "interface/kyhttpsource.h"

#include "interface/kywebcache.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <new>

struct KyHttpSource::Private
{
    // Stays -1 until a reply has ended; one that ends without an HTTP status, such as a refused
    // connection, leaves 0.
    int statusCode = -1;
    QString address;
    QString cacheFile;
    QString contentType;
    QString lastModified;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    bool tooLarge = false;
};

KyHttpSource::KyHttpSource(const QString& address)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->address = address;
    d->network = new (std::nothrow) QNetworkAccessManager(this);
    if (!d->network)
        throw QStringLiteral("Out of Memory");
}

KyHttpSource::~KyHttpSource()
{
    if (d->reply) {
        // Disconnected first because abort() emits the reply's finished signal at once, which
        // would run ended() on an object being destroyed.
        d->reply->disconnect(this);
        d->reply->abort();
    }
}

QString KyHttpSource::getAddress() const
{
    return d->address;
}

QString KyHttpSource::getCacheFile() const
{
    return d->cacheFile;
}

int KyHttpSource::getStatusCode() const
{
    return d->statusCode;
}

QNetworkRequest KyHttpSource::webRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void KyHttpSource::start()
{
    if (d->reply)
        return;
    const QUrl url(QStringLiteral("http://") + d->address);
    if (!url.isValid() || url.host().isEmpty()) {
        KyWebCache::markFailed(d->address);
        // Queued, so that finished() comes after start() has returned, as it does for a real
        // download.
        QMetaObject::invokeMethod(this, [this] { emit finished(d->address); }, Qt::QueuedConnection);
        return;
    }
    d->reply = d->network->get(webRequest(url));
    // An answer that announces or grows past the limit is dropped at once rather than read whole.
    connect(d->reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > KyWebCache::maxFileSize || total > KyWebCache::maxFileSize) {
            // Set before abort(), because ended() runs inside that call and reads the flag.
            d->tooLarge = true;
            d->reply->abort();
        }
    });
    connect(d->reply, &QNetworkReply::finished, this, &KyHttpSource::ended);
}

void KyHttpSource::ended()
{
    QNetworkReply* reply = d->reply;
    d->reply = nullptr;
    // Deferred because this runs inside a signal of the reply, and the lines below still read from
    // it.
    reply->deleteLater();
    d->statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    d->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    d->lastModified = QString::fromLatin1(reply->rawHeader("last-modified"));
    // Redirects are not followed, so a 301 can end without a network error; the status range is
    // what turns it away.
    const bool success = reply->error() == QNetworkReply::NoError && !d->tooLarge && d->statusCode >= 200
                         && d->statusCode < 300;
    if (success) {
        const QByteArray body = reply->readAll();
        if (body.size() <= KyWebCache::maxFileSize) {
            const QString file = KyWebCache::addEntry(d->address, d->contentType, d->lastModified);
            // Written whole or not at all: a cut download never becomes a cache file.
            QSaveFile out(file);
            if (!file.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(body) == body.size() && out.commit())
                d->cacheFile = file;
        }
    }
    // An answer of 304 keeps the copy there is; anything else that left no file is not asked for
    // again, or every render of the page would download it anew.
    if (d->cacheFile.isEmpty() && (d->statusCode != 304 || KyWebCache::findCachedFile(d->address).isEmpty()))
        KyWebCache::markFailed(d->address);
    emit finished(d->address);
}
