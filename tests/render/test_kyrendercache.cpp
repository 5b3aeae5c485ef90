// The render cache: units, first fit, blocks, refused frees, and its log line.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "render/kyrendercache.h"
#include "render/kyrendercacheblock.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int kyUnit = KyRenderCacheBlock::UnitSize;

// Pointer arithmetic is not defined on void*, so addresses from the cache pass through here before
// a test steps them by bytes.
unsigned char* kyBytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

} // namespace

TEST(KyRenderCache, AnAllocationTakesItsBytesRoundedUpToWholeUnits)
{
    // Each case is a request in bytes and the units it must occupy. The sizes sit on both sides of
    // the rounding edge: 256 bytes fill one unit, 257 need two, and 262143 still round up to the
    // full 1024 units of a block.
    struct Case
    {
        int bytes;
        int units;
    };
    const Case cases[] = {{1, 1}, {256, 1}, {257, 2}, {1024, 4}, {16384, 64}, {262143, 1024}, {262144, 1024}};
    for (const Case& c : cases) {
        // A fresh cache for each case lets the unit and block counts be checked as absolute
        // numbers.
        KyRenderCache cache;
        void* p = cache.alloc(c.bytes);
        ASSERT_NE(p, nullptr) << c.bytes;
        EXPECT_EQ(cache.getNumUsedUnits(), c.units) << c.bytes;
        EXPECT_EQ(cache.getNumBlocks(), 1) << c.bytes;
        // The next allocation follows right behind, or needs a block of its own when this one
        // filled the first.
        void* next = cache.alloc(1);
        // For 257 bytes the next address must be p + 2 * 256, so the slack of the second unit is
        // not handed out. Only the last two cases fill all 1024 units and send the next request to
        // a second block.
        if (c.units < KyRenderCacheBlock::NumUnits) {
            EXPECT_EQ(kyBytes(next), kyBytes(p) + c.units * kyUnit) << c.bytes;
            EXPECT_EQ(cache.getNumBlocks(), 1) << c.bytes;
        } else {
            EXPECT_EQ(cache.getNumBlocks(), 2) << c.bytes;
        }
        cache.free(next);
        cache.free(p);
        EXPECT_EQ(cache.getNumUsedUnits(), 0) << c.bytes;
    }
}

TEST(KyRenderCache, MoreThanOneBlockOrNothingAtAllIsNotServed)
{
    KyRenderCache cache;
    // One byte more than the 1024 * 256 bytes of a block.
    EXPECT_EQ(cache.alloc(262145), nullptr);
    EXPECT_EQ(cache.alloc(0), nullptr);
    EXPECT_EQ(cache.alloc(-5), nullptr);
    EXPECT_EQ(cache.getNumBlocks(), 0) << "nothing served, no block made";
}

