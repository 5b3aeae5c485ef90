#pragma once

#include "render/kyrenderer.h"

#define KY3DELIGHT_EXPORT __attribute__((visibility("default")))

// The renderer kit's filters, for KiPixelFilter and the texture calls; each is the kit's own
// function of the same name.
extern KY3DELIGHT_EXPORT KyFilterFunc KiBoxFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiTriangleFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiCatmullRomFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiBesselFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiGaussianFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiSincFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiBlackmanHarrisFilter;
extern KY3DELIGHT_EXPORT KyFilterFunc KiMitchellFilter;

// The shader query's types, with the kit's values; the records are the kit's own, so their layout
// is the kit's (checked where the calls are forwarded).
enum KSLO_TYPE {
    KSLO_TYPE_UNKNOWN = 0,
    KSLO_TYPE_POINT = 1,
    KSLO_TYPE_COLOR = 2,
    KSLO_TYPE_SCALAR = 3,
    KSLO_TYPE_STRING = 4,
    KSLO_TYPE_SURFACE = 5,
    KSLO_TYPE_LIGHT = 6,
    KSLO_TYPE_DISPLACEMENT = 7,
    KSLO_TYPE_VOLUME = 8,
    KSLO_TYPE_TRANSFORMATION = 9,
    KSLO_TYPE_IMAGER = 10,
    KSLO_TYPE_VECTOR = 11,
    KSLO_TYPE_NORMAL = 12,
    KSLO_TYPE_MATRIX = 13
};

enum KSLO_STORAGE {
    KSLO_STOR_UNKNOWN = 0,
    KSLO_STOR_CONSTANT = 1,
    KSLO_STOR_VARIABLE = 2,
    KSLO_STOR_TEMPORARY = 3,
    KSLO_STOR_PARAMETER = 4,
    KSLO_STOR_OUTPUTPARAMETER = 5,
    KSLO_STOR_GSTATE = 6
};

enum KSLO_DETAIL { KSLO_DETAIL_UNKNOWN = 0, KSLO_DETAIL_VARYING = 1, KSLO_DETAIL_UNIFORM = 2 };

struct ksloPoint
{
    float xval, yval, zval;
};

// One shader argument: its name, its type and its default value (3 floats, 1 float, the
// characters of a string or 16 floats).
struct kslovissymdef
{
    char* svd_name;
    KSLO_TYPE svd_type;
    KSLO_STORAGE svd_storage;
    KSLO_DETAIL svd_detail;
    char* svd_spacename;
    int svd_arraylen;
    union {
        ksloPoint* pointval;
        float* scalarval;
        char* stringval;
        float* matrixval;
    } svd_default;
    int svd_valisvalid;
};

class KyRenderThread;

// The renderer calls over the renderer kit: every Ki call goes to the kit's Ri call of the same
// name, with shader names resolved to the compiled shaders of the home folder. The RenderMan
// context, the graphics state and the shader query's current shader all live in the kit, so every
// object of this class shares them. The renderer plug-in derives from it and adds the passes.
class KY3DELIGHT_EXPORT Ky3DelightDll : public KyRenderer
{
    Q_OBJECT
    // The render thread closes the world block and the context.
    friend class KyRenderThread;

public:
    Ky3DelightDll();
    ~Ky3DelightDll() override;

