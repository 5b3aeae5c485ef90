/*
 * Turns each renderer call into a line of text appended to calls, and renders nothing. The
 * overrides hand their arguments to record, or to recordPairs when they end in a list of tokens
 * and values; both get the text of an argument from the kyTestArg overload its static type
 * selects. recordPairs also keeps the list in lastTokens and lastValues and then goes through
 * record, so calls grows in one place. Results need no work: calls that make a handle return the
 * shared text of handle(), KiTransformPoints returns its own input, and the queries answer null,
 * false or an empty string, save getShaderExtension.
 */
#include "kytestrenderer.h"

#include "render/kyrenderhandler.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QList>

#include <algorithm>

namespace {

// These overloads have to be declared ahead of record: built-in types such as int and float bring
// no namespace of their own to the lookup at instantiation, so an overload for them added further
// down would not be found.
QString kyTestArg(int v)
{
    return QString::number(v);
}

// The short is promoted to int for QString::number, so an onOff of 1 is written as "1", just as an
// int would be.
QString kyTestArg(short v)
{
    return QString::number(v);
}

QString kyTestArg(float v)
{
    // QString::number writes six significant digits by default: 0.1f gives "0.1" and 1234567 gives
    // "1.23457e+06", so floats that differ only beyond the sixth digit give the same text.
    return QString::number(double(v));
}

// Being no template, this wins over the pointer template below for a char*, so names and handles
// are written out. A const char* does not fit it and would come out of the template as "ptr".
QString kyTestArg(char* text)
{
    // Each byte up to the terminating zero becomes one character. A null pointer and the text
    // "null" read alike in the line, and an empty text leaves an empty part, seen only as an extra
    // space.
    return text ? QString::fromLatin1(text) : QStringLiteral("null");
}

QString kyTestArg(const QString& text)
{
    return text;
}

// Stands for whatever options were passed: two calls with different settings give the same word.
QString kyTestArg(const KyRenderOptions&)
{
    return QStringLiteral("options");
}

template <class T>
QString kyTestArg(const QList<T>& list)
{
    // Only the size is written, and as two words: three lights give "list 3". The elements are not
    // looked at.
    return QStringLiteral("list %1").arg(list.size());
}

// Takes the pointers that have no overload of their own, to objects, arrays and functions alike.
// The pointer is only tested against null and never followed, so what it points to does not show
// in the line.
template <class T>
QString kyTestArg(T* pointer)
{
    return pointer ? QStringLiteral("ptr") : QStringLiteral("null");
}

} // namespace

// The arguments come by const reference with their types intact, so short, float and char* each
// reach their own overload.
template <class... Args>
void KyTestRenderer::record(const char* call, const Args&... args)
{
    // The list starts with the call's name, and the fold below appends one text per argument from
    // left to right. With no arguments the fold is just parts, so KiWorldBegin gives that single
    // word.
    QStringList parts{QString::fromLatin1(call)};
    (parts << ... << kyTestArg(args));
    // Nothing is quoted, so a text with spaces spreads over several words: KiDeclare with "Kd" and
    // "uniform float" gives "KiDeclare Kd uniform float".
    calls << parts.join(QLatin1Char(' '));
}

// The list leads the parameters because the pack has to stand last to be deduced, yet in the line
// n follows the fixed arguments, as it does in the calls. KiSurfaceV with the name matte and the
// tokens Ka and Kd gives "KiSurfaceV matte 2 [Ka Kd]".
template <class... Args>
void KyTestRenderer::recordPairs(int n, char** tokens, char** values, const char* call, const Args&... args)
{
    // Both are emptied first, so they describe the latest list call alone. Calls that go straight
    // to record leave them as they were.
    lastTokens.clear();
    lastValues.clear();
    QStringList names;
    // With n at zero or below the loop does not run and neither array is read, so both may be null
    // then. Otherwise each must hold n entries.
    for (int i = 0; i < n; ++i) {
        lastTokens.emplace_back(tokens[i]);
        lastValues.push_back(values[i]);
        // A null token gives an empty name here and not the word "null", since it does not pass
        // through kyTestArg.
        names << QString::fromLatin1(tokens[i]);
    }
    // record has to come first: it appends the line that calls.last() then extends. In the other
    // order the brackets would land on the line of the call before, or last() would meet an empty
    // list. A call without pairs ends in "0 []".
    record(call, args..., n);
    calls.last() += QStringLiteral(" [%1]").arg(names.join(QLatin1Char(' ')));
}

