// Blending a layer's poses by its drag point: the system's two forms, agreement with numpy and
// scipy, rotations blended as matrices, properties some poses lack, what Preview and Record key
// and clear, and systems without a solution.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypuppeteerscene.h"
#include "kytreepaths.h"

#include "kyblendmatrix.h"
#include "kyblendsolver.h"
#include "kypointcontrol.h"
#include "kypuppeteerblend.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"
#include "kypuppetnodes.h"

#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace KyPuppeteerScene;

namespace {

// Runs the Python script named at build time by KY_BLEND_REFERENCE, with the request as compact
// JSON on its standard input and the answer read as JSON from its standard output. When the script
// fails or hangs, the caller gets an empty object, so its check of the answer's size fails as well
// instead of the comparison passing over nothing.
QJsonObject kyReference(const QJsonObject& request)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(KY_BLEND_REFERENCE)});
    process.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Ends the script's input. A script that reads to the end of its input would otherwise wait
    // until the 60 seconds are over.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "the reference did not finish";
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// A bone more under the parent, after poses were stored.
KyBone* kyAddBone(KyNode* parent, const QString& name)
{
    auto* bone = new KyBone;
    bone->setObjectName(name);
    parent->addNodeChild(bone);
    kyScene->addNode(bone);
    return bone;
}

// Poses at (0, 0) and (100, 0) that differ in one control only.
void kyPosesAtTwoValues(KyPuppeteerLayer& layer, KyFloatProperty* control, float first, float second)
{
    // addPose captures what the controls hold at that moment, so each value must be set before the
    // pose it belongs to. The control is left at the second value.
    control->setValue(first);
    layer.addPose(0, 0);
    control->setValue(second);
    layer.addPose(100, 0);
}

// Times in key index order, so a comparison with a written-out list checks the order and the
// absence of further keys too.
QList<KyTime> kyKeyTimes(const KyFloatProperty* property)
{
    QList<KyTime> times;
    for (int i = 0; i < property->getNumKeys(); ++i)
        times << property->getKeyTime(i);
    return times;
}

} // namespace

// Holds one prop whose x position and bend are what the poses differ in. Cases either let
// blendPoses write to the prop's controls, or go through blendAt, which takes channel values
// directly and touches no control.
class KyPuppeteerBlendCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core has to be up before the prop is made, and the layer needs the prop before a
        // pose can be captured from it.
        ASSERT_TRUE(core.init());
        prop = addProp(QStringLiteral("Ball"), nullptr, &bend);
        layer.setNode(prop);
    }

    // A pose at the position with the prop's x position and bend at those values.
    KyPuppeteerPose* pose(int x, int y, float xPos, float bendValue)
    {
        // Both controls are set first because addPose takes its data from the prop, not from
        // arguments. The prop keeps these values afterwards, so a case that looks for an untouched
        // value has to set its own.
        prop->getXPosControl()->setValue(xPos);
        bend->setValue(bendValue);
        return layer.addPose(x, y);
    }

    // The blended value of one channel at the drag point, the system solved afresh.
    double blendAt(float x, float y, const QList<double>& values)
    {
        // The drag point is moved before the system is built and evaluated, and it stays there
        // after the call.
        layer.getDragPoint()->setPosition(x, y);
        KyBlendMatrix a;
        bool collinear = false;
        double t = 0.0;
        buildSystem(a, collinear, t);
        KyBlendMatrix b(a.rows(), 1);
        // Only the pose rows are filled. The matrix has two rows more than there are poses in the
        // collinear form and three more in the general one; those are side conditions with a
        // right-hand side of zero, so this counts on a new matrix being zero-filled.
        for (int i = 0; i < values.size(); ++i)
            b(i, 0) = values.at(i);
        KyBlendMatrix c;
        return layer.evaluateBlend(a, b, c, layer.getPoses(), collinear, t);
    }

    // The three results belong together: evaluateBlend has to get the same collinear and t that
    // came with the matrix, since they tell it which form the matrix has.
    void buildSystem(KyBlendMatrix& a, bool& collinear, double& t)
    {
        layer.buildBlendSystem(a, layer.getPoses(), collinear, t);
    }

    // Declared before the layer, so it is destroyed after it: the layer and its poses go while the
    // core still stands.
    KyAppTestCore core;
    KyNode* prop = nullptr;
    KyFloatProperty* bend = nullptr;
    KyPuppeteerLayer layer;
};

