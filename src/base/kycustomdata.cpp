/*
 * Keeps an item's persistence flag and moves lists of item references into and out of a file
 * section.
 */
#include "base/kycustomdata.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

KyCustomData::KyCustomData(const char* name, bool persistent)
    : KyBase(nullptr, name)
    , m_persistent(persistent)
{
}

KyCustomData::~KyCustomData() = default;

bool KyCustomData::isPersistent() const
{
    return m_persistent;
}

void KyCustomData::writeReferences(KyOutFile* file, short sectionId, const QList<const KyCustomData*>& items)
{
    if (items.isEmpty())
        return;
    file->startSection(sectionId);
    short id = 0;
    for (const KyCustomData* item : items)
        file->writePointer(item, id++);
    file->endSection();
}

void KyCustomData::readReferences(KyInFile* file)
{
    // The empty body is enough because readPointer does the work; the first nonzero result ends
    // the loop and is not passed on.
    while (file->readPointer() == 0) {
    }
}
