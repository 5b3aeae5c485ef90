// The undo items of the property list: the same objects come back, and the elements stay quiet.
#include "kyapptestcore.h"
#include "kyelementtestclasses.h"

#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <functional>

// step() runs a change inside an accepted hold, which puts it on the undo stack as one step; the
// tests then undo and redo it and compare addresses, owners, parents and groups. A QPointer shows
// whether a property still exists while no element has it. Signals are connected after the step
// itself, so the counter sees just what undo and redo send, and it must stay at 0.
class KyElementUndo : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // Runs change inside one accepted hold.
    static void step(const std::function<void()>& change)
    {
        // A failed ASSERT inside change leaves only the lambda, so the hold is accepted even then
        // and the test goes on.
        KyUndoStackHold hold;
        change();
        hold.accept(QStringLiteral("Step"));
    }

    // Every signal of the element about itself; its tree reports its own changes.
    int countSignals(KyElement& element)
    {
        // These two signals have the same type and fit one loop; the others carry arguments and
        // are connected one by one.
        for (auto signal : {&KyElement::propertyListChanged, &KyElement::parentChanged})
            QObject::connect(&element, signal, &context, [this] { ++emitted; });
        QObject::connect(&element, &KyElement::propertyAdded, &context, [this](KyProperty*) { ++emitted; });
        QObject::connect(&element, &KyElement::propertyRemoved, &context, [this](KyProperty*) { ++emitted; });
        QObject::connect(&element, &KyElement::labelChanged, &context, [this](const QString&) { ++emitted; });
        // The count so far, not the number of connections. Calling this for a second element adds
        // to the same counter.
        return emitted;
    }

    KyAppTestCore core;
    // Receiver of the connections, which end when either it or the element is destroyed. As a
    // member it outlives the elements of the test.
    QObject context;
    int emitted = 0;
};

namespace {

// The property has no owner yet; the test must give it to an element.
KyFloatProperty* kyTestUser(const char* name)
{
    return new KyFloatProperty(QString::fromLatin1(name), true, true, 0.0f);
}

} // namespace

TEST_F(KyElementUndo, ARemovedPropertyComesBackAtItsIndexWithOwnerAndGroup)
{
    KyTestElement element(QStringLiteral("Hip"));
    // B, the middle one, is removed, so coming back at index 1 differs from being appended at the
    // end.
    KyFloatProperty* props[3] = {kyTestUser("A"), kyTestUser("B"), kyTestUser("C")};
    for (KyFloatProperty* p : props)
        element.addPropertyToList(p);
    props[1]->setPath(QStringLiteral("Body/Bends"));
    // Kept to show that undo returns the property to this very group and not to a new one with the
    // same path.
    KyPropertyGroup* group = props[1]->getGroup();
    QPointer<KyFloatProperty> b(props[1]);

    step([&] { ASSERT_EQ(element.removeProperty(b), 0u); });
    // The element has let go of the property, but the undo step holds it, so it must still exist.
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(element.getNumProperties(), 2);
    EXPECT_EQ(b->getOwner(), nullptr);
    EXPECT_EQ(b->getGroup()->getTree(), KyElement::defaultPropertyGroupTree());

    countSignals(element);
    // Two rounds, so that undo is also tried after a redo and not just after the first removal.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kyUndoStack->undo());
        ASSERT_FALSE(b.isNull());
        EXPECT_EQ(element.getNumProperties(), 3);
        EXPECT_EQ(element.getProperty(1), b.data());
        EXPECT_EQ(b->getOwner(), &element);
        EXPECT_EQ(b->parent(), &element);
        EXPECT_EQ(b->getGroup(), group);
        EXPECT_EQ(b->getPath(), QStringLiteral("/Body/Bends"));

        ASSERT_TRUE(kyUndoStack->redo());
        ASSERT_FALSE(b.isNull());
        EXPECT_EQ(element.getNumProperties(), 2);
        EXPECT_EQ(element.findProperty(QStringLiteral("B")), nullptr);
        EXPECT_EQ(b->getOwner(), nullptr);
        EXPECT_EQ(b->parent(), nullptr);
    }
    EXPECT_EQ(emitted, 0);

    // The step goes, and the property it held with it.
    kyUndoStack->clearAll();
    EXPECT_TRUE(b.isNull());

    // Outside a hold nothing keeps it.
    QPointer<KyFloatProperty> c(props[2]);
    // With no hold open, the removal deletes the property at once and leaves no step to undo.
    EXPECT_EQ(element.removeProperty(QStringLiteral("C")), 0u);
    EXPECT_TRUE(c.isNull());
    EXPECT_FALSE(kyUndoStack->canUndo());
}

