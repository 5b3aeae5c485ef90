// Content dragged onto a 3D view: what the payload offers, the node it will relate to or the
// point it will be placed at, the menu of choices that opens when the drag rests, and the drop
// that hands the choice to the content manager and opens the files.
#include "opengl/ky3dviewport.h"

#include "base/kyapp.h"
#include "base/kyquat.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "interface/kypanedrag.h"
#include "interface/kypanemgr.h"
#include "opengl/kycontentdragcontextmenu.h"
#include "opengl/kydroppayload.h"
#include "opengl/kyglutility.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

namespace {

// How long a content drag rests before its menu opens.
constexpr int kyDropMenuDelayMs = 750;
// A focal distance below this places the marker at kyDropPlaneFallback instead.
constexpr double kyDropMinFocalDistance = 1.0;
constexpr float kyDropPlaneFallback = 360.0f;

// The node a default load relates to: the bone or figure at the end of what the target follows.
KyNode* kyResolveDefaultTarget(KyNode* target)
{
    // A loop of follows (refused when made, but guarded all the same) ends where it closes.
    QSet<const KyNode*> seen;
    for (auto* bone = qobject_cast<KyBone*>(target); bone && bone->getFollowBone() && !seen.contains(bone);
         bone = qobject_cast<KyBone*>(target)) {
        seen.insert(bone);
        target = bone->getFollowBone();
    }
    seen.clear();
    for (auto* skeleton = qobject_cast<KySkeleton*>(target);
         skeleton && skeleton->getFollowTarget() && !seen.contains(skeleton); skeleton = qobject_cast<KySkeleton*>(target)) {
        seen.insert(skeleton);
        target = skeleton->getFollowTarget();
    }
    return target;
}

void kySelectDropTarget(KyNode* target)
{
    if (!target || !kyScene)
        return;
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(target);
}

} // namespace

struct Ky3DViewport::Drop
{
    bool inProgress = false;
    QPointer<KyNode> target;
    int mode = KyContentDropOptions::DefaultLoad;
    bool markerVisible = false;
    KyVec3 point{0.0f, 0.0f, 0.0f};
    KyVec3 normal{0.0f, 0.0f, 0.0f};
    // A popup without a parent, made when first needed; the view deletes it.
    std::unique_ptr<KyContentDragContextMenu> menu;
    std::unique_ptr<QTimer> menuTimer;
};

void Ky3DViewport::DropDeleter::operator()(Drop* drop) const
{
    delete drop;
}

Ky3DViewport::Drop* Ky3DViewport::makeDrop(Ky3DViewport* view)
{
    auto* drop = new Drop;
    drop->menuTimer = std::make_unique<QTimer>();
    drop->menuTimer->setSingleShot(true);
    // A coarse timer may fire a twentieth early; the rest is to last its full time.
    drop->menuTimer->setTimerType(Qt::PreciseTimer);
    drop->menuTimer->setInterval(kyDropMenuDelayMs);
    QObject::connect(drop->menuTimer.get(), &QTimer::timeout, view, &Ky3DViewport::showDropContextMenu);
    return drop;
}

bool Ky3DViewport::isContentDragInProgress() const
{
    return dr->inProgress;
}

void Ky3DViewport::dragEnterEvent(QDragEnterEvent* event)
{
    // The toolkit hands the moves and the drop only to a widget that took the drag's entry.
    dragMoveEvent(event);
}

void Ky3DViewport::dragMoveEvent(QDragMoveEvent* event)
{
    const KyDropPayload payload = KyDropPayload::read(event->mimeData());
    if (!payload.accepted) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (payload.pane)
        return;
    dr->inProgress = true;
    QString prompt = tr("Content Drag-and-Drop\\");
    if (payload.allowPlacement)
        prompt += tr("Hold ALT to place content at a specific location.\n");
    if (payload.allowMenu)
        prompt += tr("Hover while dragging to see extra options.");
    if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr)
        window->displayPrompt(prompt, -1);
    handleContentDragMove(event->position().toPoint(), payload.allowPlacement, payload.allowMenu);
    update();
}

void Ky3DViewport::handleContentDragMove(const QPoint& pos, bool allowPlacement, bool allowMenu)
{
    const bool alt = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    if (alt && allowPlacement) {
        dr->menuTimer->stop();
        dr->markerVisible = true;
        KyCamera* camera = getCamera();
        if (makeCurrent() && setUpCameraGL()) {
            const qreal ratio = devicePixelRatioF();
            const KyLine3 ray = KyGLUtility::pixelToRay(int(pos.x() * ratio), int(pos.y() * ratio));
            KyVec3 direction = ray.getDirection();
            direction.normalize();
            KyVec3 planePoint(0.0f, 0.0f, 0.0f);
            KyVec3 planeNormal(0.0f, 1.0f, 0.0f);
            float s = planeNormal.dot(direction);
            if (camera && camera->getWSPos().y < 0.0f)
                s = -s;
            if (s >= 0.0f && camera) {
                // The ray does not come down onto the floor: a plane facing the camera instead.
                KyVec3 view = camera->getWSRot().multVec(KyVec3(0.0f, 0.0f, -1.0f));
                view.normalize();
                planeNormal = view * -1.0f;
                const double focal = camera->getFocalDistance();
                const float distance = focal < kyDropMinFocalDistance ? kyDropPlaneFallback : float(focal);
                planePoint = camera->getWSPos() + view * distance;
            }
            float t = 0.0f;
            KyVec3 hit;
            if (ray.planeIntersect(planePoint, planeNormal, t, hit)) {
                dr->point = hit;
                dr->normal = planeNormal;
            }
        }
        dr->mode = KyContentDropOptions::PlaceAt;
        if (kyScene)
            kyScene->setHighlightNode(nullptr);
        return;
    }
    if (allowMenu) {
        dr->menuTimer->start();
        if (dr->menu)
            dr->menu->hide();
    }
    KyNode* node = pickOnNode(pos);
    if (node != dr->target || dr->markerVisible) {
        dr->markerVisible = false;
        // A menu choice keeps its node for the rest of the drag.
        const bool pinned = dr->mode == KyContentDropOptions::FitTo || dr->mode == KyContentDropOptions::ParentTo ||
                            dr->mode == KyContentDropOptions::ApplyTo;
        if (!pinned) {
            dr->mode = KyContentDropOptions::DefaultLoad;
            dr->target = node;
            if (kyScene)
                kyScene->setHighlightNode(node);
        }
        update();
    }
}

