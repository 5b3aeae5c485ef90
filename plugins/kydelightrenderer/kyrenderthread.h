#pragma once

#include <QtCore/QThread>

#include <atomic>
#include <exception>

class Ky3DelightDll;
class KyRenderHandler;

// The thread on which the renderer kit renders: it closes the world block and the context, which
// keeps it busy until the picture is done, while the GUI thread goes on turning events.
class KyRenderThread : public QThread
{
    Q_OBJECT
public:
    explicit KyRenderThread(Ky3DelightDll* renderer, QObject* waker = nullptr);
    ~KyRenderThread() override;

    // True once run has done its work (the thread may still be winding down).
    bool isDone() const { return m_done.load(); }
    // What KiWorldEnd or KiEnd threw, null when nothing was.
    std::exception_ptr getError() const { return m_error; }
    // The nice value the thread takes for itself before it renders (its creator's when unset).
    void setNice(int nice) { m_nice = nice; m_hasNice = true; }

protected:
    void run() override;

private:
    Ky3DelightDll* m_renderer;
    // Lives on the GUI thread; an event posted to it wakes that thread when the work is done.
    QObject* m_waker;
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
    int m_nice = 0;
    bool m_hasNice = false;
};

// Renders on a render thread: returns once the thread has ended, having handed every bucket
// received to the handler (none for a null handler). The GUI thread runs above its normal
// priority meanwhile where the system allows it. What the render threw is thrown again here.
void runRenderThread(Ky3DelightDll* renderer, KyRenderHandler* handler);
