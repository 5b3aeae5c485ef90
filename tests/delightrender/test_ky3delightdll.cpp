// The wrapper over the renderer kit, seen from the outside: the scene files the kit writes for
// the wrapper's calls and for the same calls made straight to the kit, the shader names the kit
// is given, the filters and the shader query.
#include "kyapptestcore.h"
#include "kydelighttestrenderer.h"
#include "kytesthome.h"

#include "base/kyapp.h"

#include <rikit.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the kit reported through the error handler of a run.
std::vector<std::string> kyKitErrors;

// Both runs install this same handler, so their reports have one form, "code/severity text", and
// can be compared as lists. A null message is kept as empty text.
void kyRecordError(int code, int severity, char* message)
{
    kyKitErrors.push_back(std::to_string(code) + "/" + std::to_string(severity) + " " + (message ? message : ""));
}

// The arguments both runs pass.
struct KyCallArgs
{
    // Scales by 1, 2 and 3 and moves by (0.5, 0.25, 0); the translation stands in the last row, as
    // the kit multiplies row vectors. Unequal values let a transposed or reordered matrix show up
    // in the scene file.
    float matrix[4][4] = {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0.5f, 0.25f, 0, 1}};
    float bound[6] = {-1, 1, -2, 2, -3, 3};
    float color[3] = {0.25f, 0.5f, 0.75f};
    float opacity[3] = {1, 0.5f, 1};
    float times[2] = {0, 1};
    // Three samples need a 3 by 3 table in each direction. The identity is its own inverse, so
    // this one array serves for both.
    float nRGB[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float kd = 0.6f;
    float intensity = 2.5f;
    float fov = 40;
    int bucket[2] = {16, 16};
    // A string parameter is passed as the address of a char pointer, so nameValue below holds
    // &name and not name itself.
    const char* name = "thing";
    float bg[3] = {0.1f, 0.2f, 0.3f};
    float p3[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Four corners in patch order, row by row: (0,0), (1,0), (0,1), (1,1). The mesh call needs
    // them round the edge instead, which quadVerts provides.
    float p4[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    float p2[6] = {0, 0, 0, 1, 1, 1};
    float width = 0.1f;
    float point1[3] = {0.5f, 0, -1};
    float point2[3] = {1, 0, 1};
    // Two control points at order 2 need 2 + 2 = 4 knots, in u as in v.
    float uknot[4] = {0, 0, 1, 1};
    float vknot[4] = {0, 0, 1, 1};
    // The one member that is also an output: the point transform writes its result over the input.
    // Each run therefore needs a KyCallArgs of its own, or the second would start from the first
    // one's results.
    float transformed[2][3] = {{1, 2, 3}, {4, 5, 6}};
    int tri[1] = {3};
    int quad[1] = {4};
    int triVerts[3] = {0, 1, 2};
    // Swaps the last two corners of p4, so the face runs (0,0), (1,0), (1,1), (0,1) and does not
    // cross itself.
    int quadVerts[4] = {0, 1, 3, 2};
    int loops[1] = {1};
    int curveVerts[1] = {2};

    // From here on the members pair a token with the address of a value above. The addresses point
    // into this very object: a copy would still refer to the original's values, so pass it by
    // reference.
    char* kdToken[1] = {const_cast<char*>("uniform float Kd")};
    char* kdValue[1] = {reinterpret_cast<char*>(&kd)};
    char* intensityToken[1] = {const_cast<char*>("uniform float intensity")};
    char* intensityValue[1] = {reinterpret_cast<char*>(&intensity)};
    char* fovToken[1] = {const_cast<char*>("fov")};
    char* fovValue[1] = {reinterpret_cast<char*>(&fov)};
    char* bucketToken[1] = {const_cast<char*>("bucketsize")};
    char* bucketValue[1] = {reinterpret_cast<char*>(bucket)};
    char* nameToken[1] = {const_cast<char*>("uniform string name")};
    char* nameValue[1] = {reinterpret_cast<char*>(&name)};
    char* bgToken[1] = {const_cast<char*>("uniform color bgcolor")};
    char* bgValue[1] = {reinterpret_cast<char*>(bg)};
    char* pToken[1] = {const_cast<char*>("P")};
    char* p3Value[1] = {reinterpret_cast<char*>(p3)};
    char* p4Value[1] = {reinterpret_cast<char*>(p4)};
    // Two parameters for one curve: its two points, and a single width that holds along its whole
    // length.
    char* curveTokens[2] = {const_cast<char*>("P"), const_cast<char*>("constantwidth")};
    char* curveValues[2] = {reinterpret_cast<char*>(p2), reinterpret_cast<char*>(&width)};
};

// The shaders folder's compiled file of a shader, as the kit is to receive it.
QByteArray kyShaderFile(const char* name)
{
    // "plastic" becomes plastic.sdl in the application's shaders folder, in the encoding of the
    // system's file names. It reads kyApp, so the core must be up before it is called.
    return QFile::encodeName(kyApp->getShadersPath() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".sdl"));
}

// Every forwarded call, through the wrapper. The calls that have no effect are among them.
void kyIssueThroughWrapper(KyDelightTestRenderer& r, const QByteArray& file, KyCallArgs& a)
{
    // Given a file name, the kit writes the requests to that file, which is what the two runs are
    // compared by.
    r.KiBegin(const_cast<char*>(file.constData()));
    r.KiErrorHandler(kyRecordError);
    // The wrapper's filter names stand where the straight run uses the kit's; the file can only
    // agree if the kit recognises them as the same functions.
    r.KiMakeCubeFaceEnvironmentV((char*)"px.tif", (char*)"nx.tif", (char*)"py.tif", (char*)"ny.tif", (char*)"pz.tif",
                                 (char*)"nz.tif", (char*)"cube.tdl", 95, KiGaussianFilter, 2, 2, 0, nullptr, nullptr);
    r.KiMakeLatLongEnvironmentV((char*)"sky.tif", (char*)"sky.tdl", KiBoxFilter, 1, 1, 0, nullptr, nullptr);
    r.KiMakeShadowV((char*)"depth.z", (char*)"depth.shd", 0, nullptr, nullptr);
    r.KiMakeTextureV((char*)"grid.tif", (char*)"grid.tdl", (char*)"periodic", (char*)"clamp", KiCatmullRomFilter, 2, 2,
                     0, nullptr, nullptr);
    r.KiFrameBegin(7);
    r.KiColorSamples(3, a.nRGB, a.nRGB);
    r.KiCropWindow(0.25f, 0.75f, 0, 0.5f);
    r.KiDepthOfField(8, 0.05f, 3);
    r.KiDisplayV((char*)"out.tif", (char*)"file", (char*)"rgba", 0, nullptr, nullptr);
    r.KiExposure(1.5f, 2.2f);
    r.KiFormat(64, 48, 1);
    r.KiFrameAspectRatio(4.0f / 3.0f);
    r.KiHiderV((char*)"hidden", 0, nullptr, nullptr);
    r.KiOptionV((char*)"limits", 1, a.bucketToken, a.bucketValue);
    r.KiPixelFilter(KiGaussianFilter, 2, 2);
    r.KiPixelSamples(3, 2);
    r.KiPixelVariance(0.01f);
    r.KiProjectionV((char*)"perspective", 1, a.fovToken, a.fovValue);
    r.KiQuantize((char*)"rgba", 255, 0, 255, 0.5f);
    r.KiRelativeDetail(0.75f);
    r.KiShutter(0, 0.5f);
    r.KiScreenWindow(-1.5f, 1.5f, -1, 1);
    r.KiClipping(0.1f, 100);
    r.KiImagerV((char*)"background", 1, a.bgToken, a.bgValue);
    r.KiDeclare((char*)"mine", (char*)"uniform float");
    r.KiWorldBegin();
    // KiGetContext answers null, so this passes null back in. Neither call may leave a trace, and
    // the straight run has nothing in this place.
    r.KiContext(r.KiGetContext());
    r.KiAttributeBegin();
    r.KiTransformBegin();
    r.KiSolidBegin((char*)"primitive");
    // A motion block takes one call per time. With the times 0 and 1 the two translations are the
    // positions at the start and the end of the movement, not two moves added up.
    r.KiMotionBeginV(2, a.times);
    r.KiTranslate(0, 0, 1);
    r.KiTranslate(0, 0, 2);
    r.KiMotionEnd();
    r.KiSolidEnd();
    r.KiTransformEnd();
    r.KiAttributeV((char*)"identifier", 1, a.nameToken, a.nameValue);
    r.KiBound(a.bound);
    r.KiColor(a.color);
    r.KiDetail(a.bound);
    r.KiDetailRange(0, 1, 10, 11);
    r.KiGeometricApproximation((char*)"flatness", 0.5f);
    // The handles come from the kit and go back to it: the point light is switched off and the
    // area light on, so a handle lost on its way through the wrapper would change the Illuminate
    // requests.
    char* light = r.KiLightSourceV((char*)"pointlight", 1, a.intensityToken, a.intensityValue);
    char* area = r.KiAreaLightSourceV((char*)"arealight", 1, a.intensityToken, a.intensityValue);
    r.KiIlluminate(light, 0);
    r.KiIlluminate(area, 1);
    r.KiMatte(1);
    r.KiMatte(0);
    r.KiOpacity(a.opacity);
    r.KiOrientation((char*)"lh");
    r.KiReverseOrientation();
    r.KiShadingInterpolation((char*)"smooth");
    r.KiShadingRate(1.5f);
    r.KiSides(1);
    r.KiTextureCoordinates(0, 0, 1, 0, 0, 1, 1, 1);
    r.KiAtmosphereV((char*)"fog", 0, nullptr, nullptr);
    r.KiDisplacementV((char*)"bumpy", 0, nullptr, nullptr);
    r.KiExteriorV((char*)"outside", 0, nullptr, nullptr);
    r.KiInteriorV((char*)"inside", 0, nullptr, nullptr);
    r.KiSurfaceV((char*)"plastic", 1, a.kdToken, a.kdValue);
    r.KiConcatTransform(a.matrix);
    // Has to come before the next line, which looks up the space named here.
    r.KiCoordinateSystem((char*)"mine");
    r.KiCoordSysTransform((char*)"mine");
    r.KiIdentity();
    r.KiPerspective(30);
    r.KiRotate(30, 0, 1, 0);
    r.KiScale(1, 2, 3);
    r.KiSkew(10, 1, 0, 0, 0, 1, 0);
    r.KiTransform(a.matrix);
    // Overwrites a.transformed in place; the test compares these points between the runs, as they
    // are a result that is returned to the caller.
    r.KiTransformPoints((char*)"current", (char*)"world", 2, a.transformed);
    r.KiTranslate(1, 2, 3);
    r.KiBasis(RiBezierBasis, RI_BEZIERSTEP, RiBSplineBasis, RI_BSPLINESTEP);
    r.KiBasis(RiBezierBasis, RI_BEZIERSTEP, RiBezierBasis, RI_BEZIERSTEP);
    // Has no effect and no partner in the straight run.
    r.KiBlobbyV(1, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    r.KiConeV(1, 0.5f, 360, 0, nullptr, nullptr);
    r.KiCurvesV((char*)"linear", 1, a.curveVerts, (char*)"nonperiodic", 2, a.curveTokens, a.curveValues);
    r.KiCylinderV(1, -1, 1, 270, 0, nullptr, nullptr);
    r.KiDiskV(0.5f, 1, 360, 0, nullptr, nullptr);
    r.KiGeneralPolygonV(1, a.tri, 1, a.pToken, a.p3Value);
    r.KiGeometryV((char*)"teapot", 0, nullptr, nullptr);
    r.KiHyperboloidV(a.point1, a.point2, 360, 0, nullptr, nullptr);
    // Two by two control points use up the four points of p4, with order 2 and four knots in each
    // direction.
    r.KiNuPatchV(2, 2, a.uknot, 0, 1, 2, 2, a.vknot, 0, 1, 1, a.pToken, a.p4Value);
    r.KiParaboloidV(1, 0, 2, 360, 0, nullptr, nullptr);
    r.KiPatchV((char*)"bilinear", 1, a.pToken, a.p4Value);
    r.KiPatchMeshV((char*)"bilinear", 2, (char*)"nonperiodic", 2, (char*)"nonperiodic", 1, a.pToken, a.p4Value);
    r.KiPointsV(3, 1, a.pToken, a.p3Value);
    r.KiPointsGeneralPolygonsV(1, a.loops, a.tri, a.triVerts, 1, a.pToken, a.p3Value);
    r.KiPointsPolygonsV(1, a.tri, a.triVerts, 1, a.pToken, a.p3Value);
    r.KiPolygonV(3, 1, a.pToken, a.p3Value);
    r.KiSphereV(1, -1, 1, 360, 0, nullptr, nullptr);
    r.KiSubdivisionMeshV((char*)"catmull-clark", 1, a.quad, a.quadVerts, 0, nullptr, nullptr, nullptr, nullptr, 1,
                         a.pToken, a.p4Value);
    r.KiTorusV(1, 0.25f, 0, 360, 360, 0, nullptr, nullptr);
    // From here to KiObjectEnd the calls have no effect: trim curve, procedurals and objects. They
    // are made inside a full scene so that anything they did write would make the two files
    // differ. KiObjectInstance gets the null that KiObjectBegin answers.
    r.KiTrimCurve(1, a.loops, a.tri, a.uknot, a.uknot, a.vknot, a.tri, a.p3, a.p3, a.p3);
    r.KiProcedural((char*)"data", a.bound, nullptr, nullptr);
    r.KiProcDelayedReadArchive((char*)"archive.rib", 1);
    r.KiProcRunProgram((char*)"program", 1);
    r.KiProcDynamicLoad((char*)"library", 1);
    r.KiObjectInstance(r.KiObjectBegin());
    r.KiObjectEnd();
    // The name goes into the file as it stands, unlike a shader's, which is replaced by the path
    // of its compiled file.
    r.KiReadArchiveV((char*)"archive.rib", nullptr, 0, nullptr, nullptr);
    r.KiAttributeEnd();
    r.KiWorldEnd();
    r.KiFrameEnd();
    r.KiEnd();
}

// The same calls straight to the kit; what the wrapper leaves out is left out here too.
void kyIssueStraight(const QByteArray& file, KyCallArgs& a)
{
    // The wrapper turns shader names into paths by itself, so here it is done by hand. The arrays
    // are named variables because the kit is given pointers into them, which must stay valid
    // during the calls.
    const QByteArray pointlight = kyShaderFile("pointlight"), arealight = kyShaderFile("arealight"),
                     fog = kyShaderFile("fog"), bumpy = kyShaderFile("bumpy"), outside = kyShaderFile("outside"),
                     inside = kyShaderFile("inside"), plastic = kyShaderFile("plastic");
    // Changes only the pointer type the kit's headers ask for; the array of values behind it is
    // the same one the wrapper run passes.
    auto v = [](char** values) { return reinterpret_cast<RtPointer*>(values); };
    RiBegin(const_cast<char*>(file.constData()));
    RiErrorHandler(kyRecordError);
    RiMakeCubeFaceEnvironmentV((char*)"px.tif", (char*)"nx.tif", (char*)"py.tif", (char*)"ny.tif", (char*)"pz.tif",
                               (char*)"nz.tif", (char*)"cube.tdl", 95, RiGaussianFilter, 2, 2, 0, nullptr, nullptr);
    RiMakeLatLongEnvironmentV((char*)"sky.tif", (char*)"sky.tdl", RiBoxFilter, 1, 1, 0, nullptr, nullptr);
    RiMakeShadowV((char*)"depth.z", (char*)"depth.shd", 0, nullptr, nullptr);
    RiMakeTextureV((char*)"grid.tif", (char*)"grid.tdl", (char*)"periodic", (char*)"clamp", RiCatmullRomFilter, 2, 2,
                   0, nullptr, nullptr);
    RiFrameBegin(7);
    RiColorSamples(3, a.nRGB, a.nRGB);
    RiCropWindow(0.25f, 0.75f, 0, 0.5f);
    RiDepthOfField(8, 0.05f, 3);
    RiDisplayV((char*)"out.tif", (char*)"file", (char*)"rgba", 0, nullptr, nullptr);
    RiExposure(1.5f, 2.2f);
    RiFormat(64, 48, 1);
    RiFrameAspectRatio(4.0f / 3.0f);
    RiHiderV((char*)"hidden", 0, nullptr, nullptr);
    RiOptionV((char*)"limits", 1, a.bucketToken, v(a.bucketValue));
    RiPixelFilter(RiGaussianFilter, 2, 2);
    RiPixelSamples(3, 2);
    RiPixelVariance(0.01f);
    RiProjectionV((char*)"perspective", 1, a.fovToken, v(a.fovValue));
    RiQuantize((char*)"rgba", 255, 0, 255, 0.5f);
    RiRelativeDetail(0.75f);
    RiShutter(0, 0.5f);
    RiScreenWindow(-1.5f, 1.5f, -1, 1);
    RiClipping(0.1f, 100);
    // The imager's name is passed bare in both runs; it is the one shader call here that gets no
    // path.
    RiImagerV((char*)"background", 1, a.bgToken, v(a.bgValue));
    RiDeclare((char*)"mine", (char*)"uniform float");
    // The order from here on must follow kyIssueThroughWrapper line by line. A call added, moved
    // or given another argument there needs the same change here, unless it is one without effect.
    RiWorldBegin();
    RiAttributeBegin();
    RiTransformBegin();
    RiSolidBegin((char*)"primitive");
    RiMotionBeginV(2, a.times);
    RiTranslate(0, 0, 1);
    RiTranslate(0, 0, 2);
    RiMotionEnd();
    RiSolidEnd();
    RiTransformEnd();
    RiAttributeV((char*)"identifier", 1, a.nameToken, v(a.nameValue));
    RiBound(a.bound);
    RiColor(a.color);
    RiDetail(a.bound);
    RiDetailRange(0, 1, 10, 11);
    RiGeometricApproximation((char*)"flatness", 0.5f);
    // These handles belong to this run's context; those of the wrapper run ended with theirs and
    // cannot be reused.
    RtLightHandle light = RiLightSourceV(const_cast<char*>(pointlight.constData()), 1, a.intensityToken,
                                         v(a.intensityValue));
    RtLightHandle area = RiAreaLightSourceV(const_cast<char*>(arealight.constData()), 1, a.intensityToken,
                                            v(a.intensityValue));
    RiIlluminate(light, 0);
    RiIlluminate(area, 1);
    RiMatte(1);
    RiMatte(0);
    RiOpacity(a.opacity);
    RiOrientation((char*)"lh");
    RiReverseOrientation();
    RiShadingInterpolation((char*)"smooth");
    RiShadingRate(1.5f);
    RiSides(1);
    RiTextureCoordinates(0, 0, 1, 0, 0, 1, 1, 1);
    RiAtmosphereV(const_cast<char*>(fog.constData()), 0, nullptr, nullptr);
    RiDisplacementV(const_cast<char*>(bumpy.constData()), 0, nullptr, nullptr);
    RiExteriorV(const_cast<char*>(outside.constData()), 0, nullptr, nullptr);
    RiInteriorV(const_cast<char*>(inside.constData()), 0, nullptr, nullptr);
    RiSurfaceV(const_cast<char*>(plastic.constData()), 1, a.kdToken, v(a.kdValue));
    RiConcatTransform(a.matrix);
    RiCoordinateSystem((char*)"mine");
    RiCoordSysTransform((char*)"mine");
    RiIdentity();
    RiPerspective(30);
    RiRotate(30, 0, 1, 0);
    RiScale(1, 2, 3);
    RiSkew(10, 1, 0, 0, 0, 1, 0);
    RiTransform(a.matrix);
    RiTransformPoints((char*)"current", (char*)"world", 2, a.transformed);
    RiTranslate(1, 2, 3);
    RiBasis(RiBezierBasis, RI_BEZIERSTEP, RiBSplineBasis, RI_BSPLINESTEP);
    RiBasis(RiBezierBasis, RI_BEZIERSTEP, RiBezierBasis, RI_BEZIERSTEP);
    RiConeV(1, 0.5f, 360, 0, nullptr, nullptr);
    RiCurvesV((char*)"linear", 1, a.curveVerts, (char*)"nonperiodic", 2, a.curveTokens, v(a.curveValues));
    RiCylinderV(1, -1, 1, 270, 0, nullptr, nullptr);
    RiDiskV(0.5f, 1, 360, 0, nullptr, nullptr);
    RiGeneralPolygonV(1, a.tri, 1, a.pToken, v(a.p3Value));
    RiGeometryV((char*)"teapot", 0, nullptr, nullptr);
    RiHyperboloidV(a.point1, a.point2, 360, 0, nullptr, nullptr);
    RiNuPatchV(2, 2, a.uknot, 0, 1, 2, 2, a.vknot, 0, 1, 1, a.pToken, v(a.p4Value));
    RiParaboloidV(1, 0, 2, 360, 0, nullptr, nullptr);
    RiPatchV((char*)"bilinear", 1, a.pToken, v(a.p4Value));
    RiPatchMeshV((char*)"bilinear", 2, (char*)"nonperiodic", 2, (char*)"nonperiodic", 1, a.pToken, v(a.p4Value));
    RiPointsV(3, 1, a.pToken, v(a.p3Value));
    RiPointsGeneralPolygonsV(1, a.loops, a.tri, a.triVerts, 1, a.pToken, v(a.p3Value));
    RiPointsPolygonsV(1, a.tri, a.triVerts, 1, a.pToken, v(a.p3Value));
    RiPolygonV(3, 1, a.pToken, v(a.p3Value));
    RiSphereV(1, -1, 1, 360, 0, nullptr, nullptr);
    RiSubdivisionMeshV((char*)"catmull-clark", 1, a.quad, a.quadVerts, 0, nullptr, nullptr, nullptr, nullptr, 1,
                       a.pToken, v(a.p4Value));
    RiTorusV(1, 0.25f, 0, 360, 360, 0, nullptr, nullptr);
    // Follows the torus directly, as the calls the wrapper run makes in between write nothing.
    RiReadArchiveV((char*)"archive.rib", nullptr, 0, nullptr, nullptr);
    RiAttributeEnd();
    RiWorldEnd();
    RiFrameEnd();
    RiEnd();
}

// In this test's own home, so that the files of one test do not meet those of another.
QString kyRibPath(const char* name)
{
    return KyTestHome::path() + QLatin1Char('/') + QLatin1String(name);
}

QByteArray kyRead(const QString& path)
{
    return KyTestHome::readFile(path);
}

// The access the scene objects have: the public calls are open, the option calls and the
// context's blocks are the renderer's own.
template <class T>
concept KyCanBegin = requires(T& t) { t.KiBegin(nullptr); };
// Each concept asks whether the call compiles from outside the class. A protected member makes it
// false and is no compile error, which is what lets the access be asserted below.
template <class T>
concept KyCanEnd = requires(T& t) { t.KiEnd(); };
// Holds only if both calls are open, so its negation is satisfied as soon as one of them is
// closed.
template <class T>
concept KyCanFrame = requires(T& t) { t.KiFrameBegin(1); t.KiFrameEnd(); };
template <class T>
concept KyCanOption = requires(T& t) { t.KiOptionV(nullptr, 0, nullptr, nullptr); };
template <class T>
concept KyCanFormat = requires(T& t) { t.KiFormat(1, 1, 1.0f); };
template <class T>
concept KyCanScreenWindow = requires(T& t) { t.KiScreenWindow(0, 1, 0, 1); };
template <class T>
concept KyCanClip = requires(T& t) { t.KiClipping(0.1f, 1.0f); };
template <class T>
concept KyCanHandleErrors = requires(T& t) { t.KiErrorHandler(nullptr); };
template <class T>
concept KyCanWorld = requires(T& t) { t.KiWorldBegin(); t.KiWorldEnd(); };
// One shader call and one shape stand for the public scene calls.
template <class T>
concept KyCanSurface = requires(T& t) { t.KiSurfaceV(nullptr, 0, nullptr, nullptr); t.KiSphereV(1, -1, 1, 360, 0, nullptr, nullptr); };

// A change of access in the wrapper stops the build here and does not wait for a test run.
static_assert(!KyCanBegin<Ky3DelightDll> && !KyCanEnd<Ky3DelightDll> && !KyCanFrame<Ky3DelightDll>);
static_assert(!KyCanOption<Ky3DelightDll> && !KyCanFormat<Ky3DelightDll> && !KyCanScreenWindow<Ky3DelightDll>);
static_assert(!KyCanClip<Ky3DelightDll> && !KyCanHandleErrors<Ky3DelightDll>);
// The world block is open to scene objects although the context's begin and end are not.
static_assert(KyCanWorld<Ky3DelightDll> && KyCanSurface<Ky3DelightDll>);

// googletest builds a new fixture for each test, so each gets a fresh application core, which is
// gone again when the test ends.
class Ky3DelightDllTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no body uses kyApp without
        // a core.
        ASSERT_TRUE(m_core.init());
        // The list is global and outlives a test, so reports left by an earlier one would
        // otherwise count here.
        kyKitErrors.clear();
    }

    KyAppTestCore m_core;
};

} // namespace

