// The weights of the joint parameters: bends, twists and smooth scales against an independent
// numpy reference of their formulas, the sphere weights with every branch of the ray's meeting
// with the outer sphere, the storage of weights and the input that a file or a mesh can give.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyriggingtestfigure.h"
#include "kyshapetestobjects.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "rigging/kyposerangles.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerbulges.h"
#include "rigging/kyposermatspheres.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyweightmap.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// Forwards to the static intersection function, so that its branches can be checked without
// building a pair of sphere matrices.
struct KyPoserMatSpheresTestAccess
{
    static KyVec3 intersection(const KyVec3& p1, const KyVec3& p2) { return KyPoserMatSpheres::getSphereIntersection(p1, p2); }
};

namespace {

// Builds translation * rotation * scale for column vectors, so the unit sphere becomes an
// ellipsoid with the scales as its half axes. With scale 3, no rotation and no translation, (1, 0,
// 0) goes to (3, 0, 0).
KyMatrix4 kyMatrix(const KyVec3& scale, const KyQuat& rotation, const KyVec3& translation)
{
    // Columns of the linear part: the rotated axes, scaled.
    KyMatrix4 m;
    const KyVec3 axes[3] = {rotation.multVec(KyVec3(1, 0, 0)) * scale.x, rotation.multVec(KyVec3(0, 1, 0)) * scale.y,
                            rotation.multVec(KyVec3(0, 0, 1)) * scale.z};
    for (int c = 0; c < 3; ++c) {
        m(0, c) = axes[c].x;
        m(1, c) = axes[c].y;
        m(2, c) = axes[c].z;
    }
    // The translation fills the fourth column; the bottom row stays as the default constructor
    // sets it.
    m(0, 3) = translation.x;
    m(1, 3) = translation.y;
    m(2, 3) = translation.z;
    return m;
}

// The 16 values go out flat, in the order of the matrix's own index operator, and not as nested
// rows.
QJsonArray kyJson(const KyMatrix4& m)
{
    QJsonArray values;
    for (int i = 0; i < 16; ++i)
        values.append(m[i]);
    return values;
}

const KyQuat kyDriverTurn(0.1, 0.2, 0.05, 0.97, true);
const KyQuat kyNodeTurn(-0.15, 0.05, 0.1, 0.98, true);
// The inner ellipsoid lies wholly within the outer one: its longest half axis is 1.4 and the
// centres are about 0.17 apart, which stays below the outer's shortest half axis of 2.0. Both are
// turned and off centre, so the distance between the surfaces differs with the direction.
const KyMatrix4 kyInner = kyMatrix(KyVec3(0.8f, 1.4f, 0.9f), KyQuat(0.0, 0.3, 0.0, 0.95, true), KyVec3(0.3f, 1.1f, -0.2f));
const KyMatrix4 kyOuter = kyMatrix(KyVec3(2.2f, 2.9f, 2.0f), KyQuat(0.1, 0.0, 0.2, 0.97, true), KyVec3(0.4f, 1.0f, -0.1f));

class KyPoserWeightsCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
        driver = figure.addBone(QStringLiteral("driver"), nullptr, KyVec3(0.3f, 1.0f, -0.2f), KyVec3(0.3f, 2.0f, -0.2f));
        driver->setOrientation(kyDriverTurn);
    }

    // A node under the driver whose mesh holds the points.
    KyBone* nodeWith(const std::vector<KyVec3>& points)
    {
        // The counter gives each node a name of its own. The origin here and kyNodeTurn are
        // repeated in the reference test, which places its points in the node's frame, so the two
        // places must change together.
        KyBone* node = figure.addBone(QStringLiteral("node%1").arg(++nodes), driver, KyVec3(0.1f, 1.3f, 0.2f),
                                      KyVec3(0.1f, 2.3f, 0.2f), points);
        node->setOrientation(kyNodeTurn);
        return node;
    }

    // Declared before the figure, so it is destroyed after it and outlives the bones that the
    // tests use.
    KyAppTestCore core;
    KyRigTestFigure figure;
    KyBone* driver = nullptr;
    int nodes = 0;
};

