/*
 * Carries the core's scene calls and shader queries over to the renderer kit. Scene calls go
 * straight through in the order they are made, with parameter values only recast; the graphics
 * state they build up lives in the kit, not here. Shader names for lights, surfaces, displacements
 * and volumes first pass through resolveShaderName to become file names. The shader queries return
 * the kit's own records under the core's types, which works only because the layouts are checked
 * at compile time. Begin and end calls must be paired and nested by the caller, as nothing here
 * checks them.
 */
#include "ky3delightdll.h"

#include <rikit.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstddef>

// These pointers hold the kit's own filter functions, so a filter chosen through them can be
// handed to KiPixelFilter or the texture-making calls without any translation.
KyFilterFunc KiBoxFilter = RiBoxFilter;
KyFilterFunc KiTriangleFilter = RiTriangleFilter;
KyFilterFunc KiCatmullRomFilter = RiCatmullRomFilter;
KyFilterFunc KiBesselFilter = RiBesselFilter;
KyFilterFunc KiGaussianFilter = RiGaussianFilter;
KyFilterFunc KiSincFilter = RiSincFilter;
KyFilterFunc KiBlackmanHarrisFilter = RiBlackmanHarrisFilter;
KyFilterFunc KiMitchellFilter = RiMitchellFilter;

// The query's records are the kit's: the same layout, field for field.
static_assert(sizeof(kslovissymdef) == sizeof(SLO_VISSYMDEF));
// kyArg casts records instead of copying them, so each field must sit at the same offset on both
// sides. If a kit header moves one, the build stops here rather than the queries reading wrong
// memory.
static_assert(offsetof(kslovissymdef, svd_name) == offsetof(SLO_VISSYMDEF, svd_name));
static_assert(offsetof(kslovissymdef, svd_type) == offsetof(SLO_VISSYMDEF, svd_type));
static_assert(offsetof(kslovissymdef, svd_storage) == offsetof(SLO_VISSYMDEF, svd_storage));
static_assert(offsetof(kslovissymdef, svd_detail) == offsetof(SLO_VISSYMDEF, svd_detail));
static_assert(offsetof(kslovissymdef, svd_spacename) == offsetof(SLO_VISSYMDEF, svd_spacename));
static_assert(offsetof(kslovissymdef, svd_arraylen) == offsetof(SLO_VISSYMDEF, svd_arraylen));
static_assert(offsetof(kslovissymdef, svd_default) == offsetof(SLO_VISSYMDEF, svd_default));
static_assert(offsetof(kslovissymdef, svd_valisvalid) == offsetof(SLO_VISSYMDEF, svd_valisvalid));
// The enumerations are converted by number in the queries below, so equal names must have equal
// values. One enumerator of each is compared.
static_assert(sizeof(KSLO_TYPE) == sizeof(SLO_TYPE) && int(KSLO_TYPE_MATRIX) == int(SLO_TYPE_MATRIX));
static_assert(int(KSLO_STOR_GSTATE) == int(SLO_STOR_GSTATE) && int(KSLO_DETAIL_UNIFORM) == int(SLO_DETAIL_UNIFORM));

namespace {

// The core passes its parameter values as char pointers; the kit takes them as untyped pointers.
inline RtPointer* kyValues(char** values)
{
    // The array is reinterpreted in place, not copied. This works because char* and void* have the
    // same representation.
    return reinterpret_cast<RtPointer*>(values);
}

// The caller receives the kit's own record, not a copy, and a null result stays null through the
// cast.
inline kslovissymdef* kyArg(SLO_VISSYMDEF* arg)
{
    return reinterpret_cast<kslovissymdef*>(arg);
}

} // namespace

Ky3DelightDll::Ky3DelightDll() = default;

Ky3DelightDll::~Ky3DelightDll() = default;

// Turns a shader name into the encoded file name the kit is given. Names are expected without an
// extension: if getShaderExtension() gives "ext", "/lib/wood" becomes "/lib/wood.ext", and a name
// that already ended in ".ext" would get it twice.
QByteArray Ky3DelightDll::resolveShaderName(const char* name)
{
    const QString text = QFile::decodeName(name);
    // An absolute name is a file already: only the extension is missing.
    if (QDir::isAbsolutePath(text))
        return QFile::encodeName(text + QLatin1Char('.') + getShaderExtension());
    // A name that is not absolute is left to getShaderPath to locate.
    return QFile::encodeName(getShaderPath(text, true));
}

