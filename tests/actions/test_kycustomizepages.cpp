// The customize dialog's list pages over a running interface, driven as the user drives them: the
// rows each page shows, the entries of their context menus and what choosing one does.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionlistview.h"
#include "actions/kyactionmgr.h"
#include "actions/kyactionsframe.h"
#include "actions/kycustomizedlg.h"
#include "actions/kykeygrabber.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvbaseitem.h"
#include "actions/kylvcustomactionitem.h"
#include "actions/kylvcustomitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvpanemenuitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"
#include "actions/kymenusframe.h"
#include "actions/kytoolbarsframe.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kypane.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

KyCustomizeDlg* kyOpenDialog(KyMainWindow* window)
{
    auto* dialog = new KyCustomizeDlg(window);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

QTreeWidget* kyPageList(QWidget* dialog, const char* page)
{
    auto* frame = dialog->findChild<QWidget*>(QLatin1String(page));
    return frame ? frame->findChild<QTreeWidget*>() : nullptr;
}

QTreeWidgetItem* kyTopRow(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// The action row of that class (custom-action row of that name).
QTreeWidgetItem* kyActionRow(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = list->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* row = group->child(j);
            if (row->type() == KyLVCustomItem::CustomActionType &&
                static_cast<KyLVCustomActionItem*>(row)->getName() == name)
                return row;
            if (row->type() == KyLVCustomItem::ActionType) {
                KyAction* action = static_cast<KyLVActionItem*>(row)->getAction();
                if (action && QLatin1String(action->metaObject()->className()) == name)
                    return row;
            }
        }
    }
    return nullptr;
}

// A key capture takes the whole keyboard: on an X server of its own, no window of a test running
// beside it takes the focus or the keyboard away in the middle.
class KyOwnDisplay
{
public:
    KyOwnDisplay() : savedDisplay(qgetenv("DISPLAY")), savedPlatform(qgetenv("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        started = display.start();
    }
    ~KyOwnDisplay()
    {
        qputenv("DISPLAY", savedDisplay);
        qputenv("QT_QPA_PLATFORM", savedPlatform);
    }
    bool started = false;

private:
    QByteArray savedDisplay;
    QByteArray savedPlatform;
    KyPrivateXServer display;
};

// The key grabber waiting in the dialog; it has no meta-object of its own to be found by.
KyKeyGrabber* kyGrabber(QWidget* dialog)
{
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (auto* grabber = dynamic_cast<KyKeyGrabber*>(child))
            return grabber;
    }
    return nullptr;
}

// Right-clicks the row as the user does; once the popup is up, act gets it and must close it.
// False when no popup came.
bool kyWithRowMenu(QTreeWidget* list, QTreeWidgetItem* row, const std::function<void(QMenu*)>& act)
{
    // The page to the front first, as the user clicks its tab.
    for (QWidget* page = list; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    if (row) {
        for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
            up->setExpanded(true);
        list->scrollToItem(row);
    }
    const QPoint at = row ? list->visualItemRect(row).center() : QPoint(2, list->viewport()->height() - 2);
    return KyActionTest::withPopup(
        [list, at] {
            // The right button's press makes the row current, as a user's click does.
            QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &event);
        },
        act);
}

// The entries of the row's context menu, "-" for a separator; empty when none pops up.
QStringList kyRowMenu(QTreeWidget* list, QTreeWidgetItem* row)
{
    QStringList entries;
    kyWithRowMenu(list, row, [&entries](QMenu* menu) {
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
    });
    return entries;
}

// Chooses the entry of the row's context menu with the keys.
void kyChoose(QTreeWidget* list, QTreeWidgetItem* row, const QString& entry)
{
    const bool popped = kyWithRowMenu(list, row, [entry](QMenu* menu) { KyActionTest::chooseEntry(menu, entry); });
    EXPECT_TRUE(popped) << entry.toStdString();
}

QStringList kyChildren(QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; row && i < row->childCount(); ++i)
        texts << row->child(i)->text(0);
    return texts;
}

} // namespace

TEST(KyActionsFrame, RowsStandByGroupWithCustomAtTheTopAndEachGroupInTheManagersOrder)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        for (const bool withCustom : {false, true}) {
            SCOPED_TRACE(withCustom);
            mgr->removeAllCustomActions();
            if (withCustom) {
                mgr->addCustomAction(QStringLiteral("First"), QString(), QStringLiteral("a.ks"));
                mgr->addCustomAction(QStringLiteral("Second"), QString(), QStringLiteral("b.ks"));
            }
            std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
            ASSERT_NE(dialog->getActionsFrame(), nullptr);
            EXPECT_EQ(dialog->getActionsFrame()->objectName(), QStringLiteral("ActionsTab"));
            QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->topLevelItemCount(), 1);
            QTreeWidgetItem* custom = list->topLevelItem(0);
            EXPECT_EQ(custom->text(0), QStringLiteral("Custom"));
            EXPECT_EQ(kyChildren(custom), withCustom ? QStringList({QStringLiteral("First"), QStringLiteral("Second")})
                                                     : QStringList());
            // Every group of the manager once, each with its actions in the manager's order.
            QMap<QString, QList<KyAction*>> expected;
            for (int i = 0; i < mgr->getNumActions(); ++i)
                expected[mgr->getAction(i)->getActionGroup()] << mgr->getAction(i);
            int rows = 0;
            for (int g = 1; g < list->topLevelItemCount(); ++g) {
                QTreeWidgetItem* group = list->topLevelItem(g);
                ASSERT_TRUE(expected.contains(group->text(0))) << group->text(0).toStdString();
                const QList<KyAction*> actions = expected.take(group->text(0));
                ASSERT_EQ(group->childCount(), actions.size()) << group->text(0).toStdString();
                for (int j = 0; j < group->childCount(); ++j) {
                    ASSERT_EQ(group->child(j)->type(), int(KyLVCustomItem::ActionType));
                    auto* row = static_cast<KyLVActionItem*>(group->child(j));
                    EXPECT_EQ(row->getAction(), actions[j]);
                    EXPECT_EQ(row->getAccel(), actions[j]->shortcut()) << actions[j]->metaObject()->className();
                    ++rows;
                }
            }
            EXPECT_TRUE(expected.isEmpty());
            EXPECT_EQ(rows, mgr->getNumActions());
        }
    });
}