    void KiWorldBegin() override;
    void KiWorldEnd() override;
    // Contexts and retained objects are not used: a null handle, and nothing happens.
    char* KiGetContext() override;
    void KiContext(char* context) override;
    void KiAttributeBegin() override;
    void KiAttributeEnd() override;
    void KiTransformBegin() override;
    void KiTransformEnd() override;
    void KiSolidBegin(char* operation) override;
    void KiSolidEnd() override;
    void KiMotionBeginV(int n, float* times) override;
    void KiMotionEnd() override;
    char* KiDeclare(char* name, char* declaration) override;
    // The imager's name is passed as it is.
    void KiImagerV(char* name, int n, char** tokens, char** values) override;

protected:
    void KiScreenWindow(float left, float right, float bottom, float top) override;

public:
    void KiAttributeV(char* name, int n, char** tokens, char** values) override;
    void KiBound(float* bound) override;
    void KiColor(float* color) override;
    void KiDetail(float* bound) override;
    void KiDetailRange(float minVisible, float lowerTransition, float upperTransition, float maxVisible) override;
    void KiGeometricApproximation(char* type, float value) override;
    void KiIlluminate(char* light, short onOff) override;
    void KiMatte(short onOff) override;
    void KiOpacity(float* color) override;
    void KiOrientation(char* orientation) override;
    void KiReverseOrientation() override;
    void KiShadingInterpolation(char* type) override;
    void KiShadingRate(float size) override;
    void KiSides(int sides) override;
    void KiTextureCoordinates(float s1, float t1, float s2, float t2, float s3, float t3, float s4,
                              float t4) override;

    // The shader calls name a shader of the home folder's shaders by its base name; the kit gets
    // the compiled file's path.
    char* KiAreaLightSourceV(char* name, int n, char** tokens, char** values) override;
    void KiAtmosphereV(char* name, int n, char** tokens, char** values) override;
    void KiDisplacementV(char* name, int n, char** tokens, char** values) override;
    void KiExteriorV(char* name, int n, char** tokens, char** values) override;
    void KiInteriorV(char* name, int n, char** tokens, char** values) override;
    char* KiLightSourceV(char* name, int n, char** tokens, char** values) override;
    void KiSurfaceV(char* name, int n, char** tokens, char** values) override;

    void KiConcatTransform(float transform[4][4]) override;
    void KiCoordinateSystem(char* space) override;
    void KiCoordSysTransform(char* space) override;
    void KiIdentity() override;
    void KiPerspective(float fov) override;
    void KiRotate(float angle, float dx, float dy, float dz) override;
    void KiScale(float sx, float sy, float sz) override;
    void KiSkew(float angle, float dx1, float dy1, float dz1, float dx2, float dy2, float dz2) override;
    void KiTransform(float transform[4][4]) override;
    auto KiTransformPoints(char* fromSpace, char* toSpace, int n, float (*points)[3]) -> float (*)[3] override;
    void KiTranslate(float dx, float dy, float dz) override;

protected:
    void KiClipping(float hither, float yon) override;

public:
    void KiBasis(float uBasis[4][4], int uStep, float vBasis[4][4], int vStep) override;
    // Blobbies and trim curves are not rendered.
    void KiBlobbyV(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, int n,
                   char** tokens, char** values) override;
    void KiConeV(float height, float radius, float thetaMax, int n, char** tokens, char** values) override;
    void KiCurvesV(char* type, int ncurves, int* nvertices, char* wrap, int n, char** tokens,
                   char** values) override;
    void KiCylinderV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                     char** values) override;
    void KiDiskV(float height, float radius, float thetaMax, int n, char** tokens, char** values) override;
    void KiGeneralPolygonV(int nloops, int* nverts, int n, char** tokens, char** values) override;
    void KiGeometryV(char* type, int n, char** tokens, char** values) override;
    void KiHyperboloidV(float* point1, float* point2, float thetaMax, int n, char** tokens,
                        char** values) override;
    void KiNuPatchV(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder, float* vknot,
                    float vmin, float vmax, int n, char** tokens, char** values) override;
    void KiParaboloidV(float rMax, float zMin, float zMax, float thetaMax, int n, char** tokens,
                       char** values) override;
    void KiPatchV(char* type, int n, char** tokens, char** values) override;
    void KiPatchMeshV(char* type, int nu, char* uwrap, int nv, char* vwrap, int n, char** tokens,
                      char** values) override;
    void KiPointsV(int npoints, int n, char** tokens, char** values) override;
    void KiPointsGeneralPolygonsV(int npolys, int* nloops, int* nverts, int* verts, int n, char** tokens,
                                  char** values) override;
    void KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values) override;
    void KiPolygonV(int nverts, int n, char** tokens, char** values) override;
    void KiSphereV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                   char** values) override;
    void KiSubdivisionMeshV(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags, int* nargs,
                            int* intargs, float* floatargs, int n, char** tokens, char** values) override;
    void KiTorusV(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, int n,
                  char** tokens, char** values) override;
    void KiTrimCurve(int nloops, int* ncurves, int* order, float* knot, float* min, float* max, int* np, float* u,
                     float* v, float* w) override;

    // Procedurals are not used: nothing happens.
    void KiProcedural(char* data, float* bound, KyProcSubdivFunc subdivide, KyProcFreeFunc freeFunc) override;
    void KiProcDelayedReadArchive(char* data, float detail) override;
    void KiProcRunProgram(char* data, float detail) override;
    void KiProcDynamicLoad(char* data, float detail) override;

    char* KiObjectBegin() override;
    void KiObjectEnd() override;
    void KiObjectInstance(char* handle) override;

    void KiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex,
                                    float fov, KyFilterFunc filter, float swidth, float twidth, int n,
                                    char** tokens, char** values) override;
    void KiMakeLatLongEnvironmentV(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth, int n,
                                   char** tokens, char** values) override;
    void KiMakeShadowV(char* pic, char* tex, int n, char** tokens, char** values) override;
    void KiMakeTextureV(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth,
                        float twidth, int n, char** tokens, char** values) override;
    void KiReadArchiveV(char* name, KyArchiveCallback callback, int n, char** tokens, char** values) override;

