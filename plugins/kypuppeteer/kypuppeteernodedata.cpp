/*
 * Stores one node's pose and moves it to and from a file. The setters replace the transform, while
 * addPropVal finds float properties by name and records a value for them. save writes four
 * sections, and loadSection reads them back with the fields in the same order. Property values
 * come back in two steps: loadSection buffers the numbers, then setPointer joins each one to its
 * resolved property by index. finishLoad reports a count error that loadSection kept.
 */
#include "kypuppeteernodedata.h"

#include "kypuppeteersections.h"
#include "kypuppetnodes.h"

#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <utility>

// The neutral pose: origin, scale 1 on each axis and overall, and the default quaternion. A load
// replaces only what it reads completely, so the rest keeps these values.
KyPuppeteerNodeData::KyPuppeteerNodeData()
    : KyPuppeteerNodeData(KyVec3(0.0f, 0.0f, 0.0f), KyVec3(1.0f, 1.0f, 1.0f), 1.0, KyQuat())
{
}

KyPuppeteerNodeData::KyPuppeteerNodeData(const KyVec3& pos, const KyVec3& scale, double generalScale,
                                         const KyQuat& rot)
    : m_pos(pos)
    , m_scale(scale)
    , m_generalScale(generalScale)
    , m_rot(rot)
{
}

KyPuppeteerNodeData::~KyPuppeteerNodeData() = default;

void KyPuppeteerNodeData::setPos(const KyVec3& pos)
{
    m_pos = pos;
}

void KyPuppeteerNodeData::setScale(const KyVec3& scale, double generalScale)
{
    m_scale = scale;
    m_generalScale = generalScale;
}

void KyPuppeteerNodeData::setRot(const KyQuat& rot)
{
    m_rot = rot;
}

void KyPuppeteerNodeData::addPropVal(KyNode* node, const QString& name, double val)
{
    QList<KyFloatProperty*> properties;
    // With a node named Head, the name Head reaches the properties Head owns; a property that is
    // itself named Head matches too. A repeated call overwrites the earlier value, and a name
    // without a match changes nothing.
    kyPuppetProperties(properties, node);
    for (KyFloatProperty* property : std::as_const(properties)) {
        const KyElement* owner = property->getOwner();
        if ((owner && owner->getName() == name) || property->getName() == name)
            m_values.insert(property, val);
    }
}

void KyPuppeteerNodeData::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPuppeteerNodeDataPosSection: {
        KyVec3 pos;
        // Reading into a local first means that a failed read leaves the old position whole.
        if (file->readVec(pos) == 0)
            m_pos = pos;
        return;
    }
    case kyPuppeteerNodeDataScaleSection: {
        KyVec3 scale;
        double generalScale = 1.0;
        // Both reads must succeed, so the axis scale and the overall factor change together or not
        // at all.
        if (file->readVec(scale) == 0 && file->readDouble(generalScale) == 0)
            setScale(scale, generalScale);
        return;
    }
    case kyPuppeteerNodeDataRotSection: {
        double q[4];
        // The components come in the order x, y, z, w, as save writes them.
        if (file->readDoubles(q, 4) == 0)
            m_rot = KyQuat(q[0], q[1], q[2], q[3], true);
        return;
    }
    case kyPuppeteerNodeDataPropertiesSection: {
        m_loadBuffer.clear();
        int count = 0;
        if (const unsigned int error = file->readInt(count)) {
            m_loadError = error;
            return;
        }
        // A count the section cannot hold is damage: nothing of it is taken, and the load says so.
        m_loadError = kyPuppeteerCountError(count, 8 + kyPuppeteerPointerBytes, file->getSectionBytesLeft());
        if (m_loadError)
            return;
        // One value is appended per pair, so a value's place in the buffer equals the index save
        // gave its pointer: the third pair is entry 2.
        for (int i = 0; i < count; ++i) {
            double value = 0.0;
            if (file->readDouble(value) != 0)
                return;
            m_loadBuffer.append(value);
            if (file->readPointer() != 0)
                return;
        }
        return;
    }
    default:
        KyBase::loadSection(file, sectionId);
    }
}

unsigned int KyPuppeteerNodeData::finishLoad(const KyInFile* file)
{
    // Each read reports its own damage only.
    if (const unsigned int error = std::exchange(m_loadError, 0u))
        return error;
    // The base class gets its turn only when no count error was pending.
    return KyBase::finishLoad(file);
}

void KyPuppeteerNodeData::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyPuppeteerNodeDataPropertiesSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // A target that is not a float property gets no entry. The other values still find their
    // partners, because each is looked up by index and not by arrival.
    if (auto* property = kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"))
        m_values.insert(property, m_loadBuffer.at(pointerId));
}

void KyPuppeteerNodeData::save(KyOutFile* file) const
{
    file->writeVecSection(kyPuppeteerNodeDataPosSection, m_pos);
    file->startSection(kyPuppeteerNodeDataScaleSection);
    file->writeVec(m_scale);
    file->writeDouble(m_generalScale);
    file->endSection();
    file->startSection(kyPuppeteerNodeDataRotSection);
    const double q[4] = {m_rot.x, m_rot.y, m_rot.z, m_rot.w};
    file->writeDoubles(q, 4);
    file->endSection();
    file->startSection(kyPuppeteerNodeDataPropertiesSection);
    file->writeInt(int(m_values.size()));
    // Counts the pairs from 0 in map order; setPointer gets this number back as pointerId.
    short index = 0;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        file->writeDouble(it.value());
        file->writePointer(it.key(), index++);
    }
    file->endSection();
}
