// The renderer base: the variadic calls and what they hand on, the shader paths, the image
// preparation default and the error handler.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "render/kytexture.h"

#include <QtCore/QThread>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writable names for the char* arguments of the RenderMan calls.
char kyName[] = "plastic";
char kyKd[] = "Kd";
char kyKs[] = "Ks";
char kyType[] = "bilinear";
char kyWrap[] = "periodic";
char kyPic[] = "in.tif";
char kyTex[] = "out.tdl";

// Passed only for its address, which the recorded calls show as "ptr".
float kyDummyFilter(float, float, float, float)
{
    return 1.0f;
}

// The ellipsis is part of the callback type that KiReadArchive takes, so the signature has to keep
// it.
void kyDummyArchive(char*, char*, ...)
{
}

} // namespace

TEST(KyRenderer, VariadicCallsHandTheirPairsToTheListForm)
{
    KyTestRenderer r;
    float kd = 0.5f;
    float ks[3] = {1, 2, 3};
    // The null pointer ends the list of pairs. Standing first it means no pairs, and the list form
    // must still be called, with a count of 0.
    r.KiSurface(kyName, nullptr);
    EXPECT_EQ(r.calls.last(), QStringLiteral("KiSurfaceV plastic 0 []"));
    // The fixed numbers come before the pairs and must not be taken for one: four of them, then a
    // count of 1 for Kd.
    r.KiSphere(1, -1, 1, 360, kyKd, &kd, nullptr);
    EXPECT_EQ(r.calls.last(), QStringLiteral("KiSphereV 1 -1 1 360 1 [Kd]"));
    ASSERT_EQ(r.lastValues.size(), 1u);
    // Comparing addresses shows that the value is neither copied nor converted on the way, which
    // matters because a variadic call cannot know its type.
    EXPECT_EQ(r.lastValues[0], reinterpret_cast<char*>(&kd)) << "the value pointer as given";
    r.KiLightSource(kyName, kyKd, &kd, kyKs, ks, nullptr);
    EXPECT_EQ(r.calls.last(), QStringLiteral("KiLightSourceV plastic 2 [Kd Ks]"));
    EXPECT_EQ(r.lastValues[1], reinterpret_cast<char*>(ks));

    // Contents for the array arguments. The expected texts show such an argument only as "ptr" or
    // "null", so they tell whether a pointer arrived and in which place, not what it points to.
    int ints[4] = {3, 0, 1, 2};
    float floats[4] = {0, 1, 0, 1};
    char* strs[1] = {kyType};
    // Each wrapper, with its fixed arguments and one pair: the list form it reaches and how the
    // fixed arguments arrive there.
    struct Case
    {
        // Wrapping each call in a function lets one table hold wrappers with quite different
        // parameters. The lambdas capture by reference, so they all record into the same r.
        std::function<void()> call;
        const char* expected;
    };
    // Neighbouring numbers mostly differ, and some calls mix null with real arrays, so that
    // swapped arguments change the text. KiHyperboloid, for example, gets an array and then null
    // and must arrive as "ptr null". The two light source entries also check that the handle of
    // the list form comes back to the caller.
    const Case cases[] = {
        {[&] { r.KiAttribute(kyName, kyKd, &kd, nullptr); }, "KiAttributeV plastic 1 [Kd]"},
        {[&] { r.KiAtmosphere(kyName, kyKd, &kd, nullptr); }, "KiAtmosphereV plastic 1 [Kd]"},
        {[&] { r.KiDisplacement(kyName, kyKd, &kd, nullptr); }, "KiDisplacementV plastic 1 [Kd]"},
        {[&] { r.KiExterior(kyName, kyKd, &kd, nullptr); }, "KiExteriorV plastic 1 [Kd]"},
        {[&] { r.KiInterior(kyName, kyKd, &kd, nullptr); }, "KiInteriorV plastic 1 [Kd]"},
        {[&] { r.KiHider(kyName, kyKd, &kd, nullptr); }, "KiHiderV plastic 1 [Kd]"},
        {[&] { r.KiImager(kyName, kyKd, &kd, nullptr); }, "KiImagerV plastic 1 [Kd]"},
        {[&] { r.KiOption(kyName, kyKd, &kd, nullptr); }, "KiOptionV plastic 1 [Kd]"},
        {[&] { r.KiProjection(kyName, kyKd, &kd, nullptr); }, "KiProjectionV plastic 1 [Kd]"},
        {[&] { r.KiGeometry(kyType, kyKd, &kd, nullptr); }, "KiGeometryV bilinear 1 [Kd]"},
        {[&] { r.KiPatch(kyType, kyKd, &kd, nullptr); }, "KiPatchV bilinear 1 [Kd]"},
        {[&] { EXPECT_EQ(r.KiAreaLightSource(kyName, kyKd, &kd, nullptr), KyTestRenderer::handle()); },
         "KiAreaLightSourceV plastic 1 [Kd]"},
        {[&] { EXPECT_EQ(r.KiLightSource(kyName, kyKd, &kd, nullptr), KyTestRenderer::handle()); },
         "KiLightSourceV plastic 1 [Kd]"},
        {[&] { r.KiBlobby(1, 4, ints, 4, floats, 1, strs, kyKd, &kd, nullptr); }, "KiBlobbyV 1 4 ptr 4 ptr 1 ptr 1 [Kd]"},
        {[&] { r.KiCone(2, 3, 90, kyKd, &kd, nullptr); }, "KiConeV 2 3 90 1 [Kd]"},
        {[&] { r.KiDisk(2, 3, 90, kyKd, &kd, nullptr); }, "KiDiskV 2 3 90 1 [Kd]"},
        {[&] { r.KiCylinder(1, 2, 3, 4, kyKd, &kd, nullptr); }, "KiCylinderV 1 2 3 4 1 [Kd]"},
        {[&] { r.KiParaboloid(1, 2, 3, 4, kyKd, &kd, nullptr); }, "KiParaboloidV 1 2 3 4 1 [Kd]"},
        {[&] { r.KiTorus(1, 2, 3, 4, 5, kyKd, &kd, nullptr); }, "KiTorusV 1 2 3 4 5 1 [Kd]"},
        {[&] { r.KiHyperboloid(floats, nullptr, 7, kyKd, &kd, nullptr); }, "KiHyperboloidV ptr null 7 1 [Kd]"},
        {[&] { r.KiCurves(kyType, 2, ints, kyWrap, kyKd, &kd, nullptr); }, "KiCurvesV bilinear 2 ptr periodic 1 [Kd]"},
        {[&] { r.KiGeneralPolygon(2, ints, kyKd, &kd, nullptr); }, "KiGeneralPolygonV 2 ptr 1 [Kd]"},
        {[&] { r.KiNuPatch(4, 2, floats, 0, 1, 5, 3, nullptr, 0.25f, 0.75f, kyKd, &kd, nullptr); },
         "KiNuPatchV 4 2 ptr 0 1 5 3 null 0.25 0.75 1 [Kd]"},
        {[&] { r.KiPatchMesh(kyType, 4, kyWrap, 5, kyName, kyKd, &kd, nullptr); },
         "KiPatchMeshV bilinear 4 periodic 5 plastic 1 [Kd]"},
        {[&] { r.KiPoints(9, kyKd, &kd, nullptr); }, "KiPointsV 9 1 [Kd]"},
        {[&] { r.KiPolygon(4, kyKd, &kd, nullptr); }, "KiPolygonV 4 1 [Kd]"},
        {[&] { r.KiPointsPolygons(1, ints, nullptr, kyKd, &kd, nullptr); }, "KiPointsPolygonsV 1 ptr null 1 [Kd]"},
        {[&] { r.KiPointsGeneralPolygons(1, ints, nullptr, ints, kyKd, &kd, nullptr); },
         "KiPointsGeneralPolygonsV 1 ptr null ptr 1 [Kd]"},
        {[&] { r.KiSubdivisionMesh(kyType, 1, ints, ints, 1, strs, ints, nullptr, floats, kyKd, &kd, nullptr); },
         "KiSubdivisionMeshV bilinear 1 ptr ptr 1 ptr ptr null ptr 1 [Kd]"},
        {[&] { r.KiMakeCubeFaceEnvironment(kyPic, kyPic, kyPic, kyPic, kyPic, kyPic, kyTex, 95, kyDummyFilter, 2, 3, kyKd, &kd, nullptr); },
         "KiMakeCubeFaceEnvironmentV in.tif in.tif in.tif in.tif in.tif in.tif out.tdl 95 ptr 2 3 1 [Kd]"},
        {[&] { r.KiMakeLatLongEnvironment(kyPic, kyTex, kyDummyFilter, 2, 3, kyKd, &kd, nullptr); },
         "KiMakeLatLongEnvironmentV in.tif out.tdl ptr 2 3 1 [Kd]"},
        {[&] { r.KiMakeShadow(kyPic, kyTex, kyKd, &kd, nullptr); }, "KiMakeShadowV in.tif out.tdl 1 [Kd]"},
        {[&] { r.KiMakeTexture(kyPic, kyTex, kyWrap, kyType, kyDummyFilter, 2, 3, kyKd, &kd, nullptr); },
         "KiMakeTextureV in.tif out.tdl periodic bilinear ptr 2 3 1 [Kd]"},
        {[&] { r.KiReadArchive(kyPic, kyDummyArchive, kyKd, &kd, nullptr); }, "KiReadArchiveV in.tif ptr 1 [Kd]"},
        {[&] { r.KiDisplay(kyPic, kyType, kyName, kyKd, &kd, nullptr); }, "KiDisplayV in.tif bilinear plastic 1 [Kd]"},
    };
    for (const Case& c : cases) {
        // Both records are emptied before each call, so the sizes checked below prove that the
        // wrapper reached one list form, once, with one pair.
        r.calls.clear();
        r.lastValues.clear();
        c.call();
        // This has to stop the test on failure, because last() may not be called on an empty list.
        ASSERT_EQ(r.calls.size(), 1) << c.expected;
        EXPECT_EQ(r.calls.last().toStdString(), c.expected);
        ASSERT_EQ(r.lastValues.size(), 1u) << c.expected;
        EXPECT_EQ(r.lastValues[0], reinterpret_cast<char*>(&kd)) << c.expected;
    }
}

