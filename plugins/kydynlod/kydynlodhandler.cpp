/*
 * Switches the facet set shown by a multi-resolution mesh, either to a level picked in the
 * "mrmlevel" property or to one worked out from the dynamic settings. Signals from the property,
 * cameras, viewports and renderer arrive at the slots near the end, which pick a level and send it
 * through applyLevel(). applyAndRemember() also records it in m_currentLevel, while dragging and
 * simple-mode rendering call applyLevel() alone so that the recorded level can be put back
 * afterwards. m_active tells whether the dynamic settings are in charge. A skeleton's handler
 * changes no mesh itself; it runs the dialog and passes the result to its bones' handlers.
 */
#include "kydynlodhandler.h"

#include "kydynlodsettingsdlg.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyenumproperty.h"
#include "render/kyrendermgr.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"

#include <QtCore/QSignalBlocker>

namespace {

// These ids are written into saved files, so changing one makes existing files lose that section.
// loadSection() hands ids other than these two to the base class.
enum : short { kyDynLodStateSection = 0x90, kyDynLodSettingsSection = 0x91 };
constexpr int kyDynLodFormat = 1;

// Null when the program runs without an interface, so callers test the result before using it.
KyViewportMgr* viewportMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

// The name given to the base class is the one handlerOf() searches for, so the two strings have to
// stay the same.
KyDynLodHandler::KyDynLodHandler()
    : KyElementData("KyDynLodHandler", true)
    , m_settings(new KyDynLodSettings)
{
}

KyDynLodHandler::~KyDynLodHandler() = default;

KyMRMShape* KyDynLodHandler::currentMRMShape(const KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    return object ? qobject_cast<KyMRMShape*>(object->getCurrentShape()) : nullptr;
}

QList<KyBone*> KyDynLodHandler::bonesOf(const KySkeleton* skeleton)
{
    QList<KyBone*> bones;
    if (skeleton)
        skeleton->getAllBones(bones);
    return bones;
}

KyDynLodHandler* KyDynLodHandler::handlerOf(const KyElement* element)
{
    return element ? qobject_cast<KyDynLodHandler*>(element->findDataItem(QStringLiteral("KyDynLodHandler"))) : nullptr;
}

void KyDynLodHandler::refreshPropertiesPane()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    if (KyPane* pane = panes ? panes->findPane(QStringLiteral("KyPropertiesPane")) : nullptr)
        pane->refresh();
}

// The handler keeps ownership; the pointer is good only as long as the handler lives.
KyDynLodSettings* KyDynLodHandler::getSettings() const
{
    return m_settings.get();
}

void KyDynLodHandler::setLodNode(KyNode* node)
{
    m_lodNode = node;
}

// m_lodNode is a QPointer, so this turns null once the node is destroyed instead of dangling.
KyNode* KyDynLodHandler::getLodNode() const
{
    return m_lodNode.data();
}

int KyDynLodHandler::getActive() const
{
    return m_active;
}

int KyDynLodHandler::getCurrentLevel() const
{
    return m_currentLevel;
}

// Only stores the two values. No mesh is switched and the level property is left alone, so the
// caller has to bring those in line itself.
void KyDynLodHandler::setActiveState(int active, int currentLevel)
{
    m_active = active;
    m_currentLevel = currentLevel;
}

// A read call returns non-zero on failure, so each chain of reads stops at the first value that is
// missing. The order of the reads has to match the order of the writes in save().
void KyDynLodHandler::loadSection(KyInFile* file, short sectionId)
{
    KyDynLodSettings& s = *m_settings;
    if (sectionId == kyDynLodStateSection) {
        // Read into copies, so a short section leaves the handler as it was.
        int format = 0, active = m_active, level = m_currentLevel;
        if (file->readInt(format) || file->readInt(active) || file->readInt(level))
            return;
        m_active = active;
        m_currentLevel = level;
    } else if (sectionId == kyDynLodSettingsSection) {
        // Starting from the present settings keeps whatever the section doesn't carry. The
        // handler's own settings change only after all eleven reads have succeeded.
        KyDynLodSettings read = s;
        if (file->readInt(read.switchType) || file->readBool(read.manipEnabled) || file->readInt(read.manipMeshIdx)
            || file->readInt(read.viewMeshIdx) || file->readInt(read.renderMeshIdx) || file->readInt(read.nearDistance)
            || file->readInt(read.middleDistance) || file->readInt(read.farDistance) || file->readInt(read.nearMeshIdx)
            || file->readInt(read.middleMeshIdx) || file->readInt(read.farMeshIdx))
            return;
        s.copyValuesFrom(read);
    } else {
        KyElementData::loadSection(file, sectionId);
    }
}

