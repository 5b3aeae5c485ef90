/*
 * Turns mouse drags on a selected bone into steps of a physics model of its figure, and draws the
 * pins and the gizmo. A left press picks the bone or a gizmo part, and startDrag then builds or
 * reuses the model and starts a timer. Mouse moves and timer ticks both end in dragStep, which
 * advances the model towards the mouse; the release closes the edit and the undo hold that the
 * first step opened. These methods share their state through Private, whose record index is good
 * only for the model as it stood at the press. The scene's signals are connected and dropped as
 * the tool gains and loses the active place.
 */
#include "kyeasyposingtool.h"

#include "bonedynamicsset.h"
#include "cposeeditor.h"
#include "kyeasyposedata.h"
#include "kypinavatar.h"
#include "kyeasyposingpane.h"

#include "base/kyapp.h"
#include "base/kyorientedbox3.h"
#include "base/kyscriptownership.h"
#include "base/kyundostackhold.h"
#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "elements/kycamera.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyglutility.h"
#include "opengl/kyviewport.h"
#include "properties/kyintproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <new>

namespace {

// Holds the tool constructed last. The QPointer turns null when that tool is destroyed, so nobody
// has to clear it.
QPointer<KyEasyPosingTool>& kyTool()
{
    static QPointer<KyEasyPosingTool> tool;
    return tool;
}

// The pick part of free movement in the view's plane.
constexpr int kyFreeMovement = KyTransformTool::TranslateView;
// Asks for at most 100 ticks a second; slow steps lower the rate, because the ticks come through
// the event loop.
constexpr int kyTimerMs = 10;

// The pane shows the pins the tool sets, so that both say the same.
void pinAndMark(KyBone* bone, KyEasyPoseData* data, bool state)
{
    // The bone's data holds the pin itself; the mark is only a display of it, so pinning also
    // works while no editor exists.
    data->setPinned(state);
    if (CPoseEditor* editor = CPoseEditor::instance())
        editor->setPinMark(bone, state);
}

} // namespace

// Settings come first and last from drag to drag; the state of a drag follows. Nodes, views and
// widgets are watched through QPointer because they can be deleted while the tool still refers to
// them.
struct KyEasyPosingTool::Private
{
    // At 1 and 2 draw() shows the axes at the selected bone, at 2 turned with the bone; at other
    // values it shows none.
    int gizmo = 0;
    int dragPosition = 0;
    int pinPosition = 0;
    bool holdDrag = true;
    bool useManipDrawStyle = true;
    int speedOption = 1;
    int numSteps = 5;
    float stepSize = 0.15f;
    // Copied with cfm, holdDrag and pinPosition into the model's options at the press, so the
    // model gets a change made during a drag at the next press.
    float erp = 0.5f;
    float cfm = 0.0001f;
    KyViewportMgr::QDMode quickDrawMode = KyViewportMgr::QDOff;
    // A plain pointer that the destructor deletes; getCalcDepthProperty() lends it out.
    KyIntProperty* calcDepth = nullptr;
    // The tool's own, handed to scripts too; the tool pane that shows it deletes it when that pane
    // goes, so the tool watches it.
    QPointer<KyEasyPosingPane> pane;
    KyEasyPoseModel model;

    QPointer<Ky3DViewport> view;
    QPointer<KyNode> currentNode;
    // Outlives the release, unlike currentNode, so that the next press can tell whether the
    // highlight has moved to another node.
    QPointer<KyNode> lastPressed;
    QPointer<KyNode> lastSeen;
    // Record of the dragged bone, negative when there is none. A rebuilt model can number its
    // records differently, so dragStep checks it before use.
    int modelIndex = -1;
    bool dragging = false;
    // True from the press until the first step, so a click without movement opens no edit and no
    // undo hold.
    bool idle = true;
    bool leftButton = false;
    // Exists from the first step of a drag until it is accepted at the release or cancelled by the
    // right button.
    std::unique_ptr<KyUndoStackHold> hold;
    int manipulations = 0;
    QTimer* timer = nullptr;
    // Set while the figure has not yet reached its target; with null here the timer's ticks do
    // nothing.
    QPointer<QWidget> timerWidget;
    QPoint lastMouse;
    bool fromTimer = false;
    int timerSteps = 0;
    bool inputSinceTick = false;
    bool paneManipulating = false;
    // Together with pressHit this keeps the distance between the mouse and the handle constant
    // through the drag.
    KyVec3 handleAtPress;
    KyVec3 pressHit;
    QList<QMetaObject::Connection> connections;
    QPointer<KyViewportMgr> mgr;
    QPointer<Ky3DViewport> trackedView;
    QList<QPointer<KyBone>> coloured;
};

