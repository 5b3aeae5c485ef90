// Progress reporting while the application runs: nesting, the owning level, cancelling and the
// events of other threads.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kylogevent.h"
#include "base/kyprogressfinishevent.h"
#include "base/kyprogressstartevent.h"
#include "base/kyprogressstepevent.h"
#include "interface/kymainwindow.h"
#include "interface/kyprogressdlg.h"
#include "interface/kyprogressoptions.h"
#include "kyteststyle.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The progress signals as text, in order.
class KyAppProgressRecorder : public KyAppSignalRecorder
{
public:
    // The connections are bound to context(), so they end with that object, and every handler
    // appends to the one list. That keeps the order between different signals, which separate
    // counters would lose.
    explicit KyAppProgressRecorder(KyApp* app)
    {
        QObject::connect(app, &KyApp::progressStarting, context(), [this](int n) { seen << QStringLiteral("starting %1").arg(n); });
        QObject::connect(app, &KyApp::progressUpdate, context(), [this](int n) { seen << QStringLiteral("update %1").arg(n); });
        QObject::connect(app, &KyApp::progressFinished, context(), [this]() { seen << QStringLiteral("finished"); });
        QObject::connect(app, &KyApp::progressCancelled, context(), [this]() { seen << QStringLiteral("cancelled"); });
    }
};

// One call on the application and the signals it must give.
struct KyAppProgressStep
{
    // A verb, optionally followed by one space and a number, in the form kyAppProgressCall()
    // splits, such as "start 10" or "finish".
    QString call;
    // The full list the call must produce, in order. An empty list means the call must be silent.
    QStringList emitted;
};

// The steps of a case run on one application in the order given, so each step builds on the levels
// and count left by those before it. A case must finish every level it starts.
struct KyAppProgressCase
{
    const char* name;
    QList<KyAppProgressStep> steps;
};

// Plays one step of the table on the application. A verb without a branch here makes no call at
// all, so a new verb in the table needs its own branch.
void kyAppProgressCall(KyApp* app, const QString& call)
{
    const QStringList words = call.split(QLatin1Char(' '));
    // A missing number reads as 0. "start -5" splits into "start" and "-5", so the sign reaches
    // startProgress() unchanged.
    const int n = words.size() > 1 ? words.at(1).toInt() : 0;
    if (words.first() == QLatin1String("start"))
        app->startProgress(QStringLiteral("level"), n);
    else if (words.first() == QLatin1String("step"))
        app->stepProgress(n);
    else if (words.first() == QLatin1String("update"))
        app->updateProgress(n);
    else if (words.first() == QLatin1String("finish"))
        app->finishProgress();
    else if (words.first() == QLatin1String("cancel"))
        app->cancelProgress();
    else if (words.first() == QLatin1String("disable"))
        app->enableProgress(false);
}

// Looks the dialog up among the children of the main window, at any depth. The result is null
// without an interface or without a dialog, so callers check it before use.
KyProgressDlg* kyAppProgressDialog(KyApp* app)
{
    return app->getInterface() ? app->getInterface()->findChild<KyProgressDlg*>() : nullptr;
}

} // namespace

