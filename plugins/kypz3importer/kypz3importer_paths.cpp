// The Poser importer's paths: turning the paths that Poser files name (drive-letter, "Runtime"-
// relative and colon paths) into files on this machine, asking the user for a missing one, and
// opening the files that "readScript" includes.
#include "kypz3importer.h"

#include "kypz3inputfile.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfilefilter.h"
#include "interface/kymainwindow.h"
#include "base/kymessageservice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>

namespace {

// Folders come back in the content manager's order, so callers that stop at the first hit favour
// an earlier folder. With no application or content manager the list is empty and their loops find
// nothing.
QStringList kyPz3ContentFolders()
{
    QStringList folders;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (!content)
        return folders;
    for (int i = 0; i < content->getNumPoserDirectories(); ++i)
        folders.append(content->getPoserDirectoryPath(i));
    return folders;
}

// A folder joined with a path that a file names: accepted only when it exists and stays inside the
// folder, so that ".." in a content file cannot reach past the content folders.
bool kyPz3ExistsInside(const QString& folder, const QString& candidate)
{
    return QFile::exists(candidate) && KyFileIO::isInsideFolder(candidate, folder);
}

// The text from the last "/" on, or the whole path when it has none after its first character.
QString kyPz3NamePart(const QString& path)
{
    // The slash stays in the result because findInSearchFolders() joins it straight to a folder:
    // "/Runtime/Textures/a.jpg" gives "/a.jpg". With its only slash in front, "/a.jpg" comes back
    // whole, which is the same form.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.mid(slash) : path;
}

} // namespace

// Tries the drive path as written, then each content folder, then the folders learnt from earlier
// picks and, if mayAsk is set, the user. "resolved" is written only on success, so a caller can
// try several spellings with one variable. Callers with more guesses to make pass false, so the
// question comes only after the last guess.
bool KyPZ3Importer::resolveRuntimePath(const QString& path, QString& resolved, bool mayAsk)
{
    QString relative;
    if (path.contains(QLatin1String(":\\"))) {
        QString written = path;
        written.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A drive letter names no folder here: read as it is, the path would be taken from the
        // program's working folder.
        if (QFileInfo(written).isAbsolute() && QFile::exists(written)) {
            resolved = written;
            return true;
        }
        const qsizetype slashRuntime = written.indexOf(QLatin1String("/runtime/"));
        const qsizetype colonRuntime = written.indexOf(QLatin1String(":runtime/"));
        // The later of the two matches wins, and -1 means neither was found.
        // "C:/Poser/runtime/props/a.obj" is cut at 8 to "/runtime/props/a.obj"; without a match,
        // mid(2) drops the drive, so "C:/props/a.obj" becomes "/props/a.obj".
        const qsizetype at = qMax(slashRuntime, colonRuntime);
        relative = at >= 0 ? written.mid(at) : written.mid(2);
        // Cut at ":runtime/", the tail still has to start as a folder does.
        if (relative.startsWith(QLatin1Char(':')))
            relative[0] = QLatin1Char('/');
    } else {
        // Colon and backslash paths end up alike: ":Runtime:props:a.obj" and "Runtime\props\a.obj"
        // both become "/Runtime/props/a.obj". The leading slash is needed because the folder is
        // joined without a separator.
        relative = path;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        relative.replace(QLatin1Char(':'), QLatin1Char('/'));
        if (!relative.startsWith(QLatin1Char('/')))
            relative.prepend(QLatin1Char('/'));
    }

    for (const QString& folder : kyPz3ContentFolders()) {
        const QString candidate = folder + relative;
        if (kyPz3ExistsInside(folder, candidate)) {
            resolved = candidate;
            return true;
        }
    }
    if (findInSearchFolders(relative, resolved))
        return true;
    if (mayAsk && locateFile(relative, resolved, false))
        return true;
    return false;
}

bool KyPZ3Importer::findInSearchFolders(const QString& path, QString& resolved) const
{
    const QString name = kyPz3NamePart(path);
    // m_searchFolders and m_searchFolderIsRoot run in parallel, one flag per folder, and
    // addSearchFolder() appends to both.
    for (int i = 0; i < m_searchFolders.size(); ++i) {
        const QString& folder = m_searchFolders.at(i);
        // A folder learnt from a file picked at the top of the tree would search the whole disk.
        if (folder.isEmpty())
            continue;
        // A root takes the whole requested path, any other folder just the file name. For
        // "/Runtime/Textures/a.jpg", the root "/data/poser" gives
        // "/data/poser/Runtime/Textures/a.jpg", while the plain folder "/data/pics" gives
        // "/data/pics/a.jpg".
        const QString candidate = folder + (m_searchFolderIsRoot.at(i) ? path : name);
        if (kyPz3ExistsInside(folder, candidate)) {
            resolved = candidate;
            return true;
        }
    }
    return false;
}

