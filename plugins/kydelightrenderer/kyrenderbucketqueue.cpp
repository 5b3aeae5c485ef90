#include "kyrenderbucketqueue.h"

#include "base/kyapp.h"
#include "base/kyprogressstepevent.h"
#include "render/kycachedbucket.h"
#include "render/kyrendercache.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QCoreApplication>

#include <climits>
#include <cstring>
#include <new>

// Each of the shared words the kit's threads touch for every bucket sits on a cache line of its
// own: side by side, every exchange of the queue's end and every add to the pending steps took
// the line from the threads reading the stop flag and the posted mark, and back.
alignas(64) std::atomic<int> renderStopped{0};

namespace {

// The queued buckets, oldest first, each its own node. A kit thread adds its bucket by exchanging
// the tail for it and then linking the old tail to it: an exchange never fails, where pushing onto
// a list top by compare and exchange retried while eight threads fought for the top (and a mutex
// taken in turn for every bucket of a frame in small buckets spent most of the trip waking the
// threads). Only the GUI thread takes nodes off, from the head; a node whose successor is not yet
// linked (its thread is between the two steps) waits for the next drain. A bucket's count is not
// atomic, so the bucket changes threads only through these links, whose release and acquire order
// its count's writes.
//
// The node is the bucket itself, and the bucket lies with its pixels in one allocation from the
// render cache: a node and a bucket beside the pixels were heap allocations on the kit's thread
// that the GUI thread freed, so that the kit's thread never found them in its own cache of freed
// memory, and lines that the drain waited for.
struct KyQueueLink
{
    std::atomic<KyQueueLink*> next{nullptr};
    // Null for the queue's own stand-in node.
    KyRenderBucket* bucket = nullptr;
    // A bucket whose pixels would not fit passes on as an empty handle.
    bool empty = false;
};

class KyQueuedBucket final : public KyCachedBucket
{
public:
    // Null when node and pixels do not fit one render cache block; throws "Out of Memory" when
    // the cache cannot serve them.
    static KyQueuedBucket* make(int x, int y, int width, int height);
    // Its memory goes back to the render cache, from which make() took it.
    static void operator delete(void* memory) { KyRenderCache::instance().free(memory); }

