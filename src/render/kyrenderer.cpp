/*
 * Turns the variadic scene calls into calls of their V counterparts: the trailing token/value
 * pairs are gathered into static arrays and handed on as a count and two array pointers. Motion
 * times travel the same way through an array of their own. All renderers share these arrays, and
 * the next variadic call overwrites them, so the calls must stay on one thread and a V method must
 * copy what it wants to keep. The remaining methods unpack QVariant arguments for rendering, build
 * shader paths and bring messages to the application's status line on its own thread.
 */
#include "render/kyrenderer.h"

#include "base/kyapp.h"
#include "base/kylogevent.h"
#include "elements/kylight.h"
#include "general/kyscriptargument.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QThread>

#include <cstdarg>

namespace {

// One set of arrays for every renderer: the scene description is emitted on the GUI thread only.
char* kyRendererTokens[KyRenderer::MaxPairs];
// Entry i belongs to token i. Only the pointers are stored, so what they point to must stay valid
// until the V method has finished with it. A V method that itself makes a variadic call overwrites
// the entries it was given.
char* kyRendererValues[KyRenderer::MaxPairs];
// Filled by KiMotionBegin() alone, so a motion call leaves the gathered pairs as they are.
float kyRendererTimes[KyRenderer::MaxMotionTimes];

// Reads token/value pairs up to a null token into the shared arrays. A caller that passes more
// than the arrays hold gets the first ones and a warning, never a write past their end.
int kyRendererGather(const char* call, va_list args)
{
    int n = 0;
    // The list must end with a null of pointer type: a plain 0 is passed as an int, which may be
    // narrower than the char* read here.
    while (char* token = va_arg(args, char*)) {
        // Tested after the token is read and before anything is stored. A list of exactly MaxPairs
        // pairs therefore ends at its null token without a warning, and only one more token brings
        // it.
        if (n == KyRenderer::MaxPairs) {
            qWarning("More than %d token/value pairs passed to KyRenderer::%s(): the rest are left out",
                     int(KyRenderer::MaxPairs), call);
            break;
        }
        kyRendererTokens[n] = token;
        // Must follow the read of its token, since the arguments can only be taken in order. A
        // null value is stored like any other and does not end the list. A last token without a
        // value would make the closing null its value, and the loop would read on past the
        // arguments.
        kyRendererValues[n] = va_arg(args, char*);
        ++n;
    }
    // Entries from n onwards are left over from earlier calls, so a V method must go by the count
    // and not look for a null token.
    return n;
}

} // namespace

// Gathers the pairs that follow the argument last, as n.
#define KY_RENDERER_PAIRS(last, call)                                                                  \
    va_list args;                                                                                     \
    va_start(args, last);                                                                             \
    const int n = kyRendererGather(call, args);                                                       \
    va_end(args)

KyRenderer::KyRenderer()
    : KyBase()
{
}

KyRenderer::~KyRenderer() = default;

