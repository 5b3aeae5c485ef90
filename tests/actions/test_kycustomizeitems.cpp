// The rows of the customize lists in a core with an interface: their type codes and drag flags,
// what they show of the live interface when made, and how a list writes itself back.
#include "kyactiontest.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionbarstack.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenustack.h"
#include "actions/kyactionmgr.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvactivityactionitem.h"
#include "actions/kylvactivityactionlistitem.h"
#include "actions/kylvactivitycustomactionitem.h"
#include "actions/kylvactivityitem.h"
#include "actions/kylvactivityseparatoritem.h"
#include "actions/kylvactivitytoolbaritem.h"
#include "actions/kylvactivitytoolbarlistitem.h"
#include "actions/kylvbaritem.h"
#include "actions/kylvcustomactionitem.h"
#include "actions/kylvmainmenuitem.h"
#include "actions/kylvmenuactionitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvmenuseparatoritem.h"
#include "actions/kylvmenusubmenuitem.h"
#include "actions/kylvpanemenuitem.h"
#include "actions/kylvtoolbaractionitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"
#include "actions/kylvtoolbarseparatoritem.h"
#include "base/kyapp.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using KyActionTest::menuText;
using KyActionTest::toolBarText;

namespace {

// A row that throws while it applies, as a failing insert would.
class KyThrowingRow : public KyLVCustomItem
{
public:
    // The code 0x1fff is used by no row in the type table below but still carries the 0x1000 bit
    // which that table checks on each row, so the walk runs this row instead of skipping it as
    // foreign.
    explicit KyThrowingRow(QTreeWidgetItem* parent)
        : KyLVCustomItem(parent, 0x1fff)
    {
    }
    // The throw leaves before any call to applyNext(), so the rows that stand below this one under
    // the same parent are not reached through it. What is thrown is a QString, the same type that
    // an entry without a menu throws.
    void apply() override { throw QStringLiteral("Broken row"); }
};

// A row that notes where on the stack its apply ran, to show how deep the walk nests.
class KyProbeRow : public KyLVCustomItem
{
public:
    // The row only borrows the vector. It must outlive each apply() that can reach the row, not
    // just the building of the list.
    KyProbeRow(QTreeWidgetItem* parent, std::vector<quintptr>* frames)
        : KyLVCustomItem(parent, 0x1ffe), m_frames(frames)
    {
    }
    // The address of a local variable stands in for the stack depth. If one row's apply() ran
    // inside that of the row before it, the addresses would move steadily apart; if the rows run
    // one after another from the same loop, they stay close together.
    void apply() override
    {
        // Being volatile and having its address taken, the variable needs a real place in this
        // call's frame.
        volatile char here = 0;
        // Stored as an integer, because the addresses are later compared and subtracted, which
        // pointers to unrelated locals do not allow.
        m_frames->push_back(quintptr(&here));
        // The probe has to pass the walk on like an ordinary row. Without this call the vector
        // could not show how siblings follow each other.
        applyNext();
    }

private:
    std::vector<quintptr>* m_frames;
};

// The text of the rows under a row: column 0 of each child, joined by ",".
QString kyChildTexts(const QTreeWidgetItem* row, int column = 0)
{
    // An empty text still gets its comma, so three rows with a blank one in the middle read
    // "&New,,Mine". A row without children gives an empty string.
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i)
        texts << row->child(i)->text(column);
    return texts.join(QLatin1Char(','));
}

QString kyLayoutEntries(const KyPaneLayout* layout)
{
    // Entries keep the layout's order, and the prefix tells the kinds apart: an action, a
    // separator and a custom action read "A:KyNewAction,S,C:Custom0". A separator shows no name,
    // so a test cannot see one that it might carry.
    QStringList parts;
    for (const KyActivityActionItem* entry : layout->activityActionItemListIterator()) {
        switch (entry->type()) {
        case KyActivityActionItem::Separator:
            parts << QStringLiteral("S");
            break;
        case KyActivityActionItem::Action:
            parts << QStringLiteral("A:") + entry->getAction();
            break;
        case KyActivityActionItem::CustomAction:
            parts << QStringLiteral("C:") + entry->getAction();
            break;
        }
    }
    return parts.join(QLatin1Char(','));
}