void Ky3DViewport::showDropContextMenu()
{
    if (!dr->menu)
        dr->menu = std::make_unique<KyContentDragContextMenu>(this, QStringLiteral("KyContentDragContextMenu"));
    KyContentDragContextMenu* menu = dr->menu.get();
    menu->buildDropContextMenu(dr->target);
    // The menu runs a loop of its own, in which the view may go (a layout switched meanwhile).
    const QPointer<Ky3DViewport> alive(this);
    const QAction* chosen = menu->exec(QCursor::pos() - QPoint(10, 10));
    if (!alive)
        return;
    const int id = menu->getItemId(chosen);
    if (id == -1)
        return;
    dr->mode = menu->getItemMode(id);
    if (KyNode* node = menu->getItemNode(id))
        dr->target = node;
}

void Ky3DViewport::clearDropState()
{
    dr->markerVisible = false;
    dr->point = KyVec3(0.0f, 0.0f, 0.0f);
    dr->normal = KyVec3(0.0f, 0.0f, 0.0f);
    dr->target = nullptr;
    dr->mode = KyContentDropOptions::DefaultLoad;
    if (kyScene)
        kyScene->setHighlightNode(nullptr);
    update();
}

void Ky3DViewport::dragLeaveEvent(QDragLeaveEvent* event)
{
    dr->menuTimer->stop();
    dr->inProgress = false;
    if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr)
        window->removePrompt();
    // Leaving ends the drag: a choice made in its menu must not carry over into the next one.
    clearDropState();
    event->accept();
}

void Ky3DViewport::dropEvent(QDropEvent* event)
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return;
    const KyDropPayload payload = KyDropPayload::read(event->mimeData());
    if (payload.pane) {
        if (KyPaneMgr* panes = window->getPaneMgr()) {
            const QPoint at = mapToGlobal(event->position().toPoint());
            panes->tearOffPane(KyPaneDrag::decodePanePtr(event->mimeData()), at.x(), at.y());
        }
        event->acceptProposedAction();
        return;
    }
    dr->menuTimer->stop();
    dr->inProgress = false;
    window->removePrompt();
    KyContentMgr* content = kyApp->getContentMgr();
    if (payload.accepted && content) {
        auto* options = new KyContentDropOptions;
        KyNode* target = dr->target;
        switch (dr->mode) {
        case KyContentDropOptions::FitTo:
            if (KySkeleton* skeleton = target ? target->getSkeleton() : nullptr) {
                options->setDropMode(KyContentDropOptions::FitTo);
                options->setDropTarget(skeleton);
            } else {
                options->setDropTarget(target);
            }
            break;
        case KyContentDropOptions::ParentTo:
            options->setDropMode(KyContentDropOptions::ParentTo);
            options->setDropTarget(target);
            break;
        case KyContentDropOptions::ApplyTo:
            options->setDropMode(KyContentDropOptions::ApplyTo);
            options->setDropTarget(target);
            kySelectDropTarget(target);
            break;
        case KyContentDropOptions::PlaceAt:
            options->setDropMode(KyContentDropOptions::PlaceAt);
            options->setDropPoint(dr->point);
            break;
        default:
            target = kyResolveDefaultTarget(target);
            options->setDropTarget(target);
            kySelectDropTarget(target);
            break;
        }
        content->setContentDropOptions(options);
        for (const QString& file : payload.files)
            content->openFile(file, true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    clearDropState();
    if (content)
        content->setContentDropOptions(nullptr);
}

void Ky3DViewport::drawDropTarget()
{
    if (!dr->inProgress || !dr->markerVisible)
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    auto* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return;
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glTranslatef(dr->point.x, dr->point.y, dr->point.z);
    // Local +y along the drop normal, so that circles about y lie in the plane of the drop.
    KyVec3 normal = dr->normal;
    if (normal.normalize() > 0.0f) {
        const KyQuat turn = KyVec3(0.0f, 1.0f, 0.0f).getRotationTo(normal);
        const KyVec3 x = turn.multVec(KyVec3(1.0f, 0.0f, 0.0f));
        const KyVec3 y = turn.multVec(KyVec3(0.0f, 1.0f, 0.0f));
        const KyVec3 z = turn.multVec(KyVec3(0.0f, 0.0f, 1.0f));
        const GLfloat matrix[16] = {x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        gl->glMultMatrixf(matrix);
    }
    gl->glColor4f(1.0f, 0.0f, 0.0f, 0.75f);
    KyGLUtility::drawCircle(64, 12.0f, 1, true, 0.0f);
    gl->glLineWidth(4.0f);
    gl->glColor4f(1.0f, 1.0f, 0.0f, 0.75f);
    KyGLUtility::drawCircle(64, 20.0f, 1, false, 0.0f);
    gl->glPopMatrix();
    gl->glPopAttrib();
}