KyEasyPosingTool::KyEasyPosingTool()
    : KyTransformTool("Kinetrope")
    , d(new (std::nothrow) Private)
{
    kyMadeOrThrow(d.get());
    d->calcDepth = kyMadeOrThrow(new (std::nothrow) KyIntProperty(QStringLiteral("Calc Depth"), false, false, 0));
    d->calcDepth->setMinMax(0, 10);
    d->calcDepth->setIsClamped(true);
    // A set that is already loaded stays as it is.
    if (!BoneDynamicsSet::instance())
        BoneDynamicsSet::reload(QStringLiteral("bipedDynamics.ksx"), true);
    // The pane is handed a tool still under construction: d and calcDepth exist by now, but
    // instance() does not find this tool yet and d->pane is still null.
    d->pane = KyScriptOwnership::kept(kyMadeOrThrow(new (std::nothrow) KyEasyPosingPane(this)));
    kyTool() = this;
    connectScene(true);
}

KyEasyPosingTool::~KyEasyPosingTool()
{
    // The view the tool drew in, when it still exists: the manager may be taking its views down.
    if (d->trackedView)
        d->trackedView->setMouseTracking(false);
    // The slots work on d, so the signals are cut before the model and the rest are taken apart.
    connectScene(false);
    d->model.tearDown(KyEasyPoseModel::Everything);
    delete d->calcDepth;
    // Null when the pane has already gone, which delete accepts.
    delete d->pane.data();
}

KyEasyPosingTool* KyEasyPosingTool::instance()
{
    return kyTool();
}

