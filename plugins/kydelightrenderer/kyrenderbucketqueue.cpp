#include "kyrenderbucketqueue.h"

#include "base/kyapp.h"
#include "base/kyprogressstepevent.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QCoreApplication>

#include <climits>
#include <cstring>

std::atomic<int> renderStopped{0};

namespace {

// The queued buckets, newest first, each in a node of its own that the kit's thread pushes with
// one exchange of the top: eight threads taking a mutex in turn for every bucket of a frame in
// small buckets spent most of the trip waking one another. The GUI thread takes the whole list by
// exchange and hands it on oldest first. A bucket's count is not atomic, so the bucket changes
// threads only through this list, whose release and acquire order its count's writes.
struct KyQueuedBucket
{
    KyRenderData bucket;
    KyQueuedBucket* next;
};
std::atomic<KyQueuedBucket*> renderBuckets{nullptr};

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
    auto* node = new KyQueuedBucket{KyRenderData(xmin, ymin, width, height), nullptr};
    if (unsigned char* target = node->bucket.data()) {
        const size_t bytes = size_t(node->bucket.getWidth()) * size_t(node->bucket.getHeight()) * 4;
        if (pixels)
            std::memcpy(target, pixels, bytes);
        else
            std::memset(target, 0, bytes);
    }
    KyQueuedBucket* top = renderBuckets.load(std::memory_order_relaxed);
    do {
        node->next = top;
    } while (!renderBuckets.compare_exchange_weak(top, node, std::memory_order_release, std::memory_order_relaxed));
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
    KyQueuedBucket* newest = renderBuckets.exchange(nullptr, std::memory_order_acquire);
    if (!newest)
        return;
    KyQueuedBucket* oldest = nullptr;
    while (newest) {
        KyQueuedBucket* next = newest->next;
        newest->next = oldest;
        oldest = newest;
        newest = next;
    }
    // The nodes go when the drain ends, also after a handler that throws.
    struct KyNodes
    {
        KyQueuedBucket* first;
        ~KyNodes()
        {
            while (first) {
                KyQueuedBucket* next = first->next;
                delete first;
                first = next;
            }
        }
    } nodes{oldest};
    if (!handler)
        return;
    int dx = 0, dy = 0;
    if (handler->getUseCropWindow()) {
        const QRect crop = handler->getCropWindow();
        dx = crop.left();
        dy = crop.top();
    }
    for (KyQueuedBucket* node = nodes.first; node; node = node->next) {
        KyRenderData& bucket = node->bucket;
        if (dx != 0 || dy != 0) {
            bucket.setX(bucket.getX() + dx);
            bucket.setY(bucket.getY() + dy);
        }
        handler->passData(bucket);
    }
}
