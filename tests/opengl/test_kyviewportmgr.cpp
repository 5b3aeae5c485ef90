// The viewport manager and its frames in a host window on the virtual X server: layouts,
// accelerators, counters, cameras and what a view draws, read back from its frame buffer.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kyclassfactory.h"
#include "base/kymatrix3.h"
#include "base/kyvec3.h"
#include "base/kymessageservice.h"
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "interface/kydividerbar.h"
#include "opengl/ky3dviewbackgroundundoitem.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/kycartoonstyle.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyogldistantlightshader.h"
#include "opengl/kyoglpointlightshader.h"
#include "opengl/kyopengl.h"
#include "opengl/kysmoothshadedstyle.h"
#include "opengl/kysolidboxstyle.h"
#include "opengl/kyview.h"
#include "opengl/kyviewcameramenu.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewporttoolbar.h"
#include "opengl/kyviewtool.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kyviewtoolbar.h"
#include "opengl/kywireboxstyle.h"
#include "opengl/kywireshadedstyle.h"
#include "opengl/kywiretexturedstyle.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A running core with a manager of its own in a shown host window of the given size.
void kyWithManager(const std::function<void(KyViewportMgr&, QWidget&)>& body, QSize size = QSize(808, 608))
{
    // The core stays up for the whole body and goes last. The two callables nest: run calls the
    // lambda, which builds the window and only then hands the manager to the body, so everything a
    // body does happens inside a running core.
    KyAppTestCore core({}, true, false);
    // A failed ASSERT leaves only the function it stands in. When the core does not run, this
    // helper returns and the calling test carries on with its next statement, as the redraw test
    // does with its second run.
    ASSERT_TRUE(core.run([&]() {
        QWidget host;
        host.resize(size);
        // The manager is a child of the host, which lives on the stack of this lambda, so both are
        // gone when the lambda ends. A body must not keep the reference or a frame pointer past
        // its return.
        auto* mgr = new KyViewportMgr(&host);
        // The host has no layout, so the manager gets its size by hand. The default of 808 x 608
        // leaves 800 x 600 beside one 8-pixel bar each way, which halves to frames of 400 x 300
        // without rounding.
        mgr->setGeometry(0, 0, size.width(), size.height());
        host.show();
        // When the window does not show in time, the assertion returns from this lambda, so the
        // body never runs on a hidden window, where every visibility check would mislead.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return host.isVisible(); }));
        body(*mgr, host);
    }));
}

// Counts the emissions of one signal while it lives.
class KyCount
{
public:
    // Any signal fits, whatever its arguments: the connected lambda takes none, and Qt drops the
    // ones a slot does not ask for.
    template <typename Sender, typename Signal>
    KyCount(Sender* sender, Signal signal)
    {
        // With m_context as receiver, the connection ends when this counter dies, so the sender
        // may outlive it. Within one thread the call is direct, and count() is up to date as soon
        // as the emit returns.
        QObject::connect(sender, signal, &m_context, [this]() { ++m_count; });
    }
    int count() const { return m_count; }
    void clear() { m_count = 0; }

private:
    // The lambda holds this, so a counter must stay where it was made. The QObject member sees to
    // that, since it makes the class impossible to copy.
    QObject m_context;
    int m_count = 0;
};

QRect kyGeometry(const QWidget* w)
{
    // isVisible() is also false when only a parent is hidden. Every hidden widget comes out as the
    // null rectangle, which equals the R() entries of the layout table, whatever geometry it still
    // remembers.
    return w->isVisible() ? w->geometry() : QRect();
}

bool kyNear(QRgb pixel, const QColor& color, int tolerance = 2)
{
    // Each channel is held to the tolerance on its own and alpha is ignored. With the default of
    // 2, a pixel of (253, 255, 255) passes for white and (252, 255, 255) does not.
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// A tool whose overlay counts how often each view has drawn a frame, and notes the style of its
// last one: the views draw the active tool's overlay in every frame they paint, with the style the
// frame is drawn in, and in nothing else.
class KyPaintCountTool : public KyViewTool
{
    Q_OBJECT
public:
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override
    {
        // operator[] starts a view's count at 0 on its first frame. draw() is const, which is why
        // both tables are mutable.
        ++m_paints[view];
        // Only the address is kept, to be compared with the style a test expects; nothing reads
        // through it later.
        m_styles[view] = &style;
    }
    // value() answers 0, or a null style below, for a view that has not drawn since the last
    // clear, and adds no entry for it.
    int paints(Ky3DViewport* view) const { return m_paints.value(view); }
    const KyDrawStyle* lastStyle(Ky3DViewport* view) const { return m_styles.value(view); }
    void clear()
    {
        m_paints.clear();
        m_styles.clear();
    }

private:
    mutable QHash<Ky3DViewport*, int> m_paints;
    mutable QHash<Ky3DViewport*, const KyDrawStyle*> m_styles;
};

// Files the tool with the viewport manager without making it a class of the core.
class KyPaintCountToolFactory : public KyClassFactory
{
public:
    // The factory names the tool through its meta object, and findTool("KyPaintCountTool") later
    // looks for that class name, so the class needs its Q_OBJECT.
    KyPaintCountToolFactory()
        : KyClassFactory(&KyPaintCountTool::staticMetaObject, KyGUID::fromLegacyClassID(0x7E571001))
    {
    }
    QObject* createInstance() const override { return new KyPaintCountTool; }
    // Arguments from a script are ignored: both overloads give the same fresh tool, and a new one
    // on each call.
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

// A white sphere of the default material, of latitude bands and longitude segments wound to face
// out, about the origin.
KyNode* kySphereNode(float radius)
{
    // 16 bands need 17 rings of 32 vertices, 544 in all. The first and last ring each put their 32
    // vertices on one point, a pole, so the quads touching a pole have two corners in the same
    // place.
    const int bands = 16;
    const int segments = 32;
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    for (int i = 0; i <= bands; ++i) {
        // M_PI comes first, so the whole product is computed in double; i / bands by itself would
        // be an integer division and give 0 for every ring but the last.
        const double theta = M_PI * i / bands;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2.0 * M_PI * j / segments;
            mesh->addVertex(float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                            float(radius * std::sin(theta) * std::sin(phi)));
        }
    }
    mesh->activateMaterial(0);
    // Vertices were added ring by ring, so ring i starts at i * 32. The remainder closes the seam:
    // at(2, 32) is 2 * 32 + 0 = 64, the first vertex of ring 2, and not 96, which belongs to ring
    // 3.
    const auto at = [&](int i, int j) { return i * segments + j % segments; };
    for (int i = 0; i < bands; ++i) {
        for (int j = 0; j < segments; ++j) {
            mesh->startFace();
            // This order makes the faces look outwards. Near (radius, 0, 0) the first edge runs
            // towards +z and the second towards -y, and their cross product points to +x, away
            // from the centre. Reversing the corners would turn the sphere inside out.
            for (const int corner : {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)})
                mesh->addFaceEdge(corner, 0);
            mesh->finishFace();
        }
    }
    mesh->finishEdit();
    auto* material = new KyDefaultMaterial();
    material->setDiffuseColor(Qt::white);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    auto* object = new KyObject;
    object->addShape(shape);
    auto* node = new KyNode;
    node->setObject(object);
    node->setObjectName(QStringLiteral("Sphere"));
    // The node comes back belonging to nobody yet; the caller is expected to add it to the scene.
    return node;
}

// A node without a body that notes what OpenGL held while the scene drew it: the program in use,
// the style's program and whether light 0 was on.
class KyProgramProbe : public KyNode
{
public:
    // -1 means the probe has not been drawn yet, and 0 is what OpenGL reports when no program is
    // in use. Tests therefore ask for a value above 0, which neither state meets.
    mutable GLint program = -1;
    mutable const QObject* shader = nullptr;
    mutable bool light0 = false;
    // The probe changes no OpenGL state and draws nothing, so it leaves the picture as it is. It
    // needs a current context, which it has while a view draws the scene. Each frame overwrites
    // the values, so a test reads those of the latest one.
    void draw(const KyDrawStyle& style) override
    {
        auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        shader = style.shader();
        light0 = gl->glIsEnabled(GL_LIGHT0);
    }
};

// The brightness of a pixel, and the median one of the 5 x 5 pixels about a point: a wire line
// through a patch does not move its median.
int kyBrightness(QRgb p)
{
    // An integer mean of the three channels: pure red (255, 0, 0) counts as 85.
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
}

