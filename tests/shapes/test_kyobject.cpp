// Node objects: shapes with the geometry control, the modifier stack, their undo items, the
// world-space mesh and its boxes, the node's object slot, files, storable paths and clipboards.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "general/kyscriptengine.h"
#include "elements/kyobject.h"
#include "elements/kyobjectclipboard.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives objects through their public calls and reads the result back from lists of names, signal
// logs and the calls that test shapes and modifiers record. The simpler fixture starts the core
// alone; the mesh fixture adds a node in the scene with one shape, so that updates run from the
// shape's mesh through the modifier stack into world space. Undo tests wrap changes in beginHold()
// and accept(), because outside a hold a removed item is deleted at once. File tests either write
// and read objects back or put together the bytes of older files by hand.
KyTestShape* kyShapeNamed(const QString& name, KyVertexMesh* mesh = nullptr)
{
    auto* shape = new KyTestShape();
    shape->setObjectName(name);
    shape->setMesh(mesh);
    return shape;
}

QStringList kyShapeNames(const KyObject& object)
{
    QStringList names;
    for (int i = 0; i < object.getNumShapes(); ++i)
        names << kyTestName(object.getShape(i));
    return names;
}

QStringList kyModifierNames(const KyObject& object)
{
    QStringList names;
    for (int i = 0; i < object.getNumModifiers(); ++i)
        names << kyTestName(object.getModifier(i));
    return names;
}

// The items are read apart from the shape names because the two can differ: the control makes its
// entries unique, while the shapes keep the names they have.
QStringList kyControlItems(const KyObject& object)
{
    QStringList items;
    const KyEnumProperty* control = object.getGeometryControl();
    for (int i = 0; i < control->getNumItems(); ++i)
        items << control->getItem(i);
    return items;
}

::testing::AssertionResult kyNear(const KyVec3& got, const KyVec3& want)
{
    // The limit is an absolute distance, not one relative to the size of the vectors. Returning an
    // AssertionResult lets a failure print both points.
    if ((got - want).length() < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << kyTestPoint(got).toStdString() << " instead of " << kyTestPoint(want).toStdString();
}

// Starts a core for each test. Objects made on the stack in a test body are gone before this
// member is, so the undo stack and the scene outlive them.
class KyObjectCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
    }

    KyAppTestCore core;
};

