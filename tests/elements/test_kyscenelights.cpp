// The scene's lights: their filing, selection and removal, the scene's OpenGL draw with them, and
// the hardware render into a frame buffer object on the X server's GL.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyogllightmanager.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kyogldistantlightshader.h"
#include "opengl/kyogldefaultshader.h"
#include "opengl/kyopengl.h"
#include "opengl/kyopenglrenderprogress.h"
#include "opengl/kyopenglrendersettings.h"
#include "opengl/kypbuffer.h"
#include "opengl/kytexturedstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "elements/kyobject.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Counts a signal's emissions.
template <typename Signal>
std::shared_ptr<int> kyCount(KyScene* scene, Signal signal)
{
    // The counter is shared because the connected lambda outlives this call: the lambda holds one
    // reference and the test the other, so neither a late signal nor a late read meets a dead
    // integer.
    auto count = std::make_shared<int>(0);
    // The scene is sender and context at once, so the connection lasts as long as the scene does
    // and no test has to disconnect it. Counting starts here; signals sent before the call are not
    // seen.
    QObject::connect(scene, signal, scene, [count]() { ++*count; });
    return count;
}

// A node that draws a quad over the whole frame in the grey of its next pass and writes down
// what OpenGL held while it drew.
class KyProbeNode : public KyNode
{
public:
    // One record is made for a draw that the probe does not skip, so the length of the list is the
    // number of counted passes.
    struct Seen
    {
        // The index of this record in the list, from 0. Clearing the list therefore restarts the
        // pass numbers, and with them the choice of grey.
        int pass;
        // The enabled lights as OpenGL enums, GL_LIGHT0 being 0x4000, in ascending order and not
        // in the order the lights were added.
        QList<int> lights;
        float clear[4];
        // Both shadow values stay -1 when the style's shader is missing or is no
        // KyOGLDefaultShader, which tells that case from a shader that reports no map.
        int shadowUnit;
        int shadowSize;
        QString shader;
    };
    // The grey for pass n is entry n. Past the end the last entry repeats, and an empty list draws
    // white.
    QList<float> greys;
    QList<Seen> seen;
    // Draws only this part of the frame, in normalised device coordinates.
    float x0 = -1, y0 = -1, x1 = 1, y1 = 1;

    // Records first and paints afterwards: the state is read before the probe changes any of it,
    // so a record shows what the scene had set and not what the quad needs.
    void draw(const KyDrawStyle& style) override
    {
        // The functions are fetched from the current context at the time of drawing, so the node
        // is not tied to one context and can be used by the fixture and by the safe-mode test
        // alike. A current context is required.
        QOpenGLFunctions_2_1* gl =
            QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        // Shadow passes only lay depth; they are not the passes counted here.
        if (style.transMode() == KyDrawStyle::NON_OPAQUE_ONLY || style.shadeStyle() == KyDrawStyle::UNSHADED)
            return;
        // The size is taken before the record is appended, which makes the first pass number 0.
        Seen s{int(seen.size()), {}, {}, -1, -1, {}};
        if (style.shader())
            s.shader = QString::fromLatin1(style.shader()->metaObject()->className());
        // Eight lights is the least that OpenGL's fixed pipeline must offer, so these enums are
        // valid on any such context.
        for (int e = 0x4000; e < 0x4008; ++e) {
            if (gl->glIsEnabled(GLenum(e)))
                s.lights << e;
        }
        gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
        // The cast gives null both for a style without a shader and for a shader of another class,
        // so one test covers both cases.
        if (auto* shader = qobject_cast<KyOGLDefaultShader*>(style.shader())) {
            s.shadowUnit = shader->getShadowMapUnit();
            s.shadowSize = shader->getShadowMapSize();
        }
        seen << s;
        // With greys {0.2} the second pass asks for entry 1, which is out of range, and gets the
        // fallback, 0.2 again.
        const float grey = greys.value(s.pass, greys.isEmpty() ? 1.0f : greys.last());
        // This saves the enable switches only. The current colour is not covered, so the grey
        // stays set after the draw; matrices are saved separately through their own stacks.
        gl->glPushAttrib(GL_ENABLE_BIT);
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_DEPTH_TEST);
        gl->glDisable(GL_TEXTURE_2D);
        // With both matrices set to identity the corners are taken directly as normalised device
        // coordinates, so the camera and its jitter cannot move the quad and its area is known in
        // advance.
        gl->glMatrixMode(GL_PROJECTION);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        gl->glColor3f(grey, grey, grey);
        gl->glBegin(GL_QUADS);
        gl->glVertex3f(x0, y0, 0);
        gl->glVertex3f(x1, y0, 0);
        gl->glVertex3f(x1, y1, 0);
        gl->glVertex3f(x0, y1, 0);
        gl->glEnd();
        // Pops act on the stack of the current matrix mode, so the modelview goes first while its
        // mode is still set, then the projection. The mode ends at modelview whatever it was on
        // entry.
        gl->glPopMatrix();
        gl->glMatrixMode(GL_PROJECTION);
        gl->glPopMatrix();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glPopAttrib();
    }
};

// Writes down what the render shows, into a list the test keeps: the render settings own their
// progress.
class KyRecordingProgress : public KyOpenGLRenderProgress
{
public:
    // A negative cancelAfter means the render is left to finish. Otherwise it is the number of
    // messages let through before cancelling.
    explicit KyRecordingProgress(QStringList* messages, int cancelAfter = -1)
        : m_messages(messages), m_cancelAfter(cancelAfter)
    {
    }
    void setMessage(const QString& text, bool writeToLog) override
    {
        *m_messages << text + (writeToLog ? QStringLiteral(" (logged)") : QString());
        // The size already includes the message just added: with cancelAfter 1, the first message
        // gives 1 > 1, which is false, and the second gives 2 > 1, which cancels.
        if (m_cancelAfter >= 0 && m_messages->size() > m_cancelAfter)
            cancel();
    }

private:
    // Not owned, and it must outlive the render. The progress goes away with its settings, so
    // results can be read only through the caller's list.
    QStringList* m_messages;
    int m_cancelAfter;
};