// Makes the same scene twice, through the wrapper and straight to the kit, and compares the
// written files, the reported errors and the returned points. A forwarded call that drops, swaps
// or rounds an argument shows up as a difference in the text.
TEST_F(Ky3DelightDllTest, EveryForwardedCallWritesWhatTheKitWritesForTheSameRiCall)
{
    KyDelightTestRenderer renderer;
    // Two sets of equal values, because each run overwrites its own points.
    KyCallArgs wrapperArgs, straightArgs;
    kyIssueThroughWrapper(renderer, QFile::encodeName(kyRibPath("wrapper.rib")), wrapperArgs);
    // Copied before the list is cleared, as both runs report into the same one.
    const std::vector<std::string> wrapperErrors = kyKitErrors;
    kyKitErrors.clear();
    kyIssueStraight(QFile::encodeName(kyRibPath("straight.rib")), straightArgs);

    // Both contexts are closed by now, so the files are complete when they are read.
    const QByteArray wrapper = kyRead(kyRibPath("wrapper.rib"));
    const QByteArray straight = kyRead(kyRibPath("straight.rib"));
    // Two empty files would be equal too; this keeps the comparison from passing on nothing.
    ASSERT_FALSE(straight.isEmpty());
    EXPECT_EQ(wrapper.toStdString(), straight.toStdString());
    EXPECT_EQ(wrapperErrors, kyKitErrors);
    // The file holds the calls, not just their frame.
    for (const char* request : {"PixelFilter \"gaussian\" 2 2", "Surface \"", "Torus ", "SubdivisionMesh ",
                                "MakeCubeFaceEnvironment ", "ReadArchive \"archive.rib\"", "Imager \"background\""})
        EXPECT_TRUE(wrapper.contains(request)) << request;
    // Looks for the compiled file's full path, which the comparison alone would not prove if both
    // runs left it out.
    EXPECT_TRUE(wrapper.contains(kyShaderFile("plastic")));
    // The points came back transformed the same way.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(wrapperArgs.transformed[i][k], straightArgs.transformed[i][k]);
}