// Each section is written only if it could be started, so a failure in one doesn't stop the other
// from being tried. A new value has to be added at the same place in loadSection().
void KyDynLodHandler::save(KyOutFile* file) const
{
    KyElementData::save(file);
    const KyDynLodSettings& s = *m_settings;
    if (file->startSection(kyDynLodStateSection) == 0) {
        file->writeInt(kyDynLodFormat);
        file->writeInt(m_active);
        file->writeInt(m_currentLevel);
        file->endSection();
    }
    if (file->startSection(kyDynLodSettingsSection) == 0) {
        file->writeInt(s.switchType);
        file->writeBool(s.manipEnabled);
        file->writeInt(s.manipMeshIdx);
        file->writeInt(s.viewMeshIdx);
        file->writeInt(s.renderMeshIdx);
        file->writeInt(s.nearDistance);
        file->writeInt(s.middleDistance);
        file->writeInt(s.farDistance);
        file->writeInt(s.nearMeshIdx);
        file->writeInt(s.middleMeshIdx);
        file->writeInt(s.farMeshIdx);
        file->endSection();
    }
}

// The node and the signal connections aren't saved, so both are worked out again here from the
// owner. The saved level is applied last, once the links are in place.
void KyDynLodHandler::postLoadFile(const KyInFile* file)
{
    KyElementData::postLoadFile(file);
    KyElement* owner = getOwner();
    if (auto* skeleton = qobject_cast<KySkeleton*>(owner)) {
        m_lodNode = skeleton;
        refreshLevelItems(skeleton);
        connectSignals(nullptr, skeleton);
    } else if (auto* shape = qobject_cast<KyMRMShape*>(owner)) {
        // A shape may hang below a KyObject, which in turn hangs below the node, so one extra step
        // up is taken in that case. If no node is found, m_lodNode is null and connectSignals()
        // skips the node's own signal.
        QObject* parent = shape->parent();
        if (qobject_cast<KyObject*>(parent))
            parent = parent->parent();
        m_lodNode = qobject_cast<KyNode*>(parent);
        connectSignals(shape, m_lodNode);
    }
    applyLevel(m_currentLevel);
}

// The first bone stands for the whole figure when levels are listed. If that bone shows no
// multi-resolution shape the result is null, even when other bones have one.
KyMRMMesh* KyDynLodHandler::meshOfNode(const KyNode* node)
{
    if (const auto* skeleton = qobject_cast<const KySkeleton*>(node)) {
        const QList<KyBone*> bones = bonesOf(skeleton);
        if (!bones.isEmpty())
            node = bones.first();
    }
    const KyMRMShape* shape = currentMRMShape(node);
    return shape ? shape->getMRMMesh() : nullptr;
}

// A shape's handler reads the shape it sits on, whichever shape the object currently shows. A
// skeleton's handler has no mesh of its own and goes through the node lookup.
KyMRMMesh* KyDynLodHandler::ownMesh() const
{
    if (auto* shape = qobject_cast<KyMRMShape*>(getOwner()))
        return shape->getMRMMesh();
    return meshOfNode(qobject_cast<KyNode*>(getOwner()));
}

KyEnumProperty* KyDynLodHandler::getLevelProperty() const
{
    KyElement* owner = getOwner();
    if (auto* shape = qobject_cast<KyMRMShape*>(owner))
        return shape->getMRMControl();
    return owner ? qobject_cast<KyEnumProperty*>(owner->findProperty(QStringLiteral("mrmlevel"))) : nullptr;
}

