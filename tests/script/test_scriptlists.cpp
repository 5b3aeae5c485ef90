// List boxes, list views and their items as scripts see them, clicked as a user clicks them.
#include "kyscripttest.h"

#include "script/kylistviewitem.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

// Drives list boxes and list views from scripts and with simulated clicks and keys, then compares
// what the scripts read back. Signal handlers written in script push what they hear into an array
// on the list itself, so a later snippet can read it after the C++ side has clicked. Much of the
// checking is about identity: a row asked for again must be the same script object that was made
// for it. The last cases follow lifetimes, where a script object can outlast its row, or a row
// taken out of its list can depend on its object alone. Null and undefined become empty strings
// when an array is joined, so gaps between commas in the expected texts mean "no item".
class KyScriptListTest : public KyScriptUiTest
{
};

// Separates two notions: after a click on empty space no row is selected, yet row 2 stays the
// current one.
TEST_F(KyScriptListTest, AClickOnAListBoxRowTellsTheRowAndBelowTheRowsNone)
{
    // The list has to be shown and its events processed before the row rectangles can be trusted
    // to match what a click hits.
    share(QStringLiteral("lb"), value(QStringLiteral(
        "var lb = new ListBox(top); lb.setGeometry(0, 0, 200, 300); ['one', 'two', 'three'].forEach(function(t) { lb.insertItem(t); });"
        "lb.heard = []; lb.clicked.connect(function(row) { lb.heard.push(row); }); top.show(); return lb;")));
    auto* list = qobject_cast<QListWidget*>(widget(QStringLiteral("lb")));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list.
    const QRect third = list->visualItemRect(list->item(2));
    ASSERT_TRUE(third.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(text(QStringLiteral("return lb.selected;")), QStringLiteral("2"));
    // A click where no row is leaves no row selected, as the toolkit's lists do.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(third.center().x(), third.bottom() + 40));
    EXPECT_EQ(text(QStringLiteral("return lb.heard.join();")), QStringLiteral("2,-1"));
    EXPECT_EQ(text(QStringLiteral("return [lb.currentItem, lb.currentText, lb.selected].join();")), QStringLiteral("2,three,-1"));
}

// Values out of range leave the setting as it was: selectionMode 2 survives both 7 and -1, and
// removing row 40 removes nothing.
TEST_F(KyScriptListTest, AListBoxFindsRowsByTheirBeginningAndKeepsItsModes)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // The rows are xyz, ABC, abc, abd. Looking for 'ab' stops at row 1, ABC, since case is ignored
    // and the first match wins; 'zz' matches nothing and leaves the current row at -1. Sorting
    // with false is descending, so xyz comes first and ABC last.
    const Case cases[] = {
        {"lb.currentText = 'ab'; return [lb.currentItem, lb.currentText].join();", "1,ABC"},
        {"lb.currentText = 'zz'; return lb.currentItem;", "-1"},
        {"lb.selectionMode = lb.Multi; lb.setSelected(0, true); lb.setSelected(2, true); var n = lb.isSelected(2);"
         "lb.clearSelection(); return [n, lb.isSelected(0), lb.isSelected(1), lb.isSelected(2), lb.selected].join();",
         "true,false,false,false,-1"},
        {"lb.selectionMode = 2; lb.selectionMode = 7; lb.selectionMode = -1; return lb.selectionMode;", "2"},
        {"lb.selectionMode = lb.NoSelection; lb.setSelected(1, true); return [lb.selectionMode, lb.isSelected(1)].join();",
         "3,false"},
        {"lb.selected = 3; return [lb.selected, lb.currentItem, lb.text(3), lb.text(9) === ''].join();", "3,3,abd,true"},
        {"lb.selectionMode = lb.Multi; lb.selectAll(true); lb.setSelected(0, false); lb.invertSelection();"
         "return [lb.isSelected(0), lb.isSelected(1)].join();",
         "true,false"},
        {"lb.removeItem(0); lb.removeItem(40); return [lb.count, lb.text(0)].join();", "3,ABC"},
        {"lb.sort(false); return [lb.text(0), lb.text(3)].join();", "xyz,ABC"},
        {"lb.columnMode = lb.FitToWidth; lb.rowMode = 9; return [lb.columnMode, lb.rowMode].join();", "1,2"},
        {"lb.variableHeight = false; return [lb.variableHeight, lb.variableWidth].join();", "false,false"},
    };
    for (const Case& c : cases) {
        // A new list box for each row, so modes and selections do not carry over.
        EXPECT_EQ(text(QStringLiteral("var lb = new ListBox(top); ['xyz', 'ABC', 'abc', 'abd'].forEach(function(t) { lb.insertItem(t); });")
                       + QString::fromLatin1(c.code))
                      .toStdString(),
                  c.expected)
            << c.code;
    }
}