// Runs body with a window holding two lists, as the customize dialog holds its action list
// beside the others.
void kyWithLists(const std::function<void(KyActionMgr*, KyPaneMgr*, QTreeWidget*, QTreeWidget*)>& body)
{
    // The lists live inside the callback, so the rows are built, applied and destroyed while the
    // window and its managers exist. Rows read both when made and when applied.
    KyActionTest::runInterface([&](KyMainWindow* window, KyActionMgr* mgr) {
        // A local on the stack: when the callback returns it deletes both lists and the rows still
        // in them, and activity rows then give up their layout references. A test must not keep a
        // row pointer beyond its body.
        QWidget lists;
        auto* layout = new QVBoxLayout(&lists);
        // Some rows made in the second list read the action list, and even add a group to it,
        // without being handed a pointer to it. The action list is therefore made first and both
        // share one parent.
        auto* actionList = new QTreeWidget(&lists);
        auto* list = new QTreeWidget(&lists);
        // Column 0 holds the label. Column 1 holds the shortcut of an action row or the On/Off
        // state of a toolbar row.
        actionList->setColumnCount(2);
        list->setColumnCount(2);
        layout->addWidget(actionList);
        layout->addWidget(list);
        // What an earlier case's interface file left behind.
        mgr->removeAllCustomActions();
        // Tests count on both resets: the first custom action added must be named Custom0, and a
        // layout count of 1 must mean the one just applied. Toolbars are not cleared here, so
        // tests look them up by name or compare with the whole list of the pane manager.
        window->getPaneMgr()->removeAllLayouts();
        body(mgr, window->getPaneMgr(), actionList, list);
    });
}

} // namespace

TEST(KyLVCustomItem, EveryRowAnswersItsTypeCodeAndOnlyEntriesCanBeDragged)
{
    // The activity row is built before the table because it makes its own two children, Actions as
    // child 0 and Toolbars as child 1, and the table uses both as rows to check and as parents for
    // further rows.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr* panes, QTreeWidget* actionList, QTreeWidget* list) {
        auto* group = new KyLVActionGroupItem(actionList, QStringLiteral("File"));
        auto* menu = new KyLVMainMenuItem(list);
        auto* layout = new KyPaneLayout(QStringLiteral("L"), QStringLiteral("D"));
        auto* activity = new KyLVActivityItem(layout, list);
        // Each row is held as a plain QTreeWidgetItem, so type() and flags() are asked the way the
        // tree itself would ask them. Some toolbar and activity entries hang under the main menu
        // row, since neither answer depends on the parent.
        const struct {
            QTreeWidgetItem* row;
            int type;
            bool drag;
        } cases[] = {
            {group, 0x1000, false},
            {new KyLVActionItem(mgr->findAction(QStringLiteral("KyNewAction")), group), 0x1201, true},
            {new KyLVCustomActionItem(QStringLiteral("Custom7"), group), 0x1202, true},
            {menu, 0x1001, false},
            {new KyLVBarItem(list, QStringLiteral("Bar")), 0x1002, true},
            {new KyLVPaneMenuItem(list, panes->getPane(0)), 0x1003, false},
            {new KyLVMenuSubmenuItem(QStringLiteral("&File"), menu), 0x1101, true},
            {new KyLVMenuSeparatorItem(menu), 0x1102, true},
            {new KyLVMenuActionItem(QStringLiteral("KyNewAction"), menu), 0x1103, true},
            {new KyLVMenuCustomActionItem(QStringLiteral("Custom0"), menu), 0x1104, true},
            {new KyLVToolbarSeparatorItem(menu), 0x1105, true},
            {new KyLVToolbarActionItem(QStringLiteral("KyNewAction"), menu), 0x1106, true},
            {new KyLVToolbarCustomActionItem(QStringLiteral("Custom0"), menu), 0x1107, true},
            {activity, 0x1300, true},
            {activity->child(0), 0x1301, false},
            {activity->child(1), 0x1302, false},
            {new KyLVActivityActionItem(QStringLiteral("KyNewAction"), activity->child(0)), 0x1310, true},
            {new KyLVActivityCustomActionItem(QStringLiteral("Custom0"), activity->child(0)), 0x1311, true},
            {new KyLVActivitySeparatorItem(activity->child(0)), 0x1312, true},
            {new KyLVActivityToolbarItem(QStringLiteral("Bar"), true, activity->child(1)), 0x1320, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(QString::number(c.type, 16).toStdString());
            EXPECT_EQ(c.row->type(), c.type);
            // The codes share the bit 0x1000, as in 0x1201 & 0x1000 = 0x1000. A new row type needs
            // a code with that bit too.
            EXPECT_EQ(c.row->type() & 0x1000, 0x1000);
            EXPECT_TRUE(KyLVCustomItem::isCustomItem(c.row));
            EXPECT_EQ(bool(c.row->flags() & Qt::ItemIsDragEnabled), c.drag);
            EXPECT_TRUE(c.row->flags() & Qt::ItemIsEnabled);
        }
        // Renaming is offered where the user may rename: sub-menus, toolbars and layouts.
        EXPECT_TRUE(cases[4].row->flags() & Qt::ItemIsEditable);
        // Index 6 is the sub-menu row and index 4, above, the toolbar row. Adding or moving a line
        // in the table shifts these numbers.
        EXPECT_TRUE(cases[6].row->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(activity->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(menu->flags() & Qt::ItemIsEditable);
        // A plain tree item has type 0, without the 0x1000 bit, and must not be taken for one of
        // the customize rows.
        EXPECT_FALSE(KyLVCustomItem::isCustomItem(new QTreeWidgetItem(list)));
    });
}

TEST(KyLVCustomItem, ActionRowsShowTheActionTheirKeyAndTheirIconFile)
{
    // The icon is set on the action before the row is made, because the row copies text, key and
    // icon path from the action in its constructor.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget* actionList, QTreeWidget*) {
        const QString icon = QDir(KyTestHome::path()).filePath(QStringLiteral("newicon.png"));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // ASSERT returns only from this lambda, which works because it returns void. The rest of
        // the body is skipped, and the interface is still closed in the usual way.
        ASSERT_TRUE(image.save(icon));
        KyAction* action = mgr->findAction(QStringLiteral("KyNewAction"));
        action->setIcon(icon);
        auto* group = new KyLVActionGroupItem(actionList, QStringLiteral("File"));
        auto* row = new KyLVActionItem(action, group);
        EXPECT_EQ(row->text(0), action->text());
        EXPECT_EQ(row->text(0), QStringLiteral("&New"));
        EXPECT_EQ(row->getAccel(), QKeySequence(QStringLiteral("Ctrl+N")));
        // The column shows the platform's own spelling of the key, which differs between systems,
        // so the expected text is made by the same conversion instead of being written out.
        EXPECT_EQ(row->text(1), QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText));
        EXPECT_EQ(row->getIconFile(), icon);
        EXPECT_FALSE(row->icon(0).isNull());
        // A pixel from the middle of the 16 by 16 image proves that the picture came from the
        // file; a non-null icon alone could be some other image.
        EXPECT_EQ(row->icon(0).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
        EXPECT_EQ(row->getAction(), action);

        // An unreadable icon file keeps its path and shows no image.
        row->setIconFile(QStringLiteral("/nowhere/missing.png"));
        EXPECT_EQ(row->getIconFile(), QStringLiteral("/nowhere/missing.png"));
        // The pixmap is tested and not the icon, because a QIcon made from a file name need not be
        // null even when no image can be loaded from it.
        EXPECT_TRUE(row->icon(0).pixmap(QSize(16, 16)).isNull());
    });
}

