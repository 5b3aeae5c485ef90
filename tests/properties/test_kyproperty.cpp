// The property base: flags and signals, following the scene time, keys, editing, places, the
// group undo item, attributes and the clipboard base.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kypropertyclipboard.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kypropertygroupundoitem.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <functional>

// The flag word stores the manipulator state inverted, which is why a word of 0 means a
// manipulator but none of the other states.
TEST(KyPropertyFlags, ANewPropertyHasTheWordZeroAndIsAManipulator)
{
    KyTestProperty p;
    EXPECT_EQ(p.getFlags(), 0ul);
    EXPECT_FALSE(p.canAnimate());
    EXPECT_FALSE(p.isHidden());
    EXPECT_FALSE(p.isLocked());
    EXPECT_FALSE(p.isUserProperty());
    EXPECT_FALSE(p.isFavorite());
    EXPECT_TRUE(p.isManipulator());
    EXPECT_TRUE(p.objectName().isEmpty());
    EXPECT_TRUE(p.getLabel().isEmpty());

    KyTestProperty named(QStringLiteral("Bend"), true, true);
    // The two constructor arguments set one bit each: 0x1 for animatable and 0x2 for a user
    // property make 0x3. The name also serves as the first label.
    EXPECT_EQ(named.getFlags(), 0x3ul);
    EXPECT_EQ(named.objectName(), QStringLiteral("Bend"));
    EXPECT_EQ(named.getLabel(), QStringLiteral("Bend"));
}

// Each case pairs a setter and a getter with the bit they work on. Comparing the whole word and
// not just that bit shows that a setter leaves the other bits alone.
TEST(KyPropertyFlags, EachSetterOwnsOneBit)
{
    struct Case
    {
        const char* what;
        unsigned long bit;
        std::function<void(KyProperty&, bool)> set;
        std::function<bool(const KyProperty&)> get;
        // The bit is set for the value false (not a manipulator).
        bool inverted;
    };
    const Case cases[] = {
        {"can animate", 0x1, [](KyProperty& p, bool on) { p.setCanAnimate(on); },
         [](const KyProperty& p) { return p.canAnimate(); }, false},
        {"user property", 0x2, [](KyProperty& p, bool on) { p.setIsUserProperty(on); },
         [](const KyProperty& p) { return p.isUserProperty(); }, false},
        {"hidden", 0x4, [](KyProperty& p, bool on) { p.setHidden(on); },
         [](const KyProperty& p) { return p.isHidden(); }, false},
        {"manipulator", 0x8, [](KyProperty& p, bool on) { p.setIsManipulator(on); },
         [](const KyProperty& p) { return p.isManipulator(); }, true},
        {"locked", 0x10, [](KyProperty& p, bool on) { p.lock(on); },
         [](const KyProperty& p) { return p.isLocked(); }, false},
        {"favourite", 0x20, [](KyProperty& p, bool on) { p.setIsFavorite(on); },
         [](const KyProperty& p) { return p.isFavorite(); }, false},
    };
    for (const Case& c : cases) {
        KyTestProperty p;
        // Passes the value that sets the bit: true for the hidden flag, false for the manipulator
        // flag, whose inverted bit 0x8 is set when the property is not a manipulator.
        c.set(p, !c.inverted);
        EXPECT_EQ(p.getFlags(), c.bit) << c.what;
        EXPECT_EQ(c.get(p), !c.inverted) << c.what;
        c.set(p, c.inverted);
        EXPECT_EQ(p.getFlags(), 0ul) << c.what;
        EXPECT_EQ(c.get(p), c.inverted) << c.what;
    }
}

