// Legacy property links of older files: how they are read, damaged ones included, and how each
// becomes ERC links on its property once the file is in, one file after another.
#include "kydrivertest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kynumericexpression.h"
#include "properties/kypropertylink.h"
#include "properties/kyproplink.h"

#include <functional>

using KyLegacyLinks = KyFloatPropertyCase;

namespace {

// One record of a forged section 32: the driving property under a pointer id, and the scale.
struct KyLegacyRecord
{
    // May be null: the record is written all the same, so it keeps its place and its scale among
    // the entries.
    const KyBase* prop;
    // Comes back from the reader as the index of the entry that the pointer is for. It normally
    // equals the record's position; tests give another value to name an entry that is out of range
    // or does not exist.
    short id;
    float scalar;
};

// The count goes out as given and is not taken from the records, so that a caller can make the two
// disagree, such as 1000 over two records or -2 over one. Each record is a pointer followed by its
// scale.
void kyLegacyWriteEntries(KyOutFile* file, int count, const QList<KyLegacyRecord>& records)
{
    file->startSection(32);
    file->writeInt(count);
    for (const KyLegacyRecord& r : records) {
        file->writePointer(r.prop, r.id);
        file->writeFloat(r.scalar);
    }
    file->endSection();
}

// As with the entries, the count is independent of the floats that follow. No id is written here,
// so an offset belongs to an entry by position alone: the first float goes to entry 0.
void kyLegacyWriteAddends(KyOutFile* file, int count, const QList<float>& addends)
{
    file->startSection(33);
    file->writeInt(count);
    for (float a : addends)
        file->writeFloat(a);
    file->endSection();
}

// An old file's driven property: its label, the controllers it had, and its legacy link.
struct KyLegacyDriven
{
    // Its writer keeps a pointer to this struct, so the struct has to stay where it was built
    // until the file is written; a copy's writer would still read the fields of the original.
    KyFloatForger forger;
    QList<const KyBase*> controllers;
    const KyBase* link = nullptr;
    // A reference of the link-property section that the reader cannot take, written after the
    // legacy link, so that the pointers fail after the link was filed.
    const KyBase* badLinkProperty = nullptr;

    explicit KyLegacyDriven(const QString& label)
    {
        // The label is captured by value, but the controllers and links are looked up through this
        // when the file is written. That is why tests can fill them in after construction.
        forger.writer = [this, label](KyOutFile* file) {
            file->writeStringSection(32, label);
            file->writeULongSection(33, 0x1ul);
            // Without controllers the whole section is left out, rather than written empty.
            if (!controllers.isEmpty()) {
                file->startSection(36);
                for (const KyBase* c : std::as_const(controllers))
                    file->writePointer(c, 0);
                file->endSection();
            }
            // The link may be null here: a property without one goes through the same call and
            // must come back with no controllers.
            file->writePointerSection(49, link, 0);
            if (badLinkProperty)
                file->writePointerSection(50, badLinkProperty, 0);
        };
    }
};

// Searches by label, so a test need not know where the reader placed the property. The first match
// wins, so labels have to differ within one file. Null if none matches; the root keeps the object.
KyFloatProperty* kyLegacyFind(const KyTestFileRoot& root, const QString& label)
{
    for (KyBase* object : root.read) {
        auto* prop = qobject_cast<KyFloatProperty*>(object);
        if (prop && prop->getLabel() == label)
            return prop;
    }
    return nullptr;
}

// Gives null when the controller is of another class, which the callers that dereference the
// result at once rely on not happening.
KyERCLink* kyLegacyLink(const KyProperty* prop, int i)
{
    return qobject_cast<KyERCLink*>(prop->getController(i));
}

} // namespace