int kyPatchMedian(const QImage& image, QPoint at)
{
    // There are 25 values and the one at index 12 is taken, so up to 12 stray pixels cannot push
    // the result out of the patch's own range. A line one pixel wide covers about 5 of them. The
    // point must lie at least 2 pixels inside the image.
    QList<int> values;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            values << kyBrightness(image.pixel(at + QPoint(dx, dy)));
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A view that hands out its tool bar.
class KyTestView : public KyView
{
public:
    explicit KyTestView(const QString& name = QString()) : KyView(name) {}
    KyViewToolBar* toolBar() const { return getToolBar(); }
};

} // namespace

TEST(KyViewportMgrGL, StartsWithOneFrameAndTheViewCameras)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        EXPECT_EQ(mgr.sizeHint(), QSize(120, 120));
        EXPECT_EQ(mgr.minimumSizeHint(), QSize(120, 120));
        EXPECT_EQ(mgr.getLayout(), KyViewportMgr::SINGLE_PANE);
        EXPECT_TRUE(mgr.getViewport(0)->isVisible());
        EXPECT_EQ(mgr.getViewport(0)->geometry(), QRect(0, 0, 808, 608));
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(mgr.getViewport(i)->isVisible()) << i;
        EXPECT_EQ(mgr.getActiveViewport(), mgr.getViewport(0));

        struct Expected { KyCamera::CameraType type; const char* name; const char* label; };
        // The position in this table is the index of the view camera, and the other tests rely on
        // it: 0 is the perspective view, 1 the front view and 5 the top view.
        const Expected cameras[] = {
            {KyCamera::PERSPECTIVE_CAMERA, "Perspective View", "Perspective"}, {KyCamera::FRONT_CAMERA, "Front View", "Front"},
            {KyCamera::LEFT_CAMERA, "Left View", "Left"},   {KyCamera::RIGHT_CAMERA, "Right View", "Right"},
            {KyCamera::BACK_CAMERA, "Back View", "Back"},   {KyCamera::TOP_CAMERA, "Top View", "Top"},
            {KyCamera::BOTTOM_CAMERA, "Bottom View", "Bottom"}};
        ASSERT_EQ(mgr.getNumViewCameras(), 7);
        for (int i = 0; i < 7; ++i) {
            KyCamera* camera = mgr.getViewCamera(i);
            EXPECT_EQ(camera->getType(), cameras[i].type);
            EXPECT_EQ(camera->objectName(), QLatin1String(cameras[i].name));
            EXPECT_EQ(camera->getLabel(), QLatin1String(cameras[i].label));
            EXPECT_TRUE(camera->isViewCamera());
            // View cameras are not nodes of the scene, so emptying the scene or removing its
            // cameras leaves them in place for the views to fall back on.
            for (int n = 0; n < kyScene->getNumNodes(); ++n)
                EXPECT_NE(kyScene->getNode(n), static_cast<KyNode*>(camera));
            // The list of cameras a viewport can show begins with these seven in the same order;
            // cameras of the scene follow from index 7.
            EXPECT_EQ(mgr.getViewportCamera(i), camera);
        }
        // The scene's default camera, when it has one, else the perspective view.
        KyCamera* first = mgr.getViewport(0)->get3DViewport()->getCamera();
        KyNode* sceneDefault = kyScene->findCamera(QStringLiteral("Default Camera"));
        EXPECT_EQ(first, sceneDefault ? static_cast<KyCamera*>(sceneDefault) : mgr.getViewCamera(0));
        // The hidden frames already have their cameras, and these are not simply the next ones in
        // the list: frames 1, 2 and 3 show view cameras 1, 2 and 5.
        EXPECT_EQ(mgr.getViewport(1)->get3DViewport()->getCamera()->objectName(), QStringLiteral("Front View"));
        EXPECT_EQ(mgr.getViewport(2)->get3DViewport()->getCamera()->objectName(), QStringLiteral("Left View"));
        EXPECT_EQ(mgr.getViewport(3)->get3DViewport()->getCamera()->objectName(), QStringLiteral("Top View"));

        // The log counts the views from 1, while getViewport() counts from 0.
        const QString log = KyAppTest::readLog();
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(log.contains(QStringLiteral("Successfully created OpenGL viewport for view%1.").arg(i))) << i;

        KyMessageCatcher catcher;
        // The indices 4 and 7 are the first ones past the end. Both calls must return null and
        // warn, and the catcher has to exist before them to see the warnings.
        EXPECT_EQ(mgr.getViewport(4), nullptr);
        EXPECT_EQ(mgr.getViewCamera(7), nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyViewportMgr::getViewport()")));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyViewportMgr::getViewCamera()")));
    });
}

// Frames not yet on the screen make the share context current on one surface between them, so a
// start with four frames makes one drawable instead of four; the surface goes with the last view
// that holds it, and a view made afterwards makes the context current again.
TEST(KyViewportMgrGL, ViewsNotYetShownShareOneSurfaceForTheShareContext)
{
    // This test builds its own core and hosts because kyWithManager shows the window, and a shown
    // view would no longer need the share context's stand-by surface.
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        QOpenGLContext* share = KyOpenGL::getShareContext();
        ASSERT_NE(share, nullptr);
        {
            // The inner block ends the first host with its manager and all four views, so the
            // second half starts with no view left that could hold the old surface.
            QWidget host;
            auto* mgr = new KyViewportMgr(&host);
            QSet<QSurface*> surfaces;
            for (int i = 0; i < 4; ++i) {
                Ky3DViewport* view = mgr->getViewport(i)->get3DViewport();
                // Before its first showing a view has no context of its own, which is why making
                // it current has to fall back on the share context.
                ASSERT_FALSE(view->isValid()) << i;
                ASSERT_TRUE(view->makeCurrent()) << i;
                EXPECT_EQ(QOpenGLContext::currentContext(), share) << i;
                ASSERT_NE(QOpenGLContext::currentContext()->surface(), nullptr) << i;
                EXPECT_TRUE(view->isCurrent()) << i;
                surfaces.insert(QOpenGLContext::currentContext()->surface());
                // Releasing the context after each view makes the next one bind a surface itself
                // instead of finding the previous binding still in force.
                share->doneCurrent();
            }
            // All four views are still alive here, so one address in the set means one shared
            // surface, not a freed one whose address was used again.
            EXPECT_EQ(surfaces.size(), 1);
        }
        QWidget host;
        auto* mgr = new KyViewportMgr(&host);
        // The third frame goes first this time: whichever view asks first must be able to provide
        // the surface.
        Ky3DViewport* view = mgr->getViewport(2)->get3DViewport();
        ASSERT_TRUE(view->makeCurrent());
        EXPECT_EQ(QOpenGLContext::currentContext(), share);
        EXPECT_NE(QOpenGLContext::currentContext()->surface(), nullptr);
        share->doneCurrent();
    }));
}