// The manager given to added() comes before the main window's. The result is null when there is
// neither, so callers have to check it.
KyViewportMgr* KyEasyPosingTool::viewportMgr()
{
    if (kyTool() && kyTool()->d->mgr)
        return kyTool()->d->mgr;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

Ky3DViewport* KyEasyPosingTool::activeView()
{
    KyViewportMgr* mgr = viewportMgr();
    KyViewport* frame = mgr ? mgr->getActiveViewport() : nullptr;
    return frame ? frame->get3DViewport() : nullptr;
}

void KyEasyPosingTool::repaintActive() const
{
    if (Ky3DViewport* view = activeView())
        view->update();
}

// Drops the stored connections before making new ones, so repeated calls with true leave one set
// and updateSelection does not run twice for one change.
void KyEasyPosingTool::connectScene(bool on)
{
    for (const QMetaObject::Connection& c : d->connections)
        disconnect(c);
    d->connections.clear();
    if (!on || !kyScene)
        return;
    d->connections.append(connect(kyScene, &KyScene::primarySelectionChanged, this, &KyEasyPosingTool::updateSelection));
    d->connections.append(connect(kyScene, &KyScene::sceneCleared, this, &KyEasyPosingTool::sceneCleared));
    // The slot does not ask which figure went: the removal of any skeleton empties the model, also
    // when the model was built for another one.
    d->connections.append(connect(kyScene, &KyScene::skeletonRemoved, this, &KyEasyPosingTool::sceneCleared));
    if (d->mgr)
        d->connections.append(connect(d->mgr.data(), &KyViewportMgr::quickDrawModeChanged, this,
                                      &KyEasyPosingTool::quickDrawModeChanged));
}

void KyEasyPosingTool::added(KyViewportMgr* mgr)
{
    // Null is stored too, which sends viewportMgr() back to the main window's manager.
    d->mgr = mgr;
    if (!mgr)
        return;
    connect(mgr, &KyViewportMgr::activeToolSwitched, this, &KyEasyPosingTool::activeToolSwitched);
    connect(mgr, &KyViewportMgr::quickDrawModeChanged, this, &KyEasyPosingTool::quickDrawModeChanged);
}

void KyEasyPosingTool::activeToolSwitched()
{
    KyViewportMgr* mgr = viewportMgr();
    if (mgr && mgr->getActiveTool() == this) {
        connectScene(true);
        // Key presses go to the widget with the focus, and the tool's Space and Shift keys depend
        // on them.
        if (Ky3DViewport* view = activeView())
            view->setFocus();
        // The selection may have changed while the signals were disconnected, so it is read once
        // by hand.
        updateSelection(kyScene ? kyScene->getPrimarySelection() : nullptr);
    } else {
        connectScene(false);
    }
}

void KyEasyPosingTool::updateSelection(KyNode* node)
{
    KyViewportMgr* mgr = viewportMgr();
    if (!activeView() || (mgr && mgr->getActiveTool() != this))
        return;
    auto* bone = qobject_cast<KyBone*>(node);
    if (bone && bone != d->lastSeen) {
        KySkeleton* figure = bone->getSkeleton();
        // Going from bone to bone within one figure keeps the model; only a bone of another figure
        // builds a new one.
        if (figure != d->model.getFigure())
            d->model.build(figure);
        d->lastSeen = bone;
    }
    if (d->pane)
        d->pane->update();
}

void KyEasyPosingTool::rebuildModel(KySkeleton* figure)
{
    d->model.build(figure);
    repaintActive();
}

void KyEasyPosingTool::sceneCleared()
{
    d->model.tearDown(KyEasyPoseModel::Everything);
    // Without this, selecting the same bone again would be skipped in updateSelection and the
    // model would stay empty.
    d->lastSeen = nullptr;
}

// Prepares a drag of the primary selection. The caller must have settled the selection and the
// gizmo part before, as both are read here. With nothing selected, or a node the model has no
// record of, it returns with no timer started.
void KyEasyPosingTool::startDrag(Ky3DViewport* view, const QPoint& at)
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    // Stored before the checks, so that a press with nothing selected also forgets the node of the
    // press before.
    d->currentNode = node;
    d->lastPressed = node;
    d->view = view;
    if (!node)
        return;
    if (d->model.getFigure() != node->getSkeleton() && qobject_cast<KyBone*>(node))
        d->model.build(node->getSkeleton());
    d->modelIndex = d->model.findRecord(node);
    if (d->modelIndex < 0)
        return;
    d->dragging = true;
    KyEasyPoseModel::Options& options = d->model.options();
    options.pinPosition = d->pinPosition;
    options.holdDrag = d->holdDrag;
    options.erp = d->erp;
    options.cfm = d->cfm;
    options.lastPressed = node;
    d->model.activate(node, d->calcDepth->getValue());
    d->model.resync();
    d->model.attachAll();
    // A figure the physics could not take was torn down on the way: there is nothing to drag.
    d->modelIndex = d->model.findRecord(node);
    if (d->modelIndex < 0) {
        d->dragging = false;
        return;
    }
    d->handleAtPress = d->model.handlePoint(d->modelIndex, d->dragPosition);
    // mousePress could only name the part, with an empty position; now that the model is ready,
    // the drag is set again at the handle's real place. Without a picked part it is a free
    // movement in the view's plane.
    setToolDrag(view, d->handleAtPress, getHandle() == NoHandle ? kyFreeMovement : getHandle());
    float f1 = 0.0f, f2 = 0.0f;
    // Only the mouse position is passed, so the drag has to be set up before the hit is taken.
    d->pressHit = getHitPoint(at.x(), at.y(), f1, f2);
    // An earlier timer goes first, so that two never tick side by side.
    delete d->timer;
    d->timer = kyMadeOrThrow(new (std::nothrow) QTimer(this));
    connect(d->timer, &QTimer::timeout, this, &KyEasyPosingTool::onTransTimer);
    d->timer->start(kyTimerMs);
    d->inputSinceTick = false;
    // On the application object the filter sees the events of the whole program, not just the
    // view's. Installing it twice does no harm, as Qt keeps a filter once per object; mouseRelease
    // takes it off.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    d->timerWidget = nullptr;
    d->fromTimer = false;
    d->timerSteps = 0;
    colourBones(true);
}

