// The 3D view's input: mouse, wheel and keys turned into camera navigation or handed to the
// active view tool, the view's context menu, and the pick pictures that tell which node,
// surface or tool handle lies under a pixel.
#include "opengl/ky3dviewport.h"

#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "opengl/kyglcontext.h"
#include "opengl/kypickstyle.h"
#include "opengl/kyviewaction.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "render/kymaterial.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWheelEvent>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>

#include <new>
#include <vector>

namespace {

// A tool handle's pixel: the top bit of blue set, the handle's number in red.
constexpr unsigned int kyGizmoBit = 0x800000u;

// Returns the functions of whichever context is current at the call, so callers make the view's
// context current first. The result is null when no context is current or when it cannot offer the
// OpenGL 2.1 functions.
QOpenGLFunctions_2_1* kyInputGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// One picture of codes, one 32-bit word a pixel, red in the low byte, the bottom row first.
struct KyPickImage
{
    // Empty means there is no picture to read. Otherwise it holds width times height words, sized
    // in device pixels rather than widget units.
    std::vector<unsigned int> words;
    int width = 0;
    int height = 0;
    bool stale = true;
};

} // namespace

// A press leads either to a navigation, where the view moves the camera itself, or to a tool that
// captures the mouse until release. The two pick pictures are independent of both and are filled
// when a pick asks for them.
struct Ky3DViewport::Input
{
    Ky3DViewport* view = nullptr;
    // Becomes null by itself if the tool is deleted in mid-gesture. Later moves are then treated
    // as plain hovering.
    QPointer<KyViewTool> capturing;
    // False while the context menu is open, so that events arriving during the menu's own loop do
    // not reach the tool.
    bool toolInput = true;
    bool navigating = false;
    Qt::MouseButton navigationButton = Qt::NoButton;
    std::unique_ptr<KyViewAction> action;
    // The running offset handed to the action. The start and end helpers leave anchorPos here, so
    // a press or wheel turn that begins a move sets it to (0, 0) after calling them.
    QPoint total;
    QCursor savedCursor;
    QPoint savedPos;
    QPoint anchorPos;
    QTimer* endTimer = nullptr;
    KyPickImage nodes;
    KyPickImage materials;
    // The off-screen target of both pictures: never multisampled, so that every pixel holds one
    // code and can be read back.
    std::unique_ptr<QOpenGLFramebufferObject> target;
    QString toolTip;

    KyViewportMgr* manager() const
    {
        KyViewport* frame = view->getViewport();
        return frame ? frame->getManager() : nullptr;
    }
    KyViewTool* activeTool() const
    {
        KyViewportMgr* mgr = manager();
        return mgr ? mgr->getActiveTool() : nullptr;
    }
};

// Without a current context the target is given up rather than destroyed, because its destructor
// works on GL objects. The view must therefore still be usable when this runs.
void Ky3DViewport::InputDeleter::operator()(Input* input) const
{
    // The target's GL objects go with the view's context.
    if (input->target && input->view->makeCurrent())
        input->target.reset();
    else if (input->target)
        (void)input->target.release();
    delete input;
}

// Running out of memory is reported by throwing a QString, as elsewhere in this code. The timer is
// a child of the view and is deleted with it, not by Input.
Ky3DViewport::Input* Ky3DViewport::makeInput(Ky3DViewport* view)
{
    auto* input = new (std::nothrow) Input;
    if (!input)
        throw QStringLiteral("Out of Memory");
    input->view = view;
    input->endTimer = new QTimer(view);
    input->endTimer->setSingleShot(true);
    connect(input->endTimer, &QTimer::timeout, view, &Ky3DViewport::endOperation);
    return input;
}

// Only sets flags, so it is cheap to call often. The drawing waits for the next pick, and each
// picture is redrawn separately when it is asked for.
void Ky3DViewport::markPickImagesStale()
{
    in->nodes.stale = true;
    in->materials.stale = true;
}

void Ky3DViewport::setToolTipText(const QString& text)
{
    if (text == in->toolTip)
        return;
    in->toolTip = text;
    setToolTip(text);
}