TEST(KyViewportMgrGL, LayoutsPlaceFramesAndBarsByTheTable)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        const int W = 808, H = 608;
        // A bar is 8 pixels thick, and its room is taken off before the ratio applies: x = (808 -
        // 8) * 0.5 = 400 and y = (608 - 8) * 0.5 = 300.
        const int x = int((W - 8) * 0.5f), y = int((H - 8) * 0.5f);
        // Two bars take 16 pixels, and the products are cut down to whole pixels: 792 * 0.333 =
        // 263.7 gives x1 = 263, and 792 * 0.667 = 528.3 gives x2 = 528. The three columns are then
        // 263, 257 and 272 wide, and with both bars they add up to 808 again.
        const int x1 = int((W - 16) * 0.333f), x2 = int((W - 16) * 0.667f);
        // The same for rows: 592 * 0.333 = 197.1 gives y1 = 197, and 592 * 0.667 = 394.9 gives y2
        // = 394. The rows are 197, 189 and 206 high, and with two bars they fill the 608 pixels.
        const int y1 = int((H - 16) * 0.333f), y2 = int((H - 16) * 0.667f);
        using R = QRect;
        struct Case {
            KyViewportMgr::Layout layout;
            int visible;
            QList<QRect> frames; // view1..view4, empty when hidden
            QList<QRect> bars;   // hBar1, hBar2, vBar1, vBar2
        };
        // The second horizontal bar appears only with three rows and the second vertical one only
        // with three columns. A bar that divides just one side stops at the other bar, while in
        // FOUR_PANE both run the full length and cross. The last frame in a row or column takes
        // what is left, so rounding never leaves a gap.
        const QList<Case> cases = {
            {KyViewportMgr::NO_PANES, 0, {R(), R(), R(), R()}, {R(), R(), R(), R()}},
            {KyViewportMgr::SINGLE_PANE, 1, {R(0, 0, W, H), R(), R(), R()}, {R(), R(), R(), R()}},
            {KyViewportMgr::LEFT_RIGHT, 2, {R(0, 0, x, H), R(x + 8, 0, W - x - 8, H), R(), R()},
             {R(), R(), R(x, 0, 8, H), R()}},
            {KyViewportMgr::TOP_BOTTOM, 2, {R(0, 0, W, y), R(0, y + 8, W, H - y - 8), R(), R()},
             {R(0, y, W, 8), R(), R(), R()}},
            {KyViewportMgr::LEFT2_RIGHT, 3, {R(0, 0, x, y), R(0, y + 8, x, H - y - 8), R(x + 8, 0, W - x - 8, H), R()},
             {R(0, y, x, 8), R(), R(x, 0, 8, H), R()}},
            {KyViewportMgr::LEFT3_RIGHT, 4,
             {R(0, 0, x, y1), R(0, y1 + 8, x, y2 - y1 - 8), R(0, y2 + 8, x, H - y2 - 8), R(x + 8, 0, W - x - 8, H)},
             {R(0, y1, x, 8), R(0, y2, x, 8), R(x, 0, 8, H), R()}},
            {KyViewportMgr::LEFT_RIGHT2, 3,
             {R(0, 0, x, H), R(x + 8, 0, W - x - 8, y), R(x + 8, y + 8, W - x - 8, H - y - 8), R()},
             {R(x + 8, y, W - x - 8, 8), R(), R(x, 0, 8, H), R()}},
            {KyViewportMgr::LEFT_RIGHT3, 4,
             {R(0, 0, x, H), R(x + 8, 0, W - x - 8, y1), R(x + 8, y1 + 8, W - x - 8, y2 - y1 - 8),
              R(x + 8, y2 + 8, W - x - 8, H - y2 - 8)},
             {R(x + 8, y1, W - x - 8, 8), R(x + 8, y2, W - x - 8, 8), R(x, 0, 8, H), R()}},
            {KyViewportMgr::TOP2_BOTTOM, 3, {R(0, 0, x, y), R(x + 8, 0, W - x - 8, y), R(0, y + 8, W, H - y - 8), R()},
             {R(0, y, W, 8), R(), R(x, 0, 8, y), R()}},
            {KyViewportMgr::TOP3_BOTTOM, 4,
             {R(0, 0, x1, y), R(x1 + 8, 0, x2 - x1 - 8, y), R(x2 + 8, 0, W - x2 - 8, y), R(0, y + 8, W, H - y - 8)},
             {R(0, y, W, 8), R(), R(x1, 0, 8, y), R(x2, 0, 8, y)}},
            {KyViewportMgr::TOP_BOTTOM2, 3,
             {R(0, 0, W, y), R(0, y + 8, x, H - y - 8), R(x + 8, y + 8, W - x - 8, H - y - 8), R()},
             {R(0, y, W, 8), R(), R(x, y + 8, 8, H - y - 8), R()}},
            {KyViewportMgr::TOP_BOTTOM3, 4,
             {R(0, 0, W, y), R(0, y + 8, x1, H - y - 8), R(x1 + 8, y + 8, x2 - x1 - 8, H - y - 8),
              R(x2 + 8, y + 8, W - x2 - 8, H - y - 8)},
             {R(0, y, W, 8), R(), R(x1, y + 8, 8, H - y - 8), R(x2, y + 8, 8, H - y - 8)}},
            {KyViewportMgr::FOUR_PANE, 4,
             {R(0, 0, 400, 300), R(408, 0, 400, 300), R(0, 308, 400, 300), R(408, 308, 400, 300)},
             {R(0, 300, W, 8), R(), R(400, 0, 8, H), R()}},
        };
        for (const Case& c : cases) {
            mgr.setLayout(c.layout);
            // Showing, hiding and resizing can leave events in the queue; they are handled before
            // the geometry is read. The same manager goes through all the layouts, so each case
            // also checks that nothing of the previous one stays behind.
            QApplication::processEvents();
            EXPECT_EQ(mgr.getNumVisibleViewports(), c.visible) << int(c.layout);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(kyGeometry(mgr.getViewport(i)), c.frames[i]) << "layout " << int(c.layout) << " frame " << i;
                EXPECT_EQ(kyGeometry(mgr.getBar(i)), c.bars[i]) << "layout " << int(c.layout) << " bar " << i;
            }
        }

        // Hiding the active frame hands the activity to the last frame still shown.
        mgr.setLayout(KyViewportMgr::FOUR_PANE);
        // Frame 3 is active when LEFT_RIGHT leaves only frames 0 and 1, so the activity has to
        // pass to frame 1.
        mgr.setActiveViewport(mgr.getViewport(3));
        KyCount repaintSpy(mgr.getViewport(3)->get3DViewport(), &Ky3DViewport::viewChanged);
        mgr.setLayout(KyViewportMgr::LEFT_RIGHT);
        EXPECT_EQ(mgr.getActiveViewport(), mgr.getViewport(1));
        EXPECT_FALSE(mgr.getViewport(2)->isVisible());
        EXPECT_FALSE(mgr.getViewport(3)->isVisible());
        // The change of layout may itself have emitted viewChanged. Counting starts afresh here,
        // so that only the reaction of a hidden view to changed scene data is measured.
        repaintSpy.clear();
        emit kyScene->drawnDataChanged();
        EXPECT_EQ(repaintSpy.count(), 0);
        mgr.setLayout(KyViewportMgr::NO_PANES);
        // With no frame left on show there is nobody to hand the activity to, so frame 1 stays
        // active although it is hidden. Callers always get a frame back, but not always a visible
        // one.
        EXPECT_EQ(mgr.getActiveViewport(), mgr.getViewport(1));
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(mgr.getViewport(i)->isVisible());

        KyMessageCatcher catcher;
        // A layout number outside the enum counts as showing no frames.
        mgr.setLayout(KyViewportMgr::Layout(40));
        EXPECT_EQ(mgr.getNumVisibleViewports(), 0);
        EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Invalid layout type in KyViewportMgr::getNumVisibleViewports()")));
        mgr.setActiveViewport(nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL viewport pointer passed to KyViewportMgr::setActiveViewport()")));
        KyViewport* stranger = mgr.getViewport(0);
        // The second manager has frames of its own. Activating one of them through the first
        // manager must be refused and leave frame 1 active.
        KyViewportMgr other;
        mgr.setActiveViewport(other.getViewport(2));
        EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Attempted to activate a viewport that is not included in list of views")));
        EXPECT_EQ(mgr.getActiveViewport(), mgr.getViewport(1));
        Q_UNUSED(stranger);

        // The arguments are a single ratio and a pair for the rows, then the same for the columns.
        // Single ratios are held between 0.2 and 0.8, so 0.1 becomes 0.2 and 0.9 becomes 0.8. A
        // pair must also keep its ratios 0.2 apart: 0.7 and 0.75 come out as 0.6 and 0.8, and 0.1
        // and 0.2 as 0.2 and 0.4.
        mgr.setViewRatios(0.1f, 0.7f, 0.75f, 0.9f, 0.1f, 0.2f);
        float r[6];
        mgr.getViewRatios(r[0], r[1], r[2], r[3], r[4], r[5]);
        const float expected[6] = {0.2f, 0.6f, 0.8f, 0.8f, 0.2f, 0.4f};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(r[i], expected[i], 1e-6) << i;

        // A drag to within 50 pixels of the bottom stops 100 pixels from it, past the ratio clamp.
        mgr.setLayout(KyViewportMgr::TOP_BOTTOM);
        const int hBarY = mgr.getBar(0)->y();
        // The slot takes the distance moved, not the new position. The bar stands at 300, so the
        // argument is 608 - 50 - 300 = 258 and aims at 558. The bar stops at 508, and 508 / 608 is
        // about 0.836, more than the 0.8 that setViewRatios would allow.
        QMetaObject::invokeMethod(&mgr, "hBar1Moved", Q_ARG(int, H - 50 - hBarY));
        mgr.getViewRatios(r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_FLOAT_EQ(r[0], float(H - 100) / float(H));
    });
}