// Clears the earlier colours in either case, then gives each record's bone a new one when on is
// true.
void KyEasyPosingTool::colourBones(bool on)
{
    // The bones coloured at the press, also when the model went during the drag.
    for (const QPointer<KyBone>& bone : std::as_const(d->coloured)) {
        if (bone)
            bone->clearManipOverColor();
    }
    d->coloured.clear();
    if (!on)
        return;
    for (int i = 0; i < d->model.getNumRecords(); ++i) {
        const EpBodyData& record = d->model.getRecord(i);
        // The first match wins: a dragged bone is green even when it is pinned, and a pinned one
        // is red even when it is active. Bones that are none of these stay grey.
        QColor colour(128, 128, 128);
        if (i == d->modelIndex)
            colour = QColor(0, 255, 0);
        else if (record.pinned)
            colour = QColor(255, 0, 0);
        else if (record.active)
            colour = QColor(0, 0, 255);
        // Grey 128 becomes 192. The pure colours are at full brightness already, so for them
        // lighter() lowers the saturation and they turn paler.
        record.node->setManipOverColor(colour.lighter(150));
        d->coloured.append(record.node);
    }
}

// A right press while a node is current cancels the drag; a left press starts one. Other presses
// just repaint and are accepted.
bool KyEasyPosingTool::mousePress(Ky3DViewport* view, QMouseEvent* event)
{
    if (!view)
        return false;
    if (d->currentNode && event->button() == Qt::RightButton) {
        d->currentNode->cancelEdit();
        if (d->hold)
            d->hold->cancel();
        d->hold.reset();
        clearToolDrag();
        // With no current node dragStep returns at once, so later moves and ticks leave the figure
        // alone, and mouseRelease finishes no edit and accepts no hold.
        d->currentNode = nullptr;
        if (kyScene)
            kyScene->update();
        view->update();
        // Taken: the right button that ends a drag opens no menu.
        event->accept();
        return false;
    }
    d->leftButton = event->buttons() & Qt::LeftButton;
    if (d->leftButton) {
        d->idle = true;
        const int part = view->pickOnGizmo(event->position().toPoint());
        if (part == NoHandle) {
            // With the highlight still on the node pressed last, no new pick is made and the drag
            // takes the present primary selection.
            if (kyScene && kyScene->getHighlightNode() != d->lastPressed) {
                KyPickTool::mousePress(view, event);
                if (kyScene->getHighlightNode())
                    kyScene->setPrimarySelection(kyScene->getHighlightNode());
            }
            setToolDrag(view, KyVec3(), kyFreeMovement);
        } else {
            setToolDrag(view, KyVec3(), part);
        }
        // Comes last because it reads the selection and the gizmo part settled above.
        startDrag(view, event->position().toPoint());
    }
    view->update();
    event->accept();
    return true;
}