TEST(KyActionsFrame, EachKindOfRowOffersItsOwnContextMenu)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->removeAllCustomActions();
        const QString bare = mgr->addCustomAction(QStringLiteral("Bare"), QString(), QStringLiteral("a.ks"));
        const QString dressed = mgr->addCustomAction(QStringLiteral("Dressed"), QString(), QStringLiteral("b.ks"), true,
                                                     QKeySequence(QStringLiteral("Ctrl+Alt+J")), QStringLiteral("x.png"));
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+O"));
        mgr->setAccel(QStringLiteral("KyNewAction"), QString());
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        ASSERT_NE(list, nullptr);
        const QString sep = QStringLiteral("-");
        const QString change = QStringLiteral("Change Keyboard Shortcut");
        const QString clear = QStringLiteral("Clear Keyboard Shortcut");
        const QString icon = QStringLiteral("Change Icon...");
        struct Case
        {
            const char* name;
            QTreeWidgetItem* row;
            QStringList entries;
        };
        const Case cases[] = {
            {"the Custom group", list->topLevelItem(0), {QStringLiteral("Create New Custom Action...")}},
            {"another group", list->topLevelItem(1), {}},
            {"a custom action without key or icon", kyActionRow(list, bare),
             {QStringLiteral("Edit Custom Action..."), QStringLiteral("Delete Custom Action"), sep, change, sep, icon}},
            {"a custom action with key and icon", kyActionRow(list, dressed),
             {QStringLiteral("Edit Custom Action..."), QStringLiteral("Delete Custom Action"), sep, change, clear, sep,
              icon, QStringLiteral("Clear Icon")}},
            {"an action with a key", kyActionRow(list, QStringLiteral("KyOpenAction")),
             {change, clear, QStringLiteral("Default Keyboard Shortcut"), sep, icon, QStringLiteral("Default Icon")}},
            {"an action without a key", kyActionRow(list, QStringLiteral("KyNewAction")),
             {change, QStringLiteral("Default Keyboard Shortcut"), sep, icon, QStringLiteral("Default Icon")}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.row, nullptr);
            EXPECT_EQ(kyRowMenu(list, c.row), c.entries);
        }
    });
}

TEST(KyActionsFrame, AKeyGivenToASecondActionLeavesTheFirstAtOnceAndOnlyTheSecondHoldsItAfterAccept)
{
    KyOwnDisplay display;
    ASSERT_TRUE(display.started);
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+Alt+F7"));
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* first = kyActionRow(list, QStringLiteral("KyOpenAction"));
        QTreeWidgetItem* second = kyActionRow(list, QStringLiteral("KyNewAction"));
        ASSERT_TRUE(first && second);
        ASSERT_EQ(first->text(1), QKeySequence(QStringLiteral("Ctrl+Alt+F7")).toString(QKeySequence::NativeText));
        QString shownWhileWaiting;
        // Once the grabber waits, the keys arrive at it as the window system hands them over.
        QTimer waiter;
        waiter.setInterval(10);
        QObject::connect(&waiter, &QTimer::timeout, [&] {
            auto* grabber = kyGrabber(dialog.get());
            if (!grabber)
                return;
            waiter.stop();
            shownWhileWaiting = second->text(1);
            const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
            QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
            QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, both);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F7, both);
            for (QKeyEvent* key : {&control, &alt, &press, &release})
                QCoreApplication::sendEvent(grabber, key);
        });
        waiter.start();
        // A capture that misses the keys fails the case rather than hanging it.
        QTimer::singleShot(10000, dialog.get(), [&dialog] {
            if (auto* grabber = kyGrabber(dialog.get())) {
                ADD_FAILURE() << "the capture did not end";
                delete grabber;
            }
        });
        kyChoose(list, second, QStringLiteral("Change Keyboard Shortcut"));
        EXPECT_EQ(shownWhileWaiting, QStringLiteral("Please Press a Key"));
        EXPECT_EQ(kyGrabber(dialog.get()), nullptr);
        EXPECT_EQ(static_cast<KyLVBaseItem*>(second)->getAccel(), QKeySequence(QStringLiteral("Ctrl+Alt+F7")));
        EXPECT_TRUE(first->text(1).isEmpty());
        EXPECT_TRUE(static_cast<KyLVBaseItem*>(first)->getAccel().isEmpty());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_EQ(mgr->findAction(QStringLiteral("KyNewAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F7")));
        EXPECT_TRUE(mgr->findAction(QStringLiteral("KyOpenAction"))->shortcut().isEmpty());
    });
}

