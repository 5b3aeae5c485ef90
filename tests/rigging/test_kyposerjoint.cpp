// The joint modifier on a small figure: what apply and its inverse do with rotation, bulge, scale
// and curve parameters on the node's own driver and on other drivers, the kernels' invariants
// over every rotation order, the process-wide switches, the joint's list of parameters and its
// place in the object's stack.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyriggingtestfigure.h"
#include "kyshapetestobjects.h"

#include "base/kymatrix3.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposerjointpass.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyweightmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// A leg: hip at the top, the thigh below it, the shin below that; the thigh carries the mesh.
std::vector<KyVec3> kyThighPoints()
{
    std::vector<KyVec3> points;
    for (int level = 0; level <= 12; ++level) {
        for (int step = 0; step < 10; ++step) {
            const float angle = float(step) * 0.6283185f + 0.05f * float(level);
            const float radius = 0.2f + 0.02f * float(level % 4);
            points.emplace_back(radius * std::cos(angle), 1.3f - 0.11f * float(level), radius * std::sin(angle) + 0.01f);
        }
    }
    points.emplace_back(0.0f, 0.6f, 0.0f);
    return points;
}

// The bone's rotation in degrees and its scales.
void kyPose(KyBone* bone, const KyVec3& degrees, const KyVec3& scale = KyVec3(1, 1, 1))
{
    bone->getXRotControl()->setValue(0, degrees.x);
    bone->getYRotControl()->setValue(0, degrees.y);
    bone->getZRotControl()->setValue(0, degrees.z);
    bone->getXScaleControl()->setValue(0, scale.x);
    bone->getYScaleControl()->setValue(0, scale.y);
    bone->getZScaleControl()->setValue(0, scale.z);
}

KyPoserBendParam* kyBend(KyBone* driver, KyPoserJointParam::ParamAxis axis, bool angles, bool bulges = false)
{
    auto* bend = new KyPoserBendParam(driver, axis);
    bend->setApplyAngles(angles);
    bend->setAngles(-2.4f, -0.9f, 0.7f, 2.2f);
    bend->setApplyBulges(bulges);
    bend->setBulges(0.04f, 0.03f, -0.02f, 0.05f);
    return bend;
}

class KyPoserJointCase : public ::testing::Test
{
public:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
        hip = figure.addBone(QStringLiteral("hip"), nullptr, KyVec3(0, 1.5f, 0), KyVec3(0, 1.3f, 0),
                             {{0.1f, 1.4f, 0}, {-0.1f, 1.6f, 0.05f}});
        thigh = figure.addBone(QStringLiteral("thigh"), hip, KyVec3(0, 1.3f, 0), KyVec3(0, 0.0f, 0.05f), kyThighPoints());
        shin = figure.addBone(QStringLiteral("shin"), thigh, KyVec3(0, 0.0f, 0.05f), KyVec3(0, -1.2f, 0.05f),
                              {{0.1f, -0.5f, 0}, {-0.1f, -0.6f, 0.05f}});
        thigh->setOrientation(KyQuat(0.05, 0.1, -0.08, 0.99, true));
        hip->setOrientation(KyQuat(-0.1, 0.02, 0.05, 0.99, true));
        shin->setOrientation(KyQuat(0.03, -0.05, 0.1, 0.99, true));
        joint = figure.addJoint(thigh);
    }

    std::vector<KyVec3> rest() { return KyRigTestFigure::points(*KyRigTestFigure::localMesh(thigh)); }

    std::vector<KyVec3> deformed(bool inverseToo = false)
    {
        KyTSharedPointer<KyVertexMesh> mesh = KyRigTestFigure::localMesh(thigh);
        joint->apply(*mesh, *thigh);
        if (inverseToo)
            joint->applyInverse(*mesh, *thigh);
        return KyRigTestFigure::points(*mesh);
    }

    KyAppTestCore core;
    KyRigTestFigure figure;
    KyBone* hip = nullptr;
    KyBone* thigh = nullptr;
    KyBone* shin = nullptr;
    KyPoserJoint* joint = nullptr;
    std::vector<std::unique_ptr<KyPoserJointParam>> params;

    template <typename T>
    T* add(T* param)
    {
        params.emplace_back(param);
        joint->addJointParam(param);
        return param;
    }
};

