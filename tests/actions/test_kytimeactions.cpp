// The time actions in a core with an interface: their texts and groups, what each one does to the
// scene's time, and the advanced-view action's check mark, which follows the time pane.
#include "kyactiontest.h"
#include "kyapptestcore.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kytimepaneadvancedviewaction.h"
#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kytimepane.h"
#include "properties/kyfloatproperty.h"

#include <QtTest/QSignalSpy>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The tests hand this to the scene as its time step, so n * kyTimeStep is the time of frame n and
// a one-frame step moves by exactly 160. Stepping on from frame 25, for example, goes from 4000 to
// 4160.
constexpr KyTime kyTimeStep = 160;

// Expected texts for each time action, looked up by class name. Two tests loop over this table, so
// a new row is checked for its texts and defaults as well as for its key tip. Text and description
// differ only in the advanced-view row.
const struct
{
    const char* className;
    const char* text;
    const char* description;
} kyTimeActionRows[] = {
    {"KySkipToPlayrangeStartAction", "Skip to Playrange Start", "Skip to Playrange Start"},
    {"KySkipToPrevKeyAction", "Skip to Previous Keyframe", "Skip to Previous Keyframe"},
    {"KyPrevFrameAction", "Step to Previous Frame", "Step to Previous Frame"},
    {"KyPlayToggleAction", "Play / Pause", "Play / Pause"},
    {"KyNextFrameAction", "Step to Next Frame", "Step to Next Frame"},
    {"KySkipToNextKeyAction", "Skip to Next Keyframe", "Skip to Next Keyframe"},
    {"KySkipToPlayrangeEndAction", "Skip to Playrange End", "Skip to Playrange End"},
    {"KyAddKeysAction", "Create Keyframe", "Create Keyframe"},
    {"KyDeleteKeysAction", "Delete Keyframe", "Delete Keyframe"},
    {"KyLoopToggleAction", "Toggle Looping", "Toggle Looping"},
    {"KyTimePaneAdvancedViewAction", "Advanced View", "Toggle Advanced View"},
};

// Finds an action by class name and triggers it. The ASSERT leaves only this helper when the
// action is missing: that avoids a null call, but the calling test goes on and its next
// expectations still run.
void kyTriggerTime(KyActionMgr* mgr, const char* className)
{
    KyAction* action = mgr->findAction(QLatin1String(className));
    ASSERT_NE(action, nullptr) << className;
    action->trigger();
}

} // namespace

TEST(KyTimeActions, HaveTheirTextsAndTheAnimationGroup)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        for (const auto& row : kyTimeActionRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            ASSERT_NE(action, nullptr) << row.className;
            // Compares the characters, since comparing the two pointers would not reliably match
            // equal literals. This one row is expected to be checkable and to name a menu path;
            // for the others both must be absent.
            const bool advanced = std::strcmp(row.className, "KyTimePaneAdvancedViewAction") == 0;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Animation")) << row.className;
            EXPECT_TRUE(action->shortcut().isEmpty()) << row.className;
            EXPECT_TRUE(action->getDefaultToolBar().isEmpty()) << row.className;
            EXPECT_EQ(action->getDefaultMenuPath(), advanced ? QStringLiteral("KyTimePane::") : QString()) << row.className;
            EXPECT_EQ(action->isCheckable(), advanced) << row.className;
        }
        // The advanced view is an entry of the time pane's options menu.
        KyPane* pane = window->getPaneMgr()->findPane("KyTimePane");
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(KyActionTest::menuText(pane->getOptionsMenu()).contains(QStringLiteral("A:KyTimePaneAdvancedViewAction")));
        // A key given later shows in the tip.
        KyAction* next = mgr->findAction(QStringLiteral("KyNextFrameAction"));
        // This has to come after the loop, which expects every action to start without a shortcut.
        // The tip is read from the pointer fetched before the change, so the existing action must
        // update itself.
        mgr->setAccel(QStringLiteral("KyNextFrameAction"), QKeySequence(QStringLiteral("Ctrl+Alt+N")));
        EXPECT_TRUE(next->toolTip().endsWith(QStringLiteral(" (Ctrl+Alt+N)"))) << next->toolTip().toStdString();
    });
}

