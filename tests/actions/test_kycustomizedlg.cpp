// The customize dialog over a running interface: how it opens and what it shows, the snapshots it
// takes, Cancel bringing back what changed at once while it was open (and refusing to when it cannot),
// the view shortcuts page, and the options menu's Export, Import and Restore Defaults.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "general/kyscriptengine.h"
#include "actions/kycustomizedlg.h"
#include "interface/kymainwindow.h"
#include "interface/kyoptionsframe.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The interface file the manager writes now.
QByteArray kyInterfaceBytes(KyActionMgr* mgr)
{
    // Every call writes the same file, and the test of Cancel loads it again as its starting
    // state, so a further call in between would replace what it means to go back to.
    const QString path = KyAppTest::home() + QStringLiteral("/now.ksx");
    // An ASSERT cannot be used in a function that returns a value. After a failed save the bytes
    // read are not those of this call.
    EXPECT_TRUE(mgr->saveInterfaceFile(path));
    return KyTestHome::readFile(path);
}

QStringList kyLayoutLabels(const KyPaneMgr* panes)
{
    QStringList labels;
    for (int i = 0; i < panes->getNumLayouts(); ++i)
        labels << panes->getLayout(i)->label();
    return labels;
}

QStringList kyCustomNames(const KyActionMgr* mgr)
{
    QStringList names;
    for (int i = 0; i < mgr->getNumCustomActions(); ++i)
        names << mgr->getCustomActionText(i);
    return names;
}

// Each toolbar as "name:items".
QStringList kyToolBars(const KyPaneMgr* panes)
{
    QStringList bars;
    for (int i = 0; i < panes->getNumToolBars(); ++i)
        bars << panes->getToolBar(i)->objectName() + QLatin1Char(':') + KyActionTest::toolBarText(panes->getToolBar(i));
    return bars;
}

// Asks the running application for its temp folder, so it can be called only while kyApp exists,
// inside runInterface or a running core.
QString kySnapshot(const char* name)
{
    return kyApp->getTempPath() + QLatin1Char('/') + QLatin1String(name);
}

// A dialog shown the way its command shows it, but without a nested loop, so the test drives it.
KyCustomizeDlg* kyOpen(KyMainWindow* window)
{
    // Closing only hides a dialog made here, so each test deletes it itself, usually right after
    // its click on Accept or Cancel.
    auto* dialog = new KyCustomizeDlg(window);
    dialog->show();
    // Lets the events of showing be handled before the test sends its first click.
    QApplication::processEvents();
    return dialog;
}

void kyClick(QWidget* dialog, const char* objectName)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(objectName));
    // Ends this helper only; the calling test carries on, with the failure recorded under the
    // button's name.
    ASSERT_NE(button, nullptr) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
}

QPushButton* kyOptionsButton(QWidget* dialog)
{
    // The options button is not looked up by name but taken from the top right corner of the tabs.
    // The result is null without tabs, or when the corner holds something else than a push button.
    auto* tabs = dialog->findChild<QTabWidget*>();
    return tabs ? qobject_cast<QPushButton*>(tabs->cornerWidget(Qt::TopRightCorner)) : nullptr;
}

// Clicks the options button and, once its menu pops up, hands the menu to act, which must close it.
void kyWithOptionsMenu(QWidget* dialog, const std::function<void(QMenu*)>& act)
{
    QPushButton* button = kyOptionsButton(dialog);
    ASSERT_NE(button, nullptr);
    // The click is handed over as a function so that withPopup decides when it happens and can
    // pass the open menu to act. The expectation fails when no menu came up.
    EXPECT_TRUE(KyActionTest::withPopup([button] { QTest::mouseClick(button, Qt::LeftButton); }, act));
}

// Chooses an entry of the options menu with the keys, as a user picks it.
void kyChooseOption(QWidget* dialog, const QString& entry)
{
    kyWithOptionsMenu(dialog, [entry](QMenu* menu) { KyActionTest::chooseEntry(menu, entry); });
}

// File dialogs are requests too, so they are left out by kind and icon. The list reaches back to
// the last clearRequests, which is why the tests that expect exactly one warning clear it first.
QList<KyMessageService::Request> kyWarnings()
{
    QList<KyMessageService::Request> found;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (request.kind == KyMessageService::MessageBox && request.icon == KyMessageService::Warning)
            found << request;
    }
    return found;
}

// In the order of the chooser's rows, so that row 2, "Pan:", is kyOperations[2]. The comparison
// after Accept depends on the two orders being the same.
const KyViewportMgr::ViewOperation kyOperations[] = {
    KyViewportMgr::OrbitCamera, KyViewportMgr::RotateCamera, KyViewportMgr::PanCamera,  KyViewportMgr::DollyCamera,
    KyViewportMgr::BankCamera,  KyViewportMgr::ZoomDCamera,  KyViewportMgr::ZoomFCamera,
};

// The page's chooser and field.
struct KyViewPage
{
    // Members are initialised in the order they are declared, and the other two are searched for
    // inside page, so page has to stay first.
    KyOptionsFrame* page = nullptr;
    QComboBox* chooser = nullptr;
    QLineEdit* field = nullptr;