// Views are told through these signals, so a setter compares with the current state first and
// keeps quiet when nothing changes.
TEST(KyPropertySignals, LabelHiddenAndLockSignalOnlyARealChange)
{
    KyTestProperty p(QStringLiteral("Twist"), false, false);
    QStringList labels;
    QList<bool> hidden;
    int locks = 0;
    QObject::connect(&p, &KyProperty::labelChanged, [&](const QString& l) { labels.append(l); });
    QObject::connect(&p, &KyProperty::hiddenChanged, [&](bool h) { hidden.append(h); });
    QObject::connect(&p, &KyProperty::lockStateChanged, [&] { ++locks; });

    // These three calls repeat the state after construction: the label equals the name, and the
    // property is neither hidden nor locked.
    p.setLabel(QStringLiteral("Twist"));
    p.setHidden(false);
    p.lock(false);
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_TRUE(hidden.isEmpty());
    EXPECT_EQ(locks, 0);

    p.setLabel(QStringLiteral("Turn"));
    p.setLabel(QStringLiteral("Turn"));
    p.setHidden(true);
    p.setHidden(true);
    p.lock(true);
    p.lock(true);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Turn")});
    EXPECT_EQ(hidden, QList<bool>{true});
    // The lock signal is counted and not collected, as it passes no state along. Locking twice
    // gives 1, and unlocking below makes it 2.
    EXPECT_EQ(locks, 1);
    p.lock(false);
    EXPECT_EQ(locks, 2);
    EXPECT_EQ(p.getLabel(), QStringLiteral("Turn"));
}

// With fewer than two keys the value is the same at all times, so a move of the scene time is not
// worth a signal. The second property has the same number of keys but may not animate, and stays
// silent.
TEST(KyPropertyTime, AnAnimatablePropertyFollowsTheSceneOnlyWithTwoOrMoreKeys)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        int keys;
        int emissions;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 1}};
    KyTime time = 0;
    for (const Case& c : cases) {
        KyTestProperty animated(QStringLiteral("Bend"), true, false);
        KyTestProperty still(QStringLiteral("Scale"), false, false);
        // The test class takes its number of keys from this member, so no real keys are needed.
        animated.keys = still.keys = c.keys;
        int fromAnimated = 0;
        int fromStill = 0;
        QObject::connect(&animated, &KyProperty::currentValueChanged, [&] { ++fromAnimated; });
        QObject::connect(&still, &KyProperty::currentValueChanged, [&] { ++fromStill; });
        // The time goes on by 160 at each step, first to 160, then to 320 and so on across the
        // cases, so that each call really changes it.
        kyScene->setTime(time += 160);
        EXPECT_EQ(fromAnimated, c.emissions) << c.keys;
        EXPECT_EQ(fromStill, 0) << c.keys;

        animated.setCanAnimate(false);
        kyScene->setTime(time += 160);
        // The count stays where it was, since switching the animation off also ends the reaction
        // to the scene time.
        EXPECT_EQ(fromAnimated, c.emissions) << c.keys;
    }
}

// Writing the flag word as a whole has to have the same effect as setCanAnimate(): bit 0x1 decides
// whether the property follows the scene time, so the connection has to change with it.
TEST(KyPropertyTime, TheFlagWordSwitchesTheSceneTimeAsCanAnimateDoes)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestProperty p;
    p.keys = 3;
    int emissions = 0;
    QObject::connect(&p, &KyProperty::currentValueChanged, [&] { ++emissions; });

    // 0x1 + 0x20 + 0x10000 = 0x10021. The highest of these bits belongs to none of the flag
    // setters and is kept all the same.
    p.setFlags(0x1 | 0x20 | 0x10000);
    EXPECT_EQ(p.getFlags(), 0x10021ul);
    kyScene->setTime(320);
    EXPECT_EQ(emissions, 1);
    // The same bit again connects nothing more.
    p.setFlags(0x1);
    kyScene->setTime(480);
    // One more signal for one more move. A second connection would have made it 3.
    EXPECT_EQ(emissions, 2);
    // The word replaces the old one, so leaving out 0x1 switches the animation off although no
    // call says so directly.
    p.setFlags(0x20);
    kyScene->setTime(640);
    EXPECT_EQ(emissions, 2);
    p.setCanAnimate(true);
    kyScene->setTime(800);
    EXPECT_EQ(emissions, 3);
}