TEST(KyLVCustomItem, CustomActionRowsOfUnknownNamesMakeAFreshCustomAction)
{
    // The row's constructor has two paths. A name the manager knows fills the row from that action
    // and adds nothing; an unknown one adds a new action to the manager at once, before any
    // apply().
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget* actionList, QTreeWidget*) {
        mgr->addCustomAction(QStringLiteral("Mine"), QStringLiteral("My desc"), QStringLiteral("print(1)"), false,
                             QStringLiteral("Ctrl+Shift+M"), QString());
        // With one action in the emptied manager, the generated name is Custom0, and the next free
        // one will be Custom1.
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        auto* group = new KyLVActionGroupItem(actionList, QStringLiteral("Custom"));
        auto* known = new KyLVCustomActionItem(QStringLiteral("Custom0"), group);
        EXPECT_EQ(known->getName(), QStringLiteral("Custom0"));
        EXPECT_EQ(known->text(0), QStringLiteral("Mine"));
        EXPECT_EQ(known->getMenuText(), QStringLiteral("Mine"));
        EXPECT_EQ(known->getDescription(), QStringLiteral("My desc"));
        EXPECT_EQ(known->getScript(), QStringLiteral("print(1)"));
        EXPECT_FALSE(known->isFile());
        EXPECT_EQ(known->getAccel(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
        // The count is checked again after the row was made, since looking up a known name must
        // not add an action.
        EXPECT_EQ(mgr->getNumCustomActions(), 1);

        // The text passed in is not kept as the name. It becomes the label and the description,
        // while the name is the one the manager generates, here Custom1 at index 1.
        auto* fresh = new KyLVCustomActionItem(QStringLiteral("New Custom Action"), group);
        EXPECT_EQ(fresh->text(0), QStringLiteral("New Custom Action"));
        EXPECT_EQ(fresh->getDescription(), QStringLiteral("New Custom Action"));
        EXPECT_EQ(fresh->getName(), QStringLiteral("Custom1"));
        EXPECT_EQ(mgr->getNumCustomActions(), 2);
        EXPECT_EQ(mgr->getCustomActionName(1), QStringLiteral("Custom1"));
        EXPECT_TRUE(fresh->getAccel().isEmpty());
        // A fresh action starts as a script file, unlike Mine, which was added with the flag false
        // and holds its code directly.
        EXPECT_TRUE(fresh->isFile());
        // The children stand newest first, as the builders expect.
        EXPECT_EQ(kyChildTexts(group), QStringLiteral("New Custom Action,Mine"));

        // Applying writes every field into the manager's action.
        fresh->setMenuText(QStringLiteral("Edited"));
        // An empty description must be written as empty, and not be skipped or replaced by the
        // menu text.
        fresh->setDescription(QString());
        fresh->setScript(QStringLiteral("/scripts/a.ks"));
        fresh->setIsFile(true);
        fresh->setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
        fresh->apply();
        EXPECT_EQ(mgr->getCustomActionText(1), QStringLiteral("Edited"));
        EXPECT_EQ(mgr->getCustomActionDesc(1), QString());
        // With the file flag set, the script field is taken as a path, so it is read back through
        // the file getter.
        EXPECT_EQ(mgr->getCustomActionFile(1), QStringLiteral("/scripts/a.ks"));
        EXPECT_EQ(mgr->getCustomActionShortcut(1), QStringLiteral("Ctrl+Alt+J"));
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Mine")) << "the sibling before it stays";
    });
}