TEST(KyActionsFrame, ACaptureThatEndsWithoutAKeyKeepsEveryRowsKey)
{
    KyOwnDisplay display;
    ASSERT_TRUE(display.started);
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+Alt+F7"));
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* row = kyActionRow(list, QStringLiteral("KyOpenAction"));
        ASSERT_NE(row, nullptr);
        const QString shown = row->text(1);
        // The grabber taken away under the wait: it ends with nothing captured.
        QTimer waiter;
        waiter.setInterval(10);
        QObject::connect(&waiter, &QTimer::timeout, [&] {
            if (auto* grabber = kyGrabber(dialog.get())) {
                waiter.stop();
                delete grabber;
            }
        });
        waiter.start();
        kyChoose(list, row, QStringLiteral("Change Keyboard Shortcut"));
        EXPECT_EQ(row->text(1), shown);
        EXPECT_EQ(static_cast<KyLVBaseItem*>(row)->getAccel(), QKeySequence(QStringLiteral("Ctrl+Alt+F7")));
    });
}

TEST(KyActionsFrame, TheDialogTakenDownWhileTheGrabberWaitsEndsTheCaptureWithoutTouchingThePage)
{
    KyOwnDisplay display;
    ASSERT_TRUE(display.started);
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        QPointer<KyCustomizeDlg> dialog = kyOpenDialog(window);
        QTreeWidget* list = kyPageList(dialog, "ActionsTab");
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* row = kyActionRow(list, QStringLiteral("KyOpenAction"));
        ASSERT_NE(row, nullptr);
        const QKeySequence before = mgr->findAction(QStringLiteral("KyOpenAction"))->shortcut();
        QTimer waiter;
        waiter.setInterval(10);
        QObject::connect(&waiter, &QTimer::timeout, [&] {
            if (dialog && kyGrabber(dialog.data())) {
                waiter.stop();
                delete dialog.data();
            }
        });
        waiter.start();
        // Asked for the way the list asks, so that nothing of the list's own event handling runs
        // on after the dialog is gone.
        QMetaObject::invokeMethod(dialog->getActionsFrame(), "changeShortcut", Q_ARG(QTreeWidgetItem*, row));
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(mgr->findAction(QStringLiteral("KyOpenAction"))->shortcut(), before);
    });
}

TEST(KyActionsFrame, AnIconInTheImagesFolderIsStoredRelativeToItAndOneElsewhereByItsFullPath)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const QString images = kyApp->getResourcesPath() + QStringLiteral("/images/");
        const QString elsewhere = KyAppTest::home() + QStringLiteral("/pictures/icon.png");
        struct Case
        {
            const char* name;
            QString chosen;
            QString stored;
        };
        const Case cases[] = {
            {"directly in the folder", images + QStringLiteral("open.png"), QStringLiteral("open.png")},
            {"in a folder inside it", images + QStringLiteral("tools/open.jpg"), QStringLiteral("tools/open.jpg")},
            {"in the folder named in other case", images.toUpper() + QStringLiteral("A.png"), QStringLiteral("A.png")},
            {"elsewhere", elsewhere, elsewhere},
            {"elsewhere with back slashes", QString(elsewhere).replace(QLatin1Char('/'), QLatin1Char('\\')), elsewhere},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
            QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
            ASSERT_NE(list, nullptr);
            auto* row = static_cast<KyLVBaseItem*>(kyActionRow(list, QStringLiteral("KyOpenAction")));
            ASSERT_NE(row, nullptr);
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(c.chosen);
            kyChoose(list, row, QStringLiteral("Change Icon..."));
            ASSERT_FALSE(KyMessageService::requests().isEmpty());
            EXPECT_EQ(KyMessageService::requests().last().kind, KyMessageService::OpenFile);
            EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("Select an Image for the Icon"));
            EXPECT_EQ(row->getIconFile(), c.stored);
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
            EXPECT_EQ(mgr->findAction(QStringLiteral("KyOpenAction"))->getIconFile(), c.stored);
        }
        // Cancelled, the row keeps its icon.
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        auto* row = static_cast<KyLVBaseItem*>(kyActionRow(list, QStringLiteral("KyOpenAction")));
        KyMessageService::queueTextAnswer(QString());
        kyChoose(list, row, QStringLiteral("Change Icon..."));
        EXPECT_EQ(row->getIconFile(), elsewhere);
        // "Default Icon" empties it, and the style's icon for the class applies after Accept.
        kyChoose(list, row, QStringLiteral("Default Icon"));
        EXPECT_TRUE(row->getIconFile().isEmpty());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_TRUE(mgr->findAction(QStringLiteral("KyOpenAction"))->getIconFile().isEmpty());
    });
}

TEST(KyActionsFrame, ClearingAndDefaultingAKeyActOnTheRowUntilAccept)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyAction* open = mgr->findAction(QStringLiteral("KyOpenAction"));
        ASSERT_NE(open, nullptr);
        ASSERT_FALSE(open->getDefaultAccel().isEmpty());
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+Alt+F8"));
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        auto* row = static_cast<KyLVBaseItem*>(kyActionRow(list, QStringLiteral("KyOpenAction")));
        ASSERT_NE(row, nullptr);
        kyChoose(list, row, QStringLiteral("Clear Keyboard Shortcut"));
        EXPECT_TRUE(row->getAccel().isEmpty());
        EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F8")));
        kyChoose(list, row, QStringLiteral("Default Keyboard Shortcut"));
        EXPECT_EQ(row->getAccel(), open->getDefaultAccel());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_EQ(open->shortcut(), open->getDefaultAccel());
    });
}