// Moves the figure one step towards the mouse, for real moves and for the timer's alike. It does
// nothing without a held left button and a current bone, or when the model was rebuilt or emptied
// during the drag and the index no longer fits the bone.
void KyEasyPosingTool::dragStep(Ky3DViewport* view, const QPoint& at)
{
    auto* bone = qobject_cast<KyBone*>(d->currentNode.data());
    if (!bone || !d->leftButton || d->modelIndex < 0 || d->model.findRecord(bone) != d->modelIndex)
        return;
    // The first step opens what mouseRelease closes: the manipulation drawing, the bone's edit and
    // the undo hold.
    if (d->idle) {
        d->idle = false;
        KyViewportMgr* mgr = viewportMgr();
        if (d->useManipDrawStyle && mgr) {
            mgr->startManipulation();
            ++d->manipulations;
        }
        bone->beginEdit();
        if (d->hold) {
            qWarning("Undo Stack hold already started in KyEasyPosingTool::mousePress()!");
            // The old hold must go before the new one is made: the reset below constructs its
            // argument first, so both would exist for a moment.
            d->hold.reset();
        }
        d->hold.reset(kyMadeOrThrow(new (std::nothrow) KyUndoStackHold));
    }
    float f1 = 0.0f, f2 = 0.0f;
    const KyVec3 hit = getHitPoint(at.x(), at.y(), f1, f2);
    // The handle moves by as much as the mouse hit did. With the handle at (0, 100, 0), a press at
    // (2, 100, 0) and the mouse now at (7, 103, 0), the target is (5, 103, 0), so the bone does
    // not jump to the mouse.
    KyVec3 target = d->handleAtPress + (hit - d->pressHit);
    if (d->gizmo == 2) {
        const int parent = d->model.getRecord(d->modelIndex).parent;
        if (parent >= 0 && bone->getNodeParent()) {
            const EpBodyData& record = d->model.getRecord(parent);
            const dReal* p = dBodyGetPosition(record.body);
            const KyQuat rotation = KyEasyPoseModel::fromOde(dBodyGetQuaternion(record.body));
            target = KyVec3(float(p[0]), float(p[1]), float(p[2]))
                     + rotation.multVec(bone->getNodeParent()->getWSScale() * target);
        }
    }
    const bool stillFar = d->model.advance(target, d->dragPosition, d->numSteps, d->stepSize, d->speedOption,
                                           d->fromTimer);
    // While the target is still far, the timer goes on with the figure even if the mouse rests;
    // otherwise the ticks fall idle until the next move.
    d->timerWidget = stillFar ? view : nullptr;
    // The timer repeats this position in its own move.
    d->lastMouse = at;
    if (view)
        view->update();
}

void KyEasyPosingTool::mouseMove(Ky3DViewport* view, QMouseEvent* event)
{
    dragStep(view, event->position().toPoint());
}

// Only takes note of input and passes the event on to the base class, so nothing is held back from
// the widgets.
bool KyEasyPosingTool::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        d->inputSinceTick = true;
        break;
    default:
        break;
    }
    return KyTransformTool::eventFilter(watched, event);
}

void KyEasyPosingTool::onTransTimer()
{
    if (!d->timerWidget)
        return;
    // Input goes first: the figure moves on at the next tick. The toolkit cannot tell whether input
    // still waits in its queue, so input that arrived since the last tick stands for it.
    if (d->inputSinceTick) {
        // Gives up one tick only. With input before ticks 1 and 2 and none before tick 3, the
        // timer's first step comes at tick 3; until then real moves drive the figure.
        d->inputSinceTick = false;
        return;
    }
    QWidget* widget = d->timerWidget;
    auto* view = qobject_cast<Ky3DViewport*>(widget);
    // Handed straight to mouseMove, not sent through Qt, so eventFilter does not count it as
    // input. It needs no button, because dragStep goes by d->leftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(d->lastMouse), QPointF(d->lastMouse), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Set around this one call, so that the model can tell a timer step from a real move.
    d->fromTimer = true;
    ++d->timerSteps;
    mouseMove(view, &move);
    d->fromTimer = false;
    // dragStep clears timerWidget once the figure has arrived; the active view is repainted then
    // instead.
    if (d->timerWidget)
        d->timerWidget->update();
    else
        repaintActive();
}

// Ends the drag whichever button was released, and puts the state back for the next press also
// when no drag came about.
void KyEasyPosingTool::mouseRelease(Ky3DViewport*, QMouseEvent*)
{
    KyViewportMgr* mgr = viewportMgr();
    if (d->useManipDrawStyle && mgr) {
        // Each startManipulation needs its own endManipulation, so the count is worked down to
        // zero.
        for (; d->manipulations > 0; --d->manipulations)
            mgr->endManipulation();
    }
    d->manipulations = 0;
    d->leftButton = false;
    clearToolDrag();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (d->dragging) {
        delete d->timer;
        d->timer = nullptr;
        d->timerWidget = nullptr;
        d->fromTimer = false;
        if (d->currentNode) {
            // The edit was begun by the first step, so a click without movement has none to
            // finish, and no hold to accept either.
            if (!d->idle)
                d->currentNode->finishEdit();
            if (d->hold)
                d->hold->accept(tr("Kinetrope"));
            d->hold.reset();
            d->currentNode = nullptr;
        }
    }
    d->dragging = false;
    colourBones(false);
    d->idle = true;
}

