// Int properties in native files: the sections and their order as python3's struct module reads
// them, what comes back, and damaged key sections.
#include "kypropertytestclasses.h"
#include "kytypedpropertytest.h"

#include "fileio/kyoutfile.h"
#include "properties/kyintproperty.h"

#include <QtCore/QJsonArray>

#include <limits>

using KyIntFiles = KyFloatPropertyCase;

namespace {

// The class number that goes to kyTypedSection() with the object name to find a property's entry
// in a written file.
constexpr unsigned int kyIntFilesClass = 544;

// A forged key section: the count, then each (value, time) record as given.
void kyIntFilesWriteKeys(KyOutFile* file, int count, const KyIntTestKeys& records)
{
    // The count goes out as given and is not compared with records.size(), so a case can claim too
    // many keys, too few, or a negative number.
    file->startSection(67);
    file->writeInt(count);
    for (const auto& record : records) {
        // A test key is a (time, value) pair, but a record in the file has the value first, so
        // second is written before first.
        file->writeInt(record.second);
        file->writeInt(record.first);
    }
    file->endSection();
}

} // namespace

TEST_F(KyIntFiles, SectionsAsStructReadsThem)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, -3);
    // The keys are given out of time order on purpose: the file must list them by time, -20, 10,
    // 30.
    kyIntSetKeys(p, {{10, 7}, {-20, -8}, {30, 2147483647}});
    p.setMinMax(-50, 60);
    p.setSensitivity(4);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("int.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p}), 0u);

    const QJsonObject entry = kyTypedSection(file, kyIntFilesClass, QStringLiteral("Level"));
    // The list comparison checks the order as well as the presence of the sections: the keys in 67
    // come last, after 68.
    EXPECT_EQ(kyTypedIds(entry), (QList<int>{32, 33, 50, 64, 65, 66, 68, 67}));
    EXPECT_EQ(entry.value(QStringLiteral("64")).toInt(), -3);
    EXPECT_EQ(entry.value(QStringLiteral("65")).toInt(), -50);
    EXPECT_EQ(entry.value(QStringLiteral("66")).toInt(), 60);
    EXPECT_EQ(entry.value(QStringLiteral("68")).toInt(), 4);
    const QJsonObject keys = entry.value(QStringLiteral("67")).toObject();
    EXPECT_EQ(keys.value(QStringLiteral("count")).toInt(), 3);
    const QJsonArray records = keys.value(QStringLiteral("keys")).toArray();
    ASSERT_EQ(records.size(), 3);
    // Each row is (value, time), as in the file, so the key given as {-20, -8} shows up as {-8,
    // -20}.
    const int expected[3][2] = {{-8, -20}, {7, 10}, {2147483647, 30}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject record = records.at(i).toObject();
        EXPECT_EQ(record.value(QStringLiteral("value")).toDouble(), expected[i][0]) << i;
        EXPECT_EQ(record.value(QStringLiteral("time")).toInt(), expected[i][1]) << i;
    }
}

TEST_F(KyIntFiles, WhatIsSavedReadsBackEqual)
{
    KyIntProperty p(QStringLiteral("Level"), true, true, 12);
    kyIntSetKeys(p, {{0, -1}, {160, 5}, {4800, 9}});
    // The smallest int as the minimum shows that the limit survives the file without being cut or
    // changing sign.
    p.setMinMax(std::numeric_limits<int>::min(), 40);
    p.setSensitivity(3);
    p.setIsClamped(true);
    p.setLabel(QStringLiteral("Subdivision Level"));
    // All keys are selected before writing, so that the zero selected keys read back below come
    // from the file and not from the setup.
    p.selectAllKeys(true);

    KyIntProperty empty(QStringLiteral("Empty"), false, false, 0);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("intback.kav"), {&p, &empty}, root), 0u);
    auto* back = root.readAt<KyIntProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectName(), QStringLiteral("Level"));
    EXPECT_EQ(back->getLabel(), QStringLiteral("Subdivision Level"));
    EXPECT_EQ(kyIntKeysOf(*back), kyIntKeysOf(p));
    EXPECT_EQ(back->getNumSelectedKeys(), 0) << "files keep no selection";
    EXPECT_EQ(back->getDefaultValue(), 12);
    EXPECT_EQ(back->getMin(), std::numeric_limits<int>::min());
    EXPECT_EQ(back->getMax(), 40);
    EXPECT_EQ(back->getSensitivity(), 3);
    EXPECT_TRUE(back->isClamped());
    EXPECT_TRUE(back->canAnimate());
    EXPECT_TRUE(back->isUserProperty());
    // Time 80 is halfway between the keys (0, -1) and (160, 5), so the value is -1 + 6 / 2 = 2.
    EXPECT_EQ(back->getValue(80), 2);

    auto* none = root.readAt<KyIntProperty>(1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getNumKeys(), 0);
    EXPECT_FALSE(none->canAnimate());
}

TEST_F(KyIntFiles, DamagedKeySections)
{
    struct Case
    {
        const char* what;
        int count;
        KyIntTestKeys records;
        unsigned int result;
        KyIntTestKeys keys;
    };
    // A section that ends before the count is reached gives 0x202 but keeps the records it had,
    // while a negative count gives 0x204 and no keys. Unsorted times are no error: the keys are
    // sorted, and of two records at time 20 the first, with value 2, wins. Records beyond the
    // count are ignored.
    const Case cases[] = {
        {"more keys counted than there are", 5, {{0, 1}, {10, 2}, {20, 3}}, 0x202, {{0, 1}, {10, 2}, {20, 3}}},
        {"a huge count", 0x7fffffff, {{0, 1}}, 0x202, {{0, 1}}},
        {"a negative count", -1, {{0, 1}}, 0x204, {}},
        {"times out of order and repeated", 4, {{20, 2}, {10, 1}, {20, 3}, {0, 0}}, 0, {{0, 0}, {10, 1}, {20, 2}}},
        {"fewer keys counted than there are", 1, {{5, 1}, {6, 2}}, 0, {{5, 1}}},
    };
    for (const Case& c : cases) {
        KyTypedForgedInt forger;
        forger.setObjectName(QStringLiteral("Damaged"));
        forger.writer = [&c](KyOutFile* file) {
            // Section 33 goes ahead of 67, in the order the property itself writes them.
            file->writeULongSection(33, 0x1);
            kyIntFilesWriteKeys(file, c.count, c.records);
        };
        KyTestFileRoot root;
        EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("damaged.kav"), {&forger}, root), c.result) << c.what;
        // The forged object reads back as a real KyIntProperty, so the checks run on the reader's
        // own handling of the section.
        auto* p = root.readAt<KyIntProperty>(0);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(kyIntKeysOf(*p), c.keys) << c.what;
    }
}

TEST_F(KyIntFiles, OptionalSectionsStayOut)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("plain.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p}), 0u);
    const QList<int> ids = kyTypedIds(kyTypedSection(file, kyIntFilesClass, QStringLiteral("Level")));
    // A property with no limits, keys or label set beyond its constructor arguments must leave
    // these two sections out.
    EXPECT_FALSE(ids.contains(48));
    EXPECT_FALSE(ids.contains(36));
    EXPECT_TRUE(ids.contains(50)) << "the link reference is always there";
}