TEST(KyViewportMgrGL, SmallManagerPlacesNoNegativeSizes)
{
    kyWithManager(
        [](KyViewportMgr& mgr, QWidget&) {
            // At 10 x 6 the manager is lower than a single 8-pixel bar and narrower than two, so
            // the plain formulas go below zero: (6 - 8) * 0.5 is -1. Every layout has to cope with
            // that.
            mgr.resize(10, 6);
            for (int layout = 0; layout < KyViewportMgr::NUM_LAYOUTS; ++layout) {
                mgr.setLayout(KyViewportMgr::Layout(layout));
                for (int i = 0; i < 4; ++i) {
                    EXPECT_GE(mgr.getViewport(i)->width(), 0);
                    EXPECT_GE(mgr.getViewport(i)->height(), 0);
                }
            }
            mgr.setLayout(KyViewportMgr::SINGLE_PANE);
            mgr.resize(0, 0);
            // A view without any area has no picture to give. The capture must still return, with
            // a null or an empty image.
            const QImage image = mgr.getViewport(0)->get3DViewport()->captureImage();
            EXPECT_TRUE(image.isNull() || image.size().isEmpty());
        },
        QSize(10, 6));
}

TEST(KyViewportMgrGL, AcceleratorsTurnIntoTextAndOperations)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        // The order of the modifiers does not matter, and an empty part between two plus signs is
        // skipped. Names are case-sensitive: "ctrl" is not taken as a modifier, so only the button
        // counts. Without a button there is no accelerator.
        const struct { const char* text; KyViewportMgr::ViewAccelerator accel; } parsed[] = {
            {"Shift+Ctrl+RightMB", KyViewportMgr::CtrlShiftRightClick},
            {"ctrl+LeftMB", KyViewportMgr::LeftClick},
            {"Ctrl+Alt", KyViewportMgr::NoAccel},
            {"Alt++MidMB", KyViewportMgr::AltMidClick},
        };
        for (const auto& c : parsed)
            EXPECT_EQ(KyViewportMgr::getAccelerator(QString::fromLatin1(c.text)), c.accel) << c.text;
        // Three buttons with eight combinations of Ctrl, Alt and Shift make 24 accelerators,
        // numbered from 1. Each must survive the way to text and back; 0 and 25, just outside,
        // have no text.
        for (int v = 1; v <= 24; ++v) {
            const auto accel = KyViewportMgr::ViewAccelerator(v);
            const QString text = KyViewportMgr::getAcceleratorString(accel);
            EXPECT_FALSE(text.isEmpty()) << v;
            EXPECT_EQ(KyViewportMgr::getAccelerator(text), accel) << v;
        }
        EXPECT_TRUE(KyViewportMgr::getAcceleratorString(KyViewportMgr::NoAccel).isNull());
        EXPECT_TRUE(KyViewportMgr::getAcceleratorString(KyViewportMgr::ViewAccelerator(25)).isNull());

        // These are the defaults, read in both directions before anything is assigned. A free
        // accelerator gives NoOperation, and an operation without one gives NoAccel.
        EXPECT_EQ(mgr.getOperation(KyViewportMgr::getAccelerator(0, true, true, false)), KyViewportMgr::OrbitCamera);
        EXPECT_EQ(mgr.getOperation(KyViewportMgr::LeftClick), KyViewportMgr::NoOperation);
        EXPECT_EQ(mgr.getAccelerator(KyViewportMgr::ZoomFCamera), KyViewportMgr::NoAccel);
        EXPECT_EQ(mgr.getAcceleratorString(KyViewportMgr::PanCamera), QStringLiteral("Ctrl+Alt+RightMB"));

        QStringList order;
        QObject::connect(&mgr, &KyViewportMgr::accelChanged, [&]() { order << "accelChanged"; });
        QObject::connect(&mgr, &KyViewportMgr::acceleratorsChanged, [&]() { order << "acceleratorsChanged"; });
        mgr.setAccelerator(KyViewportMgr::RotateCamera, KyViewportMgr::CtrlAltLeftClick);
        // The second, identical assignment changes nothing and must emit nothing, so the list
        // holds one pair of signals, with accelChanged first.
        mgr.setAccelerator(KyViewportMgr::RotateCamera, KyViewportMgr::CtrlAltLeftClick);
        EXPECT_EQ(order, QStringList({"accelChanged", "acceleratorsChanged"}));
        // Two operations now share this accelerator. Giving it to RotateCamera does not take it
        // away from OrbitCamera, and the lookup still answers OrbitCamera.
        EXPECT_EQ(mgr.getOperation(KyViewportMgr::CtrlAltLeftClick), KyViewportMgr::OrbitCamera);

        KyMessageCatcher catcher;
        EXPECT_EQ(KyViewportMgr::getAccelerator(3, false, false, false), KyViewportMgr::NoAccel);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral(
            "Invalid button number passed to KyViewportMgr::getAccelerator(). Expected 0, 1, or 2.")));
        // NoOperation is only an answer of the lookup and cannot be given an accelerator itself.
        mgr.setAccelerator(KyViewportMgr::NoOperation, KyViewportMgr::LeftClick);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Invalid enum passed to KyViewportMgr::setAccelerator()")));
        // A value outside the table is kept but read as no accelerator at all.
        mgr.setAccelerator(KyViewportMgr::BankCamera, KyViewportMgr::ViewAccelerator(99));
        EXPECT_TRUE(mgr.getAcceleratorString(KyViewportMgr::BankCamera).isEmpty());
        EXPECT_EQ(mgr.getOperation(KyViewportMgr::CtrlShiftMidClick), KyViewportMgr::NoOperation);

        const auto fromQt = KyViewportMgr::getAccelerator(Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(fromQt, KyViewportMgr::CtrlAltLeftClick);
        // The number is checked as well as the name, so reordering the enum makes this line fail.
        EXPECT_EQ(int(fromQt), 13);
        EXPECT_EQ(KyViewportMgr::getAccelerator(Qt::NoButton, Qt::ControlModifier), KyViewportMgr::NoAccel);
    });
}