// With a selection the double click is the pick tool's; with none it takes the pins off the whole
// scene.
bool KyEasyPosingTool::mouseDoubleClick(Ky3DViewport* view, QMouseEvent* event)
{
    if (kyScene && kyScene->getPrimarySelection())
        KyPickTool::mouseDoubleClick(view, event);
    else
        unPinAll(view);
    return false;
}

void KyEasyPosingTool::keyPress(Ky3DViewport* view, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        togglePins(view);
    } else if (event->key() == Qt::Key_Shift) {
        // Each press of Shift switches between 0 and 1 and the choice stays after the key is let
        // go; gizmo 2 is left as it is.
        if (d->gizmo == 0)
            setGizmo(1);
        else if (d->gizmo == 1)
            setGizmo(0);
    }
}

// Flips each selected bone by itself: with one pinned and one free, the two swap. Bones without
// pose data are passed over.
void KyEasyPosingTool::togglePins(Ky3DViewport* view)
{
    if (kyScene) {
        for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i) {
            auto* bone = qobject_cast<KyBone*>(kyScene->getSelectedNode(i));
            if (KyEasyPoseData* data = bone ? KyEasyPoseData::find(bone) : nullptr)
                pinAndMark(bone, data, !data->isPinned());
        }
    }
    // Drawing reads the pins from the model's records, not from the bones' data, so the records
    // are brought up to date before the repaint.
    d->model.refreshPins();
    if (view)
        view->update();
}

// Goes through every node of the scene, so pins on figures other than the model's are taken off
// too.
void KyEasyPosingTool::unPinAll(Ky3DViewport* view)
{
    if (kyScene) {
        for (int i = 0; i < kyScene->getNumNodes(); ++i) {
            auto* bone = qobject_cast<KyBone*>(kyScene->getNode(i));
            if (KyEasyPoseData* data = bone ? KyEasyPoseData::find(bone) : nullptr)
                pinAndMark(bone, data, false);
        }
    }
    d->model.refreshPins();
    if (view)
        view->update();
}

// Does nothing for null, for a node that is no bone, or for a bone without pose data. It changes
// the data and the model, but not the mark in CPoseEditor.
void KyEasyPosingTool::setPin(KyNode* node, bool state)
{
    auto* bone = qobject_cast<KyBone*>(node);
    if (KyEasyPoseData* data = bone ? KyEasyPoseData::find(bone) : nullptr) {
        data->setPinned(state);
        d->model.refreshPins();
        repaintActive();
    }
}

void KyEasyPosingTool::setPaneManipulating(bool onOff)
{
    // Makes drawPins use blue from the next paint on; no repaint is asked for here.
    d->paneManipulating = onOff;
}

bool KyEasyPosingTool::isPaneManipulating() const
{
    return d->paneManipulating;
}

void KyEasyPosingTool::draw(const KyDrawStyle& style, Ky3DViewport* view) const
{
    // The pick tool's own drawing is left out during a drag.
    if (!d->dragging)
        KyPickTool::draw(style, view);
    // Without tracking, Qt sends a widget moves only while a button is down.
    if (view && !view->hasMouseTracking())
        view->setMouseTracking(true);
    // Remembered so that the destructor can turn tracking off again.
    d->trackedView = view;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl || !view)
        return;
    // The pins are left out of the pick pass, while the gizmo is drawn in it too, so that its
    // parts can be hit.
    const bool pick = style.shadeStyle() == KyDrawStyle::PICK;
    if (!pick)
        drawPins(gl, view);
    KyNode* selected = kyScene ? kyScene->getPrimarySelection() : nullptr;
    const int index = d->model.findRecord(selected);
    if ((d->gizmo == 1 || d->gizmo == 2) && index >= 0) {
        KyQuat rotation;
        if (d->gizmo == 2)
            rotation = selected->getWSRot();
        static const bool shown[3] = {true, true, true};
        drawAxesGizmoAt(style, false, d->model.handlePoint(index, d->dragPosition), rotation, shown);
    }
}