// Works on the context that is already current and does not make one current itself. Sizes are
// converted from widget units to device pixels before they reach GL.
bool Ky3DViewport::setUpCameraGL()
{
    KyCamera* camera = getCamera();
    QOpenGLFunctions_2_1* gl = kyInputGL();
    if (!camera || !gl)
        return false;
    const qreal ratio = devicePixelRatioF();
    const int W = int(width() * ratio);
    const int H = int(height() * ratio);
    // Through the render frame's film, the view around it, as the frames are drawn.
    const QRect aspect = getAspectFrameRect();
    const QRect frame = aspect.isValid() ? aspect : QRect(0, 0, width(), height());
    const int filmWidth = int(frame.width() * ratio);
    const int filmHeight = int(frame.height() * ratio);
    if (W <= 0 || H <= 0 || filmWidth <= 0 || filmHeight <= 0)
        return false;
    gl->glViewport(0, 0, W, H);
    // The film is the aspect frame and the rectangle is the whole view as seen from the film's
    // corner. For an 800 by 600 view with a frame at (0, 75) of 800 by 450 and a pixel ratio of 2,
    // the film is 1600 by 900 and the rectangle starts at (0, -150) and measures 1600 by 1200.
    camera->setGL(filmWidth, filmHeight, QRect(int(-frame.left() * ratio), int(-frame.top() * ratio), W, H), 0, 1,
                  false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void Ky3DViewport::startAction(int type)
{
    // Destroys the old action before the new one is constructed. The reset below alone would build
    // the new action while the old one still existed.
    in->action.reset();
    in->total = in->anchorPos;
    in->action.reset(new (std::nothrow) KyViewAction(getCamera(), KyViewAction::ActionType(type)));
    if (!in->action)
        throw QStringLiteral("Out of Memory");
}

void Ky3DViewport::startOrbit()
{
    startAction(KyViewAction::Orbit);
}

void Ky3DViewport::startRotate()
{
    startAction(KyViewAction::Rotate);
}

void Ky3DViewport::startPan()
{
    startAction(KyViewAction::Pan);
}

void Ky3DViewport::startDolly()
{
    startAction(KyViewAction::Dolly);
}

void Ky3DViewport::startBank()
{
    startAction(KyViewAction::Bank);
}

void Ky3DViewport::startDZoom()
{
    startAction(KyViewAction::DollyZoom);
}

void Ky3DViewport::startFZoom()
{
    startAction(KyViewAction::FocalZoom);
}

// Starts the move for a caller that supplies its own offsets through drag(). It leaves the
// navigating flag and the pointer alone, unlike a press in the view. Left pans and right dollies,
// while any other button starts nothing and returns false.
bool Ky3DViewport::startPan(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        startPan();
    else if (button == Qt::RightButton)
        startDolly();
    else
        return false;
    return true;
}

bool Ky3DViewport::startRotate(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        startOrbit();
    else if (button == Qt::RightButton)
        startRotate();
    else
        return false;
    return true;
}

bool Ky3DViewport::startZoom(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        startDZoom();
    else if (button == Qt::RightButton)
        startFZoom();
    else
        return false;
    return true;
}

bool Ky3DViewport::startBank(Qt::MouseButton)
{
    startBank();
    return true;
}

// The offset is counted from the start of the move, not from the previous call. Without an action
// under way the call does nothing.
void Ky3DViewport::drag(const QPoint& total)
{
    if (in->action)
        in->action->doMove(total.x(), total.y());
}

void Ky3DViewport::endDrag()
{
    in->action.reset();
    in->total = in->anchorPos;
}

void Ky3DViewport::endOperation()
{
    // Stopped first, so that a timeout still pending from the wheel cannot end a move started
    // after this one.
    in->endTimer->stop();
    in->action.reset();
    in->total = in->anchorPos;
}

// Must run while savedPos and savedCursor still belong to the move being ended, since it puts both
// back.
void Ky3DViewport::endNavigation()
{
    in->action.reset();
    in->total = in->anchorPos;
    QCursor::setPos(in->savedPos);
    setCursor(in->savedCursor);
    in->navigating = false;
    in->navigationButton = Qt::NoButton;
}

// ---------------------------------------------------------------------------------------------
// Events

void Ky3DViewport::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // Buttons beyond the three have no moves and no tool gestures.
    if (button != Qt::LeftButton && button != Qt::MiddleButton && button != Qt::RightButton) {
        event->ignore();
        return;
    }
    // Another button pressed while a navigation's button is still held belongs to that
    // navigation: only its own button's release, or a key's, ends it.
    if (in->navigating && (event->buttons() & in->navigationButton) && button != in->navigationButton)
        return;
    makeCurrent();
    KyViewportMgr* mgr = in->manager();
    // The pressed button is joined with those already held, so combinations of buttons and
    // modifier keys can have their own operation. Without a manager the press falls through to the
    // tool.
    const KyViewportMgr::ViewOperation operation =
        mgr ? mgr->getOperation(KyViewportMgr::getAccelerator(event->buttons() | button, event->modifiers()))
            : KyViewportMgr::NoOperation;
    // The frame becomes the active one.
    if (KyViewport* frame = getViewport())
        QApplication::sendEvent(frame, event);
    // An earlier move has to end before the cursor and pointer position are saved below. Otherwise
    // the blank cursor and the anchor point would be saved as the ones to restore.
    if (in->navigating)
        endNavigation();
    in->navigationButton = button;
    // Set in advance and taken back by the default case. navigationButton then keeps its value,
    // but it is consulted only while navigating is true.
    in->navigating = true;
    switch (operation) {
    case KyViewportMgr::OrbitCamera:
        startOrbit();
        break;
    case KyViewportMgr::RotateCamera:
        startRotate();
        break;
    case KyViewportMgr::PanCamera:
        startPan();
        break;
    case KyViewportMgr::DollyCamera:
        startDolly();
        break;
    case KyViewportMgr::BankCamera:
        startBank();
        break;
    case KyViewportMgr::ZoomDCamera:
        startDZoom();
        break;
    case KyViewportMgr::ZoomFCamera:
        startFZoom();
        break;
    default:
        in->navigating = false;
        break;
    }
    if (in->navigating) {
        // The pointer is hidden and held at one place, so that no screen edge stops the move.
        in->endTimer->stop();
        in->savedCursor = cursor();
        setCursor(Qt::BlankCursor);
        // The start helper left anchorPos in the total. Without this the first movement would jump
        // by that amount.
        in->total = QPoint(0, 0);
        in->savedPos = QCursor::pos();
        const KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        if (window) {
            const QRect r = window->rect();
            // For a 1920 by 1080 window, right is 1919 and bottom is 1079, which gives (959, 539)
            // after integer division. Movement is measured as the distance from this point.
            in->anchorPos = QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        } else {
            in->anchorPos = QPoint(0, 0);
        }
        QCursor::setPos(in->anchorPos);
        event->accept();
        return;
    }
    // Cleared so that the check further down tells whether the tool accepted the press. Mouse
    // events arrive accepted, and the frame has already handled this one.
    event->ignore();
    in->capturing = nullptr;
    if (in->toolInput) {
        if (KyViewTool* tool = in->activeTool()) {
            QPointer<Ky3DViewport> self(this);
            // A tool that returns true receives the following moves and the release, whatever the
            // pointer passes over.
            if (tool->mousePress(this, event))
                in->capturing = tool;
            if (!self)
                return;
        }
    }
    update();
    // A press that nobody accepted ends here instead of going on to the parent widget. With the
    // right button it opens the context menu, so a tool can prevent the menu by accepting the
    // event.
    if (!event->isAccepted()) {
        event->accept();
        if (button == Qt::RightButton)
            showContextMenu(event->position().toPoint());
    }
}

void Ky3DViewport::mouseMoveEvent(QMouseEvent* event)
{
    makeCurrent();
    if (!in->capturing) {
        if (in->navigating) {
            // Each event adds the distance from the anchor, then puts the pointer back. Moves of
            // (5, 3) and (2, 0) give totals of (5, 3) and then (7, 3). Putting the pointer back
            // can cause an event of its own, which measures zero and is dropped.
            const QPoint moved = QCursor::pos() - in->anchorPos;
            if (moved.isNull())
                return;
            in->total += moved;
            QCursor::setPos(in->anchorPos);
            drag(in->total);
            return;
        }
        if (in->toolInput) {
            if (KyViewTool* tool = in->activeTool())
                tool->mouseOver(this, event);
        }
        return;
    }
    if (in->toolInput) {
        in->capturing->mouseMove(this, event);
        update();
    }
}

void Ky3DViewport::mouseReleaseEvent(QMouseEvent* event)
{
    makeCurrent();
    if (in->navigating) {
        // While several buttons are held, letting go of another one does not end the move.
        if (in->navigationButton != Qt::NoButton && event->button() != in->navigationButton) {
            event->ignore();
            return;
        }
        endNavigation();
    }
    if (in->capturing && in->toolInput) {
        QPointer<KyViewTool> tool = in->capturing;
        // Cleared before the tool is called, so that anything the tool sets off already finds the
        // capture over.
        in->capturing = nullptr;
        tool->mouseRelease(this, event);
        // The gesture may have changed what the pictures show, so the next pick draws them anew.
        markPickImagesStale();
        update();
    }
}

void Ky3DViewport::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!in->toolInput || in->navigating)
        return;
    makeCurrent();
    if (KyViewTool* tool = in->activeTool()) {
        // Qt sends this event in place of the second press. Capturing here is what brings the
        // moves and release after a double click to the tool.
        if (tool->mouseDoubleClick(this, event)) {
            in->capturing = tool;
            update();
        }
    }
}