TEST(KyLVCustomItem, EntriesShowTheMenuTextOfWhatTheyName)
{
    // Rows look up their text in two places. The menu's custom action row asks the action list,
    // while the toolbar and activity ones ask the manager, and an edit that has not been applied
    // makes the two answers differ.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget* actionList, QTreeWidget* list) {
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        auto* group = new KyLVActionGroupItem(actionList, QStringLiteral("Custom"));
        // A second group, so that the lookup has to pick the Custom group out of several.
        new KyLVActionGroupItem(actionList, QStringLiteral("File"));
        auto* edited = new KyLVCustomActionItem(QStringLiteral("Custom0"), group);
        // This changes only the row. The manager still holds "Mine", which is what the toolbar and
        // activity rows for Custom0 show further down.
        edited->setMenuText(QStringLiteral("Not yet applied"));
        auto* menu = new KyLVMainMenuItem(list);
        const struct {
            QTreeWidgetItem* row;
            const char* text;
        } cases[] = {
            {new KyLVMenuActionItem(QStringLiteral("KyNewAction"), menu), "&New"},
            {new KyLVMenuActionItem(QStringLiteral("KyNoSuchAction"), menu), ""},
            // The menu's custom-action row reads the action list, where the edit shows at once.
            {new KyLVMenuCustomActionItem(QStringLiteral("Custom0"), menu), "Not yet applied"},
            {new KyLVMenuCustomActionItem(QStringLiteral("Custom9"), menu), ""},
            {new KyLVToolbarActionItem(QStringLiteral("KyNewAction"), menu), "&New"},
            {new KyLVToolbarCustomActionItem(QStringLiteral("Custom0"), menu), "Mine"},
            {new KyLVToolbarCustomActionItem(QStringLiteral("Custom9"), menu), ""},
            {new KyLVActivityActionItem(QStringLiteral("KyNewAction"), menu), "&New"},
            {new KyLVActivityActionItem(QStringLiteral("KyNoSuchAction"), menu), ""},
            {new KyLVActivityCustomActionItem(QStringLiteral("Custom0"), menu), "Mine"},
            {new KyLVMenuSeparatorItem(menu), "----------"},
            {new KyLVToolbarSeparatorItem(menu), "----------"},
            {new KyLVActivitySeparatorItem(menu), "----------"},
        };
        // A name that nothing answers to gives an empty label, not a failure: the row is still
        // made and keeps its place in the list.
        for (const auto& c : cases)
            EXPECT_EQ(c.row->text(0), QString::fromUtf8(c.text)) << c.row->type();
        EXPECT_EQ(menu->text(0), QStringLiteral("Main Menu"));
        KyPane* pane = kyApp->getInterface()->getPaneMgr()->getPane(0);
        auto* paneRow = new KyLVPaneMenuItem(list, pane);
        EXPECT_EQ(paneRow->text(0), pane->objectName() + QStringLiteral(" Tab Menu"));
        EXPECT_EQ(paneRow->getPane(), pane);
    });
}

TEST(KyLVCustomItem, AMenuCustomActionRowMakesTheMissingCustomGroup)
{
    // The manager knows Custom0 but the action list has no row for it. The label therefore stays
    // empty, and the lookup leaves behind an empty Custom group.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget* actionList, QTreeWidget* list) {
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        new KyLVActionGroupItem(actionList, QStringLiteral("File"));
        auto* row = new KyLVMenuCustomActionItem(QStringLiteral("Custom0"), new KyLVMainMenuItem(list));
        EXPECT_EQ(row->text(0), QString()) << "no row of that name yet";
        ASSERT_EQ(actionList->topLevelItemCount(), 2);
        // The new group takes the top place and pushes File down to index 1, as with other rows
        // made later.
        EXPECT_EQ(actionList->topLevelItem(0)->text(0), QStringLiteral("Custom"));
        EXPECT_EQ(actionList->topLevelItem(0)->type(), 0x1000);
    });
}