// The settings of a render of the whole w x h film through camera, with the progress (taken by
// the settings; null for one of their own), as step of steps.
std::unique_ptr<KyOpenGLRenderSettings> kyRenderSettings(KyOpenGLRenderProgress* progress, KyCamera* camera, int w,
                                                         int h, bool backdrop, int step = 0, int steps = 1)
{
    // The raw progress pointer is handed over here, so the caller must not keep, reuse or delete
    // it.
    auto settings = std::make_unique<KyOpenGLRenderSettings>(progress);
    settings->setCamera(camera);
    settings->setWidth(w);
    settings->setHeight(h);
    // The rectangle equals the whole film, so no part of the picture is left out as a region
    // render would.
    settings->setRect(QRect(0, 0, w, h));
    settings->setFlag(backdrop);
    // Step and number of steps shift where the progress begins: step 1 of 2 starts at 50 percent,
    // while the defaults, 0 of 1, start at 0.
    settings->setCurrentStep(step);
    settings->setNumSteps(steps);
    return settings;
}

class KySceneLights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings have to be written before init. The tests count lights and cameras from
        // zero, so they depend on a scene that starts without a camera.
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        ASSERT_TRUE(core.init());
    }

    // As a member of the base class the core is destroyed after the members of derived fixtures,
    // so the OpenGL context and target go while the application still exists.
    KyAppTestCore core;
};

// The render into a frame buffer of its own, on a core without interface.
class KySceneRenderGL : public KySceneLights
{
protected:
    static constexpr int W = 96;
    static constexpr int H = 64;