// Two dots always lie on a line. The matrix then has 4 rows, one for each pose and two side
// conditions, and on a dot the blend has to return exactly that pose's value.
TEST_F(KyPuppeteerBlendCase, TwoPosesUseTheCollinearFormAndGiveEachPoseOnItsDot)
{
    pose(10, 20, 1.0f, 0.5f);
    pose(60, 45, 4.0f, -2.0f);
    KyBlendMatrix a;
    bool collinear = false;
    double t = 0.0;
    buildSystem(a, collinear, t);
    EXPECT_TRUE(collinear);
    EXPECT_EQ(a.rows(), 4);
    EXPECT_NEAR(blendAt(10, 20, {1.0, 4.0}), 1.0, 1e-9);
    EXPECT_NEAR(blendAt(60, 45, {1.0, 4.0}), 4.0, 1e-9);

    // The same once more by way of blendPoses, which must carry the result to both controls: the
    // second dot gives 4 and -2.
    layer.getDragPoint()->setPosition(60, 45);
    layer.blendPoses();
    EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), 4.0f);
    EXPECT_FLOAT_EQ(bend->getValue(), -2.0f);
}

// Dots behind the first one count as well: (-100, -48) has a cosine of about -0.9015 to the line,
// so the limit is held against the cosine's magnitude, 1 - 0.9015 = 0.0985, and the dot still
// passes as collinear. One unit further, at 49, it does not.
TEST_F(KyPuppeteerBlendCase, AThirdDotOffTheLineSwitchesToTheGeneralForm)
{
    struct Case {
        int x, y;
        bool collinear;
    };
    // Through (0, 0) and (100, 0): 1 - cos is 0.0025 at (100, 7), 0.0985 at (100, 48) and
    // 0.1020 at (100, 49) on either side of the limit 0.1, and 0.22 at (50, 40).
    const Case cases[] = {{200, 0, true},   {-50, 0, true},    {100, 7, true},   {100, 48, true},
                          {100, 49, false}, {-100, -48, true}, {-100, 49, false}, {50, 40, false},
                          {0, 100, false}};
    for (const Case& c : cases) {
        layer.clearPoses();
        pose(0, 0, 0.0f, 0.0f);
        pose(100, 0, 1.0f, 1.0f);
        pose(c.x, c.y, 2.0f, 3.0f);
        KyBlendMatrix a;
        // Starts as the opposite of what is expected, so a call that leaves the flag unwritten
        // fails the case.
        bool collinear = !c.collinear;
        double t = 0.0;
        buildSystem(a, collinear, t);
        EXPECT_EQ(collinear, c.collinear) << c.x << "," << c.y;
        // Three poses with two side conditions on a line, with three in the plane.
        EXPECT_EQ(a.rows(), c.collinear ? 5 : 6);
    }
}

// Five dots well off a common line, three channels of random values, and five places to evaluate.
// Each result is compared with scipy's for the same dots and values.
TEST_F(KyPuppeteerBlendCase, TheGeneralFormMatchesScipysLinearRadialBasisInterpolation)
{
    const int dots[][2] = {{0, 0}, {100, 10}, {30, 80}, {-40, 50}, {70, -60}};
    QJsonArray dotList;
    QJsonArray values;
    // A fixed seed gives the same values in every run, so a failure can be repeated.
    QRandomGenerator random(17);
    QList<QList<double>> channels(3);
    for (const auto& dot : dots) {
        // The poses only provide the dots; their captured values play no part, because blendAt
        // gets the channel values as an argument.
        pose(dot[0], dot[1], 0.0f, 0.0f);
        dotList << QJsonArray{dot[0], dot[1]};
        QJsonArray row;
        for (QList<double>& channel : channels) {
            // Quarters from -12.5 to 12.25, which a double holds exactly, so nothing is rounded on
            // the way through JSON. The channel list runs over the dots, while the row sent to
            // Python runs over the channels.
            channel << random.bounded(-50, 50) / 4.0;
            row << channel.last();
        }
        values << row;
    }
    // The fourth point is the second dot itself, where the distance to a dot is zero and the
    // pose's own value must come out.
    const int points[][2] = {{10, 10}, {55, 33}, {-20, 70}, {100, 10}, {0, -30}};
    QJsonArray pointList;
    for (const auto& point : points)
        pointList << QJsonArray{point[0], point[1]};
    const QJsonArray expected = kyReference(
        {{QStringLiteral("interpolate"),
          QJsonObject{{QStringLiteral("dots"), dotList}, {QStringLiteral("values"), values}, {QStringLiteral("points"), pointList}}}})
        [u"interpolate"].toArray();
    // Also stops the case when the reference gave no answer.
    ASSERT_EQ(expected.size(), 5);
    KyBlendMatrix a;
    bool collinear = true;
    double t = 0.0;
    buildSystem(a, collinear, t);
    // Only the general form is the one scipy is asked for; with dots near a line the two sides
    // would solve different systems.
    ASSERT_FALSE(collinear);
    for (int p = 0; p < 5; ++p) {
        for (int c = 0; c < 3; ++c) {
            const double reference = expected.at(p).toArray().at(c).toDouble();
            const double value = blendAt(float(points[p][0]), float(points[p][1]), channels.at(c));
            // The tolerance is relative above 1 and absolute below it: a reference of 12 allows
            // 1.2e-8, one of 0.01 still allows 1e-9, so values near zero do not fail on rounding.
            EXPECT_NEAR(value, reference, 1e-9 * std::max(1.0, std::fabs(reference))) << p << " " << c;
        }
    }
}

