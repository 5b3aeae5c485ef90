// Natural splines: insertion, the curve against scipy's natural cubic spline, the sampled extremes
// and the point section of the native file, read back from the outside by python3.
#include "base/kyerrorcodes.h"
#include "base/kynaturalspline.h"
#include "fileio/kyoutfile.h"

#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestsections.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// The section 129 of a file whose root writes it through write.
unsigned int kyNaturalSplineLoadRaw(const char* name, std::function<void(KyOutFile*)> write,
                                    KyNaturalSpline& spline)
{
    KyTestRawRoot root;
    root.write = std::move(write);
    const QString path = kyTestFilePath(name);
    if (kyTestWriteFile(path, &root) != 0)
        return 0xDEAD;
    return kyTestReadFile(path, &spline);
}

void kyNaturalSplineExpectPoints(const KyNaturalSpline& spline, const std::vector<std::pair<float, float>>& points)
{
    ASSERT_EQ(spline.getNumPoints(), int(points.size()));
    for (int i = 0; i < spline.getNumPoints(); ++i) {
        EXPECT_EQ(spline.getX(i), double(points[i].first)) << i;
        EXPECT_EQ(spline.getY(i), double(points[i].second)) << i;
    }
}

// The second derivative of the cubic that holds at x, from three values on that same cubic: the
// central second difference is exact for a cubic.
double kyNaturalSplineCurvature(const KyNaturalSpline& spline, float x, float h)
{
    return (spline.getValue(x - h) - 2.0 * spline.getValue(x) + spline.getValue(x + h)) / (double(h) * h);
}

} // namespace

