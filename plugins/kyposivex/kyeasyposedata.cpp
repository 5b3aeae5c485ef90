/*
 * Holds a bone's pin, mass and motor stiffness as a data item, and moves the pin and the stiffness
 * to and from numbered sections of a scene file. save() and loadSection() must agree on the
 * section numbers and on the type behind each.
 */
#include "kyeasyposedata.h"

#include "elements/kyelement.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

namespace {

// These numbers stand in saved scenes: with a changed one, the value in an older file would no
// longer reach its field.
constexpr short kyPinnedSection = 16;
constexpr short kyStiffnessSection = 17;

} // namespace

KyEasyPoseData::KyEasyPoseData()
    : KyElementData("Kinetrope", true)
{
}

KyEasyPoseData::KyEasyPoseData(float stiffness)
    : KyElementData("Kinetrope", true)
    , m_stiffness(stiffness)
{
}

KyEasyPoseData::~KyEasyPoseData() = default;

void KyEasyPoseData::startLoad(const KyInFile*)
{
}

void KyEasyPoseData::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPinnedSection:
        file->readBool(m_pinned);
        break;
    case kyStiffnessSection:
        file->readFloat(m_stiffness);
        break;
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyEasyPoseData::postLoadFile(const KyInFile*)
{
}

void KyEasyPoseData::save(KyOutFile* file) const
{
    file->writeBoolSection(kyPinnedSection, m_pinned);
    file->writeFloatSection(kyStiffnessSection, m_stiffness);
}

KyEasyPoseData* KyEasyPoseData::find(const KyElement* element)
{
    // The cast yields null when an item of another class bears the name, so callers test one
    // pointer for both cases.
    return element ? qobject_cast<KyEasyPoseData*>(element->findDataItem(QStringLiteral("Kinetrope"))) : nullptr;
}

bool KyEasyPoseData::isPinned() const
{
    return m_pinned;
}

void KyEasyPoseData::setPinned(bool pinned)
{
    m_pinned = pinned;
}

float KyEasyPoseData::getMass() const
{
    return m_mass;
}

void KyEasyPoseData::setMass(float mass)
{
    m_mass = mass;
}

float KyEasyPoseData::getStiffness() const
{
    return m_stiffness;
}

void KyEasyPoseData::setStiffness(float stiffness)
{
    m_stiffness = stiffness;
}