TEST_F(KyElementUndo, AnAddedPropertyGoesAndComesBack)
{
    KyTestElement element(QStringLiteral("Hip"));
    element.addPropertyToList(kyTestUser("A"));
    QPointer<KyFloatProperty> added(kyTestUser("Added"));
    step([&] {
        ASSERT_EQ(element.addProperty(added), 0u);
        // The regrouping that comes with the addition is the list item's to replay.
        ASSERT_NE(kyUndoStack->getOpenList(), nullptr);
        // Looked at inside the lambda, before step() accepts the hold.
        EXPECT_EQ(kyUndoStack->getOpenList()->getNumItems(), 1);
    });

    countSignals(element);
    ASSERT_TRUE(kyUndoStack->undo());
    ASSERT_FALSE(added.isNull());
    EXPECT_EQ(element.getNumProperties(), 1);
    EXPECT_EQ(added->getOwner(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(element.getProperty(1), added.data());
    EXPECT_EQ(added->getOwner(), &element);
    EXPECT_EQ(emitted, 0);

    // Undone and then dropped, the step deletes what it held.
    ASSERT_TRUE(kyUndoStack->undo());
    // The addition is undone at this point, so the step and not the element has the property, and
    // clearing the stack deletes it.
    kyUndoStack->clearAll();
    EXPECT_TRUE(added.isNull());
    EXPECT_EQ(element.getNumProperties(), 1);
}

TEST_F(KyElementUndo, AMoveGoesBackAndForthWithTheSameObject)
{
    KyTestElement from(QStringLiteral("Hip"));
    KyTestElement to(QStringLiteral("Chest"));
    KyFloatProperty* bend = kyTestUser("Bend");
    from.addPropertyToList(bend);
    from.addPropertyToList(kyTestUser("Twist"));
    to.addPropertyToList(kyTestUser("Scale"));
    // One step covers both elements, so a single undo must take the property out of one list and
    // put it back into the other.
    step([&] { ASSERT_EQ(from.moveProperty(bend, &to), 0u); });
    ASSERT_EQ(to.getProperty(1), bend);

    // Both elements feed the same counter, so a signal from either side of the move shows.
    countSignals(from);
    countSignals(to);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(from.findProperty(QStringLiteral("Bend")), bend);
        EXPECT_EQ(to.findProperty(QStringLiteral("Bend")), nullptr);
        EXPECT_EQ(bend->getOwner(), &from);
        EXPECT_EQ(bend->parent(), &from);
        // The group has to follow the property: after the undo it belongs to the tree of the
        // element it came from.
        EXPECT_EQ(bend->getGroup()->getTree(), from.getPropertyGroups());
        EXPECT_EQ(to.getNumProperties(), 1);

        ASSERT_TRUE(kyUndoStack->redo());
        EXPECT_EQ(to.getProperty(1), bend);
        EXPECT_EQ(from.findProperty(QStringLiteral("Bend")), nullptr);
        EXPECT_EQ(bend->getOwner(), &to);
        EXPECT_EQ(bend->parent(), &to);
        // Just Twist is left here, as just Scale was left in the other element after the undo, so
        // no copy stays behind.
        EXPECT_EQ(from.getNumProperties(), 1);
    }
    EXPECT_EQ(emitted, 0);
}