TEST_F(KyLegacyLinks, EachEntryBecomesAnERCLinkAfterTheControllersThePropertyHad)
{
    KyFloatProperty a(QStringLiteral("A"), true, false, 2);
    KyFloatProperty b(QStringLiteral("B"), true, false, 3);
    KyNumericExpression had(QStringLiteral("value = value + 100"));
    KyDriverForgedPropertyLink link;
    link.writer = [&](KyOutFile* file) {
        // The ids 0 and 1 match the positions of the records, so each source meets its own scale
        // and offset: A with 1.5 and 0.5, B with -1 and 0.25.
        kyLegacyWriteEntries(file, 2, {{&a, 0, 1.5f}, {&b, 1, -1.0f}});
        kyLegacyWriteAddends(file, 2, {0.5f, 0.25f});
    };
    KyLegacyDriven driven(QStringLiteral("Driven"));
    driven.controllers = {&had};
    driven.link = &link;

    KyTestFileRoot root;
    // Only the property and its two sources are listed. The expression and the link get into the
    // file through the pointers that the driven property writes.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("legacy.kav"), {&driven.forger, &a, &b}, root), 0u);
    KyFloatProperty* back = kyLegacyFind(root, QStringLiteral("Driven"));
    KyFloatProperty* backA = kyLegacyFind(root, QStringLiteral("A"));
    KyFloatProperty* backB = kyLegacyFind(root, QStringLiteral("B"));
    ASSERT_TRUE(back && backA && backB);
    ASSERT_EQ(back->getNumControllers(), 3);
    EXPECT_TRUE(qobject_cast<KyNumericExpression*>(back->getController(0)));
    struct Expected
    {
        KyFloatProperty* source;
        double scalar;
        double addend;
    };
    const Expected expected[] = {{backA, 1.5, 0.5}, {backB, -1.0, 0.25}};
    for (int i = 0; i < 2; ++i) {
        // Shifted by one because controller 0 is the expression the property had before; the links
        // follow it in entry order.
        KyERCLink* converted = kyLegacyLink(back, i + 1);
        ASSERT_NE(converted, nullptr) << i;
        EXPECT_EQ(converted->objectName(), QStringLiteral("Legacy Property Link")) << i;
        EXPECT_EQ(converted->getType(), KyERCLink::ERCDeltaAdd) << i;
        EXPECT_TRUE(converted->isActive()) << i;
        EXPECT_EQ(converted->getProperty(), expected[i].source) << i;
        EXPECT_EQ(converted->getScalar(), expected[i].scalar) << i;
        EXPECT_EQ(converted->getAddend(), expected[i].addend) << i;
    }
    // Its own value, the expression, then each driving value times its scale plus its offset.
    EXPECT_EQ(back->getValue(0), 0 + 100 + (2 * 1.5 + 0.5) + (3 * -1.0 + 0.25));
    // The converted links are ERC links like any other: their sources take them along.
    root.owned.removeOne(backA);
    // The property leaves both lists before it is deleted, so that the root holds no dangling
    // pointer to it.
    root.read.removeOne(backA);
    delete backA;
    // Of the three controllers, the expression and the link driven by B remain.
    EXPECT_EQ(back->getNumControllers(), 2);
}

TEST_F(KyLegacyLinks, PointerIndicesAboveOneHundredAreRefused)
{
    KyFloatProperty target(QStringLiteral("Target"), true, false, 1);
    KyFloatProperty stray(QStringLiteral("Stray"), true, false, 7);
    KyDriverForgedPropertyLink link;
    link.writer = [&](KyOutFile* file) {
        QList<KyLegacyRecord> records;
        // Fills positions 0 to 99, so that the target's record stands at position 100 and its id
        // names its own entry.
        for (short i = 0; i < 100; ++i)
            records.append({nullptr, i, 1.0f});
        records.append({&target, 100, 2.0f});
        // With 103 records an entry 101 does exist, so only the limit on the index can keep this
        // pointer out, not a missing entry.
        records.append({&stray, 101, 1.0f});
        records.append({&stray, -1, 1.0f});
        kyLegacyWriteEntries(file, int(records.size()), records);
    };
    // Has to exist before the read, since the messages it is asked for come while the pointers are
    // set.
    KyMessageCatcher catcher;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("indices.kav"), {&link, &target, &stray}, root), 0u);
    auto* back = root.readAt<KyPropertyLink>(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getNumEntries(), 103);
    EXPECT_EQ(back->getEntry(100).property, root.readAt<KyFloatProperty>(1));
    EXPECT_EQ(back->getEntry(100).scalar, 2.0f);
    // Entries 0 and 99 were written without a property; 101 and 102 had theirs refused. All four
    // are still counted as entries.
    for (int i : {0, 99, 101, 102})
        EXPECT_EQ(back->getEntry(i).property, nullptr) << i;
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Index of 101 is in suspicious range in KyPropertyLink::setPointer()")));
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Index of -1 is in suspicious range in KyPropertyLink::setPointer()")));
    // 100 is the last index accepted, so it must pass without a message.
    EXPECT_FALSE(catcher.all().join('\n').contains(QStringLiteral("Index of 100")));

    // Converted, the entries without a resolved property give links that drive nothing.
    KyFloatProperty driven(QStringLiteral("Driven"), true, false, 1);
    // Called directly on a fresh property, with no file being read. It adds one link per entry in
    // entry order, so controller 100 belongs to entry 100.
    back->convertToController(&driven);
    ASSERT_EQ(driven.getNumControllers(), 103);
    EXPECT_EQ(kyLegacyLink(&driven, 0)->getProperty(), nullptr);
    EXPECT_EQ(kyLegacyLink(&driven, 100)->getProperty(), root.readAt<KyFloatProperty>(1));
    // The property's own 1 plus the target's 1 times 2 gives 3. The 102 links without a source add
    // nothing, although each has a scale of 1.
    EXPECT_EQ(driven.getValue(0), 1 + 1 * 2.0);
}

