// The scene's OpenGL drawing: the viewports' draw and the hardware render.
#include "base/kygldiagnostics.h"
#include "elements/kyscene.h"

#include "base/kyapp.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kyoglaccumulator.h"
#include "opengl/kyopengl.h"
#include "opengl/kyopenglrenderprogress.h"
#include "opengl/kyopenglrendersettings.h"
#include "opengl/kypbuffer.h"
#include "opengl/kypolysorter.h"
#include "opengl/kysceneshader.h"
#include "opengl/kyunshadedstyle.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolyshape.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QSurface>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Null when no context is current or the current one offers no 2.1 functions, so callers check
// before drawing. The functions belong to one context and must be fetched again after a switch.
QOpenGLFunctions_2_1* kySceneGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// Every node draws itself once in the style's present mode.
void kySceneDrawNodes(const KyScene& scene, const KyDrawStyle& style)
{
    QListIterator<KyNode*> nodes = scene.nodeListIterator();
    while (nodes.hasNext())
        nodes.next()->draw(style);
}

// The opaque materials, then the others without writing depth.
void kySceneDrawTwoModes(const KyScene& scene, KyDrawStyle& style, QOpenGLFunctions_2_1* gl)
{
    style.setTransMode(KyDrawStyle::OPAQUE_ONLY);
    kySceneDrawNodes(scene, style);
    style.setTransMode(KyDrawStyle::NON_OPAQUE_ONLY);
    // Without depth writes one non-opaque surface cannot hide another, while the depth left by the
    // opaque ones stays in place. The mask must go back on, since glClear obeys it too.
    gl->glDepthMask(GL_FALSE);
    kySceneDrawNodes(scene, style);
    gl->glDepthMask(GL_TRUE);
}

} // namespace

