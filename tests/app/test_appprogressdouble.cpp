// What the application object asks of the progress dialog, call by call and in order, seen
// through the recording double that stands in for the dialog in this test program.
#include "kyapptestcore.h"
#include "kyprogressdlgdouble.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kyprogressdlg.h"
#include "interface/kyprogressoptions.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table that drives the application. The test runs `calls` on the application, then
// takes what the double has recorded since the last take and compares it with `received`, text by
// text and in order. An extra, missing or misplaced call fails the row.
struct KyProgressCallsCase
{
    // Printed when the row fails, as the comparison itself does not tell which row it was.
    const char* name;
    std::function<void(KyApp*)> calls;
    QStringList received;
};

// Gives each caller a fresh widget. The object name matters: the double records the widget by it,
// as in "setAdditionalInfoWidget extra", where no widget reads as "null".
QScrollArea* kyExtraWidget()
{
    auto* extra = new QScrollArea;
    extra->setObjectName(QStringLiteral("extra"));
    return extra;
}

// The application's one progress dialog, its showing and hiding recorded from now on.
KyProgressDlg* kyWatchedDialog(KyApp* app)
{
    // The search goes through the main window's children at every depth and gives null when there
    // is no such dialog. Both tests assert on the result before they go on.
    auto* dialog = app->getInterface()->findChild<KyProgressDlg*>();
    if (dialog)
        KyProgressDlgDouble::watch(dialog);
    return dialog;
}

} // namespace

TEST(KyAppProgressDouble, TheApplicationDrivesTheDialogInItsOrder)
{
    // The bare outermost start, before the dialog shows.
    const QStringList outermost = {
        QStringLiteral("enableCancel 0"), QStringLiteral("enableCloseCheckbox 0"),
        QStringLiteral("setCloseOnFinish 1"), QStringLiteral("enableTimeElapsed 0"),
        QStringLiteral("enableTimeEstimate 0"), QStringLiteral("setAdditionalInfoWidget null")};
    // The rows share one application and depend on their order. The second row finishes the level
    // the first one opened, and the "Loading" level of 10 steps stays open from the third row
    // until the sixth finishes it. A row that is moved or removed changes what the later ones see.
    const KyProgressCallsCase cases[] = {
        {"an outermost start with an empty info text sets the options up, then starts",
         [](KyApp* app) {
             // With a total of 0 no setTotalSteps is expected. The empty text is still sent, but
             // after the options and right before the start, whereas a text given to
             // startProgress() directly comes first.
             KyProgressOptions options(QString(), 0, true, kyExtraWidget(), true, true, true, true);
             app->startProgress(options);
         },
         {QStringLiteral("enableCancel 1"), QStringLiteral("enableCloseCheckbox 1"),
          QStringLiteral("setCloseOnFinish 1"), QStringLiteral("enableTimeElapsed 1"),
          QStringLiteral("enableTimeEstimate 1"), QStringLiteral("setAdditionalInfoWidget extra"),
          QStringLiteral("setLabelText ''"), QStringLiteral("start"), QStringLiteral("show")}},
        {"the outermost finish finishes the dialog, which closes as its check box says",
         [](KyApp* app) { app->finishProgress(); },
         {QStringLiteral("finish"), QStringLiteral("hide")}},
        {"an info text is set first and the total before the options",
         [](KyApp* app) { app->startProgress(QStringLiteral("Loading"), 10); },
         QStringList{QStringLiteral("setLabelText 'Loading'"), QStringLiteral("setTotalSteps 10"),
                     QStringLiteral("setProgress 0")}
             + outermost + QStringList{QStringLiteral("start"), QStringLiteral("show")}},
        {"the owning level's steps and updates, the update limited to the total",
         [](KyApp* app) {
             // Both go to the "Loading" level. The step of 3 is passed on as it is, while the
             // update to 250 arrives as 10, that level's total.
             app->stepProgress(3);
             app->updateProgress(250);
         },
         {QStringLiteral("stepProgress 3"), QStringLiteral("setProgress 10")}},
        {"an inner level under the owning one shows its text, and its steps are not the owner's",
         [](KyApp* app) {
             // The outer level has a total of its own, so the inner total of 20, the step of 2 and
             // the inner finish leave no trace in the record. Only the text does.
             app->startProgress(QStringLiteral("inner"), 20);
             app->stepProgress(2);
             app->finishProgress();
         },
         {QStringLiteral("setLabelText 'inner'")}},
        {"the outermost finish finishes the dialog",
         [](KyApp* app) { app->finishProgress(); },
         {QStringLiteral("finish"), QStringLiteral("hide")}},
        {"an inner level takes the count when the outer has none, a negative total as 0",
         [](KyApp* app) {
             // The total of 0 sends no setTotalSteps, which leaves the count free. The inner start
             // then sends its -5 as 0, and no label because its text is empty. The list holds one
             // "stepProgress 1" for two steps: the second comes after the inner level has finished
             // and is not passed on.
             app->startProgress(QStringLiteral("outer"), 0);
             app->startProgress(QString(), -5);
             app->stepProgress(1);
             app->finishProgress();
             app->stepProgress(1);
             app->finishProgress();
         },
         QStringList{QStringLiteral("setLabelText 'outer'")} + outermost
             + QStringList{QStringLiteral("start"), QStringLiteral("show"), QStringLiteral("setTotalSteps 0"),
                           QStringLiteral("setProgress 0"), QStringLiteral("stepProgress 1"),
                           QStringLiteral("finish"), QStringLiteral("hide")}},
        {"with progress display off the dialog is set up but neither started nor stepped",
         [](KyApp* app) {
             // The text, the total and the options still reach the dialog, and so does the finish.
             // Missing from the list are start, show, the step, the update to 2 and the hide.
             app->enableProgress(false);
             app->startProgress(QStringLiteral("quiet"), 4);
             app->stepProgress(1);
             app->updateProgress(2);
             app->finishProgress();
             // Switched on again so that the row leaves the application as it found it.
             app->enableProgress(true);
         },
         QStringList{QStringLiteral("setLabelText 'quiet'"), QStringLiteral("setTotalSteps 4"),
                     QStringLiteral("setProgress 0")}
             + outermost + QStringList{QStringLiteral("finish")}},
    };

    KyAppTestCore core({}, true, false);
    // An ASSERT inside the function leaves only that function, not the test, so nothing after the
    // failed assertion in it runs but the code behind run() still does.
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyWatchedDialog(app);
        ASSERT_NE(dialog, nullptr);
        // Taking also empties the record, so the first row starts from nothing.
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList()) << "start-up drives no progress";
        for (const KyProgressCallsCase& c : cases) {
            c.calls(app);
            EXPECT_EQ(KyProgressDlgDouble::take(), c.received) << c.name;
        }
        // Each level the rows started has been finished again. A row with one start too many would
        // show up here.
        EXPECT_FALSE(app->progressIsActive());
    }));
}

