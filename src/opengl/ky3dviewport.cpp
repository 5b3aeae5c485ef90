/*
 * Draws the scene through one camera in an OpenGL widget and renders picture sequences through the
 * same drawing path. Setters of drawn state store the value, mark the pick images stale, ask for a
 * repaint and emit viewChanged(); paintGL() later draws from that state. render() borrows the
 * state: it swaps in a render style, sets film and tile, grabs each tile with getCurrentImage()
 * and puts its own style and settings away again. Until a view has a context of its own,
 * makeCurrent() falls back on the share context.
 */
#include "opengl/ky3dviewport.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kygldiagnostics.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "opengl/camerachangeundoitem.h"
#include "opengl/ky3dviewbackgroundundoitem.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kyglcontext.h"
#include "opengl/kyimagetiles.h"
#include "opengl/kyhiddenlinestyle.h"
#include "opengl/kylitwireframestyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kyopenglrenderprogress.h"
#include "opengl/kyopenglrendersettings.h"
#include "opengl/kypbuffer.h"
#include "opengl/kypolysorter.h"
#include "opengl/kysceneframe.h"
#include "opengl/kysmoothshadedstyle.h"
#include "opengl/kysolidboxstyle.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "opengl/kywireboxstyle.h"
#include "opengl/kywireframestyle.h"
#include "opengl/kywireshadedstyle.h"
#include "opengl/kywiretexturedstyle.h"
#include "render/kyimagemgr.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"
#include "render/kyrenderoptions.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QWindow>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>

#include <GL/glu.h>

#include <climits>

namespace {

// The view that registered while no other was registered. When it dies the pointer becomes null,
// and the next view constructed takes the place; views already alive do not step in.
Ky3DViewport* kySharedView = nullptr;
int kyLiveViews = 0;

// The grid spans 20 lines to each side of each axis, 100 units apart.
const int kyFloorLines = 20;
const float kyFloorSpacing = 100.0f;
const float kyAxisLength = 80.0f;

// Null when no context is current or the current one cannot give the 2.1 functions, so callers
// test the result before they draw.
QOpenGLFunctions_2_1* kyViewGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// Scene order decides when several lights are on and visible; null means there is none.
KyLight* kyFirstLightOn(const KyScene& scene)
{
    QListIterator<KyLight*> lights = scene.lightListIterator();
    while (lights.hasNext()) {
        KyLight* light = lights.next();
        if (light->isOn() && light->isVisible())
            return light;
    }
    return nullptr;
}

} // namespace

struct Ky3DViewport::Private
{
    KyViewport* viewport = nullptr;
    KyDrawStyle* style = nullptr;
    // Guarded, so it reads null as soon as the camera is destroyed; removeCamera() depends on
    // that.
    QPointer<KyCamera> camera;
    bool axesOn = false;
    bool aspectOn = true;
    // Follows the manager's lock; getCurrentImage() lifts it for the length of one grab.
    bool redrawsLocked = false;
    bool toolBarDocked = false;
    // Set while render() runs: paintEvent() then drops ordinary paints, and paintGL() leaves out
    // the floor, the axes and the overlays.
    bool rendering = false;
    // While a render draws a picture larger than the view in tiles: the film is the picture and
    // the view shows the part of it the rectangle covers.
    bool explicitViewport = false;
    QSize explicitSize = QSize(-1, -1);
    QRect explicitRect = QRect(0, 0, -1, -1);
    // Borrowed from the unique pointer in render(), and null outside a render.
    KyOpenGLRenderSettings* renderSettings = nullptr;
    bool shown = false;
    QColor background = QColor(255, 255, 255);
    // In widget pixels counted from the top left; updateAspect() works it out.
    QRect aspectFrame = QRect(0, 0, -1, -1);
    FloorStyle floorStyle = WIRE_FLOOR;
    Ky3DViewportAnchor* anchor = nullptr;
    std::unique_ptr<KyGLContext> glContext;
    std::shared_ptr<QOffscreenSurface> surface;
    // The window this view waits on to be exposed before it makes its context.
    QPointer<QWindow> awaitedWindow;

    KyViewportMgr* manager() const { return viewport ? viewport->getManager() : nullptr; }
};

Ky3DViewport::Ky3DViewport(KyViewport* viewport)
    : QOpenGLWidget(viewport), d(std::make_unique<Private>()), in(makeInput(this)), dr(makeDrop(this))
{
    d->glContext = std::make_unique<KyGLContext>(this);
    d->viewport = viewport;
    d->style = new KyTexturedStyle();
    // The view holds one count on its style, which setDrawStyle() or the destructor gives back.
    d->style->ref();
    KyViewportMgr* mgr = d->manager();
    if (mgr && mgr->getNumViewCameras() > 0)
        d->camera = mgr->getViewCamera(0);
    d->anchor = new Ky3DViewportAnchor(this, QStringLiteral("Ky3DViewportAnchor"));
    ++kyLiveViews;
    if (!kySharedView)
        kySharedView = this;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    if (mgr) {
        for (auto signal : {&KyViewportMgr::activeToolSwitched, &KyViewportMgr::manipStarted, &KyViewportMgr::manipFinished})
            connect(mgr, signal, this, qOverload<>(&QWidget::update));
        connect(mgr, &KyViewportMgr::quickDrawModeChanged, this, qOverload<>(&QWidget::update));
        connect(mgr, &KyViewportMgr::redrawsLocked, this, &Ky3DViewport::lockRedraws);
        // The manager may be locked already when the view is made, and its signal tells only of
        // later changes.
        d->redrawsLocked = mgr->isRedrawLocked();
    }
    if (kyScene)
        connect(kyScene, &KyScene::sceneLoaded, this, &Ky3DViewport::sceneLoaded);
    if (KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr) {
        connect(options, qOverload<double>(&KyRenderOptions::aspectChanged), this, &Ky3DViewport::updateAspect);
        connect(options, &KyRenderOptions::renderViewportChanged, this, &Ky3DViewport::updateAspect);
    }
    connectCamera();
    updateAspect();
    setMouseTracking(true);
    setAcceptDrops(true);
}

