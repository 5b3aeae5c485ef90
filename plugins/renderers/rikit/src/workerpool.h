#pragma once
// Threads kept for the life of the process, for work that comes in many short parallel runs
// (the scene writer's number slices): starting threads and their memory for each run costs more
// than the run.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rikit {

class WorkerPool
{
public:
    static WorkerPool& instance();
    ~WorkerPool();

    // Runs fn(0) on the calling thread and fn(1) ... fn(helpers) on pool threads, and returns when
    // every call has returned. A run from another thread waits for the one under way.
    void run(int helpers, const std::function<void(int)>& fn);

private:
    void loop(int index);

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(int)>* m_job = nullptr;
    int m_helpers = 0;
    int m_running = 0;
    unsigned m_generation = 0;
    bool m_quit = false;
};

} // namespace rikit
