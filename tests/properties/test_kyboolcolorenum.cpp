// Bool, colour and enumerated properties: what each makes of the int value, the colour between
// keys, the item list and its limits, and the enumerated property's items in files.
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytypedpropertytest.h"

#include "elements/kyscene.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"

#include <QtCore/QJsonArray>

using KyColorValues = KyFloatPropertyCase;
using KyEnumItems = KyFloatPropertyCase;
using KyEnumFiles = KyFloatPropertyCase;

// The property reduces whatever it is given to 0 or 1 on the way in, through setValue as well as
// setKeyValue: 5, -3 and 42 all become 1. The last constructor argument is the default.
TEST(KyBoolProperty, AnyValueButZeroIsOne)
{
    KyBoolProperty p(QStringLiteral("Visible"), true, false, true);
    EXPECT_EQ(p.getDefaultValue(), 1);
    EXPECT_TRUE(p.getBoolValue());
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyBoolPropertyWgt"));

    p.setValue(0, 5);
    EXPECT_EQ(p.getKeyValue(0), 1);
    p.setValue(10, -3);
    p.setValue(20, 0);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {10, 1}, {20, 0}}));
    p.setKeyValue(2, 42);
    EXPECT_EQ(p.getKeyValue(2), 1);
    // Between a key of 1 and one of 0 the int value truncates to 0; the switch reads it as such.
    p.setKeyValue(2, 0);
    EXPECT_EQ(p.getValue(15), 0);

    KyBoolProperty off(QStringLiteral("Shadows"), false, false, false);
    EXPECT_FALSE(off.getDefaultBoolValue());
    KyBoolProperty plain;
    EXPECT_EQ(plain.getDefaultValue(), 0);
}

// setBoolValue compares with the present value first. With a default of true and no keys, setting
// true must add neither key nor signal, while setting false writes a key at time 0, since this
// property does not animate.
TEST(KyBoolProperty, SettingTheCurrentStateChangesNothing)
{
    KyBoolProperty p(QStringLiteral("Visible"), false, false, true);
    KyTypedSignalLog log(&p);
    p.setBoolValue(true);
    EXPECT_EQ(p.getNumKeys(), 0);
    // Neither number can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(log.ranges.size() + log.current, 0);
    p.setBoolValue(false);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}}));
    EXPECT_FALSE(p.getBoolValue());
    EXPECT_EQ(log.current, 1);

    log.clear();
    p.setDefaultBoolValue(true);
    EXPECT_EQ(log.ranges.size() + log.current, 0);
    // The key made above already gives the value, yet a changed default still has to be announced
    // as a change of the current value.
    p.setDefaultBoolValue(false);
    EXPECT_FALSE(p.getDefaultBoolValue());
    EXPECT_EQ(log.current, 1);
}

// Colours are blended in hue, saturation and value, not in red, green and blue. Red has hue 0 and
// blue 240, so halfway gives 120, a full green, where a blend of the components would give a dark
// purple.
TEST(KyColorProperty, ColoursBetweenKeysRunThroughHue)
{
    struct Case
    {
        const char* what;
        QColor first;
        QColor second;
        KyTime time;
        int hue;
        int saturation;
        int value;
    };
    // The hue runs straight between the two numbers and does not take the shorter way round the
    // circle: from blue to red, halfway is (240 + 0) / 2 = 120 and not 300. Greys have no hue, for
    // which QColor answers -1; their value of 255 / 2 is cut to 127.
    const Case cases[] = {
        {"red to blue, halfway: green", Qt::red, Qt::blue, 50, 120, 255, 255},
        {"red to blue, a quarter", Qt::red, Qt::blue, 25, 60, 255, 255},
        {"blue to red, halfway, without wrapping", Qt::blue, Qt::red, 50, 120, 255, 255},
        {"black to white, halfway", QColor(0, 0, 0), QColor(255, 255, 255), 50, -1, 0, 127},
        {"at the second key", Qt::red, Qt::blue, 100, 240, 255, 255},
    };
    for (const Case& c : cases) {
        KyColorProperty p(QStringLiteral("Diffuse"), true, false, QColor(Qt::white));
        p.setColorValue(0, c.first);
        p.setColorValue(100, c.second);
        // An opaque colour has 0xff in its top byte, which makes the stored int negative. The cast
        // to quint32 brings the word back unchanged before QColor takes it apart.
        const QColor mid(QRgb(quint32(p.getValue(c.time))));
        int h = 0;
        int s = 0;
        int v = 0;
        mid.getHsv(&h, &s, &v);
        EXPECT_EQ(h, c.hue) << c.what;
        EXPECT_EQ(s, c.saturation) << c.what;
        EXPECT_EQ(v, c.value) << c.what;
        EXPECT_EQ(mid.alpha(), 255) << c.what;
    }
    KyColorProperty p(QStringLiteral("Diffuse"), true, false, QColor(Qt::white));
    p.setColorValue(0, Qt::red);
    p.setColorValue(100, Qt::blue);
    EXPECT_EQ(QColor(QRgb(quint32(p.getValue(50)))), QColor(0, 255, 0));
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyColorPropertyWgt"));
}