Ky3DViewport::~Ky3DViewport()
{
    --kyLiveViews;
    if (kySharedView == this)
        kySharedView = nullptr;
    d->style->unref();
}

Ky3DViewport* Ky3DViewport::sharedWidget()
{
    return kySharedView;
}

const KyGLContext* Ky3DViewport::getGLContext() const
{
    return d->glContext.get();
}

// Every view not yet on the screen makes the share context current on one and the same surface:
// a surface of its own for each view would cost the start a drawable on the display per view,
// made and destroyed again, for a context that is the same for all of them. The last view to let
// it go destroys it, so it never outlives the display connection.
static std::shared_ptr<QOffscreenSurface> kyShareContextSurface(const QSurfaceFormat& format)
{
    // Only a weak reference, so the static keeps no surface alive. After a change of format, views
    // that still hold the former surface keep it until they ask again.
    static std::weak_ptr<QOffscreenSurface> shared;
    std::shared_ptr<QOffscreenSurface> surface = shared.lock();
    if (surface && surface->requestedFormat() == format)
        return surface;
    surface = std::make_shared<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    shared = surface;
    return surface;
}

bool Ky3DViewport::makeCurrent()
{
    // A view with its own context uses it. QOpenGLWidget::makeCurrent() returns nothing, so
    // success is read from the context that is current afterwards.
    if (isValid()) {
        QOpenGLWidget::makeCurrent();
        return QOpenGLContext::currentContext() == context();
    }
    QOpenGLContext* share = KyOpenGL::getShareContext();
    if (!share)
        return false;
    // The surface must match the share context's format; it is replaced only when that has
    // changed.
    if (!d->surface || d->surface->requestedFormat() != share->format())
        d->surface = kyShareContextSurface(share->format());
    return d->surface->isValid() && share->makeCurrent(d->surface.get());
}

bool Ky3DViewport::isCurrent() const
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    const QSurface* surface = context->surface();
    // The two cases mirror makeCurrent(): the share context on the offscreen surface, or the
    // view's own context. As waiting views share that surface, the first test also holds after
    // another of them made it current.
    return (d->surface && surface == d->surface.get()) || (isValid() && context == this->context());
}

Ky3DViewportAnchor* Ky3DViewport::getAnchor() const
{
    return d->anchor;
}

Ky3DViewport::AnchorLocation Ky3DViewport::getViewBarLocation() const
{
    return AnchorLocation(d->anchor->getLocation());
}

void Ky3DViewport::setViewBarLocation(AnchorLocation location)
{
    d->anchor->setLocation(location);
}

bool Ky3DViewport::isNavigationBarShown() const
{
    return d->anchor->isNavigationBarShown();
}

void Ky3DViewport::showNavigationBar(bool onOff)
{
    d->anchor->showNavigationBar(onOff);
}

bool Ky3DViewport::isViewportBarShown() const
{
    return d->anchor->isViewportBarShown();
}

void Ky3DViewport::showViewportBar(bool onOff)
{
    d->anchor->showViewportBar(onOff);
}

bool Ky3DViewport::isViewBarMinimized() const
{
    return d->anchor->isMinimized();
}

void Ky3DViewport::minimizeViewBar(bool onOff)
{
    if (onOff)
        d->anchor->minimize();
    else
        d->anchor->restore();
}

void Ky3DViewport::connectCamera()
{
    // The constructor, onShow() and each change of camera come through here. The unique
    // connections let that happen any number of times while each signal still reaches the view
    // once.
    if (!d->camera)
        return;
    connect(d->camera.data(), &KyNode::transformChanged, this, &Ky3DViewport::updateView, Qt::UniqueConnection);
    connect(d->camera.data(), &KyCamera::projectionChanged, this, &Ky3DViewport::updateView, Qt::UniqueConnection);
    connect(d->camera.data(), &QObject::destroyed, this, &Ky3DViewport::removeCamera, Qt::UniqueConnection);
}

void Ky3DViewport::onShow()
{
    // Changes of the scene's data are followed only between onShow() and onHide(); the update()
    // below catches up on what a hidden view missed.
    d->shown = true;
    if (kyScene)
        connect(kyScene, &KyScene::drawnDataChanged, this, &Ky3DViewport::updateView, Qt::UniqueConnection);
    connectCamera();
    update();
}

void Ky3DViewport::onHide()
{
    d->shown = false;
    if (kyScene)
        disconnect(kyScene, &KyScene::drawnDataChanged, this, &Ky3DViewport::updateView);
    // The camera's destruction still matters to a hidden view; its moves do not.
    if (d->camera) {
        disconnect(d->camera.data(), &KyNode::transformChanged, this, &Ky3DViewport::updateView);
        disconnect(d->camera.data(), &KyCamera::projectionChanged, this, &Ky3DViewport::updateView);
    }
}

KyViewport* Ky3DViewport::getViewport() const
{
    return d->viewport;
}

KyDrawStyle* Ky3DViewport::getDrawStyle() const
{
    return d->style;
}

void Ky3DViewport::setDrawStyle(KyDrawStyle* style)
{
    if (!style) {
        qWarning("NULL style passed to Ky3DViewport::setDrawStyle.");
        return;
    }
    if (style == d->style)
        return;
    // The view takes its count on the new style and lets go of the one on the old. A style from
    // makeShadeStyle() arrives here not yet counted by the view.
    style->ref();
    d->style->unref();
    d->style = style;
    emit drawStyleChanged(style);
    markPickImagesStale();
    update();
    emit viewChanged();
}

KyDrawStyle* Ky3DViewport::makeShadeStyle(int style) const
{
    // Each call makes a new object. A number without a case of its own, TEXTURED included, gives
    // the textured style.
    switch (style) {
    case WIRE_BOX: return new KyWireBoxStyle();
    case SOLID_BOX: return new KySolidBoxStyle();
    case WIREFRAME: return new KyWireFrameStyle();
    case LIT_WIREFRAME: return new KyLitWireFrameStyle();
    case HIDDEN_LINE: return new KyHiddenLineStyle();
    case WIRE_SHADED: return new KyWireShadedStyle();
    case SMOOTH_SHADED: return new KySmoothShadedStyle();
    case WIRE_TEXTURED: return new KyWireTexturedStyle();
    default: return new KyTexturedStyle();
    }
}