void Ky3DViewport::wheelEvent(QWheelEvent* event)
{
    makeCurrent();
    if (in->navigating) {
        event->ignore();
        return;
    }
    // A zoom still alive from the previous turn goes on with its total, so successive turns add up
    // to one move.
    if (!in->action) {
        startDZoom();
        in->total = QPoint(0, 0);
    }
    in->total.setX(0);
    // Turning the wheel forward counts as dragging upwards. Two notches of 120 each give a total
    // of -240.
    in->total.setY(in->total.y() - event->angleDelta().y());
    drag(in->total);
    // One zoom lasts until a second has passed without the wheel turning.
    in->endTimer->start(1000);
    event->accept();
}

void Ky3DViewport::keyPressEvent(QKeyEvent* event)
{
    makeCurrent();
    if (in->toolInput) {
        if (KyViewTool* tool = in->activeTool())
            tool->keyPress(this, event);
    }
}

// The tool hears of the release before the move ends. Any key's release ends a navigation, not
// just that of a key which helped start it.
void Ky3DViewport::keyReleaseEvent(QKeyEvent* event)
{
    makeCurrent();
    if (in->toolInput) {
        if (KyViewTool* tool = in->activeTool())
            tool->keyRelease(this, event);
    }
    // Letting go of a key that started the move ends it; a held key's repeats do not.
    if (in->navigating && !event->isAutoRepeat())
        endNavigation();
}

