// Custom data: the simple items and their factories, the data-item rules of elements and of the
// scene, and the items written with their owner and read back, the file checked by python3.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kysettings.h"
#include "base/kysimpleelementdata.h"
#include "base/kysimplescenedata.h"
#include "elements/kyelement.h"
#include "elements/kyscene.h"

#include "kybasetestapp.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestsections.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include <memory>

namespace {

// Matches by pointer, not by name, and gives -1 for a factory outside the table. CatalogueRows
// relies on that: -1 can't exceed its starting value of -1, so an unlisted factory fails there.
int kyCustomDataFactoryIndex(const KyClassFactory* factory)
{
    for (int i = 0; i < KyCoreFactories::numClassFactories(); ++i) {
        if (KyCoreFactories::getClassFactory(i) == factory)
            return i;
    }
    return -1;
}

// The references of a section: (kind, pointer id, definition number) per 8 bytes.
struct KyCustomDataReference
{
    // Two 16-bit fields and one 32-bit field in the file, all widened to int here so that they
    // compare with plain literals.
    int kind, id, number;
};

// Decodes little-endian records. The bytes F2 00 00 00 01 00 00 00 become kind 0xF2, id 0, number
// 1. An empty payload gives an empty list.
QList<KyCustomDataReference> kyCustomDataReferences(const QByteArray& payload)
{
    QList<KyCustomDataReference> out;
    // A tail shorter than 8 bytes is dropped without notice: 12 bytes still give one reference. A
    // test that cares about the exact length has to check the payload size itself.
    for (int at = 0; at + 8 <= payload.size(); at += 8) {
        out.append({qFromLittleEndian<qint16>(payload.constData() + at),
                    qFromLittleEndian<qint16>(payload.constData() + at + 2),
                    qFromLittleEndian<qint32>(payload.constData() + at + 4)});
    }
    return out;
}

// Kept in step with kyCustomDataExpectFilled(), which checks these values, their count and the
// position of the last one. A change to one needs the same change in the other.
void kyCustomDataFill(KySettings* settings)
{
    settings->setIntValue(QStringLiteral("Quality"), 2);
    settings->setStringValue(QStringLiteral("Name"), QStringLiteral("hero"));
    settings->setBoolValue(QStringLiteral("Shown"), true);
}

void kyCustomDataExpectFilled(const KySettings* settings)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It guards the calls
    // below from a null list, and the caller then carries on.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getNumValues(), 3);
    EXPECT_EQ(settings->getIntValue(QStringLiteral("Quality")), 2);
    EXPECT_EQ(settings->getStringValue(QStringLiteral("Name")), QStringLiteral("hero"));
    // Index 2 is the third value set by kyCustomDataFill(), so this also checks that the list
    // keeps insertion order, including after a trip through a file.
    EXPECT_EQ(settings->getValueType(2), KySettings::BoolValue);
    EXPECT_TRUE(settings->getBoolValue(QStringLiteral("Shown")));
}

} // namespace

TEST(KyCustomData, ItemsStartUnattached)
{
    KySimpleElementData element("Lod", false);
    EXPECT_EQ(element.getName(), QStringLiteral("Lod"));
    EXPECT_FALSE(element.isPersistent());
    EXPECT_EQ(element.getOwner(), nullptr);
    EXPECT_EQ(element.parent(), nullptr);
    ASSERT_NE(element.getSettings(), nullptr);
    EXPECT_EQ(element.getSettings()->getNumValues(), 0);
    // Going through a const reference requires getSettings() to be callable on a const item, and
    // it must hand out the same list object, not a copy.
    const KySimpleElementData& constant = element;
    EXPECT_EQ(constant.getSettings(), element.getSettings());

    KySimpleSceneData scene("Marks", true);
    EXPECT_TRUE(scene.isPersistent());
    EXPECT_TRUE(scene.iskindof("KySceneData"));
    EXPECT_TRUE(scene.iskindof("KyCustomData"));
    // Scene items and element items share KyCustomData as a base but are not kinds of each other.
    EXPECT_FALSE(scene.iskindof("KyElementData"));
    // The meta-object reports the class's own name only if the class declares its own meta-object.
    // Without that, the name of a base class would come back here.
    EXPECT_STREQ(scene.metaObject()->className(), "KySimpleSceneData");
    EXPECT_STREQ(element.metaObject()->superClass()->className(), "KyElementData");

    // The settings list stays the item's: it goes with the item.
    auto* item = new KySimpleSceneData("Gone", false);
    // QPointer turns null when its object is destroyed, so the check after the delete doesn't
    // touch freed memory.
    QPointer<KySettings> settings = item->getSettings();
    delete item;
    EXPECT_TRUE(settings.isNull());
}