Ky3DViewport::ShadeStyle Ky3DViewport::getShadeStyle() const
{
    const int style = d->style->shadeStyle();
    // A style whose number lies outside WIRE_BOX to WIRE_TEXTURED is reported as TEXTURED, so
    // callers get a value of the enumeration.
    return style >= WIRE_BOX && style <= WIRE_TEXTURED ? ShadeStyle(style) : TEXTURED;
}

void Ky3DViewport::setShadeStyle(ShadeStyle style)
{
    // Compares the style's own number and not getShadeStyle(): a style that is only reported as
    // TEXTURED is still replaced when TEXTURED is asked for.
    if (d->style->shadeStyle() == int(style))
        return;
    setDrawStyle(makeShadeStyle(style));
}

void Ky3DViewport::setCamera(KyCamera* camera)
{
    if (!camera) {
        qWarning("NULL pointer passed to Ky3DViewport::setCamera.");
        return;
    }
    if (camera == d->camera)
        return;
    // The item needs the old camera, so it is pushed before the change; without an old camera
    // nothing is recorded. CameraChangeUndoItem::undo() comes through here as well, and
    // canPushItems() then decides whether another item is made.
    if (kyUndoStack && kyUndoStack->canPushItems() && d->camera)
        kyUndoStack->push(new CameraChangeUndoItem(this, d->camera));
    // Drops every connection to this view, destroyed() included, so the end of a former camera no
    // longer reaches removeCamera().
    if (d->camera)
        disconnect(d->camera.data(), nullptr, this, nullptr);
    d->camera = camera;
    connectCamera();
    markPickImagesStale();
    emit activeCameraChanged(camera);
    update();
    emit viewChanged();
}

void Ky3DViewport::setCamera(const QString& name)
{
    KyViewportMgr* mgr = d->manager();
    if (!mgr)
        return;
    // The first camera of that name in the manager's order wins. An unknown name leaves the view
    // as it is.
    QListIterator<KyCamera*> cameras = mgr->getViewportCameras();
    while (cameras.hasNext()) {
        KyCamera* camera = cameras.next();
        if (camera->objectName() == name) {
            setCamera(camera);
            return;
        }
    }
}

KyCamera* Ky3DViewport::getCamera() const
{
    return d->camera;
}

void Ky3DViewport::setBackground(const QColor& color)
{
    if (color == d->background)
        return;
    // Pushed while the field still holds the old colour, which is the one undo has to bring back.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new Ky3DViewBackgroundUndoItem(this, d->background));
    d->background = color;
    emit backgroundColorChanged(color);
    markPickImagesStale();
    update();
    emit viewChanged();
}

QColor Ky3DViewport::getBackground() const
{
    return d->background;
}

Ky3DViewport::FloorStyle Ky3DViewport::getFloorStyle() const
{
    return d->floorStyle;
}

void Ky3DViewport::setFloorStyle(FloorStyle style)
{
    if (style == d->floorStyle)
        return;
    d->floorStyle = style;
    emit floorStyleChanged(style);
    markPickImagesStale();
    update();
    emit viewChanged();
}

bool Ky3DViewport::getAxesOn() const
{
    return d->axesOn;
}

void Ky3DViewport::setAxesOn(bool onOff)
{
    if (onOff == d->axesOn)
        return;
    d->axesOn = onOff;
    emit axesOnChanged(onOff);
    markPickImagesStale();
    update();
    emit viewChanged();
}

bool Ky3DViewport::getAspectOn() const
{
    return d->aspectOn;
}

void Ky3DViewport::setAspectOn(bool onOff)
{
    if (onOff == d->aspectOn)
        return;
    d->aspectOn = onOff;
    emit aspectOnChanged(onOff);
    markPickImagesStale();
    update();
    emit viewChanged();
}

bool Ky3DViewport::isToolBarDocked() const
{
    return d->toolBarDocked;
}

void Ky3DViewport::dockToolBar(bool onOff)
{
    if (onOff == d->toolBarDocked)
        return;
    d->toolBarDocked = onOff;
    emit toolBarDocked(onOff);
}

void Ky3DViewport::updateView()
{
    markPickImagesStale();
    update();
    emit viewChanged();
}

void Ky3DViewport::sceneLoaded()
{
    markPickImagesStale();
    // Paints at once, where updateView() waits for the event loop and may merge several requests
    // into one paint.
    repaint();
    emit viewChanged();
}

void Ky3DViewport::lockRedraws(bool onOff)
{
    d->redrawsLocked = onOff;
    // Paints that came under the lock were dropped and not queued, so a new one is asked for when
    // it ends.
    if (!onOff)
        update();
}

void Ky3DViewport::removeCamera(QObject* object)
{
    // By the time QObject emits destroyed() the guarded pointer to that camera already reads null.
    // A pointer still set to something other than the sender therefore means the view has another
    // camera, which it keeps.
    if (object != static_cast<QObject*>(d->camera.data()) && d->camera)
        return;
    KyViewportMgr* mgr = d->manager();
    // Falls back on the manager's first camera, or on none; in the latter case connectCamera()
    // does nothing.
    d->camera = mgr && mgr->getNumViewCameras() > 0 ? mgr->getViewCamera(0) : nullptr;
    connectCamera();
    markPickImagesStale();
    emit activeCameraChanged(d->camera);
    update();
    emit viewChanged();
}

void Ky3DViewport::aimCamera()
{
    KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!primary) {
        KyMessageService::warning(QApplication::activeModalWidget(), tr("Selection Error"),
                                  tr("This action requires an item within the scene to be selected."));
        return;
    }
    if (!d->camera)
        return;
    // The target is worked out before the step and captured by value, so the step does not depend
    // on the selection.
    const KyVec3 target = primary->getWSBoundingBox().getCenter();
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Aim Camera"), [camera, target]() { camera->aimAt(target); });
}