// Options such as format, display and projection have to be set before this call, because the kit
// freezes them when the world begins.
void Ky3DelightDll::KiWorldBegin()
{
    RiWorldBegin();
}

void Ky3DelightDll::KiWorldEnd()
{
    RiWorldEnd();
}

char* Ky3DelightDll::KiGetContext()
{
    return nullptr;
}

void Ky3DelightDll::KiContext(char*)
{
}

void Ky3DelightDll::KiAttributeBegin()
{
    RiAttributeBegin();
}

void Ky3DelightDll::KiAttributeEnd()
{
    RiAttributeEnd();
}

void Ky3DelightDll::KiTransformBegin()
{
    RiTransformBegin();
}

void Ky3DelightDll::KiTransformEnd()
{
    RiTransformEnd();
}

void Ky3DelightDll::KiSolidBegin(char* operation)
{
    RiSolidBegin(operation);
}

void Ky3DelightDll::KiSolidEnd()
{
    RiSolidEnd();
}

// The times array holds n values, and the calls up to KiMotionEnd supply one sample for each. With
// n = 2 and times 0 and 0.5, two KiConcatTransform calls give the transformations at those two
// times.
void Ky3DelightDll::KiMotionBeginV(int n, float* times)
{
    RiMotionBeginV(n, times);
}

void Ky3DelightDll::KiMotionEnd()
{
    RiMotionEnd();
}

char* Ky3DelightDll::KiDeclare(char* name, char* declaration)
{
    // The kit's token is already a char pointer, so it needs no cast, unlike the light handles
    // below.
    return RiDeclare(name, declaration);
}

// In this and the other calls ending in V, n counts pairs: tokens[i] names a parameter and
// values[i] points to its data, not to a text unless the parameter is a string. The imager's name
// is passed on as given, without resolveShaderName.
void Ky3DelightDll::KiImagerV(char* name, int n, char** tokens, char** values)
{
    RiImagerV(name, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiScreenWindow(float left, float right, float bottom, float top)
{
    RiScreenWindow(left, right, bottom, top);
}

void Ky3DelightDll::KiAttributeV(char* name, int n, char** tokens, char** values)
{
    RiAttributeV(name, n, tokens, kyValues(values));
}

// The bound is six floats: the minimum and maximum of x, then of y, then of z.
void Ky3DelightDll::KiBound(float* bound)
{
    RiBound(bound);
}

// The array needs one float per colour sample: three by default, or the n last given to
// KiColorSamples.
void Ky3DelightDll::KiColor(float* color)
{
    RiColor(color);
}

void Ky3DelightDll::KiDetail(float* bound)
{
    RiDetail(bound);
}

// The four values must not decrease. With 0, 0, 100, 200 the object is fully present up to a
// detail of 100 and fades out between 100 and 200.
void Ky3DelightDll::KiDetailRange(float minVisible, float lowerTransition, float upperTransition, float maxVisible)
{
    RiDetailRange(minVisible, lowerTransition, upperTransition, maxVisible);
}

void Ky3DelightDll::KiGeometricApproximation(char* type, float value)
{
    RiGeometricApproximation(type, value);
}

// The light must be a handle returned by KiLightSourceV or KiAreaLightSourceV; it goes back to the
// kit unchanged.
void Ky3DelightDll::KiIlluminate(char* light, short onOff)
{
    RiIlluminate(light, onOff);
}

void Ky3DelightDll::KiMatte(short onOff)
{
    RiMatte(onOff);
}

void Ky3DelightDll::KiOpacity(float* color)
{
    RiOpacity(color);
}

void Ky3DelightDll::KiOrientation(char* orientation)
{
    RiOrientation(orientation);
}

void Ky3DelightDll::KiReverseOrientation()
{
    RiReverseOrientation();
}

void Ky3DelightDll::KiShadingInterpolation(char* type)
{
    RiShadingInterpolation(type);
}

void Ky3DelightDll::KiShadingRate(float size)
{
    RiShadingRate(size);
}

void Ky3DelightDll::KiSides(int sides)
{
    RiSides(sides);
}

// The pairs belong to the corners (0,0), (1,0), (0,1) and (1,1) of the surface's parameter square,
// so the last two do not run around its edge.
void Ky3DelightDll::KiTextureCoordinates(float s1, float t1, float s2, float t2, float s3, float t3, float s4,
                                         float t4)
{
    RiTextureCoordinates(s1, t1, s2, t2, s3, t3, s4, t4);
}

char* Ky3DelightDll::KiAreaLightSourceV(char* name, int n, char** tokens, char** values)
{
    // The local array owns the resolved name and must live until the kit call returns. data() is
    // used because the kit's parameter is a non-const char pointer.
    QByteArray path = resolveShaderName(name);
    // The kit returns an untyped handle. The core only carries it as a char pointer for
    // KiIlluminate; it is not a text and must not be freed.
    return static_cast<char*>(RiAreaLightSourceV(path.data(), n, tokens, kyValues(values)));
}

void Ky3DelightDll::KiAtmosphereV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    RiAtmosphereV(path.data(), n, tokens, kyValues(values));
}

void Ky3DelightDll::KiDisplacementV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    RiDisplacementV(path.data(), n, tokens, kyValues(values));
}

