/*
 * Keeps a snapshot of a puppet for one dot and puts it back on the puppet. The link between the
 * two is the index: entry i of the node data belongs to the i-th node that kyPuppetNodes lists, in
 * capture, apply, lookup and conversion alike. Loading goes in stages: loadSection sizes the
 * vector, setPointer fills its slots, and postLoadFile converts older data once the pointers are
 * there. Slots can stay null on the way, so code that walks the data tests each entry. The pose
 * owns the entries.
 */
#include "kypuppeteerpose.h"

#include "kypuppeteernodedata.h"
#include "kypuppeteersections.h"
#include "kypuppetnodes.h"

#include "base/kymatrix3.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <utility>

namespace {

// The rotation controls hold degrees while the quaternion works in radians: 90 degrees becomes
// about 1.5708, and back.
constexpr double kyDegreesToRadians = 0.017453292519943295;
constexpr double kyRadiansToDegrees = 57.29577951308232;

KyVec3 kyRawVec(const KyFloatProperty* x, const KyFloatProperty* y, const KyFloatProperty* z)
{
    return KyVec3(float(x->getRawValue()), float(y->getRawValue()), float(z->getRawValue()));
}

// Three angles describe a rotation only together with an order of axes, so the node's own order is
// used here and again in applyToNode when the quaternion is turned back into angles.
KyQuat kyRawRotation(const KyNode* node)
{
    const KyVec3 degrees = kyRawVec(node->getXRotControl(), node->getYRotControl(), node->getZRotControl());
    const KyVec3 radians(float(degrees.x * kyDegreesToRadians), float(degrees.y * kyDegreesToRadians),
                         float(degrees.z * kyDegreesToRadians));
    KyQuat rot;
    rot.setValue(node->getRotationOrder(), radians);
    return rot;
}

void kySetScales(KyNode* node, const KyPuppeteerNodeData* data)
{
    const KyVec3 scale = data->getScale();
    node->getXScaleControl()->setValue(scale.x);
    node->getYScaleControl()->setValue(scale.y);
    node->getZScaleControl()->setValue(scale.z);
    node->getScaleControl()->setValue(float(data->getGeneralScale()));
}

// Values are found by property, not by position, so a property without a stored value keeps its
// current one. The loop runs over the node's present properties and uses the map's pointers only
// as keys, so a stale key is not dereferenced.
void kySetStoredProperties(KyNode* node, const KyPuppeteerNodeData* data)
{
    QList<KyFloatProperty*> properties;
    kyPuppetProperties(properties, node);
    const QMap<KyFloatProperty*, double>& values = data->getPropertyValues();
    for (KyFloatProperty* property : std::as_const(properties)) {
        const auto it = values.constFind(property);
        if (it != values.cend())
            property->setValue(float(it.value()));
    }
}

} // namespace

// Passing a null node makes the other constructor return early, which leaves an empty pose for the
// load to fill.
KyPuppeteerPose::KyPuppeteerPose()
    : KyPuppeteerPose(0.0f, 0.0f, nullptr, true)
{
}

KyPuppeteerPose::KyPuppeteerPose(float x, float y, KyNode* node, bool capture)
    : m_x(x)
    , m_y(y)
    , m_node(node)
{
    if (!node)
        return;
    if (capture) {
        captureFromNode();
        return;
    }
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, node);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        auto* data = new KyPuppeteerNodeData;
        // The pose's own, also once a preset has held it through findNodeData.
        data->setParent(this);
        m_nodeData.append(data);
    }
}

KyPuppeteerPose::~KyPuppeteerPose()
{
    clearNodeData();
}

void KyPuppeteerPose::clearNodeData()
{
    // Null slots are harmless to delete. Deleting a child also takes it off its parent's list, so
    // the QObject destructor does not free it a second time.
    qDeleteAll(m_nodeData);
    m_nodeData.clear();
}

void KyPuppeteerPose::setPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

KyNode* KyPuppeteerPose::getNode() const
{
    return m_node.data();
}

// An index in range can still give null, without the warning, when a load or setNodeData left the
// slot empty.
KyPuppeteerNodeData* KyPuppeteerPose::getNodeData(int index) const
{
    if (index < 0 || index >= m_nodeData.size()) {
        qWarning("Index out of range in KyTArray::operator[]");
        return nullptr;
    }
    return m_nodeData.at(index);
}