TEST(KyTimeActions, DriveTheScenesTimeLoopingAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->setTimeStep(kyTimeStep);
        // The ranges nest: the scene spans frames 0 to 100 and the play range frames 10 to 40.
        // Every start time in the table below lies inside the play range, so its ends can serve as
        // skip targets on either side.
        kyScene->setAnimRange(KyTimeRange(0, 100 * kyTimeStep));
        kyScene->setPlayRange(KyTimeRange(10 * kyTimeStep, 40 * kyTimeStep));
        auto* node = new KyNode;
        ASSERT_TRUE(kyScene->addNode(node));
        // Clears the selection first so that the new node is the only one selected when the key
        // actions run.
        kyScene->selectAllNodes(false);
        node->select(true);

        // The rows run in order and build on each other. The add row puts a key at frame 20, which
        // the skips from frames 12 and 30 then reach. The delete row removes it, and the same two
        // skips go to frames 40 and 10 instead. Moving a row can change what the later ones find.
        const struct
        {
            const char* className;
            KyTime from;
            KyTime to;
            const char* caption;  // null: no undo step
        } cases[] = {
            {"KySkipToPlayrangeStartAction", 25 * kyTimeStep, 10 * kyTimeStep, "Skip to Playrange Start"},
            {"KySkipToPlayrangeEndAction", 25 * kyTimeStep, 40 * kyTimeStep, nullptr},
            {"KyNextFrameAction", 25 * kyTimeStep, 26 * kyTimeStep, nullptr},
            {"KyPrevFrameAction", 25 * kyTimeStep, 24 * kyTimeStep, nullptr},
            {"KyAddKeysAction", 20 * kyTimeStep, 20 * kyTimeStep, "Add Keyframe"},
            {"KySkipToNextKeyAction", 12 * kyTimeStep, 20 * kyTimeStep, nullptr},
            {"KySkipToPrevKeyAction", 30 * kyTimeStep, 20 * kyTimeStep, "Skip to Previous Keyframe"},
            {"KyDeleteKeysAction", 20 * kyTimeStep, 20 * kyTimeStep, "Delete Keyframe"},
            // The key is gone: the play range ends are the targets.
            {"KySkipToNextKeyAction", 12 * kyTimeStep, 40 * kyTimeStep, nullptr},
            {"KySkipToPrevKeyAction", 30 * kyTimeStep, 10 * kyTimeStep, "Skip to Previous Keyframe"},
        };
        KyFloatProperty* x = node->getXPosControl();
        // Start and end are the same time, so only keys exactly at frame 20 are counted. The count
        // is taken before any row runs and compared again after the loop.
        const int keys = x->getNumKeys(KyTimeRange(20 * kyTimeStep, 20 * kyTimeStep));
        for (const auto& c : cases) {
            kyScene->setTime(c.from);
            // Cleared after the time is set and before the trigger, so the undo count below covers
            // just this action and not the setup or an earlier row.
            kyUndoStack->clearAll();
            kyTriggerTime(mgr, c.className);
            EXPECT_EQ(kyScene->getTime(), c.to) << c.className;
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), c.caption ? 1 : 0) << c.className;
            if (c.caption)
                EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption)) << c.className;
            // Checked within the loop because a later row deletes the key again; after the loop
            // the added key could no longer be seen.
            if (std::strcmp(c.className, "KyAddKeysAction") == 0)
                EXPECT_EQ(x->getNumKeys(KyTimeRange(20 * kyTimeStep, 20 * kyTimeStep)), 1);
        }
        // Adding and then deleting must leave as many keys at frame 20 as there were before the
        // loop.
        EXPECT_EQ(x->getNumKeys(KyTimeRange(20 * kyTimeStep, 20 * kyTimeStep)), keys);

        // The current state is read rather than assumed, so the check holds whichever way looping
        // starts out.
        const bool looping = kyScene->isLoopingEnabled();
        kyTriggerTime(mgr, "KyLoopToggleAction");
        EXPECT_EQ(kyScene->isLoopingEnabled(), !looping);

        // Playback of a few frames without looping runs to its end and returns.
        kyScene->loopPlayback(false);
        // Three steps, from 0 to 480, keep the playback short.
        kyScene->setPlayRange(KyTimeRange(0, 3 * kyTimeStep));
        kyScene->setTime(0);
        // Both spies must exist before the trigger, since a spy records only signals sent after it
        // was made.
        QSignalSpy started(kyScene, &KyScene::playbackStarted);
        QSignalSpy finished(kyScene, &KyScene::playbackFinished);
        kyTriggerTime(mgr, "KyPlayToggleAction");
        // Nothing waits between the trigger and these checks, so they also require that playback
        // has started and finished by the time the trigger returns.
        EXPECT_EQ(started.size(), 1);
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(kyScene->isPlaying());
    });
}

