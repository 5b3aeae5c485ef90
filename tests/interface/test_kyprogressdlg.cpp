// The progress dialog on its own: steps, busy mode, the time texts, the hand layout, finishing and
// its keys.
#include "kydialogtest.h"

#include "interface/kyprogressdlg.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <functional>

using namespace KyDialogTestUtil;

namespace {

// Counts the posted events that reach it.
class KyEventCounter : public QObject
{
public:
    int received = 0;

protected:
    // Counts QEvent::User alone, so the other events Qt sends to an object cannot disturb the
    // number. Returning true marks the event as handled.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++received;
            return true;
        }
        return QObject::event(e);
    }
};

// Looks a label up by its caption, because the time behind the caption changes during a run. The
// first match in findChildren order is returned, and nullptr when no label begins with the text,
// so callers assert before they read it.
QLabel* kyLabelStartingWith(QWidget* dialog, const QString& start)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().startsWith(start))
            return label;
    }
    return nullptr;
}

// The texts of the visible buttons.
QStringList kyVisibleButtons(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the button would show if the dialog did, so the dialog need not
        // be on screen. A check box is a QAbstractButton too and has to be left out by its type.
        if (b->isVisibleTo(dialog) && !qobject_cast<QCheckBox*>(b))
            texts << b->text();
    }
    texts.sort();
    return texts;
}

} // namespace

class KyProgressDlgTest : public KyDialogTest
{
protected:
    // The base SetUp comes first, before parent is read. A failed ASSERT here keeps the test body
    // from running, so the tests may use bar without checking it for null.
    void SetUp() override
    {
        KyDialogTest::SetUp();
        dialog = new KyProgressDlg(parent.get());
        // The lambda reads now, in milliseconds, at each call, so a test moves the dialog's time
        // by assigning to now and never has to sleep.
        dialog->setClock([this]() { return now; });
        bar = dialog->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
    }

    qint64 now = 0;
    KyProgressDlg* dialog = nullptr;
    QProgressBar* bar = nullptr;
};

TEST_F(KyProgressDlgTest, TheWindowHasNoCaptionAndOnlyATitleBar)
{
    EXPECT_EQ(dialog->objectName(), QStringLiteral("progress"));
    EXPECT_TRUE(dialog->windowTitle().isEmpty());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->isSizeGripEnabled());
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Qt::Dialog consists of more than one bit, so the type is compared as a whole through
    // windowType(); the hints below are single bits and can be masked.
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    EXPECT_TRUE((flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowTitleHint));
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    QTimer* busy = dialog->findChild<QTimer*>(QStringLiteral("busyIndicatorTimer"));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isActive());
    EXPECT_NE(buttonWithText(dialog, QStringLiteral("C&lose this dialog when completed")), nullptr);
}

TEST_F(KyProgressDlgTest, Steps)
{
    struct Case {
        const char* name;
        int total;
        std::function<void()> act;
        int bar;  // the bar's value afterwards (the dialog's progress)
        bool full;
    };
    // Each act runs right after setTotalSteps(total). The five steps on 1000 are held back, not
    // lost: the bar and getProgress() stay at 0, and the sixth step brings both to 6 rather than
    // 1. With a total of 150 no step is held back, so two steps give 2.
    const Case cases[] = {
        {"total 150: every step moves the bar", 150, [&]() { dialog->stepProgress(1); dialog->stepProgress(1); }, 2, false},
        {"total 1000: five single steps stay below the interval", 1000,
         [&]() { for (int i = 0; i < 5; ++i) dialog->stepProgress(1); }, 0, false},
        {"total 1000: the sixth moves the bar to 6", 1000,
         [&]() { for (int i = 0; i < 6; ++i) dialog->stepProgress(1); }, 6, false},
        {"steps above the total show a full bar", 150, [&]() { dialog->stepProgress(400); }, 150, true},
        {"setProgress above the total shows a full bar", 1000, [&]() { dialog->setProgress(5000); }, 1000, true},
        {"a negative count leaves the bar", 150,
         [&]() { dialog->setProgress(30); dialog->setProgress(-4); dialog->stepProgress(-9); }, 30, false},
    };
    // One dialog goes through all the cases, so setTotalSteps also has to clear the progress: the
    // first case leaves 2, and the second expects 0 after its five held-back steps.
    for (const Case& c : cases) {
        dialog->setTotalSteps(c.total);
        EXPECT_TRUE(bar->isTextVisible()) << c.name;
        c.act();
        EXPECT_EQ(dialog->getProgress(), c.bar) << c.name;
        EXPECT_EQ(bar->value(), c.bar) << c.name;
        EXPECT_EQ(bar->value() == bar->maximum(), c.full) << c.name;
    }
}

