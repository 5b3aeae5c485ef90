/*
 * Reads the node pairs of an old file and turns them into welds between bones. loadSection()
 * starts a load list and reads the pointer records, setPointer() puts each node into the list at
 * its pointerId, and postLoadFile() takes neighbouring entries as pairs and then removes the
 * modifier from the scene. The list has to exist before setPointer() is called, and postLoadFile()
 * uses it up.
 */
#include "rigging/kyposerweld.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerweldloadlist.h"
#include "rigging/kyweld.h"

namespace {

// The first kind of section is a run of records with no count, the second starts with the count.
constexpr short kyPoserWeldPairsSection = 64;
constexpr short kyPoserWeldCountedSection = 65;
// A pointer record holds at least its kind, its tag and an object number.
constexpr qint64 kyPoserWeldRecordBytes = 8;

} // namespace

KyPoserWeld::KyPoserWeld()
{
    setName("welding");
}

KyPoserWeld::~KyPoserWeld() = default;

unsigned int KyPoserWeld::apply(KyVertexMesh&, KyNode&)
{
    return 0;
}

unsigned int KyPoserWeld::applyInverse(KyVertexMesh&, KyNode&)
{
    return 0;
}

const KyPoserWeldLoadList* KyPoserWeld::getLoadList() const
{
    return m_loadList.get();
}

void KyPoserWeld::startList(int fixedCount)
{
    if (m_loadList)
        qWarning("Already loaded nodes in KyPoserWeld::loadSection() - original list will be discarded!");
    m_loadList.reset(kyPropertyNew<KyPoserWeldLoadList>(fixedCount));
}

void KyPoserWeld::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyPoserWeldPairsSection) {
        startList(-1);
        for (int read = 0;; ++read) {
            if (file->readPointer() != 0) {
                // read counts the records that succeeded, so an odd number at the end means the
                // last node has no partner: after three good records it is 3.
                if (read % 2 == 1)
                    qWarning("Unmatched node read in KyPoserWeld::loadSection()!");
                break;
            }
        }
    } else if (sectionId == kyPoserWeldCountedSection) {
        int count = 0;
        if (file->readInt(count) != 0)
            return;
        // The list holds no more entries than the section has records for; the rest count as
        // missing.
        const qint64 room = file->getSectionBytesLeft() / kyPoserWeldRecordBytes;
        // With a count of 10 and 40 bytes left, held is 5, so five records are read and five
        // reported missing. A negative count becomes 0, which also keeps it from starting an
        // open-ended list.
        const int held = int(qBound<qint64>(0, qint64(count), room));
        startList(held);
        for (int i = 0; i < count; ++i) {
            if (i >= held || file->readPointer() != 0) {
                qWarning("Missing %d nodes in KyPoserWeld::loadSection()!", count - i);
                break;
            }
        }
    } else {
        KyWSModifier::loadSection(file, sectionId);
    }
}

void KyPoserWeld::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyPoserWeldPairsSection && sectionId != kyPoserWeldCountedSection) {
        KyWSModifier::setPointer(file, sectionId, pointerId, target);
        return;
    }
    if (!m_loadList) {
        qWarning("NULL load list in KyPoserWeld::setPointer()!");
        return;
    }
    // The pointerId is the place in the list, so pairs come out right in whatever order the
    // pointers arrive. A target that is no KyNode is meant to leave an empty entry.
    m_loadList->addNode(kyPropertyCast<KyNode>(target, "KyNode"), pointerId);
}

void KyPoserWeld::postLoadFile(const KyInFile* file)
{
    KyWSModifier::postLoadFile(file);
    if (m_loadList) {
        // Moving the list to a local leaves the member null at once and frees the list at the end
        // of this block.
        const std::unique_ptr<KyPoserWeldLoadList> list = std::move(m_loadList);
        // Even entries are the welded bones, odd ones their targets. A last entry without a
        // partner is passed over: five entries give the pairs 0-1 and 2-3.
        for (int i = 0; i + 1 < list->getNumNodes(); i += 2) {
            auto* welded = qobject_cast<KyBone*>(list->getNode(i));
            auto* target = qobject_cast<KyBone*>(list->getNode(i + 1));
            // An empty entry ends the whole conversion, whereas a pair of nodes that are not both
            // bones, or whose first bone has no skeleton, is merely skipped.
            if (!list->getNode(i) || !list->getNode(i + 1))
                break;
            KySkeleton* skeleton = welded && target ? welded->getSkeleton() : nullptr;
            if (skeleton) {
                // The figure keeps the welds an old file gave it: they go with it.
                auto* weld = kyPropertyNew<KyWeld>(welded, target);
                weld->setParent(skeleton);
                skeleton->addWeld(weld);
            }
        }
    }
    // Last: outside an undo hold the scene deletes the modifier it takes out.
    if (kyScene)
        kyScene->removeWSModifier(this);
}

void KyPoserWeld::save(KyOutFile*) const
{
}
