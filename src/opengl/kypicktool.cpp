/*
 * Selects the nodes that are clicked, outlines the one under the pointer and fills the context
 * menu with selection commands. The mouse handlers ask the viewport for the node at the pointer
 * and change the selection or the highlight that kyScene holds; draw then reads the highlight back
 * from the scene. contextMenu stores the picked nodes and the ids of the items it added, and
 * menuSelection compares the chosen id with them, so both belong to the last menu built. A click
 * on a bone that follows another can act on the followed bone instead.
 */
#include "opengl/kypicktool.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyorientedbox3.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kychangeparentdlg.h"
#include "interface/kyfittodlg.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <new>

namespace {

// The bone that stands for the clicked one: the bone it follows, when that one can be selected.
KyNode* kyStandIn(KyNode* node)
{
    auto* bone = qobject_cast<KyBone*>(node);
    KyBone* followed = bone ? bone->getFollowBone() : nullptr;
    return followed && followed->isSelectable() ? followed : node;
}

} // namespace

// Nodes are held in QPointers, which become null when the node is deleted, so a hover or a menu
// choice that comes after a deletion meets null and not a dangling pointer.
struct KyPickTool::Private
{
    // The node under the mouse at the last hover.
    QPointer<KyNode> hover;
    // The nodes of the last context menu.
    QPointer<KyNode> clicked;
    QPointer<KyBone> followBone;
    QPointer<KySkeleton> skeleton;
    QPointer<KySkeleton> followSkeleton;
    // The ids of the menu's items, 0 for an item not added.
    int clearId = 0;
    int selectAllId = 0;
    int selectNodeId = 0;
    int selectSkeletonId = 0;
    int selectFollowId = 0;
    int selectFollowSkeletonId = 0;
    int fitToId = 0;
    int changeParentId = 0;
    // The point-at action, looked up on the first menu.
    QPointer<KyAction> pointAt;
    // Stays true even when nothing was found, so the search is made once for each tool.
    bool pointAtLooked = false;
    // The view of the last menu, the dialogs' parent.
    QPointer<Ky3DViewport> view;
};

KyPickTool::KyPickTool()
    : KyPickTool("Node Selection")
{
}

KyPickTool::KyPickTool(const char* name)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setName(name);
}

KyPickTool::~KyPickTool() = default;

void KyPickTool::setHighlightNode(KyNode* node)
{
    // Highlighting taken away (by a tool handle under the pointer) is given again by the next
    // hover, also over the same node.
    if (!node)
        d->hover = nullptr;
    if (kyScene && kyScene->getHighlightNode() != node)
        kyScene->setHighlightNode(node);
}

void KyPickTool::deactivate()
{
    // The highlight lives in the scene, so it would stay there after the tool is put away.
    if (kyScene && kyScene->getHighlightNode())
        kyScene->setHighlightNode(nullptr);
    d->hover = nullptr;
    KyViewTool::deactivate();
}

bool KyPickTool::mousePress(Ky3DViewport* view, QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || !view || !kyScene)
        return false;
    // Without Ctrl everything is deselected first, so a click on empty space clears the selection;
    // with Ctrl the other nodes keep their state.
    if (!(event->modifiers() & Qt::ControlModifier))
        kyScene->selectAllNodes(false);
    KyNode* node = view->pickOnNode(event->position().toPoint());
    if (!node)
        return false;
    node = kyStandIn(node);
    // With Ctrl this takes a selected node out or adds an unselected one; without it the node has
    // just been deselected, so it ends up selected.
    node->select(!node->isSelected());
    return false;
}

bool KyPickTool::mouseDoubleClick(Ky3DViewport* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !view || !kyScene)
        return false;
    if (!(event->modifiers() & Qt::ControlModifier))
        kyScene->selectAllNodes(false);
    KyNode* node = view->pickOnNode(event->position().toPoint());
    if (!node)
        return false;
    // A double click on any part of a figure selects the whole figure.
    if (auto* bone = qobject_cast<KyBone*>(node)) {
        // The followed bone's figure is taken before the clicked bone's own; a bone that belongs
        // to no figure is selected by itself.
        if (KyBone* followed = bone->getFollowBone())
            node = followed;
        if (KySkeleton* skeleton = node->getSkeleton())
            node = skeleton;
    }
    node->select(true);
    return false;
}

void KyPickTool::mouseOver(Ky3DViewport* view, QMouseEvent* event)
{
    if (!view)
        return;
    KyNode* node = view->pickOnNode(event->position().toPoint());
    if (node == d->hover)
        return;
    d->hover = node;
    setHighlightNode(node);
    if (node) {
        QString text = node->getLabel();
        if (auto* bone = qobject_cast<KyBone*>(node)) {
            // The tip names the followed bone where there is one, in the form figure : bone, while
            // the highlight stays on the node actually under the pointer.
            KyBone* named = bone->getFollowBone() ? bone->getFollowBone() : bone;
            text = named->getLabel();
            if (KySkeleton* skeleton = named->getSkeleton())
                text = skeleton->getLabel() + QStringLiteral(" : ") + named->getLabel();
        }
        view->setToolTipText(text);
    } else {
        view->setToolTipText(QString());
    }
    emit drawnDataChanged();
}

void KyPickTool::mouseLeave(Ky3DViewport*, QEvent*)
{
    if (kyScene && kyScene->getHighlightNode())
        kyScene->setHighlightNode(nullptr);
    // Coming back over the same node highlights it again.
    d->hover = nullptr;
    emit drawnDataChanged();
}