// Random square systems go to numpy in one request, and the answers come back in the same order.
// Both the determinant and the solution are compared, as the solver returns the one and fills in
// the other.
TEST_F(KyPuppeteerBlendCase, TheSolverAgreesWithNumpy)
{
    QRandomGenerator random(5);
    QJsonArray systems;
    QList<KyBlendMatrix> as, bs;
    // Size 1 is the edge case with nothing to eliminate: its solution is a single division.
    for (int size : {1, 3, 6, 9}) {
        KyBlendMatrix a(size, size), b(size, 1);
        QJsonArray rows, rhs;
        for (int i = 0; i < size; ++i) {
            QJsonArray row;
            for (int j = 0; j < size; ++j) {
                a(i, j) = random.generateDouble() * 20.0 - 10.0;
                // Read back from the matrix rather than from the generator, so numpy is sent the
                // very number the solver gets.
                row << a(i, j);
            }
            rows << row;
            b(i, 0) = random.generateDouble() * 4.0 - 2.0;
            rhs << b(i, 0);
        }
        systems << QJsonObject{{QStringLiteral("a"), rows}, {QStringLiteral("b"), rhs}};
        as << a;
        bs << b;
    }
    const QJsonArray expected = kyReference({{QStringLiteral("solve"), systems}})[u"solve"].toArray();
    ASSERT_EQ(expected.size(), as.size());
    for (int s = 0; s < as.size(); ++s) {
        KyBlendMatrix x;
        const double det = kySolveLinearSystem(as.at(s), bs.at(s), &x);
        const double reference = expected.at(s)[u"det"].toDouble();
        // Purely relative, since the determinant of a 9 by 9 matrix with entries up to 10 can run
        // to many digits, where a fixed tolerance would mean nothing.
        EXPECT_NEAR(det, reference, 1e-9 * std::fabs(reference)) << s;
        const QJsonArray solution = expected.at(s)[u"x"].toArray();
        for (int i = 0; i < as.at(s).rows(); ++i)
            EXPECT_NEAR(x(i, 0), solution.at(i).toDouble(), 1e-9 * std::max(1.0, std::fabs(solution.at(i).toDouble())));
    }
}

namespace {

// Gaussian elimination with scaled partial pivoting as written out by hand: the right-hand side is
// eliminated together with the rows, every system solved from the start, no pivot tested.
double kyEliminateAlong(KyBlendMatrix a, KyBlendMatrix b, std::vector<double>& x)
{
    // Both matrices are taken by value because they are overwritten below. The caller must pass a
    // regular system without a row of zeros, as the divisions by row scale and pivot are not
    // guarded.
    const int n = a.rows();
    // s holds the largest magnitude of each row, taken once before the elimination and not
    // renewed. p is the row order: rows are never moved, only their indices, so every access to a
    // row goes through p.
    std::vector<double> s(static_cast<size_t>(n), 0.0);
    std::vector<int> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        p[size_t(i)] = i;
        for (int j = 0; j < n; ++j)
            s[size_t(i)] = std::max(s[size_t(i)], std::fabs(a(i, j)));
    }
    double sign = 1.0;
    for (int k = 0; k < n - 1; ++k) {
        int chosen = k;
        for (int j = k + 1; j < n; ++j) {
            // The pivot is chosen by its size relative to its row. Of the rows (1, 100) and (2, 3)
            // the second wins, 0.67 against 0.01. The strict comparison keeps the earlier row on a
            // tie; another choice there would change the order of operations and with it the last
            // bits.
            if (std::fabs(a(p[size_t(j)], k)) / s[size_t(p[size_t(j)])]
                > std::fabs(a(p[size_t(chosen)], k)) / s[size_t(p[size_t(chosen)])])
                chosen = j;
        }
        if (chosen != k) {
            // Each exchange of two rows negates the determinant, which the sign makes up for at
            // the end.
            std::swap(p[size_t(chosen)], p[size_t(k)]);
            sign = -sign;
        }
        const int pk = p[size_t(k)];
        for (int i = k + 1; i < n; ++i) {
            const int pi = p[size_t(i)];
            // The multiplier is worked out before the row changes and then used for the matrix and
            // the right-hand side alike. It is stored in the entry it eliminates, which neither
            // the determinant nor the back substitution reads.
            const double m = a(pi, k) / a(pk, k);
            for (int c = k + 1; c < n; ++c)
                a(pi, c) -= m * a(pk, c);
            a(pi, k) = m;
            b(pi, 0) -= m * b(pk, 0);
        }
    }
    // The sign comes first and the diagonal follows from the top down. Multiplying in another
    // order could round differently and break the comparison by bits.
    double det = sign;
    for (int i = 0; i < n; ++i)
        det *= a(p[size_t(i)], i);
    x.assign(size_t(n), 0.0);
    // Back substitution from the last row up, since each unknown needs those after it. The known
    // terms are summed first and subtracted once, which rounds differently from subtracting them
    // one at a time.
    for (int i = n - 1; i >= 0; --i) {
        double sum = 0.0;
        for (int j = i + 1; j < n; ++j)
            sum += a(p[size_t(i)], j) * x[size_t(j)];
        x[size_t(i)] = (b(p[size_t(i)], 0) - sum) / a(p[size_t(i)], i);
    }
    return det;
}