// Goes from the most exact reading of the path to the loosest: the path itself, then its usual
// places under Runtime, then the bare name anywhere in the content folders, and last the user. The
// inner calls pass false so that the question is put once, with the image dialog.
bool KyPZ3Importer::resolveTexturePath(const QString& path, QString& resolved, bool mayAsk)
{
    if (path.contains(QLatin1Char('\\'))) {
        if (resolveRuntimePath(path, resolved, false))
            return true;
        // The search runs on a lower-case copy but the cut is made in the original, which keeps
        // its case. "C:\Poser\Runtime\Textures\a.jpg" leaves ":Runtime:Textures:a.jpg", which
        // resolveRuntimePath() then reads as a path below the content folders.
        const qsizetype at = path.toLower().indexOf(QLatin1String("\\runtime\\textures"));
        if (at >= 0) {
            QString tail = path.mid(at);
            tail.replace(QLatin1Char('\\'), QLatin1Char(':'));
            if (resolveRuntimePath(tail, resolved, false))
                return true;
        }
    } else {
        if (resolveRuntimePath(path, resolved, false))
            return true;
        // The colon keeps prefix and name apart: "a.jpg" is tried as ":Runtime:a.jpg",
        // ":Runtime:Textures:a.jpg" and ":Runtime:Reflection Maps:a.jpg".
        const QString separated = path.startsWith(QLatin1Char(':')) ? path : QLatin1Char(':') + path;
        for (const char* prefix : {":Runtime", ":Runtime:Textures", ":Runtime:Reflection Maps"}) {
            if (resolveRuntimePath(QLatin1String(prefix) + separated, resolved, false))
                return true;
        }
    }
    QString slashed = path;
    slashed.replace(QLatin1Char(':'), QLatin1Char('/'));
    const QString name = getShortFileName(slashed);
    if (findInContentFolders(name, resolved))
        return true;
    return mayAsk && locateFile(name, resolved, true);
}

bool KyPZ3Importer::resolveGeometryPath(const QString& path, QString& resolved, bool mayAsk)
{
    if (resolveRuntimePath(path, resolved, false))
        return true;
    // The same path is tried again with the extension "obz" before the user is troubled.
    if (resolveRuntimePath(changeFileExtension(path, QStringLiteral("obz")), resolved, false))
        return true;
    if (!mayAsk)
        return false;
    QString asked = path;
    // With slashes, locateFile() can cut the name off the path and addSearchFolder() can find the
    // path inside the picked one. A path with backslashes keeps its colon, which may belong to a
    // drive letter.
    if (!asked.contains(QLatin1Char('\\')))
        asked.replace(QLatin1Char(':'), QLatin1Char('/'));
    return locateFile(asked, resolved, false);
}

bool KyPZ3Importer::findInContentFolders(const QString& fileName, QString& resolved) const
{
    // An empty name would make the candidate the folder itself instead of a file in it.
    if (fileName.isEmpty())
        return false;
    for (const QString& root : kyPz3ContentFolders()) {
        // Depth first in listing order; a folder reached again through a link is not walked again.
        QSet<QString> walked;
        QStringList pending{root};
        while (!pending.isEmpty()) {
            const QString folder = pending.takeLast();
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            if (canonical.isEmpty() || walked.contains(canonical))
                continue;
            walked.insert(canonical);
            const QString candidate = folder + QLatin1Char('/') + fileName;
            if (kyPz3ExistsInside(folder, candidate)) {
                resolved = candidate;
                return true;
            }
            const QStringList subfolders =
                QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            // takeLast() reads from the end, so the names go in backwards: with subfolders "a" and
            // "b", "b" is pushed first and "a" is walked first.
            for (qsizetype i = subfolders.size() - 1; i >= 0; --i)
                pending.append(folder + QLatin1Char('/') + subfolders.at(i));
        }
    }
    return false;
}