// A locked property and one that cannot animate return 0 before the keys are even looked up, which
// the number of requests makes visible. An empty range is looked up but leads to no deletion.
TEST(KyPropertyKeys, DeletingKeysInARangeAsksForThemOnlyWhenAllowed)
{
    struct Case
    {
        const char* what;
        bool canAnimate;
        bool locked;
        int keys;
        // The return value of deleteKeys(), which is also the number of keys taken away.
        int deleted;
        // How often the subclass is asked which keys lie in the range.
        int requests;
    };
    const Case cases[] = {
        {"locked", true, true, 3, 0, 0},
        {"not animatable", false, false, 3, 0, 0},
        {"no keys in range", true, false, 0, 0, 1},
        {"three keys", true, false, 3, 3, 1},
    };
    for (const Case& c : cases) {
        KyTestProperty p(QStringLiteral("Bend"), c.canAnimate, false);
        p.lock(c.locked);
        p.keys = c.keys;
        EXPECT_EQ(p.deleteKeys(KyTimeRange(0, 4800)), c.deleted) << c.what;
        EXPECT_EQ(p.keyRangeRequests, c.requests) << c.what;
        // The keys go in a single call with the first and last index, both included: three keys
        // give the pair 0 and 2.
        if (c.deleted > 0)
            EXPECT_EQ(p.deletions, (QList<QPair<int, int>>{{0, c.keys - 1}})) << c.what;
        else
            EXPECT_TRUE(p.deletions.isEmpty()) << c.what;
    }

    KyTestProperty base;
    base.keys = 2;
    EXPECT_TRUE(base.hasKeys());
    EXPECT_EQ(base.getNumKeys(KyTimeRange(0, 10)), 2);
    base.keys = 0;
    EXPECT_FALSE(base.hasKeys());
    // Without keys there is no range to give, and the base answers with the whole time line
    // instead of an empty one.
    EXPECT_EQ(base.getKeyRange(), KyTimeRange::wholeTimeLine());
    EXPECT_EQ(base.getSelectedKeyRange(), KyTimeRange::wholeTimeLine());
}

// Listeners to propertyDeleted may still use the property as it was, so the signal has to come
// before the controllers are deleted and the group is left.
TEST(KyPropertyLifetime, TheDestructorAnnouncesTheEndFirstAndDeletesItsControllers)
{
    auto* p = new KyTestProperty(QStringLiteral("Bend"), false, false);
    // A QPointer turns null when its object is deleted, so the test can see the end of the
    // controllers without touching freed memory.
    QPointer<KyController> first = new KyTestAddController(1);
    QPointer<KyController> second = new KyComponentController();
    p->insertController(first, -1);
    p->insertController(second, -1);
    KyPropertyGroup* group = p->getGroup();
    ASSERT_NE(group, nullptr);

    int announced = 0;
    // These checks run in the middle of the delete below, while the property is being destroyed.
    QObject::connect(p, &KyProperty::propertyDeleted, [&](KyProperty* gone) {
        ++announced;
        EXPECT_EQ(gone, p);
        // Still whole: controllers and place are there.
        EXPECT_EQ(gone->getNumControllers(), 2);
        EXPECT_FALSE(first.isNull());
        EXPECT_EQ(gone->getGroup(), group);
        EXPECT_EQ(group->getProperties().findNext(gone), true);
    });
    // Taken while the property is still in the group, so one less is expected afterwards.
    const int before = group->getNumProperties();
    delete p;
    // Also proves that the checks in the lambda were run at all.
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(group->getNumProperties(), before - 1);
}