TEST(KyRenderer, MotionTimesArriveAsFloats)
{
    KyTestRenderer r;
    // The first argument is the number of times that follow. It has to match them, since a
    // variadic callee cannot count its arguments.
    r.KiMotionBegin(2, 0.0, 1.0);
    EXPECT_EQ(r.calls.last(), QStringLiteral("KiMotionBeginV 2 ptr"));
    EXPECT_EQ(r.lastTimes, std::vector<float>({0.0f, 1.0f}));
    // A float in a C variadic call is promoted to double, so 0.5f travels like its neighbours. The
    // values used are exact in binary, which allows the floats to be compared for equality.
    r.KiMotionBegin(3, 0.25, 0.5f, 2.0);
    EXPECT_EQ(r.lastTimes, std::vector<float>({0.25f, 0.5f, 2.0f}));
}

TEST(KyRenderer, AnArchiveRecordChangesNothing)
{
    KyTestRenderer r;
    float kd = 0.5f;
    r.KiSphere(1, -1, 1, 360, kyKd, &kd, nullptr);
    // A copy taken before the call. Comparing with it afterwards shows that nothing was added to
    // the record.
    const QStringList before = r.calls;
    KyMessageCatcher catcher;
    char comment[] = "comment";
    char format[] = "%s %d";
    // The format and its arguments match as they would for printf, so the call is a valid one and
    // the lack of any effect is not due to bad input.
    r.KiArchiveRecord(comment, format, kyName, 3);
    EXPECT_EQ(r.calls, before);
    EXPECT_TRUE(catcher.isEmpty());
}