    explicit KyViewPage(QWidget* dialog)
        : page(dialog->findChild<KyOptionsFrame*>(QStringLiteral("ViewManipTab")))
        , chooser(page ? page->findChild<QComboBox*>() : nullptr)
        , field(page ? page->findChild<QLineEdit*>() : nullptr)
    {
    }
    // Checked before any other method is used, since those send their events to the chooser and
    // the field without testing for null.
    bool ok() const { return page && chooser && field; }
    // Picks a row with the keys, from the top.
    void choose(int row)
    {
        // Starting from the top makes the result independent of the row chosen before: choose(2)
        // is Home, Down, Down and ends on "Pan:".
        QTest::keyClick(chooser, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(chooser, Qt::Key_Down);
    }
    // A double click as the window system delivers it: press, release, press, the double click,
    // release (QTest's own double click is the one event, and leaves the button held).
    void doubleClick()
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::mouseDClick(field, Qt::LeftButton);
        // Without this release the left button would still count as held at the next press and
        // change what that press is read as.
        QTest::mouseRelease(field, Qt::LeftButton);
    }
    // The double click starts the capture, and the press of the following click, with its
    // modifiers, is what gets captured.
    void capture(Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        doubleClick();
        QTest::mouseClick(field, button, keys);
    }
};

} // namespace

TEST(KyCustomizeDlg, F3sCommandOpensItModallyOverTheMainWindowAsTheUserSeesItAndItIsGoneWhenItCloses)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyAction* action = mgr->findAction(QStringLiteral("KyCustomizeAction"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F3));
        // Old snapshots are removed first, so that the ones found while the dialog is open must
        // have been made by this opening.
        QFile::remove(kySnapshot("tempaction.ksx"));
        QFile::remove(kySnapshot("templayout.ksx"));
        const QByteArray atOpening = kyInterfaceBytes(mgr);

        bool shown = false;
        // A QPointer turns null when its object is destroyed, which is how the test can tell after
        // the command that the dialog was deleted and not merely hidden.
        QPointer<QWidget> seen;
        QStringList boxes;
        QStringList entries;
        KyMessageService::setInteractive(true);
        // Set up before the script triggers the command, as that call comes back only when the
        // dialog has closed.
        KyAppTest::whenModal([&](QWidget* modal) {
            shown = true;
            seen = modal;
            EXPECT_TRUE(qobject_cast<KyCustomizeDlg*>(modal));
            EXPECT_EQ(modal->objectName(), QStringLiteral("Customize"));
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Customize KAV Studio"));
            EXPECT_EQ(modal->parentWidget(), window);
            EXPECT_TRUE(modal->isModal());
            EXPECT_GE(modal->width(), 600);
            EXPECT_GE(modal->height(), 600);
            // Never smaller, also when asked.
            EXPECT_EQ(modal->minimumSize(), QSize(600, 600));
            // Qt holds a resize to the minimum size, so asking for 300 by 200 must still leave at
            // least 600 by 600.
            modal->resize(300, 200);
            EXPECT_GE(modal->width(), 600);
            EXPECT_GE(modal->height(), 600);
            for (QGroupBox* box : modal->findChildren<QGroupBox*>()) {
                // Boxes without a title are passed over; the titles that remain name the pages in
                // the order in which they are found.
                if (!box->title().isEmpty())
                    boxes << box->title();
            }
            // The snapshots are there while it is open: the interface as it was, and the layouts.
            EXPECT_EQ(KyTestHome::readFile(kySnapshot("tempaction.ksx")), atOpening);
            EXPECT_TRUE(KyTestHome::readFile(kySnapshot("templayout.ksx")).contains("<KavStudioLayout"));

            QPushButton* options = kyOptionsButton(modal);
            ASSERT_NE(options, nullptr);
            const int side = KyStyle::metric(KyStyle::ButtonHeight, modal);
            EXPECT_EQ(options->size(), QSize(side, side));
            const QImage arrow =
                modal->style()->standardPixmap(QStyle::StandardPixmap(KyStyle::PopArrowPixmap), nullptr, modal).toImage();
            // Two null images would compare equal, so the expected arrow has to be a real one for
            // the next check to mean anything.
            ASSERT_FALSE(arrow.isNull());
            // QImage compares unequal when the formats differ, so the icon's image is first
            // brought to the format of the arrow.
            EXPECT_EQ(options->icon().pixmap(arrow.size()).toImage().convertToFormat(arrow.format()), arrow);
            kyWithOptionsMenu(modal, [&](QMenu* menu) {
                for (QAction* entry : menu->actions())
                    entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
                // Escape closes the menu without choosing an entry, which kyWithOptionsMenu
                // requires of its callback.
                QTest::keyClick(menu, Qt::Key_Escape);
            });
            kyClick(modal, "CancelDialog");
        });
        // As a script runs the command.
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getActionMgr().findAction('KyCustomizeAction').trigger()"));
        KyMessageService::setInteractive(false);
        EXPECT_TRUE(shown);
        // The trigger has returned by now, so both the pointer and the search below the main
        // window must find the dialog gone.
        EXPECT_TRUE(seen.isNull());
        EXPECT_TRUE(window->findChildren<KyCustomizeDlg*>().isEmpty());
        EXPECT_EQ(boxes, QStringList({QStringLiteral("Actions :"), QStringLiteral("View Shortcuts :")}));
        EXPECT_EQ(entries, QStringList({QStringLiteral("Import..."), QStringLiteral("Export..."), QStringLiteral("-"),
                                        QStringLiteral("Restore Defaults")}));
        // Cancel without edits: the interface is written as before, and nothing was asked.
        EXPECT_EQ(kyInterfaceBytes(mgr), atOpening);
        EXPECT_TRUE(kyWarnings().isEmpty());
    });
}