// One row of the reference table: a parameter set up by setup, the case's description for the
// reference, and the frame its points are taken into.
struct KyWeightRow
{
    QString what;
    QString kind;
    // 0, 1 or 2, cast to ParamAxis when the parameter is made and passed as a plain number to the
    // reference.
    int axis;
    QJsonObject param;
    // Returns a parameter made with new, which the caller has to own.
    std::function<KyPoserJointParam*(KyBone* driver)> make;
    // True for the smooth scales that are not flipped, which measure in the node's frame; the
    // other rows use the driver's.
    bool nodeFrame = false;
};

// The inner ellipsoid is the dynamic matrix and the outer one the static. Both are included even
// when the switch is off, as the parameters also receive them in that case.
QJsonObject kySpheres(bool on)
{
    return QJsonObject{{"applyMatrices", on}, {"dynamic", kyJson(kyInner)}, {"static", kyJson(kyOuter)}};
}

// Takes a by value and returns the changed copy; where both objects have a key, the value from b
// wins.
QJsonObject kyWith(QJsonObject a, const QJsonObject& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

} // namespace

// Each axis adds ten rows, four bends, three twists and three smooth scales, so 30 cases go to the
// reference in one call. Each row then gets its own node and parameter, and the results are
// matched to the rows by index.
TEST_F(KyPoserWeightsCase, WeightsAndSwellingsMatchTheReference)
{
    std::vector<KyWeightRow> rows;
    for (int axis = 0; axis < 3; ++axis) {
        const auto bend = [axis](bool angles, std::array<float, 4> a, bool bulges, bool spheres) {
            // The inner lambda copies axis and the settings, because it is stored in the row and
            // runs after this loop has finished; references would dangle by then.
            return [=](KyBone* driver) {
                auto* p = new KyPoserBendParam(driver, KyPoserJointParam::ParamAxis(axis));
                p->setApplyAngles(angles);
                p->setAngles(a[0], a[1], a[2], a[3]);
                p->setApplyBulges(bulges);
                p->setBulges(0.5f, 0.3f, -0.4f, 0.2f);
                p->setApplyMatrices(spheres);
                p->setMatrices(kyInner, kyOuter);
                return p;
            };
        };
        // The JSON has to describe the same parameter as the lambda above, including the bulges
        // written out in both, or the comparison would be between two different cases.
        const auto bendJson = [](bool angles, std::array<float, 4> a, bool bulges, bool spheres) {
            return kyWith(kySpheres(spheres), {{"applyAngles", angles},
                                               {"angles", QJsonArray{a[0], a[1], a[2], a[3]}},
                                               {"applyBulges", bulges},
                                               {"bulges", QJsonArray{0.5, 0.3, -0.4, 0.2}}});
        };
        const std::array<float, 4> zones = {-2.0f, -1.0f, 1.0f, 2.0f};
        // B and C lie on either side of pi, so the arc between them across it is 2 pi - 5.6, about
        // 0.68 wide.
        const std::array<float, 4> wrapped = {-2.0f, -2.8f, 2.8f, 2.0f};
        const std::array<float, 4> zeros = {0.0f, 0.0f, 0.0f, 0.0f};
        rows.push_back({"bend, angles off, spheres", "bend", axis, bendJson(false, zones, false, true), bend(false, zones, false, true)});
        rows.push_back({"bend, all angles 0", "bend", axis, bendJson(true, zeros, false, false), bend(true, zeros, false, false)});
        rows.push_back({"bend, zones and bulges", "bend", axis, bendJson(true, zones, true, false), bend(true, zones, true, false)});
        rows.push_back({"bend, zones wrapping at pi", "bend", axis, bendJson(true, wrapped, true, true), bend(true, wrapped, true, true)});
        const auto twist = [axis](float start, float end, bool spheres) {
            return [=](KyBone* driver) {
                auto* p = new KyPoserTwistParam(driver, KyPoserJointParam::ParamAxis(axis), start, end);
                p->setApplyMatrices(spheres);
                p->setMatrices(kyInner, kyOuter);
                return p;
            };
        };
        const auto twistJson = [](float start, float end, bool spheres) {
            return kyWith(kySpheres(spheres), {{"applyBlend", true}, {"start", start}, {"end", end}});
        };
        rows.push_back({"twist ramp", "twist", axis, twistJson(-0.5f, 0.8f, false), twist(-0.5f, 0.8f, false)});
        // The start lies above the end, so the length is negative, -0.3 - 0.7 = -1, and the ramp
        // runs the other way.
        rows.push_back({"twist ramp reversed, spheres", "twist", axis, twistJson(0.7f, -0.3f, true), twist(0.7f, -0.3f, true)});
        // With start equal to end the ramp divides by zero, so the weights rest on how infinities
        // and NaN are stored.
        rows.push_back({"twist of no length", "twist", axis, twistJson(0.2f, 0.2f, false), twist(0.2f, 0.2f, false)});
        const auto scale = [axis](std::array<float, 4> z, bool spheres, bool flipped) {
            return [=](KyBone* driver) {
                auto* p = new KyPoserSmoothScale(driver, KyPoserJointParam::ParamAxis(axis), z[0], z[1], z[2], z[3]);
                p->setApplyMatrices(spheres);
                p->setMatrices(kyInner, kyOuter);
                p->setFlipped(flipped);
                return p;
            };
        };
        const auto scaleJson = [](std::array<float, 4> z, bool spheres, bool flipped) {
            return kyWith(kySpheres(spheres), {{"applyZones", true},
                                               {"zones", QJsonArray{z[0], z[1], z[2], z[3]}},
                                               {"flipped", flipped}});
        };
        const std::array<float, 4> low = {-1.0f, -0.2f, 0.0f, 0.0f};
        // -24000 for both low values switches the low end off, which leaves just the high zone
        // from 0.2 to 1.
        const std::array<float, 4> high = {-24000.0f, -24000.0f, 0.2f, 1.0f};
        rows.push_back({"smooth scale at its zeros", "scale", axis, scaleJson(zeros, false, false), scale(zeros, false, false), true});
        rows.push_back({"smooth scale, low zone, spheres", "scale", axis, scaleJson(low, true, false), scale(low, true, false), true});
        // nodeFrame stays false here: a flipped scale is measured in the driver's frame.
        rows.push_back({"smooth scale, high zone, flipped", "scale", axis, scaleJson(high, true, true), scale(high, true, true)});
    }

    QJsonArray cases;
    std::vector<std::vector<KyVec3>> points;
    for (const KyWeightRow& row : rows) {
        // The node does not exist yet, so its origin is written out and must equal the one in
        // nodeWith.
        const KyVec3 center = row.nodeFrame ? KyVec3(0.1f, 1.3f, 0.2f) : driver->getOrigin();
        const KyQuat turn = row.nodeFrame ? kyNodeTurn : kyDriverTurn;
        points.push_back(kyRigRingPoints(center, turn, row.axis));
        cases.append(QJsonObject{{"kind", row.kind},
                                 {"axis", row.axis},
                                 {"points", kyRigJson(points.back())},
                                 {"center", kyRigJson(center)},
                                 {"q", kyRigJson(turn)},
                                 {"param", row.param}});
    }
    const QJsonArray results = kyRigReference(cases);
    // Stops here on a failed or short answer, before the results are read by index.
    ASSERT_EQ(results.size(), qsizetype(rows.size()));

    for (size_t r = 0; r < rows.size(); ++r) {
        const KyWeightRow& row = rows[r];
        SCOPED_TRACE((row.what + QStringLiteral(" about axis %1").arg(row.axis)).toStdString());
        KyBone* node = nodeWith(points[r]);
        // The map is read through a pointer obtained from the parameter and is not freed here, so
        // it is used only while the parameter lives, within this turn of the loop.
        std::unique_ptr<KyPoserJointParam> param(row.make(driver));
        const KyWeightMap* map = param->getWeights(*node);
        const QJsonObject want = results[qsizetype(r)].toObject();
        const QJsonArray w = want.value("w").toArray();
        ASSERT_EQ(w.size(), qsizetype(points[r].size()));
        bool anyWeight = false;
        for (qsizetype i = 0; i < w.size(); ++i) {
            // On the axis a bend's angle is that of the rounding noise, in either program.
            if (row.kind == QLatin1String("bend") && i % 37 == 36)
                continue;
            // The expected value is clamped to the stored range but not truncated: 0.5 gives
            // 32767.5 where the map holds 32767. An entry that is not a number reads as 0.
            const double expected = std::clamp(w[i].toDouble(), 0.0, 1.0) * 65535.0;
            // Storing truncates, so a weight below one stored unit, such as 0.9, becomes 0 and
            // does not keep the map from being empty.
            anyWeight = anyWeight || expected >= 1.0;
            // An empty map has no array to read and stands for 0 here, although its getWeight()
            // would answer 65535.
            const double got = map->isEmpty() ? 0.0 : map->getWeights()[i];
            // The reference works in double precision; the weight near a zone's edge may differ
            // by the rounding of single precision.
            EXPECT_NEAR(got, expected, 40.0) << "vertex " << i;
        }
        // A map without a non-zero weight is kept empty.
        if (!anyWeight)
            EXPECT_TRUE(map->isEmpty());
        // The cast gives null for twists and scales, which have no swellings to compare.
        if (auto* bend = qobject_cast<KyPoserBendParam*>(param.get())) {
            const QJsonArray pos = want.value("pos").toArray(), neg = want.value("neg").toArray();
            // The bend keeps its swelling arrays only if at least one value is not 0. Otherwise
            // the pointers are null, and the loop below has to be skipped.
            bool swells = false;
            for (qsizetype i = 0; i < pos.size(); ++i)
                swells = swells || pos[i].toDouble() != 0.0 || neg[i].toDouble() != 0.0;
            ASSERT_EQ(bend->getPosBulgeWeights() != nullptr, swells);
            for (qsizetype i = 0; swells && i < pos.size(); ++i) {
                EXPECT_NEAR(bend->getPosBulgeWeights()[i], pos[i].toDouble(), 2e-3) << "vertex " << i;
                EXPECT_NEAR(bend->getNegBulgeWeights()[i], neg[i].toDouble(), 2e-3) << "vertex " << i;
            }
        }
    }
}

