/*
 * Keeps an ordered list of links, a goal and a weight map, and carries them through files. Nodes
 * are held by QPointer, so a deleted one turns null while its position stays. Links and weights
 * are separate containers joined only by position, which the editing methods must respect. On
 * loading, loadSection() reads plain values, while links and goal arrive through setPointer().
 */
#include "rigging/kyposerikchain.h"

#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"

namespace {

constexpr short kyIKChainActiveSection = 80;
constexpr short kyIKChainLabelSection = 81;
constexpr short kyIKChainLinksSection = 82;
constexpr short kyIKChainGoalSection = 83;
constexpr short kyIKChainWeightsSection = 84;

} // namespace

KyPoserIKChain::KyPoserIKChain(const QString& objectName)
{
    setObjectName(objectName);
}

KyPoserIKChain::~KyPoserIKChain() = default;

bool KyPoserIKChain::getActive() const
{
    return m_active;
}

void KyPoserIKChain::setActive(bool active)
{
    m_active = active;
}

QString KyPoserIKChain::getLabel() const
{
    return m_label;
}

void KyPoserIKChain::setLabel(const QString& label)
{
    m_label = label;
}

KyNode* KyPoserIKChain::getGoal() const
{
    return m_goal.data();
}

void KyPoserIKChain::setGoal(KyNode* goal)
{
    m_goal = goal;
}

int KyPoserIKChain::getNumLinks() const
{
    return int(m_links.size());
}

KyNode* KyPoserIKChain::getLink(int i) const
{
    // Null means either an index out of range or an entry whose node is gone.
    return i >= 0 && i < getNumLinks() ? m_links[size_t(i)].data() : nullptr;
}

// Inserts before a valid index and appends for any other. Only the weight at the new position is
// written: with weights 0.5 and 0.8, inserting at 0 with 0.3 leaves 0.3 and 0.8, and the third
// link reads 1.
void KyPoserIKChain::addLink(KyNode* node, float weight, int index)
{
    if (index >= 0 && index < getNumLinks()) {
        m_links.insert(m_links.begin() + index, node);
        m_weights[index] = weight;
    } else {
        m_links.emplace_back(node);
        m_weights[getNumLinks() - 1] = weight;
    }
}

void KyPoserIKChain::removeLink(int i)
{
    if (i >= 0 && i < getNumLinks())
        m_links.erase(m_links.begin() + i);
    // Later weights keep their keys, so after removing link 1 of three the weight of key 2 stays
    // at 2.
    m_weights.erase(i);
}

void KyPoserIKChain::clearLinks()
{
    m_links.clear();
    m_weights.clear();
}

float KyPoserIKChain::getLinkWeight(int i) const
{
    const auto it = m_weights.find(i);
    return it == m_weights.end() ? 1.0f : it->second;
}

bool KyPoserIKChain::setLinkWeight(int i, float weight)
{
    if (i < 0 || i >= getNumLinks())
        return false;
    m_weights[i] = weight;
    return true;
}

void KyPoserIKChain::save(KyOutFile* file) const
{
    file->writeBoolSection(kyIKChainActiveSection, m_active);
    file->writeStringSection(kyIKChainLabelSection, m_label);
    file->startSection(kyIKChainLinksSection);
    // The position goes along as the pointer id, from which setPointer() restores the order.
    for (size_t i = 0; i < m_links.size(); ++i)
        file->writePointer(m_links[i].data(), short(i));
    file->endSection();
    file->writePointerSection(kyIKChainGoalSection, m_goal.data(), 0);
    file->startSection(kyIKChainWeightsSection);
    // The count comes first because the map may hold fewer entries than there are links.
    file->writeInt(int(m_weights.size()));
    for (const auto& [index, weight] : m_weights) {
        file->writeInt(index);
        file->writeFloat(weight);
    }
    file->endSection();
    KyBase::save(file);
}

void KyPoserIKChain::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyIKChainActiveSection:
        file->readBool(m_active);
        break;
    case kyIKChainLabelSection:
        file->readString(m_label);
        break;
    case kyIKChainLinksSection:
        // Reads until a pointer fails, as the section stores no count.
        while (file->readPointer() == 0) {
        }
        break;
    case kyIKChainGoalSection:
        file->readPointer();
        break;
    case kyIKChainWeightsSection: {
        int count = 0;
        if (file->readInt(count) != 0)
            break;
        // Each pair is read as it comes, so a count beyond the section allocates nothing.
        for (int i = 0; i < count; ++i) {
            int index = 0;
            float weight = 0;
            if (file->readInt(index) != 0 || file->readFloat(weight) != 0)
                break;
            m_weights[index] = weight;
        }
        break;
    }
    default:
        KyBase::loadSection(file, sectionId);
    }
}

void KyPoserIKChain::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyIKChainLinksSection) {
        auto* node = kyPropertyCast<KyNode>(target, "KyNode");
        // A negative id gives no position, so the link goes to the end.
        if (pointerId < 0) {
            m_links.emplace_back(node);
            return;
        }
        // Pointers may arrive in any order: id 2 on an empty list makes three entries, with 0 and
        // 1 null until theirs come.
        if (size_t(pointerId) >= m_links.size())
            m_links.resize(size_t(pointerId) + 1);
        m_links[size_t(pointerId)] = node;
    } else if (sectionId == kyIKChainGoalSection) {
        m_goal = kyPropertyCast<KyNode>(target, "KyNode");
    } else {
        KyBase::setPointer(file, sectionId, pointerId, target);
    }
}