void Ky3DViewport::frameCamera()
{
    if (!kyScene || !d->camera)
        return;
    // Gathers the boxes of the selection or, with no primary selection, of every node but the
    // camera itself, whose own place would otherwise widen the frame.
    KyBox3 box;
    if (KyNode* primary = kyScene->getPrimarySelection()) {
        box = primary->getWSBoundingBox();
        for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i)
            box.include(kyScene->getSelectedNode(i)->getWSBoundingBox());
    } else {
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext()) {
            KyNode* node = nodes.next();
            if (node != static_cast<KyNode*>(d->camera.data()))
                box.include(node->getWSBoundingBox());
        }
    }
    // With nothing to frame the camera stays where it is and no step is recorded.
    if (box.isEmpty())
        return;
    // A view of 800 by 400 gives 2; one without height counts as square.
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Frame Selection"), [camera, box, aspect]() { camera->frame(box, aspect); });
}

void Ky3DViewport::resetCamera()
{
    if (!d->camera)
        return;
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Reset Camera"), [camera]() { camera->reset(); });
}

void Ky3DViewport::updateGLOptions()
{
    // A view without a context of its own has nothing to set yet; initializeGL() turns
    // multisampling on when the context comes.
    if (!isValid())
        return;
    QOpenGLWidget::makeCurrent();
    if (QOpenGLFunctions_2_1* gl = kyViewGL()) {
        if (context()->format().samples() > 0)
            gl->glEnable(GL_MULTISAMPLE);
    }
    repaint();
}

bool Ky3DViewport::isHardwareRenderable() const
{
    return true;
}

bool Ky3DViewport::renderThumbnail(KyRenderHandler* handler)
{
    if (!handler) {
        qWarning("NULL pointer passed to Ky3DViewport::renderThumbnail()");
        return false;
    }
    // The flag turns render quality off and leaves out the closing status line.
    return render(handler, true);
}

bool Ky3DViewport::hardwareRender(KyRenderHandler* handler)
{
    if (!handler) {
        qWarning("NULL pointer passed to Ky3DViewport::hardwareRender()");
        return false;
    }
    return render(handler, false);
}

bool Ky3DViewport::render(KyRenderHandler* handler, bool thumbnail)
{
    // Draws each frame tile by tile, stitches the tiles and passes the picture to the handler. The
    // result is true only when the run ended without a cancel; a cancel after the last tile still
    // returns false although that frame was passed on.
    const int timeStep = kyScene ? kyScene->getTimeStep() : 0;
    const int before = kyScene ? kyScene->getTime() : 0;
    const int W = width();
    const int H = height();
    if (!handler) {
        qWarning("NULL render handler passed to Ky3DViewport::render.");
        return false;
    }
    const QSize output = handler->getSize();
    // Nothing is drawn, and the view stays as it was, for a view or a picture without pixels.
    if (W <= 0 || H <= 0 || !KyOpenGLRenderSettings::isRenderableSize(output))
        return false;
    KyDrawStyle* remembered = d->style;
    remembered->ref();

    if (d->viewport)
        d->viewport->setView(nullptr);
    // Handles the events already waiting before the view's state is borrowed, so they do not meet
    // a half-set render.
    QCoreApplication::processEvents();

    auto settings = std::make_unique<KyOpenGLRenderSettings>();
    d->renderSettings = settings.get();
    KyOpenGLRenderProgress* progress = settings->getProgress();
    // Whether the cartoon program runs is asked of the context it is to run in.
    makeCurrent();
    KyDrawStyle* style = KyPBuffer::createRenderStyle();
    style->ref();
    d->style = style;

    const int start = handler->getStartingTime();
    d->rendering = true;
    style->setDrawObjectsOnly(true);
    const KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr;
    // Thumbnails, the ScreenShot type and a run without options are drawn plainly, without the
    // polygon sort and the render passes.
    const bool renderQuality = !thumbnail && options && options->renderType() != KyRenderOptions::ScreenShot;
    style->setRenderQuality(renderQuality);

    d->explicitSize = output;
    // A picture of exactly the view's size needs no override: paintGL() then takes its film from
    // the aspect frame, as on the screen.
    d->explicitViewport = output != QSize(W, H);
    // The view's own size is one tile.
    const KyImageTiles grid(output, QSize(W, H));
    const int columns = grid.columns();
    const int rows = grid.rows();
    // The early return and the normal end both use this. The borrowed pointer is cleared before
    // the settings it points to are freed, and the view leaves the render style before that is
    // released.
    const auto putBack = [&]() {
        d->renderSettings = nullptr;
        settings.reset();
        d->rendering = false;
        d->explicitViewport = false;
        d->style = remembered;
        style->unref();
    };
    // A trial allocation of one view-sized picture. When it fails the render ends here, before the
    // handler has been told to begin.
    if (QImage(W, H, QImage::Format_RGB32).isNull()) {
        putBack();
        return false;
    }

    d->anchor->hideAll();
    handler->beginRender();
    progress->start();
    const int frames = handler->getNumFrames();
    // One step per tile: 10 frames of 2 rows and 3 columns make 60. The product is taken in 64
    // bits and capped at INT_MAX for the progress display, and a negative frame count gives 0.
    const qint64 steps = qint64(std::max(0, frames)) * rows * columns;
    settings->setCurrentStep(0);
    settings->setNumSteps(int(std::min<qint64>(steps, INT_MAX)));
    settings->setCamera(d->camera);
    settings->setFlag(true);
    if (d->explicitViewport) {
        settings->setWidth(output.width());
        settings->setHeight(output.height());
    } else {
        // Without tiles the film is the aspect frame and the view reaches beyond it: a frame
        // starting at x 100 puts the view's left edge at -100 on the film. paintGL() works out the
        // same rectangle.
        const QRect frame = d->aspectFrame.isValid() ? d->aspectFrame : QRect(0, 0, W, H);
        settings->setWidth(frame.width());
        settings->setHeight(frame.height());
        settings->setRect(QRect(-frame.left(), -frame.top(), W, H));
    }
    progress->setMessage(tr("Rendering in OpenGL..."), true);

    bool cancelled = progress->wasCancelled();
    for (int f = 0; f < frames && !cancelled; ++f) {
        // The handler hears of the frame before the scene moves to its time. With a start of 0 and
        // a time step of 160, frame 3 is drawn at 480.
        handler->beginFrame(f);
        if (kyScene)
            kyScene->setTime(start + f * timeStep);
        if (renderQuality)
            doPolySort();
        QList<QImage> tiles;
        // A tile whose drawing the user cut short, with render quality: the picture is incomplete.
        bool cutShort = false;
        for (int r = 0; r < rows && !cancelled; ++r) {
            for (int c = 0; c < columns && !cancelled; ++c) {
                const QSize part = grid.size(r, c);
                // Must be set before the grab, because paintGL() reads it to place the tile on the
                // film. The settings get the same rectangle for the render passes.
                d->explicitRect = grid.rect(r, c);
                if (d->explicitViewport)
                    settings->setRect(d->explicitRect);
                // Keeps only the tile's own size, counted from the lower left corner of the view.
                tiles.append(getCurrentImage(QRect(QPoint(0, 0), part)));
                // Read straight after the drawing. A cancel that shows up only after the progress
                // calls below ends the loops but leaves this tile whole, so a frame completed by
                // it is still passed on.
                cutShort = progress->wasCancelled();
                settings->setCurrentStep(settings->getCurrentStep() + 1);
                if (!renderQuality) {
                    // Step 30 of 60 gives 50. The product is taken in 64 bits because a step count
                    // near the cap times 100 does not fit an int, and the divisor is at least 1.
                    const qint64 percent = qint64(settings->getCurrentStep()) * 100 / std::max(1, settings->getNumSteps());
                    progress->setMessage(tr("OpenGL Render %1% complete.").arg(percent), false);
                }
                cancelled = progress->wasCancelled();
            }
        }
        // A frame the user cut short is neither passed nor finished: what a file held before stays.
        if (!cutShort && tiles.size() == qsizetype(columns) * rows) {
            handler->passData(KyRenderData(0, 0, kyStitchImageTiles(tiles, columns, rows)));
            handler->finishFrame();
        }
        // The sorter serves one frame; doPolySort() makes another at the next frame's time. It is
        // taken off the style before it is deleted, so the style never points to a freed one.
        if (KyPolySorter* sorter = style->nonOpaqueSorter()) {
            style->setNonOpaqueSorter(nullptr);
            delete sorter;
        }
    }

    progress->finish();
    handler->finishRender();
    putBack();
    // Comes after putBack(), so a repaint that the change of time asks for is neither dropped by
    // paintEvent() nor drawn in the render style.
    if (kyScene && kyScene->getTime() != before)
        kyScene->setTime(before);
    if (!thumbnail && kyApp)
        kyApp->statusLine(tr("Finished Rendering"), true);
    d->anchor->showAll();
    update();
    return !cancelled;
}