// Each case changes the live interface while the dialog is open, cancels, and compares interface
// bytes, custom actions and layouts with the state taken before the first case. As every case must
// end in that state, the next can start from it.
TEST(KyCustomizeDlg, CancelBringsBackWhatChangedAtOnceWhileItWasOpen)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        const QString home = KyAppTest::home();
        // Away from the default menus, so that restoring the defaults while open changes something.
        mgr->getMenu()->insertCustomAction(mgr->addCustomAction(QStringLiteral("Kept"), QStringLiteral("d"),
                                                                QStringLiteral("App.log('kept')"), false,
                                                                QStringLiteral("Ctrl+Alt+K")));
        panes->createLayout(QStringLiteral("Mine"), QString());
        // Another interface and other layouts, for the cases that load a file while it is open.
        ASSERT_EQ(panes->saveLayout(home + QStringLiteral("/mine.ksx")), 0u);
        panes->createLayout(QStringLiteral("Elsewhere"), QString());
        ASSERT_EQ(panes->saveLayout(home + QStringLiteral("/other-layouts.ksx")), 0u);
        // Goes back from the list that has "Elsewhere" to the one saved before it, so that the
        // state taken next differs from other-layouts.ksx.
        ASSERT_EQ(panes->restoreLayout(home + QStringLiteral("/mine.ksx")), 0u);
        // Besides giving the bytes to compare with, this leaves now.ksx behind, from which the
        // same state is loaded again a few lines on.
        const QByteArray before = kyInterfaceBytes(mgr);
        // From here the live interface is turned into the one to import: "Kept" goes, "Other"
        // comes and a key changes, and all that is saved as other.ksx.
        mgr->removeCustomAction(0);
        mgr->addCustomAction(QStringLiteral("Other"), QString(), QStringLiteral("x.ks"));
        mgr->setAccel(QStringLiteral("KyNewAction"), QStringLiteral("Ctrl+Alt+Shift+N"));
        ASSERT_TRUE(mgr->saveInterfaceFile(home + QStringLiteral("/other.ksx")));
        // Clears the custom actions of the other interface, so that only those of now.ksx are
        // there once it is loaded.
        mgr->removeAllCustomActions();
        ASSERT_TRUE(mgr->loadInterfaceFile(home + QStringLiteral("/now.ksx")));
        // Shows that the round trip through the file is exact. Otherwise a case could fail because
        // of the preparation and not because of Cancel.
        ASSERT_EQ(kyInterfaceBytes(mgr), before);
        const QStringList layouts = kyLayoutLabels(panes);

        // The name labels a failure in the trace. The edit is a std::function because most of the
        // cases capture the manager, the panes or the paths.
        struct Case
        {
            const char* name;
            std::function<void(KyCustomizeDlg*)> edit;
        };
        const Case cases[] = {
            {"nothing", [](KyCustomizeDlg*) {}},
            {"a custom action made",
             [&](KyCustomizeDlg*) { mgr->addCustomAction(QStringLiteral("New"), QString(), QStringLiteral("n.ks")); }},
            {"a custom action deleted", [&](KyCustomizeDlg*) { mgr->removeCustomAction(mgr->getNumCustomActions() - 1); }},
            {"a key given", [&](KyCustomizeDlg*) { mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("F9")); }},
            {"an import",
             [&](KyCustomizeDlg* dialog) {
                 // Answers the file dialog that the menu entry is about to open, so it has to be
                 // queued before the entry is chosen.
                 KyMessageService::queueTextAnswer(home + QStringLiteral("/other.ksx"));
                 kyChooseOption(dialog, QStringLiteral("Import..."));
                 // Makes sure that the import really took effect; if it had done nothing, Cancel
                 // would have nothing to bring back and the case would pass without testing it.
                 EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Other")}));
             }},
            {"the defaults restored",
             [&](KyCustomizeDlg* dialog) { kyChooseOption(dialog, QStringLiteral("Restore Defaults")); }},
            {"a layout file loaded",
             [&](KyCustomizeDlg*) {
                 ASSERT_EQ(panes->restoreLayout(home + QStringLiteral("/other-layouts.ksx")), 0u);
                 // For the same reason the layouts must differ here before Cancel is pressed.
                 EXPECT_NE(kyLayoutLabels(panes), layouts);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            KyMessageService::clearRequests();
            QPointer<KyCustomizeDlg> dialog = kyOpen(window);
            c.edit(dialog);
            kyClick(dialog, "CancelDialog");
            // Cancel has only hidden the dialog, so it can still be asked, and it is deleted next.
            EXPECT_FALSE(dialog->isVisible());
            delete dialog.data();
            EXPECT_EQ(kyInterfaceBytes(mgr), before);
            EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Kept")}));
            EXPECT_EQ(kyLayoutLabels(panes), layouts);
            EXPECT_TRUE(kyWarnings().isEmpty());
        }
    });
}

