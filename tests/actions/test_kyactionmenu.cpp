// Action menus on their own: items, rebuilding, separators, sub-menus, copies, the interface
// file's elements, misuse and menus nested into themselves. A core without interface gives the
// toolkit application.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuevent.h"
#include "actions/kyactionmenuitem.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

namespace {

// Counts its rebuilds.
class KyCountingMenu : public KyActionMenu
{
public:
    int builds = 0;

protected:
    void buildMenu(QMenu* popup) override
    {
        ++builds;
        // The base still fills the popup, so a test can check the number of builds and the entries
        // together.
        KyActionMenu::buildMenu(popup);
    }
};

// Counts the rebuild events that reach one object.
class KyMenuEventCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyActionMenuEvent::Type))
            ++count;
        // False passes the event on to the menu. With true the menu would not see it and would not
        // rebuild.
        return false;
    }
};

// Builds a menu from the same short text (flat: actions and separators).
void kyFill(KyActionMenu& menu, const QStringList& entries)
{
    // "S" stands for a separator, so an action of that name cannot be made this way.
    for (const QString& entry : entries) {
        if (entry == QLatin1String("S"))
            menu.insertSeparator();
        else
            menu.insertAction(entry);
    }
}

} // namespace

class KyActionMenuTest : public ::testing::Test
{
protected:
    // gtest makes a new fixture for each test, so the core exists before the test's menus are
    // built and outlives those that are local to its body.
    KyAppTestCore core;
};

// The insertions run without a return to the event loop, so their rebuild requests have to be
// merged into one posted event. The filter counts events and the menu counts builds, which tells a
// surplus event from a surplus build.
TEST_F(KyActionMenuTest, TenInsertionsPostOneEventAndBuildThePopupOnce)
{
    KyCountingMenu menu;
    KyMenuEventCounter counter;
    menu.installEventFilter(&counter);
    // Delivers what the construction may have posted. With the counters then set to zero, just the
    // ten insertions are measured.
    QCoreApplication::processEvents();
    counter.count = 0;
    menu.builds = 0;
    for (int i = 0; i < 10; ++i)
        menu.insertSeparator();
    QCoreApplication::processEvents();
    // The second pass delivers anything posted while the first one ran, so a rebuild that asked
    // for another rebuild would raise the counts to two.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(menu.builds, 1);
    EXPECT_EQ(menu.getMenu()->actions().size(), 10);
}

// Covers the gap between a change and its posted event: a popup opened in that gap must not show
// the old entries.
TEST_F(KyActionMenuTest, APopupOpenedBeforeTheEventShowsTheCurrentItems)
{
    KyCountingMenu menu;
    QCoreApplication::processEvents();
    menu.builds = 0;
    menu.insertSeparator();
    menu.insertMenu(QStringLiteral("&Sub"), new KyActionMenu);
    // Emitting the signal by hand runs the menu's reaction to being opened without putting a
    // window on the screen. The posted event is still waiting, so this build comes from the
    // signal.
    emit menu.getMenu()->aboutToShow();
    EXPECT_EQ(menu.builds, 1);
    ASSERT_EQ(menu.getMenu()->actions().size(), 2);
    EXPECT_TRUE(menu.getMenu()->actions().at(0)->isSeparator());
    EXPECT_EQ(menu.getMenu()->actions().at(1)->text(), QStringLiteral("&Sub"));
    // Nothing changed since: the event that still arrives rebuilds, showing again does not.
    QCoreApplication::processEvents();
    const int afterEvent = menu.builds;
    emit menu.getMenu()->aboutToShow();
    EXPECT_EQ(menu.builds, afterEvent);
}

