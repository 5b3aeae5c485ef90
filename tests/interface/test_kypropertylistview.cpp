// The property list: editors shared by like-labelled properties, pools and recycled groups,
// groups by path, hidden properties and the list's frame.
#include "interface/kypropertylistview.h"
#include "interface/kywidgetgroup.h"
#include "interface/kywidgetgroupbar.h"
#include "base/kyapp.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include "kywidgettest.h"

#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

namespace {

// Fills a property list with the test properties of an item, one by one or as a whole group tree,
// and checks which editors and groups come out of it. The fixture shows an empty 300 by 500 list,
// and each test adds what it needs. Two helpers take snapshots of the list: one as text, to
// compare what is shown, and one as object pointers, to tell reused widgets from new ones. Several
// tests clear and refill the list, since editors and groups are kept for reuse and not made anew.
class KyPropertyListTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        item = std::make_unique<KyTestItem>();
        view = std::make_unique<KyPropertyListView>();
        view->resize(300, 500);
        view->show();
    }
    void TearDown() override
    {
        // The list goes before the item, because its editors hold pointers to the item's
        // properties.
        view.reset();
        item.reset();
        KyWidgetTest::TearDown();
    }

    // Adds the property to the item alone. The list does not show it until the test calls
    // addProperty() or addPropertyTree().
    KyTestFloatProperty* addFloat(const QString& label, const QString& path)
    {
        return item->add(new KyTestFloatProperty(label, QString()), path);
    }
    // The editors of every group, depth first, as "path:class:properties".
    QStringList layout() const
    {
        QStringList lines;
        for (KyWidgetGroup* group : view->widget()->findChildren<KyWidgetGroup*>()) {
            // Groups stay children of the list after clear(), so the inactive ones are left out.
            // An active group without editors of its own adds no line either.
            if (!group->isActive())
                continue;
            for (QListIterator<KyPropertyWgt*> it = group->widgetListIterator(); it.hasNext();) {
                KyPropertyWgt* editor = it.next();
                // A group's text is the last part of its path: "General/Transforms" appears as
                // "Transforms".
                lines << QStringLiteral("%1:%2:%3")
                             .arg(group->text(), QLatin1String(editor->metaObject()->className()))
                             .arg(editor->getNumProperties());
            }
        }
        return lines;
    }
    // Unlike layout(), this takes inactive groups too and records pointers, so two equal results
    // mean the same widgets in the same order.
    QList<QObject*> editorsAndGroups() const
    {
        QList<QObject*> objects;
        for (KyWidgetGroup* group : view->widget()->findChildren<KyWidgetGroup*>()) {
            objects << group;
            for (QListIterator<KyPropertyWgt*> it = group->widgetListIterator(); it.hasNext();)
                objects << it.next();
        }
        return objects;
    }

    std::unique_ptr<KyTestItem> item;
    std::unique_ptr<KyPropertyListView> view;
};

// Four properties labelled "Scale" need three editors: the two floats in Transforms share one, the
// int there needs another because its editor class differs, and the float in Other gets its own
// because the group differs.
TEST_F(KyPropertyListTest, LikeLabelsOfOneEditorClassInOneGroupShareAnEditor)
{
    KyTestFloatProperty* first = addFloat(QStringLiteral("Scale"), QStringLiteral("General/Transforms"));
    KyTestFloatProperty* second = addFloat(QStringLiteral("Scale"), QStringLiteral("General/Transforms"));
    auto* other = item->add(new KyTestIntProperty(QStringLiteral("Scale"), QString()),
                            QStringLiteral("General/Transforms"));
    KyTestFloatProperty* elsewhere = addFloat(QStringLiteral("Scale"), QStringLiteral("General/Other"));
    for (KyProperty* prop : {static_cast<KyProperty*>(first), static_cast<KyProperty*>(second),
                             static_cast<KyProperty*>(other), static_cast<KyProperty*>(elsewhere)})
        EXPECT_TRUE(view->addProperty(prop));

    KyWidgetGroup* transforms = view->getGroup(QStringLiteral("General/Transforms"));
    ASSERT_EQ(transforms->getNumWidgets(), 2);
    KyPropertyWgt* shared = transforms->getWidget(0);
    EXPECT_STREQ(shared->metaObject()->className(), "KyTestFloatPropertyWgt");
    ASSERT_EQ(shared->getNumProperties(), 2);
    // The shared editor keeps its properties in the order they were added, so the first one added
    // is also its first property.
    QListIterator<KyProperty*> held = shared->getProperties();
    EXPECT_EQ(held.next(), first);
    EXPECT_EQ(held.next(), second);
    EXPECT_STREQ(transforms->getWidget(1)->metaObject()->className(), "KyTestIntPropertyWgt");
    EXPECT_EQ(transforms->getWidget(1)->getFirstProperty(), other);

    KyWidgetGroup* others = view->getGroup(QStringLiteral("General/Other"));
    ASSERT_EQ(others->getNumWidgets(), 1);
    EXPECT_NE(others->getWidget(0), shared);
    EXPECT_EQ(others->getWidget(0)->getFirstProperty(), elsewhere);
    // Levels count from 0 at the top: General is 0, so an editor in General/Other is at level 1.
    EXPECT_EQ(static_cast<KyTestFloatPropertyWgt*>(others->getWidget(0))->getLevel(), 1);
}