void KyDynLodHandler::rebuildLevelItems(KyEnumProperty* property, KyEnumProperty* master, const KyMRMMesh* mesh)
{
    if (!property)
        return;
    {
        // Emptying and refilling the list can change the current value. Without the blocker that
        // would reach levelChanged(), where value 0 opens the settings dialog.
        const QSignalBlocker blocker(property);
        // Drops the link made by an earlier call, as otherwise each rebuild would add one more
        // connection and set the property several times per change.
        if (master)
            QObject::disconnect(master, &KyProperty::currentValueChanged, property, nullptr);
        property->removeAllItems();
        // The two fixed entries take values 0 and 1, so facet set k has value k + 2.
        // levelChanged() and restoreLevelProperty() count on that offset. Without a mesh only
        // these two are listed.
        property->addItem(QStringLiteral("Edit Dynamic Settings..."));
        property->addItem(QStringLiteral("Use Dynamic Settings"));
        for (int k = 0; mesh && k < mesh->getNumFacetSets(); ++k)
            property->addItem(mesh->getFacetSetName(k));
    }
    // A link of the core's holds one slave per master, and a figure has many bones: each bone's
    // property takes the skeleton's value over, so that its own handler does the switching. The
    // settings entry stays with the skeleton's handler, which runs the one dialog.
    if (master) {
        // Having the property as context object ends the connection when the property is
        // destroyed, so the lambda can't run on a dead pointer.
        QObject::connect(master, &KyProperty::currentValueChanged, property, [property, master]() {
            if (master->getValue() != 0)
                property->setValue(master->getValue());
        });
    }
}

void KyDynLodHandler::refreshLevelItems(KyNode* node)
{
    const KyMRMMesh* mesh = meshOfNode(node);
    if (!mesh)
        return;
    KyEnumProperty* own = getLevelProperty();
    rebuildLevelItems(own, nullptr, mesh);
    // The skeleton's property stays silent while the bones' lists are rebuilt, so that nothing is
    // passed on to a half-filled list. QSignalBlocker accepts a null pointer, so a missing
    // property is no problem.
    const QSignalBlocker blocker(own);
    for (KyBone* bone : bonesOf(qobject_cast<KySkeleton*>(node))) {
        const KyMRMShape* shape = currentMRMShape(bone);
        KyDynLodHandler* handler = handlerOf(shape);
        // Passing no master leaves an existing link to the skeleton's property in place; only the
        // items are replaced.
        if (handler)
            rebuildLevelItems(handler->getLevelProperty(), nullptr, mesh);
    }
}

// Every connection is a unique one, so calling this again for the same objects doesn't make a slot
// run twice. That needs member functions as slots, since Qt can't recognise repeated lambdas.
void KyDynLodHandler::connectSignals(KyMRMShape* shape, KyNode* node)
{
    if (!getOwner())
        return;
    if (kyScene) {
        connect(kyScene, &KyScene::cameraAdded, this, &KyDynLodHandler::cameraAdded, Qt::UniqueConnection);
        // Cameras already in the scene are hooked here; those added later come in through
        // cameraAdded().
        for (QListIterator<KyCamera*> it = kyScene->cameraListIterator(); it.hasNext();)
            connect(it.next(), &KyNode::transformChanged, this, &KyDynLodHandler::transformedCamera,
                    Qt::UniqueConnection);
    }
    if (KyViewportMgr* views = viewportMgr()) {
        connect(views, &KyViewportMgr::manipStarted, this, &KyDynLodHandler::manipStarted, Qt::UniqueConnection);
        connect(views, &KyViewportMgr::manipFinished, this, &KyDynLodHandler::manipFinished, Qt::UniqueConnection);
        connect(views, &KyViewportMgr::activeViewSwitched, this, &KyDynLodHandler::activeViewSwitched,
                Qt::UniqueConnection);
        for (int i = 0; i < 4; ++i) {
            KyViewport* viewport = views->getViewport(i);
            if (Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr)
                connect(view, &Ky3DViewport::activeCameraChanged, this, &KyDynLodHandler::cameraSwitched,
                        Qt::UniqueConnection);
        }
    }
    if (KyRenderMgr* render = kyApp ? kyApp->getRenderMgr() : nullptr) {
        connect(render, &KyRenderMgr::renderStarting, this, &KyDynLodHandler::renderStarting, Qt::UniqueConnection);
        connect(render, &KyRenderMgr::renderFinished, this, &KyDynLodHandler::renderFinished, Qt::UniqueConnection);
    }
    KyEnumProperty* property = shape ? shape->getMRMControl()
                               : node ? qobject_cast<KyEnumProperty*>(node->findProperty(QStringLiteral("mrmlevel")))
                                      : nullptr;
    if (property)
        connect(property, &KyProperty::currentValueChanged, this, &KyDynLodHandler::levelChanged, Qt::UniqueConnection);
    if (node)
        connect(node, &KyNode::transformChanged, this, &KyDynLodHandler::transformedNode, Qt::UniqueConnection);
    if (KyMRMMesh* mesh = shape ? shape->getMRMMesh() : nullptr)
        connect(mesh, &KyMRMMesh::activeFacetSetChanged, this, &KyDynLodHandler::mrmChanged, Qt::UniqueConnection);
}