void Ky3DViewport::doPolySort()
{
    // Prepares the sorter for one frame by running every node's draw() with the style set to
    // NON_OPAQUE_ONLY. The scene must already be at the frame's time, since the nodes and the
    // camera's place are taken as they are now.
    if (!kyScene || !d->camera)
        return;
    KyDrawStyle* style = d->style;
    auto* sorter = new (std::nothrow) KyPolySorter;
    if (!sorter)
        throw QString(QStringLiteral("Out of Memory"));
    // The style holds the sorter from here on, and render() takes it back and deletes it after the
    // frame.
    style->setNonOpaqueSorter(sorter);
    style->setTransMode(KyDrawStyle::NON_OPAQUE_ONLY);
    // The shapes bring their buffers up to date as they draw.
    makeCurrent();
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext())
        nodes.next()->draw(*style);
    sorter->doSort(d->camera->getWSPos());
}

QRect Ky3DViewport::getAspectFrameRect() const
{
    return d->aspectFrame;
}

void Ky3DViewport::updateAspect()
{
    markPickImagesStale();
    const int W = width();
    const int H = height();
    const KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr;
    const float A = options ? float(options->getAspect()) : 0.0f;
    // In these cases the frame is the whole view. The test on the aspect is written as a negation,
    // so NaN ends up here too, and no height of 0 reaches the division below.
    if (!options || options->renderViewport() || !(A > 0.0f) || H <= 0) {
        d->aspectFrame = QRect(0, 0, W, H);
        return;
    }
    const float r = float(W) / float(H);
    // A view narrower than the aspect gets a frame 5 pixels in from its sides and centred in
    // height: 600 by 600 with aspect 1.5 gives h 400 and a frame at (5, 100) of 590 by 400.
    if (r < A) {
        const int h = int(float(W) / A);
        d->aspectFrame = QRect(5, (H - h) / 2, W - 10, h);
    } else {
        // A wider view is treated the other way round: 800 by 400 with aspect 1.5 gives w 600 and
        // a frame at (100, 5) of 600 by 390.
        const int w = int(A * float(H));
        d->aspectFrame = QRect((W - w) / 2, 5, w, H - 10);
    }
    update();
}

void Ky3DViewport::resizeEvent(QResizeEvent* event)
{
    // The toolkit's resize handler creates the context and the frame buffer, so it is left out
    // while the view waits; eventFilter() makes up for it later.
    if (!deferGL())
        QOpenGLWidget::resizeEvent(event);
    updateAspect();
    emit viewChanged();
}

void Ky3DViewport::paintEvent(QPaintEvent* event)
{
    // Drops paints while render() has borrowed the view's state or redraws are locked. The grabs
    // of getCurrentImage() do not come this way: grabFramebuffer() calls paintGL() directly.
    if (d->rendering || d->redrawsLocked)
        return;
    QOpenGLWidget::paintEvent(event);
}