// Follows the control from empty to two shapes and back to one. It is hidden as long as there is
// nothing to choose between, and the current shape is whatever its value points at.
TEST_F(KyObjectCase, ShapesFillTheGeometryControl)
{
    KyObject object;
    KyEnumProperty* control = object.getGeometryControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QStringLiteral("Geometry"));
    EXPECT_EQ(control->getLabel(), QStringLiteral("Geometry Switching"));
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(object.getCurrentShape(), nullptr);

    QStringList added;
    QObject::connect(&object, &KyObject::shapeAdded, [&](KyShape* s) { added << kyTestName(s); });
    // Both get the same name on purpose: the second item becomes "shape1", while the signal still
    // reports "shape" for both, so the shape itself is not renamed.
    KyTestShape* first = kyShapeNamed(QStringLiteral("shape"));
    KyTestShape* second = kyShapeNamed(QStringLiteral("shape"));
    ASSERT_EQ(object.addShape(first), 0u);
    EXPECT_TRUE(control->isHidden());
    ASSERT_EQ(object.addShape(second), 0u);
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(kyControlItems(object), QStringList({"shape", "shape1"}));
    EXPECT_EQ(added, QStringList({"shape", "shape"}));
    EXPECT_EQ(object.getCurrentShape(), first);
    EXPECT_EQ(first->getElementParent(), &object);
    EXPECT_EQ(first->parent(), &object);

    // A shape already in the object is refused with another code than a null pointer, and its
    // place in the list does not change.
    EXPECT_EQ(object.addShape(first), unsigned(KY_ILLEGAL_OPERATION));
    KyMessageCatcher catcher;
    EXPECT_EQ(object.addShape(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL shape pointer passed to KyObject::addShape()")));
    // With two shapes the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(object.removeShape(2), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyObject::removeShape()")));

    // A choice that names no shape means no current shape.
    control->setValue(0, 1);
    EXPECT_EQ(object.getCurrentShape(), second);
    // A QPointer turns null when its object is deleted, which lets the test see that removal
    // outside a hold deletes the shape. That shape was the current one, so the object has to fall
    // back on the one left.
    const QPointer<KyShape> gone(second);
    ASSERT_EQ(object.removeShape(1), 0u);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(kyControlItems(object), QStringList({"shape"}));
    EXPECT_EQ(object.getCurrentShape(), first);
}

// Follows who owns a shape through undo and redo: the object while the shape is in it, the undo
// item while it is out. Removing all shapes stands apart from this.
TEST_F(KyObjectCase, AddingAndRemovingShapesUndoes)
{
    KyObject object;
    ASSERT_EQ(object.addShape(kyShapeNamed("a")), 0u);
    ASSERT_EQ(object.addShape(kyShapeNamed("b")), 0u);
    const QPointer<KyShape> third(kyShapeNamed("c"));

    kyUndoStack->beginHold();
    // Index 5 is past the end of a list of two; the shape is put at the end and the call still
    // succeeds.
    ASSERT_EQ(object.addShape(third, 5), 0u);
    kyUndoStack->accept(QStringLiteral("Add"));
    EXPECT_EQ(kyShapeNames(object), QStringList({"a", "b", "c"}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyShapeNames(object), QStringList({"a", "b"}));
    ASSERT_FALSE(third.isNull());
    // Undo takes the shape out without deleting it and clears its element parent, since redo needs
    // the same shape again.
    EXPECT_EQ(third->getElementParent(), nullptr);
    EXPECT_EQ(kyControlItems(object).size(), 2);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyShapeNames(object), QStringList({"a", "b", "c"}));
    EXPECT_EQ(kyControlItems(object), QStringList({"a", "b", "c"}));

    // Removed inside a hold, the shape lives in its item until the step goes.
    kyUndoStack->beginHold();
    ASSERT_EQ(object.removeShape(0), 0u);
    kyUndoStack->accept(QStringLiteral("Remove"));
    EXPECT_EQ(kyShapeNames(object), QStringList({"b", "c"}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyShapeNames(object), QStringList({"a", "b", "c"}));
    ASSERT_TRUE(kyUndoStack->redo());
    // The redo has taken "a" out again, so index 0 is now "b". Clearing the stack may delete what
    // its steps hold, but not a shape that is in the object.
    const QPointer<KyShape> removed = object.getShape(0);
    kyUndoStack->clearAll();
    EXPECT_FALSE(removed.isNull()) << "b is in the object";

    // Removing everything deletes at once, records nothing, and an older addition undone then
    // finds no shape and does nothing.
    kyUndoStack->beginHold();
    ASSERT_EQ(object.addShape(kyShapeNamed("d")), 0u);
    kyUndoStack->accept(QStringLiteral("Add"));
    kyUndoStack->beginHold();
    // Although a hold is open, the shapes are deleted here and not kept in an undo item; both
    // QPointers turn null straight after.
    ASSERT_EQ(object.removeAllShapes(), 0u);
    kyUndoStack->accept(QStringLiteral("Remove all"));
    EXPECT_TRUE(removed.isNull());
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(object.getNumShapes(), 0);
    EXPECT_TRUE(object.getGeometryControl()->isHidden());
    EXPECT_EQ(object.getGeometryControl()->getNumItems(), 0);
    // Whatever the control recorded of its items, no shape comes back.
    while (kyUndoStack->canUndo()) {
        // Every step still on the stack is undone, including the addition of "d", whose shape no
        // longer exists by then.
        kyUndoStack->undo();
        EXPECT_EQ(object.getNumShapes(), 0);
    }
}

// Fixes the order of the signals, the refusals and the moment of deletion, on which code connected
// to these signals may depend.
TEST_F(KyObjectCase, ModifierStackAnnouncesAndRefuses)
{
    KyObject object;
    QStringList log;
    auto* bend = new KyTestModifier(QStringLiteral("Bend"));
    QObject::connect(bend, &KyModifier::added, [&]() { log << QStringLiteral("bend.added"); });
    QObject::connect(&object, &KyObject::modifierAdded, [&](KyModifier* m) { log << "modifierAdded " + kyTestName(m); });
    QObject::connect(&object, &KyObject::modifierStackChanged, [&]() { log << QStringLiteral("stack"); });
    QObject::connect(&object, &KyObject::drawnDataChanged, [&]() { log << QStringLiteral("drawn"); });
    ASSERT_EQ(object.addModifier(bend), 0u);
    // The modifier hears first that it was added, then the object announces it, then the changed
    // stack and last the changed drawing data.
    EXPECT_EQ(log, QStringList({"bend.added", "modifierAdded Bend", "stack", "drawn"}));
    log.clear();
    // Adding a modifier that is already in the stack reports success but does nothing: index 0
    // does not move it and no signal goes out.
    EXPECT_EQ(object.addModifier(bend, 0), 0u);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(object.getNumModifiers(), 1);
    // It can live on the stack because it is refused. An accepted modifier becomes a Qt child of
    // the object, which would then delete it.
    KyTestModifier twin(QStringLiteral("Bend"));
    EXPECT_EQ(object.addModifier(&twin), unsigned(KY_NAME_NOT_UNIQUE));
    EXPECT_EQ(object.getNumModifiers(), 1);
    EXPECT_EQ(bend->parent(), &object);
    EXPECT_EQ(bend->getElementParent(), &object);
    EXPECT_EQ(object.findModifier(QStringLiteral("Bend")), bend);

    KyMessageCatcher catcher;
    EXPECT_EQ(object.addModifier(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(object.removeModifier(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(object.removeModifier(&twin), unsigned(KY_ITEM_DOES_NOT_EXIST));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL modifier pointer passed to KyObject::addModifier()")));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL modifier pointer passed to KyObject::removeModifier()")));

    // Outside a hold the modifier is deleted once the object has announced it removed.
    const QPointer<KyModifier> watched(bend);
    bool aliveWhenAnnounced = false;
    // The receiver gets a pointer that must still be valid, so the flag is taken during the
    // signal; after removeModifier() returns, the same QPointer is null.
    QObject::connect(&object, &KyObject::modifierRemoved, [&](KyModifier*) { aliveWhenAnnounced = !watched.isNull(); });
    ASSERT_EQ(object.removeModifier(bend), 0u);
    EXPECT_TRUE(aliveWhenAnnounced);
    EXPECT_TRUE(watched.isNull());
}

// Redo and undo must bring back the same pointer at the same index, not a copy at the end, so that
// other undo steps and holders of the pointer still refer to the right modifier.
TEST_F(KyObjectCase, ModifierUndoPutsTheSameObjectBackInPlace)
{
    KyObject object;
    ASSERT_EQ(object.addModifier(new KyTestModifier("a")), 0u);
    ASSERT_EQ(object.addModifier(new KyTestModifier("c")), 0u);
    KyModifier* b = new KyTestModifier("b");
    kyUndoStack->beginHold();
    // Put between "a" and "c", so that a redo that merely appended it would give "a", "c", "b" and
    // fail.
    ASSERT_EQ(object.addModifier(b, 1), 0u);
    kyUndoStack->accept(QStringLiteral("Add"));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyModifierNames(object), QStringList({"a", "c"}));
    // While its addition is undone, the modifier has no Qt parent, so deleting the object would
    // not take it along.
    EXPECT_EQ(b->parent(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyModifierNames(object), QStringList({"a", "b", "c"}));
    EXPECT_EQ(object.getModifier(1), b);

    KyModifier* a = object.getModifier(0);
    kyUndoStack->beginHold();
    ASSERT_EQ(object.removeModifier(a), 0u);
    kyUndoStack->accept(QStringLiteral("Remove"));
    EXPECT_EQ(kyModifierNames(object), QStringList({"b", "c"}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyModifierNames(object), QStringList({"a", "b", "c"}));
    EXPECT_EQ(object.getModifier(0), a);
    // Discarding the redo step, which holds nothing, keeps a in the object.
    kyUndoStack->clearAll();
    EXPECT_EQ(object.getModifier(0), a);
}

// Adds a node with an object and a three-point shape to the running core. The members are public
// because the steps of a table below reach them through a KyObjectMeshCase reference, which C++
// does not allow a derived test class for protected members.
class KyObjectMeshCase : public KyObjectCase
{
public:
    void SetUp() override
    {
        // Comes first because it starts the core; the lines below already use kyScene.
        KyObjectCase::SetUp();
        node = new KyNode();
        node->setObjectName(QStringLiteral("node"));
        ASSERT_TRUE(kyScene->addNode(node));
        // The origin is the same point as the mesh's first vertex, so in the node's frame the
        // three vertices are (0, 0, 0), (1, 0, 0) and (0, 3, 0), easy to follow through the stack.
        node->setOrigin(KyVec3(1, 2, 3));
        node->setEndPoint(KyVec3(1, 4, 3));
        // The move and the quarter turn make world positions differ from those in the node's
        // frame, so a step done in the wrong space gives wrong numbers.
        node->getXPosControl()->setValue(0, 10.0f);
        node->getZRotControl()->setValue(0, 90.0f);
        object = new KyObject();
        node->setObject(object);
        shape = kyShapeNamed(QStringLiteral("body"), kyTestMesh({{1, 2, 3}, {2, 2, 3}, {1, 5, 3}}));
        ASSERT_EQ(object->addShape(shape), 0u);
    }

    KyNode* node = nullptr;
    KyObject* object = nullptr;
    KyTestShape* shape = nullptr;
    QStringList log;
};

// Traces the first vertex through one update: minus the origin, through the object's modifiers in
// order, through the node's transform, then past the scene's world-space modifiers.
TEST_F(KyObjectMeshCase, TheStackSeesTheNodeFrameAndTheWorldFollows)
{
    auto* first = new KyTestModifier(QStringLiteral("first"), &log);
    first->shift = KyVec3(1, 0, 0);
    // A failing modifier leaves what it did and the next one still runs.
    first->result = KY_OPERATION_FAILED;
    auto* second = new KyTestModifier(QStringLiteral("second"), &log);
    second->shift = KyVec3(0, 0, 2);
    ASSERT_EQ(object->addModifier(first), 0u);
    ASSERT_EQ(object->addModifier(second), 0u);
    auto* world = new KyTestWSModifier(&log);
    ASSERT_EQ(kyScene->addWSModifier(world), 0u);

    node->update(false);
    // The vertex starts at (0, 0, 0), the first modifier adds (1, 0, 0) and the second (0, 0, 2).
    const KyVec3 moved(1, 0, 2);
    const KyVec3 inWorld = node->getWSTransform() * moved;
    // Each modifier logs the vertex as it finds it, before its own shift: the second sees the
    // first one's result although that one reported failure, and the world modifier sees the point
    // already in world space.
    EXPECT_EQ(log, QStringList({"first 0 0 0", "second 1 0 0", "world " + kyTestPoint(inWorld)}));
    KyVertexMesh* cached = object->getCachedGeom();
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(kyNear(cached->getVertex(0), inWorld));
    // The shape's own mesh is left as it was.
    EXPECT_TRUE(kyNear(shape->getGeometry() ? static_cast<KyVertexMesh*>(shape->getGeometry())->getVertex(0) : KyVec3(),
                       KyVec3(1, 2, 3)));
    // The boxes: the stack's result about the origin, and the world mesh's.
    EXPECT_TRUE(kyNear(object->getLocalBoundingBox().getMin(), KyVec3(1, 0, 2)));
    // The vertices (1, 0, 0) and (0, 3, 0) shifted by (1, 0, 2) become (2, 0, 2) and (1, 3, 2),
    // which gives the maximum (2, 3, 2). This box is the stack's result before the node's
    // transform.
    EXPECT_TRUE(kyNear(object->getLocalBoundingBox().getMax(), KyVec3(2, 3, 2)));
    EXPECT_TRUE(kyNear(object->getBoundingBox().getMin(), cached->getBoundingBox().getMin()));
    EXPECT_TRUE(kyNear(node->getWSBoundingBox().getMax(), cached->getBoundingBox().getMax()));

    node->finalize(false);
    // The second call must find the mesh already finalized, so the shape's log holds one entry for
    // the two calls.
    node->finalize(false);
    EXPECT_EQ(shape->calls.filter(QStringLiteral("finalize")), QStringList({"finalize 0"}));
    EXPECT_EQ(shape->lastGeom, cached);
    // The modifier writes to the fixture's log, which is destroyed before the core in the base
    // class, so it leaves the scene while the log still exists.
    kyScene->removeWSModifier(world);
}

// Checks the object's build against the same steps done by the mesh's own operations, one after
// another, over every vertex and each of the boxes.
TEST_F(KyObjectMeshCase, TheBuildAgreesWithTheMeshOperations)
{
    // Enough vertices for the four-at-a-time passes and a remainder, in a turned, scaled frame;
    // the mesh's own translate, boxes and transform give the expected values.
    std::vector<KyVec3> points;
    // 1003 is 250 groups of four and three left over. The different remainders spread the points
    // unevenly, x from -8.5 to 7.5, y from 0 to 11 and z from -3 to 7, so that mixed-up axes or
    // vertices show.
    for (int i = 0; i < 1003; ++i)
        points.emplace_back(float(i % 17) - 8.5f, float((i * 7) % 23) * 0.5f, float((i * 13) % 11) - 3.0f);
    auto* mesh = kyTestMesh(points);
    shape->setMesh(mesh);
    // Sent by hand so that the object learns of the new mesh; this signal is what marks its built
    // mesh as out of date.
    emit shape->geomChanged();
    const KyQuat orientation(KyVec3(1, 2, 3), 0.7f);
    node->setOrientation(orientation);
    node->getScaleControl()->setValue(0, 1.5f);
    node->getYRotControl()->setValue(0, 33.0f);
    node->update(false);

    // A second mesh from the same points, because the operations below change it in place and must
    // not touch the one in the shape.
    const KyTSharedPointer<KyTestVertexMesh> expected = kyTestMesh(points);
    expected->translate(-node->getOrigin());
    // Both local boxes have to be taken here, after the origin is subtracted and before the
    // transform, since that moves the same mesh into world space.
    const KyBox3 local = expected->getBoundingBox();
    const KyOrientedBox3 oriented = expected->getOrientedBox(KyVec3(0, 0, 0), orientation, KyVec3(1, 1, 1));
    expected->transform(node->getWSTransform());
    const KyVertexMesh* cached = object->getCachedGeom();
    ASSERT_NE(cached, nullptr);
    // The count is checked first, so that the loop reads no vertex beyond the end of a mesh that
    // came out too short.
    ASSERT_EQ(cached->getNumVertices(), 1003);
    for (int i = 0; i < 1003; ++i)
        ASSERT_TRUE(kyNear(cached->getVertex(i), expected->getVertex(i))) << "vertex " << i;
    EXPECT_TRUE(kyNear(object->getLocalBoundingBox().getMin(), local.getMin()));
    EXPECT_TRUE(kyNear(object->getLocalBoundingBox().getMax(), local.getMax()));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(kyNear(object->getLocalOrientedBox().getCorner(i), oriented.getCorner(i))) << "corner " << i;
    EXPECT_TRUE(kyNear(object->getBoundingBox().getMin(), expected->getBoundingBox().getMin()));
    EXPECT_TRUE(kyNear(object->getBoundingBox().getMax(), expected->getBoundingBox().getMax()));
    // The mesh's own box agrees with the positions written in place.
    EXPECT_TRUE(kyNear(cached->getBoundingBox().getMax(), expected->getBoundingBox().getMax()));
}

// Goes through a series of changes and tells from "copy" in the shape's log whether an update took
// the mesh anew.
TEST_F(KyObjectMeshCase, TheMeshIsBuiltOnlyWhenItIsOutOfDate)
{
    // The rows build on each other: each starts from the mesh that the rows before it left, so
    // their order is part of the test.
    struct Step
    {
        const char* what;
        std::function<void(KyObjectMeshCase&)> change;
        bool multipleLOD;
        bool isRender;
        bool rebuilds;
    };
    // The render flag alone does not rebuild a shape with one level. With several levels it does,
    // because the mesh at hand is still the one from the first row, built for the views. A
    // material's signal leaves the mesh alone, as it changes no vertex.
    const Step steps[] = {
        {"first update", [](KyObjectMeshCase&) {}, false, false, true},
        {"nothing changed", [](KyObjectMeshCase&) {}, false, false, false},
        {"render flag, one level", [](KyObjectMeshCase&) {}, false, true, false},
        {"render flag, several levels", [](KyObjectMeshCase&) {}, true, true, true},
        {"a transform property",
         [](KyObjectMeshCase& c) { c.node->getYPosControl()->setValue(0, 3.0f); }, false, true, true},
        {"a modifier's value",
         [](KyObjectMeshCase& c) { emit static_cast<KyModifier*>(c.object->getModifier(0))->currentValueChanged(); },
         false, true, true},
        {"a material's settings",
         [](KyObjectMeshCase& c) { emit c.shape->materialChanged(); }, false, true, false},
        {"the shape's geometry", [](KyObjectMeshCase& c) { emit c.shape->geomChanged(); }, false, true, true},
    };
    // Has to be there before the rows run, as one of them sends a signal from the modifier at
    // index 0.
    ASSERT_EQ(object->addModifier(new KyTestModifier(QStringLiteral("m"))), 0u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        shape->multipleLOD = step.multipleLOD;
        // Cleared after the change and just before the update, so the log shows only what the
        // update did.
        shape->calls.clear();
        node->update(step.isRender);
        EXPECT_EQ(shape->calls.contains(QStringLiteral("copy")), step.rebuilds);
    }
    // Dropping every object's mesh at once reaches each node of the scene.
    KyNode* other = new KyNode();
    ASSERT_TRUE(kyScene->addNode(other));
    auto* otherObject = new KyObject();
    other->setObject(otherObject);
    KyTestShape* otherShape = kyShapeNamed(QStringLiteral("other"), kyTestMesh({{0, 0, 0}}));
    ASSERT_EQ(otherObject->addShape(otherShape), 0u);
    // Gives the second object a mesh that is up to date; without this its later rebuild would
    // prove nothing about the call that drops all meshes.
    other->update(true);
    shape->calls.clear();
    otherShape->calls.clear();
    KyObject::invalidateAllCachedGeom();
    node->update(true);
    other->update(true);
    EXPECT_TRUE(shape->calls.contains(QStringLiteral("copy")));
    EXPECT_TRUE(otherShape->calls.contains(QStringLiteral("copy")));
}

// Covers a current shape that has no mesh, and then the change back to one that has.
TEST_F(KyObjectMeshCase, WithoutAMeshTheBoxSpansOriginAndEndPoint)
{
    KyTestShape* empty = kyShapeNamed(QStringLiteral("empty"));
    // Put in at index 0, where the control's value points, so the empty shape becomes the current
    // one and "body" moves to index 1.
    ASSERT_EQ(object->addShape(empty, 0), 0u);
    node->update(false);
    EXPECT_EQ(object->getCachedGeom(), nullptr);
    // The corners are the node's origin (1, 2, 3) and end point (1, 4, 3) as they stand; the move
    // by 10 and the quarter turn do not enter into them.
    EXPECT_TRUE(kyNear(object->getBoundingBox().getMin(), KyVec3(1, 2, 3)));
    EXPECT_TRUE(kyNear(object->getBoundingBox().getMax(), KyVec3(1, 4, 3)));
    object->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED), node);
    EXPECT_TRUE(empty->calls.filter(QStringLiteral("draw")).isEmpty());

    // Removing the current shape drops the mesh: the next one builds its own.
    ASSERT_EQ(object->removeShape(0), 0u);
    // Only this update builds the mesh of "body". The draw after it must go to that shape, with
    // the object's new mesh.
    node->update(false);
    EXPECT_TRUE(shape->calls.contains(QStringLiteral("copy")));
    ASSERT_NE(object->getCachedGeom(), nullptr);
    object->draw(KyDrawStyle(KyDrawStyle::SMOOTH_SHADED), node);
    EXPECT_EQ(shape->calls.filter(QStringLiteral("draw")), QStringList({"draw 6"}));
    EXPECT_EQ(shape->lastGeom, object->getCachedGeom());
}

// Covers both ends of an object with nothing in it: empty boxes instead of a missing mesh, and a
// file with no sections for lists that have no entries.
TEST_F(KyObjectCase, AnObjectWithoutShapesBuildsNothingAndWritesOnlyItsControl)
{
    KyNode node;
    auto* object = new KyObject();
    node.setObject(object);
    node.update(false);
    EXPECT_EQ(object->getCachedGeom(), nullptr);
    EXPECT_TRUE(object->getBoundingBox().isEmpty());
    EXPECT_TRUE(object->getLocalBoundingBox().isEmpty());

    const QString path = KyPropertyTestFiles::path(QStringLiteral("bareobject.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(path, {object}), 0u);
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // 16 is the number under which files hold a KyObject; the hand-made files further down use it
    // too.
    const QList<QList<int>> sections = KyPropertyTestFiles::sectionsOfClass(walked, 16);
    ASSERT_EQ(sections.size(), 1);
    QList<int> own;
    for (int id : sections[0]) {
        // Sections below 0x70 are left aside. Of the object's own, 0x70 holds modifiers, 0x71
        // shapes and 0x72 the geometry control, and here only the last may appear.
        if (id >= 0x70)
            own << id;
    }
    EXPECT_EQ(own, QList<int>({0x72}));
}

TEST_F(KyObjectCase, SectionsRoundTripInOrder)
{
    auto* object = new KyObject();
    ASSERT_EQ(object->addShape(kyShapeNamed("a")), 0u);
    ASSERT_EQ(object->addShape(kyShapeNamed("b")), 0u);
    ASSERT_EQ(object->addModifier(new KyTestModifier("m")), 0u);
    // Chooses "b", which is not the first shape, so that a lost control value would show after
    // reading as "a".
    object->getGeometryControl()->setValue(0, 1);
    KyTestFileRoot writer;
    writer.owned.append(object);
    const QString path = KyPropertyTestFiles::path(QStringLiteral("object.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(path, {object}), 0u);
    QString error;
    const QList<QList<int>> sections =
        KyPropertyTestFiles::sectionsOfClass(KyPropertyTestFiles::walk(path, &error), 16);
    ASSERT_EQ(sections.size(), 1) << error.toStdString();
    // The order is part of what is tested: shapes, then modifiers, then the control, at the end of
    // the object's sections.
    EXPECT_EQ(sections[0].mid(sections[0].size() - 3), QList<int>({0x71, 0x70, 0x72}));

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* read = root.readAt<KyObject>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(kyShapeNames(*read), QStringList({"a", "b"}));
    EXPECT_EQ(kyModifierNames(*read), QStringList({"m"}));
    EXPECT_EQ(kyTestName(read->getCurrentShape()), QStringLiteral("b"));
    // The shapes and the control both come from the file, yet each name may stand in the control
    // only once; reading a shape must not add a second item for it.
    EXPECT_EQ(kyControlItems(*read), QStringList({"a", "b"}));
    EXPECT_FALSE(read->getGeometryControl()->isHidden());
    EXPECT_EQ(read->getShape(0)->getElementParent(), read);
}

// Reads the same tree under two file versions on either side of the limit. Up to 0x01040704 the
// reader sets the element parents itself; from 0x01040705 on a file without them leaves them
// unset.
TEST_F(KyObjectCase, OnlyOldFilesAdoptTheObjectItsShapesAndModifiers)
{
    for (const quint32 version : {0x01040704u, 0x01040705u}) {
        SCOPED_TRACE(version);
        const bool old = version < 0x01040705u;
        // The definitions are referred to by their order, counted from 1: the file's root names
        // the node (1), the node its object (2), and the object its shape (3) and its modifier
        // (4). Moving or adding a definition means renumbering these references.
        const QByteArray bytes = KyTestBytes::withInfo(version)
                                     .section(100, KyTestBytes::localRef(0, 1))
                                     .raw(KyTestBytes::legacyDefinition(816, QStringLiteral("node"), KyTestBytes().section(0x24, KyTestBytes::localRef(0, 2)).bytes))
                                     .raw(KyTestBytes::legacyDefinition(16, QStringLiteral("object"),
                                                       KyTestBytes()
                                                           .section(0x71, KyTestBytes::localRef(0, 3))
                                                           .section(0x70, KyTestBytes::localRef(0, 4))
                                                           .bytes))
                                     .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::shape, QStringLiteral("shape"), QByteArray()))
                                     .raw(KyTestBytes::legacyDefinition(KyShapeTestIds::modifier, QStringLiteral("twist"), QByteArray()))
                                     .bytes;
        const QString path = kyTestWriteBytes(QStringLiteral("adopt%1.kav").arg(version, 0, 16), bytes);
        ASSERT_FALSE(path.isEmpty());
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* node = root.readAt<KyNode>(0);
        ASSERT_NE(node, nullptr);
        KyObject* object = node->getObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getNumShapes(), 1);
        EXPECT_EQ(object->getNumModifiers(), 1);
        // Compared with old instead of simply expected, so the same line asks for a parent in the
        // older version and for none in the newer one.
        EXPECT_EQ(object->getElementParent() == node, old);
        EXPECT_EQ(object->getShape(0)->getElementParent() == object, old);
        EXPECT_EQ(object->getModifier(0)->getElementParent() == object, old);
        // Shapes and modifiers read from a file are Qt children either way.
        EXPECT_EQ(object->getShape(0)->parent(), object);
        EXPECT_EQ(object->getModifier(0)->parent(), object);
    }
}

// Follows three objects through one node: a is replaced outside a hold, b inside one, and c is the
// one that undo takes out again.
TEST_F(KyObjectCase, SettingTheObjectOfANodeUndoes)
{
    KyNode node;
    const QPointer<KyObject> a(new KyObject()), b(new KyObject()), c(new KyObject());
    node.setObject(a);
    EXPECT_EQ(a->getElementParent(), &node);
    node.setObject(b);
    EXPECT_TRUE(a.isNull()) << "replaced outside a hold";

    kyUndoStack->beginHold();
    node.setObject(c);
    kyUndoStack->accept(QStringLiteral("Object"));
    ASSERT_FALSE(b.isNull());
    // The replaced object is alive but no longer a child of the node; the undo step keeps it,
    // ready to be put back.
    EXPECT_EQ(b->parent(), nullptr);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(node.getObject(), b);
    EXPECT_EQ(b->getElementParent(), &node);
    // The node relays the object's drawing changes again, and no longer the replaced one's.
    int relayed = 0;
    QObject::connect(&node, &KyNode::drawnDataChanged, [&]() { ++relayed; });
    // Sent from c while the redo step still holds it. A connection left over from the time it was
    // the node's object would be counted here.
    emit c->drawnDataChanged();
    EXPECT_EQ(relayed, 0);
    emit b->drawnDataChanged();
    EXPECT_EQ(relayed, 1);
    kyUndoStack->clearAll();
    EXPECT_TRUE(c.isNull()) << "discarding the step deletes the object it held";
    EXPECT_EQ(node.getObject(), b);
}

// Values go from one object to another by the names of modifiers and properties; what has no
// namesake in the source stays as it was.
TEST_F(KyObjectCase, ClipboardAndCopyTakeSameNamedModifiers)
{
    // Makes objects with the same names inside but their own values: a morph "smile" and an added
    // property "Extra". The caller gets the ownership.
    auto makeObject = [](float smile, float extra) {
        auto* object = new KyObject();
        auto* morph = new KyMorph();
        morph->setObjectName(QStringLiteral("smile"));
        morph->getValueChannel()->setValue(0, smile);
        object->addModifier(morph);
        auto* prop = new KyFloatProperty(QStringLiteral("Extra"), true, false, 0.0f);
        prop->setValue(0, extra);
        object->addProperty(prop);
        return std::unique_ptr<KyObject>(object);
    };
    auto source = makeObject(0.5f, 7.0f);
    auto target = makeObject(0.0f, 0.0f);
    auto* frown = new KyMorph();
    frown->setObjectName(QStringLiteral("frown"));
    target->addModifier(frown);
    // The modifier has to exist under that name, as the result of the search is used without a
    // check.
    auto valueOf = [](const KyObject& o, const char* name) {
        return static_cast<KyMorph*>(o.findModifier(QString::fromLatin1(name)))->getValueChannel()->getValue(0);
    };

    std::unique_ptr<KyElementClipboard> clipboard(source->copyToClipboard());
    ASSERT_NE(qobject_cast<KyObjectClipboard*>(clipboard.get()), nullptr);
    EXPECT_EQ(clipboard->paste(target.get()), 0u);
    EXPECT_FLOAT_EQ(valueOf(*target, "smile"), 0.5f);
    EXPECT_FLOAT_EQ(valueOf(*target, "frown"), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<KyFloatProperty*>(target->findProperty(QStringLiteral("Extra")))->getValue(0), 7.0f);
    KyNode node;
    // The clipboard takes only an object as its target; a node is refused even though it is an
    // element as well, and so is a null pointer.
    EXPECT_EQ(clipboard->paste(&node), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(clipboard->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));

    auto copy = makeObject(0.0f, 0.0f);
    // The source is changed after the clipboard was filled, so -0.25 can only come from copyFrom()
    // reading the source itself and not from the 0.5 taken earlier.
    static_cast<KyMorph*>(source->findModifier(QStringLiteral("smile")))->getValueChannel()->setValue(0, -0.25f);
    copy->copyFrom(source.get());
    EXPECT_FLOAT_EQ(valueOf(*copy, "smile"), -0.25f);
}

// Gives the elements names that would lead out of the folder if used as path parts, and then
// checks both the path worked out and the files really written.
TEST_F(KyObjectCase, StorablePathsStayInsideTheContentFolder)
{
    KyNode node;
    auto* object = new KyObject();
    object->setObjectName(QStringLiteral(".."));
    node.setObject(object);
    KyTestVertexMesh* mesh = kyTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->setObjectName(QStringLiteral("geometry"));
    KyTestShape* shape = kyShapeNamed(QStringLiteral("a/b"), mesh);
    ASSERT_EQ(object->addShape(shape), 0u);
    auto* morph = new KyTestModifier(QStringLiteral("../m"));
    ASSERT_EQ(object->addModifier(morph), 0u);

    node.setStorablePaths(QString());
    // Each dot of the object's name ".." becomes its character code in hexadecimal, 0x2E, between
    // braces, so the name is an ordinary folder and not the way up.
    EXPECT_EQ(shape->storablePath, QStringLiteral("{2E}{2E}/"));
    const QString content = QDir::cleanPath(KyAppTest::home() + QStringLiteral("/content"));
    const QString meshFile = mesh->getFullFilename();
    // The slash is part of the comparison; without it a neighbouring folder whose name merely
    // starts with "content" would pass.
    EXPECT_TRUE(meshFile.startsWith(content + QLatin1Char('/'))) << meshFile.toStdString();
    // A path that cleaning leaves unchanged has no "." or ".." parts left in it, so its beginning
    // can be relied on in the check above.
    EXPECT_EQ(QDir::cleanPath(meshFile), meshFile);

    const QString scene = KyPropertyTestFiles::path(QStringLiteral("paths.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(scene, {mesh}), 0u);
    ASSERT_TRUE(QFileInfo::exists(meshFile));
    QStringList outside;
    // Searches the whole home folder and not just the expected place, so a file that landed
    // elsewhere below it is found and listed by name in the failure.
    for (QDirIterator it(KyAppTest::home(), {QStringLiteral("*.kso"), QStringLiteral("*.ksv")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = QDir::cleanPath(it.next());
        if (!file.startsWith(content + QLatin1Char('/')))
            outside << file;
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(' ').toStdString();
}

// Builds one small file for each row, in which a holder points at an object of another class.
// Reading must return an error, and the wrong object must not end up in the holder's lists.
TEST_F(KyObjectCase, AReferenceOfTheWrongClassIsReportedAndNotTaken)
{
    // Each holder names, in one of its reference sections, an object of another class.
    struct Case
    {
        const char* what;
        unsigned int holderClass;
        qint16 section;
        unsigned int wrongClass;
    };
    const Case cases[] = {
        {"object's modifiers", 16, 0x70, KyShapeTestIds::material},
        {"object's shapes", 16, 0x71, KyShapeTestIds::modifier},
        {"object's control", 16, 0x72, KyShapeTestIds::shape},
        {"shape's materials", KyShapeTestIds::shape, 0x80, KyShapeTestIds::modifier},
        {"shape's old UV list", KyShapeTestIds::shape, 0x81, KyShapeTestIds::material},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root names the holder (1), and the holder's section names the second definition (2),
        // which is the one of the wrong class.
        const QByteArray bytes =
            KyTestBytes::withInfo(0x01060000)
                .section(100, KyTestBytes::localRef(0, 1))
                .raw(KyTestBytes::legacyDefinition(c.holderClass, QStringLiteral("holder"),
                                                   KyTestBytes().section(c.section, KyTestBytes::localRef(0, 2)).bytes))
                .raw(KyTestBytes::legacyDefinition(c.wrongClass, QStringLiteral("wrong"), QByteArray()))
                .bytes;
        // The section number is different in each row, so each gets a file of its own.
        const QString path = kyTestWriteBytes(QStringLiteral("wrong%1.kav").arg(c.section), bytes);
        ASSERT_FALSE(path.isEmpty());
        KyTestFileRoot root;
        EXPECT_NE(KyPropertyTestFiles::read(path, root), 0u);
        for (KyBase* read : root.read) {
            if (auto* object = qobject_cast<KyObject*>(read)) {
                EXPECT_EQ(object->getNumShapes(), 0);
                EXPECT_EQ(object->getNumModifiers(), 0);
                // The object makes its control itself, so a reference that is turned down must
                // leave that one in place and not a null pointer.
                EXPECT_NE(object->getGeometryControl(), nullptr);
            } else if (auto* shape = qobject_cast<KyShape*>(read)) {
                EXPECT_EQ(shape->getNumMaterials(), 0);
            }
        }
    }
}

TEST_F(KyObjectCase, ScriptsMakeObjectsAndWorkTheirStacks)
{
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // The parts are worked out from left to right and joined into one string. The refused
    // addShape(null) comes before the last part, which thus also shows that it left no current
    // shape.
    const QJSValue result = engine->evaluate(QStringLiteral(
        "var node = new KyNode();\n"
        "Scene.addNode(node);\n"
        "var object = new KyObject();\n"
        "node.setObject(object);\n"
        "[object.getNumShapes(), object.addShape(null), object.getGeometryControl().objectName,\n"
        " node.getObject() === object, object.getCurrentShape() === null].join(' ')"));
    // An exception in the script does not reach C++ but comes back as an error value, so it is
    // checked first and its text printed.
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    // 96 is the code with which addShape() refuses a null pointer, the same one that C++ callers
    // get as KY_ILLEGAL_ARGUMENT.
    EXPECT_EQ(result.toString(), QStringLiteral("0 96 Geometry true true"));
}

} // namespace