TEST(KyViewportMgrGL, RedrawLockAndQuickDraw)
{
    // Frames are counted: no other test's window may expose this one and ask for more.
    KyPrivateXServer display;
    // The private display must run before the first core and its windows are made, and being
    // declared first it also outlives both runs below.
    ASSERT_TRUE(display.start());
    // addClass is handed only the factory's address and belongs to the class, not to one manager.
    // The factory is static so that the address still holds for managers made by later tests.
    static const KyPaintCountToolFactory countFactory;
    KyViewportMgr::addClass(&countFactory);
    // Settings are written before the core starts, so that it comes up with them.
    KyAppTest::writeSettings({QStringLiteral("QuickDraw=2")});
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        QList<bool> locked;
        QObject::connect(&mgr, &KyViewportMgr::redrawsLocked, &mgr, [&](bool on) { locked << on; });
        auto* counter = qobject_cast<KyPaintCountTool*>(mgr.findTool("KyPaintCountTool"));
        ASSERT_NE(counter, nullptr);
        mgr.setActiveTool(counter);
        mgr.setLayout(KyViewportMgr::FOUR_PANE);
        Ky3DViewport* views[4];
        for (int i = 0; i < 4; ++i)
            views[i] = mgr.getViewport(i)->get3DViewport();
        // True once each of the four views has drawn at least one frame since the last clear; it
        // does not notice extra frames, so exact counts are checked separately.
        const auto allPainted = [&]() {
            for (Ky3DViewport* view : views) {
                if (counter->paints(view) == 0)
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(KyAppTest::waitFor(allPainted)) << "every shown view draws";
        // Let the first frames through before counting.
        KyAppTest::waitFor([]() { return false; }, 300);
        mgr.lockRedraws();
        // Locks nest. The second one only raises the depth, so redrawsLocked(true) is emitted once
        // for the pair.
        mgr.lockRedraws();
        EXPECT_TRUE(mgr.isRedrawLocked());
        // Cleared after locking, so that the zero counts below speak only of frames drawn under
        // the lock.
        counter->clear();
        // Changes while locked paint nothing: no view draws a frame, and the frame buffer keeps
        // the last one, in the old background, however often a view is asked to draw.
        Ky3DViewport* view = views[0];
        view->setAspectOn(false);
        view->setBackground(QColor(10, 20, 30));
        for (Ky3DViewport* v : views) {
            v->update();
            v->repaint();
        }
        emit kyScene->drawnDataChanged();
        // The condition never comes true, so this simply waits out the limit and gives any wrongly
        // scheduled frame time to appear.
        KyAppTest::waitFor([]() { return false; }, 300);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counter->paints(views[i]), 0) << "locked view " << i;
        const QPoint corner(2, 2);
        // grabFramebuffer() asks the view to render as well, yet under the lock it returns the old
        // white picture. The background set above is stored but must not show yet.
        EXPECT_TRUE(kyNear(view->grabFramebuffer().pixel(corner), Qt::white));
        counter->clear();
        // Depth goes from 2 to 1 here, so the lock still holds. The next call releases it, and the
        // third, which has no partner, changes nothing and emits nothing: the signal list stays at
        // true, false.
        mgr.unlockRedraws();
        EXPECT_TRUE(mgr.isRedrawLocked());
        mgr.unlockRedraws();
        mgr.unlockRedraws();
        EXPECT_FALSE(mgr.isRedrawLocked());
        EXPECT_EQ(locked, QList<bool>({true, false}));
        // The unlock draws one frame in every shown view, the first in the new background.
        EXPECT_TRUE(KyAppTest::waitFor(allPainted)) << "the unlock repaints";
        KyAppTest::waitFor([]() { return false; }, 300);
        // Exactly one frame: the new background, the updates and the scene change asked for under
        // the lock are not made up for one by one.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counter->paints(views[i]), 1) << "unlocked view " << i;
        // Read only after the counts were checked, because grabbing the frame buffer can draw a
        // further frame.
        EXPECT_TRUE(kyNear(view->grabFramebuffer().pixel(corner), QColor(10, 20, 30)));
        // Whether every shown view draws its next frame with the style style(view) gives.
        const auto drawnWith = [&](const std::function<const KyDrawStyle*(Ky3DViewport*)>& style) {
            // Clearing first makes sure that the style compared below comes from a frame requested
            // here. The result is also false when a view does not draw in time.
            counter->clear();
            for (Ky3DViewport* v : views)
                v->update();
            if (!KyAppTest::waitFor(allPainted))
                return false;
            for (Ky3DViewport* v : views) {
                if (counter->lastStyle(v) != style(v))
                    return false;
            }
            return true;
        };
        const auto ownStyle = [](Ky3DViewport* v) -> const KyDrawStyle* { return v->getDrawStyle(); };
        EXPECT_TRUE(drawnWith(ownStyle));

        KyMessageCatcher catcher;
        // An unmatched end warns and must not drive the depth below zero: the single
        // startManipulation() further down is enough to switch quick draw on.
        mgr.endManipulation();
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Unmatched call to KyViewportMgr::endManipulation()!")));
        EXPECT_FALSE(mgr.isManipulation());
        KyCount started(&mgr, &KyViewportMgr::manipStarted);
        // The setting alone does nothing. Quick draw needs both a mode and a running manipulation.
        EXPECT_FALSE(mgr.isQuickDraw());
        mgr.startManipulation();
        EXPECT_EQ(started.count(), 1);
        // The setting chose solid boxes, which every view then draws with: the one shared style.
        EXPECT_TRUE(mgr.isQuickDraw());
        KyDrawStyle* solid = mgr.getQuickDrawStyle();
        EXPECT_TRUE(dynamic_cast<KySolidBoxStyle*>(solid));
        EXPECT_TRUE(drawnWith([solid](Ky3DViewport*) { return solid; }));
        // The mode can change in the middle of a manipulation, and the next frames follow it.
        // Asking again gives the same style object, which lets the views be checked by address.
        mgr.setQuickDrawMode(KyViewportMgr::QDWire);
        KyDrawStyle* wire = mgr.getQuickDrawStyle();
        EXPECT_TRUE(dynamic_cast<KyWireBoxStyle*>(wire));
        EXPECT_EQ(mgr.getQuickDrawStyle(), wire);
        EXPECT_TRUE(drawnWith([wire](Ky3DViewport*) { return wire; }));
        mgr.setQuickDrawMode(KyViewportMgr::QDOff);
        EXPECT_FALSE(mgr.isQuickDraw());
        // With the mode off there is no quick style, even during a manipulation, and each view
        // goes back to its own.
        EXPECT_EQ(mgr.getQuickDrawStyle(), nullptr);
        EXPECT_TRUE(drawnWith(ownStyle));
        mgr.endManipulation();
    });
    // A second core starts with the new value. The setting 5 leaves quick draw off, even while a
    // manipulation runs.
    KyAppTest::writeSettings({QStringLiteral("QuickDraw=5")});
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        mgr.startManipulation();
        EXPECT_FALSE(mgr.isQuickDraw());
        mgr.endManipulation();
    });
}

TEST(KyViewportMgrGL, ViewDrawsFloorAxesAndAspectFrame)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        view->setCamera(QStringLiteral("Top View"));
        ASSERT_EQ(view->getCamera()->objectName(), QStringLiteral("Top View"));
        KyRenderOptions* options = kyApp->getRenderOptions();
        // With the whole viewport rendered and the aspect frame off, the floor fills the image and
        // nothing shades its margins, so pixels can be judged by their position.
        options->setRenderViewport(true);
        view->setAspectOn(false);
        const QSize size = view->size();

        QImage image = view->captureImage();
        ASSERT_EQ(image.size(), size);
        // The corner is far from every grid line of a top view that sees the origin in the middle.
        EXPECT_TRUE(kyNear(image.pixel(1, 1), Qt::white));
        // Lines are smoothed, so a line's pixels are its colour blended with the background:
        // the grid lines are the darkest grey, the lines through the origin lighter.
        int darkestGrid = 255;
        for (int x = 0; x < image.width(); ++x) {
            // This row lies a third of the way down, clear of the middle line, and crosses the
            // vertical grid lines. Only pixels with nearly equal channels count as grid, and the
            // darkest one stands for the line colour, since smoothing can only lighten it against
            // white.
            const QRgb p = image.pixel(x, image.height() / 3);
            if (qAbs(qRed(p) - qGreen(p)) <= 2 && qAbs(qGreen(p) - qBlue(p)) <= 2)
                darkestGrid = qMin(darkestGrid, qRed(p));
        }
        EXPECT_LE(darkestGrid, 170);
        EXPECT_GE(darkestGrid, 120);
        int darkestCentre = 255;
        // The middle column is where the line through the origin runs. Its darkest pixel must fall
        // between 180 and 215, clearly lighter than the 120 to 170 of the grid.
        for (int y = 0; y < image.height() / 3; ++y)
            darkestCentre = qMin(darkestCentre, qRed(image.pixel(image.width() / 2, y)));
        EXPECT_GE(darkestCentre, 180);
        EXPECT_LE(darkestCentre, 215);

        view->setFloorStyle(Ky3DViewport::SOLID_FLOOR);
        // Both pictures are compared pixel for pixel: in this view a solid floor looks the same as
        // the floor it replaces.
        EXPECT_EQ(view->captureImage(), image);
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        image = view->captureImage();
        int notWhite = 0;
        // Without the floor the image must be entirely background, which also proves that nothing
        // else, such as the axes, was drawn before they are switched on below.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                notWhite += kyNear(image.pixel(x, y), Qt::white) ? 0 : 1;
        EXPECT_EQ(notWhite, 0);

        view->setAxesOn(true);
        image = view->captureImage();
        int red = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // A pixel counts as red when red leads both other channels by more than 60. A
                // smoothed one of (255, 128, 128) still counts, while white and grey never do.
                red += qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60 ? 1 : 0;
                blue += qBlue(p) > qGreen(p) + 60 && qBlue(p) > qRed(p) + 60 ? 1 : 0;
            }
        // The top view looks down y, so green is end-on; red and blue run across the image.
        EXPECT_GT(red, 10);
        EXPECT_GT(blue, 10);
        view->setAxesOn(false);

        // Aspect frames: with the viewport rendered whole, the frame is the widget.
        EXPECT_EQ(view->getAspectFrameRect(), QRect(QPoint(0, 0), size));
        options->setRenderViewport(false);
        view->setAspectOn(true);
        const double aspect = options->getAspect();
        const QRect frame = view->getAspectFrameRect();
        // The side that limits the frame keeps a margin of 5 pixels at each end: a view 600 high
        // and wide enough for the aspect gets a frame 590 high, starting at 5. The other side
        // follows from the aspect and is centred, give or take a pixel of rounding.
        if (double(size.width()) / size.height() >= aspect) {
            EXPECT_EQ(frame.height(), size.height() - 10);
            EXPECT_EQ(frame.top(), 5);
            EXPECT_NEAR(frame.left(), (size.width() - frame.width()) / 2, 1);
        } else {
            EXPECT_EQ(frame.width(), size.width() - 10);
            EXPECT_EQ(frame.left(), 5);
        }
        image = view->captureImage();
        const int midY = frame.top() + frame.height() / 2;
        // Three places on one row: the border of the frame is white, 6 pixels further in is the
        // white background, and outside the frame the margin is grey at 153 of 255.
        EXPECT_TRUE(kyNear(image.pixel(frame.left(), midY), Qt::white)) << frame.left();
        EXPECT_TRUE(kyNear(image.pixel(frame.left() + 6, midY), Qt::white));
        if (frame.left() > 10)
            EXPECT_TRUE(kyNear(image.pixel(1, midY), QColor(153, 153, 153)));

        // A hidden view still draws.
        mgr.getViewport(0)->hide();
        view->setAspectOn(false);
        image = view->captureImage();
        EXPECT_EQ(image.size(), size);
        EXPECT_TRUE(kyNear(image.pixel(2, 2), Qt::white));
    });
}