// Shows a level without recording it. For a shape the result is the level the mesh reports
// afterwards, which may differ from the one asked for. A skeleton returns the level untouched,
// since its bones' handlers do the switching. Negative results mean no owner (-1) or an owner of
// another kind (-4).
int KyDynLodHandler::applyLevel(int level)
{
    KyElement* owner = getOwner();
    if (!owner)
        return -1;
    if (qobject_cast<KySkeleton*>(owner))
        return level;
    if (auto* shape = qobject_cast<KyMRMShape*>(owner)) {
        KyMRMMesh* mesh = shape->getMRMMesh();
        if (!mesh)
            return level;
        mesh->setActiveFacetSet(level);
        return mesh->getActiveFacetSetId();
    }
    return -4;
}

void KyDynLodHandler::applyAndRemember(int level)
{
    const int applied = applyLevel(level);
    // Negative results are error codes, so they leave the last good level in place.
    if (applied >= 0)
        m_currentLevel = applied;
}

// Gives the level for the distance between the active view's camera and the centre of the node's
// box, or a negative code when the owner, node or camera is missing.
int KyDynLodHandler::distanceLevel() const
{
    KyViewportMgr* views = viewportMgr();
    KyViewport* viewport = views ? views->getActiveViewport() : nullptr;
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    KyCamera* camera = view ? view->getCamera() : nullptr;
    KyElement* owner = getOwner();
    if (!owner)
        return -1;
    KyNode* node = m_lodNode.data();
    if (!node)
        node = qobject_cast<KySkeleton*>(owner);
    if (!node)
        return -2;
    if (!camera)
        return -3;
    // A bone is measured by its whole skeleton, so that all parts of a figure get the same
    // distance and change level together rather than one by one.
    if (qobject_cast<KyBone*>(node)) {
        node = node->getSkeleton();
        if (!node)
            return -4;
    }
    const float d = (node->getWSBoundingBox().getCenter() - camera->getWSPos()).length();
    const KyDynLodSettings& s = *m_settings;
    // The limits are inclusive and tested nearest first, so they need to rise. With 100, 300 and
    // 900, a distance of 100 gives level 0, 250 gives nearMeshIdx, 900 gives middleMeshIdx and 901
    // gives farMeshIdx.
    if (d <= float(s.nearDistance))
        return 0;
    if (d <= float(s.middleDistance))
        return s.nearMeshIdx;
    if (d <= float(s.farDistance))
        return s.middleMeshIdx;
    return s.farMeshIdx;
}

// Puts the dynamic settings in charge and shows their level at once: by distance in advanced mode,
// otherwise the viewing level.
void KyDynLodHandler::activate()
{
    m_active = 1;
    applyAndRemember(m_settings->switchType == KyDynLodSettings::Advanced ? distanceLevel() : m_settings->viewMeshIdx);
}

void KyDynLodHandler::refresh()
{
    if (m_active && m_settings->switchType == KyDynLodSettings::Advanced) {
        const int level = distanceLevel();
        // An unchanged level is still applied, because a drag may have left the mesh on
        // manipMeshIdx while m_currentLevel stayed the same.
        if (level == m_currentLevel)
            applyLevel(m_currentLevel);
        else
            applyAndRemember(level);
    } else if (m_settings->manipEnabled) {
        applyLevel(m_currentLevel);
    }
}