// Cancel must not throw away the current custom actions unless the snapshot can replace them. Each
// round therefore adds an action while the dialog is open, spoils the snapshot, and expects both
// the action to survive and a single warning.
TEST(KyCustomizeDlg, CancelWithoutAGoodSnapshotWarnsAndLeavesTheInterfaceAsItIs)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->addCustomAction(QStringLiteral("Kept"), QString(), QStringLiteral("k.ks"));
        // A layout file has the same extension and is written by the program itself, but it holds
        // no interface, so it serves as the file of another kind.
        const QString layoutFile = KyAppTest::home() + QStringLiteral("/a-layout.ksx");
        ASSERT_EQ(window->getPaneMgr()->saveLayout(layoutFile), 0u);
        struct Case
        {
            const char* name;
            std::function<void()> damage;
        };
        const Case cases[] = {
            {"gone", [] { QFile::remove(kySnapshot("tempaction.ksx")); }},
            {"not XML", [] { KyTestHome::writeFile(kySnapshot("tempaction.ksx"), "not an interface file"); }},
            {"cut short",
             [] {
                 const QByteArray whole = KyTestHome::readFile(kySnapshot("tempaction.ksx"));
                 KyTestHome::writeFile(kySnapshot("tempaction.ksx"), whole.left(whole.size() / 2));
             }},
            {"a file of another kind", [&] { QFile::copy(layoutFile, kySnapshot("tempaction.ksx")); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            KyMessageService::clearRequests();
            KyCustomizeDlg* dialog = kyOpen(window);
            // This is what a working Cancel would have removed, so finding it afterwards shows
            // that nothing was restored.
            mgr->addCustomAction(QStringLiteral("Made while open"), QString(), QStringLiteral("m.ks"));
            QFile::remove(kySnapshot("tempaction.ksx"));
            c.damage();
            kyClick(dialog, "CancelDialog");
            delete dialog;
            // Nothing was removed that the snapshot could not bring back.
            EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Kept"), QStringLiteral("Made while open")}));
            const QList<KyMessageService::Request> warnings = kyWarnings();
            // Stops here unless there is exactly one warning, since the lines after it call
            // first(), which needs a list that is not empty.
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(warnings.first().caption, QStringLiteral("Customize KAV Studio"));
            EXPECT_TRUE(warnings.first().text.contains(QLatin1String("could not be restored"))) << warnings.first().text.toStdString();
            // Index 1 is the action added in this round, after "Kept" at 0. Removing it gives the
            // next round the same start.
            mgr->removeCustomAction(1);
        }

        // A temp folder that takes no file at opening: no snapshot, so Cancel restores nothing.
        QFile::remove(kySnapshot("tempaction.ksx"));
        // Both files have to go while the folder still takes changes; a snapshot left by an
        // earlier round would otherwise be found at opening.
        QFile::remove(kySnapshot("templayout.ksx"));
        // Denied before the dialog is opened, because the snapshots are written at opening. If
        // writing cannot be denied, the rest would prove nothing, so the test stops.
        ASSERT_TRUE(KyTestHome::denyWrites(kyApp->getTempPath()));
        KyMessageService::clearRequests();
        KyCustomizeDlg* dialog = kyOpen(window);
        EXPECT_FALSE(QFile::exists(kySnapshot("tempaction.ksx")));
        mgr->addCustomAction(QStringLiteral("Made while open"), QString(), QStringLiteral("m.ks"));
        kyClick(dialog, "CancelDialog");
        delete dialog;
        EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Kept"), QStringLiteral("Made while open")}));
        // A snapshot that was never written is reported at Cancel just like one that was spoiled.
        EXPECT_EQ(kyWarnings().size(), 1);
        // Gives the owner's rights back, so that whatever uses the temp folder next can write
        // there.
        QFile::setPermissions(kyApp->getTempPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
}

TEST(KyViewManipFrame, ADoubleClickStartsACaptureAndTheNextPressIsTheChosenMovesNewMouseAccelerator)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        KyViewportMgr* viewports = window->getViewportMgr();
        // Set before opening, since the page reads the accelerators at that time and keeps its own
        // values from then on.
        viewports->setAccelerator(KyViewportMgr::OrbitCamera, KyViewportMgr::CtrlRightClick);
        viewports->setAccelerator(KyViewportMgr::PanCamera, KyViewportMgr::ShiftMidClick);
        KyCustomizeDlg* dialog = kyOpen(window);
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        EXPECT_EQ(view.page->getLabel(), QStringLiteral("ViewShortcuts"));
        QStringList rows;
        for (int i = 0; i < view.chooser->count(); ++i)
            rows << view.chooser->itemText(i);
        EXPECT_EQ(rows, QStringList({QStringLiteral("Orbit:"), QStringLiteral("Rotate:"), QStringLiteral("Pan:"),
                                     QStringLiteral("Dolly:"), QStringLiteral("Bank:"), QStringLiteral("Zoom [Dolly]:"),
                                     QStringLiteral("Zoom [Focal Length]:")}));
        // It opens on Orbit.
        EXPECT_EQ(view.field->text(), QStringLiteral("Ctrl+RightMB"));
        // A single click, or a press of another button, is no capture.
        QTest::mouseClick(view.field, Qt::LeftButton, Qt::AltModifier);
        QTest::mouseClick(view.field, Qt::RightButton);
        EXPECT_EQ(view.field->text(), QStringLiteral("Ctrl+RightMB"));
        // Starts the first capture: the field shows the prompt until the next press, here Alt with
        // the left button, which becomes "Alt+LeftMB".
        view.doubleClick();
        EXPECT_EQ(view.field->text(), QStringLiteral("Enter new shortcut"));
        QTest::mouseClick(view.field, Qt::LeftButton, Qt::AltModifier);
        EXPECT_EQ(view.field->text(), QStringLiteral("Alt+LeftMB"));
        // The capture ended with that press.
        QTest::mouseClick(view.field, Qt::MiddleButton);
        EXPECT_EQ(view.field->text(), QStringLiteral("Alt+LeftMB"));
        // Nothing reached the viewports yet.
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), KyViewportMgr::CtrlRightClick);

        // Choosing Pan while capturing ends the capture and shows Pan's.
        view.doubleClick();
        ASSERT_EQ(view.field->text(), QStringLiteral("Enter new shortcut"));
        view.choose(2);
        EXPECT_EQ(view.chooser->currentText(), QStringLiteral("Pan:"));
        EXPECT_EQ(view.field->text(), QStringLiteral("Shift+MidMB"));
        // Had the capture survived the change of row, this press would have turned the field into
        // "Ctrl+RightMB".
        QTest::mouseClick(view.field, Qt::RightButton, Qt::ControlModifier);
        EXPECT_EQ(view.field->text(), QStringLiteral("Shift+MidMB"));

        // A combination without a mouse accelerator is none, kept and shown as any other.
        view.choose(4);
        // The back button has no accelerator, so the field goes empty. The row still counts as
        // edited, and after Accept the Bank move has NoAccel.
        view.capture(Qt::BackButton, Qt::NoModifier);
        EXPECT_EQ(view.field->text(), QString());
        // A button still held counts with the one pressed, as in the viewport: the left one,
        // held on after the double click, wins over the right one pressed then.
        view.choose(5);
        // Spelled out instead of calling doubleClick(), whose last release would let the left
        // button go before the right one is pressed.
        QTest::mouseClick(view.field, Qt::LeftButton);
        QTest::mouseDClick(view.field, Qt::LeftButton);
        QTest::mouseClick(view.field, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        // Lets the left button go at last, so that it does not count as held in the capture on the
        // next row.
        QTest::mouseRelease(view.field, Qt::LeftButton);
        EXPECT_EQ(view.field->text(), QStringLiteral("Ctrl+Shift+LeftMB"));
        view.choose(6);
        view.capture(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(view.field->text(), QStringLiteral("Ctrl+Shift+RightMB"));

        // Each row shows what Accept then gives the viewport manager for its move.
        QStringList shown;
        // Choosing a row shows the value the page keeps for it, so this pass collects edited and
        // untouched rows alike, Orbit first.
        for (int row = 0; row < 7; ++row) {
            view.choose(row);
            shown << view.field->text();
        }
        kyClick(dialog, "AcceptDialog");
        delete dialog;
        QStringList given;
        for (KyViewportMgr::ViewOperation op : kyOperations)
            given << viewports->getAcceleratorString(op);
        // Compares row by row with the operation at the same index. The checks that follow name
        // the edited moves one by one, in case both lists were wrong in the same way.
        EXPECT_EQ(given, shown);
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), KyViewportMgr::AltLeftClick);
        // Fixes the number behind the name, so an enumerator put in ahead of it is noticed here.
        EXPECT_EQ(int(KyViewportMgr::AltLeftClick), 4);
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::BankCamera), KyViewportMgr::NoAccel);
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::ZoomDCamera), KyViewportMgr::CtrlShiftLeftClick);
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::ZoomFCamera), KyViewportMgr::CtrlShiftRightClick);

        // Cancel gives the viewport manager nothing of the page's edits.
        dialog = kyOpen(window);
        KyViewPage again(dialog);
        ASSERT_TRUE(again.ok());
        // The dialog opens on Orbit, so this captures a plain middle click for that move; after
        // Cancel it must still have Alt with the left button.
        again.capture(Qt::MiddleButton, Qt::NoModifier);
        EXPECT_EQ(again.field->text(), QStringLiteral("MidMB"));
        kyClick(dialog, "CancelDialog");
        delete dialog;
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), KyViewportMgr::AltLeftClick);
    });
}