TEST(KyViewportMgrGL, SettersUndoAndCameraCommands)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        KyCount changed(view, &Ky3DViewport::backgroundColorChanged);
        // Setting the colour the view already has must neither emit the signal nor, as a rule for
        // callers, count as a change.
        view->setBackground(view->getBackground());
        EXPECT_EQ(changed.count(), 0);

        kyUndoStack->beginHold();
        view->setBackground(QColor(10, 20, 30));
        // Inside a hold the setter files its undo item in the open list instead of making a step
        // of its own. accept() then closes the list into one step under the given caption.
        const KyUndoList* open = kyUndoStack->getOpenList();
        ASSERT_TRUE(open);
        ASSERT_EQ(open->getNumItems(), 1);
        EXPECT_EQ(open->getItem(0)->size(), 12);
        EXPECT_TRUE(dynamic_cast<Ky3DViewBackgroundUndoItem*>(open->getItem(0)));
        kyUndoStack->accept(QStringLiteral("Background"));
        EXPECT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(view->getBackground(), QColor(255, 255, 255));

        KyDrawStyle* style = view->getDrawStyle();
        view->setShadeStyle(Ky3DViewport::TEXTURED);
        // The view already draws textured, so the style object stays. Replacing it would leave
        // anyone who holds the pointer with a stale one.
        EXPECT_EQ(view->getDrawStyle(), style);
        view->setShadeStyle(Ky3DViewport::WIREFRAME);
        EXPECT_EQ(view->getShadeStyle(), Ky3DViewport::WIREFRAME);
        // A shade style outside the enum falls back to the textured one.
        view->setShadeStyle(Ky3DViewport::ShadeStyle(11));
        EXPECT_EQ(view->getDrawStyle()->shadeStyle(), int(Ky3DViewport::TEXTURED));

        KyMessageCatcher catcher;
        // The cast picks the overload that takes a camera, since setCamera() also accepts a name.
        // A null camera or style is refused with a warning, and the view keeps what it has.
        view->setCamera(static_cast<KyCamera*>(nullptr));
        view->setDrawStyle(nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to Ky3DViewport::setCamera.")));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL style passed to Ky3DViewport::setDrawStyle.")));

        KyCamera* before = view->getCamera();
        kyUndoStack->beginHold();
        view->setCamera(QStringLiteral("Front View"));
        // One change of camera makes one undo item, and both undo and redo restore the very same
        // camera object.
        ASSERT_EQ(kyUndoStack->getOpenList()->getNumItems(), 1);
        EXPECT_EQ(kyUndoStack->getOpenList()->getItem(0)->size(), 8);
        kyUndoStack->accept(QStringLiteral("Camera"));
        EXPECT_EQ(view->getCamera(), mgr.getViewCamera(1));
        EXPECT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(view->getCamera(), before);
        EXPECT_TRUE(kyUndoStack->redo());
        EXPECT_EQ(view->getCamera(), mgr.getViewCamera(1));

        // A camera that goes away gives way to the perspective view.
        auto* doomed = new KyBasicCamera(KyCamera::FRONT_CAMERA, false);
        view->setCamera(doomed);
        // The counter is made after setCamera(), so it sees only the switch that the deletion
        // causes.
        KyCount cameraChanged(view, &Ky3DViewport::activeCameraChanged);
        delete doomed;
        // The view must notice the deletion by itself and never keep the dead pointer; it tells
        // its listeners once.
        EXPECT_EQ(view->getCamera(), mgr.getViewCamera(0));
        EXPECT_EQ(cameraChanged.count(), 1);

        // setActiveCamera changes a view on a view camera only.
        QMetaObject::invokeMethod(&mgr, "setActiveCamera", Q_ARG(KyCamera*, mgr.getViewCamera(5)));
        EXPECT_EQ(view->getCamera(), mgr.getViewCamera(5));

        // Aiming needs a selection: without one a box says so and nothing changes.
        KyMessageService::clearRequests();
        // The count is taken before the failing command and compared twice, after the aim that
        // cannot happen and after a reset that does happen, but on a view camera.
        const int undoItems = kyUndoStack->getNumUndoItems();
        view->aimCamera();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Selection Error"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("This action requires an item within the scene to be selected."));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), undoItems);
        // On a view camera the camera commands leave no undo step.
        view->resetCamera();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), undoItems);
    });
}

TEST(KyViewportMgrGL, CameraCommandsOnASceneCameraAreOneUndoStepEach)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        // A scene of one camera: without the default camera a new scene gets.
        kyScene->clear();
        // clear() may leave a new scene's default camera behind. Removing the first node until
        // none is left gives a scene that is really empty, and the count shrinks with each turn.
        while (kyScene->getNumNodes() > 0)
            kyScene->removeNode(kyScene->getNode(0));
        auto* shot = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
        shot->setObjectName(QStringLiteral("Shot"));
        kyScene->addNode(shot);

        // With nothing selected and no node but the camera there is nothing to frame.
        view->setCamera(shot);
        // The camera itself is not something to frame. With nothing else there, the command must
        // leave both its transform and the undo stack alone.
        const KyMatrix3 alone = shot->getWSTransform();
        const int empty = kyUndoStack->getNumUndoItems();
        view->frameCamera();
        EXPECT_EQ(shot->getWSTransform(), alone);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), empty);

        auto* lamp = new KyPointLight();
        lamp->setObjectName(QStringLiteral("Lamp"));
        kyScene->addNode(lamp);
        // The lamp stands away from all three axes, so aiming at it has to turn the camera.
        lamp->setWSPos(KyVec3(120.0f, 40.0f, -80.0f));
        kyScene->setPrimarySelection(lamp);
        ASSERT_EQ(kyScene->getPrimarySelection(), lamp);
        // Aiming and framing work on the box of the selection, so this checks that a light has
        // one; with an empty box the commands below would have nothing to go by.
        ASSERT_FALSE(lamp->getWSBoundingBox().isEmpty());

        struct Command { const char* caption; void (Ky3DViewport::*run)(); };
        const Command commands[] = {{"Aim Camera", &Ky3DViewport::aimCamera},
                                    {"Frame Selection", &Ky3DViewport::frameCamera},
                                    {"Reset Camera", &Ky3DViewport::resetCamera}};
        for (const Command& c : commands) {
            SCOPED_TRACE(c.caption);
            // Each command starts from a camera moved off its reset place, so that each moves it.
            shot->setWSPos(KyVec3(300.0f, 250.0f, 400.0f));
            // Transform and step count are read after the camera was moved by hand, so the
            // difference belongs to the command alone.
            const KyMatrix3 before = shot->getWSTransform();
            const int steps = kyUndoStack->getNumUndoItems();
            (view->*c.run)();
            // The result is kept so that redo can be compared with it exactly. Undo must give back
            // the transform from before the command, not the camera's reset place.
            const KyMatrix3 after = shot->getWSTransform();
            EXPECT_NE(after, before);
            ASSERT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            EXPECT_TRUE(kyUndoStack->undo());
            EXPECT_EQ(shot->getWSTransform(), before);
            EXPECT_TRUE(kyUndoStack->redo());
            EXPECT_EQ(shot->getWSTransform(), after);
        }

        // A view camera moves without an undo step.
        KyCamera* perspective = mgr.getViewCamera(0);
        view->setCamera(perspective);
        for (const Command& c : commands) {
            SCOPED_TRACE(c.caption);
            perspective->setWSPos(KyVec3(300.0f, 250.0f, 400.0f));
            const KyMatrix3 before = perspective->getWSTransform();
            const int steps = kyUndoStack->getNumUndoItems();
            // The redo count is watched too, because filing a new step would normally throw away
            // the steps waiting to be redone.
            const int redos = kyUndoStack->getNumRedoItems();
            (view->*c.run)();
            EXPECT_NE(perspective->getWSTransform(), before);
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
            EXPECT_EQ(kyUndoStack->getNumRedoItems(), redos);
        }

        // A new scene puts every view camera back in its place.
        QList<KyMatrix3> placed;
        for (int i = 0; i < mgr.getNumViewCameras(); ++i) {
            KyCamera* camera = mgr.getViewCamera(i);
            // reset() defines the proper place of each camera. It is recorded, and then the camera
            // is moved to a spot of its own, (0, 500, 700), (10, 500, 700) and so on, so that
            // resetViewCameras() has something to put right for each.
            camera->reset();
            placed << camera->getWSTransform();
            camera->setWSPos(KyVec3(float(10 * i), 500.0f, 700.0f));
            ASSERT_NE(camera->getWSTransform(), placed.last()) << i;
        }
        mgr.resetViewCameras();
        for (int i = 0; i < mgr.getNumViewCameras(); ++i)
            EXPECT_EQ(mgr.getViewCamera(i)->getWSTransform(), placed.at(i)) << i;
    });
}

