#include "base/kystorable.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kytsimplearray.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// Every storable that exists, in creation order; the storage goes with the process.
KyTSimpleArray<KyStorable*>& kyStorableTable()
{
    static KyTSimpleArray<KyStorable*> table(1024);
    return table;
}

// The name without the folder and one separator when it lies in that folder, else null.
QString kyStorableStrip(const QString& name, const QString& folder)
{
    if (folder.isEmpty() || !name.startsWith(folder))
        return QString();
    if (name.size() == folder.size())
        return QStringLiteral("");
    if (name.at(folder.size()) != QLatin1Char('/'))
        return QString();
    return name.mid(folder.size() + 1);
}

// Whether anything stands at the name, a link that leads nowhere included.
bool kyStorableNameUsed(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

} // namespace

struct KyStorable::Private
{
    QString fullName;
    int fileVersion = 0;
    // Named by the free-name rule and not yet written: a file found at the name then is another
    // object's.
    bool claimed = false;
};

KyStorable::KyStorable()
    : KyBase(nullptr, nullptr)
    , d(std::make_unique<Private>())
{
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    kyStorableTable().append(this);
}

KyStorable::~KyStorable()
{
    KyTSimpleArray<KyStorable*>& table = kyStorableTable();
    const int index = table.find(this);
    if (index >= 0)
        table.removeByIndex(index, 1);
}

bool KyStorable::isShareable() const
{
    return true;
}

bool KyStorable::usesDeferredLoading() const
{
    return false;
}

bool KyStorable::needsSave(const QString& fileName) const
{
    return !QFileInfo::exists(fileName) || m_changed;
}

void KyStorable::writeData(KyOutFile*) const
{
}

bool KyStorable::hasFilename() const
{
    return !d->fullName.isEmpty();
}

QString KyStorable::getFullFilename() const
{
    return d->fullName;
}

int KyStorable::getFileVersion() const
{
    return d->fileVersion;
}

bool KyStorable::fileExists() const
{
    return !d->fullName.isEmpty() && QFileInfo::exists(d->fullName);
}

QString KyStorable::getFilename() const
{
    if (d->fullName.isEmpty())
        return QString();
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (content) {
        // Only a whole folder counts: ".../content" does not hold ".../content2/a.kso".
        for (int i = 0; i < content->getNumContentDirectories(); ++i) {
            const QString relative = kyStorableStrip(d->fullName, content->getContentDirectoryPath(i));
            if (!relative.isNull())
                return relative;
        }
        for (int i = 0; i < content->getNumPoserDirectories(); ++i) {
            const QString relative = kyStorableStrip(d->fullName, content->getPoserDirectoryPath(i));
            if (!relative.isNull())
                return relative;
        }
    }
    return d->fullName;
}

void KyStorable::setFilename(const QString& fileName, bool mark)
{
    if (fileName == d->fullName)
        return;
    d->fullName = fileName;
    d->claimed = false;
    if (mark)
        m_changed = true;
}

void KyStorable::claimFilename(const QString& path, const QString& stem, const QString& suffix)
{
    // Another object's file, or the name another storable in memory holds and has yet to write,
    // is taken: one scene's save must never change what another scene reads.
    const auto taken = [this](const QString& name) {
        if (kyStorableNameUsed(name))
            return true;
        const KyStorable* holder = find(name);
        return holder && holder != this;
    };
    QString name = storableFileName(path, stem + suffix);
    // The folder and the stem as the cleaned name has them; the suffix is never cleaned away.
    const QString start = name.chopped(suffix.size());
    for (int n = 2; taken(name); ++n)
        name = start + QString::number(n) + suffix;
    setFilename(name, true);
    d->claimed = true;
}

KyStorable* KyStorable::find(const QString& fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    KyTSimpleArray<KyStorable*>& table = kyStorableTable();
    int i = 0;
    while (i < table.count()) {
        QString name;
        try {
            name = table[i]->getFullFilename();
        } catch (...) {
            table.removeByIndex(i, 1);
            continue;
        }
        if (!name.isEmpty() && name == fileName)
            return table[i];
        ++i;
    }
    return nullptr;
}