TEST(KyNaturalSpline, InsertionClampsSortsAndReplaces)
{
    KyNaturalSpline spline;
    int changes = 0;
    QObject::connect(&spline, &KyNaturalSpline::splineChanged, [&changes] { ++changes; });
    spline.insertPoint(1.5f, -0.2f);
    kyNaturalSplineExpectPoints(spline, {{1.0f, 0.0f}});
    spline.insertPoint(0.5f, 0.25f);
    spline.insertPoint(0.2f, 0.75f);
    spline.insertPoint(0.5f, 0.5f);
    kyNaturalSplineExpectPoints(spline, {{0.2f, 0.75f}, {0.5f, 0.5f}, {1.0f, 0.0f}});
    EXPECT_EQ(changes, 4);

    spline.setX(0, -3.0f);
    spline.setY(2, 9.0f);
    kyNaturalSplineExpectPoints(spline, {{0.0f, 0.75f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    spline.deletePoint(1);
    kyNaturalSplineExpectPoints(spline, {{0.0f, 0.75f}, {1.0f, 1.0f}});
    EXPECT_EQ(changes, 7);
    EXPECT_DOUBLE_EQ(spline.getValue(0.5f), 0.875) << "two points: a line";

    // setX does not reorder; insertion afterwards scans the points as they stand.
    spline.setX(0, 1.0f);
    EXPECT_EQ(spline.getX(0), 1.0);
    EXPECT_EQ(changes, 8);
}

TEST(KyNaturalSpline, BadIndicesWarn)
{
    KyNaturalSpline spline;
    spline.insertPoint(0.5f, 0.5f);
    int changes = 0;
    QObject::connect(&spline, &KyNaturalSpline::splineChanged, [&changes] { ++changes; });
    struct
    {
        const char* warning;
        std::function<double()> call;
    } const cases[] = {
        {"Index out of range in KyNaturalSpline::getX()", [&] { return spline.getX(5); }},
        {"Index out of range in KyNaturalSpline::getY()", [&] { return spline.getY(-1); }},
        {"Index out of range in KyNaturalSpline::setX()", [&] { spline.setX(1, 0.1f); return 0.0; }},
        {"Index out of range in KyNaturalSpline::setY()", [&] { spline.setY(-1, 0.1f); return 0.0; }},
        {"Index out of range in KyNaturalSpline::deletePoint()", [&] { spline.deletePoint(1); return 0.0; }},
    };
    for (const auto& c : cases) {
        KyMessageCatcher catcher;
        EXPECT_EQ(c.call(), 0.0) << c.warning;
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
    }
    EXPECT_EQ(changes, 0);
    kyNaturalSplineExpectPoints(spline, {{0.5f, 0.5f}});
}

TEST(KyNaturalSpline, KnownCurves)
{
    KyNaturalSpline line;
    line.insertPoint(0.0f, 0.0f);
    line.insertPoint(1.0f, 1.0f);
    for (float x : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_NEAR(line.getValue(x), x, 1e-6) << x;
    EXPECT_EQ(line.getMin(), 0.0);
    EXPECT_EQ(line.getMax(), 1.0);

    KyNaturalSpline hump;
    hump.insertPoint(0.0f, 0.0f);
    hump.insertPoint(0.5f, 1.0f);
    hump.insertPoint(1.0f, 0.0f);
    EXPECT_NEAR(hump.getValue(0.25f), 0.6875, 1e-6);
    EXPECT_NEAR(hump.getValue(0.75f), 0.6875, 1e-6);
    EXPECT_NEAR(hump.getValue(1.2f), -0.568, 1e-6);
    // Second derivatives 0, -12, 0: zero at both ends (each end segment's cubic, extrapolated
    // beyond it), and halfway between 0 and -12 in the middle of the first segment.
    EXPECT_NEAR(kyNaturalSplineCurvature(hump, 0.0f, 0.25f), 0.0, 1e-4);
    EXPECT_NEAR(kyNaturalSplineCurvature(hump, 1.0f, 0.25f), 0.0, 1e-4);
    EXPECT_NEAR(kyNaturalSplineCurvature(hump, 0.25f, 0.25f), -6.0, 1e-4);
    EXPECT_EQ(hump.getMax(), 1.0);
    EXPECT_EQ(hump.getMin(), 0.0);
    float min = -1, max = -1;
    hump.getMinMax(min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 1.0f);

    // An overshoot between the points reaches the sampled extremes.
    KyNaturalSpline wave;
    wave.insertPoint(0.0f, 0.0f);
    wave.insertPoint(0.3f, 1.0f);
    wave.insertPoint(0.6f, 1.0f);
    wave.insertPoint(1.0f, 0.0f);
    EXPECT_GT(wave.getMax(), 1.0);
    double sampled = 0;
    for (int j = 0; j < 100; ++j)
        sampled = std::max(sampled, wave.getValue(0.3f + float(j) * (0.3f / 100.0f)));
    EXPECT_NEAR(wave.getMax(), sampled, 1e-6);

    KyNaturalSpline copy(hump);
    EXPECT_NEAR(copy.getValue(0.25f), 0.6875, 1e-6);
    copy = line;
    EXPECT_EQ(copy.getNumPoints(), 2);
    EXPECT_NEAR(copy.getValue(2.0f), 2.0, 1e-6);
    copy = copy;
    EXPECT_EQ(copy.getNumPoints(), 2) << "assigning a spline to itself keeps its points";
}

TEST(KyNaturalSpline, DegenerateCurves)
{
    KyNaturalSpline one;
    one.insertPoint(0.3f, 0.8f);
    for (float x : {-5.0f, 0.0f, 0.3f, 0.9f, 5.0f})
        EXPECT_EQ(one.getValue(x), double(0.8f)) << x;
    EXPECT_EQ(one.getMin(), double(0.8f));
    EXPECT_EQ(one.getMax(), double(0.8f));

    KyNaturalSpline empty;
    for (float x : {-1.0f, 0.0f, 0.5f, 2.0f})
        EXPECT_EQ(empty.getValue(x), 0.0);
    EXPECT_EQ(empty.getMin(), 0.0);
    EXPECT_EQ(empty.getMax(), 0.0);

    one.clear();
    EXPECT_EQ(one.getNumPoints(), 0);
    EXPECT_EQ(one.getMin(), 0.0);
    EXPECT_EQ(one.getMax(), 0.0);
    EXPECT_EQ(one.getValue(0.3f), 0.0);

    // Two points at one x (only setX can make them): no crash, whatever the values.
    KyNaturalSpline same;
    same.insertPoint(0.2f, 0.1f);
    same.insertPoint(0.5f, 0.9f);
    same.insertPoint(0.8f, 0.4f);
    same.setX(1, 0.2f);
    same.getValue(0.5f);
    float low = 0, high = 0;
    same.getMinMax(low, high);
    same.deletePoint(0);
    EXPECT_EQ(same.getNumPoints(), 2);
}

TEST(KyNaturalSpline, AgreesWithScipy)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // One line per point set for python: the points' x, their y and the probes, ';' between.
    std::vector<std::unique_ptr<KyNaturalSpline>> splines;
    std::vector<std::vector<float>> probes;
    QByteArray input;
    for (int set = 0; set < 8; ++set) {
        const int n = 3 + set;
        auto spline = std::make_unique<KyNaturalSpline>();
        // Jittered on a grid, so that no two points crowd each other.
        for (int i = 0; i < n; ++i) {
            const float x = (float(i) + 0.3f + 0.4f * unit(random)) / float(n);
            spline->insertPoint(x, unit(random));
        }
        ASSERT_EQ(spline->getNumPoints(), n);
        QStringList xs, ys, at;
        for (int i = 0; i < n; ++i) {
            xs << QString::number(spline->getX(i), 'g', 17);
            ys << QString::number(spline->getY(i), 'g', 17);
        }
        std::vector<float> setProbes;
        const double first = spline->getX(0), last = spline->getX(n - 1);
        for (int k = 0; k < 200; ++k) {
            setProbes.push_back(float(first + (last - first) * (k + 0.5) / 200.0));
            at << QString::number(setProbes.back(), 'g', 17);
        }
        input += (xs.join(QLatin1Char(',')) + QLatin1Char(';') + ys.join(QLatin1Char(',')) + QLatin1Char(';')
                  + at.join(QLatin1Char(',')) + QLatin1Char('\n')).toLatin1();
        splines.push_back(std::move(spline));
        probes.push_back(std::move(setProbes));
    }
    const QString script = QStringLiteral(
        "import sys\n"
        "from scipy.interpolate import CubicSpline\n"
        "f = lambda s: [float(v) for v in s.split(',')]\n"
        "for line in sys.stdin:\n"
        "    x, y, at = line.strip().split(';')\n"
        "    c = CubicSpline(f(x), f(y), bc_type='natural')\n"
        "    print(' '.join(repr(float(v)) for v in c(f(at))))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    python.write(input);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), int(splines.size()));
    for (size_t set = 0; set < splines.size(); ++set) {
        const QStringList values = lines[int(set)].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(values.size(), 200);
        for (int k = 0; k < 200; ++k)
            EXPECT_NEAR(splines[set]->getValue(probes[set][k]), values[k].toDouble(), 1e-5)
                << "set " << set << " x " << probes[set][k];
    }
}

TEST(KyNaturalSpline, SavedPointsAsPythonReadsThem)
{
    KyNaturalSpline spline;
    spline.insertPoint(0.75f, 0.125f);
    spline.insertPoint(0.25f, 1.0f);
    const QString path = kyTestFilePath("curve.kav");
    ASSERT_EQ(kyTestWriteFile(path, &spline), 0u);

    const KyTestSectionFile file = kyTestReadSections(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.root.size(), 1);
    EXPECT_EQ(file.root[0].id, 129);
    const QByteArray& payload = file.root[0].payload;
    ASSERT_EQ(payload.size(), 4 + 2 * 2 * 4);
    EXPECT_EQ(kyTestSectionInt(payload, 0), 2);
    const float expected[] = {0.25f, 1.0f, 0.75f, 0.125f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kyTestSectionFloat(payload, 4 + 4 * i), expected[i]) << i;

    KyNaturalSpline back;
    back.insertPoint(0.5f, 0.5f);
    ASSERT_EQ(kyTestReadFile(path, &back), 0u);
    kyNaturalSplineExpectPoints(back, {{0.25f, 1.0f}, {0.75f, 0.125f}});
}

TEST(KyNaturalSpline, LoadedPointsAreOrderedAndCounted)
{
    KyNaturalSpline spline;
    ASSERT_EQ(kyNaturalSplineLoadRaw("unordered.kav",
                                     [](KyOutFile* out) {
                                         out->startSection(129);
                                         out->writeInt(2);
                                         for (float v : {0.5f, 0.2f, 0.1f, 0.9f})
                                             out->writeFloat(v);
                                         out->endSection();
                                     },
                                     spline),
              0u);
    kyNaturalSplineExpectPoints(spline, {{0.1f, 0.9f}, {0.5f, 0.2f}});

    struct
    {
        const char* what;
        int count;
        std::vector<float> values;
        unsigned int result;
        std::vector<std::pair<float, float>> points;
    } const cases[] = {
        {"count beyond the values", 3, {0.4f, 0.3f, 0.2f, 0.6f, 0.9f}, KY_SECTION_LENGTH_EXCEEDED, {{0.2f, 0.6f}, {0.4f, 0.3f}}},
        {"huge count", 0x7FFFFFFF, {0.4f, 0.3f}, KY_SECTION_LENGTH_EXCEEDED, {{0.4f, 0.3f}}},
        {"negative count", -2, {0.4f, 0.3f}, KY_FILE_FORMAT_INVALID, {}},
        {"values outside the square", 2, {1.5f, 2.0f, -1.0f, 0.5f}, 0, {{0.0f, 0.5f}, {1.0f, 1.0f}}},
        {"one x twice", 2, {0.5f, 0.1f, 0.5f, 0.7f}, 0, {{0.5f, 0.7f}}},
        {"no points", 0, {}, 0, {}},
    };
    for (const auto& c : cases) {
        KyNaturalSpline loaded;
        loaded.insertPoint(0.9f, 0.9f);
        const unsigned int result = kyNaturalSplineLoadRaw(
            "bad.kav",
            [&c](KyOutFile* out) {
                out->startSection(129);
                out->writeInt(c.count);
                for (float v : c.values)
                    out->writeFloat(v);
                out->endSection();
            },
            loaded);
        EXPECT_EQ(result, c.result) << c.what;
        kyNaturalSplineExpectPoints(loaded, c.points);
    }

    // Other sections are left to the base, and an empty 129 counts as cut short.
    KyNaturalSpline other;
    other.insertPoint(0.9f, 0.9f);
    EXPECT_EQ(kyNaturalSplineLoadRaw("other.kav",
                                     [](KyOutFile* out) {
                                         out->writeIntSection(130, 5);
                                         out->startSection(129);
                                         out->endSection();
                                     },
                                     other),
              unsigned(KY_SECTION_LENGTH_EXCEEDED));
    EXPECT_EQ(other.getNumPoints(), 0);

    // The same spline read again from a sound file reports no error of the damaged one.
    EXPECT_EQ(kyNaturalSplineLoadRaw("sound.kav",
                                     [](KyOutFile* out) {
                                         out->startSection(129);
                                         out->writeInt(1);
                                         out->writeFloat(0.3f);
                                         out->writeFloat(0.4f);
                                         out->endSection();
                                     },
                                     other),
              0u);
    kyNaturalSplineExpectPoints(other, {{0.3f, 0.4f}});
}