TEST_F(KyActionMenuTest, SimplifySeparatorsDropsSurplusRuns)
{
    // A run between actions or at the start shrinks to one separator. At the end a run of two or
    // more goes entirely, while a single separator stays: "A,S,S" gives "A:A", but "A,S" gives
    // "A:A,S". The fifth case has both kinds of run.
    const struct
    {
        QStringList before;
        QString after;
    } cases[] = {
        {{"A", "S", "S", "B"}, "A:A,S,A:B"},
        {{"A", "S", "S"}, "A:A"},
        {{"A", "S"}, "A:A,S"},
        {{"S", "S", "A"}, "S,A:A"},
        {{"A", "S", "S", "S", "B", "S", "S"}, "A:A,S,A:B"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        KyActionMenu menu;
        kyFill(menu, c.before);
        menu.simplifySeparators();
        EXPECT_EQ(KyActionTest::menuText(&menu), c.after) << c.before.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(KyActionMenuTest, SubMenusAreFoundByTheirExactLabel)
{
    KyActionMenu menu;
    // getSubMenu() creates the menu when the label is unknown and returns the existing one after
    // that, which is why two calls leave one item.
    KyActionMenu* first = menu.getSubMenu(QStringLiteral("&X"));
    EXPECT_EQ(menu.getSubMenu(QStringLiteral("&X")), first);
    EXPECT_EQ(menu.getNumItems(), 1);
    EXPECT_EQ(menu.findSubMenu(QStringLiteral("&X")), first);
    // The "&" is part of the label and upper and lower case differ, so neither of these near
    // matches may be found.
    EXPECT_EQ(menu.findSubMenu(QStringLiteral("X")), nullptr);
    EXPECT_EQ(menu.findSubMenu(QStringLiteral("&x")), nullptr);
    // Only direct items are searched.
    first->getSubMenu(QStringLiteral("Deep"));
    EXPECT_EQ(menu.findSubMenu(QStringLiteral("Deep")), nullptr);
}

TEST_F(KyActionMenuTest, APaneMenuIsLockedAndSavesOnlyItsType)
{
    KyActionMenu pane(KyActionMenu::Pane);
    // Taken from the menu and not assumed to be zero: whatever a pane menu starts with has to
    // survive the inserts and the clear().
    const int count = pane.getNumItems();
    pane.insertAction(QStringLiteral("KyNewAction"));
    pane.insertSeparator();
    pane.clear();
    EXPECT_EQ(pane.getNumItems(), count);
    // A locked menu cannot take a new sub-menu, so each call returns a separate menu that belongs
    // to the caller. This is why the two differ and the test deletes both.
    KyActionMenu* a = pane.getSubMenu(QStringLiteral("Sub"));
    KyActionMenu* b = pane.getSubMenu(QStringLiteral("Sub"));
    EXPECT_NE(a, b);
    EXPECT_EQ(pane.getNumItems(), count);
    delete a;
    delete b;

    QDomDocument doc;
    QDomElement elem = doc.createElement(QStringLiteral("SubMenu"));
    pane.saveMenu(doc, elem);
    // The type is all that a file needs to hold for a pane menu, so label, items and further
    // attributes must not be written.
    EXPECT_EQ(elem.attribute(QStringLiteral("Type")), QStringLiteral("Pane"));
    EXPECT_EQ(elem.attributes().count(), 1);
    EXPECT_FALSE(elem.hasChildNodes());
}

TEST_F(KyActionMenuTest, ACopyIsDeep)
{
    KyActionMenu source;
    source.insertAction(QStringLiteral("A"));
    source.getSubMenu(QStringLiteral("Sub"))->insertAction(QStringLiteral("B"));
    KyActionMenu copy(source);
    EXPECT_EQ(KyActionTest::menuText(&copy), KyActionTest::menuText(&source));
    // The copy is changed on two levels, in its nested menu and in an item of its own. If either
    // were shared, the source would show "C" or "Z".
    copy.getSubMenu(QStringLiteral("Sub"))->insertAction(QStringLiteral("C"));
    copy.getItem(0)->setAction(QStringLiteral("Z"));
    EXPECT_EQ(KyActionTest::menuText(&source), QStringLiteral("A:A,M:Sub[A:B]"));
    EXPECT_EQ(KyActionTest::menuText(&copy), QStringLiteral("A:Z,M:Sub[A:B,A:C]"));
}

TEST_F(KyActionMenuTest, SavedItemsAreTheInterfaceFileElements)
{
    KyActionMenu menu;
    menu.insertAction(QStringLiteral("KyNewAction"));
    menu.insertSeparator();
    menu.insertCustomAction(QStringLiteral("Mine"));
    menu.getSubMenu(QStringLiteral("Sub"))->insertAction(QStringLiteral("KyOpenAction"));
    // A sub-menu item without a menu is expected to be left out of the file: five items go in and
    // four elements come out.
    auto* empty = new KyActionMenuItem(KyActionMenuItem::SubMenu);
    empty->setSubMenuLabel(QStringLiteral("Nothing"));
    menu.insertItem(empty);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("SubMenu"));
    doc.appendChild(root);
    menu.saveMenu(doc, root);
    EXPECT_EQ(root.attribute(QStringLiteral("Type")), QStringLiteral("Custom"));
    QStringList seen;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QString line = e.tagName();
        // Asking for the attributes in a fixed order keeps the text independent of the order in
        // which the DOM stores them.
        for (const char* name : {"Class", "Name", "Label", "Type"}) {
            if (e.hasAttribute(QLatin1String(name)))
                line += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('=') + e.attribute(QLatin1String(name));
        }
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            line += QStringLiteral(" <") + c.tagName() + QLatin1Char(' ') + c.attribute(QStringLiteral("Class")) + QLatin1Char('>');
        seen << line;
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Action Class=KyNewAction"), QStringLiteral("Separator"),
                                 QStringLiteral("CustomAction Name=Mine"),
                                 QStringLiteral("SubMenu Label=Sub Type=Custom <Action KyOpenAction>")}));
}