TEST(KyViewManipFrame, ScriptsReadTheViewportAcceleratorsIntoThePageAndApplyThem)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        KyViewportMgr* viewports = window->getViewportMgr();
        KyCustomizeDlg* dialog = kyOpen(window);
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        // The page has a parent, so the script engine does not take ownership of it and the dialog
        // goes on deleting it.
        engine->globalObject().setProperty(QStringLiteral("kyPage"), engine->newQObject(view.page));
        viewports->setAccelerator(KyViewportMgr::OrbitCamera, KyViewportMgr::MidClick);
        // The page works on values of its own: a change made directly in the viewport manager
        // shows only after resetOptions has read it again.
        EXPECT_NE(view.field->text(), QStringLiteral("MidMB"));
        // A script that throws does not fail the C++ call. evaluate returns the error as its
        // value, so it has to be asked for.
        EXPECT_FALSE(engine->evaluate(QStringLiteral("kyPage.resetOptions()")).isError());
        EXPECT_EQ(view.field->text(), QStringLiteral("MidMB"));
        view.capture(Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_FALSE(engine->evaluate(QStringLiteral("kyPage.applyChanges()")).isError());
        // The captured Shift with the left button reaches the viewport manager through
        // applyChanges alone, without any button of the dialog.
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), KyViewportMgr::ShiftLeftClick);
        // Taken away before the dialog deletes the page, so that no script name is left for an
        // object that is gone.
        engine->globalObject().deleteProperty(QStringLiteral("kyPage"));
        delete dialog;
    });
}

