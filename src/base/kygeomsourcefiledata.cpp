/*
 * Adds a geometry group name to the source file record and stores it as one string section,
 * written after the base class's own data.
 */
#include "base/kygeomsourcefiledata.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

namespace {

// Shared by save and loadSection; with another number, the group name in files already written
// would go to the base class instead.
const short kyGeomSourceFileDataGroupSection = 49;

} // namespace

KyGeomSourceFileData::KyGeomSourceFileData(const QString& sourcePath, const QString& groupName)
    : KySourceFileData("GeomSourceFileData", sourcePath)
    , m_groupName(groupName)
{
}

KyGeomSourceFileData::~KyGeomSourceFileData() = default;

QString KyGeomSourceFileData::getGroupName() const
{
    return m_groupName;
}

void KyGeomSourceFileData::setGroupName(const QString& name)
{
    m_groupName = name;
}

void KyGeomSourceFileData::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyGeomSourceFileDataGroupSection)
        readStringSection(file, m_groupName);
    else
        KySourceFileData::loadSection(file, sectionId);
}

void KyGeomSourceFileData::save(KyOutFile* file) const
{
    KySourceFileData::save(file);
    file->writeStringSection(kyGeomSourceFileDataGroupSection, m_groupName);
}