void Ky3DViewport::leaveEvent(QEvent* event)
{
    QOpenGLWidget::leaveEvent(event);
    // Opening the context menu can itself make the pointer leave the view, and the tool is not
    // told of that.
    if (!in->toolInput)
        return;
    setToolTipText(QString());
    if (KyViewTool* tool = in->activeTool())
        tool->mouseLeave(this, event);
}

void Ky3DViewport::showContextMenu(const QPoint& pos)
{
    // Lives on the stack, so the tool and the signal's listeners may add entries but must not keep
    // the pointer.
    KyMenu menu;
    if (KyViewTool* tool = in->activeTool())
        tool->contextMenu(this, &menu, pos);
    emit contextMenuAboutToShow(&menu, pos);
    if (menu.isEmpty())
        return;
    // exec() runs its own event loop, in which the view may be deleted. The members may be touched
    // afterwards only if this pointer is still set.
    QPointer<Ky3DViewport> self(this);
    in->toolInput = false;
    menu.exec(mapToGlobal(pos));
    if (self)
        in->toolInput = true;
}

// ---------------------------------------------------------------------------------------------
// Picking

bool Ky3DViewport::updatePickImage()
{
    return renderPickImage(false);
}

bool Ky3DViewport::updateMaterialPickImage()
{
    return renderPickImage(true);
}

