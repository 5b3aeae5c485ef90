// Named bone maps in the settings store, read back as another program reads the file: saving,
// overwriting, deleting, the list of names, and loading a map onto the import mapping.
#include "cbvhbonemaps.h"
#include "cbvhshared.h"
#include "cexpmapdialog.h"
#include "cpickmapdialog.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kyskeleton.h"

#include "kyapptestcore.h"
#include "kybvhtestsupport.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

using namespace KyBvhTest;

namespace {

// Fixture that gives a test an empty map store, a figure and three parsed joints: Hips and Chest
// drive hip and chest, while Xyzzy drives nothing. A save made without touching the records
// therefore writes the entries Hips=hip, Chest=chest and an empty Xyzzy.
class CBvhBoneMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running, which matters because
        // store() goes through kyApp.
        ASSERT_TRUE(core.init());
        // Answers and requests are static, so leftovers from an earlier test would answer this
        // one's questions or turn up in requests().last().
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        // The store lives on between the tests of one program.
        const QStringList names = CBvhBoneMaps::storedNames();
        // The names were fetched before anything is removed, because the _DATA keys are built from
        // them.
        store()->pushPath(QStringLiteral("BVHIO"));
        for (const QString& name : names)
            store()->removeValue(name + QStringLiteral("_DATA"));
        store()->removeValue(QStringLiteral("Maps"));
        // The pop balances the push; otherwise later keys would be looked up below BVHIO.
        store()->popPath();
        figure = addTwentyBoneFigure();
        // The figure must exist before the hierarchy is read, as the joints are matched with its
        // bones.
        readHierarchy(figure, joint("ROOT", "Hips", "3 Zrotation Xrotation Yrotation",
                                    joint("JOINT", "Chest", "3 Zrotation Xrotation Yrotation",
                                          joint("JOINT", "Xyzzy", "3 Zrotation Xrotation Yrotation"))));
        // Nothing drives the last joint.
        for (const auto& record : CBvhShared::instance().joints) {
            // Records of one joint share its name and differ in kind, so the loop goes on after a
            // match.
            if (record->name == QStringLiteral("Xyzzy")) {
                // Node and name are cleared together: a save writes mappedName, while mappedNode
                // is the bone itself.
                record->mappedNode = nullptr;
                record->mappedName.clear();
            }
        }
    }
    void TearDown() override
    {
        KyMessageService::setInteractive(false);
        KyMessageService::clearAnswers();
        // The shared instance outlives the fixture, so records left here would still refer to
        // nodes of a figure from a finished test.
        CBvhShared::instance().clearRecords();
    }

    static KyAppSettingsMgr* store() { return kyApp->getAppSettingsMgr(); }

    // The next picker takes the name (typed in save mode, chosen in load mode) and is confirmed;
    // what it asks afterwards gets the queued answers.
    static void pickName(const QString& name, const QList<int>& answers = {})
    {
        // Call this before the code that opens the picker, since that call blocks until the dialog
        // closes. Interactive mode lets the picker really open; the callback turns it off again so
        // that follow-up questions take queued answers.
        KyMessageService::setInteractive(true);
        // The captures are copies because the callback runs after pickName() has returned.
        KyAppTest::whenModal([name, answers](QWidget* window) {
            auto* picker = qobject_cast<CPickMapDialog*>(window);
            ASSERT_NE(picker, nullptr);
            KyMessageService::setInteractive(false);
            // The answers must be waiting before the click below, which runs the save or load and
            // asks its questions on the spot.
            for (const int answer : answers)
                KyMessageService::queueAnswer(answer);
            if (picker->windowTitle() == QStringLiteral("BVH Save Map")) {
                // A combo box has no edit field to take the text until it is editable.
                picker->makeEditable();
                picker->mapList()->setEditText(name);
                KyAppTest::findButton(window, QStringLiteral("Save"))->click();
            } else {
                // On a list that can't be edited this selects the matching row; a name that isn't
                // listed leaves the selection as it was.
                picker->mapList()->setCurrentText(name);
                KyAppTest::findButton(window, QStringLiteral("Load"))->click();
            }
        });
    }

    // The map keys as python's configparser reads the file once the store has written it out;
    // the store quotes a value that holds ";".
    static QString stored()
    {
        // Pending events run first, so that a write left to the event loop reaches the file before
        // another process reads it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QStringList lines;
        // Other settings under BVHIO, such as the import options, are filtered out, so an empty
        // result means that no map is stored.
        for (const QString& line : KyAppTest::readSettingsWithPython())
            if (line.startsWith(QStringLiteral("BVHIO/")) && (line.contains(QStringLiteral("/Maps=")) || line.contains(QStringLiteral("_DATA="))))
                lines << line;
        return lines.join(QLatin1Char('\n'));
    }

    static void save(const QString& name, const QList<int>& answers = {})
    {
        pickName(name, answers);
        CBvhBoneMaps::saveImportMap();
        // Switched off here as well, for the case that no picker appeared and the callback didn't
        // run.
        KyMessageService::setInteractive(false);
    }

    KyAppTestCore core;
    // Borrowed pointer, set anew in SetUp(); the fixture doesn't delete it.
    KySkeleton* figure = nullptr;
};