KyTestRenderer::KyTestRenderer() = default;

KyTestRenderer::~KyTestRenderer() = default;

char* KyTestRenderer::handle()
{
    // Static, so the pointer outlives the call and is the same each time, and not const because
    // the Ki calls deal in char*. Given back to KiIlluminate with 1, it produces "KiIlluminate
    // handle 1".
    static char text[] = "handle";
    return text;
}

void KyTestRenderer::KiWorldBegin()
{
    record("KiWorldBegin");
}

void KyTestRenderer::KiWorldEnd()
{
    record("KiWorldEnd");
}

char* KyTestRenderer::KiGetContext()
{
    record("KiGetContext");
    return handle();
}

void KyTestRenderer::KiContext(char* context)
{
    record("KiContext", context);
}

void KyTestRenderer::KiAttributeBegin()
{
    record("KiAttributeBegin");
}

void KyTestRenderer::KiAttributeEnd()
{
    record("KiAttributeEnd");
}

void KyTestRenderer::KiTransformBegin()
{
    record("KiTransformBegin");
}

void KyTestRenderer::KiTransformEnd()
{
    record("KiTransformEnd");
}

void KyTestRenderer::KiSolidBegin(char* operation)
{
    record("KiSolidBegin", operation);
}

void KyTestRenderer::KiSolidEnd()
{
    record("KiSolidEnd");
}

void KyTestRenderer::KiMotionBeginV(int n, float* times)
{
    // std::max keeps the end of the range from falling before its start: an n of -1 leaves
    // lastTimes empty, though the line still shows -1. For a positive n, times must point to at
    // least n floats.
    lastTimes.assign(times, times + std::max(n, 0));
    // The times 0 and 0.5 give only "KiMotionBeginV 2 ptr"; their values have to be read from
    // lastTimes.
    record("KiMotionBeginV", n, times);
}

void KyTestRenderer::KiMotionEnd()
{
    record("KiMotionEnd");
}

char* KyTestRenderer::KiDeclare(char* name, char* declaration)
{
    record("KiDeclare", name, declaration);
    return handle();
}

void KyTestRenderer::KiImagerV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiImagerV", name);
}

void KyTestRenderer::KiScreenWindow(float left, float right, float bottom, float top)
{
    record("KiScreenWindow", left, right, bottom, top);
}

void KyTestRenderer::KiAttributeV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiAttributeV", name);
}

void KyTestRenderer::KiBound(float* bound)
{
    record("KiBound", bound);
}

void KyTestRenderer::KiColor(float* color)
{
    // The line is "KiColor ptr" for any colour, so a test learns from it that a colour was passed
    // and not which one.
    record("KiColor", color);
}

void KyTestRenderer::KiDetail(float* bound)
{
    record("KiDetail", bound);
}

void KyTestRenderer::KiDetailRange(float minVisible, float lowerTransition, float upperTransition, float maxVisible)
{
    record("KiDetailRange", minVisible, lowerTransition, upperTransition, maxVisible);
}

void KyTestRenderer::KiGeometricApproximation(char* type, float value)
{
    record("KiGeometricApproximation", type, value);
}

void KyTestRenderer::KiIlluminate(char* light, short onOff)
{
    record("KiIlluminate", light, onOff);
}

void KyTestRenderer::KiMatte(short onOff)
{
    record("KiMatte", onOff);
}

void KyTestRenderer::KiOpacity(float* color)
{
    record("KiOpacity", color);
}

void KyTestRenderer::KiOrientation(char* orientation)
{
    record("KiOrientation", orientation);
}

void KyTestRenderer::KiReverseOrientation()
{
    record("KiReverseOrientation");
}

void KyTestRenderer::KiShadingInterpolation(char* type)
{
    record("KiShadingInterpolation", type);
}

void KyTestRenderer::KiShadingRate(float size)
{
    record("KiShadingRate", size);
}

void KyTestRenderer::KiSides(int sides)
{
    record("KiSides", sides);
}

void KyTestRenderer::KiTextureCoordinates(float s1, float t1, float s2, float t2, float s3, float t3, float s4, float t4)
{
    record("KiTextureCoordinates", s1, t1, s2, t2, s3, t3, s4, t4);
}