TEST_F(KyActionMenuTest, InsertDomElemTakesTheKnownTags)
{
    QDomDocument doc;
    // Six elements stand at the top level, and the unknown tag adds no item, which leaves five.
    // Inside "Sub" the unknown tag is skipped as well, and "Two" after it is still read.
    ASSERT_TRUE(doc.setContent(QStringLiteral(
        "<Menu><Separator/><Action Class=\"KyNewAction\"/><CustomAction Name=\"Mine\"/>"
        "<SubMenu Label=\"&amp;Tabs\" Type=\"Pane\"><Action Class=\"Ignored\"/></SubMenu>"
        "<SubMenu Label=\"Sub\"><Action Class=\"One\"/><Bogus/><SubMenu Label=\"In\" Type=\"Custom\"><Separator/></SubMenu>"
        "<Action Class=\"Two\"/></SubMenu><Bogus Class=\"X\"/></Menu>")));
    KyActionMenu menu;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        menu.insertDomElem(e);
    ASSERT_EQ(menu.getNumItems(), 5);
    EXPECT_EQ(menu.getItem(3)->getSubMenu()->getMenuType(), KyActionMenu::Pane);
    // Takes the pane menu out of the comparison, so the text below shows "M:&Tabs[]" whatever that
    // menu contained.
    menu.getItem(3)->setSubMenu(nullptr);
    EXPECT_EQ(KyActionTest::menuText(&menu), QStringLiteral("S,A:KyNewAction,C:Mine,M:&Tabs[],M:Sub[A:One,M:In[S],A:Two]"));
    // The position applies to the element's own item.
    QDomElement first = doc.documentElement().firstChildElement(QStringLiteral("Action"));
    menu.insertDomElem(first, 0);
    EXPECT_EQ(menu.getItem(0)->getAction(), QStringLiteral("KyNewAction"));
}