// Stricter than ==: 0.0 and -0.0 count as different here, while two NaNs with the same bits count
// as equal.
bool kySameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Holds kySolveLinearSystem and a factored KyBlendSolver to the same sequence of roundings as the
// elimination above. That is what allows one factoring to serve many channels without a blended
// value changing.
TEST_F(KyPuppeteerBlendCase, RegularSystemsSolveToTheBitAsPlainEliminationDoes)
{
    // Random systems of every size a blend builds, and the blend's own systems of both forms, each
    // with many right-hand sides: solved one by one and from one factoring, the same bits.
    QRandomGenerator random(23);
    QList<KyBlendMatrix> systems;
    for (int size : {1, 2, 4, 5, 8, 11}) {
        KyBlendMatrix a(size, size);
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j)
                a(i, j) = random.generateDouble() * 200.0 - 100.0;
        }
        systems << a;
    }
    // One system of each form from six dots, giving 8 and 9 rows.
    for (bool collinear : {true, false}) {
        layer.clearPoses();
        const int dots[][2] = {{0, 0}, {100, 10}, {30, 80}, {-40, 50}, {70, -60}, {-15, -35}};
        // The integer division puts (100, 10), (30, 3) and (-40, -4) on one line. -15 / 10 gives
        // -1, so the last dot lies about two degrees off it, far inside the limit for the
        // collinear form.
        for (const auto& dot : dots)
            pose(dot[0], collinear ? dot[0] / 10 : dot[1], 0.0f, 0.0f);
        KyBlendMatrix a;
        bool isCollinear = !collinear;
        double t = 0.0;
        buildSystem(a, isCollinear, t);
        ASSERT_EQ(isCollinear, collinear);
        systems << a;
    }
    for (const KyBlendMatrix& a : systems) {
        SCOPED_TRACE(testing::Message() << "size " << a.rows());
        KyBlendSolver solver;
        // Factored once outside the loop, so all twenty right-hand sides reuse it; a solve that
        // altered the factors would show from the second round on.
        ASSERT_TRUE(solver.factor(a));
        for (int round = 0; round < 20; ++round) {
            KyBlendMatrix b(a.rows(), 1);
            for (int i = 0; i < a.rows(); ++i)
                b(i, 0) = random.generateDouble() * 20.0 - 10.0;
            std::vector<double> plain;
            const double plainDet = kyEliminateAlong(a, b, plain);
            KyBlendMatrix afresh, factored;
            const double det = kySolveLinearSystem(a, b, &afresh);
            ASSERT_TRUE(solver.solve(b, &factored));
            EXPECT_TRUE(kySameBits(det, plainDet)) << det << " " << plainDet;
            EXPECT_TRUE(kySameBits(solver.determinant(), plainDet));
            for (int i = 0; i < a.rows(); ++i) {
                EXPECT_TRUE(kySameBits(afresh(i, 0), plain[size_t(i)])) << i << ": " << afresh(i, 0) << " " << plain[size_t(i)];
                EXPECT_TRUE(kySameBits(factored(i, 0), plain[size_t(i)])) << i;
            }
        }
    }
}