// Returns false without a dialog when there is no main window or the user has chosen to stop being
// asked. A picked file also teaches its folder to addSearchFolder(), so that files missing from
// the same place can be found without another question.
bool KyPZ3Importer::locateFile(const QString& path, QString& resolved, bool isImage)
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!m_keepAsking || !window)
        return false;
    const bool paused = kyApp->progressIsActive();
    if (paused)
        kyApp->pauseProgress();
    // The exits after the pause go through this, or the progress display would stay paused.
    const auto done = [paused](bool found) {
        if (paused && kyApp)
            kyApp->resumeProgress();
        QCoreApplication::processEvents();
        return found;
    };

    const int answer = KyMessageService::ask(
        QApplication::activeModalWidget(), KyMessageService::Warning, tr("Unable to locate file"),
        tr("Cannot find a file for \"%1\".\n\nTo avoid seeing this message, make sure that the Poser "
           "content directories are set up correctly")
            .arg(path),
        {tr("Locate"), tr("Skip"), tr("Stop Asking")}, 0, 1);
    // Answers are positions in the button list: 0 locates, 1 skips this file and 2 also silences
    // later calls.
    if (answer == 2)
        m_keepAsking = false;
    if (answer != 0)
        return done(false);

    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash > 0 ? path.mid(slash + 1) : path;
    const QString extension = name.right(3);
    const QString start = m_locateFolder + QLatin1Char('/') + name;
    QString picked;
    bool found = false;
    if (isImage) {
        found = KyMainWindow::doImageDialog(true, picked, nullptr, start);
    } else {
        KyFileFilter filter;
        filter.newFilter(extension.toUpper() + tr("File"));
        filter.addExtension(extension);
        found = window->doFileDialog(true, tr("Please locate the file: ") + name, start, filter, picked);
    }
    if (!found || picked.isEmpty())
        return done(false);
    const qsizetype cut = picked.lastIndexOf(QLatin1Char('/'));
    if (cut > 0)
        m_locateFolder = picked.left(cut);
    addSearchFolder(path, picked);
    resolved = picked;
    return done(true);
}

// If the requested path occurs in the picked one, ignoring case, what precedes it is a root:
// "/runtime/a.obj" picked as "/data/poser/Runtime/a.obj" yields "/data/poser". Otherwise, as when
// a file of another name is picked, the file's own folder is kept.
void KyPZ3Importer::addSearchFolder(const QString& requested, const QString& located)
{
    const qsizetype at = requested.isEmpty() ? -1 : located.toLower().indexOf(requested.toLower());
    if (at > 0) {
        m_searchFolders.append(located.left(at));
        m_searchFolderIsRoot.append(true);
        return;
    }
    const qsizetype slash = located.lastIndexOf(QLatin1Char('/'));
    m_searchFolders.append(slash >= 0 ? located.left(slash) : QString());
    m_searchFolderIsRoot.append(false);
}

// Returns true on every path, so a missing include is reported but does not stop the reading.
bool KyPZ3Importer::openIncludedFile(const QString& name)
{
    QString resolved;
    bool found = resolveRuntimePath(name, resolved, false);
    if (!found && !name.isEmpty()) {
        QString twin = name;
        // The twin differs in its last letter: "fig.cr2" is also looked for as "fig.crz".
        twin[twin.size() - 1] = QLatin1Char('z');
        found = resolveRuntimePath(twin, resolved, false);
    }
    if (!found) {
        QString asked = name;
        if (!asked.contains(QLatin1Char('\\')))
            asked.replace(QLatin1Char(':'), QLatin1Char('/'));
        found = locateFile(asked, resolved, false);
    }
    if (!found) {
        reportError(tr("Could not find file %1").arg(name));
        return true;
    }

    // A file that includes itself, directly or through others, would be opened without end.
    const QString canonical = QFileInfo(resolved).canonicalFilePath();
    if (m_openPaths.contains(canonical) || m_openPaths.size() >= maxOpenFiles) {
        reportError(tr("Failed to open file %1").arg(resolved));
        return true;
    }
    // Compression is judged by the resolved name, since the twin may have been taken in place of
    // the name asked for.
    auto* file = new KyPz3InputFile(resolved, isCompressedName(resolved));
    if (!file->open()) {
        delete file;
        reportError(tr("Failed to open file %1").arg(resolved));
        return true;
    }
    // The including file is set aside only once the new one is open, so a failed open leaves
    // m_file, the stack and m_openPaths as they were.
    if (m_file)
        m_fileStack.append(m_file);
    m_file = file;
    m_openPaths.append(canonical);
    return true;
}