// Plays each case step by step and compares signals and dialog visibility after every call. The
// level that owns the count is the outermost one with a total other than 0; steps, updates and
// finishes of levels inside it emit nothing.
TEST(KyAppProgress, SignalsFollowTheOwningLevel)
{
    const QStringList none;
    // In the first case three steps of 4 on a total of 10 give 4, 8 and then 10, since 12 is cut
    // to the total. In the third, "start 0" leaves the count free, so the inner level of 20 takes
    // it; after that level finishes, a further step and the outer finish are silent.
    const KyAppProgressCase cases[] = {
        {"steps are limited to the total",
         {{QStringLiteral("start 10"), {QStringLiteral("starting 10")}},
          {QStringLiteral("step 4"), {QStringLiteral("update 4")}},
          {QStringLiteral("step 4"), {QStringLiteral("update 8")}},
          {QStringLiteral("step 4"), {QStringLiteral("update 10")}},
          {QStringLiteral("finish"), {QStringLiteral("finished")}}}},
        {"an inner level under an owning one changes nothing",
         {{QStringLiteral("start 100"), {QStringLiteral("starting 100")}},
          {QStringLiteral("start 50"), none},
          {QStringLiteral("step 5"), none},
          {QStringLiteral("update 20"), none},
          {QStringLiteral("finish"), none},
          {QStringLiteral("step 5"), {QStringLiteral("update 5")}},
          {QStringLiteral("finish"), {QStringLiteral("finished")}}}},
        {"an inner level owns the count when the outer has none",
         {{QStringLiteral("start 0"), none},
          {QStringLiteral("start 20"), {QStringLiteral("starting 20")}},
          {QStringLiteral("step 3"), {QStringLiteral("update 3")}},
          {QStringLiteral("finish"), {QStringLiteral("finished")}},
          {QStringLiteral("step 3"), none},
          {QStringLiteral("finish"), none}}},
        {"a negative total owns a count of 0",
         {{QStringLiteral("start -5"), {QStringLiteral("starting 0")}},
          {QStringLiteral("step 2"), {QStringLiteral("update 0")}},
          {QStringLiteral("finish"), {QStringLiteral("finished")}}}},
        {"updates are limited above only",
         {{QStringLiteral("start 100"), {QStringLiteral("starting 100")}},
          {QStringLiteral("update 250"), {QStringLiteral("update 100")}},
          {QStringLiteral("update -3"), {QStringLiteral("update -3")}},
          {QStringLiteral("finish"), {QStringLiteral("finished")}}}},
        {"with progress disabled starts and finishes still signal",
         {{QStringLiteral("disable"), none},
          {QStringLiteral("start 10"), {QStringLiteral("starting 10")}},
          {QStringLiteral("step 4"), none},
          {QStringLiteral("update 4"), none},
          {QStringLiteral("finish"), {QStringLiteral("finished")}}}},
    };
    KyAppTestCore core({}, true, false);
    // Progress calls take effect while the application runs, so the body is passed to run(). An
    // ASSERT inside the lambda leaves the lambda alone, not the whole test.
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        for (const KyAppProgressCase& c : cases) {
            // The application is shared by all cases, so progress disabled by one case is enabled
            // again before the next.
            app->enableProgress(true);
            KyAppProgressRecorder recorder(app);
            // Visibility is expected to be the same for the whole case, so a case that disables
            // progress must do so in its first step.
            const bool disabled = c.steps.first().call == QLatin1String("disable");
            for (const KyAppProgressStep& step : c.steps) {
                kyAppProgressCall(app, step.call);
                // Taking the signals after each call ties them to that call: one that came late or
                // in excess would fail here or at the next step.
                EXPECT_EQ(recorder.take(), step.emitted) << c.name << ": " << step.call.toStdString();
                // An active run shows the dialog even if no signal was given, as after "start 0".
                // The state after the last finish is checked below the loop.
                if (app->progressIsActive())
                    EXPECT_EQ(dialog->isVisible(), !disabled) << c.name << ": " << step.call.toStdString();
            }
            // A level left open here would turn the next case's first start into an inner one.
            EXPECT_FALSE(app->progressIsActive()) << c.name;
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        }
    }));
}

// Follows the dialog through an outer level of 100 and an inner one of 50. The inner start
// replaces the label, but the count and the end of the run stay with the outer level.
TEST(KyAppProgress, OuterFinishFinishesTheDialog)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        app->startProgress(QStringLiteral("outer"), 100, true);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isCancelEnabled());
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("outer"));
        EXPECT_EQ(dialog->getTotalSteps(), 100);
        app->startProgress(QStringLiteral("inner"), 50);
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("inner"));
        app->stepProgress(7);
        app->finishProgress();
        EXPECT_FALSE(dialog->isFinished());
        // The 7 steps of the inner level did not move the bar. After its finish the outer level
        // counts again, so the next 30 steps bring it from 0 to 30.
        EXPECT_EQ(dialog->getProgress(), 0);
        app->stepProgress(30);
        EXPECT_EQ(dialog->getProgress(), 30);
        app->finishProgress();
        EXPECT_FALSE(dialog->isFinished()) << "a run without the check box closes at its end";
        EXPECT_FALSE(dialog->isVisible());
    }));
    // Log text is buffered, so it is flushed before the lines are read back.
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // Both labels went to the log as well. The positions are compared, so the outer label has to
    // stand before the inner one.
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("outer")), KyAppTest::findLine(lines, QStringLiteral("inner")));
}