TEST(KyCustomData, FactoriesTakeANameAndAFlag)
{
    // Each row is an argument list and the expected outcome. The persistent column counts only
    // where made is true, as the loop skips the refused rows. A missing flag means false, and
    // types are strict: neither 1 nor the text "true" passes for a boolean.
    struct
    {
        const char* what;
        QJSValueList arguments;
        bool made;
        bool persistent;
    } const cases[] = {
        {"one text", {QJSValue(QStringLiteral("Lod"))}, true, false},
        {"text and true", {QJSValue(QStringLiteral("Lod")), QJSValue(true)}, true, true},
        {"text and false", {QJSValue(QStringLiteral("Lod")), QJSValue(false)}, true, false},
        {"a number as name", {QJSValue(42)}, false, false},
        {"a text as flag", {QJSValue(QStringLiteral("Lod")), QJSValue(QStringLiteral("true"))}, false, false},
        {"a number as flag", {QJSValue(QStringLiteral("Lod")), QJSValue(1)}, false, false},
        {"nothing", {}, false, false},
        {"three", {QJSValue(QStringLiteral("Lod")), QJSValue(true), QJSValue(true)}, false, false},
    };
    for (const char* className : {"KySimpleElementData", "KySimpleSceneData"}) {
        const KyClassFactory* factory = KyCoreFactories::findClassFactory(QString::fromLatin1(className));
        ASSERT_NE(factory, nullptr) << className;
        for (const auto& c : cases) {
            // A refused argument list shows up as a null pointer, not as a half-built object. The
            // unique_ptr deletes whatever was made at the end of each round.
            std::unique_ptr<QObject> made(factory->createInstance(c.arguments));
            ASSERT_EQ(made != nullptr, c.made) << className << ": " << c.what;
            if (!made)
                continue;
            EXPECT_STREQ(made->metaObject()->className(), className);
            EXPECT_EQ(made->objectName(), QStringLiteral("Lod"));
            // Casting to the shared base lets one loop body check the flag for both classes.
            auto* data = qobject_cast<KyCustomData*>(made.get());
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->isPersistent(), c.persistent) << className << ": " << c.what;
        }
        // What the reader makes, to be named and filled from the file.
        std::unique_ptr<QObject> bare(factory->createInstance());
        // Calling without a list differs from passing an empty one: the "nothing" row above yields
        // null, while this call yields an unnamed item that is persistent by default.
        ASSERT_NE(bare, nullptr);
        EXPECT_TRUE(bare->objectName().isEmpty());
        EXPECT_TRUE(qobject_cast<KyCustomData*>(bare.get())->isPersistent());
    }
}

TEST(KyCustomData, CatalogueRows)
{
    // The rows must stay in the order of the factory table, because the loop compares neighbouring
    // positions. A null id skips the id checks for that row.
    struct
    {
        const char* className;
        const char* id;
    } const rows[] = {
        {"KyNaturalSpline", "00000090-0000-0000-0000-000000000000"},
        {"KySourceFileData", "00000b16-0000-0000-0000-000000000000"},
        {"KyGeomSourceFileData", "7eda7e09-bb05-4f4e-892e-2ece31400258"},
        {"KyScript", nullptr},
        {"KyPropertySettings", nullptr},
        {"KySimpleElementData", "b2aae385-b4bc-4d66-8a3f-89ecff93e8e8"},
        {"KySimpleSceneData", "70514255-dfc3-4686-8325-e4e59fb2ee48"},
    };
    // Starting at -1 lets the first row sit at index 0.
    int previous = -1;
    for (const auto& row : rows) {
        const KyClassFactory* factory = KyCoreFactories::findClassFactory(QString::fromLatin1(row.className));
        ASSERT_NE(factory, nullptr) << row.className;
        EXPECT_STREQ(factory->className(), row.className);
        if (row.id) {
            EXPECT_EQ(KyGUID::toString(factory->classID()).toStdString(), row.id);
            // The lookup by id must lead back to the very same factory object as the lookup by
            // name.
            EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromString(QString::fromLatin1(row.id))), factory);
        }
        const int index = kyCustomDataFactoryIndex(factory);
        // Only the relative order is fixed. Other factories may stand between two rows, so adding
        // one there doesn't break the test.
        EXPECT_GT(index, previous) << row.className << " in table order";
        previous = index;
    }
}

