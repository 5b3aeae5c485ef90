/*
 * Gives tests a renderer whose whole effect is what it remembers. A test passes it to code that
 * drives a KyRenderer, then reads calls for what was asked and in which order, and turns to
 * lastTokens, lastValues and lastTimes for data the text leaves out. The overrides feed these
 * through record and recordPairs, whose bodies are in the source file because only the overrides
 * there use them. Of the answers the renderer gives, shaderExtension is the one a test can set
 * beforehand.
 */
#pragma once

#include "render/kyrenderer.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <vector>

// A renderer that renders nothing and writes every call down as a line of text: the call's name
// and its fixed arguments, and for the list forms the number of pairs and the tokens in brackets
// ("KiSphereV 1 -1 1 360 1 [Kd]"). Numbers are written as %g would, strings as they are, other
// pointers as "ptr" or "null". The last list's tokens and value pointers and the last motion
// times are kept as they came.
class KyTestRenderer : public KyRenderer
{
    Q_OBJECT
public:
    KyTestRenderer();
    ~KyTestRenderer() override;

    // One entry per recorded call, oldest first. Nothing in the class empties it, so a test that
    // reuses the renderer clears it between steps.
    QStringList calls;
    // Holds one entry per pair of the latest call that took a token list, so a call with no pairs
    // leaves it empty. The bytes are copies and stay readable after the caller's strings are gone.
    std::vector<QByteArray> lastTokens;
    // Runs in step with lastTokens: lastValues[i] belongs to lastTokens[i]. Only the pointers are
    // kept, so the data behind them must still be alive when a test reads it, and the test has to
    // cast each one to the type its token calls for, such as float* for a float value.
    std::vector<char*> lastValues;
    // Copies of the floats given to KiMotionBeginV, the one call that writes here. KiMotionEnd
    // leaves them, so they can be read after the block is closed.
    std::vector<float> lastTimes;
    // What getShaderExtension answers.
    QString shaderExtension = QStringLiteral("sdl");

    // The handle every call that makes one returns.
    static char* handle();

    // The protected calls, open to the tests.
    using KyRenderer::compileShader;
    using KyRenderer::errorFunc;