TEST(KyAppProgress, OneFinishTooManyIsReportedAndLeavesDepthZero)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        app->startProgress(QStringLiteral("one"), 3);
        app->finishProgress();
        // Created after the matching finish, so that the warning caught can come from the surplus
        // call alone.
        KyMessageCatcher catcher;
        app->finishProgress();
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unmatched call to KyApp::finishProgress()")});
        EXPECT_FALSE(app->progressIsActive());
        // If the surplus finish had taken the depth to -1, this start would bring it just to 0 and
        // the run would not count as active.
        app->startProgress(QStringLiteral("again"), 3);
        EXPECT_TRUE(app->progressIsActive());
        app->finishProgress();
        EXPECT_FALSE(app->progressIsActive());
    }));
}

TEST(KyAppProgress, CancelWhileIdleSetsTheFlagUntilTheNextOutermostStart)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        KyAppProgressRecorder recorder(app);
        app->cancelProgress();
        EXPECT_TRUE(app->progressIsCancelled());
        // The dialog takes the text even though no run is active.
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("Canceling, please wait..."));
        EXPECT_EQ(recorder.take(), QStringList{QStringLiteral("cancelled")});
        app->startProgress(QStringLiteral("next"), 4, true);
        EXPECT_FALSE(app->progressIsCancelled());
        // The dialog's cancel button reaches the same slot.
        emit dialog->canceled();
        EXPECT_TRUE(app->progressIsCancelled());
        // A job nested in a cancelled run must still see the cancel, so a start at depth 1 leaves
        // the flag set.
        app->startProgress(QStringLiteral("inner"), 2);
        EXPECT_TRUE(app->progressIsCancelled()) << "only the outermost start clears it";
        app->finishProgress();
        app->finishProgress();
    }));
}

TEST(KyAppProgress, NothingHappensBeforeTheRunStateIsRunning)
{
    KyAppTestCore core({}, true, false);
    // init() without run() leaves the application in its starting state, where the progress calls
    // below have no effect.
    ASSERT_TRUE(core.init());
    EXPECT_TRUE(core->isStarting());
    KyAppProgressRecorder recorder(&core.app());
    core->startProgress(QStringLiteral("too early"), 10);
    core->stepProgress(2);
    EXPECT_FALSE(core->progressIsActive());
    KyMessageCatcher catcher;
    // While running, a finish without a start gives a warning. In this state it returns silently,
    // since the start it belongs to was ignored as well.
    core->finishProgress();
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_TRUE(recorder.seen.isEmpty());
}

TEST(KyAppProgress, EventsFromAWorkerThreadTakeEffectOnTheGuiThread)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        QList<Qt::HANDLE> threads;
        KyAppProgressRecorder recorder(app);
        // Connected without a context object, the lambda runs directly in the thread that emits,
        // so the recorded id is that of the emitting thread.
        QObject::connect(app, &KyApp::progressFinished, [&]() { threads << QThread::currentThreadId(); });
        QObject::connect(app, &KyApp::progressUpdate, [&](int) { threads << QThread::currentThreadId(); });
        // The worker never calls the application's progress methods itself; it just posts events,
        // which Qt allows from any thread. The queue takes ownership of each event, hence the bare
        // new.
        std::thread worker([app]() {
            QCoreApplication::postEvent(app, new KyProgressStartEvent(QStringLiteral("rendering"), 10, true, true));
            QCoreApplication::postEvent(app, new KyProgressStepEvent(3));
            QCoreApplication::postEvent(app, new KyProgressStepEvent(4));
            QCoreApplication::postEvent(app, new KyLogEvent(QStringLiteral("bucket done"), false));
            QCoreApplication::postEvent(app, new KyLogEvent(QStringLiteral("status from the renderer"), true));
            QCoreApplication::postEvent(app, new KyProgressFinishEvent);
        });
        // After the join all six events are in the queue, so the single delivery below handles the
        // whole run in the order of posting.
        worker.join();
        QCoreApplication::sendPostedEvents(app);
        // The steps add up: 3, then 3 + 4 = 7.
        EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("starting 10"), QStringLiteral("update 3"),
                                               QStringLiteral("update 7"), QStringLiteral("finished")}));
        // Two updates and one finish; the starting signal is not connected to this list.
        EXPECT_EQ(threads.size(), 3);
        for (Qt::HANDLE thread : threads)
            EXPECT_EQ(thread, QThread::currentThreadId());
    }));
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("rendering")), 0);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("bucket done")), 0);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("status from the renderer")), 0);
}