protected:
    void KiColorSamples(int n, float* nRGB, float* RGBn) override;
    void KiCropWindow(float xMin, float xMax, float yMin, float yMax) override;
    void KiDepthOfField(float fStop, float focalLength, float focalDistance) override;
    void KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values) override;
    void KiExposure(float gain, float gamma) override;
    void KiFormat(int xResolution, int yResolution, float pixelAspect) override;
    void KiFrameAspectRatio(float aspect) override;
    void KiHiderV(char* type, int n, char** tokens, char** values) override;
    void KiOptionV(char* name, int n, char** tokens, char** values) override;
    void KiPixelFilter(KyFilterFunc filter, float xWidth, float yWidth) override;
    void KiPixelSamples(float xSamples, float ySamples) override;
    void KiPixelVariance(float variation) override;
    void KiProjectionV(char* name, int n, char** tokens, char** values) override;
    void KiQuantize(char* type, int one, int min, int max, float amplitude) override;
    void KiRelativeDetail(float relativeDetail) override;
    void KiShutter(float open, float close) override;

    void KiBegin(char* name) override;
    void KiEnd() override;
    void KiFrameBegin(int frame) override;
    void KiFrameEnd() override;
    // The kit calls the handler from its own threads.
    virtual void KiErrorHandler(void (*handler)(int code, int severity, char* message));

public:
    // The shader query. A query runs KSlo_SetPath, KSlo_SetShader, its questions and
    // KSlo_EndShader; argument ids count from 1.
    int KSlo_SetPath(const char* path);
    int KSlo_SetShader(const char* name);
    const char* KSlo_GetName();
    KSLO_TYPE KSlo_GetType();
    int KSlo_GetNArgs();
    kslovissymdef* KSlo_GetArgById(int id);
    kslovissymdef* KSlo_GetArgByName(const char* name);
    kslovissymdef* KSlo_GetArrayArgElement(kslovissymdef* array, int index);
    int KSlo_GetNAnnotations();
    const char* KSlo_GetAnnotationKeyById(int id);
    const char* KSlo_GetAnnotationByKey(const char* key);
    void KSlo_EndShader();
    const char* KSlo_TypetoStr(KSLO_TYPE type);
    const char* KSlo_StortoStr(KSLO_STORAGE storage);
    const char* KSlo_DetailtoStr(KSLO_DETAIL detail);

private:
    // The compiled file of a shader named by the scene: the home folder's shader of that name, or
    // for an absolute path that file with the renderer's extension.
    QByteArray resolveShaderName(const char* name);
};
