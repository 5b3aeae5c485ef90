// Script dialogs and the standard dialogs, driven by clicks and keys where a window shows.
#include "kyscripttest.h"

#include "kymessagecatcher.h"

#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "script/kywidget.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// Clicks the button of the window that carries the given text. ASSERT_NE only leaves this helper,
// so after a missing button the test is marked as failed but the caller's next statement still
// runs.
void kyDialogClick(QWidget* window, const QString& text)
{
    QAbstractButton* button = KyAppTest::findButton(window, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// A dialog "Ask" with a line edit and the buttons OK (accepting), Cancel (rejecting) and More
// (accepting too), as the global d.
const char* const kyDialogSetup =
    "var d = new Dialog(); d.caption = 'Ask'; var g = new GridLayout(d);"
    "d.edit = new LineEdit(d); g.addWidget(d.edit, 0, 0);"
    "var ok = new PushButton(d); ok.text = 'OK'; g.addWidget(ok, 1, 0);"
    "var cancel = new PushButton(d); cancel.text = 'Cancel'; g.addWidget(cancel, 1, 1);"
    "var more = new PushButton(d); more.text = 'More'; g.addWidget(more, 1, 2);"
    "d.setAcceptButton(ok); d.setRejectButton(cancel); d.setAcceptButton(more);"
    "d.setAcceptButton(null); d.setRejectButton(undefined); return d;";

} // namespace

// Gives each test a fresh dialog as the script global d and real windows to drive. Tests that call
// exec() first register a whenModal handler, since exec() does not return until the dialog has
// ended.
class KyScriptDialogTest : public KyScriptUiTest
{
protected:
    void SetUp() override
    {
        KyScriptUiTest::SetUp();
        // With interaction on, exec() opens a real window for whenModal to act on. With it off,
        // the answer comes from the queue of KyMessageService, which two tests below switch to
        // midway.
        KyMessageService::setInteractive(true);
        // The set-up text runs as a function body, so its var names end with it; sharing the
        // returned object as d is what lets later snippets reach the dialog. The calls with null
        // and undefined at its end must pass without an exception, or nothing would be returned.
        share(QStringLiteral("d"), value(QString::fromLatin1(kyDialogSetup)));
    }
};

TEST_F(KyScriptDialogTest, ExecAnswersHowTheDialogEndedAndKeepsWhatWasTyped)
{
    // Registered before the script runs, because exec() blocks inside text(). The handler works
    // from within that wait, and its click on OK is what lets text() return.
    KyAppTest::whenModal([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("typed"));
        kyDialogClick(modal, QStringLiteral("OK"));
    });
    // The operands are evaluated from left to right, so d.edit.text is read after the dialog has
    // closed and shows that the line edit outlives the run.
    EXPECT_EQ(text(QStringLiteral("return d.exec() + ' ' + d.edit.text;")), QStringLiteral("true typed"));
    QString seen;
    // Reads the field before cancelling, to show that a second run opens with the text of the
    // first. Capturing by reference is fine, as the handler runs while text() below is still on
    // the stack.
    KyAppTest::whenModal([&seen](QWidget* modal) {
        seen = modal->findChild<QLineEdit*>()->text();
        kyDialogClick(modal, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(text(QStringLiteral("return d.exec();")), QStringLiteral("false"));
    EXPECT_EQ(seen, QStringLiteral("typed"));
    // A second accept button accepts as the first does.
    KyAppTest::whenModal([](QWidget* modal) { kyDialogClick(modal, QStringLiteral("More")); });
    EXPECT_EQ(text(QStringLiteral("return d.exec();")), QStringLiteral("true"));
    // Accepting hides the dialog but does not destroy it; d still leads to its widget.
    EXPECT_FALSE(widget(QStringLiteral("d"))->isVisible());
}

TEST_F(KyScriptDialogTest, EscapeRejectsAWindowWithATitleBarAndNoCloseBox)
{
    QWidget* window = widget(QStringLiteral("d"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // CustomizeWindowHint switches off the toolkit's default title bar hints. The title hint
    // therefore has to be set explicitly, and the close button and system menu stay away.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    // The dialog is modal from its creation, before any exec().
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->objectName(), QStringLiteral("ScriptDialog"));
    // The dialog has no close box, but Escape still reaches QDialog's own reject, so exec()
    // answers false.
    KyAppTest::whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(text(QStringLiteral("return d.exec();")), QStringLiteral("false"));
}

TEST_F(KyScriptDialogTest, CloseEndsARunAndTheQueuedAnswerDecidesWithoutAWindow)
{
    // The handler runs while exec() is still waiting, so it stores what close() returned as a
    // property of d, where the script can read it once the run is over.
    text(QStringLiteral("var closer = new PushButton(d); closer.text = 'Close';"
                        "closer.clicked.connect(function() { d.closed = d.close(); });"));
    KyAppTest::whenModal([](QWidget* modal) { kyDialogClick(modal, QStringLiteral("Close")); });
    // Closing counts as rejecting, hence false from exec(); close() itself reports true because
    // the window did close.
    EXPECT_EQ(text(QStringLiteral("return d.exec() + ' ' + d.closed;")), QStringLiteral("false true"));
    KyMessageService::setInteractive(false);
    KyMessageService::queueAnswer(QDialog::Accepted);
    // One answer is queued for two runs. The first takes Accepted and gives true, the second finds
    // the queue empty and gives false.
    EXPECT_EQ(text(QStringLiteral("return [d.exec(), d.exec()].join();")), QStringLiteral("true,false"));
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    // The windowed run above is recorded as well: one request from it and two from the runs
    // without a window.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.last().kind, KyMessageService::Dialog);
    EXPECT_EQ(asked.last().caption, QStringLiteral("Ask"));
}

TEST_F(KyScriptDialogTest, CaptionSizeGripAndExtensionReadBackWhatWasSet)
{
    // The old values are collected before anything is set. join() writes null as nothing, so the
    // missing extension is the gap between 0 and Probe. Orientation 5 is not accepted and leaves
    // the 1 set just before it.
    EXPECT_EQ(text(QStringLiteral("var a = [d.caption, d.sizeGripEnabled, d.orientation, d.extension()];"
                                  "d.caption = 'Probe'; d.sizeGripEnabled = true; d.orientation = 1; d.orientation = 5;"
                                  "return a.concat([d.caption, d.sizeGripEnabled, d.orientation]).join();")),
              QStringLiteral("Ask,false,0,,Probe,true,1"));
    EXPECT_EQ(widget(QStringLiteral("d"))->windowTitle(), QStringLiteral("Probe"));
}

TEST_F(KyScriptDialogTest, AnExtensionShowsBelowTheDialogAndGoesWhenTakenAway)
{
    // Uses show() instead of exec(), so the script returns at once and the test can measure the
    // open dialog. The fixed height of 50 is the amount by which the dialog must grow, and
    // orientation 1 puts the extension below.
    share(QStringLiteral("x"), value(QStringLiteral(
        "var x = new Widget(d); x.setFixedSize(120, 50); d.orientation = 1; d.setExtension(x); d.show(); return x;")));
    QWidget* window = widget(QStringLiteral("d"));
    QWidget* extension = widget(QStringLiteral("x"));
    // Lets the pending show and layout events run, so that the size taken next is the settled one.
    QApplication::processEvents();
    const QSize before = window->size();
    // Setting an extension does not show it; that takes showExtension().
    EXPECT_FALSE(extension->isVisible());
    EXPECT_EQ(text(QStringLiteral("d.showExtension(); return d.extension() === x;")), QStringLiteral("true"));
    EXPECT_TRUE(extension->isVisible());
    // The geometry of a child is relative to its parent, so a top equal to the old height means
    // the extension starts right where the dialog used to end.
    EXPECT_EQ(extension->geometry().top(), before.height());
    EXPECT_EQ(window->height(), before.height() + 50);
    text(QStringLiteral("d.hideExtension();"));
    EXPECT_FALSE(extension->isVisible());
    EXPECT_EQ(window->size(), before);
    // Shown again, then taken away: the widget hides and the dialog has none.
    EXPECT_EQ(text(QStringLiteral("d.showExtension(true); d.setExtension(); return d.extension();")), QStringLiteral("null"));
    EXPECT_FALSE(extension->isVisible());
    EXPECT_EQ(window->size(), before);
    // With no extension set, showExtension() changes nothing. The widget that was taken away is
    // not deleted: its width of 120 can still be read.
    EXPECT_EQ(text(QStringLiteral("d.showExtension(); return x.width;")), QStringLiteral("120"));
    EXPECT_FALSE(extension->isVisible());
}

TEST_F(KyScriptDialogTest, AnExtensionTheScriptLetGoIsNotHandedOut)
{
    // The new widget is kept in no script variable, so after the collections no script object
    // stands for it and extension() must answer null, although the widget was created as a child
    // of d.
    text(QStringLiteral("d.setExtension(new Widget(d));"));
    for (int i = 0; i < 3; ++i)
        collect();
    EXPECT_EQ(text(QStringLiteral("return d.extension();")), QStringLiteral("null"));
}

TEST_F(KyScriptDialogTest, AMessageBoxShowsTheButtonsGivenOverTheRunningDialog)
{
    // One call and what it must lead to. The buttons are listed in alphabetical order, because the
    // texts found are sorted before comparing; expected is the position of the pressed button
    // among the arguments, counted from 0. Pressing Stop in 'Retry', 'Stop' gives 1, and an empty
    // button text, as in 'OK', '', adds no button.
    struct Case
    {
        const char* call;
        QStringList buttons;
        const char* press;
        const char* expected;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"MessageBox.information('Done', 'Probe', 'A')", {QStringLiteral("A")}, "A", "0", QMessageBox::Information},
        {"MessageBox.question('Go on?', 'Probe', 'A', 'B', 'C')",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, "C", "2", QMessageBox::Question},
        {"MessageBox.warning('Careful', 'Probe', 'OK', '')", {QStringLiteral("OK")}, "OK", "0", QMessageBox::Warning},
        {"MessageBox.critical('Failed', 'Probe', 'Retry', 'Stop')", {QStringLiteral("Retry"), QStringLiteral("Stop")},
         "Stop", "1", QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        QStringList shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        // Everything is copied out of the box before the click, since the click ends it.
        KyAppTest::whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons())
                shown << button->text();
            icon = box->icon();
            title = box->windowTitle();
            kyDialogClick(box, QLatin1String(c.press));
        });
        EXPECT_EQ(text(QStringLiteral("return %1;").arg(QLatin1String(c.call))).toStdString(), c.expected) << c.call;
        // Makes the check independent of the order in which buttons() lists them.
        shown.sort();
        EXPECT_EQ(shown, c.buttons) << c.call;
        EXPECT_EQ(icon, c.icon) << c.call;
        EXPECT_EQ(title, QStringLiteral("Probe")) << c.call;
    }

    // A box a running script dialog asks lies over that dialog.
    text(QStringLiteral("var ask = new PushButton(d); ask.text = 'Ask'; d.heard = [];"
                        "ask.clicked.connect(function() { d.heard.push(MessageBox.information('Sure?', 'Ask', 'Yes', 'No')); });"));
    QWidget* parent = nullptr;
    KyAppTest::whenModal([&parent](QWidget* dialog) {
        // The handler for the box has to be in place before Ask is clicked, because that click
        // does not return until the box is answered. No is the second button and gives 1; only
        // then does Escape end the dialog, which makes the result 'false 1'.
        KyAppTest::whenModal([&parent](QWidget* box) {
            parent = box->parentWidget();
            kyDialogClick(box, QStringLiteral("No"));
        });
        kyDialogClick(dialog, QStringLiteral("Ask"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(text(QStringLiteral("return d.exec() + ' ' + d.heard.join();")), QStringLiteral("false 1"));
    EXPECT_EQ(parent, widget(QStringLiteral("d")));
}

TEST_F(KyScriptDialogTest, TheColourDialogStartsWhiteAndCancelledGivesAnInvalidColour)
{
    QColor started;
    KyAppTest::whenModal([&started](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        started = dialog->currentColor();
        // OK is pressed without touching the colour, so the answer is the starting colour itself.
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(value(QStringLiteral("return ColorDialog.getColor();")).toVariant().value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(started, QColor(255, 255, 255));
    KyAppTest::whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(value(QStringLiteral("return ColorDialog.getColor(Color(1, 2, 3));")).toVariant().value<QColor>().isValid());
    // Without a window the queued colour is the answer.
    KyMessageService::setInteractive(false);
    KyMessageService::queueTextAnswer(QStringLiteral("#102030"));
    // The queued text is read as hexadecimal pairs: 10, 20 and 30 are 16, 32 and 48. The colour
    // passed in is recorded as the default text in the same form, so 1, 2, 3 becomes #010203.
    EXPECT_EQ(value(QStringLiteral("return ColorDialog.getColor(Color(1, 2, 3));")).toVariant().value<QColor>(), QColor(16, 32, 48));
    EXPECT_EQ(KyMessageService::requests().last().defaultText, QStringLiteral("#010203"));
}

TEST_F(KyScriptUiTest, CustomColourCellsKeepTheColoursGiven)
{
    // Indexes 99 and -1 lie outside the cells, and the script must carry on past both. Cell 0
    // reads back as #0c2238, as 12, 34 and 56 are 0c, 22 and 38.
    EXPECT_EQ(text(QStringLiteral("ColorDialog.setCustomColor(0, Color(12, 34, 56)); ColorDialog.setCustomColor(99, Color(1, 1, 1));"
                                  "ColorDialog.setStandardColor(1, Color(7, 8, 9)); ColorDialog.setStandardColor(-1, Color(7, 8, 9));"
                                  "return [ColorDialog.customCount(), ColorDialog.customColor(0)].join();")),
              QStringLiteral("16,#0c2238"));
    // The script writes to QColorDialog's own static cells, so the colours can be read back in C++
    // without any dialog.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(12, 34, 56));
    EXPECT_EQ(QColorDialog::standardColor(1), QColor(7, 8, 9));
    // With 16 cells the last index is 15, so 16 is the first one to give an invalid colour.
    EXPECT_FALSE(value(QStringLiteral("return ColorDialog.customColor(16);")).toVariant().value<QColor>().isValid());
}

TEST_F(KyScriptUiTest, WithoutAnInterfaceEveryFileDialogAnswersANullString)
{
    // A decoy: if any of the calls below did ask the service, this path would turn up in place of
    // an empty string.
    KyMessageService::queueTextAnswer(QStringLiteral("/never/asked.png"));
    EXPECT_EQ(text(QStringLiteral(
                  "var r = [FileDialog.doFileDialog(true), FileDialog.doFileDialog(false, 'Save', '/tmp', 'A (*.a)', 0, top),"
                  " FileDialog.doDirectoryDialog(), FileDialog.doDirectoryDialog('t', 'd', top), FileDialog.doAudioClipOpenDialog(),"
                  " FileDialog.doImageDialog(true), FileDialog.doImageDialog(false, '/tmp', top), FileDialog.doVideoClipSaveDialog('/tmp')];"
                  "return r.every(function(s) { return s === ''; }) + ' ' + FileDialog.getOpenFileNames('/tmp', 'A (*.a)').length;")),
              QStringLiteral("true 0"));
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}

TEST(KyScriptFileDialog, TheFilterTextBecomesNamedFiltersOfTheMainWindowsDialog)
{
    kyScriptWithMainWindow([](KyMainWindow*) {
        // The request for a file dialog reuses the fields of a message box: the filter list
        // arrives in buttons and the index of the preselected filter in defaultButton.
        struct Case
        {
            const char* call;
            KyMessageService::Kind kind;
            QStringList filters;
            int selected;
        };
        // Both ; and ;; separate filters, and patterns are rejoined with "; ". A name without
        // patterns gets empty brackets, and so does 'Text files(*.txt)', which is taken whole as a
        // name for want of a space before the bracket. Opening adds All Files, saving does not.
        // Index 5 is beyond the three filters and becomes -1, while 1 stays.
        const Case cases[] = {
            {"FileDialog.doFileDialog(true, 'Open', '', 'Images (*.png *.jpg)')", KyMessageService::OpenFile,
             {QStringLiteral("Images (*.png; *.jpg)"), QStringLiteral("All Files (*)")}, 0},
            {"FileDialog.doFileDialog(false, 'Save', '', 'Images (*.png *.jpg)')", KyMessageService::SaveFile,
             {QStringLiteral("Images (*.png; *.jpg)")}, 0},
            {"FileDialog.doFileDialog(true, 'Open', '', 'A;B (*.b)', 5)", KyMessageService::OpenFile,
             {QStringLiteral("A ()"), QStringLiteral("B (*.b)"), QStringLiteral("All Files (*)")}, -1},
            {"FileDialog.doFileDialog(true, 'Open', '', 'A;;B (*.b)', 1)", KyMessageService::OpenFile,
             {QStringLiteral("A ()"), QStringLiteral("B (*.b)"), QStringLiteral("All Files (*)")}, 1},
            {"FileDialog.doFileDialog(true, 'Open', '', 'Text files(*.txt)')", KyMessageService::OpenFile,
             {QStringLiteral("Text files(*.txt) ()"), QStringLiteral("All Files (*)")}, 0},
            {"FileDialog.doFileDialog(true)", KyMessageService::OpenFile, {QStringLiteral("All Files (*)")}, 0},
        };
        for (const Case& c : cases) {
            // Drops the request of the previous case, so that exactly one is expected each time.
            KyMessageService::clearRequests();
            EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return %1 === '';").arg(QLatin1String(c.call))), QStringLiteral("true"))
                << c.call;
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_EQ(asked.size(), 1) << c.call;
            EXPECT_EQ(asked.first().kind, c.kind) << c.call;
            EXPECT_EQ(asked.first().buttons, c.filters) << c.call;
            EXPECT_EQ(asked.first().defaultButton, c.selected) << c.call;
        }
        // A negative index is passed on, and the filter list says so.
        {
            // The extra block ends the catcher's life right after this check.
            KyMessageCatcher catcher(true);
            KyScriptUiTest::text(QStringLiteral("FileDialog.doFileDialog(true, 'Open', '', 'A (*.a)', -1);"));
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyFileFilter::setDefaultFilter()")));
        }
        // The chosen file comes back, a save with the extension of the filter chosen.
        KyMessageService::queueTextAnswer(QStringLiteral("/tmp/picture.png"));
        EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return FileDialog.doFileDialog(true, 'Open', '/tmp', 'Images (*.png)');")),
                  QStringLiteral("/tmp/picture.png"));
        KyMessageService::queueTextAnswer(QStringLiteral("/tmp/drawing"));
        // The name has no extension, so it gets that of the first pattern in the filter: .jpg, not
        // .png.
        EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return FileDialog.doFileDialog(false, 'Save', '/tmp', 'Images (*.jpg *.png)');")),
                  QStringLiteral("/tmp/drawing.jpg"));
        // Several files: the toolkit's separator between filters, the paths of the answer.
        KyMessageService::clearRequests();
        // One queued answer stands for several files, with a tab between the paths.
        KyMessageService::queueTextAnswer(QStringLiteral("/tmp/a.a\t/tmp/b.b"));
        EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return FileDialog.getOpenFileNames('/tmp', 'A (*.a);B (*.b)', 'Pick').join('|');")),
                  QStringLiteral("/tmp/a.a|/tmp/b.b"));
        // Nothing is queued for this second call, so the list is empty. It is made for its
        // request: ; and ;; must both reach the service as ;;.
        EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return FileDialog.getOpenFileNames('/tmp', 'A (*.a);;B (*.b)').length;")),
                  QStringLiteral("0"));
        const QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 2);
        for (const KyMessageService::Request& request : asked) {
            EXPECT_EQ(request.kind, KyMessageService::OpenFiles);
            EXPECT_EQ(request.text, QStringLiteral("A (*.a);;B (*.b)"));
            EXPECT_EQ(request.defaultText, QStringLiteral("/tmp"));
        }
        EXPECT_EQ(asked.first().caption, QStringLiteral("Pick"));
        // The folder dialog: its description is the caption, a cancelled one a null string.
        KyMessageService::clearRequests();
        // The second argument becomes the caption, not the first.
        EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("return FileDialog.doDirectoryDialog('Folder', 'Pick a folder') === '';")),
                  QStringLiteral("true"));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Pick a folder"));
    });
}

TEST(KyScriptFileDialog, TheUserSeesTheNamedFiltersAndACancelledDialogGivesANullString)
{
    kyScriptWithMainWindow([](KyMainWindow* window) {
        KyMessageService::setInteractive(true);
        struct Case
        {
            const char* call;
            QStringList filters;
            const char* selected;
        };
        // The window shows the patterns separated by spaces, unlike the "; " form that the request
        // records.
        const Case cases[] = {
            {"FileDialog.doFileDialog(true, 'Open', '', 'Images (*.png *.jpg)')",
             {QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All Files (*)")}, "Images (*.png *.jpg)"},
            {"FileDialog.doFileDialog(false, 'Save', '', 'Images (*.png *.jpg)')", {QStringLiteral("Images (*.png *.jpg)")},
             "Images (*.png *.jpg)"},
        };
        for (const Case& c : cases) {
            QStringList shown;
            QString selected;
            QWidget* parent = nullptr;
            // Filters, selection and parent are read while the dialog is open; Escape then cancels
            // it and lets the script call return.
            KyAppTest::whenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                shown = dialog->nameFilters();
                selected = dialog->selectedNameFilter();
                parent = dialog->parentWidget();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            EXPECT_EQ(KyScriptUiTest::text(QStringLiteral("var f = %1; return f === '' && f.length === 0;").arg(QLatin1String(c.call))),
                      QStringLiteral("true"))
                << c.call;
            EXPECT_EQ(shown, c.filters) << c.call;
            EXPECT_EQ(selected, QLatin1String(c.selected)) << c.call;
            EXPECT_EQ(parent, window) << c.call;
        }
        // The switch is set on the service by a static call and is not tied to this window, so it
        // is turned off again before leaving.
        KyMessageService::setInteractive(false);
    });
}
