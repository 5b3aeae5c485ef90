/*
 * Answers requests for web images from cached files and downloads the missing ones one after
 * another. On a miss data() returns a null QVariant and queues the address; the queue's first
 * entry is the one being loaded. loadedItem() drops the finished address and starts the next, or
 * emits loadingFinished() when none is left.
 */
#include "interface/kymimesourcefactory.h"

#include "interface/kyhttpsource.h"
#include "interface/kywebcache.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <new>

struct KyMimeSourceFactory::Private
{
    QStringList queue;
    KyHttpSource* current = nullptr;
};

KyMimeSourceFactory::KyMimeSourceFactory()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
}

KyMimeSourceFactory::~KyMimeSourceFactory()
{
    delete d->current;
}

QVariant KyMimeSourceFactory::data(const QString& name)
{
    static const QLatin1String scheme("http://");
    if (!name.startsWith(scheme))
        return QVariant();
    const QString address = name.mid(scheme.size());
    const QString file = KyWebCache::findCachedFile(address);
    if (!file.isEmpty()) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            return in.readAll();
        return QVariant();
    }
    // A failed address is not queued again; otherwise each new rendering after loadingFinished()
    // would start it once more.
    if (!KyWebCache::hasFailed(address))
        loadItem(address);
    return QVariant();
}

bool KyMimeSourceFactory::isLoading() const
{
    return !d->queue.isEmpty();
}

void KyMimeSourceFactory::loadItem(const QString& address)
{
    d->queue << address;
    if (d->queue.size() == 1)
        startFirst();
}

void KyMimeSourceFactory::startFirst()
{
    d->current = new (std::nothrow) KyHttpSource(d->queue.first());
    if (!d->current)
        throw QStringLiteral("Out of Memory");
    connect(d->current, &KyHttpSource::finished, this, &KyMimeSourceFactory::loadedItem);
    d->current->start();
}

void KyMimeSourceFactory::loadedItem(const QString& address)
{
    if (d->current) {
        // The source is still emitting finished() here, so it may only be deleted later.
        d->current->deleteLater();
        d->current = nullptr;
    }
    // The same address can be queued several times while it waits; all copies go at once, so a, b,
    // a becomes b.
    d->queue.removeAll(address);
    if (d->queue.isEmpty())
        emit loadingFinished();
    else
        startFirst();
}