    // The order matters: the core makes the scene, the context has to be current before functions
    // are resolved or a frame buffer is made, and the nodes go in last.
    void SetUp() override
    {
        KySceneLights::SetUp();
        QSurfaceFormat format;
        // The tests and the probe use the fixed pipeline, such as glBegin, the matrix stacks and
        // GL_LIGHTING, which a core profile does not have.
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        ASSERT_NE(gl, nullptr);
        // Rendering goes to this object instead of the surface, which gives it a known size and
        // lets its pixels be read back. The depth attachment is needed for hidden surfaces.
        target = std::make_unique<QOpenGLFramebufferObject>(W, H, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(target->bind());
        // Binding a frame buffer does not change the viewport, so it is set by hand to the
        // target's size here and wherever the target is replaced.
        gl->glViewport(0, 0, W, H);
        // The manager is one instance for the whole process. Slots still taken from an earlier
        // test would shift the light numbers that the tests compare.
        KyOGLLightManager::instance().reset();
        // Tests of the shader programs turn this on themselves; the others then check
        // fixed-pipeline lighting whatever the option was before.
        options()->setUseGLSL(false);
        // The fixture keeps plain pointers to the camera and the probe and does not delete them;
        // they are in the scene's hands once added.
        camera = new KyBasicCamera;
        kyScene->addNode(camera);
        probe = new KyProbeNode;
        kyScene->addNode(probe);
    }
    void TearDown() override
    {
        // The slots are given back and the frame buffer is freed while the context is still
        // current, since deleting OpenGL objects needs it. Releasing the context has to come last.
        KyOGLLightManager::instance().reset();
        target.reset();
        context.doneCurrent();
    }
    static KyRenderOptions* options() { return kyApp->getRenderMgr()->getRenderOptions(); }
    void render(KyDrawStyle& style, KyOpenGLRenderProgress* progress = nullptr, bool backdrop = false)
    {
        // The settings are a temporary that lives until the end of this statement, so a progress
        // passed in is gone when render returns.
        kyScene->renderGL(style, *kyRenderSettings(progress, camera, W, H, backdrop));
        gl->glFinish();
    }
    // Reads the whole frame buffer back on each call and counts y from the top, unlike OpenGL's
    // window coordinates.
    QRgb pixel(int x, int y) { return target->toImage().pixel(x, y); }
    // A frame buffer of that size, hiding surfaces by depth, for a scene of meshes without the probe.
    void useMeshTarget(int w, int h)
    {
        // The new size applies to the target and viewport only; W and H keep the fixture's values,
        // so mesh tests have to pass their own size to kyRenderSettings instead of calling render,
        // unless the difference does not matter to them.
        target = std::make_unique<QOpenGLFramebufferObject>(w, h, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(target->bind());
        gl->glViewport(0, 0, w, h);
        gl->glEnable(GL_DEPTH_TEST);
        // The probe would paint its quad over the whole frame without a depth test and hide the
        // meshes.
        kyScene->removeNode(probe);
    }
    // Where a scene point lands in the w x h picture through the camera, top row first.
    std::function<QPoint(double, double, double)> projector(int w, int h)
    {
        // This loads the camera's matrices into the current context, from which they are read back
        // below. The test thus projects with the camera's own matrices instead of repeating its
        // formulas.
        camera->setGL(w, h, QRect(0, 0, w, h), 0, 1, false);
        // One block holds both matrices: the first 16 values are the modelview, the last 16 the
        // projection. Shared ownership lets the returned function be copied and used after this
        // call ends.
        auto matrices = std::make_shared<std::array<GLdouble, 32>>();
        auto view = std::make_shared<std::array<GLint, 4>>();
        gl->glGetDoublev(GL_MODELVIEW_MATRIX, matrices->data());
        gl->glGetDoublev(GL_PROJECTION_MATRIX, matrices->data() + 16);
        gl->glGetIntegerv(GL_VIEWPORT, view->data());
        // The function works on a snapshot, so moving the camera or changing the viewport
        // afterwards does not affect it. A new projector is needed then.
        return [matrices, view, h](double x, double y, double z) {
            GLdouble px, py, pz;
            gluProject(x, y, z, matrices->data(), matrices->data() + 16, view->data(), &px, &py, &pz);
            // gluProject measures y from the bottom, while images start at the top: for h = 120
            // and py = 60.0 the row is 120 - 1 - 60 = 59. Fractions are cut off, giving the pixel
            // that contains the point.
            return QPoint(int(px), h - 1 - int(py));
        };
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    KyBasicCamera* camera = nullptr;
    KyProbeNode* probe = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Filing

TEST_F(KySceneLights, ALightIsFiledAsALightAndLeavesAsACameraToo)
{
    auto* light = new KySpotLight;
    // Connected before the light is added, as both the signal that must come and the one that must
    // not are judged by these counters.
    const auto lightAdded = kyCount(kyScene, &KyScene::lightAdded);
    const auto cameraAdded = kyCount(kyScene, &KyScene::cameraAdded);
    kyScene->addNode(light);
    EXPECT_EQ(kyScene->getNumLights(), 1);
    EXPECT_EQ(kyScene->getNumCameras(), 0);
    EXPECT_EQ(*lightAdded, 1);
    EXPECT_EQ(*cameraAdded, 0);

    // Selection treats the light differently from filing: it counts among the selected cameras as
    // well, although the scene reports no cameras.
    light->select(true);
    EXPECT_EQ(kyScene->getNumSelectedLights(), 1);
    EXPECT_EQ(kyScene->getNumSelectedCameras(), 1);

    // These counters are connected only now, so list changes caused by adding the light are not in
    // them and one removal must give exactly one of each signal.
    const auto lightRemoved = kyCount(kyScene, &KyScene::lightRemoved);
    const auto lightList = kyCount(kyScene, &KyScene::lightListChanged);
    const auto cameraRemoved = kyCount(kyScene, &KyScene::cameraRemoved);
    const auto cameraList = kyCount(kyScene, &KyScene::cameraListChanged);
    ASSERT_TRUE(kyScene->removeNode(light));
    EXPECT_EQ(*lightRemoved, 1);
    EXPECT_EQ(*lightList, 1);
    EXPECT_EQ(*cameraRemoved, 1);
    EXPECT_EQ(*cameraList, 1);
}

TEST_F(KySceneLights, RemovingAllLightsOrAllCamerasIsOneStepAndKeepsTheOtherKind)
{
    // Lights and cameras are added alternately, so a removal has to pick its kind from between the
    // others and cannot simply clear a run of nodes.
    for (int i = 0; i < 3; ++i) {
        kyScene->addNode(new KyDistantLight);
        kyScene->addNode(new KyBasicCamera);
    }
    kyScene->addNode(new KyPointLight);
    // The stack is emptied so that the captions and undo steps below can come only from the two
    // removals, not from the additions.
    kyUndoStack->clearAll();
    kyScene->removeAllCameras();
    EXPECT_EQ(kyScene->getNumCameras(), 0);
    EXPECT_EQ(kyScene->getNumLights(), 4);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete Cameras"));
    kyScene->removeAllLights();
    EXPECT_EQ(kyScene->getNumLights(), 0);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete Lights"));
    // Undo runs backwards: the first step returns all four lights and leaves the cameras out, the
    // second returns the three cameras. Had the removals been recorded node by node, one undo
    // would bring back just one.
    kyUndoStack->undo();
    EXPECT_EQ(kyScene->getNumLights(), 4);
    EXPECT_EQ(kyScene->getNumCameras(), 0);
    kyUndoStack->undo();
    EXPECT_EQ(kyScene->getNumCameras(), 3);
}

// ---------------------------------------------------------------------------------------------
// The viewports' draw

TEST_F(KySceneRenderGL, EveryLightIsSetAroundTheNodesUnlessTheStyleDrawsLinesOrPicks)
{
    auto* a = new KyDistantLight;
    auto* b = new KySpotLight;
    auto* off = new KyPointLight;
    // A third light that is switched off shows that slots go to burning lights only: the lit
    // styles are expected to have two lights enabled, not three.
    off->getIlluminationControl()->setValue(KyDistantLight::Off);
    kyScene->addNode(a);
    kyScene->addNode(b);
    kyScene->addNode(off);
    struct Case
    {
        // The draws field counts opaque and non-opaque draws together. SMOOTH_SHADED has 2, one of
        // each, so the probe records one; WIRE_SHADED has 4 and gives two records.
        int shade;
        bool lit;
        int draws;
    } const cases[] = {{KyDrawStyle::SMOOTH_SHADED, true, 2},  {KyDrawStyle::LIT_WIREFRAME, true, 2},
                       {KyDrawStyle::WIREFRAME, false, 2},     {KyDrawStyle::HIDDEN_LINE, false, 4},
                       {KyDrawStyle::WIRE_SHADED, true, 4},    {KyDrawStyle::PICK, false, 1}};
    for (const Case& c : cases) {
        KyDrawStyle style(c.shade);
        // The list is emptied for each style, so its size and first entry belong to this draw
        // alone.
        probe->seen.clear();
        kyScene->draw(style);
        // The probe skips the non-opaque draws: one per pass, in fill mode.
        const int opaqueDraws = c.shade == KyDrawStyle::PICK ? 1 : c.draws / 2;
        ASSERT_EQ(probe->seen.size(), opaqueDraws) << c.shade;
        // The two lights that are on hold two slots; which two depends on the slots freed last.
        const QList<int>& lights = probe->seen.first().lights;
        EXPECT_EQ(lights.size(), c.lit ? 2 : 0) << c.shade;
        // GL_LIGHT0 is left out of the viewports' draw, where the scene's lights take slots from
        // 0x4001 up. In the hardware render's passes of one light it is the slot in use.
        EXPECT_FALSE(lights.contains(0x4000)) << c.shade;
        // Of the six cases this leaves out only WIRE_SHADED, which is lit but takes four draws;
        // the state in which it leaves GL_LIGHTING is not pinned down.
        if (c.draws == 2 || !c.lit)
            EXPECT_EQ(gl->glIsEnabled(GL_LIGHTING) == GL_TRUE, c.lit) << c.shade;
        for (int e = 0x4001; e < 0x4004; ++e)
            EXPECT_FALSE(gl->glIsEnabled(GLenum(e))) << c.shade << " after the draw";
        // An index of -1 means the light holds no slot, so the slot was returned and not just
        // disabled.
        EXPECT_EQ(a->getOGLLightIndex(), -1);
        GLboolean mask[4];
        // The query writes four booleans, one per channel, so the array needs that size though
        // only red is checked. A style that masks colour or offsets polygons for one of its passes
        // must undo it before returning, or the next draw suffers.
        gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0]) << c.shade;
        EXPECT_FALSE(gl->glIsEnabled(GL_POLYGON_OFFSET_FILL)) << c.shade;
    }
}

// ---------------------------------------------------------------------------------------------
// The hardware render

TEST_F(KySceneRenderGL, JitterPassesAreAveragedAndASinglePassIsLeftAsDrawn)
{
    // The wanted level is the mean of the greys times 255. One pass of 0.8 gives 204; the four
    // passes average (0.2 + 0.4 + 0.6 + 0.8) / 4 = 0.5, so 127.5, about 128; twenty passes of 0.5
    // give the same.
    struct Case
    {
        int passes;
        QList<float> greys;
        int want;
    } const cases[] = {{1, {0.8f}, 204}, {4, {0.2f, 0.4f, 0.6f, 0.8f}, 128}, {20, {0.5f}, 128}};
    for (const Case& c : cases) {
        options()->setOpenGLPasses(c.passes);
        probe->greys = c.greys;
        // Without this the pass numbers would go on from the previous case and the greys would be
        // looked up from the wrong place.
        probe->seen.clear();
        KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
        render(style);
        EXPECT_EQ(probe->seen.size(), c.passes);
        // The tolerance of one level allows for rounding, both in the eight-bit target and in
        // adding up the passes.
        EXPECT_NEAR(qRed(pixel(W / 2, H / 2)), c.want, 1) << c.passes;
    }
}

TEST_F(KySceneRenderGL, OneLightPassALightWithShadowsAndTheBackdropOnlyInTheFirst)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("back.png"));
    QImage back(8, 8, QImage::Format_RGB32);
    back.fill(QColor(60, 60, 60));
    ASSERT_TRUE(back.save(image));
    // The backdrop's picture is one flat grey of 60, so however it is scaled to the frame the
    // expected level is the same.
    kyScene->getBackdrop()->setTexture(new KyTexture(image));
    auto* a = new KyDistantLight;
    auto* b = new KySpotLight;
    kyScene->addNode(a);
    kyScene->addNode(b);
    // The probe covers the left half; the right half shows the backdrop.
    probe->x1 = 0.0f;
    // The list has one entry, so both light passes draw 0.2, which is level 51.
    probe->greys = {0.2f};
    // With a single jitter pass the number of probe records equals the number of light passes.
    options()->setOpenGLPasses(1);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    QStringList messages;
    ASSERT_TRUE(kyOGL->isShadowingSupported());
    render(style, new KyRecordingProgress(&messages), true);
    ASSERT_EQ(probe->seen.size(), 2) << "one pass a light";
    // Both passes show just GL_LIGHT0: the lights take turns in the same slot, so each pass holds
    // one light's share and the passes can be summed.
    EXPECT_EQ(probe->seen.at(0).lights, QList<int>{0x4000});
    EXPECT_EQ(probe->seen.at(1).lights, QList<int>{0x4000});
    EXPECT_EQ(probe->seen.at(1).clear[3], 0.0f);
    // Two lights times one jitter pass make two passes, announced at their start: 0/2 and 1/2.
    // There is no closing message for 100 percent.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("OpenGL Render 0% complete."),
                                               QStringLiteral("OpenGL Render 50% complete.")}));
    // Two light passes add up: the probe twice, the backdrop once.
    EXPECT_NEAR(qRed(pixel(W / 4, H / 2)), 102, 2);
    // This pixel is outside the probe's half. A backdrop drawn again in the second pass would add
    // up to 120 here.
    EXPECT_NEAR(qRed(pixel(3 * W / 4, H / 2)), 60, 2);
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    EXPECT_GE(KyAppTest::logLines().filter(QStringLiteral("OGL ShadowMap size: 0 x 0")).size(), 2)
        << "a 96 x 64 frame is too small for a map";
}

