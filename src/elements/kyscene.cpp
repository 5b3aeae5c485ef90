/*
 * Holds the scene: nodes filed by kind, the selection, world-space modifiers, time and playback,
 * and the scene's file. Nodes enter and leave through addNode() and removeNode(), and their
 * selection comes in through updateSelection(). Time, audio and backdrop changes push an undo item
 * before the state changes, if the stack takes one. Loading runs with the undo stack locked:
 * beginLoadRollback() records the state, loadSection() and setPointer() fill the scene, and
 * endLoadRollback() drops the record or restores from it. The state they share is in one Private
 * object.
 */
#include "elements/kyscene.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyscenedata.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyskeleton.h"
#include "elements/kysceneanimrangechangeundoitem.h"
#include "elements/kysceneaudioundoitem.h"
#include "elements/kyscenebackdropundoitem.h"
#include "elements/kysceneplayrangechangeundoitem.h"
#include "elements/kysceneprimselectundoitem.h"
#include "elements/kyscenetimechangeundoitem.h"
#include "elements/kyscenetimestepchangeundoitem.h"
#include "elements/nodelistundoitem.h"
#include "elements/wsmodifierlistundoitem.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "rigging/kywsmodifier.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

KyScene* kyScene = nullptr;

namespace {

// drawnDataChanged, materialListChanged, materialSelectionChanged.
constexpr int kySceneForwardedCount = 3;

// One reference per persistent data item.
const short kySceneDataItemsSection = 0x44;
// What a cleared scene spans: one second.
const KyTimeRange kySceneNewRange(0, 4800);

// The camera and light classes are filed by their class names, so they are known here only by
// name. Both derive from the node alone, so such an object starts at the address of its node.
template <class T>
T* kySceneFiled(KyNode* node)
{
    // The cast leaves the address as it is, which is right only while the node part sits at the
    // very start of the object. A class with another base in front of it would get a wrong pointer
    // here.
    return reinterpret_cast<T*>(node);
}

KyNode* kySceneNodeOf(KyNode* node)
{
    return node;
}

KyNode* kySceneNodeOf(KySkeleton* skeleton)
{
    return skeleton;
}

// The way back from a filed light to its node, by the same rule as kySceneFiled(). Null stays
// null, so results of kySceneAt() and kySceneFind() can go through it unchecked.
KyNode* kySceneNodeOf(KyLight* light)
{
    return reinterpret_cast<KyNode*>(light);
}

KyNode* kySceneNodeOf(KyCamera* camera)
{
    return reinterpret_cast<KyNode*>(camera);
}

// Lights and cameras come out as the nodes they start with. The result is a separate list, so
// later changes of the scene do not show in it.
template <class T>
QObjectList kySceneObjectList(const QList<T*>& list)
{
    QObjectList objects;
    objects.reserve(list.size());
    for (T* item : list)
        objects.append(kySceneNodeOf(item));
    return objects;
}

QObjectList kySceneObjectList(const QList<KyWSModifier*>& list)
{
    return QObjectList(list.cbegin(), list.cend());
}

// Serves the get methods that take an index. An index below 0, or from the size on, gives a
// warning under the caller's name and null: with three items 2 is the last good index and 3 yields
// null.
template <class T>
T* kySceneAt(const QList<T*>& list, int index, const char* operation)
{
    if (index < 0 || index >= list.size()) {
        qWarning("Index out of range in KyScene::%s()", operation);
        return nullptr;
    }
    return list.at(index);
}

// The first item whose object name (or, with byLabel, element label) is text.
template <class T>
T* kySceneFind(const QList<T*>& list, const QString& text, bool byLabel, const char* operation)
{
    // Refused here, because an empty text would otherwise match the first item that has no name or
    // label.
    if (text.isEmpty()) {
        qWarning(byLabel ? "Empty label passed to KyScene::%s()" : "Empty name passed to KyScene::%s()", operation);
        return nullptr;
    }
    // The comparison is exact, case included. Of several items with the same text the earliest in
    // the list wins.
    for (T* item : list) {
        KyNode* node = kySceneNodeOf(item);
        if ((byLabel ? node->getLabel() : node->objectName()) == text)
            return item;
    }
    return nullptr;
}

// Also false without an undo stack. The remove methods then look for another owner, and delete the
// object if there is none.
bool kySceneCanPush()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

bool kySceneInUndoRedo()
{
    return kyUndoStack && kyUndoStack->isInUndoRedo();
}

// time + step x n without leaving the range of the time type.
KyTime kySceneClampedTime(qint64 time)
{
    // Callers compute in 64 bits and narrow here, so a result that is too large ends at the
    // largest time instead of wrapping round.
    return KyTime(std::clamp<qint64>(time, std::numeric_limits<KyTime>::min(), std::numeric_limits<KyTime>::max()));
}

// The node's signals that the scene forwards as its own. A scene file fills the scene with many
// nodes one at a time, and a connection for each node and signal is most of the cost of adding
// one; so a signal is followed only once something receives the scene's own, and from then on
// for every node. The node's selection reaches the scene without a connection.
struct KySceneWire
{
    // Absolute method indexes, as QMetaObject::connect() expects them: signal is the one of
    // KyNode, method the scene's signal that it is relayed to.
    int signal;
    int method;
};

const KySceneWire* kySceneWires()
{
    // Filled on first use, as the indexes are looked up at run time. The order of the rows is also
    // the order of Private::followed, so the two have to change together.
    static const KySceneWire wires[kySceneForwardedCount] = {
        {QMetaMethod::fromSignal(&KyNode::drawnDataChanged).methodIndex(),
         QMetaMethod::fromSignal(&KyScene::drawnDataChanged).methodIndex()},
        {QMetaMethod::fromSignal(&KyNode::materialListChanged).methodIndex(),
         QMetaMethod::fromSignal(&KyScene::materialListChanged).methodIndex()},
        {QMetaMethod::fromSignal(&KyNode::materialSelectionChanged).methodIndex(),
         QMetaMethod::fromSignal(&KyScene::materialSelectionChanged).methodIndex()},
    };
    return wires;
}

// The kinds a node is filed by, by the names of its classes as inherits() tells them, found in
// one walk up its classes instead of one for each kind.
enum : int { kySceneBone = 1, kySceneSkeleton = 2, kySceneLight = 4, kySceneCamera = 8 };

int kySceneKindOf(const QObject* node)
{
    // The bits add up along the class chain. A light that has the camera class above it gives 4 |
    // 8 = 12, so addNode() and fileNode() have to test the light bit before the camera bit.
    int kind = 0;
    for (const QMetaObject* meta = node->metaObject(); meta; meta = meta->superClass()) {
        const char* name = meta->className();
        if (name[0] != 'K' || name[1] != 'y')
            continue;
        // The rest of the name is compared whole: "KyBasicCamera" sets no bit itself and is
        // recognised at its base class.
        name += 2;
        if (std::strcmp(name, "Bone") == 0)
            kind |= kySceneBone;
        else if (std::strcmp(name, "Skeleton") == 0)
            kind |= kySceneSkeleton;
        else if (std::strcmp(name, "Light") == 0)
            kind |= kySceneLight;
        else if (std::strcmp(name, "Camera") == 0)
            kind |= kySceneCamera;
    }
    return kind;
}

// By method index: that skips the lookups and allocations of the other forms.
void kySceneWireNode(KyNode* node, KyScene* scene, const bool* followed, bool on)
{
    // Handles just the signals followed so far; for the others connectNotify() connects the listed
    // nodes when the first receiver comes. Connecting and disconnecting must use the same pair of
    // indexes, or the disconnect finds nothing.
    const KySceneWire* wires = kySceneWires();
    for (int i = 0; i < kySceneForwardedCount; ++i) {
        if (!followed[i])
            continue;
        if (on)
            QMetaObject::connect(node, wires[i].signal, scene, wires[i].method);
        else
            QMetaObject::disconnect(node, wires[i].signal, scene, wires[i].method);
    }
}

KyViewportMgr* kySceneViewportMgr()
{
    // Null when there is no application or no main window. The scene works without them, so
    // callers have to check.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

// The 3D view of viewport i, with an interface.
Ky3DViewport* kySceneView(int i)
{
    KyViewportMgr* mgr = kySceneViewportMgr();
    KyViewport* viewport = mgr ? mgr->getViewport(i) : nullptr;
    return viewport ? viewport->get3DViewport() : nullptr;
}

} // namespace

struct KyScene::Private
{
    QString filename;
    // The reason the last load gave up, for the box that names the file.
    QString loadFailure;
    // True once saveScene() has written the scene; false again after clear(), or when the name
    // comes from a file that was opened.
    bool savedTo = false;
    // Tells that there is something to save. Methods that must end in a known state set it last,
    // because addNode() and removeNode() raise it on the way.
    bool changed = false;

    KyTime time = 0;
    // Ticks per frame. getFrame() and doRealTimePlay() divide by it, so it must stay at 1 or more;
    // setTimeStep() and loadSection() both refuse less.
    KyTime timeStep = kyDefaultTimeStep;
    KyTimeRange playRange = KyTimeRange::wholeTimeLine();
    KyTimeRange animRange = KyTimeRange::wholeTimeLine();
    bool playing = false;
    bool looping = true;
    bool timeEditOpen = false;

    // The node list keeps the order of adding; the set answers "listed yet?" for large scenes.
    QList<KyNode*> nodes;
    // Must hold the same nodes as the list; addNode() and removeNode() change the two together.
    QSet<KyNode*> nodeSet;
    // Which of the forwarded node signals the scene follows, for every node.
    bool followed[kySceneForwardedCount] = {};
    // In the order of selection, not of the node list. updateSelection() takes the next primary
    // node from its front.
    QList<KyNode*> selectedNodes;
    KyNode* highlight = nullptr;
    QList<KySkeleton*> skeletons;
    QList<KySkeleton*> selectedSkeletons;
    QList<KyLight*> lights;
    QList<KyLight*> selectedLights;
    QList<KyCamera*> cameras;
    QList<KyCamera*> selectedCameras;
    KyNode* primary = nullptr;
    QList<KyWSModifier*> wsModifiers;
    QList<KyTimeRange> timeSelection;
    KyBackdrop* backdrop = nullptr;
    KyAudioClip* audio = nullptr;
    int audioStartFrame = 0;
    QList<KySceneData*> dataItems;

    // While a file is read: the loaded "Default Camera" that stands in for the scene's own, and
    // the labels in use by kind, gathered at the first node.
    KyCamera* cameraToReplace = nullptr;
    bool labelsGathered = false;
    QSet<QString> cameraLabels;
    QSet<QString> lightLabels;
    QSet<QString> skeletonLabels;
    QSet<QString> nodeLabels;