TEST_F(KyLegacyLinks, IndicesPastTheEntriesReadAreIgnored)
{
    KyFloatProperty a(QStringLiteral("A"), true, false, 2);
    KyFloatProperty b(QStringLiteral("B"), true, false, 3);
    // Two entries; the second names an index that no entry has, just past them or at the limit.
    for (short index : {short(2), short(100)}) {
        KyDriverForgedPropertyLink link;
        // The writer captures the index by reference, which holds because the file is written
        // within the same pass of the loop.
        link.writer = [&](KyOutFile* file) { kyLegacyWriteEntries(file, 2, {{&a, 0, 1.5f}, {&b, index, 2.0f}}); };
        KyMessageCatcher catcher;
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("past.kav"), {&link, &a, &b}, root), 0u) << index;
        auto* back = root.readAt<KyPropertyLink>(0);
        ASSERT_NE(back, nullptr) << index;
        ASSERT_EQ(back->getNumEntries(), 2) << index;
        EXPECT_EQ(back->getEntry(0).property, root.readAt<KyFloatProperty>(1)) << index;
        EXPECT_EQ(back->getEntry(0).scalar, 1.5f) << index;
        // The scale is stored by the record's position and the pointer by its id. So entry 1 keeps
        // the scale 2 while its property, sent to index 2 or 100, is dropped.
        EXPECT_EQ(back->getEntry(1).property, nullptr) << index;
        EXPECT_EQ(back->getEntry(1).scalar, 2.0f) << index;
        // Both indices lie within the accepted range, so they are passed over silently, unlike 101
        // or -1.
        EXPECT_FALSE(catcher.all().join('\n').contains(QStringLiteral("suspicious range"))) << index;
    }
}

TEST_F(KyLegacyLinks, DamagedSectionsKeepWhatTheyHold)
{
    struct Case
    {
        const char* what;
        std::function<void(KyOutFile*)> write;
        // What the read must return. Damage can be reported here and the entries read before it
        // still be kept.
        unsigned int result;
        QList<float> scalars;
        // Needs as many items as the scales, since the check below walks both lists with one
        // index. An entry whose offset was never read is expected to have 0.
        QList<float> addends;
    };
    const Case cases[] = {
        {"fewer addends than entries",
         [](KyOutFile* f) {
             // Three entries but one offset: the first gets 0.5, the others stay at 0, and the
             // read still succeeds.
             kyLegacyWriteEntries(f, 3, {{nullptr, 0, 1}, {nullptr, 1, 2}, {nullptr, 2, 3}});
             kyLegacyWriteAddends(f, 1, {0.5f});
         },
         0, {1, 2, 3}, {0.5f, 0, 0}},
        {"more addends than entries",
         [](KyOutFile* f) {
             // The two offsets without an entry are dropped, and this is not an error either.
             kyLegacyWriteEntries(f, 1, {{nullptr, 0, 1}});
             kyLegacyWriteAddends(f, 3, {0.5f, 0.75f, 1});
         },
         0, {1}, {0.5f}},
        {"a count beyond the records",
         [](KyOutFile* f) { kyLegacyWriteEntries(f, 1000, {{nullptr, 0, 1}, {nullptr, 1, 2}}); }, KY_SECTION_LENGTH_EXCEEDED,
         {1, 2}, {0, 0}},
        {"an addend count beyond its floats",
         [](KyOutFile* f) {
             // The count agrees with the entries but the section ends after one float. That float
             // is kept, and the read reports the overrun.
             kyLegacyWriteEntries(f, 2, {{nullptr, 0, 1}, {nullptr, 1, 2}});
             kyLegacyWriteAddends(f, 2, {0.5f});
         },
         KY_SECTION_LENGTH_EXCEEDED, {1, 2}, {0.5f, 0}},
        {"a negative count", [](KyOutFile* f) { kyLegacyWriteEntries(f, -2, {{nullptr, 0, 1}}); }, KY_FILE_FORMAT_INVALID,
         {}, {}},
        {"a negative addend count",
         [](KyOutFile* f) {
             // The entry from section 32 survives the invalid section 33 after it, with an offset
             // of 0.
             kyLegacyWriteEntries(f, 1, {{nullptr, 0, 1}});
             kyLegacyWriteAddends(f, -1, {0.5f});
         },
         KY_FILE_FORMAT_INVALID, {1}, {0}},
    };
    for (const Case& c : cases) {
        KyDriverForgedPropertyLink link;
        link.writer = c.write;
        KyTestFileRoot root;
        // The link alone in the file, so that the read reports what its loading found: the
        // reader answers with the result of the last object it made.
        EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("damaged.kav"), {&link}, root), c.result) << c.what;
        auto* back = root.readAt<KyPropertyLink>(0);
        ASSERT_NE(back, nullptr) << c.what;
        // Stops the test on a wrong size, so that the loop cannot index past the expected values.
        ASSERT_EQ(back->getNumEntries(), c.scalars.size()) << c.what;
        for (int i = 0; i < back->getNumEntries(); ++i) {
            EXPECT_EQ(back->getEntry(i).scalar, c.scalars[i]) << c.what << " " << i;
            EXPECT_EQ(back->getEntry(i).addend, c.addends[i]) << c.what << " " << i;
        }
    }
}

