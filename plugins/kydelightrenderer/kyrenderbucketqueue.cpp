#include "kyrenderbucketqueue.h"

#include "base/kyapp.h"
#include "base/kyprogressstepevent.h"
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
// not atomic, so it changes threads only through the queue. The queue grows by its size, so that
// the kit's threads, which wait for one another on the mutex, never wait for a copy of the whole
// queue (grown by a few buckets at a time it was copied again and again while the GUI thread was
// busy); the GUI thread takes it whole by exchange.
QMutex renderBucketMutex;
std::vector<KyRenderData> renderBuckets;

// The progress steps of the buckets that came since the last step event was posted, and whether
// one is on its way. A step event per bucket woke the GUI thread for every bucket (each post
// writes the event loop's wake-up descriptor); with one on its way at a time, a bucket that finds
// one leaves its steps for the next, and the GUI thread drains the pixels of all of them on the
// wake it brings.
std::atomic<qint64> renderPendingSteps{0};
std::atomic<bool> renderStepPosted{false};
// Whether a render is running on its thread. While it runs, the render's loop posts the steps
// held after each drain; a step event that went posting the next itself would keep the GUI thread
// delivering them for as long as buckets come, with the pixels waiting. After the render, the
// event posts what is left.
std::atomic<bool> renderRunning{false};

void postRenderSteps();

class KyRenderStepEvent : public KyProgressStepEvent
{
public:
    using KyProgressStepEvent::KyProgressStepEvent;
    ~KyRenderStepEvent() override
    {
        renderStepPosted.store(false);
        if (!renderRunning.load() && renderPendingSteps.load() > 0 && !QCoreApplication::closingDown())
            postRenderSteps();
    }
};

void postRenderSteps()
{
    // Looked at before it is taken: most buckets find an event on its way.
    if (!kyApp || renderStepPosted.load(std::memory_order_relaxed) || renderStepPosted.exchange(true))
        return;
    const qint64 steps = renderPendingSteps.exchange(0);
    QCoreApplication::postEvent(kyApp, new KyRenderStepEvent(int(qMin<qint64>(steps, INT_MAX))));
}

} // namespace

void setRenderRunning(bool running)
{
    renderRunning.store(running);
    // What the last buckets left goes out once the render is over, now or after the event on its
    // way.
    if (!running)
        postHeldRenderSteps();
}

void postHeldRenderSteps()
{
    if (renderPendingSteps.load() > 0)
        postRenderSteps();
}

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
    renderBuckets.push_back(std::move(bucket));
}

bool bucketReceived(int xmin, int ymin, int width, int height, const unsigned char* pixels, void* userdata)
{
    try {
        if (userdata)
            queueBucket(xmin, ymin, width, height, pixels);
        renderStopRequested();
        if (kyApp) {
            renderPendingSteps.fetch_add(width > 0 && height > 0 ? qint64(width) * height : 0);
            postRenderSteps();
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
        if (renderBuckets.empty())
            return;
        buckets.swap(renderBuckets);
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