    KyQueueLink link;

private:
    KyQueuedBucket(int x, int y, int width, int height, unsigned char* pixels)
        : KyCachedBucket(x, y, width, height, pixels)
    {
        link.bucket = this;
    }
};

// The pixels begin a whole number of words after the node.
constexpr qint64 kyQueuedBucketHeader = (qint64(sizeof(KyQueuedBucket)) + 15) / 16 * 16;

KyQueuedBucket* KyQueuedBucket::make(int x, int y, int width, int height)
{
    const qint64 bytes = qint64(width) * height * 4;
    if (kyQueuedBucketHeader + bytes > KyRenderCache::MaxAllocation)
        return nullptr;
    auto* memory = static_cast<unsigned char*>(KyRenderCache::instance().alloc(int(kyQueuedBucketHeader + bytes)));
    if (!memory)
        throw QString(QStringLiteral("Out of Memory"));
    return new (memory) KyQueuedBucket(x, y, width, height, bytes > 0 ? memory + kyQueuedBucketHeader : nullptr);
}

// Pixels beyond a render cache block, and sizes no bucket can have: the node and the bucket on the
// heap.
class KyQueuedHeapBucket final : public KyCachedBucket
{
public:
    KyQueuedHeapBucket(int x, int y, int width, int height)
        : KyCachedBucket(x, y, width, height)
    {
        link.bucket = this;
    }
    KyQueueLink link;
};

// The stand-in is queued whenever the last node is to be taken, so that the tail always names a
// node that no one has taken.
KyQueueLink renderQueueStandIn;
alignas(64) std::atomic<KyQueueLink*> renderQueueTail{&renderQueueStandIn};
// The GUI thread's alone.
KyQueueLink* renderQueueHead = &renderQueueStandIn;

void pushLink(KyQueueLink* link)
{
    link->next.store(nullptr, std::memory_order_relaxed);
    KyQueueLink* previous = renderQueueTail.exchange(link, std::memory_order_acq_rel);
    previous->next.store(link, std::memory_order_release);
}

// The oldest node whose successor is linked, or null. Nothing queued after last (the tail when the
// drain began) is taken, so that a drain ends while buckets keep coming.
KyQueueLink* takeBucket(const KyQueueLink* last)
{
    KyQueueLink* head = renderQueueHead;
    KyQueueLink* next = head->next.load(std::memory_order_acquire);
    if (head == &renderQueueStandIn) {
        if (!next || last == &renderQueueStandIn)
            return nullptr;
        renderQueueHead = head = next;
        next = next->next.load(std::memory_order_acquire);
    }
    if (!next) {
        if (head != renderQueueTail.load(std::memory_order_acquire))
            return nullptr;
        pushLink(&renderQueueStandIn);
        next = head->next.load(std::memory_order_acquire);
        if (!next)
            return nullptr;
    }
    // The next node's line was written on another core: asked for now, it comes while this
    // bucket is handed on.
    __builtin_prefetch(next);
    renderQueueHead = next;
    return head;
}

// The progress steps of the buckets that came since the last step event was posted, and whether
// the GUI thread will come for them without being woken: a step event is on its way, or, while a
// render runs, the render's loop looks at the queue at its own pace. A step event per bucket woke
// the GUI thread for every bucket (each post writes the event loop's wake-up descriptor, and each
// wake-up is a turn of the loop); now a bucket that finds the mark set leaves its steps for
// whoever set it, and the GUI thread drains the pixels of all of them at once.
//
// The steps are counted in slots of a cache line each, a kit thread adding to its own: one counter
// took its line from every other thread for every bucket. Whoever posts takes all slots.
//
// The add and the look at the posted mark after it are sequentially consistent, as are the GUI
// thread's clearing of the mark and its look at the slots after it: so either the bucket's thread
// sees the mark cleared and posts, or the GUI thread sees the steps. With a plain store for the
// add, both could miss, and a bucket's steps would wait for the next bucket.
struct alignas(64) KyStepSlot
{
    std::atomic<qint64> steps{0};
};
constexpr int kyStepSlots = 16;
KyStepSlot renderPendingSteps[kyStepSlots];
std::atomic<int> renderStepSlotsGiven{0};
alignas(64) std::atomic<bool> renderStepPosted{false};

void addPendingSteps(qint64 steps)
{
    thread_local const int slot = renderStepSlotsGiven.fetch_add(1, std::memory_order_relaxed) % kyStepSlots;
    renderPendingSteps[slot].steps.fetch_add(steps);
}

bool stepsArePending()
{
    for (const KyStepSlot& slot : renderPendingSteps)
        if (slot.steps.load() > 0)
            return true;
    return false;
}

qint64 takePendingSteps()
{
    qint64 steps = 0;
    for (KyStepSlot& slot : renderPendingSteps)
        if (slot.steps.load() != 0)
            steps += slot.steps.exchange(0);
    return steps;
}

// Whether a render is running on its thread. While it runs, the mark is the render loop's: the
// loop posts the steps held each time it looks at the queue and clears the mark only when it goes
// to sleep until the next bucket. A step event that cleared it would let the next bucket wake the
// GUI thread again at once, for as long as buckets come. After the render, the event clears the
// mark and posts what is left.
alignas(64) std::atomic<bool> renderRunning{false};

void postRenderSteps();

class KyRenderStepEvent : public KyProgressStepEvent
{
public:
    using KyProgressStepEvent::KyProgressStepEvent;
    ~KyRenderStepEvent() override
    {
        if (renderRunning.load())
            return;
        renderStepPosted.store(false);
        if (stepsArePending() && !QCoreApplication::closingDown())
            postRenderSteps();
    }
};

void postSteps(qint64 steps)
{
    QCoreApplication::postEvent(kyApp, new KyRenderStepEvent(int(qMin<qint64>(steps, INT_MAX))));
}

void postRenderSteps()
{
    // Looked at before it is taken: most buckets find the mark set.
    if (!kyApp || renderStepPosted.load() || renderStepPosted.exchange(true))
        return;
    postSteps(takePendingSteps());
}

} // namespace