// Adds noise to the entries of a rotation and checks that the result is a rotation again: unit
// rows at right angles and a determinant of 1. Without noise the matrix must come back as it was.
TEST_F(KyPuppeteerBlendCase, OrthonormalizingGivesARotationBack)
{
    // Row products and unit rows within 1e-5, a determinant of 1, from every noise level a blend
    // of rotations can give.
    struct Case {
        const char* what;
        double noise;
    };
    const Case cases[] = {
        {"a rotation already", 0.0},
        {"slight noise", 0.01},
        {"the noise of a blend", 0.1},
        {"heavy noise", 0.25},
        {"very heavy noise", 0.4},
    };
    const KyVec3 angles[] = {KyVec3(0.3f, -1.1f, 2.0f), KyVec3(-2.9f, 0.05f, 0.7f), KyVec3(1.5f, 1.5f, -1.5f)};
    // Runs on through all cases and angles, so each of the 300 draws has noise of its own, and the
    // trace names the seed to repeat.
    quint32 seed = 1;
    for (const Case& c : cases) {
        for (const KyVec3& angle : angles) {
            for (int draw = 0; draw < 20; ++draw, ++seed) {
                SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
                const KyMatrix4 rotation = kyRotationMatrix(KyQuat(KyRotationOrder::XYZ, angle));
                KyMatrix4 m = rotation;
                QRandomGenerator random(seed);
                for (int row = 0; row < 3; ++row) {
                    for (int column = 0; column < 3; ++column)
                        m(row, column) += float((random.generateDouble() * 2.0 - 1.0) * c.noise);
                    // Marks the fourth column with 0.25, 0.5, 0.75 and the fourth row with 7, 14,
                    // 21. They must not influence the result nor be overwritten, and as floats
                    // hold them exactly they can be compared with ==.
                    m(row, 3) = float(row + 1) * 0.25f;
                    m(3, row) = float(row + 1) * 7.0f;
                }
                kyOrthonormalizeRotation(m);
                for (int i = 0; i < 3; ++i) {
                    // Starting at i covers each pair of rows once, including a row with itself,
                    // whose product is its squared length.
                    for (int j = i; j < 3; ++j) {
                        double dot = 0.0;
                        for (int k = 0; k < 3; ++k)
                            dot += double(m(i, k)) * m(j, k);
                        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-5) << "rows " << i << " and " << j;
                    }
                }
                double det = 0.0;
                // The first row times the cross product of the other two, with the columns counted
                // round modulo 3. The row products alone would accept a mirrored matrix, whose
                // determinant is -1.
                for (int k = 0; k < 3; ++k)
                    det += double(m(0, k)) * (double(m(1, (k + 1) % 3)) * m(2, (k + 2) % 3) - double(m(1, (k + 2) % 3)) * m(2, (k + 1) % 3));
                EXPECT_NEAR(det, 1.0, 2e-5) << "a rotation, not a reflection";
                if (c.noise == 0.0) {
                    for (int row = 0; row < 3; ++row) {
                        for (int column = 0; column < 3; ++column)
                            EXPECT_NEAR(m(row, column), rotation(row, column), 1e-6) << "a rotation is kept";
                    }
                }
                for (int row = 0; row < 3; ++row) {
                    EXPECT_EQ(m(row, 3), float(row + 1) * 0.25f) << "only the first three columns are used";
                    EXPECT_EQ(m(3, row), float(row + 1) * 7.0f) << "the fourth row is left alone";
                }
                EXPECT_EQ(m(3, 3), 1.0f);
            }
        }
    }
    // The matrix and quaternion conversions are each other's inverse.
    const KyQuat q(KyRotationOrder::ZXY, KyVec3(0.4f, 1.2f, -2.5f));
    const KyQuat back = kyRotationFromMatrix(kyRotationMatrix(q));
    // A quaternion and its negative stand for the same rotation, so the one coming back is turned
    // to the side of q before the parts are compared.
    const double sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(back.x * sign, q.x, 1e-5);
    EXPECT_NEAR(back.y * sign, q.y, 1e-5);
    EXPECT_NEAR(back.z * sign, q.z, 1e-5);
    EXPECT_NEAR(back.w * sign, q.w, 1e-5);
}

// Blended as plain numbers, 170 and -170 would meet at 0, facing the other way. Halfway between
// the matrices the sines cancel and the cosines stay at about -0.985, which orthonormalizing turns
// into 180 degrees. The sign is dropped since 180 and -180 are the same.
TEST_F(KyPuppeteerBlendCase, RotationsOfPlusAndMinus170DegreesBlendThrough180)
{
    prop->getZRotControl()->setValue(170.0f);
    layer.addPose(0, 0);
    prop->getZRotControl()->setValue(-170.0f);
    layer.addPose(100, 0);
    layer.getDragPoint()->setPosition(50.0f, 0.0f);
    layer.blendPoses();
    EXPECT_NEAR(std::fabs(prop->getZRotControl()->getValue()), 180.0f, 1e-2);
}

