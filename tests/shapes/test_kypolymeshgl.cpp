// Polygon mesh buffer objects on the X server's Mesa, with the application's active view current:
// each case runs in a program of its own under apitrace; the test reads what the case read back
// from the driver and the calls it made.
#include "kyglcasetrace.h"

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

KyGLCaseTrace kyPolyMeshCase(const char* name)
{
    return kyTraceGLCase(QString::fromUtf8(KY_POLYMESH_GL_CASES), QLatin1String(name));
}

QStringList kyLines(const KyGLCaseTrace& run)
{
    return run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The calls between the glIsBuffer(4242) markers first and first + 1.
QStringList kyBetweenMarks(const KyGLCaseTrace& run, int first)
{
    QStringList out;
    int marks = 0;
    for (const QString& call : run.calls) {
        if (call.startsWith(QLatin1String("glIsBuffer(buffer = 4242)"))) {
            ++marks;
            continue;
        }
        if (marks == first + 1)
            out << call;
    }
    return out;
}

} // namespace

TEST(KyPolyMeshGL, TwentyVerticesAreWorthABuffer)
{
    const KyGLCaseTrace run = kyPolyMeshCase("threshold");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QStringList lines = kyLines(run);
    EXPECT_TRUE(lines.contains(QStringLiteral("vertices 19 vbo 0 group 0 normals 0"))) << run.output.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("vertices 20 vbo 1 group 1 normals 1"))) << run.output.toStdString();
}

TEST(KyPolyMeshGL, SeamsSplitVerticesAndPolygonsBecomeFans)
{
    const KyGLCaseTrace run = kyPolyMeshCase("seam");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QStringList lines = kyLines(run);
    const QString expected[] = {
        QStringLiteral("n 32"),
        QStringLiteral("pervertex 0 1 2 3 5 6"),
        QStringLiteral("extra 1 4 2 7"),
        QStringLiteral("records 2"),
        QStringLiteral("mode 7 count 52"),
        // The second quad (1, 4, 5, 2) draws split vertex n for vertex 1 and n + 1 for vertex 2.
        QStringLiteral("quads 0 1 2 3 32 4 5 33 6"),
        QStringLiteral("mode 4 count 9"),
        QStringLiteral("fans 6 7 8 6 8 9 6 9 10"),
        QStringLiteral("small vbo 0 records 0"),
        QStringLiteral("pervertex31 0"),
        // UV 4 of the list: (0.5, 0.5).
        QStringLiteral("uv of split 0: 0.5 0.5"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << run.output.toStdString();
    // Element buffers are made once with their data; array buffers are reserved, then filled.
    const QStringList data = run.callsOf(QStringLiteral("glBufferData"));
    EXPECT_EQ(data.filter(QStringLiteral("GL_ELEMENT_ARRAY_BUFFER")).filter(QStringLiteral("GL_STATIC_DRAW")).size(), 2);
    EXPECT_EQ(data.filter(QStringLiteral("GL_ARRAY_BUFFER,")).filter(QStringLiteral("GL_STREAM_DRAW")).size(), 3);
}

TEST(KyPolyMeshGL, DisplayOptimisationOffFreesTheBuffersOfTheCurrentView)
{
    const KyGLCaseTrace run = kyPolyMeshCase("displayopt");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QStringList lines = kyLines(run);
    for (const char* line : {"drawn normal 1 vertex 1 uv 1", "off normal 0 vertex 0 uv 0", "vbo 0", "prepared normal 1 vertex 1 uv 1",
                             "on normal 1 vertex 1 uv 1", "off without a current view normal 1 vertex 1 uv 1"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.output.toStdString();
    EXPECT_GE(run.callsOf(QStringLiteral("glDeleteBuffers")).size(), 3);
}

TEST(KyPolyMeshGL, APoseUploadsOnlyPositionsAndNormals)
{
    const KyGLCaseTrace run = kyPolyMeshCase("pose");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QStringList pose = kyBetweenMarks(run, 0);
    ASSERT_FALSE(pose.isEmpty()) << run.calls.join(QLatin1Char('\n')).right(3000).toStdString();
    EXPECT_EQ(run.callsOf(QStringLiteral("glBufferSubData"), pose).size(), 2) << pose.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.callsOf(QStringLiteral("glBufferData"), pose).filter(QStringLiteral("GL_ELEMENT_ARRAY_BUFFER")).size(), 0);
    EXPECT_EQ(run.callsOf(QStringLiteral("glBindBuffer"), pose).filter(QStringLiteral("GL_ELEMENT_ARRAY_BUFFER")).size(), 0);
    const QStringList lines = kyLines(run);
    // Vertex 1 was (0, 1, 0); the copy moved it to (0, 0, 1), and its normal turned from +z to -y.
    for (const char* line : {"copy vertex1 0 0 1 normal0 0 -1 0", "source vertex1 0 1 0", "shared buffers 0"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.output.toStdString();
}