void KyPickTool::draw(const KyDrawStyle& style, Ky3DViewport*) const
{
    KyNode* node = kyScene ? kyScene->getHighlightNode() : nullptr;
    // In a picking pass colours stand for node codes, so a yellow box would be read as some node.
    if (!node || style.shadeStyle() == KyDrawStyle::PICK)
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    auto* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return;
    // The saved groups cover the current colour, the lighting and the enable flags changed below,
    // so the drawing that follows gets its own state back.
    gl->glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glColor3f(1.0f, 1.0f, 0.0f);
    node->getWSOrientedBox().glDraw(false);
    gl->glPopAttrib();
}

void KyPickTool::contextMenu(Ky3DViewport* view, KyMenu* menu, const QPoint& position)
{
    if (!menu)
        return;
    d->view = view;
    KyNode* node = view ? view->pickOnNode(position) : nullptr;
    d->clicked = node;
    // Cleared before each menu, since the bone branch below is the only place that fills them; a
    // node of another kind must not inherit the last bone's figure.
    d->followBone = nullptr;
    d->skeleton = nullptr;
    d->followSkeleton = nullptr;
    setHighlightNode(node);
    d->clearId = menu->addItem(tr("Clear Selection"));
    d->selectAllId = menu->addItem(tr("Select All"));
    // Zero marks an item that this menu lacks; menuSelection turns away ids of zero and below, so
    // these never match.
    d->selectNodeId = d->selectSkeletonId = d->selectFollowId = d->selectFollowSkeletonId = 0;
    d->fitToId = d->changeParentId = 0;
    if (node) {
        menu->addSeparator();
        const QString select = tr("Select ");
        if (auto* bone = qobject_cast<KyBone*>(node)) {
            d->skeleton = bone->getSkeleton();
            d->followBone = bone->getFollowBone();
            d->followSkeleton = d->followBone ? d->followBone->getSkeleton() : nullptr;
            // A bone outside any figure is named by itself.
            d->selectNodeId = menu->addItem(
                d->skeleton ? select + d->skeleton->getLabel() + QStringLiteral(" : ") + bone->getLabel()
                            : select + bone->getLabel());
            if (d->skeleton) {
                // Where the followed bone has a figure, a double click selects that one, so the
                // hint moves from this item to the followed figure's item.
                d->selectSkeletonId = menu->addItem(
                    d->followSkeleton ? select + d->skeleton->getLabel()
                                      : select + d->skeleton->getLabel() + QStringLiteral(" - Dbl Click"));
            }
            if (d->followBone) {
                if (d->followSkeleton) {
                    d->selectFollowId = menu->addItem(select + d->followSkeleton->getLabel() + QStringLiteral(" : ")
                                                      + d->followBone->getLabel());
                    d->selectFollowSkeletonId =
                        menu->addItem(select + d->followSkeleton->getLabel() + QStringLiteral(" - Dbl Click"));
                } else {
                    d->selectFollowId = menu->addItem(select + d->followBone->getLabel());
                }
            }
            menu->addSeparator();
            d->fitToId = menu->addItem(tr("Fit To..."));
            d->changeParentId = menu->addItem(tr("Change Figure Parent..."));
        } else {
            d->selectNodeId = menu->addItem(select + node->getLabel());
            menu->addSeparator();
            if (node->inherits("KySkeleton"))
                d->fitToId = menu->addItem(tr("Fit To..."));
            d->changeParentId = menu->addItem(tr("Change Parent..."));
        }
        // The point-at action is the main window's; without one there is none to offer.
        if (!d->pointAtLooked) {
            d->pointAtLooked = true;
            KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
            KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
            if (actions)
                d->pointAt = actions->findAction(QStringLiteral("KyPointAtAction"));
        }
        if (d->pointAt) {
            menu->addAction(d->pointAt);
            KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
            // Disabled without a primary selection, and when the clicked node is the primary one,
            // which would have to point at itself.
            d->pointAt->setEnabled(primary && primary != node);
        }
    }
    connect(menu, &KyMenu::activated, this, &KyPickTool::menuSelection);
}

void KyPickTool::menuSelection(int id)
{
    if (id <= 0 || !kyScene)
        return;
    QWidget* parent = d->view;
    if (id == d->selectAllId) {
        kyScene->selectAllNodes(true);
        return;
    }
    if (id == d->fitToId) {
        // After a click on a bone the fit applies to its whole figure; otherwise the clicked node
        // must be a figure itself.
        KySkeleton* figure = d->skeleton ? d->skeleton.data() : qobject_cast<KySkeleton*>(d->clicked.data());
        if (!figure)
            return;
        KyFitToDlg dialog(parent, figure);
        dialog.exec();
        return;
    }
    if (id == d->changeParentId) {
        KyNode* node = d->skeleton ? static_cast<KyNode*>(d->skeleton.data()) : d->clicked.data();
        if (!node)
            return;
        KyChangeParentDlg dialog(parent, node);
        dialog.exec();
        return;
    }
    // Stays null for Clear Selection, and also when the chosen node was deleted meanwhile; both
    // end with nothing selected.
    KyNode* chosen = nullptr;
    if (id == d->selectNodeId)
        chosen = d->clicked;
    else if (id == d->selectSkeletonId)
        chosen = d->skeleton;
    else if (id == d->selectFollowId)
        chosen = d->followBone;
    else if (id == d->selectFollowSkeletonId)
        chosen = d->followSkeleton;
    else if (id != d->clearId)
        return;
    // Reached only for Clear Selection and the items that select a node; an id that matches none
    // of them has returned above and leaves the selection alone.
    kyScene->selectAllNodes(false);
    if (chosen)
        chosen->select(true);
}