void KyEasyPosingTool::drawPins(QOpenGLFunctions_2_1* gl, Ky3DViewport* view) const
{
    KyQuat cameraRot;
    if (KyCamera* camera = view->getCamera())
        cameraRot = camera->getWSRot();
    KyVec3 axis(0, 0, 1);
    float angle = 0.0f;
    cameraRot.getValue(axis, angle);
    const std::vector<KyVec3>& pin = KyPinAvatar::triangles();
    // Covers the state changed below, so that glPopAttrib at the end hands the view back as it
    // was.
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    gl->glDisable(GL_LIGHTING);
    // Lets the pins and boxes show through the figure.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_CULL_FACE);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glLineWidth(1.0f);
    for (int i = 0; i < d->model.getNumRecords(); ++i) {
        const EpBodyData& record = d->model.getRecord(i);
        const bool p = record.pinned;
        // A pin sits at the place where a bone meets its parent, so both pins count; a root has no
        // parent and q stays false.
        const bool q = record.parent >= 0 && d->model.getRecord(record.parent).pinned;
        if (!p && !q)
            continue;
        const bool drawn = KyEasyPoseModel::pinHolds(d->pinPosition, p, q, record.childCount == 0);
        const bool dragged = d->leftButton && record.node == d->currentNode;
        // The box disappears once a drag has made its first step, unless the manipulation draw
        // style is off.
        if (p && (d->idle || !d->useManipDrawStyle)) {
            if (d->paneManipulating)
                gl->glColor3f(0.25f, 0.25f, 1.0f);
            else if (dragged)
                gl->glColor3f(0.25f, 1.0f, 0.25f);
            else
                gl->glColor3f(1.0f, 0.25f, 0.25f);
            gl->glEnable(GL_LINE_STIPPLE);
            // Every second bit of 0x5555 is set and each counts for 10 pixels, giving dashes and
            // gaps of 10 pixels.
            gl->glLineStipple(10, 0x5555);
            record.node->getWSOrientedBox().glDraw(false);
            gl->glDisable(GL_LINE_STIPPLE);
        }
        if (!drawn)
            continue;
        const bool ownAlone = p && !q;
        const bool parentAlone = q && !p;
        const KyNode* parentNode = record.parent >= 0 ? d->model.getRecord(record.parent).node : nullptr;
        // Green goes to the dragged bone when its parent is not pinned, and to an unpinned child
        // of the pressed bone when that one is. The button is checked as well, since lastPressed
        // stays set after the release.
        const bool held = d->leftButton && ((dragged && ownAlone)
                                            || (parentNode && parentNode == d->lastPressed && parentAlone));
        if (d->paneManipulating)
            gl->glColor3f(0.0f, 0.0f, 0.8f);
        else if (held)
            gl->glColor3f(0.0f, 0.8f, 0.0f);
        else
            gl->glColor3f(0.8f, 0.0f, 0.0f);
        const KyVec3 at = record.node->getWSPos();
        const float scale = KyGLUtility::displayToPerspectiveSize(3.0f, at);
        gl->glPushMatrix();
        gl->glTranslatef(at.x, at.y, at.z);
        // glRotatef takes degrees and the angle is in radians: 1.5708 gives about -90.
        gl->glRotatef(-angle * 57.29578f, axis.x, axis.y, axis.z);
        gl->glScalef(scale, scale, scale);
        gl->glBegin(GL_TRIANGLES);
        for (const KyVec3& v : pin)
            gl->glVertex3f(v.x, v.y, v.z);
        gl->glEnd();
        gl->glPopMatrix();
    }
    gl->glPopAttrib();
}

