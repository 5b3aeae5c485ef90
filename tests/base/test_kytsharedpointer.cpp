// Reference-counted items and the shared pointers that hold them.
#include "base/kytsharedpointer.h"

#include <gtest/gtest.h>

#include <QtCore/QList>

namespace {

// Counts its own destructions, so a test sees exactly when the count reached zero.
struct KySharedPointerItem : KyRefCountedItem
{
    // The item keeps the address of the caller's counter, so that int must outlive the item. A
    // copied item adds to the same int.
    explicit KySharedPointerItem(int* deaths)
        : m_deaths(deaths)
    {
    }
    ~KySharedPointerItem() override { ++*m_deaths; }
    int* m_deaths;
};

} // namespace

TEST(KyTSharedPointer, TheLastReferenceDeletesTheItem)
{
    int deaths = 0;
    {
        KyTSharedPointer<KySharedPointerItem> p(new KySharedPointerItem(&deaths));
        EXPECT_EQ(p->getRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);

    // The count sits in the item and not in the pointers, so two pointers built separately from
    // one raw address share it: 1, then 2, then 1 again when the inner scope ends.
    auto* raw = new KySharedPointerItem(&deaths);
    {
        KyTSharedPointer<KySharedPointerItem> first(raw);
        {
            KyTSharedPointer<KySharedPointerItem> second(raw);
            EXPECT_EQ(raw->getRefCount(), 2);
        }
        EXPECT_EQ(deaths, 1) << "one of two independent pointers is still there";
        EXPECT_EQ(raw->getRefCount(), 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(KyTSharedPointer, AssignmentKeepsOrReleases)
{
    int deaths = 0;
    auto* item = new KySharedPointerItem(&deaths);
    KyTSharedPointer<KySharedPointerItem> p(item);
    // The count is 1 here, so dropping the old reference before taking the new one would delete
    // the item midway.
    p = item;
    EXPECT_EQ(deaths, 0) << "taking the item it holds at count 1 keeps it alive";
    EXPECT_EQ(item->getRefCount(), 1);
    p = p;
    EXPECT_EQ(item->getRefCount(), 1);

    KyTSharedPointer<KySharedPointerItem> other(new KySharedPointerItem(&deaths));
    other = p;
    EXPECT_EQ(deaths, 1) << "the other pointer's item lost its only reference";
    EXPECT_EQ(item->getRefCount(), 2);
    EXPECT_TRUE(other == item);
    EXPECT_TRUE(other == p);

    other = nullptr;
    EXPECT_EQ(item->getRefCount(), 1);
    EXPECT_TRUE(other == nullptr);
    p = nullptr;
    EXPECT_EQ(deaths, 2) << "assigning null to the only reference deletes the item";
    EXPECT_TRUE(p.isNull());
}

TEST(KyTSharedPointer, UniqueAndSharedByCount)
{
    int deaths = 0;
    auto* item = new KySharedPointerItem(&deaths);
    // The rows must stay in rising order, because the loop below adds references and drops none.
    struct
    {
        int count;
        bool unique;
        bool shared;
    } const cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, false, true}};
    QList<KyTSharedPointer<KySharedPointerItem>> holders;
    for (const auto& c : cases) {
        // append() gets a temporary pointer made from the raw item. It is gone before the
        // condition is read again, so one pass raises the count by one.
        while (item->getRefCount() < c.count)
            holders.append(item);
        EXPECT_EQ(item->getRefCount(), c.count);
        EXPECT_EQ(item->isUnique(), c.unique) << c.count;
        EXPECT_EQ(item->isShared(), c.shared) << c.count;
    }
    holders.clear();
    EXPECT_EQ(deaths, 1);
}

TEST(KyTSharedPointer, AnItemWithoutReferencesBelongsToItsCreator)
{
    int deaths = 0;
    auto* item = new KySharedPointerItem(&deaths);
    // The copy lives on the stack and adds to deaths when the test ends, after the last check.
    // Handing it to a shared pointer would end in a delete of a stack object.
    KySharedPointerItem copy(*item);
    EXPECT_EQ(copy.getRefCount(), 0) << "a copied item starts without references";
    // The count goes 0, 1, 0, and the return to 0 deletes the item.
    item->ref();
    item->unref();
    EXPECT_EQ(deaths, 1);
    KyRefCountedItem* base = new KySharedPointerItem(&deaths);
    delete base;
    EXPECT_EQ(deaths, 2) << "deleting through the base destroys the whole item";
}