TEST(KyCustomData, ElementDataItemRules)
{
    // On the heap because the test deletes it midway through its checks, to see what becomes of
    // its items.
    auto* element = new KyElement(QStringLiteral("Hip"));
    KyElement other(QStringLiteral("Chest"));
    auto* lod = new KySimpleElementData("Lod", true);
    QPointer<KySimpleElementData> watch = lod;

    EXPECT_EQ(element->addDataItem(lod), unsigned(KY_NO_ERROR));
    EXPECT_EQ(lod->getOwner(), element);
    // The item's own name is already taken by the item itself, so ownership has to be looked at
    // before uniqueness. The other order would give KY_NAME_NOT_UNIQUE here.
    EXPECT_EQ(element->addDataItem(lod), unsigned(KY_NO_ERROR)) << "its own item again: nothing changes";
    // This element has no item called "Lod", so the refusal can only come from the item's existing
    // owner.
    EXPECT_EQ(other.addDataItem(lod), unsigned(KY_ILLEGAL_ARGUMENT)) << "owned by another element";
    EXPECT_EQ(lod->getOwner(), element);

    // It differs from the first item in its flag, so a clash depends on the name alone. A refused
    // item stays with the caller, which is why it can live on the stack: an element that adopted
    // it would later delete a stack object.
    KySimpleElementData twin("Lod", false);
    EXPECT_EQ(element->addDataItem(&twin), unsigned(KY_NAME_NOT_UNIQUE));
    EXPECT_EQ(twin.getOwner(), nullptr);
    auto* marks = new KySimpleElementData("Marks", false);
    EXPECT_EQ(element->addDataItem(marks), unsigned(KY_NO_ERROR));

    EXPECT_EQ(element->findDataItem(QStringLiteral("Lod")), lod);
    EXPECT_EQ(element->findDataItem(QStringLiteral("Marks")), marks);
    EXPECT_EQ(element->findDataItem(QStringLiteral("lod")), nullptr) << "names compare exactly";
    EXPECT_EQ(element->findDataItem(QString()), nullptr);
    EXPECT_EQ(other.findDataItem(QStringLiteral("Lod")), nullptr);

    KyMessageCatcher catcher;
    EXPECT_EQ(element->addDataItem(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyElement::addDataItem()")));

    delete element;
    EXPECT_TRUE(watch.isNull()) << "the element deletes its items";
}

TEST(KyCustomData, SceneDataItemRules)
{
    KyBaseTestApp app;
    ASSERT_TRUE(app.init());
    // The scene is used only after init() has succeeded, and a null scene ends the test before the
    // first call on it.
    ASSERT_NE(kyScene, nullptr);
    auto* marks = new KySimpleSceneData("Marks", true);
    QPointer<KySimpleSceneData> watch = marks;
    EXPECT_EQ(kyScene->addDataItem(marks), unsigned(KY_NO_ERROR));
    KySimpleSceneData twin("Marks", false);
    EXPECT_EQ(kyScene->addDataItem(&twin), unsigned(KY_NAME_NOT_UNIQUE));
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Marks")), marks);
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("marks")), nullptr);

    KyMessageCatcher catcher;
    EXPECT_EQ(kyScene->addDataItem(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    // Comparing the whole list demands exactly this one warning, which is stricter than the
    // hasWarning() check in the element test.
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyScene::addDataItem()")});

    // The scene object itself outlives clear(), so it can still be asked for the item afterwards.
    kyScene->clear();
    EXPECT_TRUE(watch.isNull()) << "clearing the scene deletes its items";
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Marks")), nullptr);
}

TEST(KyCustomData, PersistentItemsGoWithTheirElement)
{
    const QString path = kyTestFilePath("element.kav");
    {
        KyElement element(QStringLiteral("Hip"));
        auto* kept = new KySimpleElementData("Lod", true);
        kyCustomDataFill(kept->getSettings());
        // Added before the persistent item on purpose. The reference checked below still has
        // number 1, so a skipped item uses up no definition number.
        auto* transient = new KySimpleElementData("Scratch", false);
        transient->getSettings()->setIntValue(QStringLiteral("Tmp"), 1);
        ASSERT_EQ(element.addDataItem(transient), 0u);
        ASSERT_EQ(element.addDataItem(kept), 0u);
        ASSERT_EQ(kyTestWriteFile(path, &element), 0u);

        const KyTestSectionFile file = kyTestReadSections(path);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        // The item references come last, after the element's properties, label and tree.
        ASSERT_EQ(file.root.size(), 4);
        EXPECT_EQ(file.root[0].id, 0x11);
        EXPECT_EQ(file.root[3].id, 0x13);
        const QList<KyCustomDataReference> refs = kyCustomDataReferences(file.root[3].payload);
        ASSERT_EQ(refs.size(), 1) << "only the persistent item";
        // kyCustomDataReferences() ignores a short tail, so the size is checked separately to rule
        // out stray bytes after the single record.
        EXPECT_EQ(file.root[3].payload.size(), 8);
        EXPECT_EQ(refs[0].kind, 0xF2);
        EXPECT_EQ(refs[0].id, 0);
        EXPECT_EQ(refs[0].number, 1);
        ASSERT_EQ(file.definitions.size(), 1);
        const KyTestDefinition& def = file.definitions[0];
        EXPECT_EQ(def.classId, QStringLiteral("b2aae385-b4bc-4d66-8a3f-89ecff93e8e8"));
        EXPECT_EQ(def.name, QStringLiteral("Lod"));
        ASSERT_EQ(def.sections.size(), 1);
        EXPECT_EQ(def.sections[0].id, 0x20);
        // Has to be compared inside this block, since the kept item is deleted together with its
        // element at the closing brace.
        EXPECT_EQ(kyTestSectionString(def.sections[0].payload), kept->getSettings()->toString());
    }

    KyElement back(QStringLiteral("Hip"));
    ASSERT_EQ(kyTestReadFile(path, &back), 0u);
    // The cast gives null both when the item is missing and when it was recreated as another
    // class, so the next check covers both.
    auto* item = qobject_cast<KySimpleElementData*>(back.findDataItem(QStringLiteral("Lod")));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isPersistent());
    EXPECT_EQ(item->getOwner(), &back);
    kyCustomDataExpectFilled(item->getSettings());
    EXPECT_EQ(back.findDataItem(QStringLiteral("Scratch")), nullptr);

    // Without persistent items the element writes no section of item references.
    KyElement bare(QStringLiteral("Bare"));
    ASSERT_EQ(bare.addDataItem(new KySimpleElementData("Scratch", false)), 0u);
    const QString barePath = kyTestFilePath("bare.kav");
    ASSERT_EQ(kyTestWriteFile(barePath, &bare), 0u);
    const KyTestSectionFile bareFile = kyTestReadSections(barePath);
    ASSERT_TRUE(bareFile.error.isEmpty()) << bareFile.error.toStdString();
    QList<int> bareIds;
    for (const KyTestSection& section : bareFile.root)
        bareIds.append(section.id);
    // Compared with the four sections above, only 0x13 is absent. An empty reference section would
    // fail here.
    EXPECT_EQ(bareIds, (QList<int>{0x11, 0x10, 0x12}));
    EXPECT_TRUE(bareFile.definitions.isEmpty());
}

TEST(KyCustomData, SceneItemsAndTheirOneSection)
{
    KyBaseTestApp app;
    ASSERT_TRUE(app.init());
    // Written as the root object, without a scene around it, so its settings land directly among
    // the root sections and no definition is needed.
    KySimpleSceneData alone("Marks", true);
    kyCustomDataFill(alone.getSettings());
    const QString path = kyTestFilePath("item.kav");
    ASSERT_EQ(kyTestWriteFile(path, &alone), 0u);
    const KyTestSectionFile file = kyTestReadSections(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.root.size(), 1) << "nothing from the base, then exactly one section";
    EXPECT_EQ(file.root[0].id, 0x20);
    EXPECT_EQ(kyTestSectionString(file.root[0].payload), alone.getSettings()->toString());
    EXPECT_TRUE(file.definitions.isEmpty());

    auto* marks = new KySimpleSceneData("Marks", true);
    kyCustomDataFill(marks->getSettings());
    ASSERT_EQ(kyScene->addDataItem(marks), 0u);
    ASSERT_EQ(kyScene->addDataItem(new KySimpleSceneData("Scratch", false)), 0u);
    const QString scenePath = kyTestFilePath("scene.kav");
    ASSERT_EQ(kyTestWriteFile(scenePath, kyScene), 0u);
    const KyTestSectionFile sceneFile = kyTestReadSections(scenePath);
    ASSERT_TRUE(sceneFile.error.isEmpty()) << sceneFile.error.toStdString();
    // Among the scene's sections, one of references to the persistent items alone.
    int dataSections = 0;
    for (const auto& section : sceneFile.root) {
        if (section.id != 0x44)
            continue;
        ++dataSections;
        // The scene holds "Marks" and "Scratch" at this point, so a count of 2 would mean that the
        // transient item had been written too.
        EXPECT_EQ(kyCustomDataReferences(section.payload).size(), 1);
    }
    EXPECT_EQ(dataSections, 1);
    QStringList dataDefinitions;
    // The scene may define other objects as well, so the definitions are filtered by the class id
    // of the scene items before their names are compared.
    for (const auto& definition : sceneFile.definitions) {
        if (definition.classId == QStringLiteral("70514255-dfc3-4686-8325-e4e59fb2ee48"))
            dataDefinitions << definition.name;
    }
    EXPECT_EQ(dataDefinitions, QStringList({QStringLiteral("Marks")}));

    // Emptied first, so that an item found afterwards can only have come from the file.
    kyScene->clear();
    ASSERT_EQ(kyTestReadFile(scenePath, kyScene), 0u);
    auto* back = qobject_cast<KySimpleSceneData*>(kyScene->findDataItem(QStringLiteral("Marks")));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isPersistent());
    kyCustomDataExpectFilled(back->getSettings());
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Scratch")), nullptr);
}