TEST(KyActionsFrame, ANewCustomActionCancelledLeavesNothingAndAcceptedStandsCurrentUnderCustom)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->removeAllCustomActions();
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActionsTab");
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* custom = list->topLevelItem(0);
        custom->setExpanded(false);
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(0);
        kyChoose(list, custom, QStringLiteral("Create New Custom Action..."));
        ASSERT_FALSE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(KyMessageService::requests().last().kind, KyMessageService::Dialog);
        EXPECT_EQ(custom->childCount(), 0);
        EXPECT_EQ(mgr->getNumCustomActions(), 0);

        custom->setExpanded(false);
        KyMessageService::queueAnswer(1);
        kyChoose(list, custom, QStringLiteral("Create New Custom Action..."));
        ASSERT_EQ(custom->childCount(), 1);
        EXPECT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_TRUE(custom->isExpanded());
        EXPECT_EQ(list->currentItem(), custom->child(0));
        EXPECT_EQ(custom->child(0)->text(0), QStringLiteral("New Custom Action"));
        EXPECT_EQ(static_cast<KyLVCustomActionItem*>(custom->child(0))->getName(), mgr->getCustomActionName(0));
    });
}

namespace {

// The open editor of a row being renamed, with its text; empty when none is open.
// The list's open rename editor. Looked up among the list's own children rather than through the
// focus, which another window on a shared display may hold.
QLineEdit* kyOpenEditor(QTreeWidget* list)
{
    const QList<QLineEdit*> editors = list->viewport()->findChildren<QLineEdit*>();
    for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
        if (!(*it)->isHidden())
            return *it;
    }
    return nullptr;
}

QString kyRenaming(QTreeWidget* list)
{
    QLineEdit* editor = kyOpenEditor(list);
    return editor ? editor->text() : QString();
}

QTreeWidgetItem* kyFirstOfType(QTreeWidgetItem* row, int type)
{
    for (int i = 0; row && i < row->childCount(); ++i) {
        if (row->child(i)->type() == type)
            return row->child(i);
    }
    return nullptr;
}

} // namespace

TEST(KyMenusFrame, EachKindOfRowOffersItsOwnContextMenu)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* menus = kyPageList(dialog.get(), "MenusTab");
        QTreeWidget* bars = kyPageList(dialog.get(), "ToolBarsTab");
        ASSERT_TRUE(menus && bars);
        QTreeWidgetItem* main = menus->topLevelItem(0);
        ASSERT_EQ(main->type(), int(KyLVCustomItem::MainMenuType));
        QTreeWidgetItem* sub = kyFirstOfType(main, KyLVCustomItem::MenuSubmenuType);
        QTreeWidgetItem* entry = kyFirstOfType(sub, KyLVCustomItem::MenuActionType);
        QTreeWidgetItem* paneMenu = menus->topLevelItemCount() > 1 ? menus->topLevelItem(1) : nullptr;
        QTreeWidgetItem* bar = bars->topLevelItem(0);
        QTreeWidgetItem* barEntry = bar ? bar->child(0) : nullptr;
        const QString sep = QStringLiteral("-");
        const QString submenu = QStringLiteral("Add Submenu");
        const QString separator = QStringLiteral("Add Separator");
        const QString remove = QStringLiteral("Remove Item");
        const QString toolbar = QStringLiteral("Add Toolbar");
        struct Case
        {
            const char* name;
            QTreeWidget* list;
            QTreeWidgetItem* row;
            QStringList entries;
        };
        const Case cases[] = {
            {"the main menu", menus, main, {submenu}},
            {"a sub-menu", menus, sub, {QStringLiteral("Rename Item"), sep, remove, sep, submenu, separator}},
            {"an entry", menus, entry, {remove, sep, submenu, separator}},
            {"a pane's menu", menus, paneMenu, {submenu, separator}},
            {"a toolbar", bars, bar, {QStringLiteral("Rename Toolbar"), sep, remove, sep, toolbar, separator}},
            {"a toolbar's entry", bars, barEntry, {remove, sep, toolbar, separator}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.row, nullptr);
            EXPECT_EQ(kyRowMenu(c.list, c.row), c.entries);
        }
        EXPECT_EQ(paneMenu->type(), int(KyLVCustomItem::PaneMenuType));
        // A pane without an option menu has no row; one with has its own, in the pane manager's order.
        QList<KyPane*> expected;
        KyPaneMgr* panes = window->getPaneMgr();
        for (int i = 0; i < panes->getNumPanes(); ++i) {
            if (panes->getPane(i)->getOptionsMenu())
                expected << panes->getPane(i);
        }
        ASSERT_EQ(menus->topLevelItemCount(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(static_cast<KyLVPaneMenuItem*>(menus->topLevelItem(i + 1))->getPane(), expected[i]);
        // The toolbars in the pane manager's order, by name.
        QStringList names;
        for (int i = 0; i < bars->topLevelItemCount(); ++i)
            names << bars->topLevelItem(i)->text(0);
        QStringList live;
        for (int i = 0; i < panes->getNumToolBars(); ++i)
            live << panes->getToolBar(i)->objectName();
        EXPECT_EQ(names, live);
    });
}

