#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

Q_MOC_INCLUDE("render/kyrenderhandler.h")
Q_MOC_INCLUDE("render/kyshaderdescription.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyCamera;
class KyLight;
class KyNode;
class KyOptionsFrame;
class KyRenderHandler;
class KyRenderOptions;
class KyShaderDescription;
class KyTexture;

// The function types of the RenderMan calls.
using KyFilterFunc = float (*)(float, float, float, float);
using KyArchiveCallback = void (*)(char*, char*, ...);
using KyProcSubdivFunc = void (*)(char*, float);
using KyProcFreeFunc = void (*)(char*);

// Base of every renderer the system can drive; renderer plug-ins derive from it and the render
// manager receives every factory whose class derives from it. Scene elements describe themselves
// through the Ki… calls, which take the RenderMan Interface's arguments; the variadic forms gather
// their token/value pairs up to a null token and call the matching …V form.
//
// The variadic forms share one set of arrays for all renderers: the whole scene description is
// emitted on the GUI thread, and only the rendering behind KiWorldEnd and KiEnd runs on a
// renderer's own thread, so the arrays need no lock. A renderer must not emit the scene from
// another thread.
class KYCORE_EXPORT KyRenderer : public KyBase
{
    Q_OBJECT
    // A camera describes its picture and lens to the renderer through the option calls.
    friend class KyBasicCamera;
    // A distant light's shadow camera is an orthographic window.
    friend class KyDistantLight;

public:
    // The most token/value pairs of one variadic call, and the most times of KiMotionBegin.
    enum : int { MaxPairs = 32, MaxMotionTimes = 32 };

    KyRenderer();
    ~KyRenderer() override;

    virtual void KiWorldBegin() = 0;
    virtual void KiWorldEnd() = 0;
    virtual char* KiGetContext() = 0;
    virtual void KiContext(char* context) = 0;
    virtual void KiAttributeBegin() = 0;
    virtual void KiAttributeEnd() = 0;
    virtual void KiTransformBegin() = 0;
    virtual void KiTransformEnd() = 0;
    virtual void KiSolidBegin(char* operation) = 0;
    virtual void KiSolidEnd() = 0;
    virtual void KiMotionBeginV(int n, float* times) = 0;
    virtual void KiMotionEnd() = 0;
    virtual char* KiDeclare(char* name, char* declaration) = 0;
    virtual void KiImagerV(char* name, int n, char** tokens, char** values) = 0;

protected:
    virtual void KiScreenWindow(float left, float right, float bottom, float top) = 0;

public:
    virtual void KiAttributeV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiBound(float* bound) = 0;
    virtual void KiColor(float* color) = 0;
    virtual void KiDetail(float* bound) = 0;
    virtual void KiDetailRange(float minVisible, float lowerTransition, float upperTransition, float maxVisible) = 0;
    virtual void KiGeometricApproximation(char* type, float value) = 0;
    virtual void KiIlluminate(char* light, short onOff) = 0;
    virtual void KiMatte(short onOff) = 0;
    virtual void KiOpacity(float* color) = 0;
    virtual void KiOrientation(char* orientation) = 0;
    virtual void KiReverseOrientation() = 0;
    virtual void KiShadingInterpolation(char* type) = 0;
    virtual void KiShadingRate(float size) = 0;
    virtual void KiSides(int sides) = 0;
    virtual void KiTextureCoordinates(float s1, float t1, float s2, float t2, float s3, float t3, float s4, float t4) = 0;

    virtual char* KiAreaLightSourceV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiAtmosphereV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiDisplacementV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiExteriorV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiInteriorV(char* name, int n, char** tokens, char** values) = 0;
    virtual char* KiLightSourceV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiSurfaceV(char* name, int n, char** tokens, char** values) = 0;

    virtual void KiConcatTransform(float transform[4][4]) = 0;
    virtual void KiCoordinateSystem(char* space) = 0;
    virtual void KiCoordSysTransform(char* space) = 0;
    virtual void KiIdentity() = 0;
    virtual void KiPerspective(float fov) = 0;
    virtual void KiRotate(float angle, float dx, float dy, float dz) = 0;
    virtual void KiScale(float sx, float sy, float sz) = 0;
    virtual void KiSkew(float angle, float dx1, float dy1, float dz1, float dx2, float dy2, float dz2) = 0;
    virtual void KiTransform(float transform[4][4]) = 0;
    virtual auto KiTransformPoints(char* fromSpace, char* toSpace, int n, float (*points)[3]) -> float (*)[3] = 0;
    virtual void KiTranslate(float dx, float dy, float dz) = 0;

protected:
    virtual void KiClipping(float hither, float yon) = 0;

public:
    virtual void KiBasis(float uBasis[4][4], int uStep, float vBasis[4][4], int vStep) = 0;
    virtual void KiBlobbyV(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, int n,
                           char** tokens, char** values) = 0;
    virtual void KiConeV(float height, float radius, float thetaMax, int n, char** tokens, char** values) = 0;
    virtual void KiCurvesV(char* type, int ncurves, int* nvertices, char* wrap, int n, char** tokens,
                           char** values) = 0;
    virtual void KiCylinderV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                             char** values) = 0;
    virtual void KiDiskV(float height, float radius, float thetaMax, int n, char** tokens, char** values) = 0;
    virtual void KiGeneralPolygonV(int nloops, int* nverts, int n, char** tokens, char** values) = 0;
    virtual void KiGeometryV(char* type, int n, char** tokens, char** values) = 0;
    virtual void KiHyperboloidV(float* point1, float* point2, float thetaMax, int n, char** tokens,
                                char** values) = 0;
    virtual void KiNuPatchV(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder,
                            float* vknot, float vmin, float vmax, int n, char** tokens, char** values) = 0;
    virtual void KiParaboloidV(float rMax, float zMin, float zMax, float thetaMax, int n, char** tokens,
                               char** values) = 0;
    virtual void KiPatchV(char* type, int n, char** tokens, char** values) = 0;
    virtual void KiPatchMeshV(char* type, int nu, char* uwrap, int nv, char* vwrap, int n, char** tokens,
                              char** values) = 0;
    virtual void KiPointsV(int npoints, int n, char** tokens, char** values) = 0;
    virtual void KiPointsGeneralPolygonsV(int npolys, int* nloops, int* nverts, int* verts, int n, char** tokens,
                                          char** values) = 0;
    virtual void KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values) = 0;
    virtual void KiPolygonV(int nverts, int n, char** tokens, char** values) = 0;
    virtual void KiSphereV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens,
                           char** values) = 0;
    virtual void KiSubdivisionMeshV(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags,
                                    int* nargs, int* intargs, float* floatargs, int n, char** tokens,
                                    char** values) = 0;
    virtual void KiTorusV(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, int n,
                          char** tokens, char** values) = 0;
    virtual void KiTrimCurve(int nloops, int* ncurves, int* order, float* knot, float* min, float* max, int* np,
                             float* u, float* v, float* w) = 0;

    virtual void KiProcedural(char* data, float* bound, KyProcSubdivFunc subdivide, KyProcFreeFunc freeFunc) = 0;
    virtual void KiProcDelayedReadArchive(char* data, float detail) = 0;
    virtual void KiProcRunProgram(char* data, float detail) = 0;
    virtual void KiProcDynamicLoad(char* data, float detail) = 0;

    virtual char* KiObjectBegin() = 0;
    virtual void KiObjectEnd() = 0;
    virtual void KiObjectInstance(char* handle) = 0;

    virtual void KiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex,
                                            float fov, KyFilterFunc filter, float swidth, float twidth, int n,
                                            char** tokens, char** values) = 0;
    virtual void KiMakeLatLongEnvironmentV(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth,
                                           int n, char** tokens, char** values) = 0;
    virtual void KiMakeShadowV(char* pic, char* tex, int n, char** tokens, char** values) = 0;
    virtual void KiMakeTextureV(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth,
                                float twidth, int n, char** tokens, char** values) = 0;
    virtual void KiReadArchiveV(char* name, KyArchiveCallback callback, int n, char** tokens, char** values) = 0;

