// Subdivision shape drawing on the X server's Mesa, traced: each draw style sends its patches
// through its own vertex path, hidden patches are left out, and node picking of a node in no
// scene draws nothing; picking a subdivided figure colours each bone's patches with its own code.
#include "kyglcasetrace.h"

#include <gtest/gtest.h>

#include <map>
#include "kytreepaths.h"

namespace {

// Per mark, the vertex calls it made: the attribute calls of one corner up to its position, the
// number of corners, and the colour calls made with black.
struct KySubDDrawn
{
    QString corner;
    int corners = 0;
    bool black = false;
    // The pick colours in order, each with the corners drawn after it.
    QStringList picks;
};

std::map<QString, KySubDDrawn> kySubDDraws(const KyGLCaseTrace& run)
{
    const QStringList marks = run.marks();
    std::map<QString, KySubDDrawn> out;
    int mark = -1;
    bool inCorner = false;
    for (const QString& call : run.calls) {
        if (call.startsWith(QLatin1String("glIsBuffer(buffer = 4242)"))) {
            ++mark;
            continue;
        }
        if (mark < 0 || mark >= marks.size() - 1)
            continue;
        KySubDDrawn& drawn = out[marks[mark]];
        const QString name = call.section(QLatin1Char('('), 0, 0);
        if (name == QLatin1String("glBegin")) {
            inCorner = drawn.corner.isEmpty();
        } else if (name == QLatin1String("glVertex3fv")) {
            ++drawn.corners;
            if (inCorner)
                drawn.corner += name;
            inCorner = false;
        } else if (inCorner && name.startsWith(QLatin1String("gl"))) {
            drawn.corner += name + QLatin1Char(' ');
        } else if (name == QLatin1String("glColor4fv") && call.contains(QLatin1String("{0, 0, 0, 1}"))) {
            drawn.black = true;
        }
        if (name == QLatin1String("glColor3ubv"))
            drawn.picks << call.section(QLatin1String("v = "), 1).section(QLatin1Char(')'), 0, 0) + QLatin1Char(':');
        else if (name == QLatin1String("glVertex3fv") && !drawn.picks.isEmpty())
            drawn.picks.last() += QLatin1Char('v');
    }
    return out;
}

} // namespace

TEST(KySubDGL, EachDrawStyleTakesItsVertexPathAndLeavesHiddenPatchesOut)
{
    const KyGLCaseTrace run = kyTraceGLCase(QString::fromUtf8(KY_SUBD_GL_CASES), QStringLiteral("styles"));
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const std::map<QString, KySubDDrawn> draws = kySubDDraws(run);
    const QString V = QStringLiteral("glVertex3fv");
    const QString NV = QStringLiteral("glNormal3fv glVertex3fv");
    const QString NTV = QStringLiteral("glNormal3fv glTexCoord2fv glVertex3fv");
    const QString NTTV = QStringLiteral("glNormal3fv glMultiTexCoord2fv glMultiTexCoord2fv glVertex3fv");
    struct Expected
    {
        const char* mark;
        QString corner;
        bool black;
    };
    const Expected expected[] = {
        {"wireframe", V, false},   {"hiddenline", V, false}, {"litwire", NV, false},   {"smooth", NV, false},
        {"wireshaded0", NV, false}, {"wireshaded2", V, true}, {"wiretex1", NTV, false}, {"wiretex2", V, true},
        {"textured0", NV, false},  {"textured1", NTV, false}, {"textured2", NTTV, false}, {"unshaded", V, true},
        {"sceneshaded", NTTV, false}, {"pick4", V, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.mark);
        const auto it = draws.find(QLatin1String(e.mark));
        ASSERT_NE(it, draws.end());
        EXPECT_EQ(it->second.corner, e.corner);
        // One quad of the two: the hidden one is not sent.
        EXPECT_EQ(it->second.corners, 4);
        EXPECT_EQ(it->second.black, e.black);
    }
    for (const char* nothing : {"box", "pick3"}) {
        const auto it = draws.find(QLatin1String(nothing));
        EXPECT_TRUE(it == draws.end() || it->second.corners == 0) << nothing;
    }
}

TEST(KySubDGL, PickingAFigureColoursEachBoneWithItsOwnCode)
{
    const KyGLCaseTrace run = kyTraceGLCase(QString::fromUtf8(KY_SUBD_GL_CASES), QStringLiteral("styles"));
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    QStringList expected;
    for (const QString& line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("code ")))
            expected << QStringLiteral("{%1, 0, 0}:vvvv").arg(line.mid(5).toInt());
    }
    ASSERT_EQ(expected.size(), 2);
    EXPECT_NE(expected[0], expected[1]);
    // The joined base mesh holds one patch a bone: each bone's four corners go out after its
    // colour.
    const std::map<QString, KySubDDrawn> draws = kySubDDraws(run);
    const auto it = draws.find(QStringLiteral("figure"));
    ASSERT_NE(it, draws.end());
    EXPECT_EQ(it->second.picks, expected);
}