TEST(KyLVCustomItem, AnActivityRowShowsTheLayoutsEntriesAndToolbars)
{
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr* panes, QTreeWidget*, QTreeWidget* list) {
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        panes->createToolBar(QStringLiteral("One"));
        panes->createToolBar(QStringLiteral("Two"));
        panes->createToolBar(QStringLiteral("Three"));
        auto* layout = new KyPaneLayout(QStringLiteral("Posing"), QStringLiteral("D"));
        const struct {
            KyActivityActionItem::Type type;
            const char* name;
        } entries[] = {{KyActivityActionItem::Action, "KyNewAction"},
                       {KyActivityActionItem::Separator, ""},
                       {KyActivityActionItem::CustomAction, "Custom0"}};
        // The three entries cover the three kinds, in an order where a reversal would show. A
        // separator gets no name, hence the test before setAction().
        for (const auto& e : entries) {
            auto* entry = new KyActivityActionItem(e.type);
            if (e.type != KyActivityActionItem::Separator)
                entry->setAction(QString::fromLatin1(e.name));
            layout->addActivityActionItem(entry);
        }
        layout->setToolbarEnabled(QStringLiteral("Two"), true);
        auto* row = new KyLVActivityItem(layout, list);
        EXPECT_EQ(row->text(0), QStringLiteral("Posing"));
        EXPECT_EQ(row->getLayout(), layout);
        // A new layout starts without references, and the row takes the first one.
        EXPECT_EQ(layout->getRefCount(), 1);
        ASSERT_EQ(row->childCount(), 2);
        EXPECT_EQ(kyChildTexts(row), QStringLiteral("Actions,Toolbars"));
        QTreeWidgetItem* actions = row->child(0);
        // The rows stand in the layout's own order, although a row made by hand goes above its
        // older siblings.
        EXPECT_EQ(kyChildTexts(actions), QStringLiteral("&New,----------,Mine"));
        EXPECT_EQ(actions->child(0)->type(), 0x1310);
        EXPECT_EQ(actions->child(1)->type(), 0x1312);
        EXPECT_EQ(actions->child(2)->type(), 0x1311);
        // The toolbars stand in the reverse of the pane manager's order.
        QStringList reversed;
        // The expected list is built from whatever toolbars the manager holds, including those
        // that were there before this test made its three.
        for (int i = panes->getNumToolBars() - 1; i >= 0; --i)
            reversed << panes->getToolBar(i)->objectName();
        QTreeWidgetItem* bars = row->child(1);
        EXPECT_EQ(kyChildTexts(bars), reversed.join(QLatin1Char(',')));
        for (int i = 0; i < bars->childCount(); ++i) {
            // The cast relies on the Toolbars row holding nothing but toolbar-state rows.
            auto* bar = static_cast<KyLVActivityToolbarItem*>(bars->child(i));
            const bool on = layout->isToolBarEnabled(bar->getToolbarName());
            EXPECT_EQ(bar->isOn(), on) << bar->text(0).toStdString();
            EXPECT_EQ(bar->text(1), on ? QStringLiteral("On") : QStringLiteral("Off"));
        }
        // The index in reversed is also the child index, as the comparison of the two lists above
        // has shown. Only Two was switched on, so one bar of each state is checked by name.
        EXPECT_TRUE(static_cast<KyLVActivityToolbarItem*>(bars->child(reversed.indexOf(QStringLiteral("Two"))))->isOn());
        EXPECT_FALSE(static_cast<KyLVActivityToolbarItem*>(bars->child(reversed.indexOf(QStringLiteral("One"))))->isOn());
        // The row's reference goes with the row; the layout with the last reference.
        layout->ref();
        // The extra reference raises the count to 2, so deleting the row brings it to 1 and the
        // layout can still be asked. Without it the layout would be gone before the next line
        // reads it.
        delete row;
        EXPECT_EQ(layout->getRefCount(), 1);
        layout->unref();
    });
}

TEST(KyLVCustomItem, MenusAndToolbarsApplyUnderTheLabelsOfTheirRows)
{
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr* panes, QTreeWidget*, QTreeWidget* list) {
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        // A main menu row without children empties the main menu.
        auto* empty = new KyLVMainMenuItem(list);
        // The menu must hold something first, or the zero after apply() would prove nothing.
        ASSERT_TRUE(mgr->getMenu()->hasItems());
        empty->apply();
        EXPECT_EQ(mgr->getMenu()->getNumItems(), 0);
        // The next main menu row will stand above this one and its walk goes on to later siblings.
        // Left in the list, the empty row would clear the menu that had just been built.
        delete empty;

        auto* menu = new KyLVMainMenuItem(list);
        // Rows made later stand higher, so this block builds each menu from the bottom up: &Edit
        // is made before &File but comes out after it.
        auto* sub = new KyLVMenuSubmenuItem(QStringLiteral("&Edit"), menu);
        new KyLVMenuCustomActionItem(QStringLiteral("Custom0"), sub);
        new KyLVMenuSeparatorItem(sub);
        new KyLVMenuActionItem(QStringLiteral("KyNoSuchAction"), sub);
        auto* file = new KyLVMenuSubmenuItem(QStringLiteral("&File"), menu);
        new KyLVMenuActionItem(QStringLiteral("KyNewAction"), new KyLVMenuSubmenuItem(QStringLiteral("Inner"), file));
        // The label is changed after the row was made, to show that apply() takes the text in the
        // list and not the one given to the constructor.
        sub->setText(0, QStringLiteral("&Changed"));
        menu->apply();
        // In the changed sub-menu the rows were made as Custom0, separator, KyNoSuchAction and
        // come out in reverse. The action that does not exist is still written by its name, so
        // applying does not drop it.
        EXPECT_EQ(menuText(mgr->getMenu()),
                  QStringLiteral("M:&File[M:Inner[A:KyNewAction]],M:&Changed[A:KyNoSuchAction,S,C:Custom0]"));
        // Each menu that a row pushed has been popped again; one left on the stack would receive
        // the entries of whatever applies next.
        EXPECT_EQ(KyActionMenuStack::depth(), 0);

        auto* bar = new KyLVBarItem(list, QStringLiteral("Bar"));
        new KyLVToolbarCustomActionItem(QStringLiteral("Custom0"), bar);
        new KyLVToolbarSeparatorItem(bar);
        new KyLVToolbarActionItem(QStringLiteral("KyNewAction"), bar);
        bar->setText(0, QStringLiteral("Renamed"));
        bar->apply();
        // getName() keeps the name the row was made with, while the toolbar is created under the
        // label. After a rename the two differ, and a lookup under the old name finds nothing.
        EXPECT_EQ(bar->getName(), QStringLiteral("Bar"));
        EXPECT_EQ(panes->findToolBar(QStringLiteral("Bar")), nullptr);
        KyToolBar* made = panes->findToolBar(QStringLiteral("Renamed"));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(toolBarText(made), QStringLiteral("KyNewAction,S,Custom0"));
        EXPECT_TRUE(made->isHidden());
        EXPECT_EQ(KyActionBarStack::depth(), 0);
    });
}