TEST_F(KyLegacyLinks, AFileOfLinksIsConvertedOnceAndAFailedReadLeavesNothing)
{
    KyFloatProperty a(QStringLiteral("A"), true, false, 2);
    KyDriverForgedPropertyLink link;
    link.writer = [&](KyOutFile* f) {
        kyLegacyWriteEntries(f, 1, {{&a, 0, 1}});
        kyLegacyWriteAddends(f, 1, {0.5f});
    };
    KyDriverForgedPropertyLink second;
    // With no section 33 the offset is 0, so this link gives 2 * 10 = 20, against 2 * 1 + 0.5 =
    // 2.5 for the first. The two results show that neither property got the other's link.
    second.writer = [&](KyOutFile* f) { kyLegacyWriteEntries(f, 1, {{&a, 0, 10}}); };
    // Two driven properties in one file, each converted once, in reading order.
    KyLegacyDriven first(QStringLiteral("First"));
    first.link = &link;
    KyLegacyDriven other(QStringLiteral("Other"));
    other.link = &second;
    KyTestFileRoot one;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("one.kav"), {&first.forger, &other.forger, &a}, one), 0u);
    KyFloatProperty* oneFirst = kyLegacyFind(one, QStringLiteral("First"));
    KyFloatProperty* oneOther = kyLegacyFind(one, QStringLiteral("Other"));
    ASSERT_TRUE(oneFirst && oneOther);
    EXPECT_EQ(oneFirst->getNumControllers(), 1);
    EXPECT_EQ(oneOther->getNumControllers(), 1);
    EXPECT_EQ(oneFirst->getValue(0), 2.5);
    EXPECT_EQ(oneOther->getValue(0), 20.0);

    // A read that fails once the link is filed: the property read keeps no link, now or later.
    KyNumericExpression notAProperty;
    KyLegacyDriven broken(QStringLiteral("Broken"));
    broken.link = &link;
    // A numeric expression where a link property is expected. The link in section 49 comes before
    // it and is already filed when the read fails on this one.
    broken.badLinkProperty = &notAProperty;
    KyTestFileRoot failed;
    EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("broken.kav"), {&broken.forger, &a}, failed),
              unsigned(KY_UNHANDLED_EXCEPTION));
    // The property is still among the objects read although the read failed, so its controllers
    // can be checked.
    KyFloatProperty* brokenBack = kyLegacyFind(failed, QStringLiteral("Broken"));
    ASSERT_NE(brokenBack, nullptr);
    EXPECT_EQ(brokenBack->getNumControllers(), 0);

    // The next file converts its own links only; those of the files before stay as they were.
    KyLegacyDriven third(QStringLiteral("Third"));
    third.link = &link;
    KyTestFileRoot next;
    // This read would bring out anything left waiting by the failed one: a leftover link would now
    // be converted and the broken property would gain a controller. The earlier roots are kept
    // alive so that their properties can be counted again afterwards.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("next.kav"), {&third.forger, &a}, next), 0u);
    KyFloatProperty* thirdBack = kyLegacyFind(next, QStringLiteral("Third"));
    ASSERT_NE(thirdBack, nullptr);
    EXPECT_EQ(thirdBack->getNumControllers(), 1);
    EXPECT_EQ(brokenBack->getNumControllers(), 0);
    EXPECT_EQ(oneFirst->getNumControllers(), 1);
    EXPECT_EQ(oneOther->getNumControllers(), 1);
}