TEST(KyMenusFrame, ANewSubmenuUnderTheClosedMainMenuOpensItAndRenamesAndASeparatorThereIsRefused)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* menus = kyPageList(dialog.get(), "MenusTab");
        ASSERT_NE(menus, nullptr);
        QTreeWidgetItem* main = menus->topLevelItem(0);
        main->setExpanded(false);
        const int before = main->childCount();
        kyChoose(menus, main, QStringLiteral("Add Submenu"));
        EXPECT_TRUE(main->isExpanded());
        ASSERT_EQ(main->childCount(), before + 1);
        EXPECT_EQ(main->child(0)->type(), int(KyLVCustomItem::MenuSubmenuType));
        EXPECT_EQ(kyRenaming(menus), QStringLiteral("New Menu"));

        // A closed sub-menu directly under the main menu takes no separator behind it.
        QTreeWidgetItem* sub = main->child(1);
        sub->setExpanded(false);
        const int count = main->childCount();
        kyChoose(menus, sub, QStringLiteral("Add Separator"));
        EXPECT_EQ(main->childCount(), count);
        EXPECT_EQ(sub->childCount(), mgr->getMenu()->itemListIterator().at(0)->getSubMenu()->itemListIterator().size());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        const KyActionMenuItem* first = mgr->getMenu()->itemListIterator().at(0);
        EXPECT_EQ(first->type(), KyActionMenuItem::SubMenu);
        EXPECT_EQ(first->getSubMenuLabel(), QStringLiteral("New Menu"));
    });
}

TEST(KyToolBarsFrame, ANewToolbarStandsBehindTheCurrentEntrysToolbarAndARemovedOneStaysRemovedAfterAccept)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        KyPaneMgr* panes = window->getPaneMgr();
        ASSERT_GE(panes->getNumToolBars(), 2);
        const QString gone = panes->getToolBar(0)->objectName();
        const QString kept = panes->getToolBar(1)->objectName();
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* bars = kyPageList(dialog.get(), "ToolBarsTab");
        ASSERT_NE(bars, nullptr);
        QTreeWidgetItem* second = bars->topLevelItem(1);
        ASSERT_GT(second->childCount(), 0);
        kyChoose(bars, second->child(0), QStringLiteral("Add Toolbar"));
        ASSERT_EQ(bars->topLevelItemCount(), panes->getNumToolBars() + 1);
        EXPECT_EQ(bars->topLevelItem(2)->text(0), QStringLiteral("New Toolbar"));
        EXPECT_EQ(kyRenaming(bars), QStringLiteral("New Toolbar"));
        ASSERT_NE(kyOpenEditor(bars), nullptr);
        QTest::keyClick(kyOpenEditor(bars), Qt::Key_Escape);

        kyChoose(bars, bars->topLevelItem(0), QStringLiteral("Remove Item"));
        EXPECT_EQ(bars->topLevelItem(0)->text(0), kept);
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_EQ(panes->findToolBar(gone), nullptr);
        EXPECT_NE(panes->findToolBar(kept), nullptr);
        EXPECT_NE(panes->findToolBar(QStringLiteral("New Toolbar")), nullptr);
    });
}

TEST(KyActionsFrame, DeletingACustomActionTakesItsEntriesFromTheMenusAndToolbarsAtOnceButNotFromTheActivities)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->removeAllCustomActions();
        const QString name = mgr->addCustomAction(QStringLiteral("Doomed"), QString(), QStringLiteral("d.ks"));
        KyPaneMgr* panes = window->getPaneMgr();
        mgr->getMenu()->itemListIterator().at(0)->getSubMenu()->insertCustomAction(name);
        ASSERT_GT(panes->getNumToolBars(), 0);
        panes->getToolBar(0)->insertCustomAction(name);
        KyPaneLayout* layout = panes->createLayout(QStringLiteral("Keeps it"), QString());
        auto* entry = new KyActivityActionItem(KyActivityActionItem::CustomAction);
        entry->setAction(name);
        layout->addActivityActionItem(entry);
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* activities = kyPageList(dialog.get(), "ActivitiesTab");
        ASSERT_NE(activities, nullptr);
        auto activityEntries = [activities] {
            int found = 0;
            for (QTreeWidgetItemIterator it(activities); *it; ++it)
                found += (*it)->type() == KyLVCustomItem::ActivityCustomActionType;
            return found;
        };
        ASSERT_EQ(activityEntries(), 1);
        QTreeWidget* actions = kyPageList(dialog.get(), "ActionsTab");
        QTreeWidget* menus = kyPageList(dialog.get(), "MenusTab");
        QTreeWidget* bars = kyPageList(dialog.get(), "ToolBarsTab");
        ASSERT_TRUE(actions && menus && bars);
        auto count = [&name](QTreeWidget* list, int type) {
            int found = 0;
            for (QTreeWidgetItemIterator it(list); *it; ++it) {
                if ((*it)->type() == type && (type == KyLVCustomItem::MenuCustomActionType
                                                  ? static_cast<KyLVMenuCustomActionItem*>(*it)->getCustomActionName()
                                                  : static_cast<KyLVToolbarCustomActionItem*>(*it)->getCustomActionName()) == name)
                    ++found;
            }
            return found;
        };
        ASSERT_EQ(count(menus, KyLVCustomItem::MenuCustomActionType), 1);
        ASSERT_EQ(count(bars, KyLVCustomItem::ToolbarCustomActionType), 1);
        kyChoose(actions, kyActionRow(actions, name), QStringLiteral("Delete Custom Action"));
        EXPECT_EQ(kyActionRow(actions, name), nullptr);
        EXPECT_EQ(mgr->findCustomAction(name), -1);
        EXPECT_EQ(count(menus, KyLVCustomItem::MenuCustomActionType), 0);
        EXPECT_EQ(count(bars, KyLVCustomItem::ToolbarCustomActionType), 0);
        EXPECT_EQ(activityEntries(), 1);
    });
}