TEST(KyLVCustomItem, ActivityRowsRebuildTheirLayouts)
{
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr* panes, QTreeWidget*, QTreeWidget* list) {
        mgr->addCustomAction(QStringLiteral("Mine"), QString(), QString());
        panes->createToolBar(QStringLiteral("Shown"));
        panes->createToolBar(QStringLiteral("Hidden"));
        auto* layout = new KyPaneLayout(QStringLiteral("Old"), QStringLiteral("D"));
        layout->addActivityActionItem(new KyActivityActionItem(KyActivityActionItem::Separator));
        layout->setToolbarEnabled(QStringLiteral("Shown"), true);
        layout->setToolbarEnabled(QStringLiteral("Hidden"), true);
        // Starts the manager from no layouts, so the single one found after apply() is the one the
        // row put there.
        panes->removeAllLayouts();
        auto* row = new KyLVActivityItem(layout, list);
        QTreeWidgetItem* actions = row->child(0);
        // Removes the row of the layout's only entry. If apply() added to the old entries instead
        // of replacing them, a separator too many would show up below.
        delete actions->child(0);
        new KyLVActivityCustomActionItem(QStringLiteral("Custom0"), actions);
        new KyLVActivitySeparatorItem(actions);
        new KyLVActivityActionItem(QStringLiteral("KyNewAction"), actions);
        row->setText(0, QStringLiteral("New label"));
        KyLVActivityToolbarItem* hidden = nullptr;
        KyLVActivityToolbarItem* shown = nullptr;
        for (int i = 0; i < row->child(1)->childCount(); ++i) {
            auto* bar = static_cast<KyLVActivityToolbarItem*>(row->child(1)->child(i));
            // Found by stored name and not by position, since the manager may hold other toolbars
            // as well.
            if (bar->getToolbarName() == QStringLiteral("Hidden"))
                hidden = bar;
            if (bar->getToolbarName() == QStringLiteral("Shown"))
                shown = bar;
        }
        // Both pointers are used from here on, so the test stops if either toolbar has no row.
        ASSERT_TRUE(hidden && shown);
        ASSERT_TRUE(hidden->isOn());
        // On these rows setEnabled() switches the toolbar's state in column 1, not the item flag
        // that greys out a tree row.
        hidden->setEnabled(false);
        EXPECT_FALSE(hidden->isOn());
        EXPECT_EQ(hidden->text(1), QStringLiteral("Off"));
        EXPECT_FALSE(hidden->isDisabled()) << "the row itself stays enabled";
        // A toolbar-state row applies under the name it was made with.
        shown->setText(0, QStringLiteral("Something else"));

        row->apply();
        EXPECT_EQ(layout->label(), QStringLiteral("New label"));
        // The three entry rows were made as Custom0, separator, KyNewAction, so the list reads
        // them from the top as action, separator, custom action.
        EXPECT_EQ(kyLayoutEntries(layout), QStringLiteral("A:KyNewAction,S,C:Custom0"));
        EXPECT_FALSE(layout->isToolBarEnabled(QStringLiteral("Hidden")));
        EXPECT_TRUE(layout->isToolBarEnabled(QStringLiteral("Shown")));
        ASSERT_EQ(panes->getNumLayouts(), 1);
        // The layout is changed in place and the same object is handed to the manager, so pointers
        // to it stay good.
        EXPECT_EQ(panes->getLayout(0), layout);
        // The current layout is shared state that the entry rows write to while their activity row
        // applies. It must be null afterwards, or loose rows would change the last layout.
        EXPECT_EQ(KyLVActivityItem::getCurrentLayout(), nullptr);

        // Outside an activity row there is no layout to add to.
        list->clear();
        // Clearing the list deleted the activity row and its reference. The layout is still read
        // below, so it now depends on the manager holding it.
        auto* group = new KyLVActionGroupItem(list, QStringLiteral("Loose"));
        new KyLVActivityToolbarItem(QStringLiteral("Shown"), false, group);
        new KyLVActivitySeparatorItem(group);
        new KyLVActivityCustomActionItem(QStringLiteral("Custom0"), group);
        new KyLVActivityActionItem(QStringLiteral("KyNewAction"), group);
        // The group sets no current layout, so its four children have nowhere to write. One of
        // them says Shown is off, and the state check below would catch it if it got through.
        group->apply();
        EXPECT_EQ(kyLayoutEntries(layout), QStringLiteral("A:KyNewAction,S,C:Custom0"));
        EXPECT_TRUE(layout->isToolBarEnabled(QStringLiteral("Shown")));
        EXPECT_EQ(panes->getNumLayouts(), 1);
    });
}