TEST(KyCustomizeDlg, ExportThenImportOfTheSameFileThenAcceptLeavesTheInterfaceAsItWasWithoutThePendingEdits)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->addCustomAction(QStringLiteral("Mine"), QStringLiteral("d"), QStringLiteral("App.log(1)"), false,
                             QStringLiteral("Ctrl+Alt+M"));
        KyViewportMgr* viewports = window->getViewportMgr();
        const KyViewportMgr::ViewAccelerator orbit = viewports->getAccelerator(KyViewportMgr::OrbitCamera);
        // The edit made below is Alt with the right button. If Orbit already had that, neither the
        // export nor the import could show whether the edit was left out.
        ASSERT_NE(orbit, KyViewportMgr::AltRightClick);
        const QByteArray before = kyInterfaceBytes(mgr);
        const QString file = KyAppTest::home() + QStringLiteral("/exported.ksx");

        KyCustomizeDlg* dialog = kyOpen(window);
        // An edit pending on a page stays out of the export.
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        // Changes only the page's own value for Orbit; the viewport manager, from which the file
        // is written, still has the earlier one.
        view.capture(Qt::RightButton, Qt::AltModifier);
        ASSERT_EQ(view.field->text(), QStringLiteral("Alt+RightMB"));
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(file);
        kyChooseOption(dialog, QStringLiteral("Export..."));
        const QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().kind, KyMessageService::SaveFile);
        EXPECT_EQ(asked.first().caption, QStringLiteral("Select a Configuration File to Export"));
        EXPECT_EQ(asked.first().defaultText, kyApp->getResourcesPath());
        EXPECT_EQ(asked.first().buttons.size(), 1);
        EXPECT_TRUE(asked.first().text.contains(QLatin1String("KAV Studio UI Config"))) << asked.first().text.toStdString();
        EXPECT_TRUE(asked.first().text.contains(QLatin1String("*.ksx"))) << asked.first().text.toStdString();
        // Equal bytes show both that the file holds the whole interface and that the pending
        // Alt+RightMB did not get into it.
        EXPECT_EQ(KyTestHome::readFile(file), before);

        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(file);
        kyChooseOption(dialog, QStringLiteral("Import..."));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::OpenFile);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Select a Configuration File to Import"));
        EXPECT_EQ(KyMessageService::requests().first().defaultText, kyApp->getResourcesPath());
        // The import refilled the page from the viewport manager: the pending edit is gone.
        EXPECT_EQ(view.field->text(), KyViewportMgr::getAcceleratorString(orbit));
        kyClick(dialog, "AcceptDialog");
        delete dialog;
        // Accept applies the page's values, so this holds only because the import had put the
        // earlier accelerator back into the page.
        EXPECT_EQ(kyInterfaceBytes(mgr), before);
        EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Mine")}));
        EXPECT_TRUE(kyWarnings().isEmpty());

        // Cancelled file dialogs do nothing.
        dialog = kyOpen(window);
        // No answer is queued for either file dialog, so both come back as cancelled.
        kyChooseOption(dialog, QStringLiteral("Export..."));
        kyChooseOption(dialog, QStringLiteral("Import..."));
        kyClick(dialog, "AcceptDialog");
        delete dialog;
        EXPECT_EQ(kyInterfaceBytes(mgr), before);
    });
}