TEST_F(KyProgressDlgTest, ANegativeTotalIsBusyModeWhereStepsDoNothingAtAll)
{
    KyEventCounter counter;
    dialog->setTotalSteps(-5);
    EXPECT_EQ(dialog->getTotalSteps(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0) << "the toolkit's busy indicator";

    // postEvent takes ownership of the event and only queues it. The counter therefore stays at 0
    // until something processes events, which shows whether stepProgress does.
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    dialog->stepProgress(1);
    EXPECT_EQ(counter.received, 0) << "not even events are processed";
    EXPECT_EQ(dialog->getProgress(), 0);

    dialog->start();
    QTimer* busy = dialog->findChild<QTimer*>(QStringLiteral("busyIndicatorTimer"));
    EXPECT_TRUE(busy->isActive());
    EXPECT_EQ(busy->interval(), 5);
    // Each tick moves the indicator by one and wraps past the bar's width and twice h.
    const int wrap = bar->width() + 2 * buttonHeight;
    // The ticks are made by calling step() directly instead of waiting for the timer, so the count
    // is exact: wrap calls give wrap, and one more gives 0.
    for (int i = 1; i <= wrap; ++i)
        dialog->step();
    EXPECT_EQ(dialog->getProgress(), wrap);
    dialog->step();
    EXPECT_EQ(dialog->getProgress(), 0);
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return dialog->getProgress() > 3; }, 5000)) << "the timer ticks";

    // With a length, a step lets events through.
    dialog->setTotalSteps(150);
    dialog->stepProgress(1);
    EXPECT_EQ(counter.received, 1);
    dialog->finish();
    EXPECT_FALSE(busy->isActive());
}

TEST_F(KyProgressDlgTest, TimeTexts)
{
    // The estimate is the elapsed time multiplied by the steps left and divided by the steps done:
    // 10 seconds at 25 of 100 give 10 * 75 / 25 = 30. At 50 both times are equal, so those rows
    // compare the two formats: the elapsed text keeps its smaller units even at zero, while the
    // estimate has dropped the seconds by 30 minutes and the minutes by 2 hours.
    struct Case {
        qint64 seconds;
        int done;
        const char* estimate;
        const char* elapsed;
    };
    const Case cases[] = {
        {10, 25, " 30 seconds", " 10 seconds"},
        {75, 50, " 1 minute 15 seconds", " 1 minute 15 seconds"},
        {1800, 50, " 30 minutes", " 30 minutes 0 seconds"},
        {3600, 50, " 1 hour 0 minutes", " 1 hour 0 minutes 0 seconds"},
        {7199, 50, " 1 hour 59 minutes", " 1 hour 59 minutes 59 seconds"},
        {7200, 50, " 2 hours", " 2 hours 0 minutes 0 seconds"},
    };
    dialog->enableTimeElapsed(true);
    dialog->enableTimeEstimate(true);
    for (const Case& c : cases) {
        now = 1000000;
        dialog->setTotalSteps(100);
        now += c.seconds * 1000;
        dialog->setProgress(c.done);
        QLabel* estimate = kyLabelStartingWith(dialog, QStringLiteral("Estimated Time Remaining: "));
        QLabel* elapsed = kyLabelStartingWith(dialog, QStringLiteral("Elapsed Time: "));
        ASSERT_TRUE(estimate && elapsed);
        EXPECT_EQ(estimate->text(), QStringLiteral("Estimated Time Remaining: ") + QLatin1String(c.estimate)) << c.seconds;
        EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time: ") + QLatin1String(c.elapsed)) << c.seconds;
    }
}