    // These three belong to the scene between beginTimeEdit() and finishTimeEdit(), and are null
    // outside a time edit.
    KySceneTimeChangeUndoItem* pendingTime = nullptr;
    KyScenePlayRangeChangeUndoItem* pendingPlayRange = nullptr;
    KySceneAnimRangeChangeUndoItem* pendingAnimRange = nullptr;

    // What a file's read changes, kept while it runs: a read that fails gives the scene back as
    // it was, with nothing of the damaged file in it, and one that succeeds lets go of what it
    // replaced. The undo stack records none of it.
    struct LoadRollback
    {
        // The nodes from before the read. A node that is listed when the read fails and is not in
        // here came from the file.
        QSet<const KyNode*> nodes;
        QList<KyWSModifier*> wsModifiers;
        QList<KySceneData*> dataItems;
        // Out of the scene until the read is over: the default camera that the file's own is to
        // stand in for, and the backdrop the file replaced.
        KyNode* camera = nullptr;
        KyBackdrop* backdrop = nullptr;
        // Has a reference of its own, since setAudio() drops the scene's as soon as the file
        // brings another clip.
        KyAudioClip* audio = nullptr;
        int audioStartFrame = 0;
        KyTime time = 0;
        KyTime timeStep = 0;
        KyTimeRange playRange;
        KyTimeRange animRange;
        // One entry for each view, with null and an invalid colour where there was no view. The
        // pointers are guarded, as a camera can be deleted while the file is read.
        QList<QPointer<KyCamera>> viewCameras;
        QList<QColor> viewBackgrounds;
        bool changed = false;
    };
    // Set while readSceneFile() runs. setPointer() looks at it to decide whether a replaced
    // backdrop is kept or goes the usual way.
    std::unique_ptr<LoadRollback> rollback;

    ~Private()
    {
        // Set here only if the scene goes in the middle of a time edit.
        delete pendingTime;
        delete pendingPlayRange;
        delete pendingAnimRange;
    }
};

KyScene::KyScene() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Scene"));
    if (kyApp) {
        // Passing this as the context ends the connection together with the scene, whose pointer
        // the lambda captures.
        connect(kyApp, &KyApp::saveStateScript, this, [this](KyScript* script) { saveState(*script); });
        // A playback loop runs until something stops it, so without this it would go on after the
        // last window has closed.
        connect(kyApp, &QGuiApplication::lastWindowClosed, this, &KyScene::pause);
        if (KyRenderMgr* renderMgr = kyApp->getRenderMgr()) {
            // A manager made after an earlier application object already holds its renderers.
            QListIterator<KyRenderer*> renderers = renderMgr->rendererIterator();
            while (renderers.hasNext())
                addRenderer(renderers.next());
            connect(renderMgr, &KyRenderMgr::rendererAdded, this, &KyScene::addRenderer);
        }
    }
}

KyScene::~KyScene()
{
    // clear() drops the audio as well, so the release below matters only when clear() gave up
    // early in its catch block. The backdrop is not touched by clear() and has to be deleted here.
    clear();
    delete d->backdrop;
    d->backdrop = nullptr;
    if (d->audio)
        d->audio->unref();
    d->audio = nullptr;
}

void KyScene::init()
{
    clear();
    // Meant to run once: another call would add these connections again, and each signal of the
    // import manager would then be relayed twice.
    if (kyApp && kyApp->getImportMgr()) {
        KyImportMgr* importMgr = kyApp->getImportMgr();
        connect(importMgr, &KyImportMgr::fileImportStarting, this, &KyScene::sceneLoadStarting);
        connect(importMgr, &KyImportMgr::fileImported, this, &KyScene::sceneLoaded);
    }
    // clear() leaves the backdrop alone, so one that is there already is kept.
    if (!d->backdrop) {
        d->backdrop = new KyBackdrop(this);
        connect(d->backdrop, &KyBackdrop::drawnDataChanged, this, &KyScene::drawnDataChanged);
    }
}

void KyScene::connectNotify(const QMetaMethod& signal)
{
    // Qt calls this when something connects to a signal of the scene. The first receiver of a
    // forwarded signal connects the nodes listed so far, and addNode() does so for those that come
    // later. followed is not reset when receivers leave, so the connections stay.
    KyBase::connectNotify(signal);
    const KySceneWire* wires = kySceneWires();
    for (int i = 0; i < kySceneForwardedCount; ++i) {
        if (d->followed[i] || signal.methodIndex() != wires[i].method)
            continue;
        d->followed[i] = true;
        for (KyNode* node : std::as_const(d->nodes))
            QMetaObject::connect(node, wires[i].signal, this, wires[i].method);
    }
}

void KyScene::addRenderer(KyRenderer* renderer)
{
    if (!renderer)
        return;
    // Signal to signal: a receiver that listens to the scene hears of renders without knowing the
    // renderers.
    connect(renderer, &KyRenderer::aboutToRender, this, &KyScene::aboutToRender);
    connect(renderer, &KyRenderer::renderFinished, this, &KyScene::renderFinished);
}

// ---------------------------------------------------------------------------------------------
// Nodes

bool KyScene::addNode(KyNode* node)
{
    if (!node) {
        qWarning("NULL pointer passed to KyScene::addNode()");
        return false;
    }
    // Adding a listed node again succeeds and changes nothing, so callers need not look first.
    if (d->nodeSet.contains(node))
        return true;
    if (kySceneCanPush())
        kyUndoStack->push(new NodeListUndoItem(node, true));
    d->nodes.append(node);
    d->nodeSet.insert(node);
    KyScriptOwnership::take(node);
    const int kind = kySceneKindOf(node);
    // A bone is listed among the nodes but under no kind, and its parent object is left as it is.
    // For other nodes the scene becomes the parent, and so deletes those still in it at its end.
    if (!(kind & kySceneBone)) {
        node->setParent(this);
        if (kind & kySceneSkeleton) {
            d->skeletons.append(static_cast<KySkeleton*>(node));
            emit skeletonAdded(static_cast<KySkeleton*>(node));
            emit skeletonListChanged();
        } else if (kind & kySceneLight) {
            d->lights.append(kySceneFiled<KyLight>(node));
            emit lightAdded(kySceneFiled<KyLight>(node));
            emit lightListChanged();
        } else if (kind & kySceneCamera) {
            d->cameras.append(kySceneFiled<KyCamera>(node));
            emit cameraAdded(kySceneFiled<KyCamera>(node));
            emit cameraListChanged();
        }
    }
    // The signals of the kind go out before the general ones. The node is in its lists by now, so
    // a receiver can look it up.
    emit nodeAdded(node);
    emit nodeListChanged();
    emit drawnDataChanged();
    // The node gets its scene before setPrimarySelection() below may select it, so that the
    // selection has a scene to report to.
    node->setListingScene(this);
    kySceneWireNode(node, this, d->followed, true);
    // The first skeleton added while there is no primary selection becomes it, and is selected by
    // that.
    if (!d->primary && (kind & kySceneSkeleton))
        setPrimarySelection(node);
    d->changed = true;
    return true;
}

bool KyScene::removeNode(KyNode* node)
{
    // Without keep, a node that no undo item takes is deleted, except during an undo or redo. The
    // caller's pointer may be dead after this.
    return removeNode(node, false);
}

bool KyScene::removeNode(KyNode* node, bool keep)
{
    if (!node) {
        qWarning("NULL pointer passed to KyScene::removeNode()");
        return false;
    }
    // Announced while the node and its children are still in place, so receivers can read them one
    // last time.
    emit node->aboutToBeRemoved();
    emit aboutToRemoveNode(node);
    // Children go first, and from the last to the first, because each removal takes the child out
    // of this node's list and would shift those behind it.
    for (int i = node->getNumNodeChildren() - 1; i >= 0; --i)
        removeNode(node->getNodeChild(i), keep);
    if (node == d->highlight)
        d->highlight = nullptr;
    if (!d->nodeSet.remove(node))
        return false;
    d->nodes.removeOne(node);
    // Deselecting leads to updateSelection(), which takes the node out of the selected lists and
    // finds another primary node. It has to happen while the node still knows its scene.
    node->select(false);
    if (KyNode* parent = node->getNodeParent())
        parent->removeNodeChild(node);
    node->setListingScene(nullptr);
    kySceneWireNode(node, this, d->followed, false);
    // Decides who owns the node from here: the undo item, the caller who asked to keep it, or
    // nobody, and then it is deleted at the end. During an undo or redo it is not deleted, as the
    // step that is running needs it.
    bool deleteNode = false;
    if (kySceneCanPush())
        kyUndoStack->push(new NodeListUndoItem(node, false));
    else
        deleteNode = !keep && !kySceneInUndoRedo();
    const int kind = kySceneKindOf(node);
    if (!(kind & kySceneBone)) {
        // Without this the scene would still own the node as its child and delete it in the end,
        // under whoever holds it now.
        node->setParent(nullptr);
        if ((kind & kySceneSkeleton) && d->skeletons.removeOne(static_cast<KySkeleton*>(node))) {
            emit skeletonRemoved(static_cast<KySkeleton*>(node));
            emit skeletonListChanged();
        }
        if ((kind & kySceneLight) && d->lights.removeOne(kySceneFiled<KyLight>(node))) {
            emit lightRemoved(kySceneFiled<KyLight>(node));
            emit lightListChanged();
        }
        // A light is a camera too, though only the light list holds it.
        const bool camera = (kind & kySceneCamera) && d->cameras.removeOne(kySceneFiled<KyCamera>(node));
        if (camera || (kind & kySceneLight)) {
            emit cameraRemoved(kySceneFiled<KyCamera>(node));
            emit cameraListChanged();
        }
    }
    emit node->removed();
    emit nodeRemoved(node);
    emit nodeListChanged();
    emit drawnDataChanged();
    // Comes after the signals, so that their receivers still get a live node.
    if (deleteNode)
        delete node;
    d->changed = true;
    return true;
}

void KyScene::removeSelected()
{
    // The hold spans the whole loop and is accepted once, under one name. Each removal deselects
    // its node and so shortens the list, which is why the first entry is taken until none is left.
    KyUndoStackHold hold;
    while (!d->selectedNodes.isEmpty()) {
        KyNode* node = d->selectedNodes.first();
        // A bone goes with its whole figure; one without a skeleton goes alone, so the loop ends.
        if (node->inherits("KyBone")) {
            if (KySkeleton* skeleton = node->getSkeleton())
                node = skeleton;
        }
        if (!removeNode(node)) {
            // A selected node the scene does not hold would stay selected for ever.
            d->selectedNodes.removeOne(node);
        }
    }
    hold.accept(tr("Delete"));
}