TEST(KyAppProgress, PauseHidesTheWindowsAndResumeShowsThemAgain)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        app->pauseProgress();
        app->resumeProgress();
        EXPECT_FALSE(dialog->isVisible()) << "nothing to pause or resume while idle";

        // The dialog takes the extra widget over.
        QPointer<QScrollArea> info = new QScrollArea;
        KyProgressOptions options(QStringLiteral("with details"), 4, true, info, true, false, true, true);
        app->startProgress(options);
        EXPECT_EQ(app->getProgressInfoWidget(), info.data());
        EXPECT_TRUE(dialog->isVisible());
        app->pauseProgress();
        EXPECT_FALSE(dialog->isVisible());
        app->resumeProgress();
        EXPECT_TRUE(dialog->isVisible());
        // Disabling in the middle of a run must win over resume: the level is still open, yet the
        // dialog stays hidden.
        app->enableProgress(false);
        app->pauseProgress();
        app->resumeProgress();
        EXPECT_FALSE(dialog->isVisible()) << "disabled progress shows no dialog";
        app->enableProgress(true);
        // With progress enabled again, resume is called once more so that the run ends as an
        // ordinary, visible one.
        app->resumeProgress();
        app->finishProgress();
        // Not to close when done: the dialog stays until it is closed.
        EXPECT_TRUE(dialog->isFinished());
        EXPECT_TRUE(dialog->isVisible());
        dialog->finish();
        EXPECT_FALSE(dialog->isVisible());
        // Replacing the extra widget with null makes the dialog delete the one it held.
        dialog->setAdditionalInfoWidget(nullptr);
        EXPECT_TRUE(info.isNull());
    }));
}

namespace {

// What the dialog holds at the moment it is shown.
class KyAppProgressShowProbe : public QObject
{
public:
    explicit KyAppProgressShowProbe(KyProgressDlg* dialog) : m_dialog(dialog) { dialog->installEventFilter(this); }

    // Each show appends five entries, so comparing the whole list also proves that the dialog was
    // shown exactly once.
    QStringList atShow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            atShow << QStringLiteral("label '%1'").arg(m_dialog->getLabelText())
                   << QStringLiteral("cancel %1").arg(m_dialog->isCancelEnabled())
                   << QStringLiteral("close %1").arg(m_dialog->isCloseOnFinish())
                   << QStringLiteral("total %1").arg(m_dialog->getTotalSteps())
                   << QStringLiteral("extra %1").arg(m_dialog->getAdditionalInfoWidget() != nullptr);
        }
        // The event is passed on, so the dialog still shows as usual.
        return false;
    }

private:
    KyProgressDlg* m_dialog;
};

// Stands in for the application's handling of progress-step events and measures how deep they
// nest.
class KyAppProgressStepDepth : public QObject
{
public:
    // Filter calls now in progress. It goes above 1 if handling one step event delivers another.
    int depth = 0;
    int deepest = 0;
    int handled = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Type(KyProgressStepEvent::Type) || watched != kyApp)
            return false;
        ++depth;
        deepest = qMax(deepest, depth);
        ++handled;
        // Called with depth already raised, so a step event delivered from inside stepProgress()
        // re-enters this filter and is counted as nested.
        kyApp->stepProgress(static_cast<KyProgressStepEvent*>(event)->getNumSteps());
        --depth;
        // Stops the event here; passed on, its steps would be handled a second time by the
        // application.
        return true;
    }
};

} // namespace