TEST(KyRenderCache, RefusedFreesWarnAndFreeNothing)
{
    KyRenderCache cache;
    // 600 * 256 / 100 is 1536 bytes, so six units. That makes p + kyUnit a unit inside the
    // allocation, and p + 100 units one that nobody has allocated.
    void* p = cache.alloc(600 * kyUnit / 100);
    ASSERT_NE(p, nullptr);
    const int used = cache.getNumUsedUnits();
    int outside = 0;
    struct Case
    {
        void* pointer;
        const char* warning;
    };
    // The first three pointers lie in the block but are not the start of an allocation: a later
    // unit of it, an address off the unit grid, and a free unit. The last lies in no block, so the
    // cache itself refuses it with another text.
    const Case cases[] = {
        {kyBytes(p) + kyUnit, "Invalid pointer passed to KyRenderCacheBlock::free()!"},
        {kyBytes(p) + 10, "Invalid pointer passed to KyRenderCacheBlock::free()!"},
        {kyBytes(p) + 100 * kyUnit, "Invalid pointer passed to KyRenderCacheBlock::free()!"},
        {&outside, "KyRenderCache::free() called with invalid pointer!"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, so that the list holds the warning of this free alone.
        KyMessageCatcher catcher;
        cache.free(c.pointer);
        EXPECT_EQ(catcher.warnings(), QStringList({QString::fromLatin1(c.warning)}));
        EXPECT_EQ(cache.getNumUsedUnits(), used);
    }
    {
        KyMessageCatcher catcher;
        // Freeing null is accepted in silence, and the valid free after it still works, so the
        // refused ones above did not damage the unit map.
        cache.free(nullptr);
        cache.free(p);
        EXPECT_TRUE(catcher.isEmpty());
        EXPECT_EQ(cache.getNumUsedUnits(), 0);
        cache.free(p);
        EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Invalid pointer passed to KyRenderCacheBlock::free()!")}))
            << "a second free of the same pointer";
    }
    // Called on the block directly, a foreign pointer gives the block's own range warning instead
    // of the cache's.
    KyRenderCacheBlock block;
    KyMessageCatcher catcher;
    block.free(&outside);
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Out of range pointer passed to KyRenderCacheBlock::free()!")}));
}

// First fit against a plain model of the unit maps, over many allocations and frees of mixed
// sizes: every address must be the lowest run of free units, in the first block that has one.
TEST(KyRenderCache, EveryAllocationIsTheFirstFitOfThePlainModel)
{
    KyRenderCache cache;
    std::vector<std::vector<bool>> model;
    std::vector<unsigned char*> bases;
    // Keeps where the model placed an allocation, so that a later free can clear exactly those
    // units in it.
    struct Live
    {
        void* pointer;
        size_t block;
        int first;
        int units;
    };
    std::vector<Live> live;
    // The fixed seed repeats the same sequence on every run, so a reported step can be reproduced.
    std::mt19937 random(11);
    const int sizes[] = {1, 256, 300, 1024, 4096, 16384, 40000, 100000};
    for (int step = 0; step < 3000; ++step) {
        // Two steps in five free a random allocation if there is one, the others allocate.
        // Allocations therefore pile up and the model grows to many blocks with gaps in them.
        if (!live.empty() && random() % 5 < 2) {
            const size_t i = random() % live.size();
            cache.free(live[i].pointer);
            for (int u = 0; u < live[i].units; ++u)
                model[live[i].block][size_t(live[i].first + u)] = false;
            live.erase(live.begin() + qsizetype(i));
            continue;
        }
        const int bytes = sizes[random() % std::size(sizes)];
        // Rounds up to whole units: 300 bytes give (300 + 255) / 256 = 2.
        const int units = (bytes + kyUnit - 1) / kyUnit;
        size_t block = 0;
        int first = -1;
        // The increment still runs after a fit is found, so the loop ends with block one past the
        // block that served it.
        for (; block < model.size() && first < 0; ++block) {
            for (int s = 0; s + units <= KyRenderCacheBlock::NumUnits && first < 0; ++s) {
                int u = 0;
                while (u < units && !model[block][size_t(s + u)])
                    ++u;
                if (u == units)
                    first = s;
            }
        }
        // No gap was large enough, so the model opens a block. The largest size takes 391 units,
        // so unit 0 of an empty block can serve it. Setting block to the new size keeps it one too
        // high, as after the search.
        if (first < 0) {
            model.emplace_back(size_t(KyRenderCacheBlock::NumUnits), false);
            first = 0;
            block = model.size();
        }
        // Undoes the extra step for both ways of getting here.
        --block;
        void* p = cache.alloc(bytes);
        ASSERT_NE(p, nullptr);
        // The real base address is learned from the first allocation in a block. From then on
        // every address in that block is predicted from it.
        if (block == bases.size())
            bases.push_back(kyBytes(p) - first * kyUnit);
        ASSERT_EQ(kyBytes(p), bases[block] + first * kyUnit) << "step " << step;
        for (int u = 0; u < units; ++u)
            model[block][size_t(first + u)] = true;
        live.push_back({p, block, first, units});
    }
    int used = 0;
    for (const Live& l : live)
        used += l.units;
    EXPECT_EQ(cache.getNumUsedUnits(), used);
    EXPECT_EQ(cache.getNumBlocks(), int(model.size()));
    // Enough blocks that frees look past the first ones, where the thread's hints serve them.
    EXPECT_GT(model.size(), 16u);
}

// Buckets are made on the renderer's threads and freed on the GUI thread.
TEST(KyRenderCache, WhatAnotherThreadAllocatedIsFreedHere)
{
    KyRenderCache cache;
    void* here = cache.alloc(1024);
    void* there = nullptr;
    // The lambda writes to a local by reference. That is sound because wait() returns only after
    // the thread has finished, before the local is read.
    QThread* worker = QThread::create([&]() { there = cache.alloc(1024); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(cache.getNumBlocks(), 2) << "each thread allocates from a pool of its own";
    // Two requests of 1024 bytes, four units each, counted over both threads.
    EXPECT_EQ(cache.getNumUsedUnits(), 8);
    KyMessageCatcher catcher;
    // The allocating thread is gone by now, and its pointer must still be found and freed without
    // a warning.
    cache.free(there);
    cache.free(here);
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_EQ(cache.getNumUsedUnits(), 0);
}

TEST(KyRenderCache, ANewBlockIsLoggedEachTimeOneIsMade)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // This is the shared instance, and the counts below are absolute, so it must hold no block
    // when the test begins.
    KyRenderCache& cache = KyRenderCache::instance();
    void* first = cache.alloc(600 * kyUnit);
    void* second = cache.alloc(600 * kyUnit);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.getNumBlocks(), 2) << "600 units do not fit beside 600 others";
    cache.free(first);
    cache.free(second);
    void* again = cache.alloc(600 * kyUnit);
    // With both blocks empty again, first fit returns to the start of the first one, so no third
    // block is made or logged.
    EXPECT_EQ(again, first) << "blocks are kept and used again";
    cache.free(again);
    // Buffered lines have to be written out before the log is read.
    core->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines().count(QStringLiteral("Created RenderCacheBlock")), 2);
}