TEST_F(KySceneRenderGL, TheProgressCountsStepsLightPassesAndJitterPasses)
{
    kyScene->addNode(new KyDistantLight);
    kyScene->addNode(new KyDistantLight);
    options()->setOpenGLPasses(2);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    QStringList messages;
    kyScene->renderGL(style, *kyRenderSettings(new KyRecordingProgress(&messages), camera, W, H, false, 1, 2));
    // The step covers 50 to 100 percent and holds 2 lights x 2 jitter passes = 4 passes of 12.5
    // each: 50, 62.5, 75 and 87.5. The fractions are cut off, hence 62 and 87.
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("OpenGL Render 50% complete."), QStringLiteral("OpenGL Render 62% complete."),
                           QStringLiteral("OpenGL Render 75% complete."), QStringLiteral("OpenGL Render 87% complete.")}));
}

TEST_F(KySceneRenderGL, ThePointLightGetsNoShadowMapAndTheShaderForgetsIts)
{
    // A frame big enough for a map.
    target = std::make_unique<QOpenGLFramebufferObject>(300, 200, QOpenGLFramebufferObject::Depth);
    ASSERT_TRUE(target->bind());
    // SetUp left the viewport at 96 x 64, so it has to follow the larger target.
    gl->glViewport(0, 0, 300, 200);
    kyScene->addNode(new KySpotLight);
    kyScene->addNode(new KyPointLight);
    options()->setOpenGLPasses(1);
    // The programs' render, which shades each light's pass through its program.
    options()->setUseGLSL(true);
    KyTexturedStyle style;
    // The style is on the stack, so its count must not fall to zero while the render takes and
    // drops references. This reference holds it above zero, and the check for 1 at the end shows
    // that the render returned all it took.
    style.ref();
    kyScene->renderGL(style, *kyRenderSettings(nullptr, camera, 300, 200, false));
    // The passes follow the order in which the lights were added, so record 0 is the spot's and
    // record 1 the point light's.
    ASSERT_EQ(probe->seen.size(), 2);
    EXPECT_EQ(probe->seen.at(0).shadowUnit, 2);
    EXPECT_EQ(probe->seen.at(0).shadowSize, 128);
    EXPECT_EQ(probe->seen.at(1).shadowUnit, -1);
    // The 0 also proves that the shader was reached: had the probe found none, its initial -1
    // would still stand. The spot's map from the pass before is therefore cleared and not carried
    // over.
    EXPECT_EQ(probe->seen.at(1).shadowSize, 0);
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("OGL ShadowMap size: 128 x 128")).size(), 1);
    // The point light is turned away before any map is drawn or logged.
    EXPECT_EQ(lines.filter(QStringLiteral("OGL ShadowMap size: 0 x 0")).size(), 0);
    EXPECT_EQ(style.getRefCount(), 1);
}