namespace {

// Types the name into the open editor of the list and ends the edit as Return does.
void kyTypeName(QTreeWidget* list, const QString& name)
{
    QLineEdit* editor = kyOpenEditor(list);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, name);
    emit list->itemDelegate()->commitData(editor);
    emit list->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

QStringList kyLabels(const KyPaneMgr* panes)
{
    QStringList labels;
    for (int i = 0; i < panes->getNumLayouts(); ++i)
        labels << panes->getLayout(i)->label();
    return labels;
}

// Two layouts, the first with an action and a custom action on its bar.
void kyTwoLayouts(KyPaneMgr* panes, KyActionMgr* mgr)
{
    panes->removeAllLayouts();
    KyPaneLayout* first = panes->createLayout(QStringLiteral("Pose"), QString());
    panes->createLayout(QStringLiteral("Render"), QString());
    auto* action = new KyActivityActionItem(KyActivityActionItem::Action);
    action->setAction(QStringLiteral("KyOpenAction"));
    first->addActivityActionItem(action);
    mgr->removeAllCustomActions();
    auto* custom = new KyActivityActionItem(KyActivityActionItem::CustomAction);
    custom->setAction(mgr->addCustomAction(QStringLiteral("Mine"), QString(), QStringLiteral("m.ks")));
    first->addActivityActionItem(custom);
}

} // namespace

TEST(KyCustomizeDlg, TheTabsAreActivitiesMenusAndToolBarsInThisOrder)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QStringList texts;
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
            names << tabs->widget(i)->objectName();
        }
        EXPECT_EQ(texts, QStringList({QStringLiteral("Activities"), QStringLiteral("Menus"), QStringLiteral("Tool Bars")}));
        EXPECT_EQ(names, QStringList({QStringLiteral("ActivitiesTab"), QStringLiteral("MenusTab"), QStringLiteral("ToolBarsTab")}));
    });
}

TEST(KyActivitiesFrame, ANewActivityIsRenamedAtTheTopAndARemovedOneIsGoneAfterAccept)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        kyTwoLayouts(panes, mgr);
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActivitiesTab");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Pose"));
        kyChoose(list, list->topLevelItem(1), QStringLiteral("Add Activity"));
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("New Layout"));
        EXPECT_EQ(kyRenaming(list), QStringLiteral("New Layout"));
        kyTypeName(list, QStringLiteral("Sculpt"));
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Sculpt"));
        kyChoose(list, list->topLevelItem(2), QStringLiteral("Remove Item"));
        EXPECT_EQ(kyLabels(panes), QStringList({QStringLiteral("Pose"), QStringLiteral("Render")}));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_EQ(kyLabels(panes), QStringList({QStringLiteral("Sculpt"), QStringLiteral("Pose")}));
    });
}

TEST(KyActivitiesFrame, EachKindOfRowOffersItsOwnMenuAndASeparatorGoesRightBehindItsEntry)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        kyTwoLayouts(panes, mgr);
        ASSERT_GT(panes->getNumToolBars(), 0);
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActivitiesTab");
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* pose = list->topLevelItem(0);
        QTreeWidgetItem* actions = kyFirstOfType(pose, KyLVCustomItem::ActivityActionListType);
        QTreeWidgetItem* toolbars = kyFirstOfType(pose, KyLVCustomItem::ActivityToolbarListType);
        ASSERT_TRUE(actions && toolbars);
        ASSERT_EQ(actions->childCount(), 2);
        ASSERT_GT(toolbars->childCount(), 0);
        const QString sep = QStringLiteral("-");
        struct Case
        {
            const char* name;
            QTreeWidgetItem* row;
            QStringList entries;
        };
        const Case cases[] = {
            {"a layout", pose, {QStringLiteral("Rename Item"), sep, QStringLiteral("Remove Item"), sep, QStringLiteral("Add Activity")}},
            {"an action", actions->child(0), {QStringLiteral("Insert Separator"), sep, QStringLiteral("Remove Item"), sep}},
            {"a custom action", actions->child(1), {QStringLiteral("Insert Separator"), sep, QStringLiteral("Remove Item"), sep}},
            {"the Actions row", actions, {}},
            {"the Toolbars row", toolbars, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(kyRowMenu(list, c.row), c.entries);
        }
        kyChoose(list, actions->child(0), QStringLiteral("Insert Separator"));
        ASSERT_EQ(actions->childCount(), 3);
        EXPECT_EQ(actions->child(1)->type(), int(KyLVCustomItem::ActivitySeparatorType));
        EXPECT_EQ(actions->child(2)->type(), int(KyLVCustomItem::ActivityCustomActionType));

        // A toolbar-state row offers only the switch that changes it.
        QTreeWidgetItem* bar = toolbars->child(0);
        const bool on = panes->getLayout(0)->isToolBarEnabled(bar->text(0));
        EXPECT_EQ(kyRowMenu(list, bar), QStringList({on ? QStringLiteral("Disable Toolbar") : QStringLiteral("Enable Toolbar")}));
        kyChoose(list, bar, on ? QStringLiteral("Disable Toolbar") : QStringLiteral("Enable Toolbar"));
        EXPECT_EQ(kyRowMenu(list, bar), QStringList({on ? QStringLiteral("Enable Toolbar") : QStringLiteral("Disable Toolbar")}));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        KyPaneLayout* applied = panes->getLayout(0);
        ASSERT_EQ(applied->getNumActivityActionItems(), 3);
        EXPECT_EQ(applied->getActivityActionItem(1)->type(), KyActivityActionItem::Separator);
    });
}