void Ky3DelightDll::KiExteriorV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    RiExteriorV(path.data(), n, tokens, kyValues(values));
}

void Ky3DelightDll::KiInteriorV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    RiInteriorV(path.data(), n, tokens, kyValues(values));
}

char* Ky3DelightDll::KiLightSourceV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    return static_cast<char*>(RiLightSourceV(path.data(), n, tokens, kyValues(values)));
}

void Ky3DelightDll::KiSurfaceV(char* name, int n, char** tokens, char** values)
{
    QByteArray path = resolveShaderName(name);
    RiSurfaceV(path.data(), n, tokens, kyValues(values));
}

// Applies the matrix on top of the current transformation, whereas KiTransform replaces it. Points
// are row vectors, so a translation by (1, 2, 3) stands in transform[3][0] to transform[3][2].
void Ky3DelightDll::KiConcatTransform(float transform[4][4])
{
    RiConcatTransform(transform);
}

void Ky3DelightDll::KiCoordinateSystem(char* space)
{
    RiCoordinateSystem(space);
}

// Replaces the current transformation with the one saved under this name by KiCoordinateSystem, so
// that call has to come first.
void Ky3DelightDll::KiCoordSysTransform(char* space)
{
    RiCoordSysTransform(space);
}

void Ky3DelightDll::KiIdentity()
{
    RiIdentity();
}

void Ky3DelightDll::KiPerspective(float fov)
{
    RiPerspective(fov);
}

// The angle is in degrees, about the axis (dx, dy, dz) through the origin.
void Ky3DelightDll::KiRotate(float angle, float dx, float dy, float dz)
{
    RiRotate(angle, dx, dy, dz);
}

void Ky3DelightDll::KiScale(float sx, float sy, float sz)
{
    RiScale(sx, sy, sz);
}

void Ky3DelightDll::KiSkew(float angle, float dx1, float dy1, float dz1, float dx2, float dy2, float dz2)
{
    RiSkew(angle, dx1, dy1, dz1, dx2, dy2, dz2);
}

void Ky3DelightDll::KiTransform(float transform[4][4])
{
    RiTransform(transform);
}

// The n points are changed in place, and the same array is returned on success or null if the kit
// cannot transform between the two spaces. The trailing return type only makes the pointer to
// float[3] readable.
auto Ky3DelightDll::KiTransformPoints(char* fromSpace, char* toSpace, int n, float (*points)[3]) -> float (*)[3]
{
    return RiTransformPoints(fromSpace, toSpace, n, points);
}

void Ky3DelightDll::KiTranslate(float dx, float dy, float dz)
{
    RiTranslate(dx, dy, dz);
}

void Ky3DelightDll::KiClipping(float hither, float yon)
{
    RiClipping(hither, yon);
}

// The steps tell how many control points to move on from one patch to the next. With a step of 3,
// as for Bezier, 7 points in one direction make (7 - 4) / 3 + 1 = 2 cubic patches in a
// KiPatchMeshV that does not wrap.
void Ky3DelightDll::KiBasis(float uBasis[4][4], int uStep, float vBasis[4][4], int vStep)
{
    RiBasis(uBasis, uStep, vBasis, vStep);
}