// Returns the same handle as KiLightSourceV, so the two kinds of light differ in their lines but
// not in what comes back.
char* KyTestRenderer::KiAreaLightSourceV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiAreaLightSourceV", name);
    return handle();
}

void KyTestRenderer::KiAtmosphereV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiAtmosphereV", name);
}

void KyTestRenderer::KiDisplacementV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiDisplacementV", name);
}

void KyTestRenderer::KiExteriorV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiExteriorV", name);
}

void KyTestRenderer::KiInteriorV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiInteriorV", name);
}

char* KyTestRenderer::KiLightSourceV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiLightSourceV", name);
    return handle();
}

void KyTestRenderer::KiSurfaceV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiSurfaceV", name);
}

// The array parameter is really a pointer to rows of four floats, so the pointer template takes it
// with T as float[4], and the sixteen numbers are not kept.
void KyTestRenderer::KiConcatTransform(float transform[4][4])
{
    record("KiConcatTransform", transform);
}

void KyTestRenderer::KiCoordinateSystem(char* space)
{
    record("KiCoordinateSystem", space);
}

void KyTestRenderer::KiCoordSysTransform(char* space)
{
    record("KiCoordSysTransform", space);
}

void KyTestRenderer::KiIdentity()
{
    record("KiIdentity");
}

void KyTestRenderer::KiPerspective(float fov)
{
    record("KiPerspective", fov);
}

void KyTestRenderer::KiRotate(float angle, float dx, float dy, float dz)
{
    record("KiRotate", angle, dx, dy, dz);
}

void KyTestRenderer::KiScale(float sx, float sy, float sz)
{
    record("KiScale", sx, sy, sz);
}

void KyTestRenderer::KiSkew(float angle, float dx1, float dy1, float dz1, float dx2, float dy2, float dz2)
{
    record("KiSkew", angle, dx1, dy1, dz1, dx2, dy2, dz2);
}

void KyTestRenderer::KiTransform(float transform[4][4])
{
    record("KiTransform", transform);
}

auto KyTestRenderer::KiTransformPoints(char* fromSpace, char* toSpace, int n, float (*points)[3]) -> float (*)[3]
{
    record("KiTransformPoints", fromSpace, toSpace, n, points);
    // The caller gets its own array back with the points unchanged, so there is no new storage to
    // free. Three points from world to camera are recorded as "KiTransformPoints world camera 3
    // ptr".
    return points;
}

void KyTestRenderer::KiTranslate(float dx, float dy, float dz)
{
    record("KiTranslate", dx, dy, dz);
}

void KyTestRenderer::KiClipping(float hither, float yon)
{
    record("KiClipping", hither, yon);
}

void KyTestRenderer::KiBasis(float uBasis[4][4], int uStep, float vBasis[4][4], int vStep)
{
    record("KiBasis", uBasis, uStep, vBasis, vStep);
}

void KyTestRenderer::KiBlobbyV(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiBlobbyV", nleaf, ncode, code, nflt, flt, nstr, str);
}

void KyTestRenderer::KiConeV(float height, float radius, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiConeV", height, radius, thetaMax);
}

void KyTestRenderer::KiCurvesV(char* type, int ncurves, int* nvertices, char* wrap, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiCurvesV", type, ncurves, nvertices, wrap);
}

void KyTestRenderer::KiCylinderV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiCylinderV", radius, zMin, zMax, thetaMax);
}

void KyTestRenderer::KiDiskV(float height, float radius, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiDiskV", height, radius, thetaMax);
}

void KyTestRenderer::KiGeneralPolygonV(int nloops, int* nverts, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiGeneralPolygonV", nloops, nverts);
}

void KyTestRenderer::KiGeometryV(char* type, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiGeometryV", type);
}

void KyTestRenderer::KiHyperboloidV(float* point1, float* point2, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiHyperboloidV", point1, point2, thetaMax);
}

void KyTestRenderer::KiNuPatchV(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder, float* vknot, float vmin, float vmax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiNuPatchV", nu, uorder, uknot, umin, umax, nv, vorder, vknot, vmin, vmax);
}

void KyTestRenderer::KiParaboloidV(float rMax, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiParaboloidV", rMax, zMin, zMax, thetaMax);
}

void KyTestRenderer::KiPatchV(char* type, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiPatchV", type);
}