TEST(KyActivitiesFrame, ClearingShowActivityBarAndAcceptingHidesTheBar)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        KyPaneMgr* panes = window->getPaneMgr();
        panes->enableActivityBar(true);
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ActivityBarEnabledCbx"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Show Activity Bar"));
        EXPECT_TRUE(box->isChecked());
        dialog->findChild<QTabWidget*>()->setCurrentIndex(0);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(panes->isActivityBarEnabled());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_FALSE(panes->isActivityBarEnabled());
    });
}

TEST(KyActivitiesFrame, LoadingAnUnreadableFileWarnsAndShowsThePaneManagersLayoutsAndSavingWritesThemWithoutPendingEdits)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        kyTwoLayouts(panes, mgr);
        const QString home = KyAppTest::home();
        KyTestHome::writeFile(home + QStringLiteral("/broken.ksx"), "<not a layout");
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* list = kyPageList(dialog.get(), "ActivitiesTab");
        ASSERT_NE(list, nullptr);
        dialog->findChild<QTabWidget*>()->setCurrentIndex(0);
        auto* load = dialog->findChild<QPushButton*>(QStringLiteral("ActivityLoadLayout"));
        auto* save = dialog->findChild<QPushButton*>(QStringLiteral("ActivitySaveLayout"));
        ASSERT_TRUE(load && save);

        // A pending edit, then the layouts saved: the file holds them as they were.
        delete list->topLevelItem(1);
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(home + QStringLiteral("/saved.ksx"));
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_FALSE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Select file to save the layout to"));
        EXPECT_EQ(KyMessageService::requests().first().defaultText, kyApp->getResourcesPath() + QStringLiteral("/layouts"));
        EXPECT_EQ(list->topLevelItemCount(), 1);
        panes->removeAllLayouts();
        ASSERT_EQ(panes->restoreLayout(home + QStringLiteral("/saved.ksx")), 0u);
        EXPECT_EQ(kyLabels(panes), QStringList({QStringLiteral("Pose"), QStringLiteral("Render")}));

        // An unreadable file: the box, then the list refilled from the pane manager.
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(home + QStringLiteral("/broken.ksx"));
        QTest::mouseClick(load, Qt::LeftButton);
        const QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Select layout file to load"));
        EXPECT_EQ(asked[1].icon, KyMessageService::Warning);
        EXPECT_EQ(asked[1].caption, QStringLiteral("Error loading layout"));
        EXPECT_TRUE(asked[1].text.startsWith(QStringLiteral("Error loading layout file: "))) << asked[1].text.toStdString();
        EXPECT_GT(asked[1].text.size(), QStringLiteral("Error loading layout file: ").size());
        EXPECT_EQ(asked[1].buttons, QStringList({QStringLiteral("Ok")}));
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0);
        EXPECT_EQ(shown, kyLabels(panes));

        // A file that cannot be written: its own box.
        const QString locked = home + QStringLiteral("/locked");
        QDir().mkpath(locked);
        if (KyTestHome::denyWrites(locked)) {
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(locked + QStringLiteral("/saved.ksx"));
            QTest::mouseClick(save, Qt::LeftButton);
            ASSERT_EQ(KyMessageService::requests().size(), 2);
            EXPECT_EQ(KyMessageService::requests()[1].caption, QStringLiteral("Error saving layout"));
            EXPECT_TRUE(KyMessageService::requests()[1].text.startsWith(QStringLiteral("Error writing layout file: ")));
        }
    });
}

namespace {

QByteArray kyInterfaceNow(KyActionMgr* mgr)
{
    const QString path = KyAppTest::home() + QStringLiteral("/now.ksx");
    EXPECT_TRUE(mgr->saveInterfaceFile(path));
    return KyTestHome::readFile(path);
}

QStringList kyTopTexts(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

TEST(KyCustomizeDlg, CancelAfterEditsOnTheListPagesBringsTheInterfaceBack)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        mgr->removeAllCustomActions();
        const QString kept = mgr->addCustomAction(QStringLiteral("Kept"), QStringLiteral("d"), QStringLiteral("k.ks"));
        mgr->getMenu()->itemListIterator().at(0)->getSubMenu()->insertCustomAction(kept);
        panes->createLayout(QStringLiteral("Pose"), QString());
        const QByteArray before = kyInterfaceNow(mgr);
        const QStringList layouts = kyLabels(panes);
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* actions = kyPageList(dialog.get(), "ActionsTab");
        QTreeWidget* bars = kyPageList(dialog.get(), "ToolBarsTab");
        QTreeWidget* activities = kyPageList(dialog.get(), "ActivitiesTab");
        ASSERT_TRUE(actions && bars && activities);
        // A custom action made and the one there deleted on the page: both at once in the manager.
        KyMessageService::queueAnswer(1);
        kyChoose(actions, actions->topLevelItem(0), QStringLiteral("Create New Custom Action..."));
        kyChoose(actions, kyActionRow(actions, kept), QStringLiteral("Delete Custom Action"));
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        ASSERT_EQ(mgr->findCustomAction(kept), -1);
        // Pending edits on the other pages.
        kyChoose(bars, bars->topLevelItem(0), QStringLiteral("Remove Item"));
        kyChoose(activities, activities->topLevelItem(0), QStringLiteral("Add Activity"));
        kyChoose(actions, kyActionRow(actions, QStringLiteral("KyOpenAction")), QStringLiteral("Clear Keyboard Shortcut"));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("CancelDialog")), Qt::LeftButton);
        EXPECT_EQ(kyInterfaceNow(mgr), before);
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionName(0), kept);
        EXPECT_EQ(kyLabels(panes), layouts);
    });
}