TEST(KyLVCustomItem, AFailureWhileAMenuOrToolbarAppliesIsWarnedAndTheWalkGoesOn)
{
    // The three row kinds that open a menu or toolbar must each catch a child's failure, warn,
    // clean up their stack and go on to the next sibling. What was inserted before the failure
    // stays.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr* panes, QTreeWidget*, QTreeWidget* list) {
        KyPane* pane = panes->getPane(0);
        ASSERT_NE(pane, nullptr);
        // The table holds functions, not rows, because each case clears the list first. The items
        // are also read late, after apply() has built them.
        const struct {
            const char* name;
            std::function<KyLVCustomItem*()> make;
            std::function<QString()> items;
            const char* warning;
        } cases[] = {
            {"main menu", [&]() { return new KyLVMainMenuItem(list); }, [&]() { return menuText(mgr->getMenu()); },
             "Unknown error occurred while building main menu in KyLVMainMenuItem::apply()"},
            {"option menu", [&]() { return new KyLVPaneMenuItem(list, pane); },
             [&]() { return menuText(pane->getOptionsMenu()); },
             "Unknown error occurred while building option menu in KyLVPaneMenuItem::apply()"},
            {"toolbar", [&]() { return new KyLVBarItem(list, QStringLiteral("Broken")); },
             [&]() { return toolBarText(panes->findToolBar(QStringLiteral("Broken"))); },
             "Unknown error occurred while building toolbar in KyToolBarItem::apply()"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            list->clear();
            // The next sibling, made first to stand last, must still apply.
            auto* after = new KyLVBarItem(list, QStringLiteral("After"));
            // Gives the sibling a visible content, so the check below shows that it was filled and
            // not merely created.
            new KyLVToolbarActionItem(QStringLiteral("KyNewAction"), after);
            KyLVCustomItem* row = c.make();
            const bool toolbar = row->type() == 0x1002;
            // Inserted before the failure: the entry below the sub-menu (or the separator).
            new KyThrowingRow(row);
            // Made after the throwing row, so it stands above it and applies first. For a menu the
            // order is Sub with KyNewAction inside, then the throw, which leaves
            // "M:Sub[A:KyNewAction]".
            if (toolbar) {
                new KyLVToolbarSeparatorItem(row);
            } else {
                new KyLVMenuActionItem(QStringLiteral("KyNewAction"), new KyLVMenuSubmenuItem(QStringLiteral("Sub"), row));
            }
            // Begins only once the rows are built, and is made anew for each case, so a warning
            // from an earlier case cannot satisfy this one.
            KyMessageCatcher messages;
            row->apply();
            EXPECT_TRUE(messages.hasWarning(QString::fromLatin1(c.warning))) << messages.all().join('\n').toStdString();
            EXPECT_EQ(c.items(), toolbar ? QStringLiteral("S") : QStringLiteral("M:Sub[A:KyNewAction]"));
            // The exception skips the normal way out of the row, so this shows that the stacks are
            // also popped on the failing path.
            EXPECT_EQ(KyActionMenuStack::depth(), 0);
            EXPECT_EQ(KyActionBarStack::depth(), 0);
            ASSERT_NE(panes->findToolBar(QStringLiteral("After")), nullptr);
            EXPECT_EQ(toolBarText(panes->findToolBar(QStringLiteral("After"))), QStringLiteral("KyNewAction"));
            // Without this, the After toolbar of this case would still be there in the next one
            // and its check would pass without the walk having gone on.
            panes->removeAllToolBars();
        }
    });
}