TEST_F(KyPuppeteerBlendCase, APropertyOnePoseLacksCountsAsZeroForThatPose)
{
    pose(0, 0, 0.0f, 1.0f);
    pose(100, 0, 0.0f, 2.0f);
    KyPuppeteerPose* lacking = pose(200, 0, 0.0f, 5.0f);
    // Data as a preset leaves them: this pose stores no bend.
    lacking->setNodeData(QStringLiteral("Ball"), KyVec3(0, 0, 0), KyVec3(1, 1, 1), 1.0, KyQuat());
    // setNodeData does not refresh the flags, so they are recomputed here. The bend stays flagged
    // because the first two poses still differ in it, 1 against 2.
    layer.updateNodeFlags();
    ASSERT_TRUE(layer.getPropertyFlags().value(0));
    // On the third dot that pose alone counts, so the bend becomes 0 and not the 5 captured before
    // its data were replaced. On the second dot the 2 comes out undisturbed.
    layer.getDragPoint()->setPosition(200.0f, 0.0f);
    layer.blendPoses();
    EXPECT_NEAR(bend->getValue(), 0.0f, 1e-6);
    layer.getDragPoint()->setPosition(100.0f, 0.0f);
    layer.blendPoses();
    EXPECT_NEAR(bend->getValue(), 2.0f, 1e-6);
}

// Recording is not switched on here, so the blend writes its keys at the key time and the ones
// around it must survive.
TEST_F(KyPuppeteerBlendCase, PreviewKeysAtTheKeyTimeAndClearsNothing)
{
    pose(0, 0, 0.0f, 0.0f);
    pose(100, 0, 10.0f, 4.0f);
    // Keys before, between the scene time and the key time (where Record would clear), and at it.
    for (KyTime time : {500, 995}) {
        prop->getXPosControl()->setValue(time, 3.0f);
        bend->setValue(time, 1.0f);
        layer.getDragPoint()->setKey(time);
    }
    layer.getDragPoint()->setKey(1000);
    // The scene time and the key time are 10 apart with the key at 995 between them, so a clearing
    // of that span would show.
    kyScene->setTime(990);
    layer.setKeyTime(1000);
    layer.getDragPoint()->setPosition(100.0f, 0.0f);
    layer.blendPoses();
    // The poses were captured at time 0, which keyed the controls there.
    EXPECT_EQ(kyKeyTimes(prop->getXPosControl()), (QList<KyTime>{0, 500, 995, 1000}));
    EXPECT_EQ(kyKeyTimes(bend), (QList<KyTime>{0, 500, 995, 1000}));
    EXPECT_FLOAT_EQ(prop->getXPosControl()->getRawValue(1000), 10.0f);
    EXPECT_FLOAT_EQ(bend->getRawValue(1000), 4.0f);
    EXPECT_FLOAT_EQ(prop->getXPosControl()->getRawValue(995), 3.0f);
    // The drag point already had a key at 1000; blending has to update it to the new position
    // rather than keep the old one or add a second.
    ASSERT_NE(layer.getDragPoint()->findKey(1000), nullptr);
    EXPECT_EQ(layer.getDragPoint()->findKey(1000)->getX(), 100.0f);
    QList<KyTime> pointKeys;
    for (const KyPointKey* key : layer.getDragPoint()->getKeys())
        pointKeys << key->getTime();
    EXPECT_EQ(pointKeys, (QList<KyTime>{500, 995, 1000}));
}

// Keys at 100, 102, 105 and 110 against a scene time of 100 and a key time of 105: 102 is cleared,
// 105 is cleared and written again, and the keys at 100 and 110 lie outside the cleared span.
TEST_F(KyPuppeteerBlendCase, RecordClearsFromTheSceneTimeToTheKeyTimeBeforeKeying)
{
    pose(0, 0, 0.0f, 0.0f);
    pose(100, 0, 10.0f, 4.0f);
    // The morph is the same in both poses: not blended, so its keys stay.
    KyFloatProperty* smile = nullptr;
    QList<KyFloatProperty*> properties;
    kyPuppetProperties(properties, prop);
    // Picks a property of the prop other than the bend. No pose sets it, so the poses hold it
    // alike and it gets no flag.
    for (KyFloatProperty* property : std::as_const(properties)) {
        if (property != bend)
            smile = property;
    }
    ASSERT_NE(smile, nullptr);
    for (KyTime time : {100, 102, 105, 110}) {
        prop->getXPosControl()->setValue(time, 1.0f);
        bend->setValue(time, 1.0f);
        smile->setValue(time, 0.5f);
        layer.getDragPoint()->setKey(time);
    }
    // Taken before the blend, so the check does not depend on which keys capturing the poses left
    // behind.
    const QList<KyTime> smileKeys = kyKeyTimes(smile);
    kyScene->setTime(100);
    layer.setRecording(true);
    layer.setKeyTime(105);
    layer.getDragPoint()->setPosition(100.0f, 0.0f);
    layer.blendPoses();
    // The poses were captured at time 0, which keyed the controls there.
    const QList<KyTime> kept{0, 100, 105, 110};
    EXPECT_EQ(kyKeyTimes(prop->getXPosControl()), kept);
    EXPECT_EQ(kyKeyTimes(bend), kept);
    EXPECT_EQ(kyKeyTimes(smile), smileKeys) << "a property the poses hold alike is left alone";
    // 4 from the pose, not the 1 that was keyed at 105 before.
    EXPECT_FLOAT_EQ(bend->getRawValue(105), 4.0f);
    QList<KyTime> pointKeys;
    for (const KyPointKey* key : layer.getDragPoint()->getKeys())
        pointKeys << key->getTime();
    EXPECT_EQ(pointKeys, (QList<KyTime>{100, 105, 110}));
}

