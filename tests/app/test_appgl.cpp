// OpenGL error reports written to the log.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kygldiagnostics.h"
#include "base/kyobjecttracker.h"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <GL/glu.h>

#include <gtest/gtest.h>

namespace {

// A core with a current OpenGL context of the X server.
class KyAppGL : public testing::Test
{
protected:
    // The surface must exist before the context can be made current on it, and the functions are
    // fetched from that current context. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_core.init());
        m_surface.create();
        ASSERT_TRUE(m_context.create());
        ASSERT_TRUE(m_context.makeCurrent(&m_surface));
        m_gl = m_context.functions();
    }

    // The log lines written since the last call, read from the file.
    QStringList newLines()
    {
        // m_seen counts the lines of the whole file, so mid() leaves just the added ones. With 40
        // lines seen and 42 in the file, the last two are returned.
        const QStringList lines = KyAppTest::logLines();
        const QStringList result = lines.mid(m_seen);
        m_seen = lines.size();
        return result;
    }

    // Members are destroyed in reverse order, so the context and the surface go while the core
    // still exists.
    KyAppTestCore m_core;
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    // Owned by the context, so it is not deleted here.
    QOpenGLFunctions* m_gl = nullptr;
    qsizetype m_seen = 0;
};

// Taking the text from GLU keeps the expected lines in step with the installed library's wording.
QString kyGluText(GLenum code)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(code)));
}

} // namespace

TEST_F(KyAppGL, PendingErrorIsLoggedAndFlushedAtOnce)
{
    m_core->flushLogBuffer();
    // The result is dropped on purpose: the call only moves the mark past the start-up lines
    // flushed just before.
    newLines();
    EXPECT_FALSE(clearGLErrors());
    // A negative size makes glViewport raise GL_INVALID_VALUE, 0x0501 or 1281 in decimal.
    m_gl->glViewport(0, 0, -1, -1);
    EXPECT_TRUE(checkGLError(QStringLiteral("M"), QStringLiteral("F"), 7));
    // No flush comes before this read, so the line must already be in the file when checkGLError
    // returns.
    EXPECT_EQ(newLines(), QStringList{QStringLiteral("OpenGL Error encountered. Method: M. File: F Line: 7 Error code: 1281. "
                                                     "Error message: ") + kyGluText(GL_INVALID_VALUE)});
    // Reading an OpenGL error also resets it, so a second check finds nothing.
    EXPECT_FALSE(checkGLError(QStringLiteral("M"), QStringLiteral("F"), 7));
    EXPECT_TRUE(newLines().isEmpty());

    m_gl->glViewport(0, 0, -1, -1);
    EXPECT_TRUE(clearGLErrors());
    EXPECT_FALSE(clearGLErrors());
    EXPECT_FALSE(checkGLError(QString(), QString(), 0));
    // Without this flush, a line wrongly logged by the clearing calls could sit in the buffer and
    // go unnoticed.
    m_core->flushLogBuffer();
    EXPECT_TRUE(newLines().isEmpty());
}

TEST_F(KyAppGL, EachPendingErrorGetsALineAndEmptyPartsAreLeftOut)
{
    m_core->flushLogBuffer();
    newLines();
    struct Case
    {
        QString method;
        QString file;
        int line;
        QList<unsigned int> codes;
        QStringList lines;
    };
    // A line number appears only beside a file name, so the 0 and -4 are left out. Code 0x1234,
    // logged as 4660, has no GLU text, and its line ends after the number.
    const Case cases[] = {
        {QStringLiteral("KyPolyMesh::updateVBOs"), QStringLiteral("kypolymesh.cpp"), 3037, {GL_INVALID_VALUE, GL_INVALID_ENUM},
         {QStringLiteral("OpenGL Error encountered. Method: KyPolyMesh::updateVBOs. File: kypolymesh.cpp Line: 3037 "
                         "Error code: 1281. Error message: ") + kyGluText(GL_INVALID_VALUE),
          QStringLiteral("OpenGL Error encountered. Method: KyPolyMesh::updateVBOs. File: kypolymesh.cpp Line: 3037 "
                         "Error code: 1280. Error message: ") + kyGluText(GL_INVALID_ENUM)}},
        {QString(), QString(), 0, {GL_OUT_OF_MEMORY},
         {QStringLiteral("OpenGL Error encountered. Error code: 1285. Error message: ") + kyGluText(GL_OUT_OF_MEMORY)}},
        {QStringLiteral("m"), QString(), -4, {GL_INVALID_OPERATION},
         {QStringLiteral("OpenGL Error encountered. Method: m. Error code: 1282. Error message: ")
          + kyGluText(GL_INVALID_OPERATION)}},
        {QString(), QStringLiteral("f.cpp"), 9, {0x1234},
         {QStringLiteral("OpenGL Error encountered. File: f.cpp Line: 9 Error code: 4660.")}},
        {QStringLiteral("quiet"), QStringLiteral("f.cpp"), 1, {}, {}},
    };
    for (const Case& c : cases) {
        QList<unsigned int> pending = c.codes;
        // The lambda takes the place of OpenGL's error queue, handing out one code a call and then
        // 0 to end the loop. The first case yields 1281, 1280 and 0, giving two lines and true;
        // the empty list yields 0 at once, giving no line and false.
        const bool any = checkGLError(c.method, c.file, c.line, [&pending]() { return pending.isEmpty() ? 0u : pending.takeFirst(); });
        EXPECT_EQ(any, !c.codes.isEmpty());
        EXPECT_EQ(newLines(), c.lines);
    }
}

TEST(KyAppDiagnostics, ProfilerHooksAndTheTrackerDoNothing)
{
    // These hooks return nothing to compare, so the test asks only that they can be called in this
    // order.
    kyPauseVTune();
    kyResumeVTune();
    kyLockVTune();
    kyUnlockVTune();
    KyObjectTracker tracker(QStringLiteral("KyPolyMesh"));
    KyObjectTracker copy(tracker);
    copy = tracker;
    EXPECT_EQ(sizeof(KyObjectTracker), sizeof(void*)) << "it keeps nothing but its virtual table";
}