TEST(KyViewportMgrGL, CameraListFollowsTheScene)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        EXPECT_GE(mgr.getNumViewportCameras(), 7);
        KyCount rebuilt(&mgr, &KyViewportMgr::viewportCameraListChanged);
        auto* camera = new KyBasicCamera();
        camera->setObjectName(QStringLiteral("Extra Camera"));
        kyScene->addNode(camera);
        // At least one rebuild is asked for, not exactly one, since adding a node may lead to more
        // than one notification.
        EXPECT_GE(rebuilt.count(), 1);
        bool found = false;
        // The search starts at 7, behind the fixed view cameras, so it finds the new camera only
        // where cameras of the scene belong.
        for (int i = 7; i < mgr.getNumViewportCameras(); ++i)
            found = found || mgr.getViewportCamera(i) == camera;
        EXPECT_TRUE(found);
        rebuilt.clear();
        // Labels are what the camera menus show, so a new label must announce the list again even
        // though its cameras are the same.
        camera->setLabel(QStringLiteral("Renamed"));
        EXPECT_GE(rebuilt.count(), 1);
        EXPECT_EQ(mgr.getViewportCamera(999), nullptr);
    });
}

TEST(KyViewportMgrGL, FramesShowAlternativeViews)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        KyViewport* frame = mgr.getViewport(0);
        // The QPointer turns null when the view is deleted, which lets the test see the moment:
        // still there right after closeView, gone once the deferred deletions are carried out.
        QPointer<KyView> other = new KyView();
        frame->setView(other);
        EXPECT_FALSE(frame->get3DViewport()->isVisible());
        EXPECT_TRUE(other->isVisible());
        QMetaObject::invokeMethod(frame, "closeView");
        EXPECT_TRUE(frame->get3DViewport()->isVisible());
        EXPECT_TRUE(other);
        // What the event loop does with deferred deletions once control returns to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(other);

        // An alternative view's camera menu shows the frame's camera and goes back to a camera.
        auto* shown = new KyTestView(QStringLiteral("Sketch"));
        frame->setView(shown);
        auto* menu = shown->findChild<KyViewCameraMenu*>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("SketchCameraMenu"));
        Ky3DViewport* view = frame->get3DViewport();
        // While the alternative view is shown, the menu names it.
        EXPECT_EQ(menu->text(), QStringLiteral("Sketch"));
        QList<QAction*> entries;
        // Separators are left out, so that the position of an entry matches the index in the
        // viewport camera list. The entry's data holds the same index.
        for (QAction* action : menu->getPopup()->actions())
            if (!action->isSeparator())
                entries << action;
        ASSERT_EQ(entries.size(), mgr.getNumViewportCameras());
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(entries.at(i)->text(), mgr.getViewCamera(i)->getLabel());
            EXPECT_EQ(entries.at(i)->data().toInt(), i);
        }
        // Index 1 is the front view. Choosing it closes the alternative view, which the frame then
        // gives up, so shown, menu and entries are not used after this point.
        entries.at(1)->trigger();
        EXPECT_EQ(view->getCamera(), mgr.getViewCamera(1));
        EXPECT_EQ(frame->getView(), nullptr) << "choosing a camera closes the alternative view";
        EXPECT_TRUE(view->isVisible());

        // The view tool bar packs right-side widgets to the right edge, in the order added.
        KyTestView bars;
        KyViewToolBar* toolBar = bars.toolBar();
        // addWidget() makes the tool bar the parent of these stack widgets. They are declared
        // after the view, so they are destroyed first and take themselves off the bar, which would
        // otherwise delete them a second time.
        QWidget left, right1, right2;
        for (QWidget* w : {&left, &right1, &right2})
            w->setFixedSize(20, 10);
        toolBar->addWidget(&right1, KyViewToolBar::RightSide);
        toolBar->addWidget(&left, KyViewToolBar::LeftSide);
        // 7 is neither of the two sides, and the widget is packed on the right like right1. Being
        // added last, it ends up outermost.
        toolBar->addWidget(&right2, 7);
        toolBar->setFixedSize(400, 10);
        // The bar is not on screen, so the layout is told to place its widgets now. QRect::right()
        // is inclusive, so the right edge of a 400-pixel bar is 399.
        toolBar->layout()->activate();
        EXPECT_EQ(right2.parentWidget(), toolBar);
        EXPECT_EQ(right2.geometry().right(), 399);
        EXPECT_LT(right1.geometry().right(), right2.geometry().left());
        EXPECT_GT(right1.geometry().left(), left.geometry().right() + 100);

        // Undocked, the anchor floats in the view and the frame's bar is hidden; docked, the other
        // way round. A capture never shows the anchor and leaves it as it was.
        Ky3DViewportAnchor* anchor = view->getAnchor();
        // The frame's bar and the anchor in the view take turns: dockToolBar() shows the one and
        // hides the other. Both states are checked again after a capture, which must put back
        // whatever it hid.
        KyViewportToolBar* frameBar = frame->findChild<KyViewportToolBar*>();
        ASSERT_NE(frameBar, nullptr);
        EXPECT_TRUE(anchor->isVisible());
        EXPECT_FALSE(frameBar->isVisible());
        view->captureImage();
        EXPECT_TRUE(anchor->isVisible());
        view->dockToolBar(true);
        EXPECT_FALSE(anchor->isVisible());
        EXPECT_TRUE(frameBar->isVisible());
        view->captureImage();
        EXPECT_FALSE(anchor->isVisible());
        view->dockToolBar(false);
        EXPECT_TRUE(anchor->isVisible());
        view->setViewBarLocation(Ky3DViewport::AnchorBottomRight);
        EXPECT_EQ(view->getViewBarLocation(), Ky3DViewport::AnchorBottomRight);
        view->minimizeViewBar(true);
        EXPECT_TRUE(view->isViewBarMinimized());
        // Hiding the navigation part must not take the viewport part with it; the two are switched
        // separately.
        view->showNavigationBar(false);
        EXPECT_FALSE(view->isNavigationBarShown());
        EXPECT_TRUE(view->isViewportBarShown());

        KyMessageCatcher catcher;
        toolBar->addWidget(nullptr, KyViewToolBar::LeftSide);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyViewToolBar::addWidget()")));
        KyViewportMgr::addClass(nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL class factory pointer passed to KyViewportMgr::addClass()")));
        // The number of views is itself the first invalid index. Both this and a negative index
        // give null.
        EXPECT_EQ(KyViewportMgr::getView(KyViewportMgr::getNumViews()), nullptr);
        EXPECT_EQ(KyViewportMgr::getUserDrawStyle(-1), nullptr);
    });
}