// Runs on every camera or node movement, so the mesh is touched only when the level really
// differs. With a drag level enabled it does nothing, which keeps that level on show until
// manipFinished() calls refresh().
void KyDynLodHandler::followDistance()
{
    if (m_settings->manipEnabled || !m_active || m_settings->switchType != KyDynLodSettings::Advanced)
        return;
    const int level = distanceLevel();
    if (level != m_currentLevel)
        applyAndRemember(level);
}

// Like the other setters here, this only stores values and switches nothing. The viewing level is
// taken up by activate(), the render level when the next render starts.
void KyDynLodHandler::setSimpleMeshIds(int viewMeshIdx, int renderMeshIdx)
{
    m_settings->viewMeshIdx = viewMeshIdx;
    m_settings->renderMeshIdx = renderMeshIdx;
}

// A call with 900, 300, 100 stores far 900, middle 300 and near 100, the rising order
// distanceLevel() relies on.
void KyDynLodHandler::setAdvancedDist(int val1, int val2, int val3)
{
    m_settings->farDistance = val1;
    m_settings->middleDistance = val2;
    m_settings->nearDistance = val3;
}

void KyDynLodHandler::setAdvancedMeshIds(int meshIdx1, int meshIdx2, int meshIdx3)
{
    m_settings->farMeshIdx = meshIdx1;
    m_settings->middleMeshIdx = meshIdx2;
    m_settings->nearMeshIdx = meshIdx3;
}

void KyDynLodHandler::setManip(bool onOff, int meshId)
{
    m_settings->manipEnabled = onOff;
    m_settings->manipMeshIdx = meshId;
}

void KyDynLodHandler::setDynLodType(int switchType)
{
    m_settings->switchType = switchType;
}

void KyDynLodHandler::getSimpleMeshIds(int& viewMeshIdx, int& renderMeshIdx) const
{
    viewMeshIdx = m_settings->viewMeshIdx;
    renderMeshIdx = m_settings->renderMeshIdx;
}

void KyDynLodHandler::getAdvancedDist(int& val1, int& val2, int& val3) const
{
    val1 = m_settings->farDistance;
    val2 = m_settings->middleDistance;
    val3 = m_settings->nearDistance;
}

void KyDynLodHandler::getAdvancedMeshIds(int& meshIdx1, int& meshIdx2, int& meshIdx3) const
{
    meshIdx1 = m_settings->farMeshIdx;
    meshIdx2 = m_settings->middleMeshIdx;
    meshIdx3 = m_settings->nearMeshIdx;
}

void KyDynLodHandler::getManip(bool& onOff, int& meshId) const
{
    onOff = m_settings->manipEnabled;
    meshId = m_settings->manipMeshIdx;
}

void KyDynLodHandler::getDynLodType(int& switchType) const
{
    switchType = m_settings->switchType;
}

QVariantList KyDynLodHandler::getSimpleMeshIds() const
{
    return {m_settings->viewMeshIdx, m_settings->renderMeshIdx};
}

QVariantList KyDynLodHandler::getAdvancedDist() const
{
    return {m_settings->farDistance, m_settings->middleDistance, m_settings->nearDistance};
}

QVariantList KyDynLodHandler::getAdvancedMeshIds() const
{
    return {m_settings->farMeshIdx, m_settings->middleMeshIdx, m_settings->nearMeshIdx};
}

QVariantList KyDynLodHandler::getManip() const
{
    return {m_settings->manipEnabled, m_settings->manipMeshIdx};
}

int KyDynLodHandler::getDynLodType() const
{
    return m_settings->switchType;
}

// Returns the level recorded afterwards, which is the old one if the new one couldn't be applied.
// m_active is left as it is, so in advanced mode a later movement can replace this level.
int KyDynLodHandler::setCurrLodLevel(int lodLevelId)
{
    applyAndRemember(lodLevelId);
    return m_currentLevel;
}

void KyDynLodHandler::finalizeSettingsChange()
{
    applyAndRemember(m_currentLevel);
    refresh();
}