void KyScene::removeAllLights()
{
    KyUndoStackHold hold;
    // removeNode() takes the light out of this list, and that is what ends the loop.
    while (!d->lights.isEmpty())
        removeNode(kySceneNodeOf(d->lights.first()));
    hold.accept(tr("Delete Lights"));
}

void KyScene::removeAllCameras()
{
    KyUndoStackHold hold;
    // Lights are not in this list and stay, although they have the camera class too.
    while (!d->cameras.isEmpty())
        removeNode(kySceneNodeOf(d->cameras.first()));
    hold.accept(tr("Delete Cameras"));
}

// ---------------------------------------------------------------------------------------------
// Selection

void KyScene::updateSelection(KyNode* node, bool onOff)
{
    // Called when a node's selection has changed. Nothing here looks for duplicates, so a change
    // must be reported once: a second report of true would list the node twice, and a single
    // removal would then leave an entry behind.
    if (!node)
        return;
    auto file = [onOff](auto& list, auto* item) {
        if (onOff)
            list.append(item);
        else
            list.removeOne(item);
    };
    // Separate tests and not a chain, so a light is filed among the selected lights and the
    // selected cameras, unlike in the lists of all nodes.
    if (node->inherits("KySkeleton")) {
        file(d->selectedSkeletons, static_cast<KySkeleton*>(node));
        emit skeletonSelectionListChanged();
    }
    if (node->inherits("KyLight")) {
        file(d->selectedLights, kySceneFiled<KyLight>(node));
        emit lightSelectionListChanged();
    }
    if (node->inherits("KyCamera")) {
        file(d->selectedCameras, kySceneFiled<KyCamera>(node));
        emit cameraSelectionListChanged();
    }
    if (onOff) {
        d->selectedNodes.append(node);
        emit nodeSelectionListChanged();
        return;
    }
    d->selectedNodes.removeOne(node);
    // When the primary node is deselected, the one selected earliest takes over, or null if none
    // is left. With A, B and C selected in that order and A primary, deselecting A makes B
    // primary.
    if (node == d->primary) {
        d->primary = d->selectedNodes.isEmpty() ? nullptr : d->selectedNodes.first();
        emit primarySelectionChanged(d->primary);
    }
    emit nodeSelectionListChanged();
}

bool KyScene::setPrimarySelection(KyNode* node)
{
    if (node == d->primary)
        return true;
    if (kySceneCanPush())
        kyUndoStack->push(new KyScenePrimSelectUndoItem(this));
    // Null does not simply clear the primary selection: the first selected node in the order of
    // the node list steps in. It stays null when nothing is selected.
    if (!node) {
        for (KyNode* candidate : std::as_const(d->nodes)) {
            if (candidate->isSelected()) {
                node = candidate;
                break;
            }
        }
    }
    // Assigned before select(), so that the updateSelection() which follows from it finds the new
    // primary node in place.
    d->primary = node;
    if (node && !node->isSelected())
        node->select(true);
    emit primarySelectionChanged(node);
    emit drawnDataChanged();
    return true;
}

void KyScene::selectAllNodes(bool onOff)
{
    // A copy, because select() leads to signals whose receivers may change the scene's list during
    // the loop.
    const QList<KyNode*> nodes = d->nodes;
    for (KyNode* node : nodes)
        node->select(onOff);
}

void KyScene::selectAllSkeletons(bool onOff)
{
    const QList<KySkeleton*> skeletons = d->skeletons;
    for (KySkeleton* skeleton : skeletons)
        skeleton->select(onOff);
}

void KyScene::setHighlightNode(KyNode* node)
{
    if (node == d->highlight)
        return;
    d->highlight = node;
    emit highlightNodeChanged(node);
}

// ---------------------------------------------------------------------------------------------
// World-space modifiers, data items, backdrop and audio

unsigned int KyScene::addWSModifier(KyWSModifier* modifier)
{
    return addWSModifier(modifier, -1);
}