bool Ky3DViewport::renderPickImage(bool materials)
{
    KyPickImage& image = materials ? in->materials : in->nodes;
    // A fresh picture is returned without comparing its size with the view's, so whatever changes
    // the size or the scene must mark the pictures stale. Every early return below leaves the flag
    // set, and the next pick tries again.
    if (!image.stale)
        return !image.words.empty();
    const qreal ratio = devicePixelRatioF();
    const int W = int(width() * ratio);
    const int H = int(height() * ratio);
    if (W != image.width || H != image.height) {
        // Swapping with an empty vector frees the memory, which clear() would not. If a later step
        // fails, the empty vector and zero size agree with each other.
        std::vector<unsigned int>().swap(image.words);
        image.width = image.height = 0;
        if (qint64(W) * qint64(H) < 1)
            return false;
        try {
            image.words.resize(size_t(W) * size_t(H));
        } catch (const std::bad_alloc&) {
            throw QStringLiteral("Out of Memory");
        }
        image.width = W;
        image.height = H;
    }
    KyCamera* camera = getCamera();
    // Asked first: the question makes the view's context current, which binds its own frame buffer.
    const bool antialiasing = getGLContext() && getGLContext()->antialiasing();
    if (!kyScene || !camera || !makeCurrent())
        return false;
    QOpenGLFunctions_2_1* gl = kyInputGL();
    if (!gl)
        return false;
    // Both pictures share this target because each is read back as soon as it is drawn. It is
    // replaced only when the size changes, and the context must already be current for that.
    if (!in->target || in->target->size() != QSize(W, H)) {
        in->target.reset();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setSamples(0);
        in->target = std::make_unique<QOpenGLFramebufferObject>(W, H, format);
    }
    if (!in->target->isValid() || !in->target->bind())
        return false;
    gl->glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Every pixel holds exactly the code drawn there: nothing blends, dithers, lights or samples.
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DITHER);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_FOG);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glViewport(0, 0, W, H);
    // Zero is the background's code, which is why node and material codes start at 1.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // If the camera cannot be set up, the picture stays all zero and picks in it find nothing.
    if (setUpCameraGL()) {
        auto* style = new KyPickStyle(materials ? KyDrawStyle::PICK_MATERIALS : KyDrawStyle::PICK_NODES);
        style->ref();
        // Every node in its code, as the scene draws a pick pass, but the camera the view looks
        // through: its body lies about the eye and would cover the whole picture.
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
        style->setPass(1);
        style->setTransMode(KyDrawStyle::ALL_MATERIALS);
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext()) {
            KyNode* node = nodes.next();
            if (node != static_cast<KyNode*>(camera))
                node->draw(*style);
        }
        // The tool's handles lie over the scene, whatever stands in front of them.
        if (KyViewTool* tool = in->activeTool()) {
            gl->glClear(GL_DEPTH_BUFFER_BIT);
            tool->draw(*style, this);
        }
        style->unref();
    }
    gl->glFinish();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // This format puts red in the low byte on any byte order. A pixel with red 5, blue 0x80 and
    // zero alpha reads as 0x00800005, which is tool handle 5.
    gl->glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, image.words.data());
    gl->glPopAttrib();
    in->target->release();
    if (antialiasing)
        gl->glEnable(GL_MULTISAMPLE);
    image.stale = false;
    update();
    return true;
}

bool Ky3DViewport::pickWord(bool materials, const QPoint& point, unsigned int& word)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= width() || point.y() >= height())
        return false;
    if (!renderPickImage(materials))
        return false;
    const KyPickImage& image = materials ? in->materials : in->nodes;
    const qreal ratio = devicePixelRatioF();
    // For an 800 by 600 view at ratio 1, the point (10, 20) lies in row 600 - 1 - 20 = 579 of the
    // picture, at index 579 * 800 + 10 = 463210. Fractional ratios round down, and the range is
    // checked again after scaling.
    const int x = int(point.x() * ratio);
    const int y = int(point.y() * ratio);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return false;
    // The bottom row comes first.
    word = image.words[size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)];
    return true;
}

KyNode* Ky3DViewport::pickOnNode(const QPoint& point)
{
    unsigned int word = 0;
    if (!kyScene || !pickWord(false, point, word) || (word & kyGizmoBit))
        return nullptr;
    // Drops the alpha byte. The handle bit is known to be clear here, so node codes have to stay
    // below 0x800000 to be told apart from handles.
    const int code = int(word & 0xFFFFFFu);
    // Code 1 is node 0 of the scene. The picture holds positions in the node list rather than
    // pointers, so a change to the list must mark it stale.
    if (code < 1 || code > kyScene->getNumNodes())
        return nullptr;
    return kyScene->getNode(code - 1);
}

KyMaterial* Ky3DViewport::pickOnMaterial(const QPoint& point)
{
    unsigned int word = 0;
    if (!pickWord(true, point, word) || (word & kyGizmoBit))
        return nullptr;
    // Decoded like a node code, but it counts through the global material list, so code 1 is
    // material 0.
    const int code = int(word & 0xFFFFFFu);
    if (code < 1 || code > KyMaterial::getNumMaterials())
        return nullptr;
    return KyMaterial::getMaterial(code - 1);
}

int Ky3DViewport::pickOnGizmo(const QPoint& point)
{
    unsigned int word = 0;
    if (!pickWord(false, point, word))
        return 0;
    // Handles are drawn into the node picture too, so no third picture is needed. Only the red
    // byte is kept, which limits handle numbers to 255.
    return (word & kyGizmoBit) ? int(word & 0xFFu) : 0;
}