TEST(KyCustomData, UnreadableSettingsLeaveTheList)
{
    KyTestRawRoot root;
    // Writes hand-made sections in place of a real item's output. Unusable ones come first and a
    // good one last, so a reader that stops early never reaches "Extra".
    root.write = [](KyOutFile* out) {
        // The text breaks off with its tags still open, after the value 9 has already been seen. A
        // reader that applied values while parsing would leave 9 behind.
        out->writeStringSection(0x20, QStringLiteral("<Settings><Setting Key=\"Quality\" Type=\"Int\">9"));
        // Well-formed, but the root element is not Settings, so the 8 must not be taken over.
        out->writeStringSection(0x20, QStringLiteral("<Other><Setting Key=\"Quality\" Type=\"Int\">8</Setting></Other>"));
        // A settings section with no payload at all, not even an empty string.
        out->startSection(0x20);
        out->endSection();
        // An id other than the settings id 0x20, which the item has to pass over.
        out->writeIntSection(0x21, 7);
        out->writeStringSection(0x20, QStringLiteral("<Settings><Setting Key=\"Extra\" Type=\"Float\">0.5</Setting></Settings>"));
    };
    const QString path = kyTestFilePath("broken.kav");
    ASSERT_EQ(kyTestWriteFile(path, &root), 0u);

    KySimpleElementData item("Lod", true);
    kyCustomDataFill(item.getSettings());
    // The damaged sections don't make the read fail as a whole: it still reports 0.
    ASSERT_EQ(kyTestReadFile(path, &item), 0u);
    const KySettings* settings = item.getSettings();
    // Three values from kyCustomDataFill() plus "Extra" make 4, so a readable section adds to the
    // list and doesn't replace it.
    EXPECT_EQ(settings->getNumValues(), 4) << "the reader went on to the last section";
    // Still the 2 set before reading, neither the 9 of the broken text nor the 8 under the wrong
    // root.
    EXPECT_EQ(settings->getIntValue(QStringLiteral("Quality")), 2);
    EXPECT_EQ(settings->getStringValue(QStringLiteral("Name")), QStringLiteral("hero"));
    // 0.5 has an exact binary form, so comparing for equality is sound here. A value such as 0.1
    // could differ between float and double.
    EXPECT_EQ(settings->getFloatValue(QStringLiteral("Extra")), 0.5);
}
