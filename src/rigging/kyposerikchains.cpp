/*
 * Holds a figure's IK chains in a list and carries them through files. addChain is the one way in,
 * for callers and for setPointer alike, and makes this item the chain's parent. On loading,
 * loadSection reads pointers until a read returns nonzero, and setPointer adds the targets.
 */
#include "rigging/kyposerikchains.h"

#include "base/kyscriptownership.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerikchain.h"

namespace {

constexpr short kyIKChainsSection = 64;

} // namespace

KyPoserIKChains::KyPoserIKChains() : KyElementData("PoserIKChains", true) {}

KyPoserIKChains::~KyPoserIKChains() = default;

int KyPoserIKChains::getNumChains() const
{
    return int(m_chains.size());
}

KyPoserIKChain* KyPoserIKChains::getChain(int i) const
{
    // An index in range still gives null once its chain was deleted, since the entry stays and
    // getNumChains counts it.
    return i >= 0 && i < m_chains.size() ? m_chains[i].data() : nullptr;
}

void KyPoserIKChains::addChain(KyPoserIKChain* chain)
{
    if (!chain)
        return;
    chain->setParent(this);
    KyScriptOwnership::take(chain);
    m_chains.append(chain);
}

void KyPoserIKChains::save(KyOutFile* file) const
{
    file->startSection(kyIKChainsSection);
    for (qsizetype i = 0; i < m_chains.size(); ++i) {
        // Slots of deleted chains are skipped and loading appends, so chains 0 and 2 come back as
        // 0 and 1.
        if (m_chains[i])
            file->writePointer(m_chains[i].data(), short(i));
    }
    file->endSection();
    KyElementData::save(file);
}

void KyPoserIKChains::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyIKChainsSection) {
        while (file->readPointer() == 0) {
        }
    } else {
        KyElementData::loadSection(file, sectionId);
    }
}

void KyPoserIKChains::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyIKChainsSection)
        addChain(kyPropertyCast<KyPoserIKChain>(target, "KyPoserIKChain"));
    else
        KyElementData::setPointer(file, sectionId, pointerId, target);
}
