#pragma once

// While it lives, counts the allocations that code of the test program makes on this thread
// (the plug-in's classes are linked into it, the core's and Qt's are not), and makes the n-th of
// them fail as a full memory would: a plain new throws std::bad_alloc, a nothrow new gives null.
class KyFailingAllocations
{
public:
    // With 0 it only counts.
    explicit KyFailingAllocations(int failAt = 0);
    ~KyFailingAllocations();

    KyFailingAllocations(const KyFailingAllocations&) = delete;
    KyFailingAllocations& operator=(const KyFailingAllocations&) = delete;

    int count() const;
    bool failed() const;
};