TEST(KyLVCustomItem, AnEntryWithoutAMenuThrowsAndEndsInTheMenusWarning)
{
    // A group opens neither a menu nor a toolbar, so entries applied directly under it find both
    // stacks empty. No row on the way catches the error, and it reaches the test as a QString.
    kyWithLists([](KyActionMgr*, KyPaneMgr*, QTreeWidget*, QTreeWidget* list) {
        auto* group = new KyLVActionGroupItem(list, QStringLiteral("Loose"));
        const struct {
            KyLVCustomItem* row;
            const char* message;
        } cases[] = {
            {new KyLVMenuActionItem(QStringLiteral("KyNewAction"), group), "No menu in KyActionMenuStack"},
            {new KyLVMenuSeparatorItem(group), "No menu in KyActionMenuStack"},
            {new KyLVMenuSubmenuItem(QStringLiteral("Sub"), group), "No menu in KyActionMenuStack"},
            {new KyLVToolbarCustomActionItem(QStringLiteral("Custom0"), group), "No menu in KyActionBarStack"},
            {new KyLVToolbarSeparatorItem(group), "No menu in KyActionBarStack"},
        };
        for (const auto& c : cases) {
            KyMessageCatcher messages;
            QString thrown;
            try {
                c.row->apply();
            } catch (const QString& message) {
                // If nothing is thrown, the string stays empty and the comparison below fails.
                thrown = message;
            }
            EXPECT_EQ(thrown, QString::fromLatin1(c.message));
            EXPECT_TRUE(messages.hasDebug(QStringLiteral("Empty stack in KyTStack::current()")));
        }
        // Inside a toolbar, the same failure of a menu entry ends in the toolbar's warning.
        delete group;
        // The rows in the table went with the group, so it must not be read from here on.
        auto* bar = new KyLVBarItem(list, QStringLiteral("Bar"));
        // The toolbar fills only the toolbar stack. The menu entry asks the menu stack, which is
        // still empty, and throws although it stands inside a container.
        new KyLVMenuActionItem(QStringLiteral("KyNewAction"), bar);
        KyMessageCatcher messages;
        bar->apply();
        EXPECT_TRUE(messages.hasWarning(QStringLiteral("Unknown error occurred while building toolbar in KyToolBarItem::apply()")));
    });
}

TEST(KyLVCustomItem, RowsOfAnotherKindAreSkippedWithAWarning)
{
    // The foreign items are put in two positions because the walk checks types in two places: when
    // it enters the first child, and when it steps from one sibling to the next.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget*, QTreeWidget* list) {
        auto* menu = new KyLVMainMenuItem(list);
        auto* sub = new KyLVMenuSubmenuItem(QStringLiteral("Sub"), menu);
        new KyLVMenuSeparatorItem(sub);
        // Goes above the separator. With the two rows added after it, the final order is first
        // foreign, KyNewAction, foreign, separator.
        sub->insertChild(0, new QTreeWidgetItem(QStringList(QStringLiteral("foreign")), 7));
        new KyLVMenuActionItem(QStringLiteral("KyNewAction"), sub);
        sub->insertChild(0, new QTreeWidgetItem(QStringList(QStringLiteral("first foreign"))));
        KyMessageCatcher messages;
        menu->apply();
        // The whole list is compared, so each foreign row must give exactly one warning: the first
        // as a child, the second as a sibling after KyNewAction.
        EXPECT_EQ(messages.warnings(), QStringList({QStringLiteral("Wrong child type in KyLVCustomItem::applyChildren()"),
                                                    QStringLiteral("Wrong sibling type in KyLVCustomItem::applyNext()")}));
        // Both real entries are there, so a foreign row is stepped over and does not end the walk,
        // even in first place.
        EXPECT_EQ(menuText(mgr->getMenu()), QStringLiteral("M:Sub[A:KyNewAction,S]"));
    });
}

TEST(KyLVCustomItem, FiveThousandSiblingsApplyWithoutNesting)
{
    // A list can be long, and a walk in which each row calls the next would use up more stack with
    // every sibling.
    kyWithLists([](KyActionMgr* mgr, KyPaneMgr*, QTreeWidget*, QTreeWidget* list) {
        std::vector<quintptr> frames;
        auto* group = new KyLVActionGroupItem(list, QStringLiteral("Many"));
        for (int i = 0; i < 5000; ++i)
            new KyProbeRow(group, &frames);
        group->apply();
        ASSERT_EQ(frames.size(), 5000u);
        const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
        // Nested calls would put 4999 levels between the first and last probe. Even one byte a
        // level would pass the limit of 4096, while calls from the same depth differ by little or
        // nothing.
        EXPECT_LT(*high - *low, 4096u) << "each sibling ran one frame deeper than the last";

        // This row stands above the group, so its walk can go on into the probes and push to
        // frames again. The size is therefore checked before this point, and the vector must still
        // be alive.
        auto* menu = new KyLVMainMenuItem(list);
        for (int i = 0; i < 5000; ++i)
            new KyLVMenuSeparatorItem(menu);
        menu->apply();
        // Neighbouring separators are not merged, so the count shows that no sibling was lost on
        // the long walk.
        EXPECT_EQ(mgr->getMenu()->getNumItems(), 5000);
    });
}