// The same list view serves the whole table, so the order of the rows matters.
TEST_F(KyScriptListTest, AListViewHandsOutTheScriptObjectsOfItsRows)
{
    share(QStringLiteral("lv"), value(QStringLiteral("var lv = new ListView(top); lv.addColumn('Name'); lv.addColumn('Size'); return lv;")));
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // A new item goes in front: after a and then b, firstChild() is b and its next sibling is a.
    // Finding 'APPLE' fails by default but succeeds with ExactMatch given alone, so the default
    // search minds case and that one does not. When c already lies under a, c.insertItem(a) would
    // close a circle; it is ignored and a keeps no parent.
    const Case cases[] = {
        {"return [lv.firstChild(), lv.lastItem(), lv.currentItem(), lv.childCount, lv.columns, lv.columnText(1)].join();",
         ",,,0,2,Size"},
        {"var a = new ListViewItem(lv, 1); var first = lv.firstChild() === a; var b = new ListViewItem(lv, 2);"
         "return [first, lv.firstChild() === b, b.nextSibling() === a, a.nextSibling(), lv.childCount].join();",
         "true,true,true,,2"},
        {"var a = new ListViewItem(lv); a.setText(0, 'Apple'); var b = new ListViewItem(lv); b.setText(0, 'apple');"
         "return [lv.findItem('apple', 0) === b, lv.findItem('Apple', 0) === a, lv.findItem('APPLE', 0),"
         " lv.findItem('APPLE', 0, lv.ExactMatch) !== null, lv.findItem('ppl', 0, lv.Contains) !== null, lv.findItem('x', 5)].join();",
         "true,true,,true,true,"},
        {"var a = new ListViewItem(lv); var c = new ListViewItem(a, 3); return [c.listView() === lv, c.parent() === a,"
         " c.depth(), a.childCount(), a.firstChild() === c].join();",
         "true,true,1,1,true"},
        {"var a = new ListViewItem(lv); a.setText(1, 'big'); lv.removeColumn(0); return [lv.columns, a.text(0), lv.columnText(0)].join();",
         "1,big,Size"},
        {"var a = new ListViewItem(lv); var b = new ListViewItem(lv); var c = new ListViewItem(b); b.removeItem(c);"
         "var taken = [c.listView(), b.childCount()]; a.insertItem(c); c.insertItem(a);"
         "return taken.concat([c.parent() === a, c.listView() === lv, a.parent()]).join();",
         ",0,true,true,"},
        {"var a = new ListViewItem(lv); var b = new ListViewItem(lv); b.moveItem(a); return lv.firstChild() === a;", "true"},
        {"var a = new ListViewItem(lv); lv.setOpen(a, true); var c = new ListViewItem(a); a.setText(0, 'x');"
         "return [lv.isOpen(a), a.open, lv.lastItem() === c, a.itemBelow() === c, c.itemAbove() === a].join();",
         "true,true,true,true,true"},
        {"var a = new ListViewItem(lv); lv.setSelected(a, true); return [lv.selectedItem() === a, lv.isSelected(a), a.selected].join();",
         "true,true,true"},
        {"lv.selectionMode = 7; lv.resizeMode = 9; lv.defaultRenameAction = 4; lv.resizeMode = lv.AllColumns;"
         "return [lv.selectionMode, lv.resizeMode, lv.defaultRenameAction, lv.itemMargin].join();",
         "0,1,0,1"},
        {"lv.setSelected(null, true); lv.setCurrentItem(undefined); lv.ensureItemVisible(null); lv.deleteItem(null);"
         "return [lv.isSelected(null), lv.isOpen(null), lv.childCount].join();",
         "false,false,0"},
    };
    for (const Case& c : cases) {
        // Takes away the items only. Columns stay, so after the row that removes column 0 the view
        // has just 'Size' for the rows that follow, and changed modes stay too.
        text(QStringLiteral("lv.clear();"));
        EXPECT_EQ(text(QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
    }
}

// A click on empty space still emits the signal, with no item, so the handler must test its
// argument before reading the id.
TEST_F(KyScriptListTest, AClickOnAListViewRowTellsItsScriptObject)
{
    share(QStringLiteral("lv"), value(QStringLiteral(
        "var lv = new ListView(top); lv.addColumn('Name'); lv.setGeometry(0, 0, 200, 200);"
        "lv.a = new ListViewItem(lv, 4); lv.a.setText(0, 'a'); lv.heard = [];"
        "lv.clicked.connect(function(item) { lv.heard.push(item ? item.id : 'none'); });"
        "lv.returnPressed.connect(function(item) { lv.heard.push('return ' + item.id); }); top.show(); return lv;")));
    auto* view = qobject_cast<QTreeWidget*>(widget(QStringLiteral("lv")));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    const QRect row = view->visualItemRect(view->topLevelItem(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.bottom() + 60));
    // Return is reported for the current item, so it is set here and does not depend on what the
    // click on empty space left behind.
    view->setCurrentItem(view->topLevelItem(0));
    // Keys go to the view itself, unlike the clicks, which need its viewport.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(text(QStringLiteral("return lv.heard.join();")), QStringLiteral("4,none,return 4"));
}

// State 0 is off, 2 is on and 1 is in between. In the last part the controller of type 3 turns
// both children on; with c1 off and c2 on it reads 1, and with c1 on again it reads 2. Of the two
// radio rows, turning on r2 turns r1 off.
TEST_F(KyScriptListTest, CheckItemsTurnOnByStateAndIgnoreTheStateTheyHave)
{
    share(QStringLiteral("lv"), value(QStringLiteral("var lv = new ListView(top); lv.addColumn('Options'); return lv;")));
    share(QStringLiteral("box"), value(QStringLiteral("return new KyCheckListItem(lv, 1, 7);")));
    auto* view = qobject_cast<QTreeWidget*>(widget(QStringLiteral("lv")));
    // Counts changes at the tree, which shows whether an assignment reached the row even when the
    // value read back is the same.
    QSignalSpy changes(view, &QTreeWidget::itemChanged);
    EXPECT_EQ(text(QStringLiteral("var a = [box.on, box.state]; box.state = 2; return a.concat([box.on, box.state]).join();")),
              QStringLiteral("false,0,true,2"));
    EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
    // Counted after the first real change, so the check below sees only what the repeated and
    // refused values cause.
    const qsizetype after = changes.size();
    // The first two assignments repeat what the item already has, 9 is out of range, and 1 is
    // refused while tristate is off.
    EXPECT_EQ(text(QStringLiteral("box.on = true; box.state = 2; box.state = 9; box.state = 1; return box.state;")), QStringLiteral("2"));
    EXPECT_EQ(changes.size(), after);
    // With tristate on, the same state 1 is accepted, and on reads false for it.
    EXPECT_EQ(text(QStringLiteral("box.tristate = true; box.state = 1; return [box.tristate, box.state, box.on].join();")),
              QStringLiteral("true,1,false"));

    // Radio rows under their controller are exclusive; a check-box controller sets and shows its
    // children's state.
    EXPECT_EQ(text(QStringLiteral(
                  "var radios = new KyCheckListItem(lv); var r1 = new KyCheckListItem(radios, 0, 1); var r2 = new KyCheckListItem(radios, 0, 2);"
                  "r1.on = true; r2.on = true; var a = [r1.on, r2.on, radios.type, radios.on];"
                  "var all = new KyCheckListItem(lv, 3); var c1 = new KyCheckListItem(all, 1); var c2 = new KyCheckListItem(all, 1);"
                  "all.on = true; a.push(c1.on, c2.on); c1.on = false; a.push(all.state); c1.on = true; a.push(all.state);"
                  "return a.join();")),
              QStringLiteral("false,true,2,false,true,true,1,2"));
}

TEST_F(KyScriptListTest, ObjectsOfRemovedRowsAnswerEmptyValuesAndGoWhenLetGo)
{
    share(QStringLiteral("lv"), value(QStringLiteral("var lv = new ListView(top); lv.addColumn('Name'); return lv;")));
    // The array keeps all three script objects reachable, including c, whose row is deleted at
    // once.
    share(QStringLiteral("rows"), value(QStringLiteral(
        "var a = new ListViewItem(lv, 5); a.setText(0, 'a'); var b = new KyCheckListItem(a, 1); var c = new ListViewItem(lv, 6);"
        "c.setText(0, 'c'); lv.deleteItem(c); return [a, b, c];")));
    // A QPointer watches the object without owning it. The script value is a temporary, so after
    // this statement only the row in the list relates to the object.
    QPointer<QObject> dropped = value(QStringLiteral("var d = new ListViewItem(lv, 8); return d;")).toQObject();
    ASSERT_FALSE(dropped.isNull());
    // The count of 2 is made up of a and the row with id 8: c is deleted, and b lies under a and
    // is not counted at the top.
    EXPECT_EQ(text(QStringLiteral("var c = rows[2]; c.setText(0, 'again'); c.deleteItem(rows[0]);"
                                  "return [c.text(0) === '', c.childCount(), c.listView(), c.firstChild(), c.open, lv.childCount].join();")),
              QStringLiteral("true,0,,,false,2"));
    // Removes the rows of a and b while the script still holds their objects; the setters that
    // follow must then do nothing.
    text(QStringLiteral("lv.clear();"));
    EXPECT_EQ(text(QStringLiteral("var a = rows[0], b = rows[1]; b.on = true; a.insertItem(b); a.open = true;"
                                  "return [a.text(0) === '', b.on, b.state, a.firstChild(), lv.childCount, lv.firstChild()].join();")),
              QStringLiteral("true,false,0,,0,"));
    // What no script holds goes; what a script holds stays until it lets go.
    for (int i = 0; i < 3 && dropped; ++i)
        collect();
    // A few rounds are allowed because one collection may not be enough; the loop ends as soon as
    // the object is gone.
    EXPECT_TRUE(dropped.isNull());
    QPointer<QObject> held = value(QStringLiteral("return rows[0];")).toQObject();
    // Replaces the shared array with undefined, which drops the last script reference to a.
    // Without this, held could not go.
    share(QStringLiteral("rows"), QJSValue());
    for (int i = 0; i < 3 && held; ++i)
        collect();
    EXPECT_TRUE(held.isNull());
}

// Ownership moves with the row: once removed from its parent, nothing in the tree would delete it.
TEST_F(KyScriptListTest, ARowTakenOutIsTheScriptObjectsUntilInsertedAgain)
{
    share(QStringLiteral("lv"), value(QStringLiteral("var lv = new ListView(top); lv.addColumn('Name'); return lv;")));
    // Only b is returned, and only in a temporary, so it can be collected right after this
    // statement. It has a row of its own below it.
    QPointer<QObject> taken = value(QStringLiteral(
        "var a = new ListViewItem(lv); var b = new ListViewItem(a); b.setText(0, 'b'); new ListViewItem(b);"
        "a.removeItem(b); return b;")).toQObject();
    ASSERT_FALSE(taken.isNull());
    // Has to be read before collecting. The row still exists here but belongs to no tree.
    EXPECT_EQ(qobject_cast<KyListViewItem*>(taken.data())->getItem()->treeWidget(), nullptr);
    for (int i = 0; i < 3 && taken; ++i)
        collect();
    // The row went with its object, the row below it too.
    EXPECT_TRUE(taken.isNull());
    // The former parent stays in the list, now without children, so collecting the removed row did
    // not disturb the tree it came from.
    EXPECT_EQ(text(QStringLiteral("return [lv.childCount, lv.firstChild().childCount()].join();")), QStringLiteral("1,0"));
}