TEST(KyCustomizeDlg, ImportReplacesTheCustomActionsByTheFilesAndAcceptKeepsItsMouseAccelerators)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const QString file = KyAppTest::home() + QStringLiteral("/theirs.ksx");
        KyViewportMgr* viewports = window->getViewportMgr();
        // The file: two custom actions of its own (one runs code: read, never run) and other mouse
        // accelerators.
        mgr->addCustomAction(QStringLiteral("Theirs 1"), QString(), QStringLiteral("App.log('ran theirs')"), false);
        mgr->addCustomAction(QStringLiteral("Theirs 2"), QString(), QStringLiteral("t.ks"));
        const KyViewportMgr::ViewAccelerator orbit = viewports->getAccelerator(KyViewportMgr::OrbitCamera);
        // The file is made from the live interface: change it, save it, then undo the change. The
        // accelerator is put back only after the save, so that the file and the interface differ
        // in it.
        viewports->setAccelerator(KyViewportMgr::OrbitCamera, KyViewportMgr::CtrlAltShiftMidClick);
        ASSERT_TRUE(mgr->saveInterfaceFile(file));
        mgr->removeAllCustomActions();
        viewports->setAccelerator(KyViewportMgr::OrbitCamera, orbit);
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QStringLiteral("m.ks"));

        KyCustomizeDlg* dialog = kyOpen(window);
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        KyMessageService::queueTextAnswer(file);
        kyChooseOption(dialog, QStringLiteral("Import..."));
        // The import acts on the manager at once, before Accept, and "Mine" is replaced, not
        // joined by the two from the file.
        EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Theirs 1"), QStringLiteral("Theirs 2")}));
        // The page has to follow the import too. With its former value still in the field, Accept
        // would write that value over the imported accelerator.
        EXPECT_EQ(view.field->text(), QStringLiteral("Ctrl+Alt+Shift+MidMB"));
        kyClick(dialog, "AcceptDialog");
        delete dialog;
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), KyViewportMgr::CtrlAltShiftMidClick);
        EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Theirs 1"), QStringLiteral("Theirs 2")}));
        // The action's code would have logged this text if loading or accepting the file had run
        // it.
        EXPECT_FALSE(KyAppTest::readLog().contains(QLatin1String("ran theirs")));
    });
}

TEST(KyCustomizeDlg, ImportOfAFileThatIsNoInterfaceFileWarnsAndChangesNothing)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const QString home = KyAppTest::home();
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QStringLiteral("m.ks"));
        const QByteArray before = kyInterfaceBytes(mgr);
        ASSERT_EQ(window->getPaneMgr()->saveLayout(home + QStringLiteral("/layout.ksx")), 0u);
        KyTestHome::writeFile(home + QStringLiteral("/text.ksx"), "just text");
        KyTestHome::writeFile(home + QStringLiteral("/cut.ksx"), before.left(before.size() / 2));
        KyTestHome::writeFile(home + QStringLiteral("/empty.ksx"), QByteArray());
        // The last name is never written, so that round asks for a file that does not exist. The
        // layout file is the one that is whole and well formed but holds no interface.
        const char* const files[] = {"text.ksx", "cut.ksx", "empty.ksx", "layout.ksx", "missing.ksx"};
        for (const char* name : files) {
            SCOPED_TRACE(name);
            const QString path = home + QLatin1Char('/') + QLatin1String(name);
            KyMessageService::clearRequests();
            KyCustomizeDlg* dialog = kyOpen(window);
            KyMessageService::queueTextAnswer(path);
            kyChooseOption(dialog, QStringLiteral("Import..."));
            const QList<KyMessageService::Request> warnings = kyWarnings();
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(warnings.first().caption, QStringLiteral("Import failed"));
            EXPECT_EQ(warnings.first().text,
                      QStringLiteral("%1 is not a KAV Studio interface configuration file.").arg(path));
            EXPECT_EQ(kyInterfaceBytes(mgr), before);
            // Accept is used and not Cancel, because Cancel would restore the snapshot and could
            // hide a change made by the failed import.
            kyClick(dialog, "AcceptDialog");
            delete dialog;
            EXPECT_EQ(kyInterfaceBytes(mgr), before);
        }
    });
}

TEST(KyCustomizeDlg, AFailedExportWarnsWithTheFileAndLeavesAnOldFileWhole)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        const QString folder = KyAppTest::home() + QStringLiteral("/locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString old = folder + QStringLiteral("/old.ksx");
        ASSERT_TRUE(KyTestHome::writeFile(old, "the old file"));
        // The order matters: the first path fails because its folder does not exist, and only the
        // second round locks the folder of the old file, which stays locked until the end.
        const QString paths[] = {KyAppTest::home() + QStringLiteral("/no/such/folder/x.ksx"), old};
        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            if (path == old)
                ASSERT_TRUE(KyTestHome::denyWrites(folder));
            KyMessageService::clearRequests();
            KyCustomizeDlg* dialog = kyOpen(window);
            KyMessageService::queueTextAnswer(path);
            kyChooseOption(dialog, QStringLiteral("Export..."));
            const QList<KyMessageService::Request> warnings = kyWarnings();
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(warnings.first().caption, QStringLiteral("Export failed"));
            EXPECT_EQ(warnings.first().text, QStringLiteral("Error writing %1: Unable to open file").arg(path));
            delete dialog;
        }
        EXPECT_EQ(KyTestHome::readFile(old), QByteArray("the old file"));
        // Nothing may be left beside the old file either, such as a partly written export.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("old.ksx")}));
        // Restores the owner's rights, so that the folder can be changed and removed again after
        // the test.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
}