// Switching off leaves the present level on show and only stops the automatic changes.
void KyDynLodHandler::activateDynLod(bool onOff)
{
    if (onOff)
        activate();
    else
        m_active = 0;
}

// Reverses the mapping in levelChanged(): dynamic mode is entry 1, and a fixed level 1 is entry 3.
// This moves the property off the dialog entry, so that choosing it again counts as a change.
void KyDynLodHandler::restoreLevelProperty()
{
    if (KyEnumProperty* property = getLevelProperty())
        property->setValue(m_active ? 1 : m_currentLevel + 2);
}

int KyDynLodHandler::openSettingsDialog()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window) {
        // A core without an interface must never block its host on a modal dialog.
        restoreLevelProperty();
        return 0;
    }
    QList<KyDynLodLevelItem*> list;
    if (const KyMRMMesh* mesh = ownMesh()) {
        for (int k = 0; k < mesh->getNumFacetSets(); ++k) {
            auto* item = new KyDynLodLevelItem;
            // nameAtOpen keeps the name the meshes still carry, by which applyLevelListEdits()
            // finds the facet set after the user has edited name.
            item->nameAtOpen = item->name = mesh->getFacetSetName(k);
            item->indexAtOpen = k;
            list.append(item);
        }
    }
    // The settings only borrow this local list. The pointer has to be cleared before returning,
    // and the inner block makes sure the dialog is gone before the items are deleted.
    m_settings->levelList = &list;
    int result = 0;
    {
        KyDynLodSettingsDlg dialog(window, m_settings.get());
        if (KyMessageService::execDialog(&dialog) == QDialog::Accepted) {
            // The order matters: the edits renumber the level choices just copied, the bones then
            // receive the renumbered choices, and the item lists are rebuilt from the changed
            // meshes before a level is applied.
            m_settings->copyValuesFrom(dialog.getValues());
            applyLevelListEdits();
            if (qobject_cast<KySkeleton*>(getOwner()))
                copySettingsToBones();
            refreshLevelItems(m_lodNode.data());
            activate();
            if (KyEnumProperty* property = getLevelProperty())
                property->setValue(1);
            result = 1;
        } else {
            restoreLevelProperty();
        }
    }
    m_settings->levelList = nullptr;
    qDeleteAll(list);
    refreshPropertiesPane();
    return result;
}

void KyDynLodHandler::applyLevelListEdits()
{
    QList<KyDynLodLevelItem*>* list = m_settings->levelList;
    KyElement* owner = getOwner();
    if (!list || !owner)
        return;
    // A figure's edits go to the mesh of every bone that has one; otherwise only the mesh shown by
    // m_lodNode is changed.
    QList<KyMRMMesh*> meshes;
    if (auto* skeleton = qobject_cast<KySkeleton*>(owner)) {
        for (KyBone* bone : bonesOf(skeleton)) {
            if (KyMRMShape* shape = currentMRMShape(bone); shape && shape->getMRMMesh())
                meshes.append(shape->getMRMMesh());
        }
    } else if (KyMRMShape* shape = currentMRMShape(m_lodNode.data()); shape && shape->getMRMMesh()) {
        meshes.append(shape->getMRMMesh());
    }
    // Positions are renumbered once the deleted levels leave: a choice past a deleted entry moves
    // down with the facet sets, so it keeps naming the same level.
    QList<int> removedBefore;
    int removed = 0;
    for (const KyDynLodLevelItem* item : std::as_const(*list)) {
        removedBefore.append(removed);
        if (item->deleted)
            ++removed;
        const bool rename = !item->deleted && item->name != item->nameAtOpen;
        if (!item->deleted && !rename)
            continue;
        for (KyMRMMesh* mesh : std::as_const(meshes)) {
            // Looked up by name in each mesh, because removals shift the indices and a bone's mesh
            // may lack the level, in which case it is passed over.
            const int index = mesh->findFacetSet(item->nameAtOpen);
            if (index < 0)
                continue;
            if (item->deleted)
                mesh->removeFacetSet(index);
            else
                mesh->renameFacetSet(index, item->name);
        }
    }
    // With four entries and the second one deleted, removedBefore is 0, 0, 1, 1, so choice 3
    // becomes 2 and choice 0 stays. A choice of the deleted entry, 1, keeps its number and so
    // names the level that moved up. Values outside the list are left alone.
    KyDynLodSettings& s = *m_settings;
    for (int* choice : {&s.viewMeshIdx, &s.renderMeshIdx, &s.nearMeshIdx, &s.middleMeshIdx, &s.farMeshIdx,
                        &s.manipMeshIdx}) {
        if (*choice >= 0 && *choice < removedBefore.size())
            *choice -= removedBefore.at(*choice);
    }
    // Deleted items have to leave the list as well as being freed, since openSettingsDialog()
    // deletes whatever is still in it.
    QList<KyDynLodLevelItem*> kept;
    for (KyDynLodLevelItem* item : std::as_const(*list)) {
        if (item->deleted)
            delete item;
        else
            kept.append(item);
    }
    *list = kept;
    // Positions are filled from the front, and the index is looked up afresh each time because
    // earlier moves shift the sets behind them.
    for (int j = 0; j < kept.size(); ++j) {
        for (KyMRMMesh* mesh : std::as_const(meshes)) {
            const int index = mesh->findFacetSet(kept.at(j)->name);
            if (index >= 0)
                mesh->moveFacetSet(index, j);
        }
    }
}