// More pairs or times than the shared arrays hold: the first 32 are used and the call says so.
TEST(KyRenderer, ThirtyThreePairsOrTimesAreCutToThirtyTwoWithAWarning)
{
    // Names run from "p0" to "p32", at most three characters and the terminator. Names and values
    // live in arrays because the calls take their addresses, and each has its own number so that a
    // shifted or lost pair shows.
    char t[33][8];
    float v[33];
    for (int i = 0; i < 33; ++i) {
        std::snprintf(t[i], sizeof(t[i]), "p%d", i);
        v[i] = float(i);
    }
// The arguments of a variadic call must be written out in the source and cannot be gathered in a
// loop, so macros spell them. Each KY_P4 gives four pairs, starting at index i.
#define KY_P4(i) t[i], &v[i], t[i + 1], &v[i + 1], t[i + 2], &v[i + 2], t[i + 3], &v[i + 3]
// Eight groups of four cover the indexes 0 to 31, which is exactly the limit.
#define KY_P32 KY_P4(0), KY_P4(4), KY_P4(8), KY_P4(12), KY_P4(16), KY_P4(20), KY_P4(24), KY_P4(28)
    KyTestRenderer r;
    {
        KyMessageCatcher catcher;
        // The limit itself must pass without a warning, which fixes the edge: 32 are allowed and
        // the 33rd is the first to be cut.
        r.KiSurface(kyName, KY_P32, nullptr);
        EXPECT_TRUE(catcher.isEmpty()) << "32 pairs fit";
        EXPECT_EQ(r.lastTokens.size(), 32u);
    }
    {
        KyMessageCatcher catcher;
        // The pair at index 32 is the one too many. Its loss is reported by a single warning that
        // names the call.
        r.KiSurface(kyName, KY_P32, t[32], &v[32], nullptr);
        EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral(
                                          "More than 32 token/value pairs passed to KyRenderer::KiSurface(): "
                                          "the rest are left out")}));
        // The size is asserted first because the next lines index element 31.
        ASSERT_EQ(r.lastTokens.size(), 32u);
        // The last pair kept is p31 with its own value, so the pairs before the cut are neither
        // overwritten by the surplus one nor shifted.
        EXPECT_EQ(r.lastTokens[31], QByteArray("p31"));
        EXPECT_EQ(r.lastValues[31], reinterpret_cast<char*>(&v[31]));
        EXPECT_TRUE(r.calls.last().startsWith(QStringLiteral("KiSurfaceV plastic 32 [p0 p1 ")));
    }
    {
        KyMessageCatcher catcher;
        // The same cut in a call with fixed arguments in front, which must not count towards the
        // 32. The warning has to name this wrapper and not KiSurface.
        r.KiSphere(1, -1, 1, 360, KY_P32, t[32], &v[32], nullptr);
        EXPECT_EQ(catcher.warnings().size(), 1);
        // value(0) gives an empty string when there is no warning, so a failure is reported here
        // instead of reading past the list.
        EXPECT_TRUE(catcher.warnings().value(0).contains(QStringLiteral("KyRenderer::KiSphere()")));
        EXPECT_EQ(r.lastTokens.size(), 32u);
    }