TEST_F(KyActionMenuTest, MisuseWarnsAndChangesNothing)
{
    KyActionMenuItem separator(KyActionMenuItem::Separator);
    KyActionMenuItem action(KyActionMenuItem::Action);
    // Each lambda makes one call that does not fit the item's type. The getters have to return a
    // null text or pointer besides warning.
    const struct
    {
        std::function<void()> call;
        QString warning;
    } cases[] = {
        {[&]() { separator.setAction(QStringLiteral("X")); }, "Wrong type of item in call to KyActionMenuItem::setActionClass()"},
        {[&]() { EXPECT_TRUE(separator.getAction().isNull()); }, "Wrong type of item in call to KyActionMenuItem::getActionClass()"},
        {[&]() { action.setSubMenuLabel(QStringLiteral("X")); }, "Wrong type of item in call to KyActionMenuItem::setSubMenuLabel()"},
        {[&]() { EXPECT_TRUE(action.getSubMenuLabel().isNull()); }, "Wrong type of item in call to KyActionMenuItem::getSubMenuLabel()"},
        {[&]() { action.setSubMenu(nullptr); }, "Wrong type of item in call to KyActionMenuItem::setSubMenu()"},
        {[&]() { EXPECT_EQ(action.getSubMenu(), nullptr); }, "Wrong type of item in call to KyActionMenuItem::getSubMenu()"},
    };
    for (const auto& c : cases) {
        // A new catcher for each case ties the one expected warning to that call.
        KyMessageCatcher catcher;
        c.call();
        EXPECT_EQ(catcher.warnings(), QStringList{c.warning});
    }
    EXPECT_TRUE(action.getAction().isEmpty());

    KyActionMenu menu;
    menu.insertAction(QStringLiteral("A"));
    // This item is of a valid type but was not inserted in the menu. It lives on the stack, so the
    // menu must refuse it without deleting it.
    KyActionMenuItem foreign(KyActionMenuItem::Action);
    {
        KyMessageCatcher catcher;
        menu.removeItem(nullptr);
        menu.removeItem(&foreign);
        EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Null pointer passes to KyActionMenu::removeItem()"),
                                                   QStringLiteral("Item could not be found in KyActionMenu::removeItem()")}));
    }
    EXPECT_EQ(menu.getNumItems(), 1);
    // Indices just outside the range on both sides give null.
    EXPECT_EQ(menu.getItem(-1), nullptr);
    EXPECT_EQ(menu.getItem(1), nullptr);
    menu.removeItem(menu.getItem(0));
    EXPECT_FALSE(menu.hasItems());
}

TEST_F(KyActionMenuTest, AMenuIsNeverPutInsideItself)
{
    KyActionMenu top;
    KyActionMenu* middle = top.getSubMenu(QStringLiteral("Middle"));
    KyActionMenu* bottom = middle->getSubMenu(QStringLiteral("Bottom"));
    KyMessageCatcher catcher;
    // The four refused ways are a menu put into itself, an ancestor put into its grandchild, an
    // item that carries an ancestor, and an ancestor set on an item already in place.
    top.insertMenu(QStringLiteral("Self"), &top);
    bottom->insertMenu(QStringLiteral("Loop"), &top);
    auto* item = new KyActionMenuItem(KyActionMenuItem::SubMenu);
    item->setSubMenu(middle);
    bottom->insertItem(item);
    bottom->getSubMenu(QStringLiteral("Leaf"));
    // The refused insertions left bottom empty, so the new leaf is at index 0.
    KyActionMenuItem* leaf = bottom->getItem(0);
    KyActionMenu* leafMenu = leaf->getSubMenu();
    leaf->setSubMenu(&top);
    // A refused setSubMenu() has to leave the item with the menu it had before.
    EXPECT_EQ(leaf->getSubMenu(), leafMenu);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Illegal menu hierarchy in KyActionMenu::insertMenu()"),
                                               QStringLiteral("Illegal menu hierarchy in KyActionMenu::insertMenu()"),
                                               QStringLiteral("Illegal menu hierarchy in KyActionMenu::insertItem()"),
                                               QStringLiteral("Illegal menu hierarchy in KyActionMenuItem::setSubMenu()")}));
    EXPECT_EQ(KyActionTest::menuText(&top), QStringLiteral("M:Middle[M:Bottom[M:Leaf[]]]"));
    // The insertion was refused, so the item still belongs to the test. It lets go of middle,
    // which is still part of top, before it is deleted.
    item->setSubMenu(nullptr);
    delete item;
}