TEST_F(CBvhBoneMapsTest, SavingIntoAnEmptyStoreWritesTheNameAndOneEntryPerJoint)
{
    save(QStringLiteral("walk"));
    // The unmapped Xyzzy keeps its entry with nothing after the equals sign. The channel records
    // add no entries, though they carry the same joint names.
    EXPECT_EQ(stored().toStdString(), "BVHIO/Maps=\"walk;\"\nBVHIO/walk_DATA=\"Hips=hip;Chest=chest;Xyzzy=;\"");
}

TEST_F(CBvhBoneMapsTest, OverwritingAsksAndNoLeavesBothKeys)
{
    save(QStringLiteral("walk"));
    save(QStringLiteral("run"));
    const QString before = stored();
    // The mapping changes between the saves; otherwise an overwrite would write the same text and
    // No would look like Yes.
    jointRecord(QStringLiteral("Chest"))->mappedName = QStringLiteral("neck");
    // Answer 1 is No and answer 0 is Yes in these questions.
    save(QStringLiteral("walk"), {1});
    EXPECT_EQ(stored().toStdString(), before.toStdString());
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("Overwrite map 'walk'?"));
    save(QStringLiteral("walk"), {0});
    // An overwritten name keeps its place in the list and isn't added a second time.
    EXPECT_EQ(CBvhBoneMaps::storedNames(), (QStringList{QStringLiteral("walk"), QStringLiteral("run")}));
    // Maps keeps the order of saving, walk before run, while the file has run_DATA ahead of
    // walk_DATA.
    EXPECT_EQ(stored().toStdString(), "BVHIO/Maps=\"walk;run;\"\nBVHIO/run_DATA=\"Hips=hip;Chest=chest;Xyzzy=;\"\n"
                                      "BVHIO/walk_DATA=\"Hips=hip;Chest=neck;Xyzzy=;\"");
}