void KyPuppeteerPose::captureFromNode()
{
    if (!m_node)
        return;
    // Cleared only after the node check, so a pose whose node is gone keeps its data. Pointers
    // obtained earlier from getNodeData or findNodeData are invalid from here on.
    clearNodeData();
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (KyNode* node : std::as_const(nodes)) {
        auto* data = new KyPuppeteerNodeData(
            kyRawVec(node->getXPosControl(), node->getYPosControl(), node->getZPosControl()),
            kyRawVec(node->getXScaleControl(), node->getYScaleControl(), node->getZScaleControl()),
            node->getScaleControl()->getRawValue(), kyRawRotation(node));
        QList<KyFloatProperty*> properties;
        kyPuppetProperties(properties, node);
        for (KyFloatProperty* property : std::as_const(properties))
            data->setPropertyValue(property, property->getRawValue());
        data->setParent(this);
        m_nodeData.append(data);
    }
}

void KyPuppeteerPose::applyToNode()
{
    if (!m_node)
        return;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    // Counts over the nodes, not the stored data. With five nodes and three entries, nodes 3 and 4
    // get null and stay as they are; surplus entries are ignored.
    for (int i = 0; i < nodes.size(); ++i) {
        const KyPuppeteerNodeData* data = getNodeData(i);
        if (!data)
            continue;
        KyNode* node = nodes.at(i);
        const KyVec3 pos = data->getPos();
        node->getXPosControl()->setValue(pos.x);
        node->getYPosControl()->setValue(pos.y);
        node->getZPosControl()->setValue(pos.z);
        kySetScales(node, data);
        KyVec3 angles;
        // The quaternion keeps the orientation, not the original numbers: 370 degrees is stored as
        // the same rotation as 10, so the controls may receive different but equivalent angles.
        data->getRot().getValue(node->getRotationOrder(), angles);
        node->getXRotControl()->setValue(float(angles.x * kyRadiansToDegrees));
        node->getYRotControl()->setValue(float(angles.y * kyRadiansToDegrees));
        node->getZRotControl()->setValue(float(angles.z * kyRadiansToDegrees));
        kySetStoredProperties(node, data);
    }
    if (kyScene)
        kyScene->update();
}

void KyPuppeteerPose::convertLegacyData()
{
    if (!m_node)
        return;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    // A pass of its own, so that the stored properties of the whole puppet are in place before the
    // first local transform is set.
    for (int i = 0; i < nodes.size(); ++i) {
        if (const KyPuppeteerNodeData* data = getNodeData(i))
            kySetStoredProperties(nodes.at(i), data);
    }
    for (int i = 0; i < nodes.size(); ++i) {
        KyPuppeteerNodeData* data = getNodeData(i);
        if (!data)
            continue;
        KyNode* node = nodes.at(i);
        // The stored scales do not pass through this call, which gets a default matrix and 1;
        // kySetScales writes them to the controls right after.
        node->setLocalTransform(data->getPos(), data->getRot(), KyMatrix3(), 1.0f);
        kySetScales(node, data);
        // Reading the controls back turns the local transform into the values that applyToNode
        // writes. Scales need no such step, as they were stored as control values already.
        data->setPos(kyRawVec(node->getXPosControl(), node->getYPosControl(), node->getZPosControl()));
        data->setRot(kyRawRotation(node));
    }
    if (kyScene)
        kyScene->update();
}

void KyPuppeteerPose::setNodeData(const QString& nodeName, const KyVec3& pos, const KyVec3& scale, double genScale,
                                  const KyQuat& rot)
{
    if (!m_node)
        return;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i)->getName() != nodeName)
            continue;
        // Fills any gap with null: with two entries and a match at index 4, the vector grows to
        // five and slots 2 and 3 stay empty. The loop goes on after a match, so nodes sharing the
        // name each get their own data.
        if (i >= m_nodeData.size())
            m_nodeData.resize(i + 1, nullptr);
        delete m_nodeData.at(i);
        m_nodeData[i] = new KyPuppeteerNodeData(pos, scale, genScale, rot);
        m_nodeData[i]->setParent(this);
    }
}

