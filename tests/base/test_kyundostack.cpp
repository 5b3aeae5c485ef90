// The undo stack: holds, steps, limits, signals, locking and exceptions inside steps.
#include "actions/kyredoaction.h"
#include "actions/kyundoaction.h"
#include "base/kyapp.h"
#include "base/kyundoitem.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"

#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtGui/QKeySequence>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// Makes stacks of any limit; the application makes the one with 20.
class KyUndoStackTest
{
public:
    static KyUndoStack* create(int maximum) { return new KyUndoStack(maximum); }
    // Deleting the stack also deletes the steps it still holds, so a journal used by their items
    // must still exist at this point.
    static void destroy(KyUndoStack* stack) { delete stack; }
};

// What the items and the stack's signals did, in order.
struct KyUndoStackJournal
{
    // Item runs, item deletions and signals share this one list, so comparing it checks their
    // order across all three. Tests clear it after their setup to leave just the entries of the
    // call under test.
    QStringList entries;
    void add(const QString& entry) { entries.append(entry); }
};

// Records each run with the scene time it saw; throws when told to.
class KyUndoStackTestItem : public KyUndoItem
{
public:
    // The journal is held by reference and written to even from the destructor, so it must outlive
    // the item.
    KyUndoStackTestItem(KyUndoStackJournal& journal, const QString& name, bool throws = false)
        : m_journal(journal), m_name(name), m_throws(throws)
    {
    }
    // Recording the deletion shows when the stack gives up an item it owns: on refusal, cancel,
    // overflow, a dropped redo step or a clear.
    ~KyUndoStackTestItem() override { m_journal.add(QStringLiteral("delete ") + m_name); }
    void undo() override { run(QStringLiteral("undo ")); }
    void redo() override { run(QStringLiteral("redo ")); }

private:
    void run(const QString& what)
    {
        // The entry is written before the throw, so a run that fails still shows up. An undo of A
        // at time 300 reads "undo A @300".
        m_journal.add(what + m_name + QStringLiteral(" @") + QString::number(kyScene->getTime()));
        if (m_throws)
            throw QString(QStringLiteral("boom"));
    }
    KyUndoStackJournal& m_journal;
    QString m_name;
    bool m_throws;
};

