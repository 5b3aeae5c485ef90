/*
 * Builds the drop menu for a target node and maps a chosen action back to a drop mode and a node.
 * Each action carries only an integer id, and two hash tables keyed by that id hold the rest. A
 * caller passes the action to getItemId, then the id to getItemMode and getItemNode. While the
 * menu is shown, a timer and the leave event watch the pointer and hide the menu; hiding it stops
 * the timer.
 */
#include "opengl/kycontentdragcontextmenu.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyskeleton.h"
#include "opengl/ky3dviewport.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtGui/QCursor>

namespace {

// How often an open menu looks whether the pointer is still over it.
constexpr int kyDropMenuCheckMs = 150;

} // namespace

struct KyContentDragContextMenu::Private
{
    QPointer<Ky3DViewport> viewport;
    // Item identifier to drop mode, and to the node the item names; the nodes are the scene's.
    QHash<int, int> modes;
    QHash<int, QPointer<KyNode>> nodes;
    int nextId = 0;
    int checkTimer = 0;
};

KyContentDragContextMenu::KyContentDragContextMenu(Ky3DViewport* viewport, const QString& name)
    : QMenu(nullptr), d(std::make_unique<Private>())
{
    d->viewport = viewport;
    setObjectName(name);
}

KyContentDragContextMenu::~KyContentDragContextMenu() = default;

Ky3DViewport* KyContentDragContextMenu::getViewport() const
{
    return d->viewport;
}

void KyContentDragContextMenu::addItem(const QString& text, int mode, KyNode* node)
{
    const int id = d->nextId++;
    QAction* action = addAction(text);
    action->setData(id);
    d->modes.insert(id, mode);
    // An item without a node gets no entry, which getItemNode reads back as null.
    if (node)
        d->nodes.insert(id, node);
}

void KyContentDragContextMenu::buildDropContextMenu(KyNode* target)
{
    clear();
    d->modes.clear();
    d->nodes.clear();
    // Ids restart with each build, so "Default Load" is always 0 and an id kept from an earlier
    // build may name a different item.
    d->nextId = 0;
    addItem(tr("Default Load"), 0, nullptr);
    if (!target)
        return;
    KySkeleton* skeleton = target->getSkeleton();
    KySkeleton* followed = skeleton ? skeleton->getFollowTarget() : nullptr;
    auto* bone = qobject_cast<KyBone*>(target);
    KyBone* followBone = bone ? bone->getFollowBone() : nullptr;

    const QString skeletonLabel = skeleton ? skeleton->getLabel() : QString();
    const QString followedLabel = followed ? followed->getLabel() : QString();
    QString followBoneLabel;
    if (followBone) {
        KySkeleton* owner = followBone->getSkeleton();
        followBoneLabel = owner ? owner->getLabel() + QStringLiteral(" : ") + followBone->getLabel() : followBone->getLabel();
    }
    // A target "Hand" in a skeleton "Amy" reads "Amy : Hand"; without a skeleton it is just
    // "Hand".
    const QString targetLabel = skeleton ? skeletonLabel + QStringLiteral(" : ") + target->getLabel() : target->getLabel();

    addSeparator();
    if (skeleton)
        addItem(tr("Fit to %1").arg(skeletonLabel), 1, skeleton);
    if (followed)
        addItem(tr("Fit to %1").arg(followedLabel), 1, followed);

    addSeparator();
    if (skeleton)
        addItem(tr("Parent to %1").arg(skeletonLabel), 2, skeleton);
    addItem(tr("Parent to %1").arg(targetLabel), 2, target);
    if (followed)
        addItem(tr("Parent to %1").arg(followedLabel), 2, followed);
    if (followBone)
        addItem(tr("Parent to %1").arg(followBoneLabel), 2, followBone);

    addSeparator();
    if (skeleton)
        addItem(tr("Apply to %1").arg(skeletonLabel), 3, skeleton);
    // A bone gets no apply entry of its own, only those for its skeleton and the followed one.
    if (!bone)
        addItem(tr("Apply to %1").arg(targetLabel), 3, target);
    if (followed)
        addItem(tr("Apply to %1").arg(followedLabel), 3, followed);
}

int KyContentDragContextMenu::getItemId(const QAction* action) const
{
    // The list is searched by pointer value before the action is read, so an action that is not in
    // this menu is never dereferenced.
    if (!action || !actions().contains(const_cast<QAction*>(action)) || action->isSeparator())
        return -1;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok && d->modes.contains(id) ? id : -1;
}

int KyContentDragContextMenu::getItemMode(int id) const
{
    // 0 is also the mode of "Default Load", so an unknown id cannot be told from it here;
    // getItemId makes that distinction.
    return d->modes.value(id, 0);
}

KyNode* KyContentDragContextMenu::getItemNode(int id) const
{
    return d->nodes.value(id).data();
}

void KyContentDragContextMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    // A second show event must not start another timer: its id would replace the first, which
    // could then no longer be stopped.
    if (!d->checkTimer)
        d->checkTimer = startTimer(kyDropMenuCheckMs);
}

void KyContentDragContextMenu::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->checkTimer) {
        QMenu::timerEvent(event);
        return;
    }
    // Catches a pointer that never entered the menu, for which no leave event comes. Both values
    // are in screen coordinates, since the menu has no parent.
    if (!frameGeometry().contains(QCursor::pos()))
        hide();
}

void KyContentDragContextMenu::leaveEvent(QEvent* event)
{
    QMenu::leaveEvent(event);
    hide();
}

void KyContentDragContextMenu::hideEvent(QHideEvent* event)
{
    if (d->checkTimer) {
        killTimer(d->checkTimer);
        d->checkTimer = 0;
    }
    QMenu::hideEvent(event);
}