void KyTestRenderer::KiPatchMeshV(char* type, int nu, char* uwrap, int nv, char* vwrap, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiPatchMeshV", type, nu, uwrap, nv, vwrap);
}

void KyTestRenderer::KiPointsV(int npoints, int n, char** tokens, char** values)
{
    // Two counts stand side by side in the line, npoints and then the number of pairs: four points
    // with the single token P give "KiPointsV 4 1 [P]".
    recordPairs(n, tokens, values, "KiPointsV", npoints);
}

void KyTestRenderer::KiPointsGeneralPolygonsV(int npolys, int* nloops, int* nverts, int* verts, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiPointsGeneralPolygonsV", npolys, nloops, nverts, verts);
}

void KyTestRenderer::KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiPointsPolygonsV", npolys, nverts, verts);
}

void KyTestRenderer::KiPolygonV(int nverts, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiPolygonV", nverts);
}

void KyTestRenderer::KiSphereV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiSphereV", radius, zMin, zMax, thetaMax);
}

void KyTestRenderer::KiSubdivisionMeshV(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags, int* nargs, int* intargs, float* floatargs, int n, char** tokens, char** values)
{
    // tags is a char** like tokens, but as a fixed argument it comes out as "ptr". The brackets
    // and lastTokens hold the closing list alone.
    recordPairs(n, tokens, values, "KiSubdivisionMeshV", scheme, nfaces, nverts, verts, ntags, tags, nargs, intargs, floatargs);
}

void KyTestRenderer::KiTorusV(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiTorusV", majorRadius, minorRadius, phiMin, phiMax, thetaMax);
}

void KyTestRenderer::KiTrimCurve(int nloops, int* ncurves, int* order, float* knot, float* min, float* max, int* np, float* u, float* v, float* w)
{
    // There is no token list here, so lastTokens and lastValues still belong to an earlier call
    // afterwards.
    record("KiTrimCurve", nloops, ncurves, order, knot, min, max, np, u, v, w);
}

// data is written as text, so it has to be null or end in a zero byte. Neither subdivide nor
// freeFunc is called, and data stays with the caller.
void KyTestRenderer::KiProcedural(char* data, float* bound, KyProcSubdivFunc subdivide, KyProcFreeFunc freeFunc)
{
    record("KiProcedural", data, bound, subdivide, freeFunc);
}

void KyTestRenderer::KiProcDelayedReadArchive(char* data, float detail)
{
    record("KiProcDelayedReadArchive", data, detail);
}

void KyTestRenderer::KiProcRunProgram(char* data, float detail)
{
    record("KiProcRunProgram", data, detail);
}

void KyTestRenderer::KiProcDynamicLoad(char* data, float detail)
{
    record("KiProcDynamicLoad", data, detail);
}

char* KyTestRenderer::KiObjectBegin()
{
    record("KiObjectBegin");
    return handle();
}

void KyTestRenderer::KiObjectEnd()
{
    record("KiObjectEnd");
}

// The parameter hides the static handle() inside this method. What is written is the text it
// points to.
void KyTestRenderer::KiObjectInstance(char* handle)
{
    record("KiObjectInstance", handle);
}

void KyTestRenderer::KiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex, float fov, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiMakeCubeFaceEnvironmentV", px, nx, py, ny, pz, nz, tex, fov, filter, swidth, twidth);
}

void KyTestRenderer::KiMakeLatLongEnvironmentV(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiMakeLatLongEnvironmentV", pic, tex, filter, swidth, twidth);
}

void KyTestRenderer::KiMakeShadowV(char* pic, char* tex, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiMakeShadowV", pic, tex);
}

void KyTestRenderer::KiMakeTextureV(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiMakeTextureV", pic, tex, swrap, twrap, filter, swidth, twidth);
}

// The archive is not opened and callback is not called, so reading one leaves a single line
// whatever the archive holds.
void KyTestRenderer::KiReadArchiveV(char* name, KyArchiveCallback callback, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiReadArchiveV", name, callback);
}

// n is a fixed argument here and not the length of a token list, which is why this uses record: 3
// with two arrays gives "KiColorSamples 3 ptr ptr".
void KyTestRenderer::KiColorSamples(int n, float* nRGB, float* RGBn)
{
    record("KiColorSamples", n, nRGB, RGBn);
}

