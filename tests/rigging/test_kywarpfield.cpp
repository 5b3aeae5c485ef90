// Warp fields: the rig applyToNode builds, the falloff against scipy, the modifier's deformation,
// its weights and its morphs, undo, removal, and the file sections.
#include "kyapptestcore.h"
#include "kyrigfilehelpers.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapestestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kymatrix3.h"
#include "base/kynaturalspline.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The class ids as the file stores them: kySectionsOf picks a class's definitions by them, and the
// case for older files writes its own definitions under the same numbers.
constexpr unsigned int kyWarpFieldId = 1968;
constexpr unsigned int kyWarpBaseId = 1969;
constexpr unsigned int kyWarpZoneId = 1970;
constexpr unsigned int kyWarpModifierId = 2068;

float kyDistance(const KyVec3& a, const KyVec3& b)
{
    const KyVec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The sections of the first definition of the class.
KyWalkedSections kySectionsOf(const QJsonObject& walked, unsigned int legacyId)
{
    // value(0) rather than an index: a class the file lacks gives an empty list, so the caller's
    // expectation or its size check fails and nothing is read out of range.
    return kyWalkedDefinitions(walked, legacyId).value(0);
}

// The ids among wanted, in file order.
QList<int> kyIdsFrom(const KyWalkedSections& sections, const QList<int>& wanted)
{
    QList<int> out;
    // The order of wanted plays no part and repeats are kept: sections 130, 129, 131 asked for as
    // {129, 130, 131} come back as 130, 129, 131, and a section written twice shows up twice.
    for (const auto& s : sections) {
        if (wanted.contains(s.first))
            out << s.first;
    }
    return out;
}

// Each case starts with a part in the scene and a warp field that has no base, zone or modifier
// yet; the case joins them through rig() or applyToNode. The fixture deletes none of the raw
// pointers below, so after a removal a case may use only those it knows to be kept.
class KyWarpFieldCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
        // The undo history starts empty, and the cases wrap just the change they mean to undo in
        // beginHold and accept.
        kyUndoStack->clearAll();
        // A figure part: vertices spread along x about the origin, the node at the origin.
        target = new KyNode();
        target->setName("part");
        ASSERT_TRUE(kyScene->addNode(target));
        object = new KyObject();
        target->setObject(object);
        std::vector<KyVec3> points;
        // Gives vertices 0 to 8 at x = -2, -1.5 up to 2. Vertex 4 is the origin, and vertices 0
        // and 8 lie at distance 2. The cases name vertices by these numbers, so a change here
        // shifts their expectations.
        for (int i = -4; i <= 4; ++i)
            points.emplace_back(0.5f * float(i), 0.0f, 0.0f);
        // Vertex 9, off the x axis but also at distance 2, which is just on the sphere of the zone
        // that rig() places.
        points.emplace_back(0.0f, 2.0f, 0.0f);
        shape = new KyTestShape();
        shape->setObjectName(QStringLiteral("body"));
        shape->setMesh(kyTestMesh(points));
        ASSERT_EQ(object->addShape(shape), 0u);

        field = new KyWarpField();
        field->setName("Warp");
        ASSERT_TRUE(kyScene->addNode(field));
    }
    // The switch is global and one case turns it off. Restoring it here rather than in that case
    // also covers a failed assertion on the way, which would otherwise leave the warp fields off
    // for the cases that follow.
    void TearDown() override { g_applyWarpFields = true; }

    // A rig placed by hand: base and zone at the origin, the zone of radius 2, and the modifier.
    KyWarpFieldModifier* rig()
    {
        auto* base = new KyWarpFieldBase();
        base->setName("Warp_Base");
        kyScene->addNode(base);
        auto* zone = new KyWarpFieldZone();
        zone->setName("Warp_Field");
        kyScene->addNode(zone);
        zone->getScaleControl()->setValue(0, 2.0f);
        // The handle hangs below the base, so its position controls are offsets from the base: x =
        // 1 pulls a vertex of full weight by 1 along x.
        base->addNodeChild(field, false);
        field->setBase(base);
        field->setZone(zone);
        auto* modifier = new KyWarpFieldModifier();
        modifier->setName("Warp");
        // Setting the field also enters the modifier in the field's own list, so addModifier of
        // the field is not called here.
        modifier->setWarpField(field);
        object->addModifier(modifier, 0);
        return modifier;
    }

    // The four parts of a rig read into root, in that order, joined as they were written.
    void readRig(KyWarpField*& field, KyWarpFieldBase*& base, KyWarpFieldZone*& zone, KyWarpFieldModifier*& modifier)
    {
        // The parameters are references, and field hides the fixture's member of that name, which
        // stays on the rig built in memory. The indexes follow the order of writing: field, base,
        // zone, modifier.
        field = root.readAt<KyWarpField>(0);
        base = root.readAt<KyWarpFieldBase>(1);
        zone = root.readAt<KyWarpFieldZone>(2);
        modifier = root.readAt<KyWarpFieldModifier>(3);
        // A failed ASSERT leaves only this function, so the callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop before they use null pointers.
        ASSERT_TRUE(field && base && zone && modifier);
        EXPECT_EQ(field->getBase(), base);
        EXPECT_EQ(field->getZone(), zone);
        EXPECT_EQ(base->getWarpField(), field);
        EXPECT_EQ(modifier->getWarpField(), field);
    }

    // A fresh copy of the shape's mesh at each call. Applying a modifier to one copy leaves the
    // shape and later copies at rest, which the cases rely on when they apply several times in a
    // row.
    KyTSharedPointer<KyVertexMesh> workingMesh() const
    {
        return KyTSharedPointer<KyVertexMesh>(static_cast<KyVertexMesh*>(shape->getGeometry())->getModifiableGeom(false));
    }

    // Declared first and so destroyed last: the objects that root holds go while the application
    // core still exists.
    KyAppTestCore core;
    KyTestFileRoot root;
    KyNode* target = nullptr;
    KyObject* object = nullptr;
    KyTestShape* shape = nullptr;
    KyWarpField* field = nullptr;
};

} // namespace