TEST_F(CBvhBoneMapsTest, DeletingRemovesTheMapAndKeepsTheOthersInOrder)
{
    save(QStringLiteral("walk"));
    KyMessageService::queueAnswer(0);
    EXPECT_TRUE(CBvhBoneMaps::deleteMap(QStringLiteral("walk")));
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("Delete map 'walk' ?"));
    // Deleting the last map removes the Maps key too, instead of leaving it with an empty value.
    EXPECT_EQ(stored().toStdString(), "");
    // With three maps the middle one can go, which shows that the neighbours on both sides stay in
    // order.
    for (const char* name : {"a", "b", "c"})
        save(QString::fromLatin1(name));
    KyMessageService::queueAnswer(1);
    EXPECT_FALSE(CBvhBoneMaps::deleteMap(QStringLiteral("b")));
    KyMessageService::queueAnswer(0);
    EXPECT_TRUE(CBvhBoneMaps::deleteMap(QStringLiteral("b")));
    EXPECT_EQ(CBvhBoneMaps::storedNames(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_FALSE(stored().contains(QStringLiteral("b_DATA")));
}

TEST_F(CBvhBoneMapsTest, AnEmptyPieceEndsTheListOfNames)
{
    store()->pushPath(QStringLiteral("BVHIO"));
    // Split at the semicolons this gives a, b, an empty piece and c; reading stops at the empty
    // piece, so c isn't listed.
    store()->setStringValue(QStringLiteral("Maps"), QStringLiteral("a;b;;c;"));
    store()->popPath();
    EXPECT_EQ(CBvhBoneMaps::storedNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The argument false selects load mode. The list is filled on construction, so the dialog
    // needn't be run.
    CPickMapDialog picker(false);
    EXPECT_EQ(picker.mapList()->count(), 2);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("BVH Load Maps"));
    EXPECT_EQ(picker.size(), QSize(300, 80));
}

TEST_F(CBvhBoneMapsTest, ANameThatWouldBreakAKeyIsRefusedAndABrokenJointNameLeftOut)
{
    // A slash separates the levels of a settings path and a semicolon separates the names in Maps,
    // so either would change how the key or the list reads back.
    for (const char* name : {"a/b", "a;b", "a\\b"}) {
        // Cleared for each name, so that last() can't return the refusal of the name before.
        KyMessageService::clearRequests();
        save(QString::fromLatin1(name));
        EXPECT_EQ(stored().toStdString(), "") << name;
        EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("A map name may not contain the characters ; / or \\."));
    }
    // An entry is cut at its equals sign, so Ch=est=chest would not read back as the joint Ch=est.
    // The save drops that entry and keeps the rest.
    jointRecord(QStringLiteral("Chest"))->name = QStringLiteral("Ch=est");
    save(QStringLiteral("walk"));
    EXPECT_TRUE(stored().contains(QStringLiteral("BVHIO/walk_DATA=\"Hips=hip;Xyzzy=;\""))) << stored().toStdString();
}

TEST_F(CBvhBoneMapsTest, LoadingAppliesEntriesUpToTheFirstJointNotFoundAfterTheCursor)
{
    store()->pushPath(QStringLiteral("BVHIO"));
    store()->setStringValue(QStringLiteral("Maps"), QStringLiteral("swap;"));
    // Nobody matches no joint, yet doesn't end the load. Chest is found and applied. Hips stands
    // before Chest in the records, so a search onward from Chest misses it and the load stops
    // there, leaving Xyzzy unmapped although a later entry names it.
    store()->setStringValue(QStringLiteral("swap_DATA"), QStringLiteral("Nobody=No Bone;Chest=Left Hand;Hips=Left Foot;Xyzzy=head;"));
    store()->popPath();
    pickName(QStringLiteral("swap"));
    CBvhBoneMaps::loadImportMap();
    // The loop checks the channel records along with the joint record, and the kind in the message
    // tells which one failed.
    for (const auto& record : CBvhShared::instance().joints) {
        if (record->name == QStringLiteral("Chest"))
            EXPECT_EQ(record->mappedName, QStringLiteral("Left Hand")) << record->kind;
        if (record->name == QStringLiteral("Hips"))
            EXPECT_EQ(record->mappedName, QStringLiteral("hip")) << record->kind;
        if (record->name == QStringLiteral("Xyzzy"))
            EXPECT_EQ(record->mappedNode, nullptr) << record->kind;
    }
    EXPECT_EQ(jointRecord(QStringLiteral("Chest"))->mappedNode, findBone(figure, QStringLiteral("Left Hand")));
}