QWidget* KyEasyPosingTool::getPane(QWidget*) const
{
    // Null once the pane has been deleted elsewhere; no new one is made.
    return d->pane;
}

QWidget* KyEasyPosingTool::getPane() const
{
    return d->pane;
}

void KyEasyPosingTool::quickDrawModeChanged(KyViewportMgr::QDMode mode)
{
    d->quickDrawMode = mode;
}

int KyEasyPosingTool::getGizmo() const
{
    return d->gizmo;
}

// Also tells listeners and the pane, which setDragMode does not. An unchanged value returns early,
// so it causes no signal and no repaint.
void KyEasyPosingTool::setGizmo(int gizmo)
{
    if (gizmo == d->gizmo)
        return;
    d->gizmo = gizmo;
    repaintActive();
    emit drawnDataChanged();
    if (d->pane)
        d->pane->update();
}

void KyEasyPosingTool::setDragMode(int gizmo)
{
    if (gizmo == d->gizmo)
        return;
    d->gizmo = gizmo;
    repaintActive();
}

int KyEasyPosingTool::getDragPosition() const
{
    return d->dragPosition;
}

void KyEasyPosingTool::setDragPosition(int position)
{
    if (position == d->dragPosition)
        return;
    d->dragPosition = position;
    repaintActive();
}

int KyEasyPosingTool::getPinPosition() const
{
    return d->pinPosition;
}

void KyEasyPosingTool::setPinPosition(int position)
{
    if (position == d->pinPosition)
        return;
    // Drawn pins follow at once, but a drag under way keeps the position copied into the model's
    // options at its press.
    d->pinPosition = position;
    repaintActive();
}

bool KyEasyPosingTool::getHoldDrag() const
{
    return d->holdDrag;
}

void KyEasyPosingTool::setHoldDrag(bool onOff)
{
    d->holdDrag = onOff;
}

bool KyEasyPosingTool::getUseManipDrawStyle() const
{
    return d->useManipDrawStyle;
}

void KyEasyPosingTool::setUseManipDrawStyle(bool onOff)
{
    d->useManipDrawStyle = onOff;
}

int KyEasyPosingTool::getSpeedOption() const
{
    return d->speedOption;
}

void KyEasyPosingTool::setSpeedOption(int option)
{
    d->speedOption = option;
}

int KyEasyPosingTool::getNumSteps() const
{
    return d->numSteps;
}

void KyEasyPosingTool::setNumSteps(int steps)
{
    // Stored without a range check. dragStep reads it with the step size and the speed option at
    // every step, so a change works during a drag.
    d->numSteps = steps;
}

float KyEasyPosingTool::getStepSize() const
{
    return d->stepSize;
}

void KyEasyPosingTool::setStepSize(float size)
{
    d->stepSize = size;
}

float KyEasyPosingTool::getErp() const
{
    return d->erp;
}

void KyEasyPosingTool::setErp(float erp)
{
    d->erp = erp;
}

float KyEasyPosingTool::getCfm() const
{
    return d->cfm;
}

void KyEasyPosingTool::setCfm(float cfm)
{
    d->cfm = cfm;
}

KyViewportMgr::QDMode KyEasyPosingTool::getQuickDrawMode() const
{
    return d->quickDrawMode;
}

KyIntProperty* KyEasyPosingTool::getCalcDepthProperty() const
{
    return d->calcDepth;
}

// Gives the live model, not a copy. Rebuilding it during a drag makes dragStep's index check fail,
// and the figure stops following unless the bone keeps its index.
KyEasyPoseModel& KyEasyPosingTool::getModel()
{
    return d->model;
}

bool KyEasyPosingTool::isDraggingFigure() const
{
    return d->dragging;
}

// The timer ticks through the whole drag, so this also asks for timerWidget: true means that the
// figure is still on its way.
bool KyEasyPosingTool::isTimerRunning() const
{
    return d->timer && d->timer->isActive() && d->timerWidget;
}

// Counts the steps the timer made since the last drag began, without the ticks it gave up. The
// number stays after the release.
int KyEasyPosingTool::getTimerSteps() const
{
    return d->timerSteps;
}
