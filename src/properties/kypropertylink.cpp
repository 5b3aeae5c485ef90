/*
 * Reads legacy property links, writes them back and turns them into KyERCLink controllers. Section
 * 32 creates the entries with their scales, and section 33 then fills in the addends, so it has to
 * come after section 32. The driving properties arrive separately through setPointer(), where the
 * pointer id is the entry's index. Damage met on the way does not stop the load at once: it is
 * kept in readError until finishLoad() returns it.
 */
#include "properties/kypropertylink.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kynumericproperty.h"
#include "properties/kyproplink.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QList>

#include <algorithm>

namespace {

enum : short {
    kyPropertyLinkEntriesSection = 32,
    kyPropertyLinkAddendsSection = 33,
};

// The least an entry of section 32 takes: a local reference (kind, id, object number) and the
// scale.
constexpr qint64 kyPropertyLinkEntryBytes = 2 + 2 + 4 + 4;
// Pointer ids above this are not entry numbers of any file that was ever written.
constexpr unsigned int kyPropertyLinkHighestIndex = 100;

} // namespace

struct KyPropertyLink::Private
{
    QList<KyPropLink> entries;
    // The first fault of the sections read, which finishLoad reports.
    unsigned int readError = 0;
};

KyPropertyLink::KyPropertyLink() : d(kyPropertyNew<Private>()) {}

KyPropertyLink::~KyPropertyLink() = default;

int KyPropertyLink::getNumEntries() const
{
    return int(d->entries.size());
}

const KyPropLink& KyPropertyLink::getEntry(int i) const
{
    // i must lie in 0 to getNumEntries() - 1, as QList::at() does not tolerate other indices.
    return d->entries.at(i);
}

void KyPropertyLink::convertToController(KyNumericProperty* prop) const
{
    if (!prop)
        return;
    // The entries stay in place, so a second call would insert a second set of links.
    for (const KyPropLink& entry : std::as_const(d->entries)) {
        auto* link = kyPropertyNew<KyERCLink>(entry.property, double(entry.scalar), double(entry.addend));
        link->setObjectName(QStringLiteral("Legacy Property Link"));
        prop->insertController(link, -1);
    }
}

void KyPropertyLink::startLoad(const KyInFile* file)
{
    KyBase::startLoad(file);
    // An error kept from an earlier read must not be reported for this one.
    d->readError = 0;
}

bool KyPropertyLink::readCount(KyInFile* file, int& count)
{
    if (file->readInt(count) != 0)
        return false;
    if (count < 0) {
        d->readError = KY_FILE_FORMAT_INVALID;
        return false;
    }
    return true;
}

void KyPropertyLink::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPropertyLinkEntriesSection: {
        int count = 0;
        if (!readCount(file, count))
            return;
        // Only as many entries as the section can hold are made.
        const qint64 room = file->getSectionBytesLeft() / kyPropertyLinkEntryBytes;
        // An entry takes 12 bytes, so a count of 10 with 60 bytes left gives room for 5: five
        // entries are made and the excess is recorded as an error. Limiting the count first also
        // keeps a damaged one from allocating a huge list.
        if (count > room && !d->readError)
            d->readError = KY_SECTION_LENGTH_EXCEEDED;
        const int made = int(std::min<qint64>(count, room));
        const int first = int(d->entries.size());
        d->entries.resize(first + made);
        for (int i = 0; i < made; ++i) {
            // The reference is only consumed here, in the order save() writes it; setPointer()
            // supplies the property later. If a read fails, the entries not yet reached keep a
            // scale of 0.
            if (file->readPointer() != 0 || file->readFloat(d->entries[first + i].scalar) != 0) {
                if (!d->readError)
                    d->readError = KY_SECTION_LENGTH_EXCEEDED;
                break;
            }
        }
        break;
    }
    case kyPropertyLinkAddendsSection: {
        int count = 0;
        if (!readCount(file, count))
            return;
        // Addends beyond the entries belong to no entry.
        const int n = int(std::min<qint64>(count, d->entries.size()));
        // When there are fewer addends than entries, the remaining entries keep an addend of 0.
        for (int i = 0; i < n; ++i) {
            if (file->readFloat(d->entries[i].addend) != 0) {
                if (!d->readError)
                    d->readError = KY_SECTION_LENGTH_EXCEEDED;
                break;
            }
        }
        break;
    }
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

unsigned int KyPropertyLink::finishLoad(const KyInFile* file)
{
    const unsigned int base = KyBase::finishLoad(file);
    // An error found in sections 32 or 33 takes precedence over the base's result, but the base's
    // finishLoad() runs in either case.
    return d->readError ? d->readError : base;
}

void KyPropertyLink::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyPropertyLinkEntriesSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // The unsigned cast rejects negative ids with the same test: -1 becomes 65535, which is above
    // 100. The indexing below therefore never sees a negative id.
    if (quint16(pointerId) > kyPropertyLinkHighestIndex) {
        qDebug("Index of %d is in suspicious range in KyPropertyLink::setPointer()", int(pointerId));
        return;
    }
    auto* prop = kyPropertyCast<KyNumericProperty>(target, "KyNumericProperty");
    // Section 32 may have made fewer entries than the file announced, so an id without an entry is
    // dropped.
    if (pointerId < d->entries.size())
        d->entries[pointerId].property = prop;
}

void KyPropertyLink::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->startSection(kyPropertyLinkEntriesSection);
    file->writeInt(int(d->entries.size()));
    for (int i = 0; i < d->entries.size(); ++i) {
        // The index goes out as the pointer id, which is how setPointer() finds the entry again.
        file->writePointer(d->entries.at(i).property, short(i));
        file->writeFloat(d->entries.at(i).scalar);
    }
    file->endSection();
    file->startSection(kyPropertyLinkAddendsSection);
    file->writeInt(int(d->entries.size()));
    for (const KyPropLink& entry : std::as_const(d->entries))
        file->writeFloat(entry.addend);
    file->endSection();
}
