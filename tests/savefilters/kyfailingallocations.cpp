/*
 * Replaces the program's global operator new and delete with malloc and free, so that a chosen
 * allocation can be made to fail. The constructor resets the counters and arms them, both forms of
 * new ask kyFailsNow before they allocate, and the destructor disarms. The counters are globals
 * shared by all instances, so only one object should live at a time.
 */
#include "kyfailingallocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// The bounds of the program's own code, from the linker.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

std::atomic<bool> kyArmed{false};
std::thread::id kyArmedThread;
int kySeen = 0;
int kyFailAt = 0;
bool kyFailed = false;

// True when this allocation, asked for from caller, is the one to fail.
bool kyFailsNow(const void* caller)
{
    if (!kyArmed.load(std::memory_order_acquire) || std::this_thread::get_id() != kyArmedThread)
        return false;
    // The return address tells who called new: an address outside the executable's own code is
    // neither counted nor failed.
    if (caller < static_cast<const void*>(&__executable_start) || caller >= static_cast<const void*>(&etext))
        return false;
    // Counting starts at 1, so 0 never matches; with 3, two allocations pass, the third fails and
    // later ones succeed.
    if (++kySeen != kyFailAt)
        return false;
    kyFailed = true;
    return true;
}

} // namespace

void* operator new(std::size_t size)
{
    if (kyFailsNow(__builtin_return_address(0)))
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like a full memory.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (kyFailsNow(__builtin_return_address(0)))
        return nullptr;
    return std::malloc(size ? size : 1);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

KyFailingAllocations::KyFailingAllocations(int failAt)
{
    kySeen = 0;
    kyFailAt = failAt;
    kyFailed = false;
    kyArmedThread = std::this_thread::get_id();
    kyArmed.store(true, std::memory_order_release);
}

KyFailingAllocations::~KyFailingAllocations()
{
    kyArmed.store(false, std::memory_order_release);
}

int KyFailingAllocations::count() const
{
    return kySeen;
}

bool KyFailingAllocations::failed() const
{
    return kyFailed;
}