#undef KY_P32
#undef KY_P4
    {
        KyMessageCatcher catcher;
        // 33 times from 0.0 to 32.0, all written as doubles. An integer literal here would be
        // passed as an int and misread.
        r.KiMotionBegin(33, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0,
                        17.0, 18.0, 19.0, 20.0, 21.0, 22.0, 23.0, 24.0, 25.0, 26.0, 27.0, 28.0, 29.0, 30.0, 31.0, 32.0);
        EXPECT_EQ(catcher.warnings(),
                  QStringList({QStringLiteral("More than 32 times passed to KyRenderer::KiMotionBegin(): the rest are left out")}));
        // The count handed on is the reduced one. Passing 33 would let the list form read past the
        // 32 times that were kept.
        EXPECT_EQ(r.calls.last(), QStringLiteral("KiMotionBeginV 32 ptr"));
        ASSERT_EQ(r.lastTimes.size(), 32u);
        // Times start at 0.0, so the 32nd is 31.0 and only 32.0 was dropped.
        EXPECT_EQ(r.lastTimes.back(), 31.0f);
    }
}

TEST(KyRenderer, ShaderPathsLieInTheHomeFoldersShaders)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestRenderer r;
    // The expected path is built from the running application's home folder, so the test does not
    // depend on where that lies.
    const QString shaders = core->getHomePath() + QStringLiteral("/shaders/kyplastic");
    EXPECT_EQ(r.getShaderPath(QStringLiteral("kyplastic")), shaders);
    // Leaving out the second argument must mean the same as false: the bare name without an
    // extension.
    EXPECT_EQ(r.getShaderPath(QStringLiteral("kyplastic"), false), shaders);
    EXPECT_EQ(r.getShaderPath(QStringLiteral("kyplastic"), true), shaders + QStringLiteral(".sdl"));
    // A changed extension shows in the very next path, so the renderer is asked for it on each
    // call.
    r.shaderExtension = QStringLiteral("slo");
    EXPECT_EQ(r.getShaderPath(QStringLiteral("kyplastic"), true), shaders + QStringLiteral(".slo"));
}