TEST(KyViewportMgrGL, ToolsComeBuiltInFirstAndWrapAround)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        const char* builtIn[] = {"KyPickTool", "KyRotateTool", "KyTranslateTool", "KyScaleTool", "KyMaterialPickTool"};
        // At least five, not exactly five: classes filed through addClass, such as the counting
        // tool of the redraw test, join the list behind the built-in tools and stay there for the
        // rest of the program.
        ASSERT_GE(mgr.getNumTools(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_STREQ(mgr.getTool(i)->metaObject()->className(), builtIn[i]);
        EXPECT_EQ(mgr.getActiveTool(), mgr.getTool(0));
        EXPECT_EQ(mgr.findTool("KyTransformTool"), nullptr);
        EXPECT_EQ(mgr.findTool("KyRotateTool"), mgr.getTool(1));

        // Because of such additions, the last tool is looked up through the count instead of a
        // fixed index.
        KyViewTool* last = mgr.getTool(mgr.getNumTools() - 1);
        QStringList seen;
        QObject::connect(mgr.getTool(0), &KyViewTool::deactivated, &mgr, [&]() { seen << "first off"; });
        QObject::connect(last, &KyViewTool::activated, &mgr, [&]() { seen << "last on"; });
        KyCount redraws(kyScene, &KyScene::drawnDataChanged);
        // Going back from the first tool wraps round to the last. The old tool is told first, then
        // the new one, so the two are never active together, and the scene asks for a redraw
        // because the overlay has changed.
        mgr.activatePrevTool();
        EXPECT_EQ(mgr.getActiveTool(), last);
        EXPECT_EQ(seen, QStringList({"first off", "last on"}));
        EXPECT_GE(redraws.count(), 1);
        mgr.activateNextTool();
        EXPECT_EQ(mgr.getActiveTool(), mgr.getTool(0));

        KyMessageCatcher catcher;
        EXPECT_EQ(mgr.getTool(mgr.getNumTools()), nullptr);
        mgr.setActiveTool(static_cast<KyViewTool*>(nullptr));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyViewportMgr::getTool()")));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL tool pointer passed to KyViewportMgr::setActiveTool()")));
        QMetaObject::invokeMethod(&mgr, "setActiveCamera", Q_ARG(KyCamera*, nullptr));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL camera pointer passed to KyViewportMgr::setActiveCamera()")));
    });
}

#include "test_kyviewportmgr.moc"

TEST(KyViewportMgrGL, EveryShadedStyleLightsASphereFromItsMiddleToItsRim)
{
    kyWithManager([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        kyApp->getRenderOptions()->setRenderViewport(true);
        view->setAspectOn(false);
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        // The sphere alone, without the new scene's camera.
        kyScene->removeAllCameras();
        // The sphere's radius of 30 sets the scale for the numbers below: the camera must stand
        // beyond z = 60, and the lamp later stands close to the surface.
        kyScene->addNode(kySphereNode(30.0f));
        auto* probe = new KyProgramProbe;
        kyScene->addNode(probe);
        // Looking down -z from +z, so that +x is to the right.
        view->setCamera(QStringLiteral("Front View"));
        // Nothing is selected, so the command frames what the scene holds. The probe has no body
        // and adds nothing to it.
        view->frameCamera();
        const KyVec3 camera = view->getCamera()->getWSPos();
        ASSERT_GT(camera.z, 60.0f);
        ASSERT_NEAR(camera.x, 0.0f, 1.0f);
        // With no light in the scene the views use their headlight, which shines from the camera.
        // That is why the middle of the sphere is bright and its rim dark.
        ASSERT_EQ(kyScene->getNumLights(), 0);

        // The framed sphere sits in the middle, its highlight as white as the background; its rim
        // on the right is where the smooth-shaded picture, read from the right edge, stops being
        // the white background.
        const QPoint middle = view->rect().center();
        view->setDrawStyle(new KySmoothShadedStyle);
        QImage image = view->captureImage();
        int rim = image.width() - 1;
        // The scan runs inwards from the right edge and stops at the first pixel more than 8 off
        // white. The two assertions below catch a scan that met no sphere, or that stopped at once
        // on something at the edge.
        while (rim > middle.x() && kyNear(image.pixel(rim, middle.y()), Qt::white, 8))
            --rim;
        const int radius = rim - middle.x();
        ASSERT_GT(radius, 40) << "the sphere fills the view";
        ASSERT_LT(rim, image.width() - 4);
        // The rim less 4 pixels: the 5 x 5 patch reaches 2 pixels to each side, so it stays wholly
        // on the sphere.
        const QPoint inside(middle.x() + radius - 4, middle.y());

        // Whether shaders are supported depends on the driver, so the two GLSL styles are expected
        // to use a program only where they can.
        const bool glsl = kyOGL->isOGLShaderLanguageSupported();
        struct Case
        {
            const char* what;
            // Each case holds a maker and not a style, so that every setDrawStyle() gets a fresh
            // object; two of the cases are used a second time below.
            std::function<KyDrawStyle*()> make;
            bool program;
        } const cases[] = {
            {"smooth shaded", []() { return new KySmoothShadedStyle; }, false},
            {"texture shaded, the default", []() { return new KyTexturedStyle; }, false},
            {"wire shaded", []() { return new KyWireShadedStyle; }, false},
            {"wire texture shaded", []() { return new KyWireTexturedStyle; }, false},
            {"the GLSL default style", []() { return new KyDefaultStyle; }, glsl},
            {"cartoon shaded", []() { return new KyCartoonStyle; }, glsl},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            view->setDrawStyle(c.make());
            image = view->captureImage();
            // Medians keep the lines of the wire styles from deciding the result. The middle must
            // be brighter than the rim by more than 40 of 255.
            const int centre = kyPatchMedian(image, middle);
            const int edge = kyPatchMedian(image, inside);
            EXPECT_GT(centre - edge, 40) << centre << " in the middle, " << edge << " at the rim";
            EXPECT_FALSE(kyNear(image.pixel(inside), Qt::white, 8)) << "the sphere shows on the white background";
            // Fixed-function styles must leave the program at 0. A program still bound from an
            // earlier GLSL case would show up here.
            EXPECT_EQ(probe->program > 0, c.program) << probe->program;
        }
        // The GLSL default style through the distant light's program: the headlight is one.
        view->setDrawStyle(new KyDefaultStyle);
        // The capture is taken for its side effect: drawing the frame makes the probe note the
        // program and the state of light 0.
        view->captureImage();
        if (glsl) {
            EXPECT_EQ(probe->shader, KyDefaultStyle::distantLightShader());
            EXPECT_GT(probe->program, 0);
            EXPECT_TRUE(probe->light0);
        }

        // With a light in the scene, it lights the sphere instead of the headlight: from close by
        // on the right, where the camera is not (a point light fades with the square of distance).
        auto* lamp = new KyPointLight;
        kyScene->addNode(lamp);
        // The camera is not framed again, so middle and radius still hold. Points of the surface
        // at x = 15 and x = -15 with z about 26 lie roughly 40 and 70 from the lamp, so by
        // distance alone the right one gets about three times the light.
        lamp->setWSPos(KyVec3(55.0f, 0.0f, 25.0f));
        const QPoint left(middle.x() - radius / 2, middle.y());
        const QPoint right(middle.x() + radius / 2, middle.y());
        // Entries 0 and 4 are the smooth shaded style and the GLSL default, one for each way of
        // drawing. The indices depend on the order of the table above.
        for (const Case& c : {cases[0], cases[4]}) {
            SCOPED_TRACE(c.what);
            view->setDrawStyle(c.make());
            image = view->captureImage();
            EXPECT_GT(kyPatchMedian(image, right) - kyPatchMedian(image, left), 40)
                << kyPatchMedian(image, right) << " on the lit side, " << kyPatchMedian(image, left) << " on the other";
            if (c.program) {
                EXPECT_EQ(probe->shader, KyDefaultStyle::pointLightShader());
                EXPECT_GT(probe->program, 0);
                EXPECT_TRUE(probe->light0) << "the lamp is lent to light 0";
            }
        }
        // Lent for the frame only: afterwards light 0 is off again.
        view->makeCurrent();
        // glIsEnabled() answers for the current context only, so the view's context is made
        // current for the question and released afterwards.
        auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        EXPECT_FALSE(gl->glIsEnabled(GL_LIGHT0));
        view->doneCurrent();
    });
}