protected:
    virtual void KiColorSamples(int n, float* nRGB, float* RGBn) = 0;
    virtual void KiCropWindow(float xMin, float xMax, float yMin, float yMax) = 0;
    virtual void KiDepthOfField(float fStop, float focalLength, float focalDistance) = 0;
    virtual void KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values) = 0;
    virtual void KiExposure(float gain, float gamma) = 0;
    virtual void KiFormat(int xResolution, int yResolution, float pixelAspect) = 0;
    virtual void KiFrameAspectRatio(float aspect) = 0;
    virtual void KiHiderV(char* type, int n, char** tokens, char** values) = 0;
    virtual void KiOptionV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiPixelFilter(KyFilterFunc filter, float xWidth, float yWidth) = 0;
    virtual void KiPixelSamples(float xSamples, float ySamples) = 0;
    virtual void KiPixelVariance(float variation) = 0;
    virtual void KiProjectionV(char* name, int n, char** tokens, char** values) = 0;
    virtual void KiQuantize(char* type, int one, int min, int max, float amplitude) = 0;
    virtual void KiRelativeDetail(float relativeDetail) = 0;
    virtual void KiShutter(float open, float close) = 0;

public:
    // The variadic forms: token/value pairs up to a null token, at most MaxPairs of them (the
    // rest are left out with a warning).
    void KiAttribute(char* name, ...);
    void KiAtmosphere(char* name, ...);
    void KiDisplacement(char* name, ...);
    void KiExterior(char* name, ...);
    void KiInterior(char* name, ...);
    void KiSurface(char* name, ...);
    void KiHider(char* type, ...);
    void KiImager(char* name, ...);
    void KiOption(char* name, ...);
    void KiProjection(char* name, ...);
    void KiGeometry(char* type, ...);
    void KiPatch(char* type, ...);
    char* KiAreaLightSource(char* name, ...);
    char* KiLightSource(char* name, ...);
    void KiBlobby(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, ...);
    void KiCone(float height, float radius, float thetaMax, ...);
    void KiDisk(float height, float radius, float thetaMax, ...);
    void KiCylinder(float radius, float zMin, float zMax, float thetaMax, ...);
    void KiParaboloid(float rMax, float zMin, float zMax, float thetaMax, ...);
    void KiSphere(float radius, float zMin, float zMax, float thetaMax, ...);
    void KiTorus(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, ...);
    void KiHyperboloid(float* point1, float* point2, float thetaMax, ...);
    void KiCurves(char* type, int ncurves, int* nvertices, char* wrap, ...);
    void KiGeneralPolygon(int nloops, int* nverts, ...);
    void KiNuPatch(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder, float* vknot,
                   float vmin, float vmax, ...);
    void KiPatchMesh(char* type, int nu, char* uwrap, int nv, char* vwrap, ...);
    void KiPoints(int npoints, ...);
    void KiPolygon(int nverts, ...);
    void KiPointsPolygons(int npolys, int* nverts, int* verts, ...);
    void KiPointsGeneralPolygons(int npolys, int* nloops, int* nverts, int* verts, ...);
    void KiSubdivisionMesh(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags, int* nargs,
                           int* intargs, float* floatargs, ...);
    void KiMakeCubeFaceEnvironment(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex, float fov,
                                   KyFilterFunc filter, float swidth, float twidth, ...);
    void KiMakeLatLongEnvironment(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth, ...);
    void KiMakeShadow(char* pic, char* tex, ...);
    void KiMakeTexture(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth,
                       float twidth, ...);
    void KiReadArchive(char* name, KyArchiveCallback callback, ...);
    void KiDisplay(char* name, char* type, char* mode, ...);
    // n times as doubles (what a variadic call makes of floats), at most MaxMotionTimes of them.
    void KiMotionBegin(int n, ...);
    // Comments in the scene description have no effect.
    void KiArchiveRecord(char* type, char* format, ...);

