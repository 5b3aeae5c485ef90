#include "kyrenderbucketqueue.h"

#include "base/kyapp.h"
#include "base/kyprogressstepevent.h"
#include "base/kytarray.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <climits>
#include <cstring>
#include <vector>

std::atomic<int> renderStopped{0};

namespace {

// Every reference to a queued bucket is taken and dropped under the mutex: a bucket's count is
// not atomic, so it changes threads only through the queue.
QMutex renderBucketMutex;
KyTArray<KyRenderData> renderBuckets(8);

} // namespace

bool renderStopRequested()
{
    if (renderStopped.load())
        return true;
    if (kyApp && kyApp->progressIsCancelled()) {
        renderStopped.store(1);
        return true;
    }
    return false;
}

int isRenderStopped()
{
    return renderStopped.load();
}

void queueBucket(int xmin, int ymin, int width, int height, const unsigned char* pixels)
{
    // The copy is made before the lock, on the kit's own thread: the other kit threads then wait
    // only for the append.
    KyRenderData bucket(xmin, ymin, width, height);
    if (unsigned char* target = bucket.data()) {
        const size_t bytes = size_t(bucket.getWidth()) * size_t(bucket.getHeight()) * 4;
        if (pixels)
            std::memcpy(target, pixels, bytes);
        else
            std::memset(target, 0, bytes);
    }
    QMutexLocker lock(&renderBucketMutex);
    renderBuckets.appendBlank();
    renderBuckets[renderBuckets.count() - 1] = std::move(bucket);
}

bool bucketReceived(int xmin, int ymin, int width, int height, const unsigned char* pixels, void* userdata)
{
    try {
        if (userdata)
            queueBucket(xmin, ymin, width, height, pixels);
        renderStopRequested();
        if (kyApp) {
            const qint64 steps = width > 0 && height > 0 ? qint64(width) * height : 0;
            QCoreApplication::postEvent(kyApp, new KyProgressStepEvent(int(qMin<qint64>(steps, INT_MAX))));
        }
    } catch (...) {
        qWarning("Unknown Error occurred while recieving bucket from renderer.");
        renderStopped.store(1);
    }
    return true;
}

void drainRenderBuckets(KyRenderHandler* handler)
{
    // The buckets leave the queue under the mutex; the handler copies their pixels after it is
    // unlocked, so the kit's threads never wait for the handler.
    std::vector<KyRenderData> buckets;
    {
        QMutexLocker lock(&renderBucketMutex);
        const int count = renderBuckets.count();
        if (count == 0)
            return;
        buckets.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            buckets.push_back(std::move(renderBuckets[i]));
        renderBuckets.clear();
    }
    if (!handler)
        return;
    int dx = 0, dy = 0;
    if (handler->getUseCropWindow()) {
        const QRect crop = handler->getCropWindow();
        dx = crop.left();
        dy = crop.top();
    }
    for (KyRenderData& bucket : buckets) {
        if (dx != 0 || dy != 0) {
            bucket.setX(bucket.getX() + dx);
            bucket.setY(bucket.getY() + dy);
        }
        handler->passData(bucket);
    }
}