// Five properties make four editors, as the two named "Scale" share one. The rebuild has to give
// the same text, the same pointers and the same number of widgets.
TEST_F(KyPropertyListTest, ClearAndRebuildHandTheSameEditorsAndGroupsBackInOrder)
{
    addFloat(QStringLiteral("Scale"), QStringLiteral("General/Transforms"));
    addFloat(QStringLiteral("Scale"), QStringLiteral("General/Transforms"));
    addFloat(QStringLiteral("XRotate"), QStringLiteral("General/Transforms"));
    addFloat(QStringLiteral("Bend"), QStringLiteral("Morphs"));
    item->add(new KyTestIntProperty(QStringLiteral("Count"), QString()), QStringLiteral("Morphs"));
    ASSERT_TRUE(view->addPropertyTree(item->getPropertyGroups(), false));
    const QStringList before = layout();
    EXPECT_EQ(before, (QStringList{QStringLiteral("Transforms:KyTestFloatPropertyWgt:2"),
                                   QStringLiteral("Transforms:KyTestFloatPropertyWgt:1"),
                                   QStringLiteral("Morphs:KyTestFloatPropertyWgt:1"),
                                   QStringLiteral("Morphs:KyTestIntPropertyWgt:1")}));
    const QList<QObject*> objects = editorsAndGroups();
    // The counter of editors made is compared as well, because a new widget could by chance get
    // the address of a deleted one.
    const int made = KyTestFloatPropertyWgt::made;
    const qsizetype children = view->widget()->findChildren<QWidget*>().size();

    view->clear();
    // clear() keeps the editors as children of the list, but hidden and without properties, ready
    // for the next build.
    for (KyPropertyWgt* editor : view->widget()->findChildren<KyPropertyWgt*>()) {
        EXPECT_TRUE(editor->isHidden());
        EXPECT_EQ(editor->getNumProperties(), 0);
    }
    EXPECT_TRUE(layout().isEmpty());

    ASSERT_TRUE(view->addPropertyTree(item->getPropertyGroups(), false));
    EXPECT_EQ(KyTestFloatPropertyWgt::made, made);
    // Counting all child widgets also catches extra bars or groups that a rebuild might leave
    // behind.
    EXPECT_EQ(view->widget()->findChildren<QWidget*>().size(), children);
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(editorsAndGroups(), objects);
}