void KyScene::draw(KyDrawStyle& style)
{
    QOpenGLFunctions_2_1* gl = kySceneGL();
    if (!gl)
        return;
    const int s = style.shadeStyle();
    // These three styles draw in flat colours. WIRE_SHADED, WIRE_TEXTURED and LIT_WIREFRAME count
    // as lit, so their lights are set here and unset at the end.
    const bool lit = s != KyDrawStyle::WIREFRAME && s != KyDrawStyle::HIDDEN_LINE && s != KyDrawStyle::PICK;
    if (lit) {
        gl->glEnable(GL_LIGHTING);
        QListIterator<KyLight*> lights = lightListIterator();
        while (lights.hasNext())
            lights.next()->setGLLight(style, 0, 1, false);
    } else {
        gl->glDisable(GL_LIGHTING);
    }
    const bool twoPasses =
        s == KyDrawStyle::HIDDEN_LINE || s == KyDrawStyle::WIRE_SHADED || s == KyDrawStyle::WIRE_TEXTURED;
    // The first pass of HIDDEN_LINE fills depth only: the faces stay unseen but hide the lines
    // behind them in the second pass.
    if (s == KyDrawStyle::HIDDEN_LINE)
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (twoPasses) {
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
        // A positive factor pushes sloped faces away from the viewer, so that the lines drawn over
        // them in pass 2 are not broken up by the faces' own depth.
        gl->glPolygonOffset(1.0f, 0.0f);
    } else {
        const bool lines = s == KyDrawStyle::WIREFRAME || s == KyDrawStyle::LIT_WIREFRAME;
        gl->glPolygonMode(GL_FRONT_AND_BACK, lines ? GL_LINE : GL_FILL);
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    style.setPass(1);
    // Picking draws every material in a single pass with the depth mask left alone, so non-opaque
    // surfaces are not treated apart from opaque ones.
    if (s == KyDrawStyle::PICK) {
        style.setTransMode(KyDrawStyle::ALL_MATERIALS);
        kySceneDrawNodes(*this, style);
    } else {
        kySceneDrawTwoModes(*this, style, gl);
    }
    if (twoPasses) {
        style.setPass(2);
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_TEXTURE_2D);
        // Colour has to be written again before the line pass, or the lines would be as invisible
        // as the faces.
        if (s == KyDrawStyle::HIDDEN_LINE)
            gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        kySceneDrawTwoModes(*this, style, gl);
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (lit) {
        QListIterator<KyLight*> lights = lightListIterator();
        while (lights.hasNext())
            lights.next()->unsetGLLight(style);
    }
}

// Draws the scene once for each pairing of light pass and jitter pass, and sums the frames in the
// accumulator. Does nothing without a current context or a camera.
void KyScene::renderGL(KyDrawStyle& given, const KyOpenGLRenderSettings& settings)
{
    QOpenGLFunctions_2_1* gl = kySceneGL();
    KyCamera* camera = settings.getCamera();
    if (!gl || !camera)
        return;
    const bool shadowing = kyOGL && kyOGL->isShadowingSupported();
    const int width = settings.getWidth();
    const int height = settings.getHeight();
    const QRect& rect = settings.getRect();
    KyOGLAccumulator accumulator(QRect(0, 0, width, height));
    KyRenderMgr* mgr = kyApp ? kyApp->getRenderMgr() : nullptr;
    const KyRenderOptions* options = mgr ? mgr->getRenderOptions() : nullptr;
    // draw() leaves line mode behind after the wire styles, so the render sets filled polygons
    // itself.
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glDisable(GL_POLYGON_OFFSET_FILL);

    QList<KyLight*> lights;
    // The headlight stands in only when the scene has no lights at all. A scene whose lights are
    // all switched off gets an empty list and no headlight.
    if (getNumLights() == 0) {
        lights.append(camera->getHeadlight());
    } else {
        QListIterator<KyLight*> it = lightListIterator();
        while (it.hasNext()) {
            KyLight* light = it.next();
            if (light->isOn())
                lights.append(light);
        }
    }

    // Stays null unless the given style is TEXTURED, GLSL is supported and wanted, there is a
    // light, and the shaders compile. Otherwise the given style does the drawing.
    KyDefaultStyle* glsl = nullptr;
    if (given.shadeStyle() == KyDrawStyle::TEXTURED && kyOGL && kyOGL->isOGLShaderLanguageSupported() &&
        !lights.isEmpty() && options && options->useGLSL()) {
        glsl = new (std::nothrow) KyDefaultStyle();
        if (!glsl)
            throw QString(QStringLiteral("Out of Memory"));
        if (!glsl->shadersValid()) {
            if (kyApp)
                kyApp->log(QStringLiteral("Compile failed on OpenGL Default Material Shaders, rendering without GLSL."));
            delete glsl;
            glsl = nullptr;
        } else {
            // This reference is given back by the unref at the end. The style that failed above
            // had none yet, hence the plain delete.
            glsl->ref();
            glsl->setRenderQuality(true);
            glsl->setDrawObjectsOnly(true);
            glsl->setNonOpaqueSorter(given.nonOpaqueSorter());
            cacheBumpMapData();
        }
    }
    // The caller keeps the given style alive and gets it back as it was.
    KyDrawStyle& style = glsl ? static_cast<KyDrawStyle&>(*glsl) : given;
    // Read from the style chosen above, not the given one: the shader branch below asks for
    // DEFAULT_SHADED, which a given TEXTURED style would not meet.
    const int shadeStyle = style.shadeStyle();
    style.forceUseLighting();

    // With shadow maps or GLSL each pass draws a single light. Otherwise all lights are set once
    // before the loops and unset after them.
    const bool perLight = shadowing || glsl;
    // At least one pass runs, so a scene with no lit light is still drawn, with a null light.
    const int lightPasses = perLight ? std::max<int>(1, int(lights.size())) : 1;
    if (!perLight) {
        for (KyLight* light : std::as_const(lights))
            light->setGLLight(style, 0, 1, false);
    }
    const int jitterPasses = std::max(1, options ? options->openGLPasses() : 1);
    const int total = lightPasses * jitterPasses;
    // Only the jitter passes are averaged; the light passes add up. Three lights with 4 jitter
    // passes give 12 frames at 0.25 each, so each light contributes a full weight of 1.
    const float weight = 1.0f / float(jitterPasses);
    float clearColor[4] = {};
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    gl->glEnable(GL_LIGHTING);
    const bool depthOfField = camera->inherits("KyBasicCamera") && static_cast<KyBasicCamera*>(camera)->getDepthOfField();
    KyOpenGLRenderProgress* progress = settings.getProgress();
    auto cancelled = [progress]() { return progress && progress->wasCancelled(); };
    KyBackdrop* backdrop = getBackdrop();

    for (int lp = 0; lp < lightPasses && !cancelled(); ++lp) {
        // Null when the lights were all set beforehand or the list is empty; the steps below check
        // for it.
        KyLight* light = perLight && lp < lights.size() ? lights.at(lp) : nullptr;
        int shadowSize = 0;
        // With GLSL one map serves all jitter passes of a light. Without it the map is drawn anew
        // for every jitter pass, further down.
        if (glsl)
            shadowSize = createGLShadowmap(light, 0, 1);
        for (int jp = 0; jp < jitterPasses && !cancelled(); ++jp) {
            if (progress) {
                // For 2 lights and 3 jitter passes total is 6. In step 1 of 4, with lp 1 and jp 1,
                // done is 6 + 3 + 1 = 10 of 24, shown as 41%.
                const long long done = (long long)settings.getCurrentStep() * total + lp * jitterPasses + jp;
                const long long all = std::max<long long>(1, (long long)settings.getNumSteps() * total);
                progress->setMessage(tr("OpenGL Render %1% complete.").arg(100 * done / all), false);
            }
            if (!glsl && perLight)
                shadowSize = createGLShadowmap(light, jp, jitterPasses);
            // The frames of different lights are summed, so the background may count only once.
            // Later lights clear to black, and the backdrop is likewise drawn only for the first.
            if (lp > 0 && jp == 0)
                gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            // Must follow the shadow map, which may have been drawn into this very depth buffer
            // when no other buffer could be had.
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (settings.getFlag() && backdrop && lp == 0)
                backdrop->draw(style, width, height, rect);
            camera->setGL(width, height, rect, jp, jitterPasses, depthOfField);
            if (light)
                light->setGLLight(style, jp, jitterPasses, true);
            KySceneShader* shader = nullptr;
            if (shadeStyle == KyDrawStyle::DEFAULT_SHADED) {
                if (glsl)
                    glsl->setLight(light);
                shader = style.shader();
                if (shader) {
                    shader->setGL(camera);
                    if (auto* defaultShader = qobject_cast<KyOGLDefaultShader*>(shader)) {
                        // A size below 1 means that no map was made for this light, so a map set
                        // for an earlier light must not stay in use.
                        if (shadowSize < 1)
                            defaultShader->clearShadowMap();
                        else
                            defaultShader->setShadowMap(2, shadowSize);
                    }
                }
            }
            style.setTransMode(KyDrawStyle::OPAQUE_ONLY);
            kySceneDrawNodes(*this, style);
            // The non-opaque polygons the view filed for this frame, back to front over the rest.
            if (const KyPolySorter* sorter = style.nonOpaqueSorter()) {
                gl->glDepthMask(GL_FALSE);
                sorter->draw(style);
                gl->glDepthMask(GL_TRUE);
            }
            if (shader)
                shader->unsetGL();
            if (total > 1)
                accumulator.accumulate(weight);
            if (light)
                light->unsetGLLight(style);
        }
    }
    // A single frame is already in the frame buffer and needs no accumulator. A cancelled render
    // also comes through here, so the state below is still put back.
    if (total > 1)
        accumulator.drawPixels();
    if (!perLight) {
        for (KyLight* light : std::as_const(lights))
            light->unsetGLLight(style);
    }
    clearGLErrors();
    gl->glClearColor(clearColor[0], clearColor[1], clearColor[2], 0.0f);
    if (glsl) {
        freeBumpMapCache();
        glsl->unref();
    }
}

// Draws the shadow casters' depth as the light sees them and returns the map's size. Returns 0
// when the light is null, casts no shadow or is a point light, or when shadowing is unsupported.
int KyScene::createGLShadowmap(KyLight* light, int pass, int passes)
{
    if (!light || !light->castsShadow() || qobject_cast<KyPointLight*>(light) || !kyOGL ||
        !kyOGL->isShadowingSupported())
        return 0;
    // The shadow is drawn in the pixel buffer's context, whose objects every context shares;
    // the caller's context is current again afterwards.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    // True only if the current context really changed. If the pixel buffer's context was current
    // already, the drawing is handled like one in the caller's context.
    const bool switched = pbuffer && pbuffer->isValid() && pbuffer->makeCurrent() &&
                          QOpenGLContext::currentContext() != previous;
    QOpenGLFunctions_2_1* gl = kySceneGL();
    // Without the pixel buffer the map is drawn in the caller's context, into a frame buffer of its
    // own of the caller's viewport: the caller's own may be multisampled (a view's), whose depth
    // cannot be copied into the map, and keeps what it holds.
    std::unique_ptr<QOpenGLFramebufferObject> own;
    GLint callerFramebuffer = 0;
    GLint callerViewport[4] = {0, 0, 0, 0};
    if (gl && !switched) {
        gl->glGetIntegerv(GL_VIEWPORT, callerViewport);
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFramebuffer);
        if (callerViewport[2] > 0 && callerViewport[3] > 0) {
            own = std::make_unique<QOpenGLFramebufferObject>(QSize(callerViewport[2], callerViewport[3]),
                                                             QOpenGLFramebufferObject::Depth);
            // If the frame buffer cannot be made or bound, own is dropped and the map is drawn
            // into whatever the caller has bound.
            if (own->isValid() && own->bind())
                gl->glViewport(0, 0, callerViewport[2], callerViewport[3]);
            else
                own.reset();
        }
    }
    int size = 0;
    if (gl) {
        KyUnshadedStyle unshaded;
        unshaded.setTransMode(KyDrawStyle::OPAQUE_ONLY);
        unshaded.setDrawObjectsOnly(true);
        unshaded.setRenderQuality(true);
        unshaded.setDrawShadowCastersOnly(true);
        gl->glClear(GL_DEPTH_BUFFER_BIT);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Only back faces go into the map. Together with the offset below, this keeps lit surfaces
        // from shadowing themselves through small depth differences.
        gl->glCullFace(GL_FRONT);
        gl->glEnable(GL_CULL_FACE);
        gl->glPolygonMode(GL_FRONT, GL_FILL);
        gl->glPolygonOffset(0.8f, 1.3f);
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
        // The light reports the map's size through the pointer. The casters must be drawn between
        // this call and unsetGLShadow, while the same frame buffer is bound.
        light->setGLShadow(pass, passes, &size);
        gl->glDisable(GL_LIGHTING);
        kySceneDrawNodes(*this, unshaded);
        light->unsetGLShadow();
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
        gl->glDisable(GL_CULL_FACE);
        // renderGL enables lighting once, before its loops, so a map drawn in its own context must
        // leave lighting on and colours writable.
        gl->glEnable(GL_LIGHTING);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (own) {
        // Bound by its saved number, because the object's own release would bind the context's
        // default frame buffer instead of the caller's.
        QOpenGLContext::currentContext()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(callerFramebuffer));
        gl->glViewport(callerViewport[0], callerViewport[1], callerViewport[2], callerViewport[3]);
        own.reset();
    }
    if (switched && previous && previousSurface)
        previous->makeCurrent(previousSurface);
    if (kyApp)
        kyApp->log(QStringLiteral("OGL ShadowMap size: %1 x %2").arg(size).arg(size));
    return size;
}

// Paired with freeBumpMapCache(), which finds the shapes the same way, so an object's current
// shape should not change between the two calls. Objects without a KyPolyShape are skipped.
void KyScene::cacheBumpMapData()
{
    QListIterator<KyNode*> nodes = nodeListIterator();
    while (nodes.hasNext()) {
        KyObject* object = nodes.next()->getObject();
        if (auto* shape = object ? qobject_cast<KyPolyShape*>(object->getCurrentShape()) : nullptr)
            shape->cacheBumpMapData();
    }
}

void KyScene::freeBumpMapCache()
{
    QListIterator<KyNode*> nodes = nodeListIterator();
    while (nodes.hasNext()) {
        KyObject* object = nodes.next()->getObject();
        if (auto* shape = object ? qobject_cast<KyPolyShape*>(object->getCurrentShape()) : nullptr)
            shape->freeBumpMapCache();
    }
}
