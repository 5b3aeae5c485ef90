#include "kyrenderthread.h"

#include "kyrenderbucketqueue.h"

#include "ky3delightdll.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include <cerrno>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

KyRenderThread::KyRenderThread(Ky3DelightDll* renderer, QObject* waker)
    : m_renderer(renderer)
    , m_waker(waker)
{
}

KyRenderThread::~KyRenderThread()
{
    wait();
}

void KyRenderThread::run()
{
    // Once the work is marked done the GUI thread may go on to delete this object: nothing of it
    // is read after that.
    QObject* const waker = m_waker;
    // A thread may always lower its own priority, so the raised creator's step is undone here,
    // before the kit starts the threads that take this one's priority.
    if (m_hasNice)
        setpriority(PRIO_PROCESS, id_t(gettid()), m_nice);
    // Nothing may leave run: the exception goes back to the GUI thread instead.
    try {
        m_renderer->KiWorldEnd();
        m_renderer->KiEnd();
    } catch (...) {
        m_error = std::current_exception();
    }
    m_done.store(true);
    // Any event wakes the GUI thread's loop; the waker ignores it.
    if (waker)
        QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}

namespace {

// How often the GUI thread looks at the queue while buckets come, in milliseconds: the render's
// picture and progress move at about the screen's rate.
constexpr int kyRenderPace = 16;

// The GUI thread's scheduling priority, raised for a render by one step where the system allows
// it and put back afterwards.
class KyGuiPriorityRaise
{
public:
    KyGuiPriorityRaise()
        : m_thread(gettid())
    {
        errno = 0;
        const int priority = getpriority(PRIO_PROCESS, id_t(m_thread));
        // A failed read leaves the priority as it is.
        if (priority == -1 && errno != 0)
            return;
        m_old = priority;
        m_raised = setpriority(PRIO_PROCESS, id_t(m_thread), priority - 1) == 0;
    }
    bool isRaised() const { return m_raised; }
    int oldNice() const { return m_old; }
    ~KyGuiPriorityRaise()
    {
        if (m_raised)
            setpriority(PRIO_PROCESS, id_t(m_thread), m_old);
    }
    KyGuiPriorityRaise(const KyGuiPriorityRaise&) = delete;
    KyGuiPriorityRaise& operator=(const KyGuiPriorityRaise&) = delete;

private:
    pid_t m_thread;
    int m_old = 0;
    bool m_raised = false;
};

} // namespace

void runRenderThread(Ky3DelightDll* renderer, KyRenderHandler* handler)
{
    QObject waker;
    auto thread = std::make_unique<KyRenderThread>(renderer, &waker);
    std::exception_ptr handlerError;
    {
        // Raised before the render starts, so that the whole render runs with it; the render
        // thread, which takes its creator's priority, goes back to the normal one itself.
        KyGuiPriorityRaise raise;
        if (raise.isRaised())
            thread->setNice(raise.oldNice());
        setRenderRunning(true);
        thread->start(QThread::NormalPriority);
        // While buckets come, the loop looks at the queue once a pace and sleeps between, turning
        // the user's events; woken for every few buckets, it spent a fifth of a core on waking
        // alone. When none came since it last looked, it sleeps until the next bucket wakes it.
        // The thread's end wakes it through the waker.
        QTimer pace;
        pace.setSingleShot(true);
        pace.setTimerType(Qt::PreciseTimer);
        while (!thread->isDone()) {
            int drained = 0;
            if (handler && !handlerError) {
                try {
                    drained = drainRenderBuckets(handler);
                } catch (...) {
                    // The render cannot be left running: it is stopped, and the error waits for its end.
                    handlerError = std::current_exception();
                    renderStopped.store(1);
                }
            }
            const bool stepsCame = passHeldRenderSteps();
            if (drained > 0 || stepsCame) {
                pace.start(kyRenderPace);
                while (pace.isActive() && !thread->isDone())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            } else if (sleepUntilNextBucket() && !thread->isDone()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        thread->wait();
        setRenderRunning(false);
        if (handler) {
            try {
                // After a failed handler the rest is dropped, so that no later render receives it.
                drainRenderBuckets(handlerError ? nullptr : handler);
            } catch (...) {
                handlerError = std::current_exception();
            }
        }
    }
    const std::exception_ptr renderError = thread->getError();
    thread.reset();
    if (renderError)
        std::rethrow_exception(renderError);
    if (handlerError)
        std::rethrow_exception(handlerError);
}