TEST(KyAppProgress, TheOutermostStartSetsTheDialogUpBeforeItShowsAndTheDialogAnswers)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), app->getInterface());
        // The dialog reads its measures from its own style.
        KyTestStyle style;
        // Fixed measures, because the exact dialog sizes checked below depend on the style.
        style.setPixelMetric(KyStyle::GeneralMargin, 4);
        style.setPixelMetric(KyStyle::ButtonHeight, 20);
        dialog->setStyle(&style);

        // Text from earlier use. The run starts with an empty label, which must replace it before
        // the dialog shows.
        dialog->setLabelText(QStringLiteral("left over"));
        KyAppProgressShowProbe probe(dialog);
        auto* info = new QScrollArea;
        info->resize(100, 300);
        QPointer<QScrollArea> extra = info;
        KyProgressOptions options(QString(), 10, true, info, true, false, true, true);
        app->startProgress(options);
        EXPECT_EQ(probe.atShow, (QStringList{QStringLiteral("label ''"), QStringLiteral("cancel 1"),
                                             QStringLiteral("close 0"), QStringLiteral("total 10"),
                                             QStringLiteral("extra 1")}));
        EXPECT_EQ(dialog->size(), QSize(250, 232));
        EXPECT_EQ(app->getProgressInfoWidget(), info);

        // During a run a status line also becomes the label of the dialog.
        app->statusLine(QStringLiteral("x"), false);
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("x"));
        app->pauseProgress();
        EXPECT_TRUE(dialog->isHidden());
        app->resumeProgress();
        EXPECT_TRUE(dialog->isVisible());

        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            // The button is found by its text, in which the ampersand marks the shortcut key.
            if (b->text() == QLatin1String("&Cancel"))
                cancel = b;
        }
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        // Goes the whole way from the button to the application: the flag is set, the label
        // changes and the button hides, so it cannot be clicked twice.
        cancel->click();
        EXPECT_TRUE(app->progressIsCancelled());
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("Canceling, please wait..."));
        EXPECT_FALSE(cancel->isVisible());

        // The box is shown and clear: the dialog waits for Ok. A new outermost run shows its
        // running layout at once, and its own options decide.
        app->finishProgress();
        EXPECT_TRUE(dialog->isFinished());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->size(), QSize(250, 160));
        // The earlier run is finished though its dialog is still open, so this start is again an
        // outermost one and resets the dialog.
        app->startProgress(QStringLiteral("again"), 5, true);
        EXPECT_FALSE(dialog->isFinished());
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("again"));
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_TRUE(extra.isNull()) << "the run without an extra widget deleted the first run's";
        EXPECT_EQ(app->getProgressInfoWidget(), nullptr);
        EXPECT_EQ(dialog->size(), QSize(250, 76));
        app->finishProgress();
        EXPECT_FALSE(dialog->isVisible()) << "a run without the check box closes at its end";
        // A widget does not own its style. The local style is about to go out of scope, so the
        // dialog must let go of it first.
        dialog->setStyle(nullptr);
    }));
}

// A step handles pending events while it updates the dialog, and those may be steps themselves.
// The events must all be handled before the call returns, one after the other rather than one
// inside the other.
TEST(KyAppProgress, AStepEventPostedBeforeAStepIsHandledInsideItWithoutNesting)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyAppProgressDialog(app);
        ASSERT_NE(dialog, nullptr);
        app->startProgress(QStringLiteral("steps"), 150);
        KyAppProgressStepDepth depth;
        // Installed before anything is posted, so that no step event reaches the application
        // unmeasured.
        app->installEventFilter(&depth);
        QCoreApplication::postEvent(app, new KyProgressStepEvent(2));
        QCoreApplication::postEvent(app, new KyProgressStepEvent(3));
        app->stepProgress(1);
        EXPECT_EQ(depth.handled, 2) << "both are handled inside the call";
        // The step made for the first event does not deliver the second; that one waits until the
        // first is done. Otherwise the depth would reach 2.
        EXPECT_EQ(depth.deepest, 1);
        // The direct step and both events count: 1 + 2 + 3 = 6, far below the total of 150, so no
        // limit hides a lost step.
        EXPECT_EQ(dialog->getProgress(), 6);
        app->removeEventFilter(&depth);
        app->finishProgress();
    }));
}