TEST_F(KySceneRenderGL, WithGLSLEachLightPassShadesThroughTheProgramOfItsKind)
{
    kyScene->addNode(new KySpotLight);
    kyScene->addNode(new KyPointLight);
    kyScene->addNode(new KyDistantLight);
    options()->setUseGLSL(true);
    options()->setOpenGLPasses(1);
    KyTexturedStyle style;
    style.ref();
    render(style);
    // One jitter pass and three lights give three records, in the order of adding: spot, point,
    // distant.
    ASSERT_EQ(probe->seen.size(), 3);
    EXPECT_EQ(probe->seen.at(0).shader, QStringLiteral("KyOGLSpotLightShader"));
    EXPECT_EQ(probe->seen.at(1).shader, QStringLiteral("KyOGLPointLightShader"));
    EXPECT_EQ(probe->seen.at(2).shader, QStringLiteral("KyOGLDistantLightShader"));
    // Starting from -1, a query that wrote nothing cannot be mistaken for the expected 0.
    GLint program = -1;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Program 0 means that no shader program is left in use, so drawing after the render goes
    // through the fixed pipeline again.
    EXPECT_EQ(program, 0);
    kyApp->flushLogBuffer();
    // A failed build makes the render go on without GLSL, so the log is checked to show that the
    // programs really compiled.
    EXPECT_EQ(KyAppTest::logLines()
                  .filter(QStringLiteral("Compile failed on OpenGL Default Material Shaders, rendering without GLSL."))
                  .size(),
              0);
    EXPECT_EQ(style.getRefCount(), 1);
}

TEST_F(KySceneRenderGL, ShadersThatDoNotBuildAreLoggedAndTheRenderGoesOn)
{
    kyScene->addNode(new KyDistantLight);
    options()->setUseGLSL(true);
    options()->setOpenGLPasses(1);
    // Without this support a missing message would say nothing about how a failed compile is
    // handled.
    ASSERT_TRUE(kyOGL->isOGLShaderLanguageSupported());
    // The shared distant-light program, given a text that does not compile.
    KyDefaultStyle::distantLightShader()->setFragmentShader(QStringLiteral("void main() { nonsense }"));
    KyTexturedStyle style;
    style.ref();
    render(style);
    // The light's pass is still drawn, once: the failure costs the shading program, not the
    // picture, and the pass is not repeated.
    EXPECT_EQ(probe->seen.size(), 1);
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines()
                  .filter(QStringLiteral("Compile failed on OpenGL Default Material Shaders, rendering without GLSL."))
                  .size(),
              1);
}

TEST_F(KySceneRenderGL, ACancelledRenderStillUnsetsTheLightsAndRestoresTheClearColour)
{
    auto* a = new KyDistantLight;
    kyScene->addNode(a);
    kyScene->addNode(new KySpotLight);
    options()->setOpenGLPasses(4);
    // The channels differ from one another and from the usual defaults, so a colour that was reset
    // or had its channels mixed up would show.
    gl->glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    QStringList messages;
    // Two lights with four jitter passes would make 8 draws. Cancelling at the second message
    // stops well before that, while a light is set and the clear colour has been changed.
    render(style, new KyRecordingProgress(&messages, 1));
    EXPECT_LT(probe->seen.size(), 8);
    // All eight enums are tried, since a light left on by the interrupted pass could be in any
    // slot.
    for (int e = 0x4000; e < 0x4008; ++e)
        EXPECT_FALSE(gl->glIsEnabled(GLenum(e))) << std::hex << e;
    EXPECT_EQ(a->getOGLLightIndex(), -1);
    float clear[4];
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.25f);
    EXPECT_EQ(clear[2], 0.75f);
    // Only the colour channels return to their earlier values. Alpha was set to 1 above and is
    // expected to be 0 after the render.
    EXPECT_EQ(clear[3], 0.0f);
    // OpenGL keeps an error until it is asked for, so this covers the calls made earlier and not
    // just the last one.
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

// Without shadowing (safe mode) and without GLSL all lights are set once, for one light pass.
TEST(KySceneRenderSafe, AllLightsAreSetAtOnceForASingleLightPass)
{
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    // The switch has to be given when the core is made, so this test builds its own core and
    // OpenGL objects instead of using the fixture.
    KyAppTestCore core({QStringLiteral("-safe")}, true, false);
    ASSERT_TRUE(core.init());
    // The single light pass depends on this: where shadowing is available, the lights are drawn
    // one at a time.
    ASSERT_FALSE(kyOGL->isShadowingSupported());
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
    QOpenGLFramebufferObject target(32, 32, QOpenGLFramebufferObject::Depth);
    ASSERT_TRUE(target.bind());
    KyOGLLightManager::instance().reset();
    auto* camera = new KyBasicCamera;
    kyScene->addNode(camera);
    auto* probe = new KyProbeNode;
    kyScene->addNode(probe);
    kyScene->addNode(new KyDistantLight);
    kyScene->addNode(new KySpotLight);
    kyScene->addNode(new KyPointLight);
    kyApp->getRenderMgr()->getRenderOptions()->setOpenGLPasses(2);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    QStringList messages;
    kyScene->renderGL(style, *kyRenderSettings(new KyRecordingProgress(&messages), camera, 32, 32, false));
    // Two jitter passes times one light pass give 2 records. Separate passes for the three lights
    // would give 6.
    ASSERT_EQ(probe->seen.size(), 2);
    // All three lights are on in both passes, in the slots from 0x4001 up, with GL_LIGHT0 unused
    // as in the viewports' draw.
    for (const auto& s : probe->seen)
        EXPECT_EQ(s.lights, (QList<int>{0x4001, 0x4002, 0x4003}));
    EXPECT_EQ(messages.size(), 2);
    KyOGLLightManager::instance().reset();
    context.doneCurrent();
}

// ---------------------------------------------------------------------------------------------
// Seen from outside

