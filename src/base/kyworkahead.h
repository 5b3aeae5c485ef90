#pragma once

#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

// Work started on a thread of its own ahead of need, whose result the first to ask for it takes.
// Where no thread can be started nothing is pending, and the asker does the work itself, as it
// always can.
template <typename T>
class KyWorkAhead
{
public:
    // Starts work unless a result is pending already.
    template <typename Work>
    void start(Work&& work)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_result.valid())
            return;
        try {
            m_result = std::async(std::launch::async, std::forward<Work>(work));
        } catch (const std::system_error&) {
        }
    }
    // The pending result, waited for and taken; none when nothing was started or it was taken.
    std::optional<T> take()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_result.valid())
            return std::nullopt;
        return m_result.get();
    }
    // Waits for pending work and lets its result go.
    void drop() { take(); }

private:
    std::mutex m_lock;
    std::future<T> m_result;
};