// A slave core: scene and undo stack exist, nothing is shown.
class KyUndoStackFixture : public ::testing::Test
{
protected:
    // The signals are connected after init(), so whatever the stack emits while the application
    // starts stays out of the journal. If an assertion fails before the assignment, stack remains
    // null, which TearDown() checks for.
    void SetUp() override
    {
        m_app = std::make_unique<KyApp>(m_argc, m_argv, false, true);
        ASSERT_TRUE(m_app->init(false, QString()));
        ASSERT_NE(kyUndoStack, nullptr);
        ASSERT_NE(kyScene, nullptr);
        stack = kyUndoStack;
        QObject::connect(stack, &KyUndoStack::undoAvailable, [this](bool on) {
            journal.add(QStringLiteral("undoAvailable ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
        });
        QObject::connect(stack, &KyUndoStack::redoAvailable, [this](bool on) {
            journal.add(QStringLiteral("redoAvailable ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
        });
        QObject::connect(stack, &KyUndoStack::undoCaptionChanged, [this](const QString& c) {
            // A null caption and an empty one are kept apart, because the stack sends both: null
            // after its steps are dropped, empty after the last step on one side has moved to the
            // other.
            journal.add(QStringLiteral("undoCaption ") + (c.isNull() ? QStringLiteral("<null>") : c));
        });
        QObject::connect(stack, &KyUndoStack::redoCaptionChanged, [this](const QString& c) {
            journal.add(QStringLiteral("redoCaption ") + (c.isNull() ? QStringLiteral("<null>") : c));
        });
    }
    void TearDown() override
    {
        // The lambdas write to this fixture's journal, so they are cut off before the application
        // goes down. Items deleted during the reset can still write, since the journal is
        // destroyed later.
        if (stack)
            stack->disconnect();
        m_app.reset();
    }

    // The caller passes the item on to push(), which takes ownership even when it refuses the
    // item, so no test deletes one itself.
    KyUndoStackTestItem* item(const QString& name, bool throws = false)
    {
        return new KyUndoStackTestItem(journal, name, throws);
    }
    // One accepted step holding one item.
    void step(const QString& caption)
    {
        // push() is refused outside a hold, so the order is fixed. The caption doubles as the
        // item's name: step "S1" later gives the entry "delete S1".
        stack->beginHold();
        stack->push(item(caption));
        stack->accept(caption);
    }
    QString logText()
    {
        // Without the flush, lines still in the buffer would be missing from the file read next.
        kyApp->flushLogBuffer();
        return QString::fromLatin1(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")));
    }

    KyUndoStack* stack = nullptr;
    KyUndoStackJournal journal;

private:
    // The arguments are members declared before m_app, so they exist before the application is
    // made and are destroyed after it. m_argv points into m_name and therefore has to follow it.
    int m_argc = 1;
    char m_name[16] = "test_base";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<KyApp> m_app;
};


// Holds are counted: two beginHold() calls give level 2, the inner cancel() lowers it to 1, and
// accept() at level 1 makes the step. An inner cancel() reverts nothing, so A stays in the step
// beside B.
TEST_F(KyUndoStackFixture, NestedHoldsMakeOneStep)
{
    stack->beginHold();
    stack->beginHold();
    EXPECT_TRUE(stack->push(item(QStringLiteral("A"))));
    stack->cancel();
    EXPECT_TRUE(stack->canPushItems());
    EXPECT_TRUE(stack->push(item(QStringLiteral("B"))));
    stack->accept(QStringLiteral("X"));
    // The whole journal is compared, so an "undo A" or "delete A" from the inner cancel() would
    // fail here.
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("undoAvailable true"), QStringLiteral("undoCaption X")}));
    EXPECT_EQ(stack->getNumItems(), 1);
    EXPECT_EQ(stack->getUndoCaption(), QStringLiteral("X"));
    EXPECT_FALSE(stack->canPushItems());

    journal.entries.clear();
    EXPECT_TRUE(stack->undo());
    // The signals of the undo follow the item entries, so the first two entries are enough to show
    // that the newest item runs first.
    EXPECT_EQ(journal.entries.mid(0, 2), QStringList({QStringLiteral("undo B @0"), QStringLiteral("undo A @0")}));
}

TEST_F(KyUndoStackFixture, CancelRevertsNewestFirstThenRestoresTheTime)
{
    kyScene->setTime(100);
    stack->beginHold();
    stack->push(item(QStringLiteral("A")));
    stack->push(item(QStringLiteral("B")));
    // Within a hold the scene records its own time changes. The lock keeps that item out, so the
    // step holds just A and B and the time has to be restored by the stack itself.
    stack->lock();
    kyScene->setTime(300);
    stack->unlock();
    stack->cancel();
    // Both items see 300, which proves that they run before the time goes back to 100. They are
    // undone newest first but deleted oldest first.
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("undo B @300"), QStringLiteral("undo A @300"),
                                            QStringLiteral("delete A"), QStringLiteral("delete B")}));
    EXPECT_EQ(kyScene->getTime(), 100);
    EXPECT_EQ(stack->getNumItems(), 0);
    EXPECT_FALSE(stack->canUndo());
    EXPECT_FALSE(stack->canPushItems());
}

TEST_F(KyUndoStackFixture, TheSceneTimeOfAStepIsItsBeginHold)
{
    // The step remembers 160, the time at beginHold(), and not 480, the time at accept(). Undo
    // therefore shows the item 480 and leaves 160, while redo, started at 960, shows the item 160.
    kyScene->setTime(160);
    stack->beginHold();
    stack->push(item(QStringLiteral("A")));
    stack->lock();
    kyScene->setTime(480);
    stack->unlock();
    stack->accept(QStringLiteral("Move"));
    journal.entries.clear();

    // Undo runs the items, then sets the step's time; redo sets it first.
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(journal.entries.first(), QStringLiteral("undo A @480"));
    EXPECT_EQ(kyScene->getTime(), 160);
    stack->lock();
    kyScene->setTime(960);
    stack->unlock();
    journal.entries.clear();
    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(journal.entries.first(), QStringLiteral("redo A @160"));
    EXPECT_EQ(kyScene->getTime(), 160);
}