TEST(KySceneLightProgram, AScriptsSpotLightIsSavedShadowTypeFirstAndItsConeLast)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("spot"));
    const QString file = home + QStringLiteral("/spot.kav");
    // The program runs this script by itself at start. It logs differences from the counts taken
    // first, so lights or cameras already in the scene do not matter, and it quits at the end so
    // that the run can finish. The %1 becomes the path of the file to save.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/spot.ks"),
                          QStringLiteral("var lights = Scene.getNumLights();\n"
                                         "var cameras = Scene.getNumCameras();\n"
                                         "var spot = new KySpotLight();\n"
                                         "spot.objectName = \"barSpot\";\n"
                                         "Scene.addNode(spot);\n"
                                         "App.log(\"lights \" + (Scene.getNumLights() - lights) + \" cameras \" + "
                                         "(Scene.getNumCameras() - cameras));\n"
                                         "App.log(\"spread \" + spot.getSpreadAngleControl().getValue());\n"
                                         "App.log(\"saved \" + Scene.saveScene(\"%1\"));\n"
                                         "App.quit();\n")
                              .arg(file)
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home);
    // A run that was stopped for taking too long has no useful exit code or log, so this is
    // checked before them.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // These are compared with whole log lines, not parts of them: "spread 60" would not match a
    // line ending in 600.
    for (const char* line : {"lights 1 cameras 0", "spread 60", "saved 0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    QProcess walker;
    // The saved file is read by a separate Python script, named by an environment variable, that
    // prints its structure as JSON. The check is thus independent of the program's own loader.
    walker.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_SCENE_WALKER"), file});
    ASSERT_TRUE(walker.waitForFinished(30000) && walker.exitCode() == 0) << walker.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object, so no identifiers are collected and the
    // size check below fails with the text it got.
    const QJsonObject walked = QJsonDocument::fromJson(walker.readAllStandardOutput()).object();
    QList<int> ids;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        if (object.value(QStringLiteral("name")).toString() != QLatin1String("barSpot"))
            continue;
        // The sections are gathered in the order of the file, which is what is being tested;
        // sorting them would make the checks pointless.
        for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray())
            ids << section.toObject().value(QStringLiteral("id")).toInt();
    }
    // At least three are needed so that the first entry and the last two are different sections.
    ASSERT_GE(ids.size(), 3) << QJsonDocument(walked).toJson().left(3000).toStdString();
    EXPECT_EQ(ids.first(), 0x30);
    EXPECT_EQ(ids.mid(ids.size() - 2), (QList<int>{0x40, 0x50}));
}

namespace {

// One flat, known grey without a texture: differences in the picture then come from light and
// shadow and not from the surface.
class KyGreyMaterial : public KyMaterial
{
public:
    QColor getDiffuseColor() const override { return QColor(200, 200, 200); }
};

// A node holding a mesh of the quads given as corner lists over the vertices, in one material.
KyNode* kyMeshNode(const std::vector<KyVec3>& vertices, const std::vector<std::array<int, 4>>& quads,
                   KyMaterial* material)
{
    auto* mesh = new KyPolyMesh();
    // The mesh is built in a fixed order: open the edit, add vertices, choose the material, add
    // faces, close the edit. Faces name vertices by their position, counted from 0, so the
    // vertices must be there first.
    mesh->beginEdit(false);
    for (const KyVec3& v : vertices)
        mesh->addVertex(v.x, v.y, v.z);
    // Faces added from here on use material 0, the index of the one material that the shape
    // receives below.
    mesh->activateMaterial(0);
    for (const auto& quad : quads) {
        mesh->startFace();
        for (int c : quad)
            mesh->addFaceEdge(c, 0);
        mesh->finishFace();
    }
    mesh->finishEdit();
    // The parts nest as node, object, shape, mesh. The node is not yet in a scene; the caller adds
    // it.
    auto* node = new KyNode;
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    object->addShape(shape);
    return node;
}

// The mean grey of a 5 x 5 patch round (x, y), top row first, as ImageMagick measures it.
double kyPatchMean(const QString& png, int x, int y)
{
    // The picture is measured by an outside tool, which has to be installed. The crop starts two
    // pixels up and left of the point: x = 80 takes columns 78 to 82.
    QProcess convert;
    convert.start(QStringLiteral("convert"), {png, QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-crop"),
                                              QStringLiteral("5x5+%1+%2").arg(x - 2).arg(y - 2), QStringLiteral("-format"),
                                              QStringLiteral("%[fx:mean]"), QStringLiteral("info:")});
    // A mean lies between 0 and 1, so -1 cannot be confused with a black patch. Callers test for
    // it, or compare in a way that it fails.
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return -1.0;
    return QString::fromLatin1(convert.readAllStandardOutput()).trimmed().toDouble();
}

// The grey levels of one row of the picture, left to right, as ImageMagick lists them.
QList<int> kyRowGreys(const QString& png, int y, int width)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), {png, QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-crop"),
                                              QStringLiteral("%1x1+0+%2").arg(width).arg(y), QStringLiteral("-depth"),
                                              QStringLiteral("8"), QStringLiteral("gray:-")});
    // An empty list stands for failure, including a tool that is missing, fails or takes over 30
    // seconds.
    QList<int> greys;
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return greys;
    // A plain char may be signed, in which case a level of 200 would come out as -56; the cast
    // keeps the range at 0 to 255.
    for (char c : convert.readAllStandardOutput())
        greys << int(static_cast<unsigned char>(c));
    return greys;
}

// A sphere about the origin in quads of latitude bands and longitude segments, wound to face out.
KyNode* kySphereNode(float radius, KyMaterial* material)
{
    const int bands = 16;
    const int segments = 32;
    std::vector<KyVec3> vertices;
    // Sixteen bands need 17 rings. The first and last ring are the poles, where all 32 vertices
    // fall on one point, which keeps the indexing the same for all rings.
    for (int i = 0; i <= bands; ++i) {
        const double theta = M_PI * i / bands;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2.0 * M_PI * j / segments;
            vertices.emplace_back(float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                                  float(radius * std::sin(theta) * std::sin(phi)));
        }
    }
    std::vector<std::array<int, 4>> quads;
    // The remainder joins the last segment to the first: j = 32 in ring i gives i * 32, the ring's
    // first vertex, so the seam needs no extra vertices.
    const auto at = [&](int i, int j) { return i * segments + j % segments; };
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < segments; ++j)
            quads.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    return kyMeshNode(vertices, quads, material);
}

} // namespace