// The pattern of the methods that take pairs: the macro declares args and n in this very body,
// because va_start works only in the function that has the ellipsis, and the V form then gets the
// filled arrays. The arguments ("a", "t1", v1, "t2", v2, null) reach KiAttributeV() as name "a", n
// = 2, tokens t1 and t2, values v1 and v2.
void KyRenderer::KiAttribute(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiAttribute");
    KiAttributeV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiAtmosphere(char* name, ...)
{
    // The string is used only in the warning about too many pairs. Nothing ties it to the method's
    // name, so a renamed or copied method needs it changed by hand.
    KY_RENDERER_PAIRS(name, "KiAtmosphere");
    KiAtmosphereV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiDisplacement(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiDisplacement");
    KiDisplacementV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiExterior(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiExterior");
    KiExteriorV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiInterior(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiInterior");
    KiInteriorV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiSurface(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiSurface");
    KiSurfaceV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiHider(char* type, ...)
{
    KY_RENDERER_PAIRS(type, "KiHider");
    KiHiderV(type, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiImager(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiImager");
    KiImagerV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiOption(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiOption");
    KiOptionV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiProjection(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiProjection");
    KiProjectionV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiGeometry(char* type, ...)
{
    KY_RENDERER_PAIRS(type, "KiGeometry");
    KiGeometryV(type, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPatch(char* type, ...)
{
    KY_RENDERER_PAIRS(type, "KiPatch");
    KiPatchV(type, n, kyRendererTokens, kyRendererValues);
}

char* KyRenderer::KiAreaLightSource(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiAreaLightSource");
    // The pointer the V form returns is passed back as it is; nothing here copies or keeps it.
    return KiAreaLightSourceV(name, n, kyRendererTokens, kyRendererValues);
}

char* KyRenderer::KiLightSource(char* name, ...)
{
    KY_RENDERER_PAIRS(name, "KiLightSource");
    return KiLightSourceV(name, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiBlobby(int nleaf, int ncode, int* code, int nflt, float* flt, int nstr, char** str, ...)
{
    // The macro's first argument has to be the last named parameter. If one is added after str, it
    // must be named here instead, or the gathering starts at the wrong place.
    KY_RENDERER_PAIRS(str, "KiBlobby");
    // The fixed arrays go through with the counts the caller gave; neither is checked here.
    KiBlobbyV(nleaf, ncode, code, nflt, flt, nstr, str, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiCone(float height, float radius, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiCone");
    KiConeV(height, radius, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiDisk(float height, float radius, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiDisk");
    KiDiskV(height, radius, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiCylinder(float radius, float zMin, float zMax, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiCylinder");
    KiCylinderV(radius, zMin, zMax, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiParaboloid(float rMax, float zMin, float zMax, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiParaboloid");
    KiParaboloidV(rMax, zMin, zMax, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiSphere(float radius, float zMin, float zMax, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiSphere");
    KiSphereV(radius, zMin, zMax, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiTorus(float majorRadius, float minorRadius, float phiMin, float phiMax, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiTorus");
    KiTorusV(majorRadius, minorRadius, phiMin, phiMax, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiHyperboloid(float* point1, float* point2, float thetaMax, ...)
{
    KY_RENDERER_PAIRS(thetaMax, "KiHyperboloid");
    KiHyperboloidV(point1, point2, thetaMax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiCurves(char* type, int ncurves, int* nvertices, char* wrap, ...)
{
    KY_RENDERER_PAIRS(wrap, "KiCurves");
    KiCurvesV(type, ncurves, nvertices, wrap, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiGeneralPolygon(int nloops, int* nverts, ...)
{
    KY_RENDERER_PAIRS(nverts, "KiGeneralPolygon");
    KiGeneralPolygonV(nloops, nverts, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiNuPatch(int nu, int uorder, float* uknot, float umin, float umax, int nv, int vorder,
                           float* vknot, float vmin, float vmax, ...)
{
    KY_RENDERER_PAIRS(vmax, "KiNuPatch");
    // The n in this call is the number of pairs; nu and nv are the caller's own counts and have no
    // part in the gathering.
    KiNuPatchV(nu, uorder, uknot, umin, umax, nv, vorder, vknot, vmin, vmax, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPatchMesh(char* type, int nu, char* uwrap, int nv, char* vwrap, ...)
{
    KY_RENDERER_PAIRS(vwrap, "KiPatchMesh");
    KiPatchMeshV(type, nu, uwrap, nv, vwrap, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPoints(int npoints, ...)
{
    KY_RENDERER_PAIRS(npoints, "KiPoints");
    // Two separate counts: npoints is the caller's and goes through unchecked, n is what the
    // gathering found.
    KiPointsV(npoints, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPolygon(int nverts, ...)
{
    KY_RENDERER_PAIRS(nverts, "KiPolygon");
    KiPolygonV(nverts, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPointsPolygons(int npolys, int* nverts, int* verts, ...)
{
    KY_RENDERER_PAIRS(verts, "KiPointsPolygons");
    KiPointsPolygonsV(npolys, nverts, verts, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiPointsGeneralPolygons(int npolys, int* nloops, int* nverts, int* verts, ...)
{
    KY_RENDERER_PAIRS(verts, "KiPointsGeneralPolygons");
    KiPointsGeneralPolygonsV(npolys, nloops, nverts, verts, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiSubdivisionMesh(char* scheme, int nfaces, int* nverts, int* verts, int ntags, char** tags,
                                   int* nargs, int* intargs, float* floatargs, ...)
{
    KY_RENDERER_PAIRS(floatargs, "KiSubdivisionMesh");
    KiSubdivisionMeshV(scheme, nfaces, nverts, verts, ntags, tags, nargs, intargs, floatargs, n, kyRendererTokens,
                       kyRendererValues);
}

void KyRenderer::KiMakeCubeFaceEnvironment(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* tex,
                                           float fov, KyFilterFunc filter, float swidth, float twidth, ...)
{
    KY_RENDERER_PAIRS(twidth, "KiMakeCubeFaceEnvironment");
    KiMakeCubeFaceEnvironmentV(px, nx, py, ny, pz, nz, tex, fov, filter, swidth, twidth, n, kyRendererTokens,
                               kyRendererValues);
}

void KyRenderer::KiMakeLatLongEnvironment(char* pic, char* tex, KyFilterFunc filter, float swidth, float twidth, ...)
{
    KY_RENDERER_PAIRS(twidth, "KiMakeLatLongEnvironment");
    KiMakeLatLongEnvironmentV(pic, tex, filter, swidth, twidth, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiMakeShadow(char* pic, char* tex, ...)
{
    KY_RENDERER_PAIRS(tex, "KiMakeShadow");
    KiMakeShadowV(pic, tex, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiMakeTexture(char* pic, char* tex, char* swrap, char* twrap, KyFilterFunc filter, float swidth,
                               float twidth, ...)
{
    KY_RENDERER_PAIRS(twidth, "KiMakeTexture");
    KiMakeTextureV(pic, tex, swrap, twrap, filter, swidth, twidth, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiReadArchive(char* name, KyArchiveCallback callback, ...)
{
    KY_RENDERER_PAIRS(callback, "KiReadArchive");
    // The callback is neither called nor tested here, so a null one reaches the V form as null.
    KiReadArchiveV(name, callback, n, kyRendererTokens, kyRendererValues);
}

void KyRenderer::KiDisplay(char* name, char* type, char* mode, ...)
{
    KY_RENDERER_PAIRS(mode, "KiDisplay");
    KiDisplayV(name, type, mode, n, kyRendererTokens, kyRendererValues);
}

// Here n counts the times themselves, so the list needs no closing null and the pair macro is not
// used. The caller must pass at least as many values as n says, up to MaxMotionTimes.
void KyRenderer::KiMotionBegin(int n, ...)
{
    // A negative count is taken as none, and KiMotionBeginV() is still called, with 0 times.
    int count = n < 0 ? 0 : n;
    if (count > MaxMotionTimes) {
        qWarning("More than %d times passed to KyRenderer::KiMotionBegin(): the rest are left out",
                 int(MaxMotionTimes));
        // Lowered before the loop, which keeps the writes inside the array. With n =
        // MaxMotionTimes + 2 the last two times are never read.
        count = MaxMotionTimes;
    }
    va_list args;
    va_start(args, n);
    // A float passed through an ellipsis arrives as a double and has to be read as one. An int is
    // not converted on the way, so a time written as 1 rather than 1.0 would be misread.
    for (int i = 0; i < count; ++i)
        kyRendererTimes[i] = float(va_arg(args, double));
    va_end(args);
    // Passes the lowered count and not n, so the V form never looks past the times stored.
    KiMotionBeginV(count, kyRendererTimes);
}

// Takes the call and does nothing: the arguments are not read, and the shared arrays keep their
// contents.
void KyRenderer::KiArchiveRecord(char*, char*, ...)
{
}

void KyRenderer::prepareImage(const KyTexture* image, const QString& filename)
{
    // Only announces the image; the connected slots do the work. The pointer is passed on without
    // a copy, so the image must outlive any queued delivery.
    emit imagePrepared(image, filename);
}

bool KyRenderer::render(KyRenderHandler* handler, KyCamera* camera, const QVariant& options)
{
    // Unpacks the QVariant into the options object that the typed overload takes by reference.
    auto* settings = KyScriptArgument::object<KyRenderOptions>(options, this, "KyRenderer::render");
    // Without an options object the result is false and the typed overload is not called, so the
    // null pointer is never dereferenced. The handler and the camera are passed on untested.
    return settings && render(handler, camera, *settings);
}

bool KyRenderer::customRender(KyRenderHandler* handler, KyCamera* camera, const QVariantList& lights,
                              const QVariantList& nodes, const QVariant& options)
{
    const char* slot = "KyRenderer::customRender";
    QList<KyLight*> lightList;
    QList<KyNode*> nodeList;
    // Both lists must convert before anything is rendered. The lights come first, and if they fail
    // the nodes are not tried.
    if (!KyScriptArgument::objects(lights, this, slot, lightList) || !KyScriptArgument::objects(nodes, this, slot, nodeList))
        return false;
    auto* settings = KyScriptArgument::object<KyRenderOptions>(options, this, slot);
    // Reached only with both lists filled; missing options still end in false without a render.
    return settings && customRender(handler, camera, lightList, nodeList, *settings);
}

QString KyRenderer::compileShader(const QString& shaderPath)
{
    // Receives the overload's second result, which is dropped here; a caller that wants it uses
    // the overload with a string of its own.
    QString output;
    return compileShader(shaderPath, output);
}

QString KyRenderer::getShaderPath(const QString& name) const
{
    // The short form gives the bare path, without the renderer's extension.
    return getShaderPath(name, false);
}

QString KyRenderer::getShaderPath(const QString& name, bool withExtension) const
{
    // With the shaders path "/s" and the name "wood" this gives "/s/wood", and "/s/wood.sl" if the
    // extension is "sl". The dot is added below, so the extension must come without one. With no
    // application the directory is empty and the path starts at "/".
    QString path = (kyApp ? kyApp->getShadersPath() : QString()) + QLatin1Char('/') + name;
    // The extension is the renderer's answer; asking it changes nothing.
    if (withExtension)
        path += QLatin1Char('.') + const_cast<KyRenderer*>(this)->getShaderExtension();
    return path;
}

// Only the text is used; the two numbers are ignored.
void KyRenderer::errorFunc(int, int, char* message)
{
    // With no application there is no status line to write to, and the message is dropped.
    if (!kyApp)
        return;
    // Converted before the threads part ways: the event then carries a string of its own and does
    // not depend on the caller's buffer, which may be gone by the time it is delivered. The event
    // queue owns the posted event and deletes it.
    const QString text = QString::fromLocal8Bit(message);
    // The renderer reports from its own threads too; the status line belongs to the GUI thread.
    if (QThread::currentThread() == kyApp->thread())
        kyApp->statusLine(text, true);
    else
        QCoreApplication::postEvent(kyApp, new KyLogEvent(text, true));
}