public slots:
    // The caller makes the handler for this render and deletes it once the call returns; true when
    // the render completed.
    virtual bool render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options) = 0;
    virtual bool customRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*>& lights,
                              QList<KyNode*>& nodes, const KyRenderOptions& options) = 0;
    // The forms for scripts, which hand over render options (KyRenderOptions) as the object they
    // were given or made, and the lights and nodes as lists of objects.
    bool render(KyRenderHandler* handler, KyCamera* camera, const QVariant& options);
    bool customRender(KyRenderHandler* handler, KyCamera* camera, const QVariantList& lights,
                      const QVariantList& nodes, const QVariant& options);
    // A renderer that needs no preparation reports the image ready at once.
    virtual void prepareImage(const KyTexture* image, const QString& filename);
    virtual QString compileShader(const QString& shaderPath, QString& output) = 0;
    virtual QString compileShader(const QString& shaderPath);
    virtual KyShaderDescription* getShaderInfo(const QString& shaderPath) = 0;
    virtual void killRender() = 0;
    // Without the point.
    virtual QString getShaderExtension() = 0;
    virtual bool isRendering() = 0;
    virtual QString getName() = 0;
    // The name choosers show: the renderer's own name. Not virtual, so the slot table that renderer
    // plug-ins are built against stays as it is.
    QString getRendererName() { return getName(); }
    virtual KyNode* getCurrentNode() = 0;
    // A new options page for the render settings pane, owned by the caller, at every call.
    virtual KyOptionsFrame* createOptionsFrame() = 0;
    // The shaders folder of the home folder, a "/" and the name; with the renderer's extension
    // when asked.
    QString getShaderPath(const QString& name) const;
    QString getShaderPath(const QString& name, bool withExtension) const;

signals:
    void aboutToRender(KyRenderer* renderer);
    void renderFinished(KyRenderer* renderer);
    void imagePrepared(const KyTexture* image, const QString& filename);

protected:
    virtual void KiBegin(char* name) = 0;
    virtual void KiEnd() = 0;
    virtual void KiFrameBegin(int frame) = 0;
    virtual void KiFrameEnd() = 0;

    // A RenderMan error handler: the message goes to the status line and the log.
    static void errorFunc(int code, int severity, char* message);
};