// Between beginEdit() and finishEdit() or cancelEdit(), a manipulator keeps the viewport manager
// in manipulation mode. A property that is no manipulator leaves the viewports alone.
TEST(KyPropertyEditing, AManipulatorDrivesTheViewportsWhileAMainWindowExists)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyMainWindow* window = core->getInterface();
        // Inside the lambda a failed ASSERT returns from the lambda and not from the test.
        ASSERT_NE(window, nullptr);
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        int started = 0;
        int finished = 0;
        QObject::connect(viewports, &KyViewportMgr::manipStarted, [&] { ++started; });
        QObject::connect(viewports, &KyViewportMgr::manipFinished, [&] { ++finished; });

        KyTestProperty manipulator(QStringLiteral("Bend"), true, false);
        manipulator.beginEdit();
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(viewports->isManipulation());
        manipulator.finishEdit();
        EXPECT_EQ(finished, 1);
        manipulator.beginEdit();
        // Giving up an edit ends the manipulation just as finishing it does, with the same signal;
        // otherwise the viewports would stay in manipulation mode.
        manipulator.cancelEdit();
        EXPECT_EQ(started, 2);
        EXPECT_EQ(finished, 2);
        EXPECT_FALSE(viewports->isManipulation());

        KyTestProperty other(QStringLiteral("Scale"), true, false);
        other.setIsManipulator(false);
        KyMessageCatcher catcher;
        other.beginEdit();
        EXPECT_FALSE(viewports->isManipulation());
        // No manipulation was started for this property, so ending one here must neither signal
        // nor warn. The counts stay at 2 from the edits before.
        other.finishEdit();
        other.cancelEdit();
        EXPECT_EQ(started, 2);
        EXPECT_EQ(finished, 2);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    }));
}

// Without an interface there is no viewport manager to tell, and the three edit calls have to pass
// over that without a message of any kind.
TEST(KyPropertyEditing, ACoreWithoutInterfaceHasNoManipulations)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getInterface(), nullptr);
    KyTestProperty p(QStringLiteral("Bend"), true, false);
    KyMessageCatcher catcher;
    p.beginEdit();
    p.finishEdit();
    p.cancelEdit();
    EXPECT_TRUE(catcher.isEmpty()) << catcher.all().join(QLatin1Char('\n')).toStdString();
}

// The path is put together from the property's group upwards, with a slash before each name, and
// the top of the tree adds no name of its own.
TEST(KyPropertyPlaces, ThePathNamesTheGroupsFromTheTop)
{
    // Declared before the property, so that it outlives the property that is moved into it.
    KyPropertyGroupTree tree(nullptr);
    KyTestProperty p;
    // A new property starts in the General group of the default tree, without being put there by
    // the caller.
    EXPECT_EQ(p.getPath(), QStringLiteral("/General"));
    EXPECT_EQ(p.getGroup()->getTree(), KyElement::defaultPropertyGroupTree());

    KyPropertyFrameTest::setGroup(&p, KyPropertyFrameTest::group(&tree, QStringLiteral("General/Joint")));
    EXPECT_EQ(p.getPath(), QStringLiteral("/General/Joint"));
    KyPropertyFrameTest::setGroup(&p, KyPropertyFrameTest::group(&tree, QStringLiteral("Top/Middle/Group")));
    EXPECT_EQ(p.getPath(), QStringLiteral("/Top/Middle/Group"));
}

// setPath() makes the groups that are missing. It works in the tree of the owning element, or in
// the default tree when the property has no owner.
TEST(KyPropertyPlaces, SetPathMovesWithinTheOwnersTreeOrTheDefaultTree)
{
    KyTestProperty loose;
    int moves = 0;
    QObject::connect(&loose, &KyProperty::groupChanged, [&](KyPropertyGroup*) { ++moves; });
    loose.setPath(QStringLiteral("A/B"));
    KyPropertyGroupTree* defaults = KyElement::defaultPropertyGroupTree();
    ASSERT_NE(defaults->findChild(QStringLiteral("A/B")), nullptr);
    EXPECT_EQ(loose.getGroup(), defaults->findChild(QStringLiteral("A/B")));
    EXPECT_EQ(loose.getPath(), QStringLiteral("/A/B"));
    EXPECT_EQ(moves, 1);
    // Slashes at the ends make no difference: this leads to the group the property is already in,
    // so no move is signalled.
    loose.setPath(QStringLiteral("/A/B/"));
    EXPECT_EQ(moves, 1);

    KyTestElement element(QStringLiteral("Hip"));
    auto* owned = new KyTestProperty(QStringLiteral("Bend"), true, false);
    element.addPropertyToList(owned);
    owned->setPath(QStringLiteral("A/B"));
    KyPropertyGroupTree* tree = element.getPropertyGroups();
    ASSERT_NE(tree->findChild(QStringLiteral("A/B")), nullptr);
    EXPECT_EQ(owned->getGroup(), tree->findChild(QStringLiteral("A/B")));
    // The same path names a different group in each tree.
    EXPECT_NE(owned->getGroup(), loose.getGroup());
    EXPECT_EQ(owned->getGroup()->getTree(), tree);
}