TEST_F(KyWarpFieldCase, ApplyToNodeBuildsTheRigOnce)
{
    // Taken before the rig exists, as the base and zone are checked against the part alone. Its
    // ten vertices span x from -2 to 2 and y from 0 to 2, which puts the centre at (0, 1, 0) and
    // half the diagonal at sqrt(20) / 2, about 2.236.
    const KyBox3 box = target->getWSBoundingBox();
    const int nodes = kyScene->getNumNodes();
    // The whole first call goes into one step, so the single undo further down takes the modifier
    // out again.
    kyUndoStack->beginHold();
    field->applyToNode(target);
    kyUndoStack->accept(QStringLiteral("Apply"));

    KyWarpFieldBase* base = field->getBase();
    KyWarpFieldZone* zone = field->getZone();
    ASSERT_TRUE(base && zone);
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Warp_Base")), base);
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Warp_Field")), zone);
    EXPECT_EQ(kyScene->getNumNodes(), nodes + 2);
    EXPECT_EQ(base->getWarpField(), field);
    EXPECT_EQ(zone->getWarpField(), field);
    // The handle moves relative to the base, while the zone hangs on the part itself: moving the
    // handle leaves the sphere where it is.
    EXPECT_EQ(base->getNodeParent(), target);
    EXPECT_EQ(field->getNodeParent(), base);
    EXPECT_EQ(zone->getNodeParent(), target);
    EXPECT_LT(kyDistance(base->getWSPos(), box.getCenter()), 1e-5f);
    EXPECT_LT(kyDistance(zone->getWSPos(), box.getCenter()), 1e-5f);
    // The unit sphere reaches half the box's diagonal (parenting in place keeps the world scale).
    const KyMatrix3 zoneFrame = zone->getWSTransform();
    // Subtracting the transformed origin drops the zone's position, and what is left is the length
    // of each axis in world units, the sphere's radius in that direction.
    for (const KyVec3& axis : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1)})
        EXPECT_NEAR(kyDistance(zoneFrame * axis, zoneFrame * KyVec3(0, 0, 0)), box.getSize() * 0.5f, 1e-4);
    ASSERT_EQ(object->getNumModifiers(), 1);
    auto* modifier = qobject_cast<KyWarpFieldModifier*>(object->getModifier(0));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->objectName(), QStringLiteral("Warp"));
    EXPECT_EQ(modifier->getWarpField(), field);
    EXPECT_EQ(field->getNumModifiers(), 1);
    EXPECT_EQ(field->getModifier(0), modifier);
    // An index past the end gives null rather than an error; with one modifier, 1 is the first
    // such index.
    EXPECT_EQ(field->getModifier(1), nullptr);

    field->applyToNode(target);
    EXPECT_EQ(kyScene->getNumNodes(), nodes + 2) << "a second call adds nothing";
    EXPECT_EQ(object->getNumModifiers(), 1);
    EXPECT_EQ(field->getNumModifiers(), 1);

    // The second applyToNode ran outside a hold and changed nothing, so the step undone here is
    // still the one named Apply.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(object->getNumModifiers(), 0) << "the modifier went in undoably";
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(object->getNumModifiers(), 1);

    // A node without an object gets a base and a zone, and no modifier.
    auto* bare = new KyNode();
    bare->setName("bare");
    kyScene->addNode(bare);
    auto* other = new KyWarpField();
    other->setName("Other");
    kyScene->addNode(other);
    other->applyToNode(bare);
    EXPECT_NE(other->getBase(), nullptr);
    EXPECT_NE(other->getZone(), nullptr);
    EXPECT_EQ(other->getNumModifiers(), 0);
}