void KyTestRenderer::KiCropWindow(float xMin, float xMax, float yMin, float yMax)
{
    record("KiCropWindow", xMin, xMax, yMin, yMax);
}

void KyTestRenderer::KiDepthOfField(float fStop, float focalLength, float focalDistance)
{
    record("KiDepthOfField", fStop, focalLength, focalDistance);
}

void KyTestRenderer::KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiDisplayV", name, type, mode);
}

void KyTestRenderer::KiExposure(float gain, float gamma)
{
    record("KiExposure", gain, gamma);
}

void KyTestRenderer::KiFormat(int xResolution, int yResolution, float pixelAspect)
{
    record("KiFormat", xResolution, yResolution, pixelAspect);
}

void KyTestRenderer::KiFrameAspectRatio(float aspect)
{
    record("KiFrameAspectRatio", aspect);
}

void KyTestRenderer::KiHiderV(char* type, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiHiderV", type);
}

void KyTestRenderer::KiOptionV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiOptionV", name);
}

void KyTestRenderer::KiPixelFilter(KyFilterFunc filter, float xWidth, float yWidth)
{
    record("KiPixelFilter", filter, xWidth, yWidth);
}

void KyTestRenderer::KiPixelSamples(float xSamples, float ySamples)
{
    record("KiPixelSamples", xSamples, ySamples);
}

void KyTestRenderer::KiPixelVariance(float variation)
{
    record("KiPixelVariance", variation);
}

void KyTestRenderer::KiProjectionV(char* name, int n, char** tokens, char** values)
{
    recordPairs(n, tokens, values, "KiProjectionV", name);
}

void KyTestRenderer::KiQuantize(char* type, int one, int min, int max, float amplitude)
{
    record("KiQuantize", type, one, min, max, amplitude);
}

void KyTestRenderer::KiRelativeDetail(float relativeDetail)
{
    record("KiRelativeDetail", relativeDetail);
}

void KyTestRenderer::KiShutter(float open, float close)
{
    record("KiShutter", open, close);
}

KyOptionsFrame* KyTestRenderer::createOptionsFrame()
{
    record("createOptionsFrame");
    return nullptr;
}

// The handler is noted but not called, and false comes back at once. With a handler and no camera
// the line is "render ptr null options".
bool KyTestRenderer::render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options)
{
    record("render", handler, camera, options);
    return false;
}

// The lists come as non-const references but are only counted: one light and two nodes, with
// handler and camera set, give "customRender ptr ptr list 1 list 2 options".
bool KyTestRenderer::customRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*>& lights, QList<KyNode*>& nodes, const KyRenderOptions& options)
{
    record("customRender", handler, camera, lights, nodes, options);
    return false;
}

// output is recorded as it came in and is not filled, and the result is a null QString. When
// output is empty the line ends in a space after the path.
QString KyTestRenderer::compileShader(const QString& shaderPath, QString& output)
{
    record("compileShader", shaderPath, output);
    return QString();
}

KyShaderDescription* KyTestRenderer::getShaderInfo(const QString& shaderPath)
{
    record("getShaderInfo", shaderPath);
    return nullptr;
}

void KyTestRenderer::killRender()
{
    record("killRender");
}

QString KyTestRenderer::getShaderExtension()
{
    record("getShaderExtension");
    return shaderExtension;
}

// Answers false even right after render, as no state is kept. The question itself adds a line, so
// code that polls it shifts the entries that follow in calls.
bool KyTestRenderer::isRendering()
{
    record("isRendering");
    return false;
}

QString KyTestRenderer::getName()
{
    record("getName");
    return QString();
}

KyNode* KyTestRenderer::getCurrentNode()
{
    record("getCurrentNode");
    return nullptr;
}

// A null name is still visible: the line reads "KiBegin null" and not the bare call name.
void KyTestRenderer::KiBegin(char* name)
{
    record("KiBegin", name);
}

void KyTestRenderer::KiEnd()
{
    record("KiEnd");
}

void KyTestRenderer::KiFrameBegin(int frame)
{
    record("KiFrameBegin", frame);
}

// Begin and end calls are not matched against each other. An end without its begin is recorded
// like any other call, so a test that wants them balanced has to check the order in calls.
void KyTestRenderer::KiFrameEnd()
{
    record("KiFrameEnd");
}