// The int behind a colour is QColor's rgb() word, alpha byte included, so 0x12, 0x34, 0x56 becomes
// 0xff123456. When no default colour is passed the word is plain 0, without the opaque alpha byte
// that QColor's black would carry.
TEST(KyColorProperty, TheWordIsTheColoursRgb)
{
    KyColorProperty p(QStringLiteral("Diffuse"), true, false, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(quint32(p.getDefaultValue()), 0xff123456u);
    KyColorProperty black(QStringLiteral("Ambient"), true, false);
    EXPECT_EQ(black.getDefaultValue(), 0);
    // A property that cannot animate answers with its one key.
    KyColorProperty still(QStringLiteral("Still"), false, false);
    still.setColorValue(0, QColor(Qt::green));
    EXPECT_EQ(still.getColorValue(), QColor(Qt::green));
    EXPECT_EQ(still.getNumKeys(), 1);
}

// Whether a key is needed is decided by the colour at the time being set, not by the colour at the
// scene's time. The scene stands at 0 first so that the two differ for the key at 200.
TEST_F(KyColorValues, SettingAColourAtATimeComparesAtThatTime)
{
    kyScene->setTime(0);
    const int red = int(QColor(Qt::red).rgb());
    const int blue = int(QColor(Qt::blue).rgb());
    KyColorProperty p(QStringLiteral("Diffuse"), true, false, QColor(Qt::red));
    p.setColorValue(0, Qt::red);
    EXPECT_EQ(p.getNumKeys(), 0) << "the colour there is already red";
    // With a single blue key at 100 the whole time line reads blue, time 0 included. That is why
    // red at 0, refused a moment ago as the default, now makes a key.
    p.setColorValue(100, Qt::blue);
    p.setColorValue(0, Qt::red);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, red}, {100, blue}}));
    ASSERT_EQ(p.getColorValue(), QColor(Qt::red));
    // The colour now is red already; at 200 it is blue, so red there is a new key.
    p.setColorValue(200, Qt::red);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, red}, {100, blue}, {200, red}}));
    p.setColorValue(200, Qt::red);
    EXPECT_EQ(p.getNumKeys(), 3);

    // The overload without a time works at the scene's time. At 100 blue is there already, so
    // nothing happens; green differs and overwrites the key at that time, index 1, instead of
    // adding a fourth.
    kyScene->setTime(100);
    p.setColorValue(Qt::blue);
    EXPECT_EQ(p.getNumKeys(), 3) << "the colour now is blue";
    p.setColorValue(Qt::green);
    EXPECT_EQ(p.getKeyValue(1), int(QColor(Qt::green).rgb()));
}

// addItem returns the index at which the item can be found. C inserted at 1 pushes B to 2, so the
// order is A, C, B, and the current value is signalled for the first item but not for the two
// after it.
TEST_F(KyEnumItems, AddingItems)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    KyTypedSignalLog log(&p);
    EXPECT_TRUE(p.isClamped());
    EXPECT_EQ(p.addItem(QStringLiteral("A")), 0);
    EXPECT_EQ(log.items, 1);
    EXPECT_EQ(log.current, 1) << "the first item gives the value a meaning";
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(p.addItem(QStringLiteral("B")), 1);
    EXPECT_EQ(p.addItem(QStringLiteral("C"), 1), 1);
    EXPECT_EQ(log.current, 1);
    EXPECT_EQ(p.getItem(0), QStringLiteral("A"));
    EXPECT_EQ(p.getItem(1), QStringLiteral("C"));
    EXPECT_EQ(p.getItem(2), QStringLiteral("B"));

    log.clear();
    // A repeated item is not added: the call returns the index of the one that exists, and an
    // empty text returns -1. Neither signals, so of these three calls "b" alone is counted; four
    // items then give limits of 0 to 3.
    EXPECT_EQ(p.addItem(QStringLiteral("B")), 2);
    EXPECT_EQ(p.addItem(QString()), -1);
    EXPECT_EQ(p.addItem(QStringLiteral("b"), 0), 0) << "items compare with case";
    EXPECT_EQ(log.items, 1);
    EXPECT_EQ(p.getNumItems(), 4);
    EXPECT_EQ(p.getMax(), 3);
    int min = 1;
    int max = 0;
    // The two limits are filled in even though the call returns false. They start out as 1 and 0,
    // values that differ from the expected ones, to show that they were written.
    EXPECT_FALSE(p.getMinMax(min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 3);
}