TEST_F(KyWarpFieldCase, BaseAndZoneChangesUndoBySwapping)
{
    // Built outside a hold, so the undo below reverts the change of base and not the rig itself.
    rig();
    KyWarpFieldBase* first = field->getBase();
    auto* second = new KyWarpFieldBase();
    kyScene->addNode(second);
    kyUndoStack->beginHold();
    field->setBase(second);
    kyUndoStack->accept(QStringLiteral("Base"));
    EXPECT_EQ(field->getBase(), second);
    // The link has two ends, and both must change together: the old base forgets the field as the
    // new one learns it. Undo has to swap both back, or a base would point to a field that no
    // longer uses it.
    EXPECT_EQ(first->getWarpField(), nullptr);
    EXPECT_EQ(second->getWarpField(), field);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(field->getBase(), first);
    EXPECT_EQ(first->getWarpField(), field);
    EXPECT_EQ(second->getWarpField(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(field->getBase(), second);

    KyWarpFieldZone* zone = field->getZone();
    kyUndoStack->beginHold();
    // Null is a valid zone. It releases the old one, whose own pointer to the field is cleared as
    // well and comes back with the undo.
    field->setZone(nullptr);
    kyUndoStack->accept(QStringLiteral("Zone"));
    EXPECT_EQ(zone->getWarpField(), nullptr);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(field->getZone(), zone);
    EXPECT_EQ(zone->getWarpField(), field);
}

TEST_F(KyWarpFieldCase, RemovingTheZoneOrTheHandleLetsGo)
{
    KyWarpFieldModifier* modifier = rig();
    // The handle must be off its base first. With no offset the mesh would stay at rest anyway,
    // and the check without a zone would prove nothing.
    field->getXPosControl()->setValue(0, 1.0f);
    KyTSharedPointer<KyVertexMesh> moved = workingMesh();
    modifier->apply(*moved, *target);
    EXPECT_NE(kyMeshPoints(*moved)[4], KyVec3(0, 0, 0)) << "the rig moves the centre vertex";

    // Removed outside a hold, so the undo at the end is not expected to bring the zone back, and
    // that part checks only the base, the handle and the modifier.
    ASSERT_TRUE(kyScene->removeNode(field->getZone()));
    EXPECT_EQ(field->getZone(), nullptr);
    KyTSharedPointer<KyVertexMesh> still = workingMesh();
    const std::vector<KyVec3> before = kyMeshPoints(*still);
    modifier->apply(*still, *target);
    EXPECT_EQ(kyMeshPoints(*still), before) << "without a zone the modifier does nothing";

    // In one step, which keeps what it removes for the undo.
    KyWarpFieldBase* base = field->getBase();
    kyUndoStack->beginHold();
    ASSERT_TRUE(kyScene->removeNode(field));
    kyUndoStack->accept(QStringLiteral("Remove"));
    EXPECT_EQ(object->getNumModifiers(), 0) << "the handle's modifiers leave their objects";
    EXPECT_EQ(modifier->getWarpField(), nullptr);
    EXPECT_EQ(field->getNumModifiers(), 0);
    EXPECT_EQ(field->getBase(), nullptr);
    // The base stays in the scene when its handle goes, so it has to drop its pointer to the
    // field.
    EXPECT_EQ(base->getWarpField(), nullptr);

    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(object->getNumModifiers(), 1);
    EXPECT_EQ(modifier->getWarpField(), field);
    // Undo restores the modifier both in the object and in its link to the field. If each of these
    // registered it, the count would be 2.
    EXPECT_EQ(field->getNumModifiers(), 1) << "listed once again";
    EXPECT_EQ(field->getBase(), base);
}

TEST_F(KyWarpFieldCase, AModifierIsListedOnce)
{
    KyWarpFieldModifier* modifier = rig();
    KyMessageCatcher catcher;
    // Called by name through the meta-object, so addModifier has to stay a slot or invokable.
    // rig() has already listed the modifier, which makes this the duplicate; on the same thread
    // the call runs at once, so the warning is there for the next line.
    QMetaObject::invokeMethod(field, "addModifier", Q_ARG(KyWarpFieldModifier*, modifier));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Modifier passed to KyWarpField::addModifier already in list")));
    EXPECT_EQ(field->getNumModifiers(), 1);
    modifier->setWarpField(nullptr);
    EXPECT_EQ(field->getNumModifiers(), 0);
    modifier->setWarpField(field);
    EXPECT_EQ(field->getNumModifiers(), 1);
    // The object destroys the modifier here, so the pointer must not be used after this line; only
    // the field's count is read.
    object->removeModifier(modifier);
    EXPECT_EQ(field->getNumModifiers(), 0) << "a destroyed modifier leaves the list";
}

TEST_F(KyWarpFieldCase, FalloffIsScipysNaturalSpline)
{
    auto* zone = new KyWarpFieldZone();
    kyScene->addNode(zone);
    const KyNaturalSpline* spline = zone->getSpline();
    ASSERT_EQ(spline->getNumPoints(), 4);
    // The default falloff: 1 at the centre, 0 on the sphere. The points mirror each other about x
    // = 0.5 (0.93 and 0.07 add up to 1), so the natural spline through them is 0.5 at x = 0.5.
    const double xs[] = {0, 0.2, 0.8, 1}, ys[] = {1, 0.93, 0.07, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(spline->getX(i), xs[i], 1e-6);
        EXPECT_NEAR(spline->getY(i), ys[i], 1e-6);
    }
    QStringList probes;
    std::vector<float> at;
    // 41 probes from 0 to 1 in steps of 0.025. They include both ends and come close to the inner
    // points at k = 8 and k = 32.
    for (int k = 0; k <= 40; ++k) {
        at.push_back(float(k) / 40.0f);
        // 17 significant digits carry a double over without loss, so scipy evaluates at the very
        // float that getValue gets below and not at a rounded neighbour.
        probes << QString::number(at.back(), 'g', 17);
    }
    const QString script = QStringLiteral(
        "import sys\n"
        "from scipy.interpolate import CubicSpline\n"
        "c = CubicSpline([0, 0.2, 0.8, 1], [1, 0.93, 0.07, 0], bc_type='natural')\n"
        "print(' '.join(repr(float(v)) for v in c([float(v) for v in sys.argv[1].split(',')])))\n");
    QProcess python;
    // With -c, the first argument after the script is sys.argv[1], here the probes joined by
    // commas. The case needs python3 with scipy at this path and fails without them rather than
    // being skipped.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, probes.join(QLatin1Char(','))});
    // False on a timeout after 60 seconds, and also when the program could not be started.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QStringList values = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Stops the case before the loop would index past a short answer.
    ASSERT_EQ(values.size(), int(at.size()));
    for (size_t k = 0; k < at.size(); ++k)
        EXPECT_NEAR(spline->getValue(at[k]), values[int(k)].toDouble(), 1e-5) << "x " << at[k];

    int changes = 0;
    // The spline is edited in place, without a call to the zone, so the zone itself must notice
    // and send its signal. One edit may send it more than once, hence a count above 0 and not
    // exactly 1.
    QObject::connect(zone, &KyNode::transformChanged, zone, [&changes] { ++changes; });
    zone->getSpline()->insertPoint(0.5f, 0.4f);
    EXPECT_GT(changes, 0) << "editing the falloff re-evaluates the modifiers";
}

TEST_F(KyWarpFieldCase, ModifierPullsTowardTheHandleByTheFalloff)
{
    KyWarpFieldModifier* modifier = rig();
    const KyNaturalSpline* spline = field->getZone()->getSpline();
    const std::vector<KyVec3> rest = kyMeshPoints(*workingMesh());

    // Handle at its base: nothing moves, the vertices inside are weighed.
    KyTSharedPointer<KyVertexMesh> still = workingMesh();
    modifier->apply(*still, *target);
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_LT(kyDistance(kyMeshPoints(*still)[i], rest[i]), 1e-6f) << "vertex " << i;
    // The weights are 16 bit, with 65535 standing for 1. Vertex 3 is at x = -0.5, so d = 0.25 and
    // its weight lies between the ends; vertices 0 and 9 are at d = 1, where the curve has reached
    // 0.
    ASSERT_NE(modifier->getWeights(), nullptr);
    EXPECT_EQ(modifier->getWeights()[4], 65535) << "the centre has the full weight";
    EXPECT_GT(modifier->getWeights()[3], 0);
    EXPECT_EQ(modifier->getWeights()[0], 0) << "on the sphere the default falloff is 0";
    EXPECT_EQ(modifier->getWeights()[9], 0);

    struct Row
    {
        const char* what;
        float strength;
    };
    // From here the handle is 1 away from its base along x, so a vertex is expected to move by
    // falloff times strength in x and not at all in y.
    field->getXPosControl()->setValue(0, 1.0f);
    for (const Row& row : {Row{"full", 1.0f}, Row{"half", 0.5f}, Row{"away", -1.0f}}) {
        SCOPED_TRACE(row.what);
        modifier->getValueChannel()->setValue(0, row.strength);
        KyTSharedPointer<KyVertexMesh> mesh = workingMesh();
        modifier->apply(*mesh, *target);
        const std::vector<KyVec3> after = kyMeshPoints(*mesh);
        for (size_t i = 0; i < rest.size(); ++i) {
            // Distance over the zone's radius of 2. Vertex 2 at x = -1 has d = 0.5 and a falloff
            // of 0.5; at strength 0.5 it moves by 0.25 to x = -0.75, and at strength -1 it goes to
            // -1.5.
            const float d = kyDistance(rest[i], KyVec3(0, 0, 0)) / 2.0f;
            const float s = d <= 1.0f ? float(spline->getValue(d)) : 0.0f;
            EXPECT_NEAR(after[i].x, rest[i].x + s * row.strength, 1e-5) << "vertex " << i;
            EXPECT_NEAR(after[i].y, rest[i].y, 1e-6);
        }
        // The inverse works from the weights that the apply just above left in the modifier, so it
        // has to follow that apply, on the same mesh and with the same strength.
        modifier->applyInverse(*mesh, *target);
        for (size_t i = 0; i < rest.size(); ++i)
            EXPECT_NEAR(kyMeshPoints(*mesh)[i].x, rest[i].x, 1e-4) << "the inverse restores vertex " << i;
    }

    // A falloff that overshoots 1 carries a vertex past the handle; where it dips below 0, the
    // weight is 0 and the vertex moves the other way. The curve's points stay in 0..1, its
    // cubics do not.
    KyNaturalSpline* falloff = field->getZone()->getSpline();
    // Two flat stretches, at 1 and at 0, with a steep drop between 0.45 and 0.6. A natural cubic
    // keeps its second derivative continuous, so it swings beyond the flat values on either side
    // of the drop.
    falloff->clear();
    for (const auto& [x, y] : {std::pair{0.0f, 0.6f}, {0.3f, 1.0f}, {0.45f, 1.0f}, {0.6f, 0.0f}, {0.8f, 0.0f}, {1.0f, 1.0f}})
        falloff->insertPoint(x, y);
    // -1 means not found yet, as the samples themselves run from 0 to 1. The first sample beyond
    // each limit is kept, and the margin of 0.001 keeps rounding at the curve's own points from
    // counting as a swing.
    float over = -1.0f, under = -1.0f;
    for (int k = 0; k <= 1000; ++k) {
        const float d = float(k) / 1000.0f;
        if (over < 0 && falloff->getValue(d) > 1.001)
            over = d;
        if (under < 0 && falloff->getValue(d) < -0.001)
            under = d;
    }
    ASSERT_GE(over, 0.0f);
    ASSERT_GE(under, 0.0f);
    modifier->getValueChannel()->setValue(0, 1.0f);
    // Placed on the y axis at twice the sampled distance, so that dividing by the radius 2 gives
    // back over and under, and any movement in x comes from the handle alone.
    KyTSharedPointer<KyVertexMesh> far(kyTestMesh({{0, 2 * over, 0}, {0, 2 * under, 0}}));
    modifier->apply(*far, *target);
    // The stored weight is clamped to 0..65535, but the position is not computed from it: x
    // follows the curve's raw value, above 1 for the first vertex and below 0 for the second.
    EXPECT_EQ(modifier->getWeights()[0], 65535);
    EXPECT_GT(kyMeshPoints(*far)[0].x, 1.0f) << "past the target";
    EXPECT_NEAR(kyMeshPoints(*far)[0].x, falloff->getValue(over), 1e-5);
    EXPECT_EQ(modifier->getWeights()[1], 0);
    EXPECT_LT(kyMeshPoints(*far)[1].x, 0.0f);
    EXPECT_NEAR(kyMeshPoints(*far)[1].x, falloff->getValue(under), 1e-5);

    // Inverse on a mesh larger than the weights does nothing.
    std::vector<KyVec3> more = rest;
    more.emplace_back(0, 0, 0);
    KyTSharedPointer<KyVertexMesh> larger(kyTestMesh(more));
    // The last apply ran on the mesh of two vertices, so there are two weights for eleven vertices
    // here. The inverse then leaves the whole mesh alone instead of moving the first two.
    modifier->applyInverse(*larger, *target);
    EXPECT_EQ(kyMeshPoints(*larger), more);

    // The handle is still off its base and the strength is still 1, so the switch alone is what
    // keeps the mesh at rest.
    g_applyWarpFields = false;
    KyTSharedPointer<KyVertexMesh> off = workingMesh();
    modifier->apply(*off, *target);
    EXPECT_EQ(kyMeshPoints(*off), rest);
}

TEST_F(KyWarpFieldCase, VerticesAtTheSphereEdge)
{
    KyWarpFieldModifier* modifier = rig();
    // With radius 2 the distances are d = 1, just above 1 at 1.00005, and just below it at 0.9995.
    KyTSharedPointer<KyVertexMesh> mesh(kyTestMesh({{2.0f, 0, 0}, {2.0001f, 0, 0}, {0, 1.999f, 0}}));
    // Lifts the last point of the falloff from 0 to 0.25. With the default curve a vertex on the
    // sphere and one outside would both weigh 0, and the edge could not be told apart.
    field->getZone()->getSpline()->setY(3, 0.25f);
    modifier->apply(*mesh, *target);
    // The conversion truncates: 0.25 * 65535 = 16383.75 is stored as 16383.
    EXPECT_EQ(modifier->getWeights()[0], quint16(0.25 * 65535)) << "d = 1 takes the falloff at 1";
    EXPECT_EQ(modifier->getWeights()[1], 0) << "just outside";
    EXPECT_GT(modifier->getWeights()[2], 0);
}

TEST_F(KyWarpFieldCase, SpawnedMorphReproducesTheDeformation)
{
    KyWarpFieldModifier* modifier = rig();
    // A radius that leaves the end vertices out by a margin.
    field->getZone()->getScaleControl()->setValue(0, 1.9f);
    // The object's vertices and the node's space now differ by 0.25 in x. A morph made without
    // regard to that would have its deltas in the wrong place, which the comparison below brings
    // out.
    target->setOrigin(KyVec3(0.25f, 0, 0));
    field->getXPosControl()->setValue(0, 1.0f);
    field->getYRotControl()->setValue(0, 30.0f);
    // The morph must not depend on the strength at the time it is made: deltas taken at 0.5 would
    // fall short once both channels are set to 1 below.
    modifier->getValueChannel()->setValue(0, 0.5f);

    KyMorph* morph = modifier->spawnMorph(target, QStringLiteral("Pulled"));
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->objectName(), QStringLiteral("Pulled"));
    // The morph goes in front of the modifier it came from, which is now at index 1.
    EXPECT_EQ(object->getModifier(0), morph);
    const auto* geometry = static_cast<KyVertexMesh*>(shape->getGeometry());
    // The deltas know the vertex count of the whole mesh, 10, though they hold entries just for
    // the vertices inside the zone.
    EXPECT_EQ(morph->getDeltas()->getVertCount(), geometry->getNumVertices());
    // Every vertex inside the zone has a delta: the seven of |x| <= 1.5.
    int inside = 0;
    for (const KyVec3& p : kyMeshPoints(*geometry))
        inside += kyDistance(p, KyVec3(0, 0, 0)) <= 1.9f ? 1 : 0;
    ASSERT_EQ(inside, 7);
    EXPECT_EQ(morph->getDeltas()->getNumDeltas(), inside);

    // At value 1 the morph does what the modifier does at strength 1.
    modifier->getValueChannel()->setValue(0, 1.0f);
    morph->getValueChannel()->setValue(0, 1.0f);
    // On the object's working copies, moved so that the node's origin is at 0.
    KyTSharedPointer<KyVertexMesh> warped = workingMesh();
    warped->translate(KyVec3(-0.25f, 0, 0));
    modifier->apply(*warped, *target);
    KyTSharedPointer<KyVertexMesh> morphed = workingMesh();
    morphed->translate(KyVec3(-0.25f, 0, 0));
    morph->apply(*morphed, *target);
    const std::vector<KyVec3> a = kyMeshPoints(*warped), b = kyMeshPoints(*morphed);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(kyDistance(a[i], b[i]), 1e-4f) << "vertex " << i;

    const int count = morph->getDeltas()->getNumDeltas();
    EXPECT_EQ(modifier->spawnMorph(target, QStringLiteral("Pulled")), morph) << "the same name appends";
    // Appending does not merge: the same seven vertices get a second entry each, so 7 deltas
    // become 14.
    EXPECT_EQ(morph->getDeltas()->getNumDeltas(), 2 * count);
    EXPECT_EQ(object->getNumModifiers(), 2);

    // A zone that holds no vertex makes nothing.
    field->getZone()->getXPosControl()->setValue(0, 100.0f);
    EXPECT_EQ(modifier->spawnMorph(target, QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(object->getNumModifiers(), 2);
    EXPECT_EQ(modifier->spawnMorph(nullptr, QStringLiteral("Null")), nullptr);
}

TEST_F(KyWarpFieldCase, SectionsInTheirOrderAndOlderOnes)
{
    KyWarpFieldModifier* modifier = rig();
    // Any value other than the constructor's 0.35 will do; otherwise reading it back could not
    // tell a stored opacity from a default one.
    field->setOpacity(0.6f);
    field->getBase()->setParent(nullptr);
    KyTestFileRoot writer;
    const QString path = KyPropertyTestFiles::path(QStringLiteral("warp.kav"));
    // The order of this list is the order in the file, which readRig counts on when it reads
    // indexes 0 to 3.
    ASSERT_EQ(KyPropertyTestFiles::write(path, {field, field->getBase(), field->getZone(), modifier}), 0u);
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();

    const auto fieldSections = kySectionsOf(walked, kyWarpFieldId);
    EXPECT_EQ(kyIdsFrom(fieldSections, {129, 130, 131}), (QList<int>{130, 129, 131}));
    for (const auto& s : fieldSections) {
        // The loop would check nothing if section 131 were absent, but the comparison of ids above
        // already demands it exactly once.
        if (s.first == 131)
            EXPECT_EQ(kyPointerTags(s.second), (QList<int>{4112, 4113, 4114, 4115, 4116, 4117}));
    }
    EXPECT_EQ(kyIdsFrom(kySectionsOf(walked, kyWarpBaseId), {129}), QList<int>{129});
    const auto zoneSections = kySectionsOf(walked, kyWarpZoneId);
    // Only the end of the list is compared, so sections written ahead of these three do not
    // matter. The size is checked first because the indexes count back from the end.
    ASSERT_GE(zoneSections.size(), 3);
    EXPECT_EQ((QList<int>{zoneSections[zoneSections.size() - 3].first, zoneSections[zoneSections.size() - 2].first,
                          zoneSections.back().first}),
              (QList<int>{128, 130, 129}));
    const auto modifierSections = kySectionsOf(walked, kyWarpModifierId);
    ASSERT_GE(modifierSections.size(), 2);
    EXPECT_EQ(modifierSections[modifierSections.size() - 2].first, 130);
    EXPECT_EQ(modifierSections.back().first, 129);

    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    KyWarpField* readField = nullptr;
    KyWarpFieldBase* readBase = nullptr;
    KyWarpFieldZone* readZone = nullptr;
    KyWarpFieldModifier* readModifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(readRig(readField, readBase, readZone, readModifier));
    EXPECT_NEAR(readField->getOpacity(), 0.6, 1e-6);
    EXPECT_EQ(readZone->getSpline()->getNumPoints(), 4);
    int changes = 0;
    QObject::connect(readZone, &KyNode::transformChanged, readZone, [&changes] { ++changes; });
    readZone->getSpline()->insertPoint(0.5f, 0.5f);
    EXPECT_GT(changes, 0) << "a spline from the file re-evaluates like the constructor's";
}

TEST_F(KyWarpFieldCase, OlderFilesNameThePartsByTheirOldSections)
{
    // A reference is a tag and the number of a definition, counted from 1 in the order in which
    // the definitions are written below.
    const auto ref = [](qint16 tag, qint32 number) { return KyTestBytes::localRef(tag, number); };
    KyTestBytes points;
    // The zone's old section: a count, then x and y of each point as raw floats, here (0, 0.5) and
    // (1, 0.25).
    points.i32(2);
    for (float f : {0.0f, 0.5f, 1.0f, 0.25f})
        points.u32(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(&f)));
    // Definitions: 1 field, 2 base, 3 zone, 4 modifier, 5 a colour property for the field.
    const QByteArray definitions =
        KyTestBytes::legacyDefinition(kyWarpFieldId, QStringLiteral("Old"),
                                      KyTestBytes().section(4098, ref(0, 2)).section(4097, ref(0, 3))
                                          .section(4105, ref(4112, 5) + ref(4999, 5)).bytes)
        + KyTestBytes::legacyDefinition(kyWarpBaseId, QStringLiteral("Old_Base"), KyTestBytes().section(4096, ref(0, 1)).bytes)
        + KyTestBytes::legacyDefinition(kyWarpZoneId, QStringLiteral("Old_Field"),
                                        KyTestBytes().section(4099, points.bytes).bytes)
        + KyTestBytes::legacyDefinition(kyWarpModifierId, QStringLiteral("Old"),
                                        KyTestBytes().section(4096, ref(3, 2) + ref(17, 1)).bytes)
        + KyTestBytes::legacyDefinition(546, QStringLiteral("ColorMax"), QByteArray());
    // Section 100 lists definitions 1 to 4, which puts the field, base, zone and modifier at the
    // indexes readRig expects. The colour property, number 5, is reached only through the field,
    // under tag 4112 and again under 4999, which is not among the tags that new files write.
    const QByteArray bytes = KyTestBytes::withInfo(0x01040a00)
                                 .section(100, ref(0, 1) + ref(0, 2) + ref(0, 3) + ref(0, 4))
                                 .raw(definitions)
                                 .bytes;
    const QString path = kyTestWriteBytes(QStringLiteral("oldwarp.kav"), bytes);
    QString error;
    // Walking the bytes first separates a mistake in this hand-built file from a failure of the
    // reader.
    ASSERT_FALSE(KyPropertyTestFiles::walk(path, &error).isEmpty()) << error.toStdString();
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    KyWarpField* readField = nullptr;
    KyWarpFieldBase* readBase = nullptr;
    KyWarpFieldZone* readZone = nullptr;
    KyWarpFieldModifier* readModifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(readRig(readField, readBase, readZone, readModifier));
    // Tag 17 of the modifier's old section named the warp field.
    ASSERT_EQ(readZone->getSpline()->getNumPoints(), 2);
    EXPECT_NEAR(readZone->getSpline()->getY(1), 0.25, 1e-6);
    // The properties the section did not name stay the constructor's.
    EXPECT_EQ(readField->getPointSize(), 3);
    EXPECT_TRUE(readField->getDisplayWeights());
    EXPECT_NEAR(readField->getOpacity(), 0.35, 1e-6);
}
