// The scene's draw and the lights' shadow binding seen from outside: each case runs in a program
// of its own under apitrace, and the order of the calls it made is read from the trace, which
// the GL state afterwards does not show.
#include "kyglcasetrace.h"

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

KyGLCaseTrace kyTraceLightCase(const char* name)
{
    return kyTraceGLCase(QString::fromUtf8(KY_LIGHT_GL_CASES), QLatin1String(name));
}

// Index of the first call at or after from that starts with text; -1 for none.
qsizetype kyFind(const QStringList& calls, const QString& text, qsizetype from = 0)
{
    for (qsizetype i = from; i < calls.size(); ++i) {
        if (calls.at(i).startsWith(text))
            return i;
    }
    return -1;
}

} // namespace

TEST(KyLightTrace, HiddenLinesLayDepthWithoutColourThenDrawLinesAndKeepLightsOff)
{
    const KyGLCaseTrace run = kyTraceLightCase("hiddenline");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("drawn 2\n"));
    const QStringList& c = run.calls;
    const qsizetype mask = kyFind(c, QStringLiteral("glColorMask(red = GL_FALSE, green = GL_FALSE, blue = GL_FALSE, alpha = GL_FALSE)"));
    const qsizetype offset = kyFind(c, QStringLiteral("glPolygonOffset(factor = 1, units = 0)"));
    const qsizetype first = kyFind(c, QStringLiteral("glPointSize(size = 1)"));
    const qsizetype firstClear = kyFind(c, QStringLiteral("glPointSize(size = 1.5)"));
    const qsizetype colour = kyFind(c, QStringLiteral("glColorMask(red = GL_TRUE"), first);
    const qsizetype lines = kyFind(c, QStringLiteral("glPolygonMode(face = GL_FRONT_AND_BACK, mode = GL_LINE)"), first);
    const qsizetype second = kyFind(c, QStringLiteral("glPointSize(size = 2)"));
    ASSERT_GE(mask, 0) << c.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(offset, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(colour, 0);
    ASSERT_GE(lines, 0);
    ASSERT_GE(second, 0);
    EXPECT_LT(mask, first);
    EXPECT_LT(offset, first);
    EXPECT_LT(first, firstClear);
    EXPECT_LT(firstClear, colour);
    EXPECT_LT(colour, second);
    EXPECT_LT(lines, second);
    // No light is switched on for lines.
    EXPECT_EQ(kyFind(c, QStringLiteral("glEnable(cap = GL_LIGHT")), -1);
    EXPECT_GE(kyFind(c, QStringLiteral("glDisable(cap = GL_LIGHTING)")), 0);
}

TEST(KyLightTrace, ShadedDrawsSetEveryLightAroundTheNodesAndNonOpaquePassesWriteNoDepth)
{
    const KyGLCaseTrace run = kyTraceLightCase("smooth");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QStringList& c = run.calls;
    const qsizetype lighting = kyFind(c, QStringLiteral("glEnable(cap = GL_LIGHTING)"));
    const qsizetype light1 = kyFind(c, QStringLiteral("glEnable(cap = GL_LIGHT1)"));
    const qsizetype light2 = kyFind(c, QStringLiteral("glEnable(cap = GL_LIGHT2)"));
    const qsizetype opaque = kyFind(c, QStringLiteral("glPointSize(size = 1)"));
    const qsizetype noDepth = kyFind(c, QStringLiteral("glDepthMask(flag = GL_FALSE)"), opaque);
    const qsizetype clear = kyFind(c, QStringLiteral("glPointSize(size = 1.5)"));
    const qsizetype depth = kyFind(c, QStringLiteral("glDepthMask(flag = GL_TRUE)"), clear);
    const qsizetype off1 = kyFind(c, QStringLiteral("glDisable(cap = GL_LIGHT1)"), clear);
    const qsizetype off2 = kyFind(c, QStringLiteral("glDisable(cap = GL_LIGHT2)"), clear);
    for (qsizetype at : {lighting, light1, light2, opaque, noDepth, clear, depth, off1, off2})
        ASSERT_GE(at, 0) << c.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(lighting, opaque);
    EXPECT_LT(light1, opaque);
    EXPECT_LT(light2, opaque);
    EXPECT_LT(noDepth, clear);
    EXPECT_GT(depth, clear);
    EXPECT_GT(off1, clear);
    EXPECT_GT(off2, clear);
    // The spot light's cone is set while it is on and put back to 180 after.
    EXPECT_GE(kyFind(c, QStringLiteral("glLightf(light = GL_LIGHT2, pname = GL_SPOT_CUTOFF, param = 30)")), 0);
    EXPECT_GT(kyFind(c, QStringLiteral("glLightf(light = GL_LIGHT2, pname = GL_SPOT_CUTOFF, param = 180)")), clear);
}

TEST(KyLightTrace, TheShadowMapIsBoundOnUnitTwoAndUnitZeroIsActiveAgain)
{
    const KyGLCaseTrace run = kyTraceLightCase("shadowbind");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("map 256\n"));
    const QStringList& c = run.calls;
    const qsizetype set = kyFind(c, QStringLiteral("glPointSize(size = 7)"));
    const qsizetype unset = kyFind(c, QStringLiteral("glPointSize(size = 8)"));
    ASSERT_GE(set, 0);
    ASSERT_GE(unset, 0);
    const qsizetype unit2 = kyFind(c, QStringLiteral("glActiveTexture(texture = GL_TEXTURE2)"), set);
    const qsizetype gen = kyFind(c, QStringLiteral("glTexGeni(coord = GL_Q, pname = GL_TEXTURE_GEN_MODE, param = GL_EYE_LINEAR)"), set);
    const qsizetype bind = kyFind(c, QStringLiteral("glBindTexture(target = GL_TEXTURE_2D"), set);
    const qsizetype unit0 = kyFind(c, QStringLiteral("glActiveTexture(texture = GL_TEXTURE0)"), set);
    for (qsizetype at : {unit2, gen, bind, unit0})
        ASSERT_GE(at, 0) << c.mid(set).join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(unit2, gen);
    EXPECT_LT(gen, bind);
    EXPECT_LT(bind, unit0);
    EXPECT_LT(unit0, unset);
    // The last unit made active after the light is put out is unit 0 again.
    qsizetype lastActive = -1;
    for (qsizetype i = unset; i < c.size(); ++i) {
        if (c.at(i).startsWith(QStringLiteral("glActiveTexture(")))
            lastActive = i;
    }
    ASSERT_GE(lastActive, 0);
    EXPECT_EQ(c.at(lastActive), QStringLiteral("glActiveTexture(texture = GL_TEXTURE0)"));
    // The map was made with the compare mode and copied from the depth buffer.
    EXPECT_GE(kyFind(c, QStringLiteral("glTexParameteri(target = GL_TEXTURE_2D, pname = GL_TEXTURE_COMPARE_MODE")), 0);
    EXPECT_GE(kyFind(c, QStringLiteral("glCopyTexSubImage2D(target = GL_TEXTURE_2D, level = 0, xoffset = 0, yoffset = 0, x = 0, y = 0, width = 256, height = 256)")), 0);
}
