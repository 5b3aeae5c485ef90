#pragma once

// What every adapter shares: freeing through release, and the guard that keeps the core's
// failures inside the library (an exception that reached the host would end its process).

#include "kymorvane.h"

#include <exception>
#include <new>
#include <utility>

// Logs the failure being handled with its text, or "Unknown Exception".
void kyBxLogFailure() noexcept;

// Runs body and answers its result, or failure when it throws.
template <class R, class F>
R kyBxGuard(R failure, F&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        kyBxLogFailure();
    }
    return failure;
}

// The same for an operation without a result.
template <class F>
void kyBxGuardVoid(F&& body) noexcept
{
    try {
        body();
    } catch (...) {
        kyBxLogFailure();
    }
}

// A new adapter, or null when it cannot be made (out of memory, or its constructor failed).
template <class T, class... Args>
T* kyBxMake(Args&&... args) noexcept
{
    return kyBxGuard<T*>(nullptr, [&]() { return new (std::nothrow) T(std::forward<Args>(args)...); });
}

template <class Interface>
class KyBxAdapter : public Interface
{
public:
    void release() override { delete this; }
};
