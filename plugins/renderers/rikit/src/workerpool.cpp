/*
 * Hands one job at a time to a set of threads that grows on demand and sleeps between runs. run()
 * publishes the job under m_mutex and raises m_generation; each loop() it concerns wakes, calls
 * the job with its own index and lowers m_running. When m_running reaches zero, run() may return.
 */
#include "workerpool.h"

#include <algorithm>

namespace rikit {

WorkerPool& WorkerPool::instance()
{
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_start.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void WorkerPool::run(int helpers, const std::function<void(int)>& fn)
{
    helpers = std::max(0, helpers);
    std::lock_guard<std::mutex> run(m_runMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (int(m_threads.size()) < helpers) {
            const int index = int(m_threads.size()) + 1;
            m_threads.emplace_back([this, index]() { loop(index); });
        }
        // Only the address is kept, so fn has to outlive the helpers' calls; the wait below sees
        // to that.
        m_job = &fn;
        m_helpers = helpers;
        m_running = helpers;
        ++m_generation;
    }
    if (helpers > 0)
        m_start.notify_all();
    fn(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this]() { return m_running == 0; });
    m_job = nullptr;
}

void WorkerPool::loop(int index)
{
    unsigned seen = 0;
    {
        // A thread started for a run takes part in that run.
        std::lock_guard<std::mutex> lock(m_mutex);
        // One generation behind, so the first wait passes at once.
        seen = m_generation - 1;
    }
    for (;;) {
        const std::function<void(int)>* job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Threads above m_helpers sleep on: with 2 helpers, thread 3 sits the run out.
            m_start.wait(lock, [&]() { return m_quit || (m_generation != seen && index <= m_helpers); });
            if (m_quit)
                return;
            seen = m_generation;
            job = m_job;
        }
        (*job)(index);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
        }
        m_done.notify_all();
    }
}

} // namespace rikit