TEST_F(KyUndoStackFixture, TheApplicationKeepsTwentySteps)
{
    for (int i = 1; i <= 20; ++i)
        step(QStringLiteral("S%1").arg(i));
    EXPECT_EQ(stack->getNumItems(), 20);
    EXPECT_FALSE(journal.entries.contains(QStringLiteral("delete S1")));
    // The 21st step pushes out the oldest one, S1, and the count stays at 20.
    step(QStringLiteral("S21"));
    EXPECT_EQ(stack->getNumItems(), 20);
    EXPECT_TRUE(journal.entries.contains(QStringLiteral("delete S1")));
    EXPECT_EQ(stack->getNumUndoItems(), 20);
    // S21 down to S2 makes 20 undos, after which nothing is left to undo and the step undone last,
    // S2, is the next to redo.
    for (int i = 21; i >= 2; --i) {
        EXPECT_EQ(stack->getUndoCaption(), QStringLiteral("S%1").arg(i));
        ASSERT_TRUE(stack->undo());
    }
    EXPECT_FALSE(stack->canUndo());
    EXPECT_EQ(stack->getRedoCaption(), QStringLiteral("S2"));
}

TEST_F(KyUndoStackFixture, TheSceneRecordsItsTimeAndClearsTheStack)
{
    stack->beginHold();
    // The hold began at time 0, so this change is recorded in the step, and undo leads back to 0.
    // Redo ends at 360 and not at 200, although the edit to 360 added no item.
    kyScene->setTime(200);
    // A time edit records nothing of its own.
    kyScene->beginTimeEdit();
    kyScene->setTime(360);
    kyScene->finishTimeEdit();
    stack->accept(QStringLiteral("Time"));
    ASSERT_EQ(stack->getNumItems(), 1);
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(kyScene->getTime(), 0);
    // Redo sets the step's time, then the item swaps back the time the step ended with.
    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(kyScene->getTime(), 360);
    EXPECT_FALSE(stack->canRedo());
    ASSERT_TRUE(stack->undo());
    // With no hold open, a time change adds no step, so the count stays at the one step waiting
    // for redo.
    kyScene->setTime(40);
    EXPECT_EQ(stack->getNumItems(), 1);

    journal.entries.clear();
    kyScene->clear();
    EXPECT_FALSE(stack->hasItems());
    // The signal is sent although the single step had already been undone, so clearing announces
    // the state even where it did not change.
    EXPECT_TRUE(journal.entries.contains(QStringLiteral("undoAvailable false")));
}

// These stacks are made without the application. That works because no step is undone or redone
// here, and the items read kyScene only when they run.
TEST(KyUndoStackLimits, MaximumBelowOneKeepsOneStep)
{
    for (const int maximum : {0, -5, 1}) {
        KyUndoStack* own = KyUndoStackTest::create(maximum);
        KyUndoStackJournal journal;
        for (int i = 0; i < 3; ++i) {
            own->beginHold();
            own->push(new KyUndoStackTestItem(journal, QStringLiteral("S%1").arg(i)));
            own->accept(QStringLiteral("S%1").arg(i));
            EXPECT_EQ(own->getNumItems(), 1) << maximum;
        }
        EXPECT_EQ(own->getUndoCaption(), QStringLiteral("S2"));
        // Accepting S1 deletes S0, and accepting S2 deletes S1. S2 goes with the stack itself,
        // which must be destroyed before the journal leaves scope.
        EXPECT_EQ(journal.entries, QStringList({QStringLiteral("delete S0"), QStringLiteral("delete S1")}));
        EXPECT_EQ(own->objectName(), QStringLiteral("UndoStack"));
        KyUndoStackTest::destroy(own);
        EXPECT_EQ(journal.entries.last(), QStringLiteral("delete S2"));
    }
}