// Compares a world block holding just these calls with an empty one. If the two files are equal,
// none of the eleven calls wrote anything.
TEST_F(Ky3DelightDllTest, CallsWithoutAKitCounterpartAddNothingAndAnswerNull)
{
    KyDelightTestRenderer renderer;
    KyCallArgs a;
    const QByteArray calls = QFile::encodeName(kyRibPath("calls.rib"));
    renderer.KiBegin(const_cast<char*>(calls.constData()));
    renderer.KiWorldBegin();
    EXPECT_EQ(renderer.KiGetContext(), nullptr);
    EXPECT_EQ(renderer.KiObjectBegin(), nullptr);
    // The arguments are not null here, so the calls are shown to write nothing even when they are
    // given something to work on.
    renderer.KiContext((char*)"context");
    renderer.KiObjectInstance((char*)"object");
    renderer.KiObjectEnd();
    renderer.KiBlobbyV(1, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    renderer.KiTrimCurve(1, a.loops, a.tri, a.uknot, a.uknot, a.vknot, a.tri, a.p3, a.p3, a.p3);
    renderer.KiProcedural((char*)"data", a.bound, nullptr, nullptr);
    renderer.KiProcDelayedReadArchive((char*)"archive.rib", 1);
    renderer.KiProcRunProgram((char*)"program", 1);
    renderer.KiProcDynamicLoad((char*)"library", 1);
    renderer.KiWorldEnd();
    renderer.KiEnd();

    // The yardstick is made straight with the kit, so it also holds the header and the world's
    // frame that the kit writes for any scene.
    const QByteArray none = QFile::encodeName(kyRibPath("none.rib"));
    RiBegin(const_cast<char*>(none.constData()));
    RiWorldBegin();
    RiWorldEnd();
    RiEnd();
    EXPECT_EQ(kyRead(kyRibPath("calls.rib")).toStdString(), kyRead(kyRibPath("none.rib")).toStdString());
}

// On success the answer is the caller's own array, on failure null, so a caller can test the
// result and go on using its points.
TEST_F(Ky3DelightDllTest, TransformPointsAnswersTheKitsPointer)
{
    KyDelightTestRenderer renderer;
    float points[1][3] = {{1, 2, 3}};
    renderer.KiBegin(nullptr);
    // Takes the report of the failing call below into the list; the test itself looks at the
    // returned pointer only.
    renderer.KiErrorHandler(kyRecordError);
    EXPECT_EQ(renderer.KiTransformPoints((char*)"current", (char*)"camera", 1, points), points);
    // A space the kit does not know fails there.
    EXPECT_EQ(renderer.KiTransformPoints((char*)"current", (char*)"nowhere", 1, points), nullptr);
    renderer.KiEnd();
}

// Issues each kind of shader call with one parameter and then reads the file as text, where path
// and value must stand in the same request.
TEST_F(Ky3DelightDllTest, ShaderCallsGiveTheKitTheCompiledFileAndPassTheirParameters)
{
    KyDelightTestRenderer renderer;
    KyCallArgs a;
    const QByteArray file = QFile::encodeName(kyRibPath("shaders.rib"));
    renderer.KiBegin(const_cast<char*>(file.constData()));
    // Comes before the world block because the imager is an option of the whole picture.
    renderer.KiImagerV((char*)"background", 1, a.bgToken, a.bgValue);
    renderer.KiWorldBegin();
    renderer.KiAreaLightSourceV((char*)"arealight", 1, a.intensityToken, a.intensityValue);
    renderer.KiAtmosphereV((char*)"fog", 1, a.kdToken, a.kdValue);
    renderer.KiDisplacementV((char*)"bumpy", 1, a.kdToken, a.kdValue);
    renderer.KiExteriorV((char*)"outside", 1, a.kdToken, a.kdValue);
    renderer.KiInteriorV((char*)"inside", 1, a.kdToken, a.kdValue);
    renderer.KiLightSourceV((char*)"pointlight", 1, a.intensityToken, a.intensityValue);
    renderer.KiSurfaceV((char*)"plastic", 1, a.kdToken, a.kdValue);
    // A name that already has a folder is not put into the shaders folder; it just gains the
    // extension and arrives as /data/sh/my.sdl.
    renderer.KiSurfaceV((char*)"/data/sh/my", 0, nullptr, nullptr);
    renderer.KiWorldEnd();
    renderer.KiEnd();

    const QString rib = QString::fromUtf8(kyRead(kyRibPath("shaders.rib")));
    const QString shaders = kyApp->getShadersPath();
    // Values as the kit prints them: the float 0.6f is written as 0.6 and 2.5f as 2.5, in brackets
    // after the quoted declaration.
    const struct
    {
        const char* request;
        const char* shader;
        const char* parameters;
    } expected[] = {
        {"AreaLightSource", "arealight", "\"uniform float intensity\" [2.5]"},
        {"Atmosphere", "fog", "\"uniform float Kd\" [0.6]"},
        {"Displacement", "bumpy", "\"uniform float Kd\" [0.6]"},
        {"Exterior", "outside", "\"uniform float Kd\" [0.6]"},
        {"Interior", "inside", "\"uniform float Kd\" [0.6]"},
        {"LightSource", "pointlight", "\"uniform float intensity\" [2.5]"},
        {"Surface", "plastic", "\"uniform float Kd\" [0.6]"},
    };
    // "LightSource" is also the end of "AreaLightSource", but the shader's path is part of the
    // text searched for, so the point light cannot match the area light's line.
    for (const auto& e : expected) {
        const QString line = QStringLiteral("%1 \"%2/%3.sdl\"").arg(QLatin1String(e.request), shaders, QLatin1String(e.shader));
        const qsizetype at = rib.indexOf(line);
        ASSERT_GE(at, 0) << line.toStdString() << "\n" << rib.toStdString();
        // Cuts the text at the end of the line, so that a parameter of a later request cannot
        // satisfy the check; five of the requests carry the same Kd.
        const QString rest = rib.mid(at, rib.indexOf(QLatin1Char('\n'), at) - at);
        EXPECT_TRUE(rest.contains(QLatin1String(e.parameters))) << rest.toStdString();
        // Never the bare name.
        EXPECT_FALSE(rib.contains(QStringLiteral("%1 \"%2\"").arg(QLatin1String(e.request), QLatin1String(e.shader))));
    }
    // The exception to the rule above: the imager keeps its bare name.
    EXPECT_TRUE(rib.contains(QStringLiteral("Imager \"background\""))) << rib.toStdString();
    EXPECT_TRUE(rib.contains(QStringLiteral("Surface \"/data/sh/my.sdl\""))) << rib.toStdString();
}

// Compares addresses, not results. A filter with the same curve but its own function would fail
// here, and the kit could no longer write it by its name.
TEST_F(Ky3DelightDllTest, TheFiltersAreTheKitsOwn)
{
    EXPECT_EQ(KiBoxFilter, &RiBoxFilter);
    EXPECT_EQ(KiTriangleFilter, &RiTriangleFilter);
    EXPECT_EQ(KiCatmullRomFilter, &RiCatmullRomFilter);
    EXPECT_EQ(KiBesselFilter, &RiBesselFilter);
    EXPECT_EQ(KiGaussianFilter, &RiGaussianFilter);
    EXPECT_EQ(KiSincFilter, &RiSincFilter);
    EXPECT_EQ(KiBlackmanHarrisFilter, &RiBlackmanHarrisFilter);
    EXPECT_EQ(KiMitchellFilter, &RiMitchellFilter);
}

// Puts each query to the wrapper and to the kit and expects the same answer. The current shader
// belongs to the kit and not to the object asked, which is why two renderers take turns here.
TEST_F(Ky3DelightDllTest, ShaderQueriesAnswerAsTheKitAndShareOneCurrentShader)
{
    // The compiled shaders are read from the build tree's home, as this test copies none into its
    // own.
    const QByteArray shaders = QFile::encodeName(KyTestHome::buildHome() + QStringLiteral("/shaders"));
    // Tells a shader that was never built from a query that fails.
    ASSERT_TRUE(QFile::exists(KyTestHome::buildHome() + QStringLiteral("/shaders/kyplastic.sdl")));
    KyDelightTestRenderer first, second;
    EXPECT_EQ(first.KSlo_SetPath(shaders.constData()), 0);
    // The bare name is enough, as the path set before supplies the folder; zero means success for
    // both calls.
    ASSERT_EQ(first.KSlo_SetShader("kyplastic"), 0);
    // The second object sees the shader the first one set.
    EXPECT_STREQ(second.KSlo_GetName(), "kyplastic");
    // Cast to int because the wrapper and the kit each have an enumeration of their own; the
    // numbers behind them must agree.
    EXPECT_EQ(int(second.KSlo_GetType()), int(Slo_GetType()));
    EXPECT_EQ(second.KSlo_GetType(), KSLO_TYPE_SURFACE);
    const int n = second.KSlo_GetNArgs();
    // With no arguments the loop below would check nothing and still pass.
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, Slo_GetNArgs());
    // Ids start at 1, not 0, and the last one is n itself; n + 1 is asked for after the loop and
    // answers null.
    for (int id = 1; id <= n; ++id) {
        kslovissymdef* arg = first.KSlo_GetArgById(id);
        ASSERT_NE(arg, nullptr);
        // The same address means that the wrapper hands out the kit's own record, not a copy. The
        // two record types are unrelated to the compiler, hence the void pointers.
        EXPECT_EQ(static_cast<void*>(arg), static_cast<void*>(Slo_GetArgById(id)));
        EXPECT_EQ(static_cast<void*>(second.KSlo_GetArgByName(arg->svd_name)), static_cast<void*>(arg));
        // Reads one record through both types, so a field laid out differently in the wrapper's
        // struct would be noticed.
        EXPECT_EQ(int(arg->svd_type), int(Slo_GetArgById(id)->svd_type));
        EXPECT_STREQ(first.KSlo_TypetoStr(arg->svd_type), Slo_TypetoStr(SLO_TYPE(arg->svd_type)));
        EXPECT_STREQ(first.KSlo_StortoStr(arg->svd_storage), Slo_StortoStr(SLO_STORAGE(arg->svd_storage)));
        EXPECT_STREQ(first.KSlo_DetailtoStr(arg->svd_detail), Slo_DetailtoStr(SLO_DETAIL(arg->svd_detail)));
        // Asked for each argument, array or not; what counts is that both give the same answer,
        // whatever it is.
        EXPECT_EQ(static_cast<void*>(first.KSlo_GetArrayArgElement(arg, 0)),
                  static_cast<void*>(Slo_GetArrayArgElement(Slo_GetArgById(id), 0)));
    }
    EXPECT_EQ(first.KSlo_GetArgById(n + 1), nullptr);
    // The annotation queries are compared with the kit's answers and not with fixed values, so the
    // test does not depend on what the shader is annotated with.
    EXPECT_EQ(first.KSlo_GetNAnnotations(), Slo_GetNAnnotations());
    EXPECT_EQ(first.KSlo_GetAnnotationKeyById(1), Slo_GetAnnotationKeyById(1));
    EXPECT_EQ(first.KSlo_GetAnnotationByKey("none"), Slo_GetAnnotationByKey("none"));
    // Ended through the second object although the first one set it; the first then has no shader
    // either, and id 1, which gave a record in the loop, now answers null.
    second.KSlo_EndShader();
    EXPECT_EQ(first.KSlo_GetNArgs(), Slo_GetNArgs());
    EXPECT_EQ(first.KSlo_GetArgById(1), nullptr);
}