void Ky3DelightDll::KiBlobbyV(int, int, int*, int, float*, int, char**, int, char**, char**)
{
}

void Ky3DelightDll::KiConeV(float height, float radius, float thetaMax, int n, char** tokens, char** values)
{
    RiConeV(height, radius, thetaMax, n, tokens, kyValues(values));
}

// nvertices has ncurves entries, one vertex count per curve; the vertices of all curves follow one
// another in the parameter data.
void Ky3DelightDll::KiCurvesV(char* type, int ncurves, int* nvertices, char* wrap, int n, char** tokens,
                              char** values)
{
    RiCurvesV(type, ncurves, nvertices, wrap, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiCylinderV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                                char** values)
{
    RiCylinderV(radius, zMin, zMax, thetaMax, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiDiskV(float height, float radius, float thetaMax, int n, char** tokens, char** values)
{
    RiDiskV(height, radius, thetaMax, n, tokens, kyValues(values));
}

// The first loop is the outline and the others are holes. nverts of {4, 3} describes a four-sided
// polygon with a triangular hole, which needs 7 positions.
void Ky3DelightDll::KiGeneralPolygonV(int nloops, int* nverts, int n, char** tokens, char** values)
{
    RiGeneralPolygonV(nloops, nverts, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiGeometryV(char* type, int n, char** tokens, char** values)
{
    RiGeometryV(type, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiHyperboloidV(float* point1, float* point2, float thetaMax, int n, char** tokens,
                                   char** values)
{
    RiHyperboloidV(point1, point2, thetaMax, n, tokens, kyValues(values));
}

// Each knot array holds the number of control points plus the order: nu = 4 with uorder = 4 needs
// 8 values in uknot.
void Ky3DelightDll::KiNuPatchV(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder,
                               float* vknot, float vmin, float vmax, int n, char** tokens, char** values)
{
    RiNuPatchV(nu, uorder, uknot, umin, umax, nv, vorder, vknot, vmin, vmax, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiParaboloidV(float rMax, float zMin, float zMax, float thetaMax, int n, char** tokens,
                                  char** values)
{
    RiParaboloidV(rMax, zMin, zMax, thetaMax, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiPatchV(char* type, int n, char** tokens, char** values)
{
    RiPatchV(type, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiPatchMeshV(char* type, int nu, char* uwrap, int nv, char* vwrap, int n, char** tokens,
                                 char** values)
{
    RiPatchMeshV(type, nu, uwrap, nv, vwrap, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiPointsV(int npoints, int n, char** tokens, char** values)
{
    RiPointsV(npoints, n, tokens, kyValues(values));
}

// Each array is sized by the sum of the one before. For npolys = 2, nloops {1, 2} calls for 3
// entries in nverts; with {3, 4, 3} there, verts needs 10 indices.
void Ky3DelightDll::KiPointsGeneralPolygonsV(int npolys, int* nloops, int* nverts, int* verts, int n,
                                             char** tokens, char** values)
{
    RiPointsGeneralPolygonsV(npolys, nloops, nverts, verts, n, tokens, kyValues(values));
}

// With npolys = 2 and nverts {3, 4}, verts holds 7 indices, counted from zero, into the positions.
void Ky3DelightDll::KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values)
{
    RiPointsPolygonsV(npolys, nverts, verts, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiPolygonV(int nverts, int n, char** tokens, char** values)
{
    RiPolygonV(nverts, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiSphereV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                              char** values)
{
    RiSphereV(radius, zMin, zMax, thetaMax, n, tokens, kyValues(values));
}

// nargs has two entries per tag, the number of integers and then of floats it takes from the
// shared arrays. A crease along one edge has {2, 1}: two vertex indices from intargs and one
// sharpness from floatargs.
void Ky3DelightDll::KiSubdivisionMeshV(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags,
                                       int* nargs, int* intargs, float* floatargs, int n, char** tokens,
                                       char** values)
{
    RiSubdivisionMeshV(scheme, nfaces, nverts, verts, ntags, tags, nargs, intargs, floatargs, n, tokens,
                       kyValues(values));
}

void Ky3DelightDll::KiTorusV(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax,
                             int n, char** tokens, char** values)
{
    RiTorusV(majorRadius, minorRadius, phiMin, phiMax, thetaMax, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiTrimCurve(int, int*, int*, float*, float*, float*, int*, float*, float*, float*)
{
}

void Ky3DelightDll::KiProcedural(char*, float*, KyProcSubdivFunc, KyProcFreeFunc)
{
}

void Ky3DelightDll::KiProcDelayedReadArchive(char*, float)
{
}

void Ky3DelightDll::KiProcRunProgram(char*, float)
{
}

void Ky3DelightDll::KiProcDynamicLoad(char*, float)
{
}

char* Ky3DelightDll::KiObjectBegin()
{
    return nullptr;
}

void Ky3DelightDll::KiObjectEnd()
{
}

void Ky3DelightDll::KiObjectInstance(char*)
{
}

void Ky3DelightDll::KiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz,
                                               char* tex, float fov, KyFilterFunc filter, float swidth,
                                               float twidth, int n, char** tokens, char** values)
{
    RiMakeCubeFaceEnvironmentV(px, nx, py, ny, pz, nz, tex, fov, filter, swidth, twidth, n, tokens,
                               kyValues(values));
}

void Ky3DelightDll::KiMakeLatLongEnvironmentV(char* pic, char* tex, KyFilterFunc filter, float swidth,
                                              float twidth, int n, char** tokens, char** values)
{
    RiMakeLatLongEnvironmentV(pic, tex, filter, swidth, twidth, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiMakeShadowV(char* pic, char* tex, int n, char** tokens, char** values)
{
    RiMakeShadowV(pic, tex, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiMakeTextureV(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter,
                                   float swidth, float twidth, int n, char** tokens, char** values)
{
    RiMakeTextureV(pic, tex, swrap, twrap, filter, swidth, twidth, n, tokens, kyValues(values));
}

// The callback is passed without a cast, so its type has to stay compatible with the kit's archive
// callback.
void Ky3DelightDll::KiReadArchiveV(char* name, KyArchiveCallback callback, int n, char** tokens, char** values)
{
    RiReadArchiveV(name, callback, n, tokens, kyValues(values));
}

// Both arrays hold 3 * n floats: nRGB converts n samples to RGB and RGBn converts back. For n = 4
// that is 12 floats each.
void Ky3DelightDll::KiColorSamples(int n, float* nRGB, float* RGBn)
{
    RiColorSamples(n, nRGB, RGBn);
}

// The limits are fractions of the image, not pixels: 0.25 to 0.5 across a width of 640 renders
// columns 160 to 319.
void Ky3DelightDll::KiCropWindow(float xMin, float xMax, float yMin, float yMax)
{
    RiCropWindow(xMin, xMax, yMin, yMax);
}

void Ky3DelightDll::KiDepthOfField(float fStop, float focalLength, float focalDistance)
{
    RiDepthOfField(fStop, focalLength, focalDistance);
}

// The pairs also carry settings for the display driver. The bitmap driver looks for "function" and
// "userdata" and copies a pointer out of each value, so the value must be the address of a
// variable holding the pointer, not the pointer itself.
void Ky3DelightDll::KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values)
{
    RiDisplayV(name, type, mode, n, tokens, kyValues(values));
}

// A value is multiplied by the gain, then raised to 1 / gamma: 0.125 with gain 2 and gamma 2 gives
// 0.25 and then 0.5.
void Ky3DelightDll::KiExposure(float gain, float gamma)
{
    RiExposure(gain, gamma);
}

void Ky3DelightDll::KiFormat(int xResolution, int yResolution, float pixelAspect)
{
    RiFormat(xResolution, yResolution, pixelAspect);
}

void Ky3DelightDll::KiFrameAspectRatio(float aspect)
{
    RiFrameAspectRatio(aspect);
}

void Ky3DelightDll::KiHiderV(char* type, int n, char** tokens, char** values)
{
    RiHiderV(type, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiOptionV(char* name, int n, char** tokens, char** values)
{
    RiOptionV(name, n, tokens, kyValues(values));
}

void Ky3DelightDll::KiPixelFilter(KyFilterFunc filter, float xWidth, float yWidth)
{
    RiPixelFilter(filter, xWidth, yWidth);
}

// The product counts: 4 by 4 means 16 samples per pixel.
void Ky3DelightDll::KiPixelSamples(float xSamples, float ySamples)
{
    RiPixelSamples(xSamples, ySamples);
}

void Ky3DelightDll::KiPixelVariance(float variation)
{
    RiPixelVariance(variation);
}

void Ky3DelightDll::KiProjectionV(char* name, int n, char** tokens, char** values)
{
    RiProjectionV(name, n, tokens, kyValues(values));
}

// A value is scaled by one, dithered by up to the amplitude, rounded and clamped to min and max.
// With one = 255 and no dither, 0.2 becomes 51. Zero for one leaves the values as floats.
void Ky3DelightDll::KiQuantize(char* type, int one, int min, int max, float amplitude)
{
    RiQuantize(type, one, min, max, amplitude);
}

void Ky3DelightDll::KiRelativeDetail(float relativeDetail)
{
    RiRelativeDetail(relativeDetail);
}

// These times share the scale of those given to KiMotionBeginV.
void Ky3DelightDll::KiShutter(float open, float close)
{
    RiShutter(open, close);
}

void Ky3DelightDll::KiBegin(char* name)
{
    RiBegin(name);
}

void Ky3DelightDll::KiEnd()
{
    RiEnd();
}

void Ky3DelightDll::KiFrameBegin(int frame)
{
    RiFrameBegin(frame);
}

void Ky3DelightDll::KiFrameEnd()
{
    RiFrameEnd();
}

// The handler is a plain function pointer with no user data, so it cannot be a member function
// that needs an object.
void Ky3DelightDll::KiErrorHandler(void (*handler)(int code, int severity, char* message))
{
    RiErrorHandler(handler);
}

int Ky3DelightDll::KSlo_SetPath(const char* path)
{
    return Slo_SetPath(path);
}

// Opens the shader that the queries below answer for, until KSlo_EndShader closes it. A search
// path has to be set with KSlo_SetPath beforehand, and the kit's status is returned as it is.
int Ky3DelightDll::KSlo_SetShader(const char* name)
{
    return Slo_SetShader(name);
}

const char* Ky3DelightDll::KSlo_GetName()
{
    return Slo_GetName();
}

KSLO_TYPE Ky3DelightDll::KSlo_GetType()
{
    return KSLO_TYPE(Slo_GetType());
}

int Ky3DelightDll::KSlo_GetNArgs()
{
    return Slo_GetNArgs();
}

kslovissymdef* Ky3DelightDll::KSlo_GetArgById(int id)
{
    return kyArg(Slo_GetArgById(id));
}

kslovissymdef* Ky3DelightDll::KSlo_GetArgByName(const char* name)
{
    return kyArg(Slo_GetArgByName(name));
}

// The cast back is valid because the array record came from the kit through one of the lookups
// above; a record built by the caller would not do.
kslovissymdef* Ky3DelightDll::KSlo_GetArrayArgElement(kslovissymdef* array, int index)
{
    return kyArg(Slo_GetArrayArgElement(reinterpret_cast<SLO_VISSYMDEF*>(array), index));
}

int Ky3DelightDll::KSlo_GetNAnnotations()
{
    return Slo_GetNAnnotations();
}

const char* Ky3DelightDll::KSlo_GetAnnotationKeyById(int id)
{
    return Slo_GetAnnotationKeyById(id);
}

const char* Ky3DelightDll::KSlo_GetAnnotationByKey(const char* key)
{
    return Slo_GetAnnotationByKey(key);
}

// Records and texts obtained from the queries belong to the kit, so copy what is still needed
// before this call.
void Ky3DelightDll::KSlo_EndShader()
{
    Slo_EndShader();
}

const char* Ky3DelightDll::KSlo_TypetoStr(KSLO_TYPE type)
{
    // The core's number is turned back into the kit's enumerator, relying on the equal values
    // checked at the top.
    return Slo_TypetoStr(SLO_TYPE(type));
}

const char* Ky3DelightDll::KSlo_StortoStr(KSLO_STORAGE storage)
{
    return Slo_StortoStr(SLO_STORAGE(storage));
}

const char* Ky3DelightDll::KSlo_DetailtoStr(KSLO_DETAIL detail)
{
    return Slo_DetailtoStr(SLO_DETAIL(detail));
}
