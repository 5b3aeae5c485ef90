/*
 * Keeps the import path as one string section of the saved item, written and read back under the
 * same section number. Sections with other numbers go to the base class when loading. The colon
 * form is worked out from the stored path at each request and never saved.
 */
#include "base/kysourcefiledata.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

namespace {

// Part of the file format: with another number, paths in existing files would no longer reach
// m_sourcePath.
const short kySourceFileDataPathSection = 48;

} // namespace

KySourceFileData::KySourceFileData(const QString& sourcePath)
    : KySourceFileData("SourceFileData", sourcePath)
{
}

KySourceFileData::KySourceFileData(const char* itemName, const QString& sourcePath)
    : KyElementData(itemName, true)
    , m_sourcePath(sourcePath)
{
}

KySourceFileData::~KySourceFileData() = default;

QString KySourceFileData::getSourceFilePath() const
{
    return m_sourcePath;
}

void KySourceFileData::setSourceFilePath(const QString& path)
{
    m_sourcePath = path;
}

QString KySourceFileData::getPoserRuntimeRelativePath() const
{
    QString path = m_sourcePath;
    if (path.indexOf(QLatin1Char(':')) == 1)
        path.remove(0, 2);
    // Only one kind of separator is converted: in a path with both, the backslashes stay.
    if (path.contains(QLatin1Char('/')))
        path.replace(QLatin1Char('/'), QLatin1Char(':'));
    else if (path.contains(QLatin1Char('\\')))
        path.replace(QLatin1Char('\\'), QLatin1Char(':'));
    // Needs a separator on both sides and takes the first match in whatever case:
    // "C:/Lib/runtime/a.obj" has become ":Lib:runtime:a.obj" and gives ":runtime:a.obj", while
    // "Runtime/a.obj" gives an empty string.
    const int runtime = path.indexOf(QLatin1String(":Runtime:"), 0, Qt::CaseInsensitive);
    if (runtime < 0)
        return QLatin1String("");
    return path.mid(runtime);
}

void KySourceFileData::readStringSection(KyInFile* file, QString& value)
{
    // Read into a local first, so that a failed read cannot disturb value.
    QString text;
    if (file->readString(text) == 0 && !text.isEmpty())
        value = text;
}

void KySourceFileData::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kySourceFileDataPathSection)
        readStringSection(file, m_sourcePath);
    else
        KyElementData::loadSection(file, sectionId);
}

void KySourceFileData::postLoadFile(const KyInFile* file)
{
    // The missing "r" must stay, since this is the old name to match.
    if (objectName() == QLatin1String("SouceFileData"))
        setName("SourceFileData");
    KyElementData::postLoadFile(file);
}

void KySourceFileData::save(KyOutFile* file) const
{
    KyElementData::save(file);
    file->writeStringSection(kySourceFileDataPathSection, m_sourcePath);
}
