/*
 * Pairs two bones and closes the seam between their meshes through a KyPolyWeld. That object is
 * built lazily: setting a different bone, by hand or from a file, only clears m_initialized, and
 * the next update with both bones present calls initialize. Both bones are weak pointers, so
 * update does nothing once either is deleted.
 */
#include "rigging/kyweld.h"

#include "elements/kybone.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"

namespace {

constexpr short kyWeldBoneSection = 16;
constexpr short kyWeldTargetSection = 17;

} // namespace

KyWeld::KyWeld() = default;

KyWeld::KyWeld(KyBone* weldBone, KyBone* targetBone) : m_weldBone(weldBone), m_targetBone(targetBone) {}

KyWeld::~KyWeld() = default;

KyBone* KyWeld::getWeldBone() const
{
    return m_weldBone.data();
}

KyBone* KyWeld::getTargetBone() const
{
    return m_targetBone.data();
}

KyPolyWeld* KyWeld::getPolyWeld() const
{
    return m_polyWeld.get();
}

// Returns whether the bone changed, so the setters emit no signal for the same bone. The previous
// KyPolyWeld stays in place until initialize replaces it.
bool KyWeld::replaceBone(QPointer<KyBone>& slot, KyBone* bone)
{
    if (bone == slot)
        return false;
    slot = bone;
    m_initialized = false;
    return true;
}

void KyWeld::setWeldBone(KyBone* bone)
{
    if (replaceBone(m_weldBone, bone))
        emit weldBoneChanged();
}

void KyWeld::setTargetBone(KyBone* bone)
{
    if (replaceBone(m_targetBone, bone))
        emit targetBoneChanged();
}

namespace {

// The bone must not be null; one without an object counts as having no polygon shape.
bool kyWeldHasPolyShape(const KyBone* bone)
{
    const KyObject* object = bone->getObject();
    return object && qobject_cast<const KyPolyShape*>(object->getCurrentShape());
}

} // namespace

void KyWeld::initialize()
{
    // Set even if no weld gets made, so that an unsuitable pair is not tried again on every
    // update.
    m_initialized = true;
    m_polyWeld.reset();
    // Only polygon meshes have the borders a weld pairs; any other weld stays inert until a bone
    // changes.
    if (kyWeldHasPolyShape(m_weldBone.data()) && kyWeldHasPolyShape(m_targetBone.data()))
        m_polyWeld.reset(kyPropertyNew<KyPolyWeld>(m_weldBone.data(), m_targetBone.data()));
}

void KyWeld::update(bool isRender)
{
    if (!m_weldBone || !m_targetBone)
        return;
    if (!m_initialized)
        initialize();
    if (!m_polyWeld)
        return;
    // Each bone is updated and then finalized before apply, which needs both meshes finished for
    // this pass.
    m_weldBone->update(isRender);
    m_weldBone->finalize(isRender);
    m_targetBone->update(isRender);
    m_targetBone->finalize(isRender);
    m_polyWeld->apply();
}

void KyWeld::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->writePointerSection(kyWeldBoneSection, m_weldBone.data(), 0);
    file->writePointerSection(kyWeldTargetSection, m_targetBone.data(), 0);
}

void KyWeld::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyWeldBoneSection || sectionId == kyWeldTargetSection)
        file->readPointer();
    else
        KyBase::loadSection(file, sectionId);
}

void KyWeld::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // Going through the setters marks the weld for building, just as a change by hand does.
    if (sectionId == kyWeldBoneSection)
        setWeldBone(kyPropertyCast<KyBone>(target, "KyBone"));
    else if (sectionId == kyWeldTargetSection)
        setTargetBone(kyPropertyCast<KyBone>(target, "KyBone"));
    else
        KyBase::setPointer(file, sectionId, pointerId, target);
}