// Taking a property in moves it from the default tree to the same path in the element's tree, and
// removing it moves it back. Undo returns the very same object, not a copy.
TEST(KyPropertyPlaces, AnElementTakesThePropertyUnderItsPathAndGivesItBack)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestElement element(QStringLiteral("Hip"));
    auto* p = new KyTestProperty(QStringLiteral("Bend"), true, false);
    p->setPath(QStringLiteral("Body/Arm"));
    // Kept to check later that the property returns to this very group and not to a new one of the
    // same name.
    KyPropertyGroup* before = p->getGroup();

    element.addPropertyToList(p);
    EXPECT_EQ(p->getOwner(), &element);
    EXPECT_EQ(p->parent(), &element);
    EXPECT_EQ(element.getNumProperties(), 1);
    EXPECT_EQ(element.findProperty(QStringLiteral("Bend")), p);
    EXPECT_EQ(p->getGroup()->getTree(), element.getPropertyGroups());
    EXPECT_EQ(p->getPath(), QStringLiteral("/Body/Arm"));
    // The group in the default tree is empty now but is not deleted, so the pointer can still be
    // used.
    EXPECT_EQ(before->getNumProperties(), 0);

    // Inside a hold the property waits in its undo item, outside the element and in the default
    // tree under the path it had; without a hold it is gone at once.
    QPointer<KyTestProperty> removed(p);
    {
        KyUndoStackHold hold;
        EXPECT_EQ(element.removeProperty(p), 0u);
        ASSERT_FALSE(removed.isNull());
        EXPECT_EQ(p->getOwner(), nullptr);
        EXPECT_EQ(p->parent(), nullptr);
        EXPECT_EQ(element.getNumProperties(), 0);
        EXPECT_EQ(p->getGroup(), before);
        EXPECT_EQ(p->getPath(), QStringLiteral("/Body/Arm"));
        EXPECT_EQ(element.getPropertyGroups()->findChild(QStringLiteral("Body/Arm"))->getNumProperties(), 0);
        // Without this call the hold would take the removal back at the end of the block, and
        // there would be no step to undo.
        hold.accept(QStringLiteral("Remove"));
    }
    ASSERT_TRUE(kyUndoStack->undo());
    ASSERT_FALSE(removed.isNull());
    // The property is back at its old place in the list.
    EXPECT_EQ(element.getProperty(0), p);
    EXPECT_EQ(element.removeProperty(p), 0u);
    EXPECT_TRUE(removed.isNull());

    KyMessageCatcher catcher;
    auto* other = new KyTestProperty(QStringLiteral("Other"), true, false);
    KyTestElement elsewhere(QStringLiteral("Knee"));
    elsewhere.addPropertyToList(other);
    // A property of another element is refused by its return code alone; it is missing from the
    // warnings checked below, which hold the null property and the empty name.
    EXPECT_EQ(element.removeProperty(other), 0x51u);
    EXPECT_EQ(element.removeProperty(nullptr), 0x60u);
    EXPECT_EQ(element.findProperty(QString()), nullptr);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL property passed to KyElement::removeProperty()"),
                                               QStringLiteral("Empty name passed to KyElement::findProperty()")}));
}