TEST(KyRenderer, TheDefaultPreparationReportsTheImageReadyInsideTheCall)
{
    KyTestRenderer r;
    QStringList seen;
    // No texture is needed: the address of a local stands for one and is only compared, never
    // read. Code on this path that looked into the texture would break the test.
    const KyTexture* texture = reinterpret_cast<const KyTexture*>(&seen);
    // A lambda connected without a context object runs directly inside the emit. No event loop
    // turns here, so an entry in seen after prepareImage() returns proves that the signal came
    // during the call.
    QObject::connect(&r, &KyRenderer::imagePrepared, [&](const KyTexture* image, const QString& filename) {
        seen << (image == texture ? QStringLiteral("same ") : QStringLiteral("other ")) + filename;
    });
    r.prepareImage(texture, QStringLiteral("/tmp/a.tdl"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("same /tmp/a.tdl")}));

    // The one-argument compile hands the renderer's own answer on.
    r.calls.clear();
    EXPECT_EQ(r.compileShader(QStringLiteral("/x/y.sl")), QString());
    // The blank at the end belongs to the recorded text and must stay for the comparison to hold.
    EXPECT_EQ(r.calls, QStringList({QStringLiteral("compileShader /x/y.sl ")}));
}

TEST(KyRenderer, ErrorsGoToTheStatusLineAndTheLogFromEveryThread)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        // An array and not a literal, since errorFunc takes a writable char*.
        char message[] = "R56001 shader not found";
        KyTestRenderer::errorFunc(1, 2, message);
        // Checked with no waiting in between: an error raised on the GUI thread is on the status
        // line as soon as the call returns.
        EXPECT_EQ(core->getInterface()->statusBar()->currentMessage(), QString::fromLatin1(message));

        char fromThread[] = "R10002 bucket failed";
        QThread* worker = QThread::create([&]() { KyTestRenderer::errorFunc(3, 3, fromThread); });
        worker->start();
        // The GUI thread is blocked here and handles no events. Reporting an error from a worker
        // must therefore not wait for the GUI thread, or both would hang.
        worker->wait();
        delete worker;
        // The text may reach the status line only after wait() has returned, so the check is
        // repeated until it is there.
        EXPECT_TRUE(KyAppTest::waitFor([&]() {
            return core->getInterface()->statusBar()->currentMessage() == QString::fromLatin1(fromThread);
        })) << "shown on the GUI thread";
        core->flushLogBuffer();
        const QStringList lines = KyAppTest::logLines();
        // The status line holds just the latest message, while the log must have kept both.
        // findLine() gives a position, so 0 counts as found.
        EXPECT_GE(KyAppTest::findLine(lines, QString::fromLatin1(message)), 0);
        EXPECT_GE(KyAppTest::findLine(lines, QString::fromLatin1(fromThread)), 0);
    }));
}