// A view shown in a window that is not on the screen yet makes its context, its frame buffer and
// its first picture when the window is first exposed, just before the window paints: drawn
// earlier, inside show(), the picture and the resolve of its samples cost the start a great deal
// and are seen no sooner, and a run that ends before its window is ever exposed draws none.
bool Ky3DViewport::deferGL()
{
    // True tells the caller to keep the event from QOpenGLWidget for now. A view that has its
    // context never waits again.
    if (isValid())
        return false;
    QWindow* window = this->window()->windowHandle();
    // A top-level window without a native handle, or one already on the screen, does not hold the
    // view back.
    if (!window || window->isExposed())
        return false;
    // The filter sits on one window at a time: when the view has moved to another top-level
    // window, the former one is let go. Repeated calls for the same window change nothing.
    if (d->awaitedWindow != window) {
        if (d->awaitedWindow)
            d->awaitedWindow->removeEventFilter(this);
        d->awaitedWindow = window;
        window->installEventFilter(this);
    }
    return true;
}

bool Ky3DViewport::event(QEvent* event)
{
    // The toolkit's view makes its context on the first show too.
    if (event->type() == QEvent::Show && deferGL())
        return QWidget::event(event);
    return QOpenGLWidget::event(event);
}

bool Ky3DViewport::eventFilter(QObject* watched, QEvent* event)
{
    // An expose event also comes when a window goes out of sight, hence the question whether it is
    // exposed now.
    if (watched == d->awaitedWindow && event->type() == QEvent::Expose && d->awaitedWindow->isExposed()) {
        // The wait is over after one exposure, so the filter goes before the context is made.
        d->awaitedWindow->removeEventFilter(this);
        d->awaitedWindow = nullptr;
        if (!isValid() && isVisible() && !size().isEmpty()) {
            // Stands in for the resize that resizeEvent() held back. Old and new size are the
            // same; what counts is that the toolkit's handler now creates the context and the
            // frame buffer.
            QResizeEvent resize(size(), size());
            QOpenGLWidget::resizeEvent(&resize);
        }
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

void Ky3DViewport::initializeGL()
{
    QOpenGLFunctions_2_1* gl = kyViewGL();
    if (!gl)
        return;
    // Clears errors left from earlier calls, so the check further down reports only this set-up.
    clearGLErrors();
    // The meshes' normals point out of faces wound counter-clockwise; with two-sided lighting a
    // clockwise front would light every surface seen from outside as its inside.
    gl->glFrontFace(GL_CCW);
    gl->glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a later pass over the same surface is not rejected by the depth the
    // first one wrote.
    gl->glDepthFunc(GL_LEQUAL);
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // Highlights seen from the camera's place, as the default program and the OpenGL render see
    // them: from an eye at infinity every face turned to the headlight would be one highlight.
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    const GLfloat ambient[] = {1.0f, 1.0f, 1.0f, 1.0f};
    gl->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    gl->glEnable(GL_COLOR_MATERIAL);
    // The drawn colour is the diffuse colour only. Tracked as the ambient colour too, it would be
    // lit in full by the white ambient above and every surface would show its colour unshaded;
    // the ambient term is the material's own ambient colour, which the materials set.
    gl->glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    // The texture multiplies the lit colour, so shading stays visible on textured surfaces: a
    // texel of 0.5 on a lit value of 0.8 gives 0.4.
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glClearColor(d->background.redF(), d->background.greenF(), d->background.blueF(), 0.0f);
    gl->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (context()->format().samples() > 0)
        gl->glEnable(GL_MULTISAMPLE);
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR) {
        const QString text = tr("Error while initializing OpenGL: %1")
                                 .arg(QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(error))));
        if (kyApp)
            kyApp->statusLine(text, true);
    }
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glEnableClientState(GL_NORMAL_ARRAY);
}

void Ky3DViewport::resizeGL(int w, int h)
{
    if (QOpenGLFunctions_2_1* gl = kyViewGL())
        gl->glViewport(0, 0, w, h);
}