// The export dialog names bones by their object names, the import dialog by their labels.
TEST_F(CBvhBoneMapsTest, AMapSavedForExportLoadsForImportWhereLabelsAreNames)
{
    CBvhShared& shared = CBvhShared::instance();
    int n = 0;
    QList<KyNode*> nodes;
    figure->getNodeChildren(nodes, true);
    // Bones other than hip and chest get object names n1, n2 and so on, which differ from their
    // labels. That makes visible which of the two a map stores.
    for (KyNode* node : nodes)
        if (node->getLabel() != QStringLiteral("hip") && node->getLabel() != QStringLiteral("chest"))
            node->setObjectName(QStringLiteral("n%1").arg(++n));
    const auto importSide = shared.joints.size();
    // The import records are parked in local lists, so that the export dialog fills the shared
    // ones from empty; swapping again below brings them back.
    CBvhHeaderList joints;
    joints.swap(shared.joints);
    CSkelHeaderList importBones;
    importBones.swap(shared.bones);
    {
        CExpMapDialog dialog;
        for (const auto& bone : shared.bones) {
            // Setting column 1 stands in for typing an export name. The neck is looked up by
            // label, because its object name was changed above.
            if (bone->name == QStringLiteral("hip"))
                bone->item->setText(1, QStringLiteral("Hips"));
            if (bone->name == QStringLiteral("chest"))
                bone->item->setText(1, QStringLiteral("Chest"));
            if (bone->node->getLabel() == QStringLiteral("neck"))
                bone->item->setText(1, QStringLiteral("Xyzzy"));
        }
        pickName(QStringLiteral("cross"));
        dialog.saveMapFile();
        KyMessageService::setInteractive(false);
    }
    joints.swap(shared.joints);
    importBones.swap(shared.bones);
    ASSERT_EQ(shared.joints.size(), importSide);
    // Both joints are pointed at a wrong bone first; otherwise a load that did nothing would pass
    // the checks below.
    for (const char* name : {"Hips", "Chest"}) {
        jointRecord(QString::fromLatin1(name))->mappedName = QStringLiteral("Left Hand");
        jointRecord(QString::fromLatin1(name))->mappedNode = findBone(figure, QStringLiteral("Left Hand"));
    }
    pickName(QStringLiteral("cross"));
    CBvhBoneMaps::loadImportMap();
    KyMessageService::setInteractive(false);
    EXPECT_EQ(jointRecord(QStringLiteral("Hips"))->mappedNode, findBone(figure, QStringLiteral("hip")));
    EXPECT_EQ(jointRecord(QStringLiteral("Chest"))->mappedName, QStringLiteral("chest"));
    EXPECT_EQ(jointRecord(QStringLiteral("Xyzzy"))->mappedNode, nullptr) << "the neck's label is not its name";
}

TEST_F(CBvhBoneMapsTest, LoadingAMapForExportRenamesOnlyTheBonesItNames)
{
    store()->pushPath(QStringLiteral("BVHIO"));
    store()->setStringValue(QStringLiteral("Maps"), QStringLiteral("names;"));
    // For export an entry is read from the right: chest is the bone and Torso the name it gets.
    // Ghost names a bone that isn't there and must add nothing.
    store()->setStringValue(QStringLiteral("names_DATA"), QStringLiteral("Torso=chest;Ghost=nobody;"));
    store()->popPath();
    CBvhShared& shared = CBvhShared::instance();
    shared.bones.clear();
    CExpMapDialog dialog;
    // Taken after the dialog was built, because its constructor fills the list that was cleared
    // above.
    const size_t count = shared.bones.size();
    pickName(QStringLiteral("names"));
    dialog.loadMapFile();
    KyMessageService::setInteractive(false);
    EXPECT_EQ(shared.bones.size(), count);
    for (const auto& bone : shared.bones) {
        // A bone that the map doesn't mention keeps its own name as its export name.
        const QString expected = bone->name == QStringLiteral("chest") ? QStringLiteral("Torso") : bone->name;
        EXPECT_EQ(bone->exportName, expected);
        EXPECT_EQ(bone->item->text(1), expected);
        EXPECT_TRUE(bone->exportFlag);
    }
}

TEST(CBvhBoneMapEntries, SplitAtTheFirstEmptyEntry)
{
    using Entries = QList<std::pair<QString, QString>>;
    // An entry with nothing after the equals sign is kept as a pair with an empty bone. The empty
    // piece between the two semicolons ends the list, so f=g is not read.
    EXPECT_EQ(CBvhBoneMaps::parseEntries(QStringLiteral("a=b;c=;d=e;;f=g;")),
              (Entries{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QString()}, {QStringLiteral("d"), QStringLiteral("e")}}));
    EXPECT_TRUE(CBvhBoneMaps::parseEntries(QString()).isEmpty());
}

} // namespace