TEST(KyAppProgressDouble, WhileTheDialogShowsTheApplicationTalksToItAndItAnswers)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyApp* app = &core.app();
        KyProgressDlg* dialog = kyWatchedDialog(app);
        ASSERT_NE(dialog, nullptr);
        // Kept in a variable because the test later compares it with what the application hands
        // back.
        QScrollArea* extra = kyExtraWidget();
        KyProgressOptions options(QStringLiteral("work"), 10, true, extra, false, true, false, false);
        app->startProgress(options);
        // Drops the calls made by the start, which the other test covers, so that the comparisons
        // below see only their own.
        KyProgressDlgDouble::take();

        // While the dialog shows, a status text becomes its label.
        app->statusLine(QStringLiteral("x"), false);
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList{QStringLiteral("setLabelText 'x'")});
        // Pausing hides the dialog without finishing it, so resuming needs no second start: one
        // "hide" and one "show" are all that is recorded.
        app->pauseProgress();
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList{QStringLiteral("hide")});
        app->statusLine(QStringLiteral("to the status bar"), false);
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList()) << "a hidden dialog is left alone";
        app->resumeProgress();
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList{QStringLiteral("show")});
        // The application asks the dialog for the widget, as the recorded getAdditionalInfoWidget
        // shows, and gets back the very pointer that went in with the options.
        EXPECT_EQ(app->getProgressInfoWidget(), extra);
        EXPECT_EQ(KyProgressDlgDouble::take(), QStringList{QStringLiteral("getAdditionalInfoWidget")});

        // The dialog's Cancel reaches the application through canceled(), which answers with the
        // info text; the button is gone until the next layout.
        QAbstractButton* cancel = KyAppTest::findButton(dialog, QStringLiteral("&Cancel"));
        // The button is looked up by its text with the mnemonic's ampersand. The assertion keeps a
        // null pointer from being clicked.
        ASSERT_NE(cancel, nullptr);
        // click() emits its signal before it returns, so the cancelled state and the new label can
        // be checked right away.
        cancel->click();
        EXPECT_TRUE(app->progressIsCancelled());
        EXPECT_EQ(KyProgressDlgDouble::take(),
                  QStringList{QStringLiteral("setLabelText 'Canceling, please wait...'")});
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("Canceling, please wait..."));

        // Cancelling did not end the level. It still has to be finished, and that finishes and
        // hides the dialog as usual.
        app->finishProgress();
        EXPECT_EQ(KyProgressDlgDouble::take(), (QStringList{QStringLiteral("finish"), QStringLiteral("hide")}));
    }));
}