void Ky3DViewport::paintGL()
{
    // Asked again here because grabs reach this method without paintEvent(); getCurrentImage()
    // lifts the lock first, so its own frame is drawn.
    if (d->redrawsLocked)
        return;
    QOpenGLFunctions_2_1* gl = kyViewGL();
    if (!gl)
        return;
    clearGLErrors();
    // Texture objects can only be deleted while a context is current, which is certain at this
    // point.
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr)
        images->deleteUnusedTextureObjects();

    const qreal ratio = devicePixelRatioF();
    const int W = width();
    const int H = height();
    const QRect frame = d->aspectFrame.isValid() ? d->aspectFrame : QRect(0, 0, W, H);
    int filmWidth = int(frame.width() * ratio);
    int filmHeight = int(frame.height() * ratio);
    // Sizes so far are widget pixels, and the frame buffer has ratio times as many each way. With
    // an 800 wide view, a 600 wide frame starting at x 100 and ratio 2, the film is 1200 wide and
    // the view's rectangle starts at -200 and is 1600 wide, so the scene continues beside the
    // film.
    QRect viewportRect(int(-frame.left() * ratio), int(-frame.top() * ratio), int(W * ratio), int(H * ratio));
    // For a tiled render the film is the whole picture and the rectangle is the tile's place on
    // it; the aspect frame plays no part.
    if (d->explicitViewport) {
        filmWidth = int(d->explicitSize.width() * ratio);
        filmHeight = int(d->explicitSize.height() * ratio);
        const QRect& r = d->explicitRect;
        viewportRect = QRect(int(r.left() * ratio), int(r.top() * ratio), int(r.width() * ratio), int(r.height() * ratio));
    }

    KyViewportMgr* mgr = d->manager();
    KyDrawStyle* style = d->style;
    // Quick drawing replaces the style for this frame only; the view's own style stays set and
    // also serves when the manager has none to give.
    if (mgr && mgr->isQuickDraw()) {
        style = mgr->getQuickDrawStyle();
        if (!style) {
            qWarning("KyViewportMgr::getQuickDrawStyle() returned a NULL pointer!");
            style = d->style;
        }
    }
    if (!style) {
        qWarning("Null drawstyle pointer in Ky3DViewport::paintGL()!");
        return;
    }
    KyCamera* camera = d->camera;
    // Looking through a light shows just what casts shadows. Set for every frame, because the
    // style stays while the camera may change.
    style->setDrawShadowCastersOnly(camera && camera->inherits("KyLight"));

    // Done before the checks below, so a view without a scene or a film still shows its background
    // and not old contents.
    KySceneFrame::clear(gl, int(W * ratio), int(H * ratio), d->background);
    if (!kyScene || W <= 0 || H <= 0 || filmWidth <= 0 || filmHeight <= 0)
        return;
    KySceneFrame scene;
    // When begin() refuses, the frame ends with the bare background and end() is not called; past
    // this point there is no early return before end().
    if (!scene.begin(*style, camera, QSize(filmWidth, filmHeight), viewportRect, true))
        return;
    clearGLErrors();
    drawFloor();
    drawCenterAxes();
    // The floor and the axes are lines of their own colours; only the scene's surfaces go
    // through a style's program.
    // A scene light lent to light 0 for the frame, which is all the default program lights.
    KyLight* lent = nullptr;
    if (style->shadeStyle() == KyDrawStyle::DEFAULT_SHADED) {
        if (auto* glsl = qobject_cast<KyDefaultStyle*>(style))
            lent = setUpDefaultProgram(*glsl, scene.headlight());
    }
    scene.shade();
    // A render at render quality draws the scene in the render's passes, tile by tile.
    if (style->renderQuality() && d->renderSettings)
        kyScene->renderGL(*style, *d->renderSettings);
    else
        kyScene->draw(*style);
    scene.unshade();
    // The scene's draw moved the lent light to a slot of its own and put it out there.
    if (lent)
        gl->glDisable(GL_LIGHT0);
    clearGLErrors();
    // A rendered picture holds the scene alone; tools, drop target and aspect frame belong to the
    // screen.
    if (!d->rendering) {
        // A content drag shows its target as the pick tool shows a highlight, whatever tool is on.
        KyViewTool* tool = !mgr ? nullptr : isContentDragInProgress() ? mgr->findTool("KyPickTool") : mgr->getActiveTool();
        if (tool)
            tool->draw(*style, this);
        drawDropTarget();
        if (d->aspectOn)
            drawAspectFrame();
    }
    clearGLErrors();
    scene.end();
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR)
        qWarning("%s", qPrintable(tr("OpenGL error while drawing to the viewport: %1")
                                      .arg(QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(error))))));
}

KyLight* Ky3DViewport::setUpDefaultProgram(KyDefaultStyle& style, KyLight* headlight)
{
    QOpenGLFunctions_2_1* gl = kyViewGL();
    // The frame's headlight comes first, then the first scene light that is on. The result is the
    // light put into slot 0 that the caller must put out after the scene, or null when there is
    // none.
    KyLight* key = headlight ? headlight : kyFirstLightOn(*kyScene);
    // Shapes draw this style only through a program: without GLSL the program is not valid, and
    // the materials it is given shade as the fixed pipeline lights them.
    style.setLight(key ? key : d->camera->getHeadlight());
    if (!gl || !style.shadersValid())
        return nullptr;
    if (!key) {
        // No light is on: the program's light 0 gives nothing but the ambient.
        static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
        gl->glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        return nullptr;
    }
    // With the headlight as key nothing is lent, so the caller has nothing to put out.
    if (key == headlight)
        return nullptr;
    key->setGLLight(style, 0, 1, true);
    return key;
}

void Ky3DViewport::drawFloor()
{
    if (d->floorStyle == NO_FLOOR || d->rendering)
        return;
    QOpenGLFunctions_2_1* gl = kyViewGL();
    if (!gl)
        return;
    const float extent = kyFloorLines * kyFloorSpacing;
    // The lines need texturing and lighting off; the matching pop brings both back for the scene.
    gl->glPushAttrib(GL_TEXTURE_BIT | GL_LIGHTING_BIT);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_LIGHTING);
    gl->glBegin(GL_LINES);
    gl->glColor3f(0.5f, 0.5f, 0.5f);
    // Starts at 1 because the two lines through the origin come last, in a lighter grey. Each step
    // draws four lines in the plane y = 0, so the grid has 80 and those two.
    for (int i = 1; i <= kyFloorLines; ++i) {
        for (const float at : {i * kyFloorSpacing, -i * kyFloorSpacing}) {
            gl->glVertex3f(at, 0.0f, -extent);
            gl->glVertex3f(at, 0.0f, extent);
            gl->glVertex3f(-extent, 0.0f, at);
            gl->glVertex3f(extent, 0.0f, at);
        }
    }
    gl->glColor3f(0.75f, 0.75f, 0.75f);
    gl->glVertex3f(-extent, 0.0f, 0.0f);
    gl->glVertex3f(extent, 0.0f, 0.0f);
    gl->glVertex3f(0.0f, 0.0f, -extent);
    gl->glVertex3f(0.0f, 0.0f, extent);
    gl->glEnd();
    gl->glPopAttrib();
}