TEST_F(KySceneRenderGL, WithoutLightsTheCamerasHeadLightLightsTheRender)
{
    // A grey sphere facing the camera: lit from the camera, it is brightest in the middle and
    // darkens towards its rim, where the light grazes it.
    constexpr int w = 160;
    constexpr int h = 120;
    useMeshTarget(w, h);
    KyTSharedPointer<KyMaterial> grey(new KyGreyMaterial);
    kyScene->addNode(kySphereNode(30.0f, grey.getPointer()));
    // The headlight stands in only when the scene has no light, so one left by default would
    // defeat the test.
    ASSERT_EQ(kyScene->getNumLights(), 0);
    camera->setWSPos(KyVec3(0, 0, 200));
    camera->aimAt(KyVec3(0, 0, 0));
    options()->setOpenGLPasses(1);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    // Against black, a measuring point that missed the sphere would read 0 and fail the check that
    // the rim is still lit.
    gl->glClearColor(0, 0, 0, 1);
    render(style);
    const QString picture = KyTestHome::path() + QStringLiteral("/headlit.png");
    ASSERT_TRUE(target->toImage().save(picture));
    EXPECT_FALSE(gl->glIsEnabled(GL_LIGHT0)) << "the headlight is put out after the render";

    // Where the middle and a point near the rim, on a radius across the view, land.
    const auto onPicture = projector(w, h);
    const QPoint middle = onPicture(0, 0, 0);
    // 25.5 is 0.85 of the radius of 30. The surface there is tilted by about 58 degrees to the
    // view, so it gets roughly half the light of the middle while still lying well inside the
    // outline.
    for (const QPoint& rim : {onPicture(25.5, 0, 0), onPicture(-25.5, 0, 0), onPicture(0, 25.5, 0)}) {
        // More than 10 pixels also keeps the two 5 x 5 patches from overlapping.
        ASSERT_GT((rim - middle).manhattanLength(), 10) << "the sphere is large enough to measure";
        const double lit = kyPatchMean(picture, middle.x(), middle.y());
        const double grazed = kyPatchMean(picture, rim.x(), rim.y());
        ASSERT_GE(grazed, 0.0) << picture.toStdString();
        EXPECT_GT((lit - grazed) * 255.0, 40.0) << lit << " in the middle, " << grazed << " near the rim";
        EXPECT_GT(grazed * 255.0, 5.0) << "the rim is still lit, not cut off";
    }
}

TEST_F(KySceneRenderGL, ASpotLightsDeepShadowDarkensTheFloorAndSixteenPassesSoftenTheOutline)
{
    constexpr int w = 320;
    constexpr int h = 240;
    useMeshTarget(w, h);
    KyTSharedPointer<KyMaterial> grey(new KyGreyMaterial);
    // The floor in small quads: OpenGL lights the corners, and the cone must fall between them.
    constexpr int cells = 50;
    std::vector<KyVec3> floor;
    std::vector<std::array<int, 4>> quads;
    // 51 x 51 vertices make 50 x 50 quads of 4 units each, from -100 to 100 in x and z.
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i)
            floor.emplace_back(-100.0f + 200.0f * float(i) / cells, 0.0f, -100.0f + 200.0f * float(j) / cells);
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // A row holds cells + 1 = 51 vertices. For i = 0, j = 1 this is 51 and the quad is 51,
            // 102, 103, 52, wound so that the floor faces up towards the light.
            const int v = j * (cells + 1) + i;
            quads.push_back({v, v + cells + 1, v + cells + 2, v + 1});
        }
    }
    kyScene->addNode(kyMeshNode(floor, quads, grey.getPointer()));
    const float a = 15, t = 30;
    kyScene->addNode(kyMeshNode({{-a, 0, -a}, {a, 0, -a}, {a, t, -a}, {-a, t, -a}, {-a, 0, a}, {a, 0, a}, {a, t, a}, {-a, t, a}},
                                {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}}, grey.getPointer()));
    auto* spot = new KySpotLight;
    kyScene->addNode(spot);
    spot->setWSPos(KyVec3(60, 150, 30));
    spot->aimAt(KyVec3(0, 0, 0));
    {
        // The aim is checked first, so a spot pointing elsewhere is reported as that and not as a
        // missing shadow.
        KyVec3 want = KyVec3(0, 0, 0) - spot->getWSPos();
        want.setLength(1.0f);
        const KyVec3 got = spot->getWSDirection();
        ASSERT_NEAR(got.x, want.x, 1e-3f) << got.y << " " << got.z << " want " << want.y << " " << want.z;
        ASSERT_NEAR(got.y, want.y, 1e-3f);
        ASSERT_NEAR(got.z, want.z, 1e-3f);
    }
    spot->getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
    camera->setWSPos(KyVec3(0, 150, 250));
    camera->aimAt(KyVec3(0, 0, 0));

    QString pictures[2];
    // A point is packed into one number as x + 1000 * y, so (140, 90) becomes 90140. This works
    // because the picture is narrower than 1000 pixels; it is unpacked below by remainder and
    // division.
    int shadow[2] = {};
    int open[2] = {};
    int edgeRow = 0;
    int passes[2] = {1, 16};
    for (int k = 0; k < 2; ++k) {
        options()->setOpenGLPasses(passes[k]);
        KyTexturedStyle style;
        style.ref();
        style.setRenderQuality(true);
        gl->glClearColor(0, 0, 0, 1);
        kyScene->renderGL(style, *kyRenderSettings(nullptr, camera, w, h, false));
        gl->glFinish();
        // In the test's home, which a failing run keeps.
        pictures[k] = KyTestHome::path() + QStringLiteral("/spot%1.png").arg(passes[k]);
        ASSERT_TRUE(target->toImage().save(pictures[k]));
        // Where a floor point in the shadow and one in the open light land, top row first.
        const auto onPicture = projector(w, h);
        // The line from (-21, 0, 0) to the spot meets the box's side x = -15 at a height of about
        // 11 and z of about 2, inside the box, so the point is shadowed. From (20, 0, 25) the line
        // leads away from the box and is free.
        const QPoint dark = onPicture(-21, 0, 0);
        shadow[k] = dark.x() + dark.y() * 1000;
        const QPoint lit = onPicture(20, 0, 25);
        open[k] = lit.x() + lit.y() * 1000;
        // The box's right edge, halfway up its front.
        edgeRow = onPicture(a, t / 2, a).y();
    }
    for (int k = 0; k < 2; ++k) {
        const double dark = kyPatchMean(pictures[k], shadow[k] % 1000, shadow[k] / 1000);
        const double lit = kyPatchMean(pictures[k], open[k] % 1000, open[k] / 1000);
        ASSERT_GE(dark, 0.0) << pictures[k].toStdString();
        EXPECT_GT(lit, 0.1) << passes[k] << " passes: the open floor is lit";
        EXPECT_LT(dark, lit * 0.6) << passes[k] << " passes: the floor in the box's shadow is darker";
    }
    // Across the edges in that row: the steepest step between two neighbouring pixels.
    auto steepest = [&](const QString& png) {
        const QList<int> row = kyRowGreys(png, edgeRow, w);
        // A row that could not be read leaves this at -1, so the check on the single pass fails
        // instead of comparing nothing.
        int most = -1;
        for (int i = 1; i < row.size(); ++i)
            most = std::max(most, std::abs(row[i] - row[i - 1]));
        return most;
    };
    const int hard = steepest(pictures[0]);
    const int soft = steepest(pictures[1]);
    EXPECT_GT(hard, 40) << "one pass steps within a pixel";
    EXPECT_LT(soft, hard * 3 / 4) << "sixteen passes go through greys between";
}