TEST(KyCustomizeDlg, AfterImportAndRestoreDefaultsTheListPagesShowTheInterfaceAsItIsNow)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        const QString home = KyAppTest::home();
        mgr->removeAllCustomActions();
        mgr->addCustomAction(QStringLiteral("Theirs"), QString(), QStringLiteral("t.ks"));
        mgr->addCustomAction(QStringLiteral("Also Theirs"), QString(), QStringLiteral("a.ks"));
        ASSERT_TRUE(mgr->saveInterfaceFile(home + QStringLiteral("/theirs.ksx")));
        mgr->removeAllCustomActions();
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QStringLiteral("m.ks"));
        mgr->getMenu()->clear();

        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* actions = kyPageList(dialog.get(), "ActionsTab");
        QTreeWidget* menus = kyPageList(dialog.get(), "MenusTab");
        QTreeWidget* bars = kyPageList(dialog.get(), "ToolBarsTab");
        ASSERT_TRUE(actions && menus && bars);
        EXPECT_EQ(kyChildren(actions->topLevelItem(0)), QStringList({QStringLiteral("Mine")}));
        EXPECT_EQ(menus->topLevelItem(0)->childCount(), 0);

        auto* tabs = dialog->findChild<QTabWidget*>();
        auto* button = qobject_cast<QPushButton*>(tabs->cornerWidget(Qt::TopRightCorner));
        ASSERT_NE(button, nullptr);
        auto option = [button](const QString& entry) {
            EXPECT_TRUE(KyActionTest::withPopup([button] { QTest::mouseClick(button, Qt::LeftButton); },
                                                [entry](QMenu* menu) { KyActionTest::chooseEntry(menu, entry); }));
        };
        KyMessageService::queueTextAnswer(home + QStringLiteral("/theirs.ksx"));
        option(QStringLiteral("Import..."));
        EXPECT_EQ(kyChildren(actions->topLevelItem(0)), QStringList({QStringLiteral("Theirs"), QStringLiteral("Also Theirs")}));
        EXPECT_EQ(menus->topLevelItem(0)->childCount(), mgr->getMenu()->itemListIterator().size());
        EXPECT_GT(menus->topLevelItem(0)->childCount(), 0);

        mgr->getMenu()->clear();
        menus->topLevelItem(0)->takeChildren();
        delete bars->topLevelItem(0);
        option(QStringLiteral("Restore Defaults"));
        EXPECT_EQ(kyChildren(actions->topLevelItem(0)), QStringList({QStringLiteral("Theirs"), QStringLiteral("Also Theirs")}));
        EXPECT_GT(mgr->getMenu()->itemListIterator().size(), 0);
        EXPECT_EQ(menus->topLevelItem(0)->childCount(), mgr->getMenu()->itemListIterator().size());
        QStringList live;
        for (int i = 0; i < panes->getNumToolBars(); ++i)
            live << panes->getToolBar(i)->objectName();
        EXPECT_EQ(kyTopTexts(bars), live);
    });
}

TEST(KyCustomizeDlg, AcceptAppliesThePagesInTheOrderActionsViewShortcutsMenusToolBarsActivities)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        KyViewportMgr* viewports = window->getViewportMgr();
        KyAction* open = mgr->findAction(QStringLiteral("KyOpenAction"));
        ASSERT_TRUE(panes && viewports && open);
        const KyViewportMgr::ViewAccelerator orbit = viewports->getAccelerator(KyViewportMgr::OrbitCamera);
        const KyViewportMgr::ViewAccelerator other =
            orbit == KyViewportMgr::CtrlAltShiftMidClick ? KyViewportMgr::CtrlAltShiftRightClick
                                                         : KyViewportMgr::CtrlAltShiftMidClick;
        std::unique_ptr<KyCustomizeDlg> dialog(kyOpenDialog(window));
        QTreeWidget* actions = kyPageList(dialog.get(), "ActionsTab");
        ASSERT_NE(actions, nullptr);
        QTreeWidgetItem* row = kyActionRow(actions, QStringLiteral("KyOpenAction"));
        ASSERT_NE(row, nullptr);
        // The two pages that change nothing unless edited get an edit each: a key on the actions
        // page, and the view page still holds the orbit accelerator of the opening, which the
        // manager has lost since.
        static_cast<KyLVBaseItem*>(row)->setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
        viewports->setAccelerator(KyViewportMgr::OrbitCamera, other);

        // Each page's apply leaves its own trace; the first trace of each gives the order.
        QStringList order;
        QObject probe;
        const auto trace = [&order](const char* page) {
            return [&order, page] {
                if (!order.contains(QLatin1String(page)))
                    order << QLatin1String(page);
            };
        };
        QObject::connect(open, &QAction::changed, &probe, trace("actions"));
        QObject::connect(viewports, &KyViewportMgr::acceleratorsChanged, &probe, trace("view shortcuts"));
        QObject::connect(mgr->getMenu(), &KyActionMenu::itemListChanged, &probe, trace("menus"));
        QObject::connect(panes, &KyPaneMgr::toolbarListChanged, &probe, trace("tool bars"));
        QObject::connect(panes, &KyPaneMgr::layoutListChanged, &probe, trace("activities"));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("AcceptDialog")), Qt::LeftButton);
        EXPECT_EQ(order, QStringList({QStringLiteral("actions"), QStringLiteral("view shortcuts"), QStringLiteral("menus"),
                                      QStringLiteral("tool bars"), QStringLiteral("activities")}));
        EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
        EXPECT_EQ(viewports->getAccelerator(KyViewportMgr::OrbitCamera), orbit);
    });
}