// A move is recorded when it happens inside a hold that is accepted. Outside a hold it takes
// effect at once and leaves nothing to undo.
TEST(KyPropertyPlaces, AGroupChangeIsOneStepThatUndoesAndRedoes)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    {
        // Constructors record nothing, even inside a hold.
        KyUndoStackHold hold;
        KyTestProperty made(QStringLiteral("Made"), true, false);
        hold.accept(QStringLiteral("Make"));
    }
    // The hold was accepted but had gathered nothing, and such a hold leaves no step behind.
    EXPECT_FALSE(kyUndoStack->canUndo());

    KyTestProperty p(QStringLiteral("Bend"), true, false);
    p.setPath(QStringLiteral("Outside/Hold"));
    EXPECT_FALSE(kyUndoStack->canUndo());
    {
        KyUndoStackHold hold;
        p.setPath(QStringLiteral("Body/Arm"));
        hold.accept(QStringLiteral("Move"));
    }
    EXPECT_TRUE(kyUndoStack->canUndo());
    // The caption is the text given to accept().
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Move"));
    EXPECT_EQ(p.getPath(), QStringLiteral("/Body/Arm"));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getPath(), QStringLiteral("/Outside/Hold"));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getPath(), QStringLiteral("/Body/Arm"));

    // A hold left without accepting takes the move back.
    {
        KyUndoStackHold hold;
        p.setPath(QStringLiteral("Elsewhere"));
    }
    // Back to the path from before this hold, and not to the older one from before the recorded
    // move.
    EXPECT_EQ(p.getPath(), QStringLiteral("/Body/Arm"));

    // Made directly and not by setPath(), just to ask for its size. It is neither put on the stack
    // nor undone.
    KyPropertyGroupUndoItem item(&p, QStringLiteral("Other"));
    EXPECT_EQ(item.size(), 8);
}