void setRenderRunning(bool running)
{
    if (running) {
        renderRunning.store(true);
        return;
    }
    // What the last buckets left goes out once the render is over. The loop's mark goes with the
    // render; an event on its way still clears it again when it is done.
    passHeldRenderSteps();
    renderRunning.store(false);
    renderStepPosted.store(false);
}

bool passHeldRenderSteps()
{
    if (!kyApp || !stepsArePending())
        return false;
    postSteps(takePendingSteps());
    return true;
}

bool sleepUntilNextBucket()
{
    renderStepPosted.store(false);
    // A bucket queues its pixels before it adds its steps and looks at the mark: either its thread
    // sees the mark cleared and posts, or the steps are seen here (the clearing and the look after
    // it are sequentially consistent with the add and the look at the mark).
    if (!stepsArePending())
        return true;
    renderStepPosted.store(true);
    return false;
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
    const bool fits = width >= 0 && height >= 0 && qint64(width) * height * 4 <= INT_MAX;
    KyQueueLink* link = nullptr;
    unsigned char* target = nullptr;
    if (KyQueuedBucket* bucket = fits ? KyQueuedBucket::make(xmin, ymin, width, height) : nullptr) {
        link = &bucket->link;
        target = bucket->data();
    } else {
        auto* heap = fits ? new KyQueuedHeapBucket(xmin, ymin, width, height) : new KyQueuedHeapBucket(0, 0, 0, 0);
        link = &heap->link;
        link->empty = !fits;
        target = heap->data();
    }
    if (target) {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        if (pixels)
            std::memcpy(target, pixels, bytes);
        else
            std::memset(target, 0, bytes);
    }
    pushLink(link);
}

bool bucketReceived(int xmin, int ymin, int width, int height, const unsigned char* pixels, void* userdata)
{
    try {
        if (userdata)
            queueBucket(xmin, ymin, width, height, pixels);
        renderStopRequested();
        if (kyApp) {
            addPendingSteps(width > 0 && height > 0 ? qint64(width) * height : 0);
            postRenderSteps();
        }
    } catch (...) {
        qWarning("Unknown Error occurred while recieving bucket from renderer.");
        renderStopped.store(1);
    }
    return true;
}

int drainRenderBuckets(KyRenderHandler* handler)
{
    // The nodes up to the tail of now, oldest first, each given to use once it is taken.
    const KyQueueLink* last = renderQueueTail.load(std::memory_order_acquire);
    bool reached = false;
    int taken = 0;
    const auto takeEach = [&](const auto& use) {
        while (!reached) {
            KyQueueLink* link = takeBucket(last);
            if (!link)
                return;
            reached = link == last;
            ++taken;
            use(link);
        }
    };
    const auto drop = [](KyQueueLink* link) { delete link->bucket; };
    if (!handler) {
        takeEach(drop);
        return taken;
    }
    int dx = 0, dy = 0;
    if (handler->getUseCropWindow()) {
        const QRect crop = handler->getCropWindow();
        dx = crop.left();
        dy = crop.top();
    }
    try {
        takeEach([&](KyQueueLink* link) {
            KyRenderBucket* node = link->bucket;
            // From here the handle owns the node, and a handler may keep copies of it.
            const KyRenderData bucket = link->empty ? KyRenderData() : KyRenderData(node);
            if (link->empty) {
                delete node;
            } else if (dx != 0 || dy != 0) {
                node->setX(node->getX() + dx);
                node->setY(node->getY() + dy);
            }
            handler->passData(bucket);
        });
    } catch (...) {
        // What a failed handler leaves goes with the drain.
        takeEach(drop);
        throw;
    }
    return taken;
}