TEST_F(KyUndoStackFixture, AnEmptyHoldAddsNoStepButMarksTheScene)
{
    // The scene has to start unchanged, or the check after accept() would prove nothing.
    ASSERT_FALSE(kyScene->isChanged());
    stack->beginHold();
    stack->accept(QStringLiteral("Nothing"));
    EXPECT_FALSE(stack->hasItems());
    EXPECT_FALSE(stack->canUndo());
    EXPECT_TRUE(kyScene->isChanged());
    // accept() still sends the caption it was given, but no undoAvailable signal, since there is
    // no step to undo.
    EXPECT_EQ(journal.entries, QStringList{QStringLiteral("undoCaption Nothing")});
}

TEST_F(KyUndoStackFixture, ANewStepDropsTheRedoSteps)
{
    step(QStringLiteral("A"));
    step(QStringLiteral("B"));
    step(QStringLiteral("C"));
    ASSERT_TRUE(stack->undo());
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(stack->getNumRedoItems(), 2);
    EXPECT_EQ(stack->getRedoCaption(), QStringLiteral("B"));
    journal.entries.clear();
    step(QStringLiteral("D"));
    // After two undos, A is left to undo while B and C wait for redo. D deletes C and B before any
    // signal goes out, leaving A and D. Undo was already available through A, so undoAvailable is
    // not sent again.
    EXPECT_EQ(journal.entries,
              QStringList({QStringLiteral("delete C"), QStringLiteral("delete B"), QStringLiteral("redoAvailable false"),
                           QStringLiteral("redoCaption <null>"), QStringLiteral("undoCaption D")}));
    EXPECT_FALSE(stack->canRedo());
    EXPECT_EQ(stack->getNumItems(), 2);
    EXPECT_EQ(stack->getNumUndoItems(), 2);
}

TEST_F(KyUndoStackFixture, UndoAndRedoAnnounceWhatChanged)
{
    step(QStringLiteral("A"));
    step(QStringLiteral("B"));
    // The rows run in sequence on one stack, each starting from the state the row before it left,
    // so they cannot be reordered. An availability signal appears only when that side turns empty
    // or stops being empty; both captions are sent after each move.
    struct
    {
        bool undoing;
        QStringList signalsAfter;
    } const cases[] = {
        {true, {QStringLiteral("redoAvailable true"), QStringLiteral("undoCaption A"), QStringLiteral("redoCaption B")}},
        {true, {QStringLiteral("undoAvailable false"), QStringLiteral("undoCaption "), QStringLiteral("redoCaption A")}},
        {false, {QStringLiteral("undoAvailable true"), QStringLiteral("undoCaption A"), QStringLiteral("redoCaption B")}},
        {false, {QStringLiteral("redoAvailable false"), QStringLiteral("undoCaption B"), QStringLiteral("redoCaption ")}},
    };
    for (const auto& c : cases) {
        journal.entries.clear();
        ASSERT_TRUE(c.undoing ? stack->undo() : stack->redo());
        QStringList signalsOnly;
        for (const QString& e : journal.entries) {
            // The trailing space in the prefixes matters: it matches item entries such as "undo B
            // @0" but not "undoAvailable" or "undoCaption".
            if (!e.startsWith(QStringLiteral("undo ")) && !e.startsWith(QStringLiteral("redo ")))
                signalsOnly.append(e);
        }
        EXPECT_EQ(signalsOnly, c.signalsAfter);
        EXPECT_FALSE(stack->isInUndoRedo());
    }
}

