// Widget groups: groups by path, recycling, opening and closing, and what they lay out.
#include "interface/kywidgetgroup.h"
#include "interface/kywidgetgroupbar.h"
#include "interface/kywidgetlistview.h"

#include "kyinterfacetest.h"
#include "kymessagecatcher.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>

namespace {

// Each test gets its own shown view of 300 by 400, so groups, recycled bars and collapsed states
// do not carry over from one test to the next.
class KyWidgetGroupTest : public KyInterfaceTest
{
protected:
    void SetUp() override
    {
        KyInterfaceTest::SetUp();
        view = std::make_unique<KyWidgetListView>();
        view->resize(300, 400);
        view->show();
    }
    void TearDown() override
    {
        // The view and its widgets go before the base class tears down, the reverse of the order
        // in SetUp().
        view.reset();
        KyInterfaceTest::TearDown();
    }

    // findChildren() searches the whole subtree and also returns hidden widgets, so recycled bars
    // are counted. That is why the count can show whether a group was reused or a new one was
    // made.
    int barCount() const { return int(view->widget()->findChildren<KyWidgetGroupBar*>().size()); }

    // sendEvent() delivers the event before it returns, so a test can check the result on its next
    // line. The buttons argument is the state after the event, and a move names no button of its
    // own, as Qt does for real mouse moves.
    static void send(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void click(QWidget* widget)
    {
        // Press and release share one position, with no move between them, which is what the bar
        // takes as a click. The release passes NoButton because the left button is up by then.
        send(widget, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        send(widget, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    }

    std::unique_ptr<KyWidgetListView> view;
};

TEST_F(KyWidgetGroupTest, PathsMakeNestedGroupsOnceAndClearRecyclesThemInOrder)
{
    KyWidgetGroup* c = view->getGroup(QStringLiteral("A/B/C"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(barCount(), 3);
    KyWidgetGroup* b = nullptr;
    // Asking for the outer path afterwards must find the group that "A/B/C" made on the way, so
    // the walk from a through b has to end at the same c.
    KyWidgetGroup* a = view->getGroup(QStringLiteral("A"));
    ASSERT_EQ(a->getNumGroups(), 1);
    b = a->getGroup(int(0));
    ASSERT_EQ(b->getNumGroups(), 1);
    EXPECT_EQ(b->getGroup(int(0)), c);
    const struct {
        KyWidgetGroup* group;
        const char* text;
        int level;
    } cases[] = {{a, "A", 0}, {b, "B", 1}, {c, "C", 2}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.text);
        EXPECT_EQ(expected.group->text(), QString::fromLatin1(expected.text));
        EXPECT_EQ(expected.group->getLevel(), expected.level);
        EXPECT_EQ(expected.group->getBar()->indent(), expected.level * KyTestSizes::groupStep);
        EXPECT_EQ(expected.group->objectName(), QStringLiteral("WidgetGroup"));
    }

    EXPECT_EQ(view->getGroup(QStringLiteral("A/B/C")), c);
    EXPECT_EQ(view->getGroup(QStringLiteral("/A/B/C")), c);
    EXPECT_EQ(barCount(), 3);

    // The pointers a, b and c stay usable after clear(), because the groups are hidden and kept
    // for reuse. The next request gets the object that served A, the outermost of the path, and
    // the bar count stays at 3.
    view->clear();
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(a->getBar()->isHidden());
    KyWidgetGroup* x = view->getGroup(QStringLiteral("X"));
    EXPECT_EQ(x, a);
    EXPECT_EQ(x->text(), QStringLiteral("X"));
    EXPECT_TRUE(x->isActive());
    EXPECT_FALSE(x->getBar()->isHidden());
    EXPECT_EQ(barCount(), 3);
}

TEST_F(KyWidgetGroupTest, AClosedGroupHidesItsEditorsAndOpeningShowsOnlyFilledSubGroups)
{
    KyWidgetGroup* group = view->getGroup(QStringLiteral("G"));
    KyWidgetGroup* filled = view->getGroup(QStringLiteral("G/Filled"));
    KyWidgetGroup* empty = view->getGroup(QStringLiteral("G/Empty"));
    QSignalSpy collapsed(group, &KyWidgetGroup::collapsedChanged);

    // A collapse set by code must close the bar and hide the sub-groups without emitting the
    // signal; the spy is in place first so that it would catch one.
    group->setCollapsed(true);
    EXPECT_FALSE(group->getBar()->isOpen());
    EXPECT_EQ(collapsed.count(), 0);
    EXPECT_TRUE(filled->getBar()->isHidden());

    auto* own = new KyTestFloatPropertyWgt;
    own->setParent(view->widget());
    // A widget added while the group is closed is hidden at once, although the group was collapsed
    // earlier.
    group->addWidget(own);
    EXPECT_TRUE(own->isHidden());
    auto* inner = new KyTestFloatPropertyWgt;
    inner->setParent(view->widget());
    filled->addWidget(inner);
    EXPECT_EQ(inner->getLevel(), 1);

    // A group found below a closed one stays out of sight.
    view->getGroup(QStringLiteral("G/Filled"));
    EXPECT_TRUE(filled->getBar()->isHidden());
    EXPECT_TRUE(inner->isHidden());

    // One click has to bring back the group's own editor, the filled sub-group and the editor
    // inside it. The empty sub-group holds no editor, so its bar stays hidden.
    click(group->getBar());
    EXPECT_TRUE(group->getBar()->isOpen());
    EXPECT_FALSE(own->isHidden());
    EXPECT_FALSE(filled->getBar()->isHidden());
    EXPECT_FALSE(inner->isHidden());
    EXPECT_TRUE(empty->getBar()->isHidden());
    click(group->getBar());
    EXPECT_TRUE(own->isHidden());
    EXPECT_TRUE(filled->getBar()->isHidden());
    // Two clicks give two signals, each carrying the new collapsed state: false for the opening,
    // then true for the closing.
    ASSERT_EQ(collapsed.count(), 2);
    EXPECT_EQ(collapsed.at(0).at(0).toBool(), false);
    EXPECT_EQ(collapsed.at(1).at(0).toBool(), true);

    // Opening from the model tells nobody either.
    group->setCollapsed(false);
    EXPECT_TRUE(group->getBar()->isOpen());
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(collapsed.count(), 2);
}

TEST_F(KyWidgetGroupTest, APressThatMovesBeforeItsReleaseDoesNotToggle)
{
    KyWidgetGroup* group = view->getGroup(QStringLiteral("G"));
    QSignalSpy collapsed(group, &KyWidgetGroup::collapsedChanged);
    KyWidgetGroupBar* bar = group->getBar();
    send(bar, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    // The pointer travels from x = 5 to x = 40 with the button held, so the release ends a drag.
    // The click that follows shows that the abandoned press leaves nothing behind that blocks the
    // next toggle.
    send(bar, QEvent::MouseMove, {40, 6}, Qt::LeftButton);
    send(bar, QEvent::MouseButtonRelease, {40, 6}, Qt::NoButton);
    EXPECT_TRUE(bar->isOpen());
    EXPECT_EQ(collapsed.count(), 0);
    click(bar);
    EXPECT_FALSE(bar->isOpen());
    EXPECT_EQ(collapsed.count(), 1);
}

TEST_F(KyWidgetGroupTest, PlainWidgetsAreLaidOutButNotCountedAndBadArgumentsWarn)
{
    KyWidgetGroup* group = view->getGroup(QStringLiteral("G"));
    group->setCollapsed(true);
    auto* plain = new QWidget(view->widget());
    plain->show();
    // A plain QWidget takes a place in the layout but is not an editor: it is left out of
    // getNumWidgets() and stays visible even though the group is closed.
    group->addWidget(plain);
    EXPECT_GE(group->indexOf(plain), 0);
    EXPECT_EQ(group->getNumWidgets(), 0);
    EXPECT_FALSE(plain->isHidden());

    auto* editor = new KyTestFloatPropertyWgt;
    editor->setParent(view->widget());
    group->addWidget(editor);
    EXPECT_EQ(group->getNumWidgets(), 1);
    EXPECT_EQ(group->getWidget(0), editor);
    EXPECT_TRUE(group->hasChildren());

    KyMessageCatcher messages;
    group->addWidget(nullptr);
    // With one editor the valid range is just 0, so -1 and 1 test both sides of it. The catcher's
    // list is compared in call order, so these calls and the expected texts must be changed
    // together.
    EXPECT_EQ(group->getWidget(-1), nullptr);
    EXPECT_EQ(group->getWidget(1), nullptr);
    EXPECT_EQ(group->getGroup(int(0)), nullptr);
    EXPECT_EQ(messages.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyWidgetGroup::addChild()"),
                                               QStringLiteral("Index out of range in KyWidgetGroup::getWidget()"),
                                               QStringLiteral("Index out of range in KyWidgetGroup::getWidget()"),
                                               QStringLiteral("Index out of range in KyWidgetGroup::getGroup()")}));
    EXPECT_EQ(group->getNumWidgets(), 1);
}

TEST_F(KyWidgetGroupTest, ResetLayoutPutsTheBarThenSubGroupsThenEditorsAndMovingReorders)
{
    KyWidgetGroup* top = view->getGroup(QStringLiteral("T"));
    auto* editor = new KyTestFloatPropertyWgt;
    editor->setParent(view->widget());
    top->addWidget(editor);
    KyWidgetGroup* first = view->getGroup(QStringLiteral("T/First"));
    KyWidgetGroup* second = view->getGroup(QStringLiteral("T/Second"));
    KyWidgetGroup* deep = view->getGroup(QStringLiteral("T/Second/Deep"));
    // Without a re-lay, items stay in the order they came.
    EXPECT_LT(top->indexOf(editor), top->indexOf(first));

    // The editor came first and stood before the sub-groups; the re-lay sorts by kind, giving bar
    // 0, first 1, second 2, editor 3.
    top->resetLayout();
    EXPECT_EQ(top->indexOf(top->getBar()), 0);
    EXPECT_EQ(top->indexOf(first), 1);
    EXPECT_EQ(top->indexOf(second), 2);
    EXPECT_EQ(top->indexOf(editor), 3);

    EXPECT_TRUE(top->moveWidgetListGroupToEnd(first));
    EXPECT_EQ(top->getGroup(1), first);
    // Here deep is a child of second, not of top, so the true result shows that the search goes
    // down into sub-groups. It does not go up or sideways: second cannot move its sibling first.
    EXPECT_TRUE(top->moveWidgetListGroupToEnd(deep));
    EXPECT_FALSE(second->moveWidgetListGroupToEnd(first));
    top->resetLayout();
    EXPECT_EQ(top->indexOf(second), 1);
    EXPECT_EQ(top->indexOf(first), 2);
}

TEST_F(KyWidgetGroupTest, TheColumnFollowsTheViewportWidthAndNeverScrollsSideways)
{
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Pending show, resize and layout events must be handled before the widths are compared, here
    // and again after the resize.
    QApplication::processEvents();
    EXPECT_EQ(view->widget()->width(), view->viewport()->width());
    view->resize(220, 400);
    QApplication::processEvents();
    EXPECT_EQ(view->widget()->width(), view->viewport()->width());
    EXPECT_EQ(view->widget()->minimumWidth(), view->viewport()->width());
}

} // namespace