TEST_F(KyProgressDlgTest, TheTimeTextsChangeAtMostOnceASecondAndNotForNothingDone)
{
    // Switching on one line is enough for both texts to be kept up to date: the estimate is
    // checked below although enableTimeEstimate is not called here.
    dialog->enableTimeElapsed(true);
    QLabel* elapsed = kyLabelStartingWith(dialog, QStringLiteral("Elapsed Time: "));
    QLabel* estimate = kyLabelStartingWith(dialog, QStringLiteral("Estimated Time Remaining: "));
    ASSERT_TRUE(elapsed && estimate);
    dialog->setTotalSteps(100);
    now = 10000;
    // Nothing done gives no basis for an estimate, so neither text is written although ten seconds
    // have passed. The skipped update does not use up the second either: the next call, at the
    // same now, writes both.
    dialog->setProgress(0);
    EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time: "));
    EXPECT_EQ(estimate->text(), QStringLiteral("Estimated Time Remaining: "));
    dialog->setProgress(25);
    EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time:  10 seconds"));
    // 999 ms after the last update the texts stay; an update would have brought the estimate down
    // to 10 seconds.
    now = 10999;
    dialog->setProgress(50);
    EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time:  10 seconds"));
    EXPECT_EQ(estimate->text(), QStringLiteral("Estimated Time Remaining:  30 seconds"));
    // Now 1999 ms have passed since the update. The 11.999 seconds are cut, not rounded, to 11,
    // and at 50 of 100 the estimate is the same.
    now = 11999;
    dialog->setProgress(50);
    EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time:  11 seconds"));
    EXPECT_EQ(estimate->text(), QStringLiteral("Estimated Time Remaining:  11 seconds"));

    // Neither line enabled: nothing is computed.
    dialog->enableTimeElapsed(false);
    now = 30000;
    dialog->setProgress(60);
    EXPECT_EQ(elapsed->text(), QStringLiteral("Elapsed Time:  11 seconds"));
}

