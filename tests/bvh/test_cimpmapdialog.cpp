// The import options dialog on the offscreen platform: its two heights, the branches switched off
// and on, a bone moved from one joint to another, and the options stored as they are clicked.
#include "cbvhin.h"
#include "cbvhshared.h"
#include "cimpmapdialog.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "kyapptestcore.h"
#include "kybvhtestsupport.h"
#include "kylaidout.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace KyBvhTest;

namespace {

// Checks the dialog against the shared joint records it works on. SetUp starts a core, drops the
// stored options, adds a figure and reads a hierarchy for it, so the records in
// CBvhShared::instance() are in place before a test body builds a dialog. The tests then act on
// the two tree lists and the option buttons as a user would, and compare the tick marks with the
// records or the settings. The records belong to a singleton that outlives the dialogs, so
// TearDown clears them while the core still exists.
class CImpMapDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // settings() goes through kyApp, so a core that did not start must end SetUp here. A fatal
        // failure in SetUp also keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        settings()->pushPath(QStringLiteral("BVHIO"));
        // The options test leaves "Frame Opt" and "InPlace Opt" stored. Removing the keys first
        // lets a test see the defaults whatever ran before it.
        for (const char* key : {"Frame Opt", "InPlace Opt", "Limits Opt"})
            settings()->removeValue(QString::fromLatin1(key));
        settings()->popPath();
        figure = addTwentyBoneFigure();
        readHierarchy(figure, twentyBoneHierarchy());
    }
    void TearDown() override
    {
        // The options test switches interactive mode on, and its modal handler switches it off
        // again. If the dialog never opens, that handler does not get so far, so the mode is reset
        // here too.
        KyMessageService::setInteractive(false);
        CBvhShared::instance().clearRecords();
    }

    static KyAppSettingsMgr* settings() { return kyApp->getAppSettingsMgr(); }

    // Walks the whole tree, not just the top level, and sorts the names, so that expected lists
    // are written alphabetically and not in tree order.
    static QStringList checked(const QTreeWidget* list)
    {
        QStringList names;
        // The iterator takes a non-const tree; the cast serves that alone, as the items are only
        // read.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                names << (*it)->text(0);
        names.sort();
        return names;
    }

    // Channel records carry the name of their joint, so without the test on kind a name could turn
    // up several times and the list would no longer compare with checked().
    static QStringList enabledJoints()
    {
        QStringList names;
        for (const auto& record : CBvhShared::instance().joints)
            if (record->kind == CBvhHeader::Joint && record->enabled)
                names << record->name;
        names.sort();
        return names;
    }

    KyAppTestCore core;
    KySkeleton* figure = nullptr;
};

TEST_F(CImpMapDialogTest, ItOpensSmallAndShowsItsDetailsOnRequest)
{
    CBvhShared::instance().fileName = QStringLiteral("walk.bvh");
    CImpMapDialog dialog(false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BVH Importer Options"));
    // Compact, but never below what its rows need: every control shown gets its size.
    const auto fits = [&dialog](const char* when) {
        // Processing the events lets a pending layout finish before heights are read. On the
        // second call the dialog is already visible, and this is what settles the rows the details
        // button revealed.
        dialog.show();
        QCoreApplication::processEvents();
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            if (child->isVisible() && !child->isWindow() && kyLaidOut(child))
                EXPECT_GE(child->height(), child->minimumSizeHint().height())
                    << when << ": " << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    };
    // 150 is a floor, not a fixed height: a size hint of 120 gives 150, a hint of 180 gives 180.
    EXPECT_EQ(dialog.height(), std::max(150, dialog.sizeHint().height()));
    EXPECT_EQ(dialog.detailsButton()->text(), QStringLiteral("Show Details>>"));
    // isHidden() tells the list's own state. isVisible() would also depend on the dialog, which is
    // first shown by fits() below.
    EXPECT_TRUE(dialog.fileList()->isHidden());
    EXPECT_TRUE(KyAppTest::findButton(&dialog, QStringLiteral("Load Map"))->isHidden());
    fits("details hidden");
    dialog.detailsButton()->click();
    EXPECT_EQ(dialog.height(), std::max(550, dialog.sizeHint().height()));
    fits("details shown");
    EXPECT_EQ(dialog.detailsButton()->text(), QStringLiteral("Hide Details<<"));
    EXPECT_FALSE(dialog.fileList()->isHidden());
    EXPECT_FALSE(KyAppTest::findButton(&dialog, QStringLiteral("Save Map"))->isHidden());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("<b>walk.bvh [Z]</b>"));
    // The constructor's flag picks the letter after the file name: false gave [Z] above, true
    // gives [X].
    CImpMapDialog alongX(true);
    EXPECT_EQ(alongX.findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("<b>walk.bvh [X]</b>"));
}

TEST_F(CImpMapDialogTest, EveryJointIsListedCheckedAndNoEndSite)
{
    CImpMapDialog dialog(true);
    const QStringList joints = jointNames();
    EXPECT_EQ(joints.size(), 21);
    QStringList sorted = joints;
    sorted.sort();
    EXPECT_EQ(checked(dialog.fileList()), sorted);
    // checked() passes over unticked entries, so an end site listed without a tick would go
    // unnoticed there. Counting every item rules that out.
    int entries = 0;
    for (QTreeWidgetItemIterator it(dialog.fileList()); *it; ++it)
        ++entries;
    EXPECT_EQ(entries, 21);
    EXPECT_EQ(dialog.fileList()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.figureList()->topLevelItemCount(), 1);
}