void Ky3DViewport::drawCenterAxes()
{
    if (!d->axesOn || d->rendering)
        return;
    QOpenGLFunctions_2_1* gl = kyViewGL();
    if (!gl)
        return;
    gl->glPushAttrib(GL_LIGHTING_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glBegin(GL_LINES);
    // Red runs along positive x, green along y and blue along z, each 80 units from the origin.
    gl->glColor3f(1.0f, 0.0f, 0.0f);
    gl->glVertex3f(0.0f, 0.0f, 0.0f);
    gl->glVertex3f(kyAxisLength, 0.0f, 0.0f);
    gl->glColor3f(0.0f, 1.0f, 0.0f);
    gl->glVertex3f(0.0f, 0.0f, 0.0f);
    gl->glVertex3f(0.0f, kyAxisLength, 0.0f);
    gl->glColor3f(0.0f, 0.0f, 1.0f);
    gl->glVertex3f(0.0f, 0.0f, 0.0f);
    gl->glVertex3f(0.0f, 0.0f, kyAxisLength);
    gl->glEnd();
    gl->glPopAttrib();
}

void Ky3DViewport::drawAspectFrame()
{
    const KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr;
    // When the picture takes the viewport's own shape, updateAspect() makes the frame the whole
    // view and there is nothing to mark.
    if (!options || options->renderViewport())
        return;
    QOpenGLFunctions_2_1* gl = kyViewGL();
    if (!gl)
        return;
    const int W = width();
    const int H = height();
    const QRect& f = d->aspectFrame;
    // The right and bottom of a QRect name its last pixel and not the one after: a frame starting
    // at 100 with width 600 has right 699.
    const float left = float(f.left()), top = float(f.top()), right = float(f.right()), bottom = float(f.bottom());
    const qreal ratio = devicePixelRatioF();
    // The loops are given in widget pixels, so the viewport has to cover the whole widget,
    // whatever the scene's film made of it.
    gl->glViewport(0, 0, int(W * ratio), int(H * ratio));
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // One unit per widget pixel, with y counting down from the top as in the frame's rectangle.
    gl->glOrtho(0, W, H, 0, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // Pixel centres, so each loop covers whole pixels.
    gl->glTranslatef(0.5f, 0.5f, 0.0f);
    GLfloat lineWidth = 1.0f;
    gl->glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    gl->glLineWidth(2.0f);
    gl->glColor3f(1.0f, 1.0f, 1.0f);
    gl->glBegin(GL_LINE_LOOP);
    gl->glVertex2f(left, top);
    gl->glVertex2f(right, top);
    gl->glVertex2f(right, bottom);
    gl->glVertex2f(left, bottom);
    gl->glEnd();
    gl->glColor3f(0.0f, 0.0f, 0.0f);
    gl->glBegin(GL_LINE_LOOP);
    // Two pixels further out than the white loop, with lines two pixels wide, so the loops lie
    // side by side and the frame shows on light and dark scenes alike.
    gl->glVertex2f(left - 2, top - 2);
    gl->glVertex2f(right + 2, top - 2);
    gl->glVertex2f(right + 2, bottom + 2);
    gl->glVertex2f(left - 2, bottom + 2);
    gl->glEnd();
    gl->glLineWidth(lineWidth);
    gl->glTranslatef(-0.5f, -0.5f, 0.0f);
    // Shade everything outside the black loop.
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glColor4f(0.0f, 0.0f, 0.0f, 0.4f);
    // With left 100 and right 699 the shade on the left ends at 97 and the one on the right begins
    // at 703, so the loops stay clear of it.
    const float outerLeft = left - 3, outerTop = top - 3, outerRight = right + 4, outerBottom = bottom + 4;
    // The top and bottom bands run the full width and the side bands fill only the height between
    // them. No pixel is covered twice, which would darken it more than the rest.
    gl->glRectf(0, 0, float(W), outerTop);
    gl->glRectf(0, outerTop, outerLeft, outerBottom);
    gl->glRectf(outerRight, outerTop, float(W), outerBottom);
    gl->glRectf(0, outerBottom, float(W), float(H));
    // The attribute stack does not hold the matrices, so each matrix stack is popped by itself.
    // Modelview comes last and stays selected.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
    gl->glPopAttrib();

    float aspectWidth = 0.0f, aspectHeight = 0.0f;
    options->getAspectRatio(aspectWidth, aspectHeight);
    // The format 'g' drops needless zeros: 4 and 3 give "4 : 3", and 1.85 and 1 give "1.85 : 1".
    const QString label = QStringLiteral("%1 : %2").arg(aspectWidth, 0, 'g').arg(aspectHeight, 0, 'g');
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(QApplication::font());
    painter.drawText(QPointF(left + 5, top + 15), label);
    painter.end();
    // The painter leaves the context with its own state: without depth test and blending every
    // later frame would show what lies behind over what lies in front.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

QImage Ky3DViewport::getCurrentImage(const QRect& rect)
{
    // Draws a fresh frame of the whole view and cuts rect out of it. An empty rectangle, a view
    // without pixels or a failed grab gives a null image.
    if (rect.width() <= 0 || rect.height() <= 0 || width() <= 0 || height() <= 0)
        return QImage();
    // A hidden view is shown for the grab and hidden again before the result is looked at, so a
    // failure does not leave it on the screen.
    const bool hidden = isHidden();
    if (hidden)
        show();
    // The toolkit draws into the view's own frame buffer and resolves a multisampled one, which
    // glReadPixels could not read; the picture is the same frame paintGL draws.
    const bool locked = std::exchange(d->redrawsLocked, false);
    QImage image = grabFramebuffer();
    // Put back before the null check, so a failed grab leaves the lock as it was.
    d->redrawsLocked = locked;
    if (hidden)
        hide();
    if (image.isNull())
        return QImage();
    // With a device pixel ratio of 2 the grab has twice the view's size each way. It is brought
    // back to widget pixels, in which rect is given.
    if (image.size() != size())
        image = image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The rectangle counts rows from the bottom, as OpenGL reads them.
    const QRect fromTop(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
    // In a view 600 high, a rectangle with y 0 and height 200 becomes the rows 400 to 599 from the
    // top.
    return image.copy(fromTop).convertToFormat(QImage::Format_ARGB32);
}

QImage Ky3DViewport::captureImage()
{
    // Takes one plain picture of the whole view, even when a tile rectangle, render quality or a
    // sorter is set. These are put aside for the grab and put back after it.
    const bool explicitViewport = std::exchange(d->explicitViewport, false);
    const bool renderQuality = d->style->renderQuality();
    KyPolySorter* sorter = d->style->nonOpaqueSorter();
    d->style->setRenderQuality(false);
    // Only taken off the style and not deleted: the pointer kept above goes back after the grab,
    // so the sorter's owner still finds it.
    d->style->setNonOpaqueSorter(nullptr);
    d->anchor->hideAll();
    // The corners are inclusive: the whole widget.
    const QRect whole(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    QImage still = getCurrentImage(whole);
    d->explicitViewport = explicitViewport;
    d->style->setRenderQuality(renderQuality);
    d->style->setNonOpaqueSorter(sorter);
    d->anchor->showAll();
    return still;
}
