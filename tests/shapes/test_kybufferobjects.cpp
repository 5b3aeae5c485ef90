// Buffer objects on the X server's Mesa, seen from outside: each case runs in a program of its own
// under apitrace, and the calls it made are read from the trace's dump. What the GL state shows
// afterwards cannot tell one bind from two, or the sizes an upload was made in.
#include "kyglcasetrace.h"

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

using KyTracedRun = KyGLCaseTrace;

// The program at KY_SHAPES_GL_CASES runs one case by name, and the result holds its printed
// output, its traced calls and a failure text. The tests assert that the failure text is empty
// before they read the rest.
KyTracedRun kyTraceCase(const char* name)
{
    return kyTraceGLCase(QString::fromUtf8(KY_SHAPES_GL_CASES), QLatin1String(name));
}

QStringList kyCallsOf(const KyTracedRun& run, const QString& function)
{
    return run.callsOf(function);
}

} // namespace

TEST(KyBufferObjectTrace, TwoBindsInARowIssueOneBindCall)
{
    const KyTracedRun run = kyTraceCase("bind");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    static const QRegularExpression printed(QStringLiteral("name (\\d+) bound (\\d+)"));
    // The driver picks the buffer's name, so the two printed names are captured and compared with
    // each other, and the first goes into the expected call text below.
    const QRegularExpressionMatch m = printed.match(run.output);
    ASSERT_TRUE(m.hasMatch()) << run.output.toStdString();
    EXPECT_EQ(m.captured(1), m.captured(2));
    const QString name = m.captured(1);
    const QStringList binds = kyCallsOf(run, QStringLiteral("glBindBuffer"));
    const QString ours = QStringLiteral("glBindBuffer(target = GL_ARRAY_BUFFER, buffer = %1)").arg(name);
    // The count compares whole strings, so binds of other buffers or of 0 do not add to it; a
    // second bind that reached the driver would make it 2.
    EXPECT_EQ(binds.count(ours), 1) << binds.join(QLatin1Char('\n')).toStdString();
    // Each bind asks for the binding first.
    EXPECT_GE(kyCallsOf(run, QStringLiteral("glGetIntegerv")).filter(QStringLiteral("GL_ARRAY_BUFFER_BINDING")).size(), 2);
}

TEST(KyBufferObjectTrace, TheBufferGoesWithTheLastCopyOfItsRecord)
{
    const KyTracedRun run = kyTraceCase("copies");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("same 1\nafter first 1\nafter copy 0\n"));
    const QStringList gens = kyCallsOf(run, QStringLiteral("glGenBuffers"));
    const QStringList deletes = kyCallsOf(run, QStringLiteral("glDeleteBuffers"));
    EXPECT_EQ(gens.size(), 1) << gens.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(deletes.size(), 1) << deletes.join(QLatin1Char('\n')).toStdString();
    // The delete comes between the two queries: after the first record went, before the second.
    const qsizetype del = run.calls.indexOf(deletes.first());
    const QStringList queries = kyCallsOf(run, QStringLiteral("glIsBuffer"));
    ASSERT_EQ(queries.size(), 2);
    // Both queries may have the same text in the dump, and a search from the front for the second
    // would then find the first. Searching from the front for one and from the back for the other
    // gives the two ends the delete must lie between.
    EXPECT_LT(run.calls.indexOf(queries.at(0)), del);
    EXPECT_GT(run.calls.lastIndexOf(queries.at(1)), del);
}

TEST(KyBufferObjectTrace, WithoutACurrentContextTheShareContextDeletes)
{
    const KyTracedRun run = kyTraceCase("nocontext");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    static const QRegularExpression printed(QStringLiteral("name (\\d+) alive 0"));
    const QRegularExpressionMatch m = printed.match(run.output);
    ASSERT_TRUE(m.hasMatch()) << run.output.toStdString();
    // GL never gives the name 0 to a buffer object, so a 0 here would mean that no buffer was made
    // and that "alive 0" proved nothing.
    EXPECT_NE(m.captured(1), QStringLiteral("0"));
    EXPECT_EQ(kyCallsOf(run, QStringLiteral("glDeleteBuffers")).size(), 1);
}

TEST(KyBufferObjectTrace, VerticesAreReservedThenUploadedInTwoPartsBesideTheirUVs)
{
    const KyTracedRun run = kyTraceCase("upload");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    // Five vertices and two extra ones make seven of 12 bytes: 84 bytes are reserved without data,
    // then 60 go to offset 0 and 24 to offset 60, which fills the space exactly. The seven UV
    // pairs of 8 bytes go up in one call of 56.
    const int n = 5;
    const int e = 2;
    QString expected = QStringLiteral("vertex buffer \\d+ uv buffer \\d+\n");
    for (int k = 0; k < n + e; ++k)
        expected += QStringLiteral("vertex %1 matches\n").arg(k);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + expected + QStringLiteral("$")).match(run.output).hasMatch())
        << run.output.toStdString();

    const QStringList data = kyCallsOf(run, QStringLiteral("glBufferData"));
    const QStringList sub = kyCallsOf(run, QStringLiteral("glBufferSubData"));
    ASSERT_EQ(data.size(), 2) << data.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(data.at(0).startsWith(QStringLiteral("glBufferData(target = GL_ARRAY_BUFFER, size = %1, data = NULL, usage = GL_STREAM_DRAW)").arg((n + e) * 12)))
        << data.at(0).toStdString();
    EXPECT_TRUE(data.at(1).startsWith(QStringLiteral("glBufferData(target = GL_ARRAY_BUFFER, size = %1, data = blob(%1), usage = GL_STREAM_DRAW)").arg((n + e) * 8)))
        << data.at(1).toStdString();
    ASSERT_EQ(sub.size(), 2) << sub.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sub.at(0).startsWith(QStringLiteral("glBufferSubData(target = GL_ARRAY_BUFFER, offset = 0, size = %1,").arg(n * 12)))
        << sub.at(0).toStdString();
    EXPECT_TRUE(sub.at(1).startsWith(QStringLiteral("glBufferSubData(target = GL_ARRAY_BUFFER, offset = %1, size = %2,").arg(n * 12).arg(e * 12)))
        << sub.at(1).toStdString();
}

TEST(KyBufferObjectTrace, UVBuffersForNothingToDraw)
{
    const KyTracedRun run = kyTraceCase("emptyuvs");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("after empty list 0\nafter empty uvs 1\n"));
    // One name is generated in the whole run, and no storage is ever requested for it, so empty
    // input may cost a name but no upload.
    EXPECT_EQ(kyCallsOf(run, QStringLiteral("glGenBuffers")).size(), 1);
    EXPECT_TRUE(kyCallsOf(run, QStringLiteral("glBufferData")).isEmpty());
}