// The three attributes go through the same rounds: outside a hold, the same value in a hold, a
// real change with undo and redo, and a hold that is given up.
TEST(KyPropertyAttributes, LabelHiddenAndLockAreStepsThatUndoAndRedoWithTheirSignals)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        const char* what;
        std::function<void(KyProperty&, bool)> set;
        // Gives the state as text, so that a label and the two flags can be compared in the same
        // way.
        std::function<QString(const KyProperty&)> state;
    };
    const Case cases[] = {
        {"label", [](KyProperty& p, bool on) { p.setLabel(on ? QStringLiteral("Girth") : QStringLiteral("Bend")); },
         [](const KyProperty& p) { return p.getLabel(); }},
        {"hidden", [](KyProperty& p, bool on) { p.setHidden(on); },
         [](const KyProperty& p) { return p.isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"); }},
        {"locked", [](KyProperty& p, bool on) { p.lock(on); },
         [](const KyProperty& p) { return p.isLocked() ? QStringLiteral("locked") : QStringLiteral("free"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stack outlives the rounds of this loop, and the step of the previous case would
        // upset the counts.
        kyUndoStack->clearAll();
        KyTestProperty p(QStringLiteral("Bend"), true, false);
        // Counts the three signals together, since a case sets off just the one that belongs to
        // its attribute.
        int told = 0;
        QObject::connect(&p, &KyProperty::labelChanged, [&] { ++told; });
        QObject::connect(&p, &KyProperty::hiddenChanged, [&] { ++told; });
        QObject::connect(&p, &KyProperty::lockStateChanged, [&] { ++told; });
        const QString before = c.state(p);

        // Outside a hold nothing is recorded; inside one, the same value again records nothing.
        c.set(p, true);
        c.set(p, false);
        EXPECT_FALSE(kyUndoStack->canUndo());
        {
            KyUndoStackHold hold;
            // The property is already in this state, so even an accepted hold stays without a
            // step.
            c.set(p, false);
            hold.accept(QStringLiteral("Same"));
        }
        EXPECT_FALSE(kyUndoStack->canUndo());

        {
            KyUndoStackHold hold;
            c.set(p, true);
            hold.accept(QStringLiteral("Property Edit"));
        }
        const QString after = c.state(p);
        // If the change had no effect, the comparisons after undo and redo would prove nothing.
        ASSERT_NE(after, before);
        ASSERT_EQ(kyUndoStack->getNumUndoItems(), 1);
        // Reset so that undo and redo are counted alone, one signal each.
        told = 0;
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(c.state(p), before);
        ASSERT_TRUE(kyUndoStack->redo());
        EXPECT_EQ(c.state(p), after);
        EXPECT_EQ(told, 2) << "each swap tells the editors";

        // A hold given up puts the state back.
        {
            KyUndoStackHold hold;
            // The change does happen here; it is the end of the block without accept() that puts
            // it back.
            c.set(p, false);
        }
        EXPECT_EQ(c.state(p), after);
    }
    // A property gone before its step is undone leaves nothing to restore.
    {
        auto* gone = new KyTestProperty(QStringLiteral("Gone"), true, false);
        KyUndoStackHold hold;
        gone->setLabel(QStringLiteral("Renamed"));
        hold.accept(QStringLiteral("Rename"));
        // Deleted after the step was accepted, so the stack still holds a step for a property that
        // no longer exists.
        delete gone;
    }
    // The step is still taken and reported as done, although it has nothing left to change.
    EXPECT_TRUE(kyUndoStack->undo());
}

// Null arguments are turned down with a warning. A property that lost its group stays without one,
// because setPath() finds the tree to work in by way of the group.
TEST(KyPropertyPlaces, MisuseOfPlacesIsReportedAndChangesNothing)
{
    KyTestProperty p;
    KyPropertyGroup* group = p.getGroup();
    {
        KyMessageCatcher catcher;
        KyPropertyFrameTest::setGroup(&p, nullptr);
        KyPropertyFrameTest::regroup(&p, nullptr);
        EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL group pointer passed to KyProperty::setGroup()"),
                                                   QStringLiteral("NULL pointer passed to KyProperty::regroup()")}));
        EXPECT_EQ(p.getGroup(), group);
    }

    // A property whose group went away has no place until it is given one.
    auto* tree = new KyPropertyGroupTree(nullptr);
    KyPropertyFrameTest::setGroup(&p, KyPropertyFrameTest::group(tree, QStringLiteral("Gone")));
    delete tree;
    // The property has to notice the end of its group; a pointer kept beyond it would lead to
    // freed memory. The path then shrinks to a single slash.
    EXPECT_EQ(p.getGroup(), nullptr);
    EXPECT_EQ(p.getPath(), QStringLiteral("/"));
    KyMessageCatcher catcher;
    p.setPath(QStringLiteral("A/B"));
    KyPropertySettings settings;
    p.getAttributes(settings);
    p.setAttributes(settings);
    KyPropertyGroupUndoItem item(&p, QStringLiteral("A"));
    item.undo();
    const QString noGroup = QStringLiteral("NULL property group in KyProperty::setPath()");
    // One warning for each of the three calls that try to set a path: setPath() itself,
    // setAttributes() with its stored path, and the undo of the item.
    EXPECT_EQ(catcher.warnings(), (QStringList{noGroup, noGroup, noGroup}));
    EXPECT_EQ(p.getGroup(), nullptr);
}

// Label and path are stored as text and the other six as truth values. The order is checked by
// index, because it is part of what is expected here.
TEST(KyPropertyAttributes, TheEightAttributesAreWrittenInOrder)
{
    KyTestProperty p(QStringLiteral("Bend"), true, false);
    p.setLabel(QStringLiteral("Bend It"));
    p.setPath(QStringLiteral("Body/Arm"));
    p.setIsFavorite(true);
    p.setIsManipulator(false);
    KyPropertySettings settings;
    p.getAttributes(settings);

    struct Entry
    {
        const char* key;
        KySettings::Type type;
        // Null for the truth values, whose expected state stands in the bools array under the same
        // index.
        const char* value;
    };
    const Entry entries[] = {
        {"Label", KySettings::StringValue, "Bend It"},
        {"Hidden", KySettings::BoolValue, nullptr},
        {"Path", KySettings::StringValue, "/Body/Arm"},
        {"UserProperty", KySettings::BoolValue, nullptr},
        {"CanAnimate", KySettings::BoolValue, nullptr},
        {"Locked", KySettings::BoolValue, nullptr},
        {"Manipulator", KySettings::BoolValue, nullptr},
        {"Favorite", KySettings::BoolValue, nullptr},
    };
    // Runs parallel to the entries. The places 0 and 2 belong to texts and are not read; 4 is true
    // from the constructor and 7 from setIsFavorite().
    const bool bools[] = {false, false, false, false, true, false, false, true};
    ASSERT_EQ(settings.getNumValues(), 8);
    for (int i = 0; i < 8; ++i) {
        const QString key = QString::fromLatin1(entries[i].key);
        EXPECT_EQ(settings.getKey(i), key);
        EXPECT_EQ(settings.getValueType(i), entries[i].type) << entries[i].key;
        // For a truth value the default handed over is the opposite of what is expected, so a
        // missing key fails the check and does not pass by chance.
        if (entries[i].value)
            EXPECT_EQ(settings.getStringValue(key), QString::fromLatin1(entries[i].value));
        else
            EXPECT_EQ(settings.getBoolValue(key, !bools[i]), bools[i]) << entries[i].key;
    }
}

namespace {

// Records the locks it is asked for, so that a test sees whether a change went through the
// virtual lock that keyed subclasses override.
class KyAttributeLockProperty : public KyTestProperty
{
public:
    KyAttributeLockProperty() : KyTestProperty(QStringLiteral("Bend"), false, false) {}
    QList<bool> locks;
    // Passes the call on after noting it, so that the state and the signal still change as they
    // would without the override.
    void lock(bool onOff) override
    {
        locks.append(onOff);
        KyTestProperty::lock(onOff);
    }
};

} // namespace

// The attributes are compared with the current state one by one, so a first application signals
// each change once and a second one signals nothing.
TEST(KyPropertyAttributes, AChangedCopyIsAppliedAttributeByAttribute)
{
    // Every attribute is then set to something other than what the fresh target has, so that
    // nothing can match without having been applied.
    KyTestProperty source(QStringLiteral("Bend"), false, false);
    source.setLabel(QStringLiteral("Bent"));
    source.setHidden(true);
    source.setPath(QStringLiteral("Look/Here"));
    source.setIsUserProperty(true);
    source.setCanAnimate(true);
    source.lock(true);
    source.setIsManipulator(false);
    source.setIsFavorite(true);
    KyPropertySettings settings;
    source.getAttributes(settings);

    KyAttributeLockProperty target;
    int labels = 0;
    int hides = 0;
    int locks = 0;
    int moves = 0;
    QObject::connect(&target, &KyProperty::labelChanged, [&] { ++labels; });
    QObject::connect(&target, &KyProperty::hiddenChanged, [&] { ++hides; });
    QObject::connect(&target, &KyProperty::lockStateChanged, [&] { ++locks; });
    QObject::connect(&target, &KyProperty::groupChanged, [&] { ++moves; });
    target.setAttributes(settings);
    EXPECT_EQ(target.getFlags(), source.getFlags());
    // The six flags together: 0x1 + 0x2 + 0x4 + 0x8 + 0x10 + 0x20 = 0x3F. The 0x8 is in because
    // the source is not a manipulator.
    EXPECT_EQ(target.getFlags(), 0x3Ful);
    EXPECT_EQ(target.getLabel(), QStringLiteral("Bent"));
    EXPECT_EQ(target.getPath(), QStringLiteral("/Look/Here"));
    // Neither property has an owner, so both paths lead into the default tree and there to the
    // same group.
    EXPECT_EQ(target.getGroup(), source.getGroup());
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(moves, 1);
    // The lock went through the virtual operation, once.
    EXPECT_EQ(target.locks, QList<bool>{true});

    // The same attributes again change nothing.
    target.setAttributes(settings);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(moves, 1);

    // Attributes that are missing keep the current state.
    KyPropertySettings partial;
    partial.setBoolValue(QStringLiteral("Manipulator"), true);
    target.setAttributes(partial);
    // Becoming a manipulator again clears the inverted bit: 0x3F - 0x8 = 0x37. The other five bits
    // are untouched, though the settings do not mention them.
    EXPECT_EQ(target.getFlags(), 0x37ul);
    EXPECT_EQ(target.getPath(), QStringLiteral("/Look/Here"));
}

// The clipboard of the base class has no values to carry, so pasting it succeeds without doing a
// check beyond the one for null.
TEST(KyPropertyClipboard, TheBaseRefusesOnlyANullProperty)
{
    KyTestProperty p;
    std::unique_ptr<KyPropertyClipboard> clipboard(p.copyToClipboard());
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->paste(nullptr), 0x60u);
    EXPECT_EQ(clipboard->paste(&p), 0u);
    // Without a parent the clipboard belongs to whoever asked for it, here the unique_ptr.
    EXPECT_EQ(clipboard->parent(), nullptr);
}