TEST_F(CImpMapDialogTest, BranchesSwitchOffBelowAndOnAbove)
{
    CImpMapDialog dialog(true);
    // Hips is the root of the tree, so clearing it has to clear all 21 joints, in the list and in
    // the records alike.
    jointRecord(QStringLiteral("Hips"))->item->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(checked(dialog.fileList()), QStringList());
    EXPECT_EQ(enabledJoints(), QStringList());
    // Starting from everything off, ticking one joint must tick its ancestors up to Hips and
    // nothing beside them: seven names in all, with the right arm and both legs still off.
    jointRecord(QStringLiteral("LeftWrist"))->item->setCheckState(0, Qt::Checked);
    const QStringList up = {QStringLiteral("Ab"), QStringLiteral("Chest"), QStringLiteral("Hips"), QStringLiteral("LeftCollar"),
                            QStringLiteral("LeftElbow"), QStringLiteral("LeftShoulder"), QStringLiteral("LeftWrist")};
    EXPECT_EQ(checked(dialog.fileList()), up);
    EXPECT_EQ(enabledJoints(), up);
    // The channel records follow their joint.
    for (const auto& record : CBvhShared::instance().joints)
        if (record->name == QStringLiteral("RightKnee"))
            EXPECT_FALSE(record->enabled) << record->kind;
}

TEST_F(CImpMapDialogTest, ChoosingABoneTakesItFromTheJointThatDroveIt)
{
    CImpMapDialog dialog(true);
    // The joint has to be current in the file list first: a bone chosen in the figure list
    // afterwards is given to that joint, here Chest.
    dialog.fileList()->setCurrentItem(jointRecord(QStringLiteral("Chest"))->item);
    // Selecting the joint shows its bone and remaps nothing.
    ASSERT_NE(dialog.figureList()->currentItem(), nullptr);
    EXPECT_EQ(dialog.figureList()->currentItem()->text(0), QStringLiteral("chest"));
    QTreeWidgetItem* neck = jointRecord(QStringLiteral("Neck"))->figureItem;
    ASSERT_NE(neck, nullptr);
    dialog.figureList()->setCurrentItem(neck);
    KyNode* neckBone = findBone(figure, QStringLiteral("neck"));
    // Goes over every record, not just the joints, because the channel records of the same name
    // hold a mapping of their own and must change with it.
    for (const auto& record : CBvhShared::instance().joints) {
        if (record->name == QStringLiteral("Neck")) {
            EXPECT_EQ(record->mappedNode, nullptr) << record->kind;
            EXPECT_EQ(record->mappedName, QString()) << record->kind;
        }
        if (record->name == QStringLiteral("Chest")) {
            EXPECT_EQ(record->mappedNode, neckBone) << record->kind;
            EXPECT_EQ(record->mappedName, QStringLiteral("neck")) << record->kind;
        }
    }
    // A joint left without a bone loses its tick, while the joint that took the bone keeps its
    // own.
    EXPECT_EQ(jointRecord(QStringLiteral("Neck"))->item->checkState(0), Qt::Unchecked);
    EXPECT_EQ(jointRecord(QStringLiteral("Chest"))->item->checkState(0), Qt::Checked);
}

TEST_F(CImpMapDialogTest, OptionsStartFromTheirDefaultsAndAreStoredWhenClicked)
{
    {
        CImpMapDialog dialog(true);
        EXPECT_TRUE(dialog.optionButton(0)->isChecked());
        EXPECT_FALSE(dialog.optionButton(1)->isChecked());
        EXPECT_FALSE(dialog.optionButton(2)->isChecked());
        EXPECT_FALSE(dialog.optionButton(3)->isChecked());
        EXPECT_TRUE(CBvhShared::instance().adjustSceneToFile);
    }
    // Through an import the user cancels.
    CBvhShared::instance().clearRecords();
    figure->getNodeChild(0)->select(true);
    KyMessageService::setInteractive(true);
    // Set up before readFile(), which does not return until the modal dialog closes. The handler
    // therefore has to do all the clicking and end with Cancel.
    KyAppTest::whenModal([](QWidget* window) {
        auto* dialog = qobject_cast<CImpMapDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        KyMessageService::setInteractive(false);
        dialog->optionButton(1)->click();
        dialog->optionButton(2)->click();
        // Options 0 and 1 exclude each other, so clicking 1 cleared 0. Option 2 is independent:
        // the last dialog below finds 1 and 2 ticked together.
        EXPECT_FALSE(dialog->optionButton(0)->isChecked());
        KyAppTest::findButton(window, QStringLiteral("Cancel"))->click();
    });
    CBvhIn importer;
    const QString path = writeFile(QStringLiteral("opts.bvh"), bvh(twentyBoneHierarchy(), {zeroLine(66)}));
    EXPECT_EQ(importer.readFile(path, KyFileIOSettings()), KY_OPERATION_CANCELLED);
    settings()->pushPath(QStringLiteral("BVHIO"));
    bool ok = false;
    // The default passed is the opposite of the expected value, so false can come only from what
    // was stored. The clicks are kept although the import itself was cancelled.
    EXPECT_FALSE(settings()->getBoolValue(QStringLiteral("Frame Opt"), true, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(settings()->getBoolValue(QStringLiteral("InPlace Opt"), false));
    settings()->popPath();
    CImpMapDialog again(true);
    EXPECT_FALSE(again.optionButton(0)->isChecked());
    EXPECT_TRUE(again.optionButton(1)->isChecked());
    EXPECT_TRUE(again.optionButton(2)->isChecked());
}

} // namespace