// The mesh's size: the tolerance of the round trips is a part of it.
constexpr float kyMeshTolerance = 2.6f * 1e-4f;

} // namespace

TEST_F(KyPoserJointCase, TheInverseTakesEveryParameterBackOut)
{
    struct Row
    {
        const char* what;
        std::function<void(KyPoserJointCase&)> setup;
    };
    const std::vector<Row> rows = {
        {"own bends and twist",
         [](KyPoserJointCase& c) {
             c.add(kyBend(c.thigh, KyPoserJointParam::X, true));
             c.add(new KyPoserTwistParam(c.thigh, KyPoserJointParam::Y, 1.3f, 0.2f));
             c.add(kyBend(c.thigh, KyPoserJointParam::Z, true));
         }},
        {"own bends with bulges",
         [](KyPoserJointCase& c) {
             c.add(kyBend(c.thigh, KyPoserJointParam::X, true, true));
             c.add(kyBend(c.thigh, KyPoserJointParam::Z, true, true));
         }},
        {"the parent's and the child's drivers",
         [](KyPoserJointCase& c) {
             c.add(kyBend(c.hip, KyPoserJointParam::X, true, true));
             c.add(kyBend(c.shin, KyPoserJointParam::Z, true));
             c.add(new KyPoserTwistParam(c.shin, KyPoserJointParam::Y, 0.5f, 0.0f));
         }},
        {"scale blending and rotations",
         [](KyPoserJointCase& c) {
             c.add(new KyPoserSmoothScale(c.hip, KyPoserJointParam::Y, -24000.0f, -24000.0f, 1.0f, 1.3f));
             c.add(new KyPoserSmoothScale(c.shin, KyPoserJointParam::Y, 0.0f, 0.3f, 24000.0f, 24000.0f));
             c.add(kyBend(c.thigh, KyPoserJointParam::X, true, true));
             c.add(kyBend(c.hip, KyPoserJointParam::Z, true));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        joint->deleteLater();
        joint = figure.addJoint(thigh);
        params.clear();
        row.setup(*this);
        kyPose(thigh, KyVec3(35, -20, 50), KyVec3(1.2f, 0.9f, 1.1f));
        kyPose(hip, KyVec3(-25, 15, 30), KyVec3(0.8f, 1.3f, 1.0f));
        kyPose(shin, KyVec3(60, 40, -20), KyVec3(1.0f, 1.1f, 0.7f));
        const std::vector<KyVec3> start = rest();
        EXPECT_FALSE(kyRigNear(deformed(), start, 1e-3f)) << "the parameters move the mesh";
        EXPECT_TRUE(kyRigNear(deformed(true), start, kyMeshTolerance));
    }
}

TEST_F(KyPoserJointCase, KernelInvariantsHoldInEveryRotationOrder)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<float> degrees(-170.0f, 170.0f);
    KyPoserBendParam* ownX = add(kyBend(thigh, KyPoserJointParam::X, false));
    KyPoserBendParam* ownY = add(kyBend(thigh, KyPoserJointParam::Y, false));
    KyPoserBendParam* ownZ = add(kyBend(thigh, KyPoserJointParam::Z, false));
    for (int order = 0; order < 6; ++order) {
        for (int trial = 0; trial < 3; ++trial) {
            SCOPED_TRACE("order " + std::to_string(order) + " trial " + std::to_string(trial));
            thigh->setRotationOrder(KyRotationOrder(order));
            kyPose(thigh, KyVec3(degrees(random), degrees(random), degrees(random)));
            for (KyPoserBendParam* p : {ownX, ownY, ownZ}) {
                p->setApplyAngles(false);
                p->setApplyBulges(false);
            }
            const std::vector<KyVec3> start = rest();
            // Every weight 1: the vertices stay rigid with the bone.
            EXPECT_TRUE(kyRigNear(deformed(), start, 2e-5f)) << "full weights";

            // Zones and bulges: every inverse undoes its forward kernel, and without a swelling
            // the bulge kernel moves a vertex as the plain one does.
            // Narrow zones, so that some vertices lie on the still side of every axis.
            for (KyPoserBendParam* p : {ownX, ownY, ownZ}) {
                p->setApplyAngles(true);
                p->setAngles(0.9f, 0.6f, 0.3f, 0.0f);
                p->setApplyBulges(true);
            }
            EXPECT_TRUE(kyRigNear(deformed(true), start, kyMeshTolerance)) << "bulge kernel";
            const std::vector<KyVec3> bulged = deformed();
            g_applyBulges = false;
            const std::vector<KyVec3> plain = deformed();
            EXPECT_TRUE(kyRigNear(deformed(true), start, kyMeshTolerance)) << "plain kernel";
            g_applyBulges = true;
            const KyQuat l = thigh->getLocalRot();
            const KyQuat back(-l.x, -l.y, -l.z, l.w);
            int still = 0, unswollen = 0;
            for (size_t i = 0; i < start.size(); ++i) {
                bool swells = false, moves = false;
                for (KyPoserBendParam* p : {ownX, ownY, ownZ}) {
                    const KyWeightMap* map = p->getWeights(*thigh);
                    moves = moves || (!map->isEmpty() && map->getWeights()[i] != 0);
                    swells = swells || (p->getPosBulgeWeights() && (p->getPosBulgeWeights()[i] != 0.0f || p->getNegBulgeWeights()[i] != 0.0f));
                }
                if (!swells) {
                    ++unswollen;
                    EXPECT_TRUE(kyRigNear({bulged[i]}, {plain[i]}, 2e-5f)) << "vertex " << i;
                }
                // A vertex of weight 0 on every axis is carried by the parent: only conj(L) acts.
                if (!moves) {
                    ++still;
                    EXPECT_TRUE(kyRigNear({plain[i]}, {back.multVec(start[i])}, 2e-5f)) << "vertex " << i;
                }
            }
            EXPECT_GT(unswollen, 0);
            EXPECT_GT(still, 0);
        }
    }
}

// The kernels run in blocks, with one turn for a block of one weight and no swelling for a block
// without one; a reference turns each vertex on its own with the toolkit's quaternions. The mesh
// ends in a part block, its maps end before it, and the angles lie inside and beyond +-pi.
TEST(KyPoserJointPassCase, KernelsAgreeWithTurningEveryVertexAlone)
{
    constexpr int count = 150;
    std::mt19937 random(103);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::vector<KyVec3> start;
    for (int i = 0; i < count; ++i)
        start.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    // X: a rigid block, a still block, then a ramp; Y: random codes for the first 100 vertices
    // only; Z: no map.
    std::vector<unsigned short> weightsX(count), weightsY(100);
    for (int i = 0; i < count; ++i)
        weightsX[size_t(i)] = i < 64 ? 65535 : i < 128 ? 0 : (unsigned short)(3000 * (i - 128));
    for (unsigned short& w : weightsY)
        w = (unsigned short)(random() % 65536);
    // Swellings on X from the second block on, for 120 vertices; on Y for every vertex of its map.
    std::vector<float> bulgesX(120), bulgesY(100);
    for (int i = 64; i < 120; ++i)
        bulgesX[size_t(i)] = 0.01f * float(i % 7);
    for (float& b : bulgesY)
        b = 0.02f * coordinate(random);

    const KyQuat o(0.1, 0.2, -0.1, 0.96, true);
    for (const KyVec3 angles : {KyVec3(0.7f, -0.5f, 0.4f), KyVec3(9.0f, -7.5f, 0.0f)}) {
        for (int kind = 0; kind < 4; ++kind) {
            KyPoserJointPass pass;
            pass.ownDriver = kind < 2;
            pass.kernel = kind % 2 ? KyPoserJointPass::Bulge : KyPoserJointPass::Plain;
            SCOPED_TRACE(std::string(pass.ownDriver ? "own" : "other") + (kind % 2 ? " bulge" : " plain") + " angle x "
                         + std::to_string(angles.x));
            pass.order[0] = 2;
            pass.order[1] = 0;
            pass.order[2] = 1;
            pass.weights[0] = weightsX.data();
            pass.weightCount[0] = count;
            pass.weights[1] = weightsY.data();
            pass.weightCount[1] = int(weightsY.size());
            pass.defaultWeight[2] = pass.ownDriver ? 1.0f : 0.3f;
            for (int k = 0; k < 3; ++k) {
                pass.angle[k] = k == 0 ? angles.x : k == 1 ? angles.y : angles.z;
                pass.axisVector[k] = o.multVec(KyVec3(k == 0, k == 1, k == 2));
            }
            if (pass.kernel == KyPoserJointPass::Bulge) {
                pass.bulgeWeights[0] = bulgesX.data();
                pass.bulgeCount[0] = int(bulgesX.size());
                pass.bulgeWeights[1] = bulgesY.data();
                pass.bulgeCount[1] = int(bulgesY.size());
                pass.bulgeFactor[0] = std::fabs(angles.x) / 6.2831855f;
                pass.bulgeFactor[1] = std::fabs(angles.y) / 6.2831855f;
            }
            const KyQuat l(KyRotationOrder::ZXY, KyVec3(0.3f, -0.2f, 0.5f));
            pass.localRot[0] = l.x;
            pass.localRot[1] = l.y;
            pass.localRot[2] = l.z;
            pass.localRot[3] = l.w;
            pass.offset = KyVec3(0.1f, 0.5f, -0.2f);

            std::vector<KyVec3> want;
            for (int i = 0; i < count; ++i) {
                const KyVec3 c = pass.ownDriver ? KyVec3() : pass.offset;
                KyVec3 v = start[size_t(i)] - c;
                for (const int k : pass.order) {
                    if (pass.angle[k] == 0.0f)
                        continue;
                    float w = pass.defaultWeight[k];
                    if (pass.weights[k])
                        w = i < pass.weightCount[k] ? float(pass.weights[k][i]) / 65535.0f : 0.0f;
                    v = KyQuat(pass.axisVector[k], -w * pass.angle[k]).multVec(v);
                    // The swelling pushes along the vertex without its coordinate k.
                    const bool swells = pass.bulgeWeights[k] && i < pass.bulgeCount[k] && pass.bulgeWeights[k][i] != 0.0f;
                    KyVec3 away(k == 0 ? 0.0f : v.x, k == 1 ? 0.0f : v.y, k == 2 ? 0.0f : v.z);
                    away.normalize();
                    if (swells)
                        v += away * (pass.bulgeFactor[k] * pass.bulgeWeights[k][i]);
                }
                if (pass.ownDriver)
                    v = KyQuat(-l.x, -l.y, -l.z, l.w).multVec(v);
                want.push_back(v + c);
            }
            std::vector<KyPnt3> points;
            for (const KyVec3& v : start)
                points.emplace_back(v);
            pass.run(points.data(), count);
            std::vector<KyVec3> got;
            for (const KyPnt3& p : points)
                got.push_back(p.toVec3());
            EXPECT_TRUE(kyRigNear(got, want, 2e-5f)) << "forward";
            pass.inverse = true;
            pass.run(points.data(), count);
            got.clear();
            for (const KyPnt3& p : points)
                got.push_back(p.toVec3());
            EXPECT_TRUE(kyRigNear(got, start, 2e-5f)) << "undone";
        }
    }
}

TEST_F(KyPoserJointCase, AnOwnDriverWithEmptyMapsAndOtherDriversWithoutWeightsDoNothing)
{
    kyPose(thigh, KyVec3(30, 20, 10));
    kyPose(hip, KyVec3(-40, 0, 25));
    // Zones that no vertex lies in leave every map empty.
    KyPoserTwistParam* own = add(new KyPoserTwistParam(thigh, KyPoserJointParam::Y, 10.0f, 11.0f));
    add(new KyPoserTwistParam(hip, KyPoserJointParam::Y, 10.0f, 11.0f));
    EXPECT_TRUE(kyRigNear(deformed(), rest(), 0.0f));
    EXPECT_TRUE(own->getWeights(*thigh)->isEmpty());
    // Scale parameters whose weights are all 0 leave it too: the node's scale comes and goes.
    kyPose(thigh, KyVec3(30, 20, 10), KyVec3(1.5f, 0.7f, 1.2f));
    add(new KyPoserSmoothScale(hip, KyPoserJointParam::Y, -24000.0f, -24000.0f, 20.0f, 30.0f));
    EXPECT_TRUE(kyRigNear(deformed(), rest(), 1e-5f));
}

TEST_F(KyPoserJointCase, TheSwitchesTurnOffWhatTheyName)
{
    kyPose(thigh, KyVec3(35, -20, 50), KyVec3(1.2f, 0.9f, 1.1f));
    kyPose(hip, KyVec3(-25, 15, 30), KyVec3(0.8f, 1.3f, 1.0f));
    const std::vector<KyVec3> start = rest();
    add(kyBend(thigh, KyPoserJointParam::X, true, true));
    add(new KyPoserSmoothScale(hip, KyPoserJointParam::Y, -24000.0f, -24000.0f, 1.0f, 1.3f));
    const std::vector<KyVec3> all = deformed();

    g_applyJointParams = false;
    EXPECT_TRUE(kyRigNear(deformed(), start, 0.0f)) << "joints";
    g_applyJointParams = true;

    // Without rotations only the scale blending moves the mesh; without it only the rotations.
    g_applyRotationParams = false;
    const std::vector<KyVec3> scaledOnly = deformed();
    g_applyRotationParams = true;
    g_applySmoothScale = false;
    const std::vector<KyVec3> rotatedOnly = deformed();
    g_applySmoothScale = true;
    EXPECT_FALSE(kyRigNear(scaledOnly, start, 1e-3f));
    EXPECT_FALSE(kyRigNear(rotatedOnly, start, 1e-3f));
    EXPECT_FALSE(kyRigNear(rotatedOnly, all, 1e-3f));
    joint->deleteLater();
    joint = figure.addJoint(thigh);
    add(new KyPoserSmoothScale(hip, KyPoserJointParam::Y, -24000.0f, -24000.0f, 1.0f, 1.3f));
    EXPECT_TRUE(kyRigNear(deformed(), scaledOnly, 1e-5f)) << "scale alone";

    joint->deleteLater();
    joint = figure.addJoint(thigh);
    add(kyBend(thigh, KyPoserJointParam::X, true, true));
    const std::vector<KyVec3> bulged = deformed();
    // Without smooth scaling the joint still divides the node's scale out at the end, as it
    // does whenever it has scale parameters.
    const KyMatrix3 unscale = thigh->getLocalScale().inverse();
    std::vector<KyVec3> unscaled;
    for (const KyVec3& p : bulged)
        unscaled.push_back(unscale * p);
    EXPECT_TRUE(kyRigNear(unscaled, rotatedOnly, 1e-5f)) << "rotation alone";
    g_applyBulges = false;
    const std::vector<KyVec3> plain = deformed();
    g_applyBulges = true;
    EXPECT_FALSE(kyRigNear(plain, bulged, 1e-4f)) << "the bulges swell";

    kyPose(thigh, KyVec3(25, 30, 0));
    joint->deleteLater();
    joint = figure.addJoint(thigh);
    add(new KyPoserCurve(thigh, KyPoserJointParam::XY));
    EXPECT_FALSE(kyRigNear(deformed(), start, 1e-3f));
    g_applyCurveParams = false;
    EXPECT_TRUE(kyRigNear(deformed(), start, 0.0f)) << "curves";
    g_applyCurveParams = true;
}

TEST_F(KyPoserJointCase, CurvesClampToTheSegmentAndRefuseOtherDrivers)
{
    // The axis outside the pair does not turn, so the curve alone moves the vertices.
    kyPose(thigh, KyVec3(40, 25, 0));
    add(new KyPoserCurve(thigh, KyPoserJointParam::XY));
    const KyVec3 s = thigh->getEndPoint() - thigh->getOrigin();
    KyTSharedPointer<KyVertexMesh> mesh(kyTestMesh({s, s * 1.5f, s * 1.2f, s * -0.5f}));
    joint->apply(*mesh, *thigh);
    const std::vector<KyVec3> got = KyRigTestFigure::points(*mesh);
    // The end point lands where the bone's rotation and its undoing leave it, beyond it the
    // vertices keep their distance from the curve's end, behind the origin from its start.
    EXPECT_TRUE(kyRigNear({got[0]}, {s}, 1e-4f));
    EXPECT_NEAR((got[1] - got[0]).length(), 0.5f * s.length(), 1e-4f);
    EXPECT_NEAR((got[2] - got[0]).length(), 0.2f * s.length(), 1e-4f);
    EXPECT_NEAR(got[3].length(), 0.5f * s.length(), 1e-4f);
    EXPECT_NEAR((got[1] - got[2]).length(), 0.3f * s.length(), 1e-4f);

    joint->deleteLater();
    joint = figure.addJoint(thigh);
    add(new KyPoserCurve(hip, KyPoserJointParam::XZ));
    kyPose(hip, KyVec3(20, 0, 10));
    KyMessageCatcher catcher;
    EXPECT_TRUE(kyRigNear(deformed(), rest(), 0.0f));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Curve parameter applied to wrong node!")));
}

TEST_F(KyPoserJointCase, BendSwitchAndParameterListBehave)
{
    kyPose(thigh, KyVec3(35, -20, 50));
    KyPoserBendParam* bend = add(kyBend(thigh, KyPoserJointParam::X, true));
    const std::vector<KyVec3> bent = deformed();
    int changes = 0;
    QObject::connect(joint, &KyModifier::currentValueChanged, [&] { ++changes; });
    joint->setBending(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(joint->bendingOn());
    EXPECT_TRUE(kyRigNear(deformed(), rest(), 0.0f));
    joint->setBending(true);
    EXPECT_EQ(joint->getBendControl()->objectName(), QStringLiteral("Bend"));

    // The same parameter twice is kept once; a new one regroups at the next evaluation.
    joint->addJointParam(bend);
    joint->addJointParam(nullptr);
    EXPECT_EQ(joint->getNumParams(), 1);
    EXPECT_TRUE(kyRigNear(deformed(), bent, 0.0f));
    kyPose(hip, KyVec3(-25, 15, 30));
    KyPoserBendParam* other = add(kyBend(hip, KyPoserJointParam::Z, true));
    other->setObjectName(QStringLiteral("hip bend"));
    EXPECT_FALSE(kyRigNear(deformed(), bent, 1e-3f));
    EXPECT_EQ(joint->getNumParams(), 2);
    EXPECT_EQ(joint->getParam(1), other);
    EXPECT_EQ(joint->getParam(2), nullptr);
    EXPECT_EQ(joint->findJointParam(QStringLiteral("hip bend")), other);
    EXPECT_EQ(joint->getJointParams(), QObjectList({bend, other}));
    // A parameter changing its values re-evaluates the object.
    changes = 0;
    bend->setDynamicB(-0.5f);
    EXPECT_GT(changes, 0);
    // A parameter deleted elsewhere leaves the joint.
    params.pop_back();
    EXPECT_EQ(joint->getNumParams(), 1);
    EXPECT_TRUE(kyRigNear(deformed(), deformed(), 0.0f));

    // A joint without parameters leaves the mesh alone.
    joint->deleteLater();
    joint = figure.addJoint(thigh);
    EXPECT_TRUE(kyRigNear(deformed(), rest(), 0.0f));
}

TEST_F(KyPoserJointCase, FindJointTakesTheLastJointOfTheStack)
{
    int index = 7;
    EXPECT_EQ(KyPoserJoint::findJoint(nullptr, &index), nullptr);
    EXPECT_EQ(index, -1);
    index = 7;
    EXPECT_EQ(KyPoserJoint::findJoint(shin, &index), nullptr);
    EXPECT_EQ(index, -1);
    KyBone loose;
    EXPECT_EQ(KyPoserJoint::findJoint(&loose, &index), nullptr);
    shin->getObject()->addModifier(new KyTestModifier(QStringLiteral("first")));
    auto* early = new KyPoserJoint();
    early->setObjectName(QStringLiteral("early"));
    shin->getObject()->addModifier(early);
    auto* late = new KyPoserJoint();
    late->setObjectName(QStringLiteral("late"));
    shin->getObject()->addModifier(late);
    shin->getObject()->addModifier(new KyTestModifier(QStringLiteral("last")));
    EXPECT_EQ(KyPoserJoint::findJoint(shin, &index), late);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(KyPoserJoint::findJoint(shin), late);
}

TEST_F(KyPoserJointCase, TheObjectRunsTheJointBetweenTheOriginShiftAndTheWorld)
{
    kyPose(thigh, KyVec3(35, -20, 50), KyVec3(1.2f, 0.9f, 1.1f));
    kyPose(hip, KyVec3(-25, 15, 30));
    add(kyBend(thigh, KyPoserJointParam::X, true, true));
    add(kyBend(hip, KyPoserJointParam::Z, true));
    thigh->update(false);
    KyVertexMesh* built = thigh->getObject()->getCachedGeom();
    ASSERT_NE(built, nullptr);
    const KyMatrix3 world = thigh->getWSTransform();
    std::vector<KyVec3> want;
    for (const KyVec3& p : deformed())
        want.push_back(world * p);
    EXPECT_TRUE(kyRigNear(KyRigTestFigure::points(*built), want, 1e-5f));
}

TEST_F(KyPoserJointCase, ShortWeightMapsLeaveTheirExtraVerticesUnweighted)
{
    // Weights of a geometry with fewer vertices than the mesh the joint deforms: the vertices
    // without an entry weigh 0 on that axis, which an other driver leaves in place.
    kyPose(hip, KyVec3(-25, 15, 30));
    add(kyBend(hip, KyPoserJointParam::X, false));
    std::vector<KyVec3> points = rest();
    for (KyVec3& p : points)
        p += thigh->getOrigin();
    points.resize(40);
    KyRigTestFigure::shapeOf(thigh)->setMesh(kyTestMesh(points));
    KyTSharedPointer<KyVertexMesh> mesh(kyTestMesh(rest()));
    const std::vector<KyVec3> start = KyRigTestFigure::points(*mesh);
    joint->apply(*mesh, *thigh);
    const std::vector<KyVec3> got = KyRigTestFigure::points(*mesh);
    EXPECT_FALSE(kyRigNear({got[0]}, {start[0]}, 1e-3f));
    EXPECT_TRUE(kyRigNear(std::vector<KyVec3>(got.begin() + 40, got.end()),
                          std::vector<KyVec3>(start.begin() + 40, start.end()), 0.0f));
}

TEST_F(KyPoserJointCase, TheObjectAnnouncesTheJointComingAndGoing)
{
    auto* second = new KyPoserJoint();
    second->setObjectName(QStringLiteral("second"));
    QStringList seen;
    QObject guard;
    QObject::connect(second, &KyModifier::added, &guard, [&] { seen << QStringLiteral("added"); });
    QObject::connect(second, &KyModifier::aboutToBeRemoved, &guard, [&] { seen << QStringLiteral("leaving"); });
    QObject::connect(second, &KyModifier::removed, &guard, [&] { seen << QStringLiteral("left"); });
    KyObject* object = shin->getObject();
    ASSERT_EQ(object->addModifier(second), 0u);
    EXPECT_EQ(object->addModifier(second), 0u);
    EXPECT_EQ(object->getNumModifiers(), 1);
    EXPECT_EQ(second->getElementParent(), object);
    EXPECT_EQ(second->objectName(), QStringLiteral("second"));
    ASSERT_EQ(object->removeModifier(second), 0u);
    EXPECT_EQ(seen, QStringList({"added", "leaving", "left"}));
    KyMessageCatcher catcher;
    object->addModifier(nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL modifier pointer passed to KyObject::addModifier()")));
}