// The items limit what is read, not what is stored. A stored 7 over three items reads as 2 through
// the value, the key, the default and the matching texts, while getRawValue still returns 7.
TEST_F(KyEnumItems, StoredValuesReadInsideTheItems)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    for (const char* item : {"A", "B", "C", "D", "E", "F", "G", "H"})
        p.addItem(QString::fromLatin1(item));
    p.setValue(0, 7);
    p.setDefaultValue(7);
    EXPECT_EQ(p.getStringValue(0), QStringLiteral("H"));
    // Items go from the end downwards, so each index is still valid when its turn comes and A, B
    // and C remain as 0, 1 and 2.
    p.removeItem(7);
    p.removeItem(6);
    p.removeItem(5);
    p.removeItem(4);
    p.removeItem(3);
    ASSERT_EQ(p.getNumItems(), 3);
    // The stored 7 stays; reads clamp it to the last item.
    EXPECT_EQ(p.getRawValue(0), 7);
    EXPECT_EQ(p.getValue(0), 2);
    EXPECT_EQ(p.getKeyValue(0), 2);
    EXPECT_EQ(p.getDefaultValue(), 2);
    EXPECT_EQ(p.getStringValue(0), QStringLiteral("C"));
    EXPECT_EQ(p.getStringKeyValue(0), QStringLiteral("C"));
    EXPECT_EQ(p.getStringDefaultValue(), QStringLiteral("C"));
}

// The same limit for values that come from a file. In the forged sections the values stand ahead
// of the item texts, as they do in a file the property writes itself, and the 7 is stored although
// the list ends at 2.
TEST_F(KyEnumItems, AStoredValueBeyondTheItemsReadsAsTheLast)
{
    KyTypedForgedEnum forger;
    forger.setObjectName(QStringLiteral("Choice"));
    forger.writer = [](KyOutFile* file) {
        file->writeULongSection(33, 0x1 | 0x1000);
        file->writeIntSection(64, 7);
        file->writeIntSection(65, 0);
        file->writeIntSection(66, 2);
        file->startSection(67);
        file->writeInt(1);
        file->writeInt(7);
        file->writeInt(0);
        file->endSection();
        file->startSection(80);
        for (const char* item : {"A", "B", "C"})
            file->writeString(QString::fromLatin1(item));
        file->endSection();
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("seven.kav"), {&forger}, root), 0u);
    auto* p = root.readAt<KyEnumProperty>(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getValue(0), 2);
    EXPECT_EQ(p->getValue(), 2);
    EXPECT_EQ(p->getDefaultValue(), 2);
    EXPECT_EQ(p->getStringValue(), QStringLiteral("C"));
}

// With no items left the limits fall back to [0, 0], the same as one item has, so the emptiness
// shows in the texts. Both limits start as 1 so that the zeros prove they were written.
TEST_F(KyEnumItems, RemovingTheLastItemLeavesNothingToName)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    p.addItem(QStringLiteral("Only"));
    EXPECT_EQ(p.getStringValue(), QStringLiteral("Only"));
    EXPECT_TRUE(p.removeItem(0));
    int min = 1;
    int max = 1;
    EXPECT_FALSE(p.getMinMax(min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_TRUE(p.getStringValue().isEmpty());
    EXPECT_TRUE(p.getStringDefaultValue().isEmpty());

    KyMessageCatcher messages;
    EXPECT_FALSE(p.removeItem(0));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyEnumProperty::removeItem()")));
}

// The log is made after the three items are added, so it counts from there: one replacement, one
// removal and one removal of everything make 3. The refused calls return false or an empty text,
// warn, and add nothing to the count.
TEST_F(KyEnumItems, ReplacingRemovingAndBadIndices)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    p.addItem(QStringLiteral("A"));
    p.addItem(QStringLiteral("B"));
    p.addItem(QStringLiteral("C"));
    KyTypedSignalLog log(&p);
    KyMessageCatcher messages;
    EXPECT_TRUE(p.replaceItem(1, QStringLiteral("A")));
    EXPECT_EQ(p.getItem(1), QStringLiteral("A")) << "replacing does not look for duplicates";
    EXPECT_FALSE(p.replaceItem(3, QStringLiteral("D")));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyEnumProperty::replaceItem()")));
    EXPECT_FALSE(p.replaceItem(0, QString()));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Empty item passed to KyEnumProperty::replaceItem()")));
    EXPECT_TRUE(p.getItem(9).isEmpty());
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyEnumProperty::getItem()")));
    EXPECT_EQ(log.items, 1);

    EXPECT_TRUE(p.removeItem(0));
    EXPECT_EQ(p.getMax(), 1);
    p.removeAllItems();
    EXPECT_EQ(p.getNumItems(), 0);
    EXPECT_EQ(p.getMax(), 0);
    EXPECT_EQ(log.items, 3);
    p.removeAllItems();
    EXPECT_EQ(log.items, 3) << "nothing to remove, nothing to report";
}