QString KyStorable::storableFolder()
{
    // With no content folder mapped, the home folder's content folder takes its place: a name at
    // the file-system root could not be written.
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (content && content->getNumContentDirectories() > 0)
        return content->getContentDirectoryPath(0);
    if (kyApp)
        return kyApp->getHomePath() + QStringLiteral("/content");
    return QString();
}

QString KyStorable::storableFileName(const QString& path, const QString& leaf)
{
    return QDir::cleanPath(storableFolder() + QLatin1Char('/') + path + leaf);
}

void KyStorable::setStorablePaths(const QString& path)
{
    if (hasFilename())
        return;
    claimFilename(path, KyFileIO::fixName(objectName()), QLatin1Char('.') + getExtension());
}

void KyStorable::save(KyOutFile* file) const
{
    const QString fullName = d->fullName;
    if (!needsSave(fullName))
        return;
    // The file that refers to this storable learns of the failure, so that its save reports it. A
    // storable that nobody gave a name has no file to lose; only the warning tells of it.
    const auto refuse = [&] {
        qWarning("Unable to open file \"%s\" for saving storable \"%s\" of type \"%s\"!",
                 qPrintable(fullName), qPrintable(objectName()), metaObject()->className());
        if (file && !fullName.isEmpty())
            file->storableNotSaved();
    };

    // A name that came from a file may point anywhere; write only into a folder the user mapped,
    // the installation's content folder or beside the file being saved.
    bool allowed = false;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (content) {
        for (int i = 0; i < content->getNumContentDirectories() && !allowed; ++i)
            allowed = KyFileIO::isInsideFolder(fullName, content->getContentDirectoryPath(i), true);
        for (int i = 0; i < content->getNumPoserDirectories() && !allowed; ++i)
            allowed = KyFileIO::isInsideFolder(fullName, content->getPoserDirectoryPath(i), true);
    }
    if (!allowed && file && !file->getPath().isEmpty())
        allowed = KyFileIO::isInsideFolder(fullName, file->getPath(), true);
    // The installation's own content folder, where unmapped storables are named.
    if (!allowed && kyApp)
        allowed = KyFileIO::isInsideFolder(fullName, kyApp->getHomePath() + QStringLiteral("/content"), true);
    if (!allowed) {
        refuse();
        return;
    }

    // A file that appeared under a name claimed but not yet written holds another object's data.
    // The name is let go, so that the next save claims a free one.
    if (d->claimed && kyStorableNameUsed(fullName)) {
        refuse();
        qWarning("The file \"%s\" holds another object's data; storable \"%s\" gets a free name at its next save.",
                 qPrintable(fullName), qPrintable(objectName()));
        d->fullName.clear();
        d->claimed = false;
        return;
    }

    KyOutFile out(fullName, getFiletype(), QString());
    if (out.open(false) != 0) {
        refuse();
        qWarning("%s", qPrintable(out.getErrorString()));
        return;
    }
    writeData(&out);
    out.close();
    if (out.isCommitted()) {
        m_changed = false;
        d->claimed = false;
    } else {
        refuse();
        if (!out.getErrorString().isEmpty())
            qWarning("%s", qPrintable(out.getErrorString()));
    }
    // A storable that this one refers to and that could not be written is missing from the
    // whole as much as this one would be.
    if (out.isCommitted() && out.hasUnsavedStorables() && file)
        file->storableNotSaved();
}

unsigned int KyStorable::loadFromFile()
{
    if (d->fullName.isEmpty())
        return KY_OPERATION_FAILED;
    // A storable loaded inside another's load leaves progress as that load had it.
    const bool progress = kyApp ? kyApp->isProgressEnabled() : false;
    if (kyApp)
        kyApp->enableProgress(false);
    unsigned int result = 0;
    try {
        KyInFile in(d->fullName);
        if (in.open() != 0) {
            result = KY_OPERATION_FAILED;
        } else {
            d->fileVersion = int(in.getVersion());
            result = in.read(this, false);
            in.close();
        }
    } catch (...) {
        result = KY_OPERATION_FAILED;
    }
    m_changed = false;
    if (kyApp)
        kyApp->enableProgress(progress);
    return result;
}