TEST_F(KyLegacyLinks, OnlyPropertyLinksAreQueued)
{
    KyNumericExpression notALink;
    KyLegacyDriven wrong(QStringLiteral("Wrong"));
    // The reference resolves to an object of the wrong class. It is passed over and the read still
    // returns 0, unlike the bad reference in section 50.
    wrong.link = &notALink;
    KyLegacyDriven none(QStringLiteral("None"));
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("wrong.kav"), {&wrong.forger, &none.forger}, root), 0u);
    KyFloatProperty* wrongBack = kyLegacyFind(root, QStringLiteral("Wrong"));
    KyFloatProperty* noneBack = kyLegacyFind(root, QStringLiteral("None"));
    ASSERT_TRUE(wrongBack && noneBack);
    EXPECT_EQ(wrongBack->getNumControllers(), 0);
    EXPECT_EQ(noneBack->getNumControllers(), 0);

    // The system writes no link reference of its own.
    KyFloatProperty plain(QStringLiteral("Plain"), true, false, 1);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("plain.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&plain}), 0u);
    QString error;
    const auto definitions = kyDriverDefinitions(kyDriverWalk(file, QJsonObject(), &error), 528);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Also keeps the loop below from passing merely because there was nothing to look at.
    ASSERT_EQ(definitions.size(), 1);
    for (const auto& section : definitions[0])
        EXPECT_NE(section.first, 49);
}

TEST_F(KyLegacyLinks, ALinkStillSavesItself)
{
    KyFloatProperty a(QStringLiteral("A"), true, false, 2);
    KyFloatProperty b(QStringLiteral("B"), true, false, 3);
    KyDriverForgedPropertyLink link;
    link.writer = [&](KyOutFile* f) {
        kyLegacyWriteEntries(f, 2, {{&a, 0, 1.5f}, {&b, 1, -1}});
        kyLegacyWriteAddends(f, 2, {0.5f, 0.25f});
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("saved.kav"), {&link, &a, &b}, root), 0u);
    auto* back = root.readAt<KyPropertyLink>(0);
    ASSERT_NE(back, nullptr);

    // Written again from what it read: section 32, then 33.
    const QString file = KyPropertyTestFiles::path(QStringLiteral("again.kav"));
    // Here the link writes itself, without a forged writer. Its two sources go along in the same
    // order, so that they are found at positions 1 and 2 when the file is read again.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {back, root.read[1], root.read[2]}), 0u);
    QString error;
    const auto definitions = kyDriverDefinitions(kyDriverWalk(file, QJsonObject(), &error), 48);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(definitions.size(), 1);
    ASSERT_EQ(definitions[0].size(), 2);
    EXPECT_EQ(definitions[0][0].first, 32);
    // The count 2 is 02000000; 0.5 is 0x3f000000 and 0.25 is 0x3e800000, which stored low byte
    // first give 0000003f and 0000803e.
    EXPECT_EQ(definitions[0][1].first, 33);
    // The addends as python reads them: the count, then two little-endian floats.
    EXPECT_EQ(definitions[0][1].second.toString(), QStringLiteral("02000000") + QStringLiteral("0000003f") +
                                                       QStringLiteral("0000803e"));

    KyTestFileRoot again;
    ASSERT_EQ(KyPropertyTestFiles::read(file, again), 0u);
    auto* twice = again.readAt<KyPropertyLink>(0);
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->getNumEntries(), 2);
    // The sources are compared with the objects of this second read, which shows that the saved
    // pointers resolve within the new file.
    EXPECT_EQ(twice->getEntry(0).property, again.readAt<KyFloatProperty>(1));
    EXPECT_EQ(twice->getEntry(1).property, again.readAt<KyFloatProperty>(2));
    EXPECT_EQ(twice->getEntry(1).scalar, -1.0f);
    EXPECT_EQ(twice->getEntry(1).addend, 0.25f);
}