// A rebuild into a shown list shows each editor itself: nothing is left queued for the event loop
// per editor, and every editor, recycled into another group or not, sits in one layout once.
TEST_F(KyPropertyListTest, ARebuildQueuesNothingPerEditorAndLaysEachOutOnce)
{
    // This item puts four properties into A/One and two into B, the other one two into A/Two and
    // six into B. Switching between them makes B grow and shrink, so editors have to move between
    // groups.
    for (int i = 0; i < 6; ++i)
        addFloat(QStringLiteral("First %1").arg(i), i < 4 ? QStringLiteral("A/One") : QStringLiteral("B"));
    KyTestItem other(QStringLiteral("Other"));
    for (int i = 0; i < 8; ++i)
        other.add(new KyTestFloatProperty(QStringLiteral("Second %1").arg(i), QString()),
                  i < 2 ? QStringLiteral("A/Two") : QStringLiteral("B"));
    ASSERT_TRUE(view->addPropertyTree(item->getPropertyGroups(), false));
    // Delivers what the first build left in the queue, so that the counter sees the rebuilds
    // alone.
    QCoreApplication::sendPostedEvents();

    struct Counter : QObject
    {
        int queued = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // MetaCall is the event that carries a queued call to its receiver. The filter returns
            // false, so the event is still delivered after it is counted.
            if (event->type() == QEvent::MetaCall && qobject_cast<KyPropertyWgt*>(watched))
                ++queued;
            return false;
        }
    } counter;
    // The first round turns the list from six editors to eight, the second from eight back to six,
    // so both growing and shrinking are covered.
    for (KyPropertyGroupTree* tree : {other.getPropertyGroups(), item->getPropertyGroups()}) {
        view->clear();
        qApp->installEventFilter(&counter);
        ASSERT_TRUE(view->addPropertyTree(tree, false));
        // The filter must still be installed here, since queued calls pass through it when they
        // are delivered and not when they are posted.
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(counter.queued, 0);

        QHash<const QWidget*, int> placed;
        QList<QLayout*> layouts = view->widget()->findChildren<QLayout*>();
        layouts << view->widget()->layout();
        for (const QLayout* l : layouts) {
            for (int i = 0; i < l->count(); ++i) {
                // Counts how often each editor turns up as a layout item. An editor left in its
                // former group's layout would count twice, and one in no layout reads as 0 below.
                if (auto* editor = qobject_cast<KyPropertyWgt*>(l->itemAt(i)->widget()))
                    ++placed[editor];
            }
        }
        int shown = 0;
        for (KyPropertyWgt* editor : view->widget()->findChildren<KyPropertyWgt*>()) {
            // Editors without properties are spare ones waiting for reuse, such as the two left
            // over when the list goes from eight back to six.
            if (editor->getNumProperties() == 0)
                continue;
            EXPECT_EQ(placed.value(editor), 1);
            EXPECT_FALSE(editor->isHidden());
            ++shown;
        }
        // No two labels in an item are the same, so nothing is shared and each property has an
        // editor of its own.
        EXPECT_EQ(shown, tree == other.getPropertyGroups() ? 8 : 6);
    }
}

TEST_F(KyPropertyListTest, APoolStopsAt513EditorsAndLogsItOnce)
{
    QList<KyTestFloatProperty*> props;
    // The labels P0 to P514 all differ, so each property asks for a new editor and none can join
    // an existing one.
    for (int i = 0; i < 515; ++i)
        props << addFloat(QStringLiteral("P%1").arg(i), QStringLiteral("Many"));
    QList<bool> results;
    for (KyTestFloatProperty* prop : props)
        results << view->addProperty(prop);
    // Indexes 0 to 512 are accepted, which makes 513. The last two are refused, and the group's
    // widget count must agree.
    EXPECT_EQ(results.count(true), 513);
    EXPECT_TRUE(results.at(512));
    EXPECT_FALSE(results.at(513));
    EXPECT_FALSE(results.at(514));
    EXPECT_EQ(view->getGroup(QStringLiteral("Many"))->getNumWidgets(), 513);

    // Another list of the same run stays silent: the flag is the process's.
    KyPropertyListView second;
    // The results do not matter here. This fills a second list beyond the limit to see whether the
    // message is logged again.
    for (KyTestFloatProperty* prop : props)
        second.addProperty(prop);
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines().count(QStringLiteral("Parameters list maximum size has been exceeded!")), 1);
}

TEST_F(KyPropertyListTest, PathsWithAndWithoutALeadingSlashMeetInOneGroup)
{
    // The list is still empty, so getGroup() itself makes the missing groups along the path. The
    // second spelling must find the same group, which is why General has one subgroup below.
    EXPECT_EQ(view->getGroup(QStringLiteral("/General/Transforms")), view->getGroup(QStringLiteral("General/Transforms")));
    KyWidgetGroup* general = view->getGroup(QStringLiteral("General"));
    EXPECT_EQ(general->getLevel(), 0);
    EXPECT_EQ(general->getNumGroups(), 1);

    // A property outside every group goes into the top-level group without a name.
    KyTestFloatProperty loose(QStringLiteral("Loose"), QStringLiteral("Doomed"));
    // Deleting its group is how the test gets a property without one, and the assertion after it
    // confirms that the pointer was cleared.
    delete loose.getGroup();
    ASSERT_EQ(loose.getGroup(), nullptr);
    EXPECT_TRUE(view->addProperty(&loose));
    KyWidgetGroup* unnamed = view->getGroup(QString());
    EXPECT_EQ(unnamed->text(), QString());
    ASSERT_EQ(unnamed->getNumWidgets(), 1);
    EXPECT_EQ(unnamed->getWidget(0)->getFirstProperty(), &loose);
}