TEST(KyCustomizeDlg, RestoreDefaultsBringsTheDefaultMenusAndToolbarsAndKeepsCustomActionsAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        mgr->buildDefaultInterface();
        // The expected menus and toolbars are taken from the manager's own defaults, so the test
        // need not change when those do.
        const QString defaultMenu = KyActionTest::menuText(mgr->getMenu());
        const QStringList defaultBars = kyToolBars(panes);
        ASSERT_FALSE(defaultBars.isEmpty());
        // Away from the defaults: a custom action in the menu, a toolbar gone, other keys.
        const QString name = mgr->addCustomAction(QStringLiteral("Mine"), QString(), QStringLiteral("m.ks"), true,
                                                  QStringLiteral("Ctrl+Alt+M"));
        mgr->getMenu()->insertCustomAction(name);
        panes->removeToolBar(panes->getToolBar(0)->objectName());
        mgr->setAccel(QStringLiteral("KyNewAction"), QStringLiteral("Ctrl+Alt+Shift+N"));
        // Makes sure that the menu really differs first; otherwise Restore Defaults could do
        // nothing and still pass.
        ASSERT_NE(KyActionTest::menuText(mgr->getMenu()), defaultMenu);
        // Taken after the changes, as the keys are meant to stay as the user set them, including
        // the new one for KyNewAction.
        const QStringList keys = KyActionTest::keys(mgr);

        KyCustomizeDlg* dialog = kyOpen(window);
        KyMessageService::clearRequests();
        kyChooseOption(dialog, QStringLiteral("Restore Defaults"));
        EXPECT_EQ(KyActionTest::menuText(mgr->getMenu()), defaultMenu);
        EXPECT_EQ(kyToolBars(panes), defaultBars);
        EXPECT_EQ(KyActionTest::keys(mgr), keys);
        EXPECT_EQ(kyCustomNames(mgr), QStringList({QStringLiteral("Mine")}));
        EXPECT_EQ(mgr->getCustomActionShortcut(0), QStringLiteral("Ctrl+Alt+M"));
        // Nothing is asked first.
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        kyClick(dialog, "AcceptDialog");
        delete dialog;
        // Accept applies the pages, and none of them may bring back the menu that was there before
        // the defaults.
        EXPECT_EQ(KyActionTest::menuText(mgr->getMenu()), defaultMenu);
    });
}

TEST(KyCustomizeDlg, ThePagesCarryTheOnlineHelpFiledUnderTheirNames)
{
    // Written before the interface is started. The entry is matched by "ViewManipTab", the object
    // name under which KyViewPage finds the page as well.
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/customizetests.ksh"),
                          "<KavStudioHelpMgr><HelpText Name=\"ViewManipTab\"><ToolTip>Mouse moves</ToolTip>"
                          "<WhatsThis>Which button moves the camera how</WhatsThis></HelpText></KavStudioHelpMgr>");
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        KyCustomizeDlg* dialog = kyOpen(window);
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        EXPECT_EQ(view.page->toolTip(), QStringLiteral("Mouse moves"));
        EXPECT_EQ(view.page->whatsThis(), QStringLiteral("Which button moves the camera how"));
        delete dialog;
    });
}

TEST(KyCustomizeDlg, WithoutAMainWindowItTakesNoSnapshotAndItsCommandsAndCancelDoNothing)
{
    // A core without interface, as the bridge makes it, in a widget application.
    KyAppTestCore core;
    // An ASSERT inside the callback leaves only the callback. The flag, checked at the end, shows
    // that the core called it at all.
    bool ran = false;
    ASSERT_TRUE(core.run([&]() {
        ran = true;
        ASSERT_EQ(core->getInterface(), nullptr);
        // A plain widget takes the place of the main window as parent, so the dialog gets no
        // panes, actions or viewports to work with.
        QWidget host;
        KyMessageService::clearRequests();
        auto* dialog = new KyCustomizeDlg(&host);
        dialog->show();
        EXPECT_FALSE(QFile::exists(kySnapshot("tempaction.ksx")));
        EXPECT_FALSE(QFile::exists(kySnapshot("templayout.ksx")));
        KyViewPage view(dialog);
        ASSERT_TRUE(view.ok());
        // The field is empty because there is no viewport manager to read an accelerator from.
        EXPECT_EQ(view.field->text(), QString());
        for (const char* entry : {"Import...", "Export...", "Restore Defaults"})
            kyChooseOption(dialog, QLatin1String(entry));
        kyClick(dialog, "CancelDialog");
        // Nothing was asked: no file dialog, no warning.
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        // Deleted here, ahead of its parent, which goes out of scope at the end of the callback
        // and would otherwise delete it.
        delete dialog;
    }));
    EXPECT_TRUE(ran);
}