TEST_F(KyUndoStackFixture, MisplacedCallsAreCorrected)
{
    KyMessageCatcher catcher;
    // No hold: the item is refused and deleted.
    EXPECT_FALSE(stack->push(item(QStringLiteral("loose"))));
    EXPECT_EQ(journal.entries, QStringList{QStringLiteral("delete loose")});
    // Locked: the same.
    stack->beginHold();
    stack->lock();
    EXPECT_FALSE(stack->canPushItems());
    EXPECT_FALSE(stack->push(item(QStringLiteral("locked"))));
    EXPECT_TRUE(journal.entries.contains(QStringLiteral("delete locked")));
    stack->unlock();
    stack->cancel();
    // The count of exactly 2 covers the push without a hold and the push under the lock.
    EXPECT_EQ(catcher.warnings().count(
                  QStringLiteral("KyUndoStack::push() called when canPushItems() is false - undo item discarded.")),
              2);
    // The null check comes with a warning of its own, even though no hold is open at this point.
    EXPECT_FALSE(stack->push(nullptr));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL item passed to KyUndoStack::push()")));

    catcher.clear();
    journal.entries.clear();
    stack->accept(QStringLiteral("X"));
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Call to KyUndoStack::accept() with caption \"X\" had no matching beginHold().")});
    // An accept() without a hold stops at the warning: no step, no caption signal.
    EXPECT_TRUE(journal.entries.isEmpty());

    catcher.clear();
    stack->cancel();
    EXPECT_EQ(catcher.warnings().size(), 1);

    catcher.clear();
    stack->unlock();
    // An extra unlock() is reported as a debug message, unlike the unmatched accept() and
    // cancel(), which are warnings.
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Too many calls to KyUndoStack::unlock() without matching lock() calls")));
    // The count stayed at 0: one hold is enough to record again.
    stack->beginHold();
    EXPECT_TRUE(stack->canPushItems());
    stack->cancel();

    catcher.clear();
    EXPECT_FALSE(stack->undo());
    EXPECT_FALSE(stack->redo());
    EXPECT_EQ(catcher.warnings(),
              QStringList({QStringLiteral("KyUndoStack::undo() called with no items in the undo stack."),
                           QStringLiteral("KyUndoStack::redo() called with no items in the redo stack.")}));
}

TEST_F(KyUndoStackFixture, ClearAllDropsEverythingAndWarnsAboutAnOpenHold)
{
    step(QStringLiteral("A"));
    stack->beginHold();
    stack->push(item(QStringLiteral("open")));
    KyMessageCatcher catcher;
    journal.entries.clear();
    // The open hold is closed along with the rest: its item is deleted after the accepted step,
    // without being undone, and pushing is refused afterwards. All four signals go out at the end,
    // with null captions.
    stack->clearAll();
    EXPECT_TRUE(catcher.hasWarning(
        QStringLiteral("KyUndoStack::clearAll() called with a non-zero hold level. Possible unclosed beginHold().")));
    EXPECT_EQ(journal.entries,
              QStringList({QStringLiteral("delete A"), QStringLiteral("delete open"), QStringLiteral("undoAvailable false"),
                           QStringLiteral("redoAvailable false"), QStringLiteral("undoCaption <null>"),
                           QStringLiteral("redoCaption <null>")}));
    EXPECT_FALSE(stack->canPushItems());
    EXPECT_FALSE(stack->hasItems());
}

TEST_F(KyUndoStackFixture, AnItemThatThrowsLeavesTheOthersRunning)
{
    stack->beginHold();
    stack->push(item(QStringLiteral("A")));
    // B throws from the middle of the step, so the entries show both that C ran before it and that
    // A still ran after it.
    stack->push(item(QStringLiteral("B"), true));
    stack->push(item(QStringLiteral("C")));
    stack->accept(QStringLiteral("Three"));
    journal.entries.clear();
    // The false result reports the exception, not a step left in place: the step moves to the redo
    // side all the same, and the failing redo below moves it back.
    EXPECT_FALSE(stack->undo());
    EXPECT_EQ(journal.entries.mid(0, 3),
              QStringList({QStringLiteral("undo C @0"), QStringLiteral("undo B @0"), QStringLiteral("undo A @0")}));
    // The step counts as undone.
    EXPECT_FALSE(stack->canUndo());
    EXPECT_TRUE(stack->canRedo());
    EXPECT_FALSE(stack->redo());
    // The thrown QString does not reach the caller; its text ends up in the log, one line for each
    // direction.
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Exception in KyUndoList::undo(): boom\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Exception in KyUndoList::redo(): boom\n")));
    EXPECT_TRUE(stack->canUndo());
}