TEST_F(KyPropertyListTest, HiddenPropertiesMakeNoGroupUnlessShown)
{
    KyTestFloatProperty* secret = addFloat(QStringLiteral("Secret"), QStringLiteral("Hidden/Inner"));
    secret->setHidden(true);
    KyPropertyGroupTree* tree = item->getPropertyGroups();
    // addPropertyTree() returns false when it has put nothing into the list. The check after it
    // makes sure that no empty bar was left behind for the hidden property.
    EXPECT_FALSE(view->addPropertyTree(tree, false));
    EXPECT_TRUE(view->widget()->findChildren<KyWidgetGroupBar*>().isEmpty());

    EXPECT_TRUE(view->addPropertyTree(tree, true));
    const QList<KyWidgetGroupBar*> bars = view->widget()->findChildren<KyWidgetGroupBar*>();
    // One bar is for Hidden and one for Inner. The layout below names Inner alone, as Hidden has
    // no editor of its own.
    ASSERT_EQ(bars.size(), 2);
    for (KyWidgetGroupBar* bar : bars)
        EXPECT_FALSE(bar->isHidden()) << bar->text().toStdString();
    EXPECT_EQ(layout(), QStringList{QStringLiteral("Inner:KyTestFloatPropertyWgt:1")});
}

TEST_F(KyPropertyListTest, OpeningAGroupInTheListIsRememberedByThePropertyGroup)
{
    addFloat(QStringLiteral("Scale"), QStringLiteral("General"));
    KyPropertyGroup* model = item->getPropertyGroups()->findChild(QStringLiteral("General"));
    ASSERT_NE(model, nullptr);
    // Set before the list is built, so that the new group has to take its closed state from the
    // model.
    model->setCollapsed(true);
    ASSERT_TRUE(view->addPropertyTree(item->getPropertyGroups(), false));
    KyWidgetGroup* general = view->getGroup(QStringLiteral("General"));
    // The model's state came in without being sent back.
    EXPECT_FALSE(general->getBar()->isOpen());
    EXPECT_TRUE(general->getWidget(0)->isHidden());
    // The first toggle opens the group and clears the model's flag, the second closes it and sets
    // the flag again.
    general->getBar()->toggle();
    EXPECT_FALSE(model->getCollapsed());
    general->getBar()->toggle();
    EXPECT_TRUE(model->getCollapsed());
    // A cleared list lets go of the model.
    view->clear();
    // The second toggle left the group closed, so if this one still reached the model, its flag
    // would turn to false.
    general->getBar()->toggle();
    EXPECT_TRUE(model->getCollapsed());
}

// Without a factory no editor can be made, so addProperty() returns false and the unnamed group,
// where a property without a path would go, stays empty.
TEST_F(KyPropertyListTest, AnEditorClassWithoutFactoryShowsNothing)
{
    KyTestOrphanProperty orphan(QStringLiteral("Orphan"));
    EXPECT_FALSE(view->addProperty(&orphan));
    EXPECT_EQ(view->getGroup(QString())->getNumWidgets(), 0);
    EXPECT_TRUE(view->widget()->findChildren<KyPropertyWgt*>().isEmpty());
}

TEST_F(KyPropertyListTest, TheListHasNoSidewaysScrollingAndItsFrameFollowsTheStyle)
{
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(view->lineWidth(), 0);
    // The geometry is settled while events are handled, so the sizes are compared after this.
    QApplication::processEvents();
    EXPECT_EQ(view->widget()->width(), view->viewport()->width());
    // right() is the last pixel inside, x + width - 1. With a list 300 wide and a margin of 2, for
    // example, it would be 297, which leaves two pixels free at the right.
    EXPECT_EQ(view->viewport()->geometry().right(), view->width() - 1 - KyTestSizes::margin);

    // The border metric is changed before the second list is made, so that the list is built with
    // it: 0 gives no frame, as above, and 2 a raised panel two pixels wide.
    style->setPixelMetric(KyStyle::PropertyListBorder, 2);
    KyPropertyListView framed;
    EXPECT_EQ(framed.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(framed.frameShadow(), QFrame::Raised);
    EXPECT_EQ(framed.lineWidth(), 2);
}

} // namespace