    // The override on each of these ties it to a virtual of KyRenderer: when a signature changes
    // there, the build stops here, where otherwise the call would quietly go past the record.
    void KiWorldBegin() override;
    void KiWorldEnd() override;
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
    // This and the other calls that close with n, tokens and values overwrite lastTokens and
    // lastValues, so a test that needs the pairs of one call has to look before the next such call
    // is made.
    void KiImagerV(char* name, int n, char** tokens, char** values) override;
    void KiScreenWindow(float left, float right, float bottom, float top) override;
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
    void KiTextureCoordinates(float s1, float t1, float s2, float t2, float s3, float t3, float s4, float t4) override;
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
    // The trailing return type spells a pointer to rows of three floats, the same type as points,
    // so the result can be indexed like the array passed in.
    auto KiTransformPoints(char* fromSpace, char* toSpace, int n, float (*points)[3]) -> float (*)[3] override;
    void KiTranslate(float dx, float dy, float dz) override;
    void KiClipping(float hither, float yon) override;
    void KiBasis(float uBasis[4][4], int uStep, float vBasis[4][4], int vStep) override;
    void KiBlobbyV(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, int n, char** tokens, char** values) override;
    void KiConeV(float height, float radius, float thetaMax, int n, char** tokens, char** values) override;
    void KiCurvesV(char* type, int ncurves, int* nvertices, char* wrap, int n, char** tokens, char** values) override;
    void KiCylinderV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values) override;
    void KiDiskV(float height, float radius, float thetaMax, int n, char** tokens, char** values) override;
    void KiGeneralPolygonV(int nloops, int* nverts, int n, char** tokens, char** values) override;
    void KiGeometryV(char* type, int n, char** tokens, char** values) override;
    void KiHyperboloidV(float* point1, float* point2, float thetaMax, int n, char** tokens, char** values) override;
    void KiNuPatchV(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder, float* vknot, float vmin, float vmax, int n, char** tokens, char** values) override;
    void KiParaboloidV(float rMax, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values) override;
    void KiPatchV(char* type, int n, char** tokens, char** values) override;
    void KiPatchMeshV(char* type, int nu, char* uwrap, int nv, char* vwrap, int n, char** tokens, char** values) override;
    void KiPointsV(int npoints, int n, char** tokens, char** values) override;
    void KiPointsGeneralPolygonsV(int npolys, int* nloops, int* nverts, int* verts, int n, char** tokens, char** values) override;
    void KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values) override;
    void KiPolygonV(int nverts, int n, char** tokens, char** values) override;
    void KiSphereV(float radius, float zMin, float zMax, float thetaMax, int n, char** tokens, char** values) override;
    void KiSubdivisionMeshV(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags, int* nargs, int* intargs, float* floatargs, int n, char** tokens, char** values) override;
    void KiTorusV(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, int n, char** tokens, char** values) override;
    void KiTrimCurve(int nloops, int* ncurves, int* order, float* knot, float* min, float* max, int* np, float* u, float* v, float* w) override;
    void KiProcedural(char* data, float* bound, KyProcSubdivFunc subdivide, KyProcFreeFunc freeFunc) override;
    void KiProcDelayedReadArchive(char* data, float detail) override;
    void KiProcRunProgram(char* data, float detail) override;
    void KiProcDynamicLoad(char* data, float detail) override;
    // Each object gets the same handle, so instances of two different objects give equal
    // KiObjectInstance lines.
    char* KiObjectBegin() override;
    void KiObjectEnd() override;
    void KiObjectInstance(char* handle) override;
    void KiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex, float fov, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values) override;
    void KiMakeLatLongEnvironmentV(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values) override;
    void KiMakeShadowV(char* pic, char* tex, int n, char** tokens, char** values) override;
    void KiMakeTextureV(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth, float twidth, int n, char** tokens, char** values) override;
    void KiReadArchiveV(char* name, KyArchiveCallback callback, int n, char** tokens, char** values) override;
    void KiColorSamples(int n, float* nRGB, float* RGBn) override;
    void KiCropWindow(float xMin, float xMax, float yMin, float yMax) override;
    void KiDepthOfField(float fStop, float focalLength, float focalDistance) override;
    void KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values) override;
    void KiExposure(float gain, float gamma) override;
    void KiFormat(int xResolution, int yResolution, float pixelAspect) override;
    void KiFrameAspectRatio(float aspect) override;
    void KiHiderV(char* type, int n, char** tokens, char** values) override;
    void KiOptionV(char* name, int n, char** tokens, char** values) override;
    // The line does not tell which filter function was set, only whether there was one, followed
    // by the two widths.
    void KiPixelFilter(KyFilterFunc filter, float xWidth, float yWidth) override;
    void KiPixelSamples(float xSamples, float ySamples) override;
    void KiPixelVariance(float variation) override;
    void KiProjectionV(char* name, int n, char** tokens, char** values) override;
    // The arguments keep their order in the line: type rgba with 255, 0, 255 and an amplitude of
    // 0.5 gives "KiQuantize rgba 255 0 255 0.5".
    void KiQuantize(char* type, int one, int min, int max, float amplitude) override;
    void KiRelativeDetail(float relativeDetail) override;
    void KiShutter(float open, float close) override;
    // From here to getCurrentNode the calls are not Ki calls, but they go into the same list, so a
    // test can check where a render or killRender falls among the Ki lines.
    KyOptionsFrame* createOptionsFrame() override;
    bool render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options) override;
    bool customRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*>& lights, QList<KyNode*>& nodes, const KyRenderOptions& options) override;
    QString compileShader(const QString& shaderPath, QString& output) override;
    KyShaderDescription* getShaderInfo(const QString& shaderPath) override;
    void killRender() override;
    QString getShaderExtension() override;
    bool isRendering() override;
    QString getName() override;
    KyNode* getCurrentNode() override;
    void KiBegin(char* name) override;
    void KiEnd() override;
    void KiFrameBegin(int frame) override;
    void KiFrameEnd() override;

protected:
    // Each argument needs a kyTestArg overload that fits its type. A bool would be promoted to int
    // and written as 0 or 1, while a double converts equally well to int, short and float and is
    // refused as ambiguous.
    template <class... Args>
    void record(const char* call, const Args&... args);
    // args are the fixed arguments only; n must not be among them, since it is added after them
    // and would show twice. The call adds one line, through record, however many pairs there are.
    template <class... Args>
    void recordPairs(int n, char** tokens, char** values, const char* call, const Args&... args);
};