TEST_F(KyPuppeteerBlendCase, RecordClearsOnlyTheNodesThePosesMove)
{
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    KyBone* hip = bob->findBone(QStringLiteral("hip"));
    KyBone* chest = bob->findBone(QStringLiteral("chest"));
    KyPuppeteerLayer figureLayer;
    figureLayer.setNode(bob);
    kyPosesAtTwoValues(figureLayer, chest->getXRotControl(), 10.0f, 40.0f);
    // In the order of the puppet nodes: hip, chest, then the skeleton itself. Only the chest
    // differs between the two poses.
    ASSERT_EQ(figureLayer.getTransformFlags(), (QVector<bool>{false, true, false}));
    for (KyTime time : {100, 102, 110}) {
        // The hip gets a key inside the cleared span too; it must stay, as its node is not
        // flagged.
        hip->getXRotControl()->setValue(time, 5.0f);
        chest->getXRotControl()->setValue(time, 5.0f);
    }
    kyScene->setTime(100);
    figureLayer.setRecording(true);
    figureLayer.setKeyTime(105);
    figureLayer.getDragPoint()->setPosition(100.0f, 0.0f);
    figureLayer.blendPoses();
    EXPECT_EQ(kyKeyTimes(chest->getXRotControl()), (QList<KyTime>{0, 100, 105, 110}));
    EXPECT_NEAR(chest->getXRotControl()->getRawValue(105), 40.0f, 1e-3);
    // No key at 0 as in the chest's list, since nothing set the hip's rotation while the poses
    // were captured.
    EXPECT_EQ(kyKeyTimes(hip->getXRotControl()), (QList<KyTime>{100, 102, 110})) << "the hip is the same in both poses";
}

TEST_F(KyPuppeteerBlendCase, APoseWithoutDataForANodeLeavesThatNodeOut)
{
    // Two poses stored while the figure had one bone; a third once a bone more made the skeleton
    // the third puppet node.
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
    KyPuppeteerLayer figureLayer;
    figureLayer.setNode(bob);
    bob->getXRotControl()->setValue(10.0f);
    // Built before the second bone exists, so it holds two entries, for the hip and the skeleton.
    // Afterwards the chest is the second puppet node and the skeleton the third, for which this
    // pose has no entry.
    auto* older = new KyPuppeteerPose(0.0f, 0.0f, bob, true);
    KyBone* chest = kyAddBone(bob->findBone(QStringLiteral("hip")), QStringLiteral("chest"));
    bob->getXRotControl()->setValue(20.0f);
    chest->getYRotControl()->setValue(15.0f);
    figureLayer.addPose(100, 0);
    bob->getXRotControl()->setValue(30.0f);
    chest->getYRotControl()->setValue(45.0f);
    figureLayer.addPose(200, 0);
    // Added last, so that pose 0 is the one at (100, 0), which holds data for all three nodes and
    // from which the flags are then worked out.
    figureLayer.addPose(older, false);
    figureLayer.updateNodeFlags(figureLayer.getPose(0));
    ASSERT_EQ(older->getNumNodeData(), 2);
    ASSERT_TRUE(figureLayer.getTransformFlags().value(2)) << "the skeleton differs between the newer poses";

    // A rotation none of the three poses holds, so a write to the skeleton cannot go unnoticed.
    bob->getXRotControl()->setValue(-7.0f);
    chest->getYRotControl()->setValue(0.0f);
    figureLayer.getDragPoint()->setPosition(200.0f, 0.0f);
    KyMessageCatcher catcher;
    figureLayer.blendPoses();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyTArray::operator[]")));
    EXPECT_FLOAT_EQ(bob->getXRotControl()->getValue(), -7.0f) << "no pose's data of another node stands in";
    EXPECT_NEAR(chest->getYRotControl()->getValue(), 45.0f, 1e-3) << "the nodes every pose holds are blended";
}