TEST(KyTimeActions, AdvancedViewFollowsTheTimePaneBothWays)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        // The cast gives null both when no pane is found and when the pane has another type, so
        // the one check below covers both cases.
        auto* pane = qobject_cast<KyTimePane*>(window->getPaneMgr()->findPane("KyTimePane"));
        ASSERT_NE(pane, nullptr);
        KyAction* action = mgr->findAction(QStringLiteral("KyTimePaneAdvancedViewAction"));
        ASSERT_NE(action, nullptr);
        // Sets a known starting state; the trigger toggles, so each later expectation depends on
        // the step before it.
        pane->setAdvancedView(false);
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(pane->isAdvancedView());
        EXPECT_TRUE(action->isChecked());
        // Here the pane is changed directly, without the action, and the check mark must follow in
        // both directions.
        pane->setAdvancedView(false);
        EXPECT_FALSE(action->isChecked());
        pane->setAdvancedView(true);
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        EXPECT_FALSE(pane->isAdvancedView());
    });
}

TEST(KyTimeActions, AKeyGivenLaterFollowsTheHelpTipInEveryTimeAction)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const auto& row : kyTimeActionRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            ASSERT_NE(action, nullptr) << row.className;
            // With the key cleared, the tip read next is the bare help text, which serves as the
            // base for both comparisons below.
            mgr->setAccel(QLatin1String(row.className), QKeySequence());
            const QString tip = action->toolTip();
            EXPECT_FALSE(tip.isEmpty()) << row.className;
            mgr->setAccel(QLatin1String(row.className), QKeySequence(QStringLiteral("Ctrl+Right")));
            EXPECT_EQ(action->toolTip(), tip + QStringLiteral(" (Ctrl+Right)")) << row.className;
            // Removing the key must bring back the exact earlier tip. It also takes Ctrl+Right off
            // this action before the next row is given the same key.
            mgr->setAccel(QLatin1String(row.className), QKeySequence());
            EXPECT_EQ(action->toolTip(), tip) << row.className;
        }
    });
}

TEST(KyTimeActions, AdvancedViewWithoutATimePaneDoesNothing)
{
    // A core with a user interface that has not started: no main window, so no pane manager and
    // no time pane to find.
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    // The precondition of the whole test: with an interface present, the action might find a pane
    // to follow.
    ASSERT_EQ(kyApp->getInterface(), nullptr);
    // Built directly rather than fetched from an action manager, so the test calls init() itself
    // before using it.
    KyTimePaneAdvancedViewAction action;
    action.init();
    EXPECT_FALSE(action.isChecked());
    // Triggered, it only moves its own check mark.
    action.trigger();
    // The mark goes from off to on and, with the second trigger, back to off, although there is no
    // pane to hold the state.
    EXPECT_TRUE(action.isChecked());
    action.trigger();
    EXPECT_FALSE(action.isChecked());
}