TEST_F(KyProgressDlgTest, LayoutFollowsTheRowsShown)
{
    struct Case {
        const char* name;
        bool times;
        bool extra;
        bool finished;
        QSize size;
    };
    // The heights add up by rows: 148 - 76 = 72 is 24 for each of the two time lines and the check
    // box, and the extra widget adds 84, its fixed 80 and a margin. When finished, those three
    // rows go, and 232 - 72 = 160.
    const Case cases[] = {
        {"info line, bar and buttons", false, false, false, {250, 76}},
        {"with both time lines and the check box", true, false, false, {250, 148}},
        {"with an extra widget", true, true, false, {250, 232}},
        {"finished with the extra widget", true, true, true, {250, 160}},
    };
    for (const Case& c : cases) {
        KyProgressDlg progress(parent.get());
        progress.enableCancel(true);
        progress.enableCloseCheckbox(c.times);
        // Staying open at the end takes effect only with the check box enabled, so the finished
        // case has times set as well.
        progress.setCloseOnFinish(false);
        progress.enableTimeElapsed(c.times);
        progress.enableTimeEstimate(c.times);
        QScrollArea* extra = nullptr;
        if (c.extra) {
            // Created without a parent: setAdditionalInfoWidget makes the dialog its parent, and
            // so its owner. The size of 100 by 300 has to give way to the layout's.
            extra = new QScrollArea;
            extra->resize(100, 300);
            progress.setAdditionalInfoWidget(extra);
        }
        progress.setTotalSteps(10);
        progress.setLabelText(QStringLiteral("working"));
        progress.start();
        if (c.finished)
            progress.finish();
        EXPECT_EQ(progress.size(), c.size) << c.name;
        EXPECT_EQ(progress.minimumSize(), progress.maximumSize()) << c.name;
        QProgressBar* progressBar = progress.findChild<QProgressBar*>();
        EXPECT_EQ(progressBar->geometry(), QRect(margin, 2 * margin + buttonHeight, 250 - 2 * margin, buttonHeight))
            << c.name;
        if (extra) {
            EXPECT_TRUE(extra->isVisible()) << c.name;
            EXPECT_EQ(extra->height(), 80) << c.name;
            EXPECT_EQ(extra->width(), 250 - 2 * margin) << c.name;
        }
        if (c.finished) {
            EXPECT_TRUE(progress.isFinished());
            EXPECT_EQ(progress.getLabelText(), QStringLiteral("Finished."));
            EXPECT_EQ(progressBar->value(), progressBar->maximum());
            EXPECT_FALSE(progressBar->isTextVisible());
            EXPECT_EQ(kyVisibleButtons(&progress), QStringList{QStringLiteral("&Ok")});
            EXPECT_EQ(buttonWithText(&progress, QStringLiteral("&Ok"))->geometry(),
                      QRect(166, c.size.height() - margin - buttonHeight, 80, buttonHeight));
        } else {
            EXPECT_EQ(kyVisibleButtons(&progress), (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Minimize")}))
                << c.name;
            const int y = c.size.height() - margin - buttonHeight;
            EXPECT_EQ(buttonWithText(&progress, QStringLiteral("&Minimize"))->geometry(), QRect(4, y, 80, buttonHeight));
            EXPECT_EQ(buttonWithText(&progress, QStringLiteral("&Cancel"))->geometry(), QRect(166, y, 80, buttonHeight));
        }
        progress.hide();
    }
}

TEST_F(KyProgressDlgTest, FinishingClosesOrWaitsForOk)
{
    // Options that hide the check box always close at the end.
    dialog->enableCloseCheckbox(false);
    dialog->setCloseOnFinish(false);
    dialog->setTotalSteps(10);
    dialog->start();
    EXPECT_TRUE(dialog->isVisible());
    // finish() closes at once, although setCloseOnFinish(false) was called, and does not pass into
    // the finished state, so isFinished() stays false.
    dialog->finish();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isFinished());
    EXPECT_FALSE(dialog->isCloseOnFinish()) << "left unchecked after a normal close";

    // Shown and unchecked: the finished state until Ok.
    dialog->enableCloseCheckbox(true);
    dialog->setCloseOnFinish(false);
    dialog->enableCancel(true);
    dialog->setTotalSteps(10);
    dialog->start();
    dialog->finish();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isFinished());
    QAbstractButton* ok = buttonWithText(dialog, QStringLiteral("&Ok"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isFinished());

    // A new run while the finished state waits shows the running layout at once.
    dialog->setCloseOnFinish(false);
    dialog->start();
    dialog->finish();
    ASSERT_TRUE(dialog->isFinished());
    // The new total and label are set while the finished state still shows; after start() the
    // buttons, the bar's text and the empty bar that finish() had replaced must be back.
    dialog->setTotalSteps(20);
    dialog->setLabelText(QStringLiteral("next"));
    dialog->start();
    EXPECT_FALSE(dialog->isFinished());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(kyVisibleButtons(dialog), (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Minimize")}));
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(dialog->getLabelText(), QStringLiteral("next"));
    EXPECT_EQ(dialog->height(), 76 + buttonHeight + margin) << "the check box row is back";
}

TEST_F(KyProgressDlgTest, EscapeCancelsOnceAndNeverCloses)
{
    int canceled = 0;
    QObject::connect(dialog, &KyProgressDlg::canceled, [&]() { ++canceled; });
    dialog->enableCancel(true);
    dialog->setTotalSteps(10);
    dialog->start();
    QAbstractButton* cancel = buttonWithText(dialog, QStringLiteral("&Cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    // QDialog itself rejects on Escape, so the dialog has to take the key over: it emits
    // canceled(), hides Cancel and stays open. The second Escape finds Cancel hidden and does
    // nothing, which keeps the count at 1.
    pressKey(dialog, Qt::Key_Escape);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(cancel->isVisible());
    pressKey(dialog, Qt::Key_Escape);
    EXPECT_EQ(canceled, 1);
    EXPECT_TRUE(dialog->isVisible()) << "Escape with Cancel hidden is swallowed";
    // The button itself does the same, once per layout.
    dialog->start();
    cancel->click();
    EXPECT_EQ(canceled, 2);
    EXPECT_FALSE(cancel->isVisible());
}

TEST_F(KyProgressDlgTest, ANewExtraWidgetDeletesThePreviousOne)
{
    dialog->start();
    // QPointer turns null when its object is deleted, which makes the deletions below observable.
    QPointer<QScrollArea> first = new QScrollArea;
    first->move(30, 30);
    dialog->setAdditionalInfoWidget(first);
    EXPECT_EQ(dialog->getAdditionalInfoWidget(), first.data());
    EXPECT_EQ(first->parentWidget(), dialog);
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_FALSE(first->isVisible()) << "the next layout shows it";
    dialog->start();
    EXPECT_TRUE(first->isVisible());
    // Setting the current widget again has to be told apart from replacing it; deleting the
    // previous one regardless would destroy the widget just passed in.
    dialog->setAdditionalInfoWidget(first);
    EXPECT_FALSE(first.isNull()) << "the same widget again is kept";
    QPointer<QScrollArea> second = new QScrollArea;
    dialog->setAdditionalInfoWidget(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(dialog->getAdditionalInfoWidget(), second.data());
    dialog->setAdditionalInfoWidget(nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(dialog->getAdditionalInfoWidget(), nullptr);
}