namespace {

// The grey of the centres of two squares side by side in the pixel buffer's render: one on the
// left facing the camera at (0, 0, 300), one on the right turned 60 degrees away from it, to the
// left; with a spot standing to the right of the camera, aimed at the origin, when spot is set.
struct KyTwoSquares
{
    // Both stay -1 when the render could not be made or read; the tests check facing for that
    // first.
    int facing = -1;
    int turned = -1;
};

KyTwoSquares kyRenderTwoSquares(bool spot)
{
    constexpr int w = 200;
    constexpr int h = 100;
    // The core is local, so each call has its own application and scene, and lights from one case
    // cannot reach the other.
    KyAppTestCore core({}, true, false);
    if (!core.init())
        return {};
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    if (!pbuffer)
        return {};
    pbuffer->setEnabled(true);
    if (!pbuffer->isValid())
        return {};
    KyTSharedPointer<KyMaterial> grey(new KyGreyMaterial);
    const float s = 30.0f;
    kyScene->addNode(kyMeshNode({{-50 - s, -s, 0}, {-50 + s, -s, 0}, {-50 + s, s, 0}, {-50 - s, s, 0}}, {{0, 1, 2, 3}},
                                grey.getPointer()));
    // Across the square runs (cos 60, 0, sin 60); its normal is (-sin 60, 0, cos 60).
    const KyVec3 across(0.5f * s, 0.0f, 0.866f * s);
    const KyVec3 centre(50, 0, 0);
    const KyVec3 up(0, s, 0);
    kyScene->addNode(kyMeshNode({centre - across - up, centre + across - up, centre + across + up, centre - across + up},
                                {{0, 1, 2, 3}}, grey.getPointer()));
    if (spot) {
        auto* light = new KySpotLight;
        kyScene->addNode(light);
        // From the turned square's centre the spot lies along (0.71, 0, 0.71), and with the normal
        // (-0.87, 0, 0.5) this gives about -0.26: it is behind the face. For the other square the
        // value is about 0.51, so that one is lit.
        light->setWSPos(KyVec3(200, 0, 150));
        light->aimAt(KyVec3(0, 0, 0));
        // Both centres are within 9 degrees of the spot's axis, so a wide cone covers them and the
        // dark square is dark from its slant, not from lying outside the cone.
        light->getSpreadAngleControl()->setValue(120);
    }
    if (kyScene->getNumLights() != (spot ? 1 : 0))
        return {};
    auto* camera = new KyBasicCamera;
    kyScene->addNode(camera);
    camera->setWSPos(KyVec3(0, 0, 300));
    camera->aimAt(KyVec3(0, 0, 0));

    const QString file = KyAppTest::home() + (spot ? QStringLiteral("/spot.png") : QStringLiteral("/headlight.png"));
    {
        // The inner block ends the handler before the picture is loaded, so nothing it still holds
        // can be outstanding when the file is read.
        KyImageRenderHandler handler(QSize(w, h), 0, file);
        handler.setBackColor(Qt::black);
        if (!pbuffer->hardwareRender(&handler, camera))
            return {};
    }
    // Where the centres land, top row first.
    if (!pbuffer->makeCurrent())
        return {};
    camera->setGL(w, h, QRect(0, 0, w, h), 0, 1, false);
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    GLdouble model[16], projection[16];
    // The viewport is written out by hand to match the saved picture, because the pixel buffer's
    // own may be different.
    GLint view[4] = {0, 0, w, h};
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, model);
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // gluProject only calculates with the values just read, so no context is needed from here on.
    pbuffer->doneCurrent();
    const QImage image(file);
    // A picture that failed to load has no size and ends here too, before any pixel is asked for.
    if (image.size() != QSize(w, h))
        return {};
    const auto greyAt = [&](double x, double y, double z) {
        GLdouble px, py, pz;
        gluProject(x, y, z, model, projection, view, &px, &py, &pz);
        return qRed(image.pixel(int(px), h - 1 - int(py)));
    };
    return {greyAt(-50, 0, 0), greyAt(50, 0, 0)};
}

} // namespace

TEST(KyPBufferRender, TheSpotLightsTheSquareFacingItAndLeavesTheOneTurnedAwayInTheAmbient)
{
    const KyTwoSquares grey = kyRenderTwoSquares(true);
    ASSERT_GE(grey.facing, 0);
    EXPECT_GT(grey.facing, grey.turned + 50) << grey.facing << " " << grey.turned;
    // The ambient alone: a headlight besides the scene's light would light it as well.
    EXPECT_LT(grey.turned, 80) << grey.turned;
}

TEST(KyPBufferRender, WithoutLightsTheHeadlightShadesBySlantFromTheCamera)
{
    const KyTwoSquares grey = kyRenderTwoSquares(false);
    ASSERT_GE(grey.facing, 0);
    // The cosines towards the camera at (0, 0, 300) are about 0.99 for the facing square and 0.64
    // for the turned one, so both are lit and differ by slant alone.
    EXPECT_GT(grey.facing, grey.turned + 50) << grey.facing << " " << grey.turned;
    // Above the ambient alone.
    EXPECT_GT(grey.turned, 90) << grey.turned;
}
