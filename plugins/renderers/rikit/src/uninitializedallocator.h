#pragma once
// An allocator that leaves new elements uninitialized, for arrays that are sized first and then
// written whole (on several threads, or by a pass that writes every element it keeps): touching
// their pages once more on one thread to clear them would cost more than the filling.
#include <memory>
#include <new>
#include <utility>

namespace rikit {

template <class T>
struct UninitializedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

} // namespace rikit