unsigned int KyScene::addWSModifier(KyWSModifier* modifier, int index)
{
    if (!modifier) {
        qWarning("NULL pointer passed to KyScene::addWSModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // A modifier is in the stack once at most. Adding it again succeeds but does not move it to
    // the new index.
    if (d->wsModifiers.contains(modifier))
        return KY_NO_ERROR;
    if (kySceneCanPush())
        kyUndoStack->push(new WSModifierListUndoItem(modifier, true));
    // An index outside the list appends. With three modifiers, 1 puts the new one before the
    // second, while -1, 3 and 9 all put it at the end.
    if (index >= 0 && index < d->wsModifiers.size())
        d->wsModifiers.insert(index, modifier);
    else
        d->wsModifiers.append(modifier);
    modifier->setParent(this);
    KyScriptOwnership::take(modifier);
    connect(modifier, &KyWSModifier::currentValueChanged, this, &KyScene::drawnDataChanged);
    emit wsModifierAdded(modifier);
    emit wsModifierStackChanged();
    return KY_NO_ERROR;
}

unsigned int KyScene::removeWSModifier(KyWSModifier* modifier)
{
    return removeWSModifier(modifier, false);
}

unsigned int KyScene::removeWSModifier(KyWSModifier* modifier, bool keep)
{
    if (!modifier) {
        qWarning("NULL pointer passed to KyScene::removeWSModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!d->wsModifiers.contains(modifier))
        return KY_ITEM_DOES_NOT_EXIST;
    emit modifier->aboutToBeRemoved();
    // Ownership is settled as for a node in removeNode(). The undo item is made before the
    // modifier leaves the list, while its place can still be read.
    bool deleteModifier = false;
    if (kySceneCanPush())
        kyUndoStack->push(new WSModifierListUndoItem(modifier, false));
    else
        deleteModifier = !keep && !kySceneInUndoRedo();
    d->wsModifiers.removeOne(modifier);
    disconnect(modifier, &KyWSModifier::currentValueChanged, this, &KyScene::drawnDataChanged);
    modifier->setParent(nullptr);
    emit modifier->removed();
    emit wsModifierRemoved(modifier);
    emit wsModifierStackChanged();
    // Last again, since the signals above still hand the modifier out.
    if (deleteModifier)
        delete modifier;
    return KY_NO_ERROR;
}

unsigned int KyScene::addDataItem(KySceneData* item)
{
    if (!item) {
        qWarning("NULL pointer passed to KyScene::addDataItem()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Items are found by name, so a name may occur once. A refused item remains the caller's.
    if (findDataItem(item->objectName()))
        return KY_NAME_NOT_UNIQUE;
    d->dataItems.append(item);
    KyScriptOwnership::take(item);
    return KY_NO_ERROR;
}

unsigned int KyScene::removeDataItem(KySceneData* item)
{
    // The item is taken out but not deleted; it is the caller's again.
    return d->dataItems.removeOne(item) ? KY_NO_ERROR : KY_ITEM_DOES_NOT_EXIST;
}

KySceneData* KyScene::findDataItem(const QString& name) const
{
    return KyCustomData::findItem(d->dataItems, name);
}

void KyScene::setBackdrop(KyBackdrop* backdrop)
{
    if (backdrop == d->backdrop)
        return;
    // With undo the old backdrop passes to the item. Without it nobody is left to hold the old
    // one, so it is deleted.
    if (kySceneCanPush()) {
        kyUndoStack->push(new KySceneBackdropUndoItem(this, d->backdrop));
        swapBackdrop(backdrop);
        return;
    }
    delete swapBackdrop(backdrop);
}

KyBackdrop* KyScene::swapBackdrop(KyBackdrop* backdrop)
{
    // The caller gets the old backdrop, which may be null, and has to keep or delete it. Its
    // signal is cut, or changes made to it outside the scene would still ask for a redraw.
    KyBackdrop* previous = d->backdrop;
    if (previous) {
        disconnect(previous, &KyBackdrop::drawnDataChanged, this, &KyScene::drawnDataChanged);
        // Out of the scene it belongs to an undo item or to nobody, never to the scene's children.
        previous->setParent(nullptr);
    }
    d->backdrop = backdrop;
    if (backdrop) {
        backdrop->setParent(this);
        KyScriptOwnership::take(backdrop);
        connect(backdrop, &KyBackdrop::drawnDataChanged, this, &KyScene::drawnDataChanged);
    }
    emit drawnDataChanged();
    return previous;
}

KyBackdrop* KyScene::getBackdrop() const
{
    return d->backdrop;
}

void KyScene::setAudio(KyAudioClip* clip)
{
    setAudio(clip, 0);
}

void KyScene::setAudio(KyAudioClip* clip, int startFrame)
{
    // The start frame is part of the setting, so the same clip at another frame counts as a
    // change.
    if (clip == d->audio && startFrame == d->audioStartFrame)
        return;
    if (kySceneCanPush())
        kyUndoStack->push(new KySceneAudioUndoItem(this));
    // The swap leaves the old clip in the variable, and the unref() then drops the reference that
    // the scene had on it.
    swapAudio(clip, startFrame);
    if (clip)
        clip->unref();
}

// Takes over the caller's reference to clip and hands back the scene's reference to the old one.
void KyScene::swapAudio(KyAudioClip*& clip, int& startFrame)
{
    if (clip) {
        // The scene's new reference is taken before the swap. If the same clip is set at another
        // start frame, its count goes up by one here and back down in setAudio(), without reaching
        // zero in between.
        clip->ref();
        KyScriptOwnership::take(clip);
    }
    std::swap(clip, d->audio);
    std::swap(startFrame, d->audioStartFrame);
    d->changed = true;
}

KyAudioClip* KyScene::getAudio() const
{
    return d->audio;
}

int KyScene::getAudioStartFrame() const
{
    return d->audioStartFrame;
}

// ---------------------------------------------------------------------------------------------
// The whole scene

void KyScene::clear()
{
    stopPlaying();
    if (kyApp)
        kyApp->startProgress(tr("Clearing scene"), 0, false);
    // An exception ends the clearing but not the method: the progress is still closed and the
    // default camera still made.
    try {
        emit sceneClearStarting();
        selectAllNodes(false);
        // The first node is removed until the list is empty, since one removal can take several
        // nodes with it.
        while (!d->nodes.isEmpty())
            removeNode(d->nodes.first());
        while (!d->wsModifiers.isEmpty())
            removeWSModifier(d->wsModifiers.first());
        d->selectedNodes.clear();
        d->skeletons.clear();
        d->selectedSkeletons.clear();
        d->lights.clear();
        d->selectedLights.clear();
        d->cameras.clear();
        d->selectedCameras.clear();
        d->highlight = nullptr;
        d->primary = nullptr;

        // Comes after the removals, because these may have pushed items that hold the removed
        // nodes and modifiers.
        if (kyUndoStack)
            kyUndoStack->clearAll();

        setTime(0);
        // The animation range is set first, because setPlayRange() cuts its range to it.
        setAnimRange(kySceneNewRange);
        setPlayRange(d->animRange);
        // Narrowing the ranges keeps the time inside the old play range, which may not hold 0.
        setTime(0);

        d->filename.clear();
        d->savedTo = false;
        setAudio(nullptr, 0);

        // The list is emptied before the items are deleted, so that nothing called meanwhile can
        // find a deleted item in it.
        const QList<KySceneData*> items = d->dataItems;
        d->dataItems.clear();
        qDeleteAll(items);

        emit sceneFilenameChanged(d->filename);
        emit sceneCleared();
        emit drawnDataChanged();
    } catch (...) {
        qDebug("Error in KyScene::clear()");
    }
    if (kyApp) {
        kyApp->finishProgress();
        kyApp->log(QStringLiteral("*** Scene Cleared ***"));
    }
    createDefaultCamera();
    update();
    // Has to be last, as the default camera went in through addNode(), which marks the scene as
    // changed.
    d->changed = false;
}

void KyScene::createDefaultCamera()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // The setting counts as on when there is no settings manager.
    if (settings && !settings->getBoolValue(QStringLiteral("CamOnNew"), true))
        return;
    const QString name = tr("Default Camera");
    // A camera of the default name, or one that is not a view's own, is enough. Only when the
    // views' cameras are the sole ones is another made.
    for (KyCamera* camera : std::as_const(d->cameras)) {
        KyNode* node = kySceneNodeOf(camera);
        if (node->objectName() == name)
            return;
        // Asked by name through the meta-object. If that call fails the flag stays false, the
        // camera counts as an ordinary one, and no default camera is made.
        bool viewCamera = false;
        QMetaObject::invokeMethod(node, "isViewCamera", Qt::DirectConnection, Q_RETURN_ARG(bool, viewCamera));
        if (!viewCamera)
            return;
    }
    auto* camera = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
    camera->setObjectName(name);
    camera->setLabel(name);
    addNode(camera);
    if (Ky3DViewport* view = kySceneView(0))
        view->setCamera(camera);
}

void KyScene::update()
{
    for (KyNode* node : std::as_const(d->nodes))
        node->update(false);
}

void KyScene::invalidate()
{
    emit drawnDataChanged();
}

void KyScene::markChanged()
{
    d->changed = true;
}

bool KyScene::isChanged() const
{
    return d->changed;
}

bool KyScene::needsSave() const
{
    // A scene without nodes needs no saving, even if it was changed to become empty.
    return !d->nodes.isEmpty() && d->changed;
}

QString KyScene::getFilename() const
{
    return d->filename;
}

QString KyScene::getFilename(bool* savedTo) const
{
    // The pointer is optional. The flag tells a name the scene was saved to from one it was merely
    // opened from.
    if (savedTo)
        *savedTo = d->savedTo;
    return d->filename;
}

// ---------------------------------------------------------------------------------------------
// Lists and lookup

QListIterator<KyNode*> KyScene::nodeListIterator() const
{
    // QListIterator keeps its own copy of the list, so nodes can be added or removed while it
    // runs. It still yields the entries that were there at the start.
    return QListIterator<KyNode*>(d->nodes);
}

QListIterator<KySkeleton*> KyScene::skeletonListIterator() const
{
    return QListIterator<KySkeleton*>(d->skeletons);
}

QListIterator<KyLight*> KyScene::lightListIterator() const
{
    return QListIterator<KyLight*>(d->lights);
}

QListIterator<KyCamera*> KyScene::cameraListIterator() const
{
    return QListIterator<KyCamera*>(d->cameras);
}

QListIterator<KyWSModifier*> KyScene::wsModifierListIterator() const
{
    return QListIterator<KyWSModifier*>(d->wsModifiers);
}

QListIterator<KyNode*> KyScene::selectedNodeListIterator() const
{
    return QListIterator<KyNode*>(d->selectedNodes);
}

QListIterator<KySkeleton*> KyScene::selectedSkeletonListIterator() const
{
    return QListIterator<KySkeleton*>(d->selectedSkeletons);
}

QListIterator<KyLight*> KyScene::selectedLightListIterator() const
{
    return QListIterator<KyLight*>(d->selectedLights);
}

QListIterator<KyCamera*> KyScene::selectedCameraListIterator() const
{
    return QListIterator<KyCamera*>(d->selectedCameras);
}

QListIterator<KyTimeRange> KyScene::selectedTimeRangeListIterator() const
{
    return QListIterator<KyTimeRange>(d->timeSelection);
}

int KyScene::getNumNodes() const
{
    return int(d->nodes.size());
}

int KyScene::getNumSkeletons() const
{
    return int(d->skeletons.size());
}

int KyScene::getNumLights() const
{
    return int(d->lights.size());
}

int KyScene::getNumCameras() const
{
    return int(d->cameras.size());
}

int KyScene::getNumWSModifiers() const
{
    return int(d->wsModifiers.size());
}

KyNode* KyScene::getNode(int index) const
{
    return kySceneAt(d->nodes, index, "getNode");
}

QObjectList KyScene::getNodeList() const
{
    return kySceneObjectList(d->nodes);
}

KySkeleton* KyScene::getSkeleton(int index) const
{
    return kySceneAt(d->skeletons, index, "getSkeleton");
}

QObjectList KyScene::getSkeletonList() const
{
    return kySceneObjectList(d->skeletons);
}

KyNode* KyScene::getLight(int index) const
{
    return kySceneNodeOf(kySceneAt(d->lights, index, "getLight"));
}

QObjectList KyScene::getLightList() const
{
    return kySceneObjectList(d->lights);
}

KyNode* KyScene::getCamera(int index) const
{
    return kySceneNodeOf(kySceneAt(d->cameras, index, "getCamera"));
}

QObjectList KyScene::getCameraList() const
{
    return kySceneObjectList(d->cameras);
}

KyWSModifier* KyScene::getWSModifier(int index) const
{
    return kySceneAt(d->wsModifiers, index, "getWSModifier");
}

QObjectList KyScene::getWSModifierList() const
{
    return kySceneObjectList(d->wsModifiers);
}

KyNode* KyScene::findNode(const QString& name) const
{
    // The flag picks the text to compare: false for the object name, true for the label. The last
    // argument is just the name used in the warning.
    return kySceneFind(d->nodes, name, false, "findNode");
}

KyNode* KyScene::findNodeByLabel(const QString& label) const
{
    return kySceneFind(d->nodes, label, true, "findNodeByLabel");
}

KySkeleton* KyScene::findSkeleton(const QString& name) const
{
    return kySceneFind(d->skeletons, name, false, "findSkeleton");
}

KySkeleton* KyScene::findSkeletonByLabel(const QString& label) const
{
    return kySceneFind(d->skeletons, label, true, "findSkeletonByLabel");
}

KyNode* KyScene::findCamera(const QString& name) const
{
    return kySceneNodeOf(kySceneFind(d->cameras, name, false, "findCamera"));
}

KyNode* KyScene::findCameraByLabel(const QString& label) const
{
    return kySceneNodeOf(kySceneFind(d->cameras, label, true, "findCameraByLabel"));
}

KyNode* KyScene::findLight(const QString& name) const
{
    return kySceneNodeOf(kySceneFind(d->lights, name, false, "findLight"));
}

KyNode* KyScene::findLightByLabel(const QString& label) const
{
    return kySceneNodeOf(kySceneFind(d->lights, label, true, "findLightByLabel"));
}

int KyScene::findNodeIndex(const KyNode* node) const
{
    if (!node) {
        qWarning("NULL pointer passed to KyScene::findNodeIndex()");
        return -1;
    }
    // The const_cast serves indexOf(), which takes the list's own pointer type; the node is not
    // changed. A node that is not listed gives -1 as well.
    return int(d->nodes.indexOf(const_cast<KyNode*>(node)));
}

int KyScene::findSkeletonIndex(const KySkeleton* skeleton) const
{
    if (!skeleton) {
        qWarning("NULL pointer passed to KyScene::findSkeletonIndex()");
        return -1;
    }
    return int(d->skeletons.indexOf(const_cast<KySkeleton*>(skeleton)));
}

KyNode* KyScene::getPrimarySelection() const
{
    return d->primary;
}

int KyScene::getNumSelectedNodes() const
{
    return int(d->selectedNodes.size());
}

KyNode* KyScene::getSelectedNode(int index) const
{
    return kySceneAt(d->selectedNodes, index, "getSelectedNode");
}

QObjectList KyScene::getSelectedNodeList() const
{
    return kySceneObjectList(d->selectedNodes);
}

int KyScene::getNumSelectedSkeletons() const
{
    return int(d->selectedSkeletons.size());
}

KySkeleton* KyScene::getSelectedSkeleton(int index) const
{
    return kySceneAt(d->selectedSkeletons, index, "getSelectedSkeleton");
}

QObjectList KyScene::getSelectedSkeletonList() const
{
    return kySceneObjectList(d->selectedSkeletons);
}

int KyScene::getNumSelectedLights() const
{
    return int(d->selectedLights.size());
}

KyNode* KyScene::getSelectedLight(int index) const
{
    return kySceneNodeOf(kySceneAt(d->selectedLights, index, "getSelectedLight"));
}

QObjectList KyScene::getSelectedLightList() const
{
    return kySceneObjectList(d->selectedLights);
}

int KyScene::getNumSelectedCameras() const
{
    return int(d->selectedCameras.size());
}

KyNode* KyScene::getSelectedCamera(int index) const
{
    return kySceneNodeOf(kySceneAt(d->selectedCameras, index, "getSelectedCamera"));
}

QObjectList KyScene::getSelectedCameraList() const
{
    return kySceneObjectList(d->selectedCameras);
}

KyNode* KyScene::getHighlightNode() const
{
    return d->highlight;
}

// ---------------------------------------------------------------------------------------------
// Time

KyTime KyScene::getTime() const
{
    return d->time;
}

int KyScene::getFrame() const
{
    // Whole frames, cut towards zero: time 1000 at a step of 160 is frame 6, which starts at 960.
    return d->time / d->timeStep;
}

KyTime KyScene::getTimeStep() const
{
    return d->timeStep;
}

bool KyScene::isPlaying() const
{
    return d->playing;
}

bool KyScene::isLoopingEnabled() const
{
    return d->looping;
}

KyTimeRange KyScene::getPlayRange() const
{
    return d->playRange;
}

KyTimeRange KyScene::getAnimRange() const
{
    return d->animRange;
}

int KyScene::getNumSelectedTimeRanges() const
{
    return int(d->timeSelection.size());
}

bool KyScene::isTimeEditing() const
{
    return d->timeEditOpen;
}

void KyScene::setTime(KyTime time)
{
    // The same time again gives no undo item and no signal, so a receiver that sets it back to the
    // scene ends here.
    if (time == d->time)
        return;
    // timeChanging goes out while getTime() still gives the old time, and timeChanged after the
    // new one is in place. The undo item is also made in between, so that it finds the old value.
    emit timeChanging(time);
    if (!d->timeEditOpen && kySceneCanPush())
        kyUndoStack->push(new KySceneTimeChangeUndoItem(this));
    // No limit is applied here. stepTime() and clampTimeIntoPlayRange() are what keep the time
    // inside the play range.
    d->time = time;
    emit timeChanged(time);
    emit drawnDataChanged();
}

void KyScene::setFrame(int frame)
{
    setTime(kySceneClampedTime(qint64(frame) * d->timeStep));
}

void KyScene::stepTime()
{
    stepTime(1, true);
}

void KyScene::stepTime(int frames)
{
    stepTime(frames, true);
}

void KyScene::stepTime(int frames, bool forward)
{
    // The result stops at the end of the play range that lies in the direction of travel. From
    // 4700, with a step of 160 and a range that ends at 4800, one frame forward would be 4860 and
    // becomes 4800.
    const qint64 delta = qint64(d->timeStep) * frames;
    if (forward) {
        const KyTime t = kySceneClampedTime(qint64(d->time) + delta);
        setTime(t > d->playRange.end ? d->playRange.end : t);
    } else {
        const KyTime t = kySceneClampedTime(qint64(d->time) - delta);
        setTime(t < d->playRange.start ? d->playRange.start : t);
    }
}

void KyScene::setTimeStep(KyTime step)
{
    if (step < 1) {
        qWarning("Invalid time step %d passed to KyScene::setTimeStep()", int(step));
        return;
    }
    if (step == d->timeStep)
        return;
    if (kySceneCanPush())
        kyUndoStack->push(new KySceneTimeStepChangeUndoItem(this));
    d->timeStep = step;
    emit timeStepChanged(step);
    emit drawnDataChanged();
}

void KyScene::clampTimeIntoPlayRange()
{
    // Goes through setTime(), so the move is signalled and, outside a time edit, recorded as a
    // step of its own.
    if (d->time < d->playRange.start)
        setTime(d->playRange.start);
    else if (d->time > d->playRange.end)
        setTime(d->playRange.end);
}

void KyScene::setPlayRange(KyTimeRange range)
{
    if (range == d->playRange)
        return;
    if (!d->timeEditOpen && kySceneCanPush())
        kyUndoStack->push(new KyScenePlayRangeChangeUndoItem(this));
    // The ends are put in order before the cut. With an animation range of 0 to 4800, a range
    // given as 6000 to 1200 becomes 1200 to 6000 and then 1200 to 4800.
    if (range.end < range.start)
        std::swap(range.start, range.end);
    range.start = std::max(range.start, d->animRange.start);
    range.end = std::min(range.end, d->animRange.end);
    if (range.end < range.start)
        std::swap(range.start, range.end);
    d->playRange = range;
    emit playRangeChanged(d->playRange);
    clampTimeIntoPlayRange();
}

void KyScene::setPlayRange(int start, int end)
{
    setPlayRange(KyTimeRange(start, end));
}

void KyScene::setAnimRange(int start, int end)
{
    setAnimRange(KyTimeRange(start, end));
}

void KyScene::setAnimRange(KyTimeRange range)
{
    if (range == d->animRange)
        return;
    if (!d->timeEditOpen && kySceneCanPush())
        kyUndoStack->push(new KySceneAnimRangeChangeUndoItem(this));
    if (range.end < range.start)
        std::swap(range.start, range.end);
    d->animRange = range;
    // The play range has to lie inside the new animation range. Where the two overlap, cutting is
    // enough; where they do not, the other end moves as well: playing 6000 to 9600 with an
    // animation range of 0 to 4800 turns into 0 to 4800.
    KyTimeRange& play = d->playRange;
    bool playChanged = false;
    if (play.start < range.start) {
        play.start = range.start;
        if (play.end < play.start)
            play.end = range.end;
        playChanged = true;
    }
    if (play.end > range.end) {
        play.end = range.end;
        if (play.start > play.end)
            play.start = range.start;
        playChanged = true;
    }
    // Both ranges are final before either signal goes out, so a receiver sees a pair that fits
    // together.
    emit animRangeChanged(d->animRange);
    if (playChanged)
        emit playRangeChanged(d->playRange);
    clampTimeIntoPlayRange();
}

void KyScene::beginTimeEdit()
{
    if (d->timeEditOpen)
        return;
    // The items made here take the values as they are now. Until finishTimeEdit() the setters of
    // time and ranges push nothing, so a long run of small changes ends as one undo item for each
    // value at most.
    d->timeEditOpen = true;
    delete d->pendingTime;
    delete d->pendingPlayRange;
    delete d->pendingAnimRange;
    d->pendingTime = new KySceneTimeChangeUndoItem(this);
    d->pendingPlayRange = new KyScenePlayRangeChangeUndoItem(this);
    d->pendingAnimRange = new KySceneAnimRangeChangeUndoItem(this);
}

void KyScene::finishTimeEdit()
{
    if (!d->timeEditOpen)
        return;
    // The items are taken out of the scene's keeping before the stack is asked. One that is not
    // pushed, because its value did not change or the stack takes nothing, is deleted by its
    // unique_ptr.
    d->timeEditOpen = false;
    std::unique_ptr<KySceneTimeChangeUndoItem> time(std::exchange(d->pendingTime, nullptr));
    std::unique_ptr<KyScenePlayRangeChangeUndoItem> playRange(std::exchange(d->pendingPlayRange, nullptr));
    std::unique_ptr<KySceneAnimRangeChangeUndoItem> animRange(std::exchange(d->pendingAnimRange, nullptr));
    if (!kySceneCanPush())
        return;
    // getHeld() is the value from before the edit, so a time that was moved and brought back
    // leaves no item.
    if (time && time->getHeld() != d->time)
        kyUndoStack->push(time.release());
    if (playRange && playRange->getHeld() != d->playRange)
        kyUndoStack->push(playRange.release());
    if (animRange && animRange->getHeld() != d->animRange)
        kyUndoStack->push(animRange.release());
}

// ---------------------------------------------------------------------------------------------
// Time selection

void KyScene::selectRange(KyTimeRange range)
{
    selectRange(range, true);
}

void KyScene::selectRange(KyTimeRange range, bool add)
{
    // A reversed range is ignored. The list is kept in time order with overlapping ranges merged,
    // and the code below relies on that order.
    if (range.start > range.end)
        return;
    QList<KyTimeRange>& selection = d->timeSelection;
    if (add) {
        qsizetype first = 0;
        while (first < selection.size() && !selection.at(first).overlaps(range))
            ++first;
        if (first == selection.size()) {
            // Nothing to merge with, so the range goes before the first one that does not end
            // ahead of it. Adding 200 to 300 to the ranges 0 to 100 and 500 to 600 inserts it at
            // index 1.
            qsizetype at = 0;
            while (at < selection.size() && selection.at(at).end < range.start)
                ++at;
            selection.insert(at, range);
            emit timeSelectionChanged();
            return;
        }
        KyTimeRange& merged = selection[first];
        // Judged before the merge changes the ends. A range that was covered already alters
        // nothing and is not announced.
        const bool inside = merged.start <= range.start && range.end <= merged.end;
        // A plain union: the whole time line stays whole when a part of it is added.
        merged.start = std::min(merged.start, range.start);
        merged.end = std::max(merged.end, range.end);
        // The grown range may reach those behind it. With 0 to 100 and 200 to 300 selected, adding
        // 50 to 250 first gives 0 to 250, which then takes in the second range and ends as 0 to
        // 300.
        while (first + 1 < selection.size() && selection.at(first + 1).overlaps(selection.at(first))) {
            selection[first].end = std::max(selection.at(first).end, selection.at(first + 1).end);
            selection.removeAt(first + 1);
        }
        if (!inside)
            emit timeSelectionChanged();
        return;
    }
    bool changed = false;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        // A copy, because the entry itself is changed or removed below.
        KyTimeRange r = selection.at(i);
        if (!r.overlaps(range))
            continue;
        changed = true;
        if (r.start <= range.start && range.end <= r.end) {
            // The range is cut out of the middle: 0 to 4800 without 1000 to 2000 leaves 0 to 1000
            // and 2000 to 4800. The extra step of the index passes over the second piece, which is
            // done.
            selection[i] = KyTimeRange(r.start, range.start);
            selection.insert(i + 1, KyTimeRange(range.end, r.end));
            ++i;
        } else if (r.start < range.start) {
            // Only its tail lies in the range; a range that merely touches keeps its end.
            selection[i].end = range.start;
        } else if (r.end <= range.end) {
            selection.removeAt(i);
            // Steps back, so that the loop's increment lands on the entry that has moved into this
            // place.
            --i;
        } else {
            selection[i].start = range.end;
        }
    }
    if (changed)
        emit timeSelectionChanged();
}

void KyScene::selectAllTime(bool onOff)
{
    QList<KyTimeRange>& selection = d->timeSelection;
    // Nothing is signalled when the selection is already as asked: empty for off, the whole time
    // line for on.
    if (selection.isEmpty() && !onOff)
        return;
    if (onOff && !selection.isEmpty() && selection.first().isWholeTimeLine())
        return;
    selection.clear();
    if (onOff)
        selection.append(KyTimeRange::wholeTimeLine());
    emit timeSelectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Playback

void KyScene::play()
{
    play(true);
}

void KyScene::play(bool realTime)
{
    // play() returns only when playback is over. The loops let events through, so it can be called
    // again meanwhile, and such a call ends here.
    if (d->playing)
        return;
    KyViewportMgr* viewports = kySceneViewportMgr();
    if (viewports)
        viewports->startManipulation();
    d->playing = true;
    emit playbackStarted();
    if (realTime)
        doRealTimePlay();
    else
        doPlay();
    // The interface may have gone while the loop let events through.
    if (KyViewportMgr* now = kySceneViewportMgr(); now && now == viewports)
        now->endManipulation();
    emit playbackFinished();
}

void KyScene::pause()
{
    if (!d->playing)
        return;
    stopPlaying();
}

void KyScene::stopPlaying()
{
    // Clears the flag and no more. The loop in doPlay() or doRealTimePlay() sees it after the pass
    // it is in and returns to play(), which then emits playbackFinished().
    d->playing = false;
    if (d->audio)
        d->audio->pause();
}

void KyScene::loopPlayback(bool onOff)
{
    if (onOff == d->looping)
        return;
    d->looping = onOff;
    emit loopPlaybackChanged(onOff);
}

void KyScene::doPlay()
{
    // One step for each pass, however long it takes, so no frame is skipped. The last step is cut
    // to meet the end of the range; from there the time returns to the start, or playback stops at
    // the end without looping.
    while (d->playing) {
        if (d->time < d->playRange.end)
            setTime(kySceneClampedTime(std::min<qint64>(qint64(d->time) + d->timeStep, d->playRange.end)));
        else if (d->looping)
            setTime(d->playRange.start);
        else
            stopPlaying();
        update();
        // Lets the interface react; without it pause() could not be called by the user while the
        // loop runs.
        QCoreApplication::processEvents();
    }
}

void KyScene::doRealTimePlay()
{
    // A range without length has nothing to play and nothing to wrap by.
    if (d->playRange.end <= d->playRange.start) {
        stopPlaying();
        return;
    }
    if (d->audio)
        d->audio->setRate(1.0);
    QElapsedTimer clock;
    clock.start();
    // The time follows the clock since the start, not the sum of each pass's whole milliseconds:
    // passes quicker than a millisecond or a tick would never move it on.
    const qint64 startTime = d->time;
    // Ticks taken off by looping so far. The clock runs on through a wrap, so this grows by whole
    // lengths of the range.
    qint64 wrapped = 0;
    // The first step is taken at once. Receivers of its signals may call pause(), hence the check
    // of the flag that follows.
    setTime(kySceneClampedTime(std::min<qint64>(qint64(d->time) + d->timeStep, d->playRange.end)));
    if (!d->playing)
        return;
    bool audioPlaying = false;
    while (d->playing) {
        // Range and step are read anew for each pass, as the events handled at the end of the last
        // one may have changed them.
        const KyTimeRange range = d->playRange;
        const qint64 step = d->timeStep;
        // Ticks since the start: multiplied first and divided last, so that fractions of a tick
        // are not lost from one pass to the next.
        qint64 t = startTime + clock.nsecsElapsed() * kyTicksPerSecond / 1000000000 - wrapped;
        const qint64 audioStart = qint64(d->audioStartFrame) * step;
        if (t > range.end) {
            const qint64 length = qint64(range.end) - range.start;
            // Without looping the time goes back to the start of the range, whereas doPlay() stays
            // at the end.
            if (!d->looping || length <= 0) {
                setTime(range.start);
                stopPlaying();
                return;
            }
            // Rounds up to whole lengths, so a late pass can skip more than one loop. For the
            // range 0 to 4800 and t = 9700 it is (4900 + 4799) / 4800 = 2 lengths: back is 9600
            // and t becomes 100.
            const qint64 back = ((t - range.end + length - 1) / length) * length;
            t -= back;
            wrapped += back;
            // The clip has to follow the jump. Before its start frame it is paused, and inside its
            // span it is moved to the place that belongs to the new time.
            if (d->audio) {
                if (t < audioStart) {
                    d->audio->pause();
                    audioPlaying = false;
                } else if (t < audioStart + d->audio->getLength()) {
                    d->audio->setCurrentPosition(KyTime(t - audioStart));
                    d->audio->play();
                    audioPlaying = true;
                }
            }
        }
        // Only whole steps are shown: t = 1234 at a step of 160 gives 7 steps, 1120. More passes
        // within the same step set the same time again and signal nothing.
        setTime(kySceneClampedTime(t / step * step));
        // Starts the clip when the time comes into its span. The flag keeps later passes from
        // setting its position again, so from then on it runs by itself.
        if (d->audio && !audioPlaying && t >= audioStart && t < audioStart + d->audio->getLength()) {
            d->audio->setCurrentPosition(KyTime(t - audioStart));
            d->audio->play();
            audioPlaying = true;
        }
        update();
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------------------------
// File and configuration script

namespace {

// The numbers of the sections in a scene file. save() writes them and loadSection() switches on
// them, so a changed value would make existing files unreadable. The three with Old in their names
// are read but not written.
enum : short {
    kySceneTimeSection = 0x31,
    kySceneTimeStepSection = 0x32,
    kyScenePlayRangeSection = 0x33,
    kySceneAnimRangeSection = 0x34,
    kySceneNodesSection = 0x35,
    kySceneWSModifiersSection = 0x36,
    kySceneBackdropSection = 0x37,
    kySceneOldBackgroundsSection = 0x38,
    kySceneViewCamerasSection = 0x39,
    kySceneBackgroundsSection = 0x40,
    kySceneOldAudioSection = 0x41,
    kySceneOldAudioStartSection = 0x42,
    kySceneAudioSection = 0x43
};

// save() writes this many cameras and colours whether or not the views exist, and the load
// rollback records as many.
const int kySceneViewCount = 4;
const short kySceneAudioPointer = 0;

bool kySceneSetting(const char* key, bool defaultValue)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    return settings ? settings->getBoolValue(QString::fromLatin1(key), defaultValue) : defaultValue;
}

// The viewport's view, for an index among the existing views only.
Ky3DViewport* kySceneExistingView(int i)
{
    KyViewportMgr* mgr = kySceneViewportMgr();
    return mgr && i >= 0 && i < mgr->getNumViewports() ? kySceneView(i) : nullptr;
}

// "1 min 2.3 sec." of an elapsed time.
QString kySceneMinutesSeconds(qint64 ms)
{
    // 62345 ms give "1 min 2.3 sec."; the tenths are cut off, not rounded.
    return QStringLiteral("%1 min %2.%3 sec.").arg(ms / 60000).arg((ms / 1000) % 60).arg((ms / 100) % 10);
}

// The first of label, "label (2)", "label (3)" ... that used does not hold.
QString kySceneFreeLabel(const QString& label, const QSet<QString>& used)
{
    // With "Lamp" and "Lamp (2)" in use the result is "Lamp (3)". The caller has to add the result
    // to the set itself.
    if (!used.contains(label))
        return label;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(label).arg(n);
        if (!used.contains(candidate))
            return candidate;
    }
}

} // namespace

void KyScene::loadSection(KyInFile* file, short sectionId)
{
    // In a merge the present scene has priority: its time step, view cameras and backgrounds stay,
    // and its ranges can only grow.
    const bool merge = file->isMerge();
    switch (sectionId) {
    case kySceneTimeSection: {
        int time = 0;
        if (file->readInt(time) == 0)
            d->time = time;
        break;
    }
    case kySceneTimeStepSection: {
        int step = 0;
        // A step of 0 or less is not taken over, and the scene keeps the one it has.
        if (!merge && file->readInt(step) == 0 && step > 0) {
            d->timeStep = step;
            emit timeStepChanged(step);
        }
        break;
    }
    case kyScenePlayRangeSection:
    case kySceneAnimRangeSection: {
        KyTimeRange range;
        if (file->readTimeRange(range) != 0)
            break;
        const bool play = sectionId == kyScenePlayRangeSection;
        KyTimeRange& kept = play ? d->playRange : d->animRange;
        if (merge) {
            // A merge takes the union: 0 to 4800 with a file's 2400 to 9600 gives 0 to 9600. A
            // file range that fits already is passed over without a signal.
            if (range.start >= kept.start && range.end <= kept.end)
                break;
            range = KyTimeRange(std::min(range.start, kept.start), std::max(range.end, kept.end));
        }
        kept = range;
        if (play)
            emit playRangeChanged(kept);
        else
            emit animRangeChanged(kept);
        break;
    }
    case kySceneNodesSection:
    case kySceneWSModifiersSection:
    case kySceneDataItemsSection:
        // Reads references until the section yields no more. Their targets arrive in setPointer()
        // under the same section number, which is why the loop has no body.
        while (file->readPointer() == 0) {
        }
        break;
    case kySceneBackdropSection:
        file->readPointer();
        break;
    case kySceneAudioSection:
        readAudio(file);
        break;
    case kySceneOldAudioSection:
        // In a merge the scene's own clip stays, without the question that readAudio() asks.
        if (!(merge && d->audio))
            file->readPointer();
        break;
    case kySceneOldAudioStartSection: {
        int start = 0;
        if (!(merge && d->audio) && file->readInt(start) == 0)
            d->audioStartFrame = start;
        break;
    }
    case kySceneViewCamerasSection:
        if (!merge)
            readViewportCameras(file);
        break;
    case kySceneBackgroundsSection: {
        int count = 0;
        if (!merge && !kySceneSetting("IgnoreBGColor", false) && file->readInt(count) == 0)
            readViewportBackgrounds(file, count);
        break;
    }
    case kySceneOldBackgroundsSection:
        // This layout stores no count, so the fixed number of views is read.
        if (!merge && !kySceneSetting("IgnoreBGColor", false))
            readViewportBackgrounds(file, kySceneViewCount);
        break;
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyScene::readAudio(KyInFile* file)
{
    if (file->isMerge() && d->audio) {
        const int keep = KyMessageService::ask(
            QApplication::activeModalWidget(), KyMessageService::Question, tr("Keep Current Audio Settings"),
            tr("The file you are loading contains audio settings. Do you want to keep your current settings or "
               "load the new settings."),
            {tr("Keep"), tr("Load")}, 0, 0);
        // 0 is the first button, Keep. The rest of the section is then left unread.
        if (keep == 0)
            return;
    }
    int start = 0;
    if (file->readInt(start) != 0)
        return;
    // Set before the reference is read, because setPointer() hands this frame to setAudio()
    // together with the clip.
    d->audioStartFrame = start;
    file->readPointer();
}

void KyScene::readViewportCameras(KyInFile* file)
{
    int count = 0;
    if (file->readInt(count) != 0 || count < 0)
        return;
    // A failed read ends the loop, so a count larger than the section holds stops there.
    for (int i = 0; i < count && file->readPointer() == 0; ++i) {
    }
}

void KyScene::readViewportBackgrounds(KyInFile* file, int count)
{
    // A count that the section cannot hold is damage: nothing of it is taken.
    if (count < 0 || qint64(count) * 4 > file->getSectionBytesLeft())
        return;
    for (int i = 0; i < count; ++i) {
        // Read even if there is no such view, so that the next colour is taken from the right
        // place.
        int rgb = 0;
        if (file->readInt(rgb) != 0)
            return;
        if (Ky3DViewport* view = kySceneExistingView(i))
            view->setBackground(QColor::fromRgb(QRgb(unsigned(rgb))));
    }
}

void KyScene::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // The other half of the readPointer() calls: takes the object for a reference of that section.
    // In the sections of this class a null target leaves the scene as it is.
    switch (sectionId) {
    case kySceneNodesSection:
        if (target)
            fileNode(static_cast<KyNode*>(target->assertCast("KyNode")));
        break;
    case kySceneWSModifiersSection:
        if (target)
            addWSModifier(static_cast<KyWSModifier*>(target->assertCast("KyWSModifier")), -1);
        break;
    case kySceneBackdropSection:
        // A scene always has its backdrop: a missing one keeps the present one. The scene's
        // own waits for the end of the read, which may give it back.
        if (!target)
            break;
        // For the first backdrop of a read the scene's own goes into the rollback instead of being
        // deleted. Another one in the same file must not overwrite that entry, so it goes through
        // setBackdrop().
        if (d->rollback && !d->rollback->backdrop)
            d->rollback->backdrop = swapBackdrop(static_cast<KyBackdrop*>(target->assertCast("KyBackdrop")));
        else
            setBackdrop(static_cast<KyBackdrop*>(target->assertCast("KyBackdrop")));
        break;
    case kySceneViewCamerasSection:
        if (target && target->inherits("KyCamera")) {
            // pointerId is the number of the view, as save() wrote it. A number beyond the
            // existing views is ignored.
            if (Ky3DViewport* view = kySceneExistingView(pointerId))
                view->setCamera(static_cast<KyCamera*>(static_cast<KyNode*>(target->assertCast("KyNode"))));
        }
        break;
    case kySceneOldAudioSection:
    case kySceneAudioSection:
        if (target)
            setAudio(static_cast<KyAudioClip*>(target->assertCast("KyAudioClip")), d->audioStartFrame);
        break;
    case kySceneDataItemsSection:
        if (target)
            addDataItem(static_cast<KySceneData*>(target->assertCast("KySceneData")));
        break;
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyScene::fileNode(KyNode* node)
{
    // Done once for each read, from the nodes that were there before it. The labels of nodes from
    // the file are added as they come, so a label is checked against the scene and the file alike.
    if (!d->labelsGathered) {
        d->labelsGathered = true;
        for (KyNode* listed : std::as_const(d->nodes)) {
            const QString label = listed->getLabel();
            const int kind = kySceneKindOf(listed);
            d->nodeLabels.insert(label);
            if (kind & kySceneSkeleton)
                d->skeletonLabels.insert(label);
            else if (kind & kySceneLight)
                d->lightLabels.insert(label);
            else if (kind & kySceneCamera)
                d->cameraLabels.insert(label);
        }
    }
    const int kind = kySceneKindOf(node);
    const QString label = node->getLabel();
    QString unique = label;
    // The set in which the label has to be free. A skeleton and a light may share a label, as each
    // is compared with its own kind; a node of no special kind is compared with the labels of all
    // nodes.
    QSet<QString>* kindLabels = nullptr;
    if (kind & kySceneBone) {
        // A bone keeps its label: its figure finds it by that.
    } else if (kind & kySceneSkeleton) {
        kindLabels = &d->skeletonLabels;
    } else if (kind & kySceneLight) {
        kindLabels = &d->lightLabels;
    } else if (kind & kySceneCamera) {
        kindLabels = &d->cameraLabels;
        // The default camera keeps its label. If the scene has such a camera already, the file's
        // is only noted here and listed for the time being; readSceneFile() removes it after a
        // read that succeeds.
        if (label == tr("Default Camera")) {
            if (d->cameraLabels.contains(label) && !d->cameraToReplace)
                d->cameraToReplace = kySceneFiled<KyCamera>(node);
            kindLabels = nullptr;
        }
    } else {
        kindLabels = &d->nodeLabels;
    }
    if (kindLabels) {
        unique = kySceneFreeLabel(label, *kindLabels);
        if (unique != label)
            node->setLabel(unique);
        kindLabels->insert(unique);
    }
    d->nodeLabels.insert(unique);
    if (kind & kySceneLight)
        d->lightLabels.insert(unique);
    addNode(node);
}

void KyScene::save(KyOutFile* file) const
{
    // Storable paths are set before the first reference is written, so that the names exist by the
    // time the writer comes to those objects.
    KyBase::save(file);
    for (KySceneData* item : std::as_const(d->dataItems))
        item->setStorablePaths(QStringLiteral("data/"));
    // A mesh made in this session has no file yet: without a name it could not be written, and
    // the scene would refer to nothing. Named storables keep their files.
    for (KyNode* node : std::as_const(d->nodes))
        node->setStorablePaths(QString());
    file->writeIntSection(kySceneTimeSection, d->time);
    file->writeIntSection(kySceneTimeStepSection, d->timeStep);
    file->writeTimeRangeSection(kyScenePlayRangeSection, d->playRange);
    file->writeTimeRangeSection(kySceneAnimRangeSection, d->animRange);
    file->startSection(kySceneNodesSection);
    for (qsizetype i = 0; i < d->nodes.size(); ++i)
        file->writePointer(d->nodes.at(i), short(i));
    file->endSection();
    file->startSection(kySceneWSModifiersSection);
    for (qsizetype i = 0; i < d->wsModifiers.size(); ++i)
        file->writePointer(d->wsModifiers.at(i), short(i));
    file->endSection();
    file->writePointerSection(kySceneBackdropSection, d->backdrop, 0);
    KyCustomData::saveReferences(file, kySceneDataItemsSection, d->dataItems);
    if (d->audio) {
        // The start frame goes ahead of the clip, in the order in which readAudio() takes them.
        file->startSection(kySceneAudioSection);
        file->writeInt(d->audioStartFrame);
        file->writePointer(d->audio, kySceneAudioPointer);
        file->endSection();
    }
    // Without an interface there are no views, and the file gets neither cameras nor colours for
    // them.
    if (!kySceneViewportMgr())
        return;
    file->startSection(kySceneViewCamerasSection);
    file->writeInt(kySceneViewCount);
    for (int i = 0; i < kySceneViewCount; ++i) {
        Ky3DViewport* view = kySceneView(i);
        KyCamera* camera = view ? view->getCamera() : nullptr;
        // A view's own camera is written as null, which setPointer() passes over on reading. The
        // entry is still needed, as the count before it promised one for each view.
        file->writePointer(camera && !camera->isViewCamera() ? camera : nullptr, short(i));
    }
    file->endSection();
    if (!kySceneSetting("SaveBGColor", true))
        return;
    file->startSection(kySceneBackgroundsSection);
    file->writeInt(kySceneViewCount);
    for (int i = 0; i < kySceneViewCount; ++i) {
        Ky3DViewport* view = kySceneView(i);
        // A view that does not exist gets a 0, again to agree with the count.
        file->writeInt(int(view ? view->getBackground().rgb() : 0));
    }
    file->endSection();
}

// ---------------------------------------------------------------------------------------------
// Opening, saving, thumbnails

unsigned int KyScene::loadScene(const QString& filename, KyScene::KyOpenMethod method)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyScene::loadScene()");
        return KY_ILLEGAL_ARGUMENT;
    }
    bool merge = method == MergeFile;
    // By default a scene with no nodes, or with one camera and nothing else, is opened into; with
    // anything more in it the file is merged. A lone camera is what clear() can leave behind.
    if (method == DefaultMethod)
        merge = !(d->nodes.isEmpty() || (d->nodes.size() == 1 && d->cameras.size() == 1));
    const QString shortName = KyFileIO::getShortFileName(filename);
    if (kyApp)
        kyApp->statusLine((merge ? tr("Merging file %1...") : tr("Opening file %1...")).arg(shortName));
    d->loadFailure.clear();
    KyInFile file(filename);
    // The file is opened before progress, cursor and signals are started, so a refusal can return
    // at once with nothing to take back.
    if (const unsigned int refused = file.open(); refused != 0) {
        // Not a file of the format, or not one to be read: the log says why.
        d->loadFailure = tr("At offset 0 (the header): %1").arg(getErrorMessage(refused));
        if (kyApp)
            kyApp->log(tr("Error reading file %1 at offset 0 (the header): %2").arg(filename, getErrorMessage(refused)));
        return KY_UNABLE_TO_OPEN_FILE;
    }
    QElapsedTimer total;
    total.start();
    if (kyApp)
        kyApp->startProgress(tr("Reading %1").arg(shortName), 0, false);
    unsigned int result = 0;
    KyViewportMgr* mgr = kySceneViewportMgr();
    // These record what was started and has to be ended if something throws. Each is cleared
    // before the call that ends its part, so the catch block cannot end it a second time.
    bool locked = false;
    bool busy = false;
    bool started = false;
    try {
        if (mgr) {
            mgr->lockRedraws();
            locked = true;
        }
        KyFileIO::resetUserFindFile();
        QElapsedTimer clock;
        clock.start();
        KyApp::setBusyCursor();
        busy = true;
        emit sceneLoadStarting();
        // From here on receivers are waiting for the end of the load, and a failure owes them
        // sceneLoadFailed().
        started = true;
        result = readSceneFile(filename, file, merge);
        if (kyApp)
            kyApp->log(tr("File read time: %1").arg(kySceneMinutesSeconds(clock.elapsed())));
        if (locked) {
            locked = false;
            mgr->unlockRedraws();
        }
        if (kyApp)
            kyApp->statusLine(tr("Building Scene..."));
        // A file that did not load is no loaded scene.
        if (result == 0)
            emit sceneLoaded();
        busy = false;
        KyApp::clearBusyCursor();
    } catch (...) {
        // The exception ends here and becomes a result code. If the read itself threw,
        // readSceneFile() has already given the scene back.
        result = KY_OPERATION_FAILED;
        if (locked)
            mgr->unlockRedraws();
        if (busy)
            KyApp::clearBusyCursor();
    }
    if (result != 0) {
        // The reader's own account of the damage comes first; the general message for the code
        // stands in when there is none.
        d->loadFailure = file.getFailureText();
        if (d->loadFailure.isEmpty())
            d->loadFailure = getErrorMessage(result);
    }
    // What waits for the end of a load must not wait for ever.
    if (started && result != 0)
        emit sceneLoadFailed();
    if (kyApp) {
        kyApp->finishProgress();
        kyApp->log(tr("File loaded in %1").arg(kySceneMinutesSeconds(total.elapsed())));
        // After the progress is gone, or the line would only label the closing progress box. A
        // reader's own failure code says so too, or "Opening file ..." would stay up.
        if (result == 0)
            kyApp->statusLine(tr("Loaded file %1.").arg(shortName));
        else
            kyApp->statusLine(tr("Error loading file %1.").arg(filename));
    }
    return result;
}

QString KyScene::getLoadFailureText() const
{
    return d->loadFailure;
}

unsigned int KyScene::readSceneFile(const QString& filename, KyInFile& file, bool merge)
{
    // Nothing of the read is recorded, also when a hold is open: a read that fails must leave
    // the undo stack as it was, and one that succeeds is no step of its own.
    if (kyUndoStack)
        kyUndoStack->lock();
    // Recorded before the default camera is taken out, so that the camera counts among the old
    // nodes and the views that use it are remembered.
    beginLoadRollback();
    if (!merge) {
        // On opening, the scene's default camera makes way for the file's. It is removed with keep
        // set and handed to the rollback, so that a failed read can put it back.
        if (KyNode* camera = findCameraByLabel(tr("Default Camera"))) {
            removeNode(camera, true);
            d->rollback->camera = camera;
        }
    }
    // Whatever an earlier read left is dropped, and fileNode() gathers the labels anew.
    d->cameraToReplace = nullptr;
    d->labelsGathered = false;
    d->cameraLabels.clear();
    d->lightLabels.clear();
    d->skeletonLabels.clear();
    d->nodeLabels.clear();
    unsigned int result = 0;
    try {
        result = file.read(this, merge);
    } catch (...) {
        // The same steps as for a failure code, after which the exception goes on to loadScene().
        // The scene is restored before the stack is unlocked, or the removals would be recorded as
        // steps.
        d->cameraToReplace = nullptr;
        d->labelsGathered = false;
        endLoadRollback(false);
        if (kyUndoStack)
            kyUndoStack->unlock();
        throw;
    }
    d->labelsGathered = false;
    if (result != 0) {
        d->cameraToReplace = nullptr;
        endLoadRollback(false);
        if (kyUndoStack)
            kyUndoStack->unlock();
        return result;
    }
    // Fetched first, because endLoadRollback() destroys the record it is in.
    const bool changed = d->rollback->changed;
    endLoadRollback(true);
    // The scene had a default camera already, so the file's goes. Otherwise one is made, unless
    // the file brought a camera that will do.
    if (d->cameraToReplace) {
        KyCamera* replaced = d->cameraToReplace;
        d->cameraToReplace = nullptr;
        removeNode(kySceneNodeOf(replaced));
    } else {
        createDefaultCamera();
    }
    if (kyUndoStack)
        kyUndoStack->unlock();
    // Adding the nodes has set the flag, so the value from before the read is put back. A scene
    // without a name then takes the file's, while one that has a name keeps it and counts as
    // changed.
    d->changed = changed;
    if (d->filename.isEmpty()) {
        d->filename = filename;
        d->savedTo = false;
        emit sceneFilenameChanged(filename);
    } else {
        d->changed = true;
    }
    return 0;
}

void KyScene::beginLoadRollback()
{
    d->rollback = std::make_unique<Private::LoadRollback>();
    Private::LoadRollback& r = *d->rollback;
    for (const KyNode* node : std::as_const(d->nodes))
        r.nodes.insert(node);
    r.wsModifiers = d->wsModifiers;
    r.dataItems = d->dataItems;
    r.audio = d->audio;
    // Given up again in endLoadRollback(), on success as well as on failure.
    if (r.audio)
        r.audio->ref();
    r.audioStartFrame = d->audioStartFrame;
    r.time = d->time;
    r.timeStep = d->timeStep;
    r.playRange = d->playRange;
    r.animRange = d->animRange;
    r.changed = d->changed;
    for (int i = 0; i < kySceneViewCount; ++i) {
        Ky3DViewport* view = kySceneExistingView(i);
        r.viewCameras.append(view ? view->getCamera() : nullptr);
        r.viewBackgrounds.append(view ? view->getBackground() : QColor());
    }
}

void KyScene::endLoadRollback(bool succeeded)
{
    // The record leaves the scene at once, as the read is over, and is destroyed when this method
    // returns.
    std::unique_ptr<Private::LoadRollback> kept = std::move(d->rollback);
    Private::LoadRollback& r = *kept;
    if (succeeded) {
        // The read stands, so what it replaced is not needed. Either pointer may be null, which
        // delete allows.
        delete r.camera;
        delete r.backdrop;
        if (r.audio)
            r.audio->unref();
        return;
    }
    // What the file added goes, the nodes below it with it.
    QList<QPointer<KyNode>> added;
    // Collected first, because removeNode() changes the list that is being walked.
    for (KyNode* node : std::as_const(d->nodes)) {
        if (!r.nodes.contains(node))
            added.append(node);
    }
    // Removing a node takes its children with it, and these may be in this list too. A deleted one
    // shows as null, and one that merely left the scene is missing from nodeSet.
    for (const QPointer<KyNode>& node : std::as_const(added)) {
        if (node && d->nodeSet.contains(node.data()))
            removeNode(node.data());
    }
    // A copy, as removeWSModifier() shortens the scene's own list.
    const QList<KyWSModifier*> modifiers = d->wsModifiers;
    for (KyWSModifier* modifier : modifiers) {
        if (!r.wsModifiers.contains(modifier))
            removeWSModifier(modifier);
    }
    const QList<KySceneData*> items = d->dataItems;
    for (KySceneData* item : items) {
        if (!r.dataItems.contains(item)) {
            d->dataItems.removeOne(item);
            delete item;
        }
    }
    // What it replaced comes back.
    if (r.backdrop)
        delete swapBackdrop(r.backdrop);
    // setAudio() takes a reference for the scene, so the record's own can be dropped right after.
    // The call is skipped when the clip and its frame are still the old ones.
    if (d->audio != r.audio || d->audioStartFrame != r.audioStartFrame)
        setAudio(r.audio, r.audioStartFrame);
    if (r.audio)
        r.audio->unref();
    // Comes back at the end of the node list, and before the views below are set to their old
    // cameras.
    if (r.camera)
        addNode(r.camera);
    d->time = r.time;
    if (d->timeStep != r.timeStep) {
        d->timeStep = r.timeStep;
        emit timeStepChanged(r.timeStep);
    }
    // The ranges are assigned directly. The setters would cut them against each other while one is
    // restored and the other is not, and would move the time.
    if (d->playRange != r.playRange) {
        d->playRange = r.playRange;
        emit playRangeChanged(r.playRange);
    }
    if (d->animRange != r.animRange) {
        d->animRange = r.animRange;
        emit animRangeChanged(r.animRange);
    }
    for (int i = 0; i < kySceneViewCount && i < r.viewCameras.size(); ++i) {
        Ky3DViewport* view = kySceneExistingView(i);
        if (!view)
            continue;
        // Null stands for a view without a camera or a camera deleted since; that view keeps what
        // it has now.
        if (KyCamera* camera = r.viewCameras.at(i).data(); camera && view->getCamera() != camera)
            view->setCamera(camera);
        if (r.viewBackgrounds.at(i).isValid() && view->getBackground() != r.viewBackgrounds.at(i))
            view->setBackground(r.viewBackgrounds.at(i));
    }
    // Last, since the removals and setAudio() above have marked the scene as changed.
    d->changed = r.changed;
}

unsigned int KyScene::saveScene(const QString& filename)
{
    // An empty name means the present one, so there has to be one.
    if (filename.isEmpty() && d->filename.isEmpty())
        return KY_ILLEGAL_ARGUMENT;
    const QString target = filename.isEmpty() ? d->filename : filename;
    // The writer makes a temporary file of its own beside the target: a name chosen here could
    // be a link that someone else put there, or the temporary file of another save.
    KyOutFile out(target, QStringLiteral("Scene"), QString());
    if (out.open(true) != 0) {
        if (kyApp)
            kyApp->statusLine(tr("Unable to save file \"%1\": %2").arg(target, out.getErrorString()));
        return KY_OPERATION_FAILED;
    }
    const QString shortName = KyFileIO::getShortFileName(target);
    if (kyApp)
        kyApp->startProgress(tr("Saving file: ") + shortName, 0, false);
    QElapsedTimer clock;
    clock.start();
    unsigned int result = out.write(this);
    // A scene whose assets could not all be written would refer to files that hold nothing of it:
    // the old file, whose assets are whole, stays.
    if (result == 0)
        out.close();
    else
        out.discard();
    // A save can fail in three ways: the finished file could not take the target's place, write()
    // returned a code, or the file was not committed. In the last case the result is still 0, so a
    // code is taken from the writer, or KY_OPERATION_FAILED if it has none.
    if (result == 0 && out.renameFailed()) {
        if (kyApp)
            kyApp->statusLine(tr("Unable to rename temp file \"%1\" to \"%2\"").arg(out.getTemporaryFilename(), target));
        result = KY_UNABLE_TO_OPEN_FILE;
    } else if (result != 0 || !out.isCommitted()) {
        if (result == 0)
            result = out.getWriteError() ? out.getWriteError() : KY_OPERATION_FAILED;
        QString reason = out.getErrorString();
        if (reason.isEmpty())
            reason = out.hasUnsavedStorables() ? tr("an asset it refers to could not be written, see the log")
                                               : getErrorMessage(result);
        if (kyApp)
            kyApp->statusLine(tr("Unable to save file \"%1\": %2").arg(target, reason));
    }
    // Name and flags change only after a complete save, so a failed one leaves the scene under its
    // old name and still marked as changed.
    if (result == 0) {
        if (!filename.isEmpty() && filename != d->filename) {
            d->filename = filename;
            emit sceneFilenameChanged(filename);
        }
        d->changed = false;
        d->savedTo = true;
    }
    if (kyApp) {
        kyApp->finishProgress();
        // 125 seconds are logged as 2 minutes 5 seconds; a part of a second is dropped.
        const qint64 seconds = clock.elapsed() / 1000;
        kyApp->log(tr("File saved in %1 minutes %2 seconds").arg(seconds / 60).arg(seconds % 60));
    }
    return result;
}

void KyScene::saveThumbnail(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyScene::saveThumbnail()");
        return;
    }
    KyImageRenderHandler handler(QSize(91, 91), d->time, filename);
    if (kyOGL)
        kyOGL->getPBuffer();
    KyViewportMgr* mgr = kySceneViewportMgr();
    // The active viewport draws the picture, so without an interface there is nothing to draw it
    // and the method gives up with a warning.
    if (!mgr) {
        qWarning("Interface unavailable in KyScene::saveThumbnail(), cannot generate thumbnail image.");
        return;
    }
    KyViewport* viewport = mgr->getActiveViewport();
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    if (!view || !view->isHardwareRenderable()) {
        qWarning("Active viewport is not hardware renderable, cannot generate thumbnail image.");
        return;
    }
    // Takes the view's own background, so that the thumbnail matches what the viewport shows.
    handler.setBackColor(view->getBackground());
    view->renderThumbnail(&handler);
}

void KyScene::saveState(KyScript& script)
{
    script.addLine(QStringLiteral("/*********************************************************************/"));
    script.addLine(QStringLiteral("// Scene State:\n"));
    // Written as a script call: a step of 160 gives "Scene.setTimeStep( 160 );".
    script.addLine(QStringLiteral("Scene.setTimeStep( %1 );\n").arg(d->timeStep));
}