TEST_F(KyUndoStackFixture, ScopedHoldCancelsUnlessAccepted)
{
    // The hold opens in its constructor and cancels in its destructor, so the early return reverts
    // the item. On the other path the first accept() settles it, and the two calls after it have
    // no effect.
    const auto leaveByReturn = [this](bool acceptIt) {
        KyUndoStackHold hold;
        kyUndoStack->push(item(QStringLiteral("ret")));
        if (!acceptIt)
            return;
        hold.accept(QStringLiteral("Kept"));
        hold.cancel();
        hold.accept(QStringLiteral("Twice"));
    };
    leaveByReturn(false);
    EXPECT_TRUE(journal.entries.contains(QStringLiteral("undo ret @0")));
    EXPECT_FALSE(stack->hasItems());

    journal.entries.clear();
    // The hold's destructor runs while the exception unwinds the block, so the item is already
    // undone and the hold closed when the handler is entered.
    try {
        KyUndoStackHold hold;
        kyUndoStack->push(item(QStringLiteral("thrown")));
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(journal.entries.first(), QStringLiteral("undo thrown @0"));
    EXPECT_FALSE(stack->hasItems());
    EXPECT_FALSE(stack->canPushItems());

    journal.entries.clear();
    // An unmatched accept() or cancel() makes the stack warn, so an empty catcher shows that none
    // got through.
    KyMessageCatcher catcher;
    leaveByReturn(true);
    // After accept the hold reaches the stack no more: neither the cancel, the second accept nor
    // the destructor gives the stack an unmatched call.
    EXPECT_TRUE(catcher.isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("undoAvailable true"), QStringLiteral("undoCaption Kept")}));
    EXPECT_EQ(stack->getNumItems(), 1);
    EXPECT_EQ(stack->getUndoCaption(), QStringLiteral("Kept"));
    EXPECT_FALSE(journal.entries.contains(QStringLiteral("undo ret @0")));
    EXPECT_FALSE(stack->canPushItems());
}

TEST_F(KyUndoStackFixture, UndoAndRedoActionsFollowTheStack)
{
    step(QStringLiteral("First"));
    // The actions are made after the first step, so they must read the stack's state when
    // constructed; the signals for that step were sent before they existed.
    KyUndoAction undoAction;
    KyRedoAction redoAction;
    EXPECT_TRUE(undoAction.isEnabled());
    EXPECT_EQ(undoAction.text(), QStringLiteral("&Undo First"));
    EXPECT_EQ(undoAction.statusTip(), QStringLiteral("Undo the Last Action"));
    EXPECT_FALSE(redoAction.isEnabled());
    // With nothing to redo the caption is empty, and the text keeps its trailing space.
    EXPECT_EQ(redoAction.text(), QStringLiteral("&Redo "));
    EXPECT_EQ(redoAction.statusTip(), QStringLiteral("Redo the Previous Action"));

    step(QStringLiteral("Second"));
    EXPECT_EQ(undoAction.text(), QStringLiteral("&Undo Second"));
    EXPECT_EQ(undoAction.toolTip(), QStringLiteral("Undo the Last Action Second"));

    // trigger() drives the stack, and the stack's signals bring both actions up to date: undoing
    // Second gives it to the redo action and leaves First with the undo action.
    undoAction.trigger();
    EXPECT_EQ(stack->getNumUndoItems(), 1);
    EXPECT_TRUE(redoAction.isEnabled());
    EXPECT_EQ(redoAction.text(), QStringLiteral("&Redo Second"));
    EXPECT_EQ(undoAction.text(), QStringLiteral("&Undo First"));

    undoAction.trigger();
    EXPECT_FALSE(undoAction.isEnabled());
    EXPECT_EQ(undoAction.text(), QStringLiteral("&Undo "));

    redoAction.trigger();
    redoAction.trigger();
    EXPECT_FALSE(redoAction.isEnabled());
    EXPECT_TRUE(undoAction.isEnabled());
    EXPECT_EQ(stack->getNumUndoItems(), 2);
    EXPECT_EQ(redoAction.text(), QStringLiteral("&Redo "));

    // A shortcut joins the tool tip.
    redoAction.setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    // This undo hands the caption Second to the redo action, whose tool tip is then built from
    // status tip, caption and shortcut. The check stops at the opening bracket, leaving the
    // spelling of the shortcut open.
    undoAction.trigger();
    EXPECT_TRUE(redoAction.toolTip().startsWith(QStringLiteral("Redo the Previous Action Second (")))
        << redoAction.toolTip().toStdString();
}