// A free name comes back as it is; a taken one gets the first number, counting from 1, that makes
// it free. With "Size" and "Size1" present the answer is "Size2". Asking does not add the item.
TEST_F(KyEnumItems, UniqueItemNames)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    EXPECT_EQ(p.getUniqueItemString(QStringLiteral("Size")), QStringLiteral("Size"));
    p.addItem(QStringLiteral("Size"));
    EXPECT_EQ(p.getUniqueItemString(QStringLiteral("Size")), QStringLiteral("Size1"));
    p.addItem(QStringLiteral("Size1"));
    EXPECT_EQ(p.getUniqueItemString(QStringLiteral("Size")), QStringLiteral("Size2"));
    EXPECT_EQ(p.getUniqueItemString(QStringLiteral("Width")), QStringLiteral("Width"));
}

// What is recorded hangs on a change of the limits, not on the item: the first item leaves them at
// [0, 0], the second raises the upper one to 1.
TEST_F(KyEnumItems, AddingAnItemRecordsItsLimits)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    EXPECT_EQ(kyFloatRecorded([&] { p.addItem(QStringLiteral("A")); }), QList<int>{}) << "the limits stay [0, 0]";
    EXPECT_EQ(kyFloatRecorded([&] { p.addItem(QStringLiteral("B")); }), QList<int>{12});
    EXPECT_EQ(kyFloatRecorded([] { KyEnumProperty made(QStringLiteral("Made"), true, false); }), QList<int>{})
        << "making a property records nothing";
}

TEST_F(KyEnumFiles, ItemsAreOneSectionOfStrings)
{
    KyEnumProperty p(QStringLiteral("Shading"), true, false);
    p.addItem(QStringLiteral("Flat"));
    p.addItem(QStringLiteral("Smooth"));
    p.setValue(0, 1);
    KyEnumProperty empty(QStringLiteral("Empty"), true, false);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("enum.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p, &empty}), 0u);

    const QJsonObject entry = kyTypedSection(file, 547, QStringLiteral("Shading"));
    // The first three ids are skipped, and the comparison starts at 64. Section 68 is written
    // ahead of 67, and the items follow the values and keys as the last section.
    EXPECT_EQ(kyTypedIds(entry).mid(3), (QList<int>{64, 65, 66, 68, 67, 80}));
    EXPECT_EQ(entry.value(QStringLiteral("80")).toArray(), (QJsonArray{QStringLiteral("Flat"), QStringLiteral("Smooth")}));
    // A property without items writes no section 80 at all, rather than an empty one.
    EXPECT_FALSE(kyTypedIds(kyTypedSection(file, 547, QStringLiteral("Empty"))).contains(80));

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyEnumProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getNumItems(), 2);
    EXPECT_EQ(back->getStringValue(0), QStringLiteral("Smooth"));
    // The upper limit follows from the two items read back: 2 - 1 = 1.
    EXPECT_EQ(back->getMax(), 1);
}

// Reading applies the same rules as addItem. Of the four texts "", "A", "A", "B" two survive, and
// later ones move up, so B ends at index 1 and the upper limit is 1.
TEST_F(KyEnumFiles, EmptyAndRepeatedItemsAreDropped)
{
    KyTypedForgedEnum forger;
    forger.setObjectName(QStringLiteral("Forged"));
    forger.writer = [](KyOutFile* file) {
        file->writeULongSection(33, 0x1 | 0x1000);
        file->startSection(80);
        for (const char* item : {"", "A", "A", "B"})
            file->writeString(QString::fromLatin1(item));
        file->endSection();
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("items.kav"), {&forger}, root), 0u);
    auto* p = root.readAt<KyEnumProperty>(0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getNumItems(), 2);
    EXPECT_EQ(p->getItem(0), QStringLiteral("A"));
    EXPECT_EQ(p->getItem(1), QStringLiteral("B"));
    EXPECT_EQ(p->getMax(), 1);
}