TEST_F(KyPuppeteerBlendCase, ANodeBeyondTheFlagsIsLeftOut)
{
    // A bone added after the flags were sized, and data given to every pose for the skeleton that
    // now stands beyond them: no flag says whether the skeleton takes part, so it does not.
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
    KyPuppeteerLayer figureLayer;
    figureLayer.setNode(bob);
    kyPosesAtTwoValues(figureLayer, bob->getXRotControl(), 10.0f, 50.0f);
    ASSERT_EQ(figureLayer.getTransformFlags(), (QVector<bool>{false, true}));
    // The skeleton moves from the second place to the third, while the flags still have two
    // entries.
    kyAddBone(bob->findBone(QStringLiteral("hip")), QStringLiteral("chest"));
    // Gives the skeleton x positions of 0 and 1. Had it taken part, the drag point on the second
    // dot would have set its x to 1 instead of leaving -4.
    for (int p = 0; p < figureLayer.getNumPoses(); ++p)
        figureLayer.getPose(p)->setNodeData(QStringLiteral("Bob"), KyVec3(float(p), 0, 0), KyVec3(1, 1, 1), 1.0, KyQuat());
    ASSERT_EQ(figureLayer.getPose(0)->getNumNodeData(), 3);
    ASSERT_EQ(figureLayer.getTransformFlags().size(), 2);

    bob->getXPosControl()->setValue(-4.0f);
    figureLayer.getDragPoint()->setPosition(100.0f, 0.0f);
    KyMessageCatcher catcher;
    figureLayer.blendPoses();
    EXPECT_FLOAT_EQ(bob->getXPosControl()->getValue(), -4.0f);
    // The place beyond the flags has to be noticed before it is read, or the array would warn.
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    ASSERT_NE(figureLayer.getDragPoint()->findKey(0), nullptr) << "the drag point is keyed all the same";
}

TEST_F(KyPuppeteerBlendCase, DotsOnOneIntegerPositionWriteNothingThatIsNotFinite)
{
    struct Case {
        float twinX, twinY;
        bool solvable;
    };
    // Apart by less than a unit the line coordinates still tell the dots apart; on one point the
    // system has no solution and the values stay as they were.
    const Case cases[] = {{10.4f, 10.6f, true}, {10.0f, 10.0f, false}};
    for (const Case& c : cases) {
        layer.clearPoses();
        pose(10, 10, 1.0f, 1.0f);
        KyPuppeteerPose* twin = pose(10, 10, 5.0f, 3.0f);
        // pose takes whole coordinates only, so the twin is moved to its fractional place
        // afterwards.
        twin->setPosition(c.twinX, c.twinY);
        // Values neither pose holds, to tell an untouched control from a blended one. With the
        // drag point on the first dot, a solvable system gives 1 for both.
        prop->getXPosControl()->setValue(2.5f);
        bend->setValue(0.75f);
        layer.getDragPoint()->setPosition(10.0f, 10.0f);
        layer.blendPoses();
        EXPECT_TRUE(std::isfinite(prop->getXPosControl()->getValue()));
        EXPECT_TRUE(std::isfinite(bend->getValue()));
        EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), c.solvable ? 1.0f : 2.5f) << c.twinX;
        EXPECT_FLOAT_EQ(bend->getValue(), c.solvable ? 1.0f : 0.75f) << c.twinX;
    }

    // Two equal rows leave nothing to divide by: the determinant is exactly 0 and the solution not
    // a number, so a caller must look at the determinant before using the solution.
    KyBlendMatrix a(2, 2), b(2, 1), x;
    a(0, 0) = a(0, 1) = a(1, 0) = a(1, 1) = 1.0;
    EXPECT_EQ(kySolveLinearSystem(a, b, &x), 0.0);
    EXPECT_TRUE(std::isnan(x(0, 0)));
}

// Pose places read from a file may be anything: each becomes a pixel without overflowing.
TEST(KyPuppeteerCanvas, PlacesBecomePixelsWithoutOverflow)
{
    // Fractions are cut towards zero, so -12.7 gives -12 and not -13. Large places stop at 1e9
    // either way, which keeps the difference of the two ends, 2e9, below the largest 32-bit int,
    // 2147483647. Infinity and NaN become 0 rather than an end.
    const struct
    {
        float place;
        int pixel;
    } cases[] = {{12.7f, 12},
                 {-12.7f, -12},
                 {2.77299e29f, 1000000000},
                 {-3.0e30f, -1000000000},
                 {std::numeric_limits<float>::infinity(), 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kyCanvasPixel(c.place), c.pixel) << c.place;
    // The farthest places still measure a distance, not a wrapped one.
    EXPECT_DOUBLE_EQ(kyPointDistance(kyCanvasPixel(-3.0e30f), 0, kyCanvasPixel(3.0e30f), 0), 2.0e9);
}