TEST_F(KyPoserWeightsCase, SphereWeightsAgreeWithTheReferenceOnEveryRegion)
{
    // From the inner centre outward along a few rays: inside, on the inner surface, between the
    // two, on the outer surface and beyond.
    const KyPoserMatSpheres spheres(kyInner, kyOuter);
    std::vector<KyVec3> points;
    const KyVec3 centre(0.3f, 1.1f, -0.2f);
    // Each direction is normalised, so t is the distance from the inner centre. It runs from 0 to
    // 3.75 in 16 steps, and 3.75 lies beyond the outer surface in any direction, since 2.9 + 0.17
    // is about 3.07.
    for (const KyVec3& dir : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0.3f, -0.5f, 0.8f), KyVec3(-0.7f, 0.2f, -0.3f)}) {
        KyVec3 unit = dir;
        unit.normalize();
        for (float t = 0.0f; t < 4.0f; t += 0.25f)
            points.push_back(centre + unit * t);
    }
    // No centre, axis or turn is passed: the points are in the same space as the two matrices.
    const QJsonArray results = kyRigReference(
        {QJsonObject{{"kind", "spheres"}, {"points", kyRigJson(points)}, {"param", kySpheres(true)}}});
    ASSERT_EQ(results.size(), 1);
    const QJsonArray want = results[0].toObject().value("w").toArray();
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(spheres.calcWeight(points[i]), want[qsizetype(i)].toDouble(), 1e-4) << "point " << i;

    // Exactly on the inner surface: 1 from the ratio, not from the inside test.
    const KyPoserMatSpheres unit(KyMatrix4(), kyMatrix(KyVec3(3, 3, 3), KyQuat(), KyVec3()));
    EXPECT_FLOAT_EQ(unit.calcWeight(KyVec3(1, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(unit.calcWeight(KyVec3(0, 0.5f, 0)), 1.0f);
    EXPECT_FLOAT_EQ(unit.calcWeight(KyVec3(0, 0, 2)), 0.5f);
    EXPECT_FLOAT_EQ(unit.calcWeight(KyVec3(0, 3.5f, 0)), 0.0f);
}

// The line runs from p1 through p2, as p1 + t * (p2 - p1). A miss returns p2 unchanged. From
// inside the sphere the meeting ahead is taken; from outside it is the one farther from p1, even
// when both lie behind.
TEST_F(KyPoserWeightsCase, TheRayMeetsTheUnitSphereOnEveryBranch)
{
    struct Row
    {
        const char* what;
        KyVec3 p1, p2, want;
    };
    // For "the first meeting behind", x = 3 + t meets the sphere at t = -2 and t = -4, and the
    // result is the farther one, x = -1. For "both ahead: the farther", x = -3 + t gives t = 2 and
    // t = 4, so x = 1.
    const Row rows[] = {
        {"misses the sphere", KyVec3(2, 2, 0), KyVec3(3, 2, 0), KyVec3(3, 2, 0)},
        {"touches it", KyVec3(-2, 1, 0), KyVec3(2, 1, 0), KyVec3(0, 1, 0)},
        {"the first meeting behind", KyVec3(3, 0, 0), KyVec3(4, 0, 0), KyVec3(-1, 0, 0)},
        {"the second behind in y", KyVec3(0, 0, 0), KyVec3(0, 0.5f, 0), KyVec3(0, 1, 0)},
        {"the second behind in x", KyVec3(0, 0, 0), KyVec3(-0.5f, 0, 0), KyVec3(-1, 0, 0)},
        {"the second behind in z", KyVec3(0, 0, 0), KyVec3(0, 0, 0.5f), KyVec3(0, 0, 1)},
        {"both ahead: the farther", KyVec3(-3, 0, 0), KyVec3(-2, 0, 0), KyVec3(1, 0, 0)},
        {"both ahead, coming back", KyVec3(3, 0, 0), KyVec3(2, 0, 0), KyVec3(-1, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(kyRigNear({KyPoserMatSpheresTestAccess::intersection(row.p1, row.p2)}, {row.want}, 1e-4f));
    }
}

TEST_F(KyPoserWeightsCase, BendEdgesTakeTheirDecidedWeights)
{
    // A vertex exactly at angle B lies in the moving zone.
    KyPoserAngles angles(0.5f, 0.0f, -1.0f, -1.5f);
    // Starts at another side, so the check below fails if the call does not set it.
    KyPoserAngles::Quadrant quadrant = KyPoserAngles::StillSide;
    // About Z the point (1, 0, 0) has angle 0, which is B exactly, so the weight must be 1.
    EXPECT_EQ(angles.calcWeight(KyVec3(1, 0, 0), KyPoserJointParam::Z, quadrant), 1.0f);
    EXPECT_EQ(quadrant, KyPoserAngles::MovingSide);
    // With A = B = C = D = 0 every direction does.
    const KyPoserAngles zeros;
    // The points include one just short of pi and the origin, which has no direction at all.
    for (const KyVec3& p : {KyVec3(1, 0, 0), KyVec3(-1, 0.001f, 0), KyVec3(0, -1, 0), KyVec3(0, 0, 0)}) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(zeros.calcWeight(p, KyPoserJointParam::ParamAxis(axis), quadrant), 1.0f);
            EXPECT_EQ(quadrant, KyPoserAngles::MovingSide);
        }
    }

    // Swellings peak halfway through a fade and vanish at its edges and along the axis.
    const KyPoserBulges bulges(2.0f, 3.0f, -1.0f, 4.0f);
    struct Row
    {
        KyVec3 p;
        KyPoserAngles::Quadrant quadrant;
        float weight, pos, neg;
    };
    // A weight of 0.25 is halfway to the peak, so 3 and 4 give 1.5 and 2. In MovingSide nothing
    // swells, even at a weight of 0.5.
    const Row rows[] = {
        {KyVec3(0, 1, 0), KyPoserAngles::FadeDC, 0.5f, 3.0f, 4.0f},
        {KyVec3(0, 1, 0), KyPoserAngles::FadeBA, 0.5f, 2.0f, -1.0f},
        {KyVec3(0, 1, 0), KyPoserAngles::FadeDC, 0.25f, 1.5f, 2.0f},
        {KyVec3(0, 1, 0), KyPoserAngles::FadeDC, 0.0f, 0.0f, 0.0f},
        {KyVec3(0, 1, 0), KyPoserAngles::FadeDC, 1.0f, 0.0f, 0.0f},
        {KyVec3(0, 0, 1), KyPoserAngles::FadeDC, 0.5f, 0.0f, 0.0f},
        {KyVec3(0, 0, -1), KyPoserAngles::FadeBA, 0.5f, 0.0f, 0.0f},
        {KyVec3(0, 1, 0), KyPoserAngles::MovingSide, 0.5f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        // Neither number is an expected result, so an output that is left unwritten shows up.
        float pos = -9.0f, neg = -9.0f;
        bulges.calcWeight(row.p, row.quadrant, row.weight, KyPoserJointParam::Z, pos, neg);
        EXPECT_NEAR(pos, row.pos, 1e-5f);
        EXPECT_NEAR(neg, row.neg, 1e-5f);
    }

    // Angles are brought into -pi to pi; pi and -pi stay.
    KyPoserBendParam bend;
    bend.setStaticA(4.0f);
    EXPECT_EQ(bend.getStaticA(), 4.0f - 6.2831854820251465f);
    // At 1e9 neighbouring floats are 64 apart, so taking 2 pi off once does not change the value,
    // and a loop of such steps would not end. No exact angle is meaningful there, so only its
    // range is checked.
    bend.setAngles(3.1415927410125732f, -3.1415927410125732f, -4.0f, 1e9f);
    EXPECT_EQ(bend.getStaticA(), 3.1415927410125732f);
    EXPECT_EQ(bend.getDynamicB(), -3.1415927410125732f);
    EXPECT_EQ(bend.getDynamicC(), -4.0f + 6.2831854820251465f);
    EXPECT_GE(bend.getStaticD(), -3.1415927410125732f);
    EXPECT_LE(bend.getStaticD(), 3.1415927410125732f);
}

TEST_F(KyPoserWeightsCase, WeightsAreStoredTruncatedAndOnlyWhenOneIsSet)
{
    // 0.5 * 65535 is 32767.5 and is cut to 32767. Values out of range, infinities and NaN need
    // handling before the conversion, because casting them to an integer type directly is
    // undefined in C++.
    EXPECT_EQ(KyWeightMap::toStored(0.5f), 32767);
    EXPECT_EQ(KyWeightMap::toStored(1.0f), 65535);
    EXPECT_EQ(KyWeightMap::toStored(1.5f), 65535);
    EXPECT_EQ(KyWeightMap::toStored(-0.2f), 0);
    EXPECT_EQ(KyWeightMap::toStored(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(KyWeightMap::toStored(std::numeric_limits<float>::infinity()), 65535);

    // A twist along X from 0 to 4: the first vertices weigh 0, the array starts at the first
    // vertex that does not, and earlier entries read 0.
    driver->setOrientation(KyQuat());
    // With no rotation and the origin at zero, the x of each point is its position along the
    // twist.
    driver->setOrigin(KyVec3());
    KyBone* node = nodeWith({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}});
    KyPoserTwistParam twist(driver, KyPoserJointParam::X, 0.0f, 4.0f);
    const KyWeightMap* map = twist.getWeights(*node);
    ASSERT_EQ(map->getNumWeights(), 5);
    // The weight is x / 4: 1 gives 0.25 and 16383.75, cut to 16383; 2 gives 32767; 5 gives 1.25,
    // limited to 65535.
    const unsigned short want[] = {0, 0, 16383, 32767, 65535};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map->getWeights()[i], want[i]);

    // A zone of no length: +inf counts as 1, -inf and NaN (the start itself) as 0.
    twist.setBlendZone(1.0f, 1.0f);
    // The weight is (x - 1) / 0: -1 and 0 give -inf, 1 gives NaN, 2 and 5 give +inf.
    const unsigned short edge[] = {0, 0, 0, 65535, 65535};
    map = twist.getWeights(*node);
    ASSERT_EQ(map->getNumWeights(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map->getWeights()[i], edge[i]);

    // No vertex beyond the zone: the map is emptied, and an empty map answers 1 one by one.
    twist.setBlendZone(10.0f, 12.0f);
    // The largest x is 5, short of the start at 10, so each weight is 0. Code reading the array
    // has to test for null first.
    map = twist.getWeights(*node);
    EXPECT_TRUE(map->isEmpty());
    EXPECT_EQ(map->getWeights(), nullptr);
    EXPECT_EQ(map->getWeight(3), 65535);
    EXPECT_EQ(map->getFloatWeight(3), 1.0);
    // The zone that gave weights before is restored first, so the empty map below is due to the
    // switch alone.
    twist.setBlendZone(0.0f, 4.0f);
    twist.setApplyBlend(false);
    EXPECT_TRUE(twist.getWeights(*node)->isEmpty());

    KyWeightMap sized(4);
    // Asking for fewer weights does not shrink the map, so index 3 stays valid.
    sized.setNumWeights(2);
    EXPECT_EQ(sized.getNumWeights(), 4);
    // The catcher must exist before the call whose warning it records. Index 4 is one past the
    // end; it gives 0, unlike an empty map, which answers 65535.
    KyMessageCatcher catcher;
    EXPECT_EQ(sized.getWeight(4), 0);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyWeightMap::getWeight()")));
}

TEST_F(KyPoserWeightsCase, SmoothScaleZonesAndTheirSwitch)
{
    driver->setOrientation(KyQuat());
    KyBone* node = nodeWith({{-1, 0, 0}, {-0.001f, 2, 0}, {0, 0, 0}, {3, 0, 0}});
    // The scale is not flipped and so measures in the node's frame. Putting the node at zero
    // without rotation makes x the position along the scale.
    node->setOrigin(KyVec3());
    node->setOrientation(KyQuat());
    KyPoserSmoothScale scale(driver, KyPoserJointParam::X);
    EXPECT_TRUE(scale.loValid());
    EXPECT_TRUE(scale.hiValid());
    const KyWeightMap* map = scale.getWeights(*node);
    ASSERT_EQ(map->getNumWeights(), 4);
    // With the four zone values at 0 there is a hard edge at x = 0: -1 and -0.001 weigh 1, while 0
    // and 3 weigh 0. The y of 2 has no effect.
    const unsigned short want[] = {65535, 65535, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map->getWeights()[i], want[i]);

    // Turning the zones off empties the weights at the next evaluation, and on again brings them.
    scale.setApplyZones(false);
    EXPECT_TRUE(scale.getWeights(*node)->isEmpty());
    scale.setApplyZones(true);
    EXPECT_EQ(scale.getWeights(*node)->getNumWeights(), 4);

    // With both ends switched off the map is empty although the zones still apply.
    scale.setSmoothZones(-24000.0f, -24000.0f, 24000.0f, 24000.0f);
    EXPECT_FALSE(scale.loValid());
    EXPECT_FALSE(scale.hiValid());
    EXPECT_TRUE(scale.getWeights(*node)->isEmpty());
}

TEST_F(KyPoserWeightsCase, BadMatricesAndShortArraysStayFinite)
{
    // A sphere matrix that cannot be inverted, as a file may hold it, and one of NaNs.
    float flat[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float nan[16];
    std::fill(std::begin(nan), std::end(nan), std::numeric_limits<float>::quiet_NaN());
    for (const KyMatrix4& bad : {KyMatrix4(flat), KyMatrix4(nan), KyMatrix4(false)}) {
        for (const bool inner : {true, false}) {
            // The bad matrix takes the inner and the outer place in turn, beside a valid one.
            const KyPoserMatSpheres spheres(inner ? bad : KyMatrix4(), inner ? kyOuter : bad);
            for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(0.5f, 3, -1), KyVec3(10, 0, 0)}) {
                const float w = spheres.calcWeight(p);
                // Comparisons with NaN are false, so this range check also fails on a NaN weight.
                EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << w;
            }
        }
    }
}