KyPuppeteerNodeData* KyPuppeteerPose::findNodeData(const QString& nodeName) const
{
    return findNodeData(nodeName, false);
}

KyPuppeteerNodeData* KyPuppeteerPose::findNodeData(const QString& nodeName, bool isTopLevel) const
{
    if (!m_node)
        return nullptr;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (int i = 0; i < nodes.size(); ++i) {
        const KyNode* node = nodes.at(i);
        // For a top-level lookup the first node that is not a bone matches whatever its name, so
        // data can be found on a figure that is named differently.
        if (node->getName() == nodeName || (isTopLevel && !qobject_cast<const KyBone*>(node)))
            return getNodeData(i);
    }
    return nullptr;
}

void KyPuppeteerPose::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPuppeteerPoseLegacySection: {
        bool legacy = false;
        // Zero means success; after a failed read the flag keeps its earlier value.
        if (file->readBool(legacy) == 0)
            m_legacy = legacy;
        return;
    }
    case kyPuppeteerPosePositionSection: {
        float xy[2];
        if (file->readFloats(xy, 2) == 0)
            setPosition(xy[0], xy[1]);
        return;
    }
    case kyPuppeteerPoseNodeSection:
        // The result is not used here: the target arrives later through setPointer, under the same
        // section id.
        file->readPointer();
        return;
    case kyPuppeteerPoseNodeDataSection: {
        int count = 0;
        if (const unsigned int error = file->readInt(count)) {
            m_loadError = error;
            return;
        }
        // A count the section cannot hold is damage: nothing of it is taken, and the load says so.
        m_loadError = kyPuppeteerCountError(count, kyPuppeteerPointerBytes, file->getSectionBytesLeft());
        if (m_loadError)
            return;
        clearNodeData();
        // The slots have to exist before the pointers are resolved, because setPointer rejects an
        // id beyond the vector's size. If reading stops early, the remaining slots stay null.
        m_nodeData.resize(count, nullptr);
        for (int i = 0; i < count && file->readPointer() == 0; ++i) {
        }
        return;
    }
    default:
        KyBase::loadSection(file, sectionId);
    }
}

unsigned int KyPuppeteerPose::finishLoad(const KyInFile* file)
{
    // Each read reports its own damage only.
    if (const unsigned int error = std::exchange(m_loadError, 0u))
        return error;
    return KyBase::finishLoad(file);
}

void KyPuppeteerPose::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyPuppeteerPoseNodeSection:
        m_node = kyPropertyCast<KyNode>(target, "KyNode");
        return;
    case kyPuppeteerPoseNodeDataSection: {
        auto* data = kyPropertyCast<KyPuppeteerNodeData>(target, "KyPuppeteerNodeData");
        // A file naming one node data twice, or one that another pose took, would have it freed twice.
        if (pointerId < 0 || pointerId >= m_nodeData.size() || !data || data->parent() || m_nodeData.contains(data))
            return;
        delete m_nodeData.at(pointerId);
        // Having a parent is also what marks the data as taken, which the check above relies on
        // when another pose names it.
        data->setParent(this);
        m_nodeData[pointerId] = data;
        return;
    }
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
    }
}

void KyPuppeteerPose::postLoadFile(const KyInFile* file)
{
    KyBase::postLoadFile(file);
    // The flag starts out true, so a file without that section counts as older and is converted.
    // Since save writes false, data already converted is not converted again at the next load.
    if (m_legacy)
        convertLegacyData();
}

void KyPuppeteerPose::save(KyOutFile* file) const
{
    file->writeBoolSection(kyPuppeteerPoseLegacySection, false);
    file->startSection(kyPuppeteerPosePositionSection);
    const float xy[2] = {m_x, m_y};
    file->writeFloats(xy, 2);
    file->endSection();
    file->writePointerSection(kyPuppeteerPoseNodeSection, m_node.data(), 0);
    file->startSection(kyPuppeteerPoseNodeDataSection);
    // The count comes first because loadSection sizes the vector from it. Each entry is then
    // written with its slot number as the id, which setPointer uses as the index.
    file->writeInt(int(m_nodeData.size()));
    for (int i = 0; i < m_nodeData.size(); ++i)
        file->writePointer(m_nodeData.at(i), short(i));
    file->endSection();
}