// Each bone's handler decides from its own settings, so it needs a full copy. Bones without a
// multi-resolution shape or a handler are skipped.
void KyDynLodHandler::copySettingsToBones()
{
    for (KyBone* bone : bonesOf(qobject_cast<KySkeleton*>(getOwner()))) {
        const KyMRMShape* shape = currentMRMShape(bone);
        KyDynLodHandler* handler = handlerOf(shape);
        if (!handler)
            continue;
        handler->m_settings->copyValuesFrom(*m_settings);
        handler->m_active = m_active;
        handler->m_currentLevel = m_currentLevel;
    }
}

void KyDynLodHandler::levelChanged()
{
    // The value is read from the sending property, so a direct call, which has no sender, does
    // nothing.
    auto* property = qobject_cast<KyEnumProperty*>(sender());
    if (!property)
        return;
    const int value = property->getValue();
    if (value == 0) {
        openSettingsDialog();
    } else if (value == 1) {
        activate();
    } else if (value >= 2) {
        // Picking a level by hand ends dynamic mode first, so later movements don't override the
        // choice. Value 3, for example, shows level 1.
        m_active = 0;
        applyAndRemember(value - 2);
    }
}

// The drag level isn't recorded, so m_currentLevel still holds the level to return to when the
// drag ends.
void KyDynLodHandler::manipStarted()
{
    if (m_active && m_settings->manipEnabled)
        applyLevel(m_settings->manipMeshIdx);
}

void KyDynLodHandler::manipFinished()
{
    if (m_active)
        refresh();
}

void KyDynLodHandler::activeViewSwitched()
{
    refresh();
}

// Only simple mode has a separate render level; in advanced mode the render uses the level chosen
// by distance.
void KyDynLodHandler::renderStarting()
{
    if (m_active && m_settings->switchType == KyDynLodSettings::Simple)
        applyLevel(m_settings->renderMeshIdx);
}

// Goes back to the recorded level whether or not the render succeeded.
void KyDynLodHandler::renderFinished(bool)
{
    if (m_active && m_settings->switchType == KyDynLodSettings::Simple)
        applyLevel(m_currentLevel);
}

void KyDynLodHandler::cameraSwitched(KyCamera*)
{
    refresh();
}

void KyDynLodHandler::cameraAdded(KyCamera* camera)
{
    if (camera)
        connect(camera, &KyNode::transformChanged, this, &KyDynLodHandler::transformedCamera, Qt::UniqueConnection);
}

// Connected to every camera in the scene, though the distance is taken from the active view's
// camera. Moving another camera therefore costs a measurement but doesn't by itself change the
// level.
void KyDynLodHandler::transformedCamera()
{
    followDistance();
}

void KyDynLodHandler::transformedNode()
{
    followDistance();
}

void KyDynLodHandler::transformedSkeleton()
{
}

void KyDynLodHandler::transformChanged()
{
    followDistance();
}

void KyDynLodHandler::mrmChanged(int)
{
}
