/*
 * Loads a layered-image XML file after looking up the files its layers name on this machine. Both
 * read() overloads go through readFile(), which first resolves the Path texts, nested layered
 * files included, then offers to rewrite the file if the user had to locate something, and at last
 * parses it and fills the image. Three statics carry state across calls: the table of resolved
 * paths, the set of files being searched and the set of files being loaded.
 */
#include "fileio/kyksiimporter.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtXml/QDomDocument>

namespace {

const QString kyKSIRootTag = QStringLiteral("KAVStudioLayeredImage");

// Stored path -> the file found for it, for the whole run.
QHash<QString, QString>& kyKSIResolved()
{
    static QHash<QString, QString> cache;
    return cache;
}

void kyKSILog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}

// The layered files being searched and being loaded. A file that names itself, directly or
// through others, would otherwise be entered without end; the second entry is refused instead.
class KyKSIInProgress
{
public:
    KyKSIInProgress(QSet<QString>& set, const QString& filename)
        : m_set(set)
    {
        // The canonical path gives links and relative spellings of one file the same key. It is
        // empty for a file that does not exist, so the absolute path stands in then.
        const QFileInfo info(filename);
        m_key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        m_entered = !m_set.contains(m_key);
        if (m_entered)
            m_set.insert(m_key);
        else
            kyKSILog(QStringLiteral("Layered image file names itself as a layer: %1").arg(filename));
    }
    ~KyKSIInProgress()
    {
        // A refused guard must leave the key alone: it belongs to the outer guard, which is still
        // at work on the file.
        if (m_entered)
            m_set.remove(m_key);
    }
    // A copy would take the key out of the set when it dies, while the first guard still counts on
    // it.
    KyKSIInProgress(const KyKSIInProgress&) = delete;
    KyKSIInProgress& operator=(const KyKSIInProgress&) = delete;

    bool entered() const { return m_entered; }

private:
    QSet<QString>& m_set;
    QString m_key;
    bool m_entered = false;
};

// Separate from kyKSILoading(): a file is in this set only while findLayerImageFiles() walks it,
// and readFile() enters it in the other one after that walk has ended.
QSet<QString>& kyKSISearching()
{
    static QSet<QString> set;
    return set;
}

QSet<QString>& kyKSILoading()
{
    static QSet<QString> set;
    return set;
}

bool kyKSIParse(const QString& filename, QDomDocument& doc)
{
    QFile file(filename);
    return file.open(QIODevice::ReadOnly) && doc.setContent(&file);
}

} // namespace

KyKSIImporter::KyKSIImporter() = default;

KyKSIImporter::~KyKSIImporter() = default;

bool KyKSIImporter::recognize(const QString& filename) const
{
    return getFileExtension(filename) == QLatin1String("ksi");
}

int KyKSIImporter::getNumExtensions() const
{
    return 1;
}

QString KyKSIImporter::getExtension(int) const
{
    return QStringLiteral("ksi");
}

QString KyKSIImporter::getDescription() const
{
    return QStringLiteral("KAV Studio Layered Image");
}

void KyKSIImporter::getDefaultOptions(KyFileIOSettings&) const {}

QString KyKSIImporter::findFileInContentDirs(const QString& path)
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (!content || path.isEmpty())
        return QString();
    // One leading slash is dropped, so "/Textures/a.jpg" is looked up as "Textures/a.jpg".
    const QString relative = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    QString found = content->findFile(relative);
    if (!found.isEmpty())
        return found;
    // The first hit wins, so a file in a Poser folder hides one with the same relative path in an
    // import folder.
    for (int i = 0; i < content->getNumPoserDirectories(); ++i) {
        const QString candidate = content->getPoserDirectoryPath(i) + QLatin1Char('/') + relative;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    for (int i = 0; i < content->getNumImportDirectories(); ++i) {
        const QString candidate = content->getImportDirectoryPath(i) + QLatin1Char('/') + relative;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString KyKSIImporter::findLayerImageFile(const QString& path, bool askUser, bool* changed)
{
    if (path.isEmpty())
        return QString();
    QHash<QString, QString>& cache = kyKSIResolved();
    const auto cached = cache.constFind(path);
    // A remembered path returns here with changed untouched, so a second pass over the same file
    // in this run does not report it as newly located.
    if (cached != cache.constEnd())
        return cached.value();

    QString found;
    // The stored path is tried as it stands first; a relative one is taken from the current
    // working directory.
    if (QFileInfo(path).isFile())
        found = path;
    if (found.isEmpty())
        found = findFileInContentDirs(path);
    if (found.isEmpty()) {
        // The tail of a path written on another machine: the file name alone, then with one more
        // folder each time, never the whole path again (its first part is that machine's root).
        QString normal = path;
        normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // For "C:\lib\tex\a.jpg" there are four parts, so k runs from 1 to 3 and tries "a.jpg",
        // "tex/a.jpg" and "lib/tex/a.jpg". The shortest tail that exists wins. A bare file name
        // has one part and skips the loop.
        for (qsizetype k = 1; k < parts.size() && found.isEmpty(); ++k)
            found = findFileInContentDirs(parts.mid(parts.size() - k).join(QLatin1Char('/')));
    }
    if (found.isEmpty() && askUser) {
        QString located;
        // changed is set only here, so paths found by the search alone do not lead to the offer to
        // rewrite the file.
        if (KyFileIO::userFindFile(path, located) && !located.isEmpty()) {
            found = located;
            if (changed)
                *changed = true;
        }
    }
    // Misses are not stored: a path that was not found goes through the whole search again at the
    // next call.
    if (!found.isEmpty())
        cache.insert(path, found);
    return found;
}

bool KyKSIImporter::findLayerImageFiles(const QString& filename, bool* changed)
{
    KyKSIInProgress guard(kyKSISearching(), filename);
    if (!guard.entered())
        return false;
    QDomDocument doc;
    if (!kyKSIParse(filename, doc))
        return false;
    bool ok = true;
    // Path elements are collected at any depth. A miss only clears ok, so the remaining paths are
    // still looked up; an empty Path counts as a miss.
    const QDomNodeList paths = doc.elementsByTagName(QStringLiteral("Path"));
    for (int i = 0; i < paths.count(); ++i) {
        const QString found = findLayerImageFile(paths.at(i).toElement().text(), true, changed);
        if (found.isEmpty()) {
            ok = false;
            continue;
        }
        // The nested call drops its key when it returns, so a file named by two layers is simply
        // walked twice. Only a file still being walked further up is refused, and that makes the
        // result false.
        if (found.endsWith(QLatin1String(".ksi"), Qt::CaseInsensitive) && !findLayerImageFiles(found, changed))
            ok = false;
    }
    return ok;
}

bool KyKSIImporter::updateLayeredImage(const QString& filename, bool askUser)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (!images)
        return false;
    // Without askUser the rewrite goes ahead at once; with it, any answer other than 1 goes on to
    // load and save.
    if (askUser) {
        const int answer = KyMessageService::ask(
            QApplication::activeModalWidget(), KyMessageService::Question, tr("Update KSI"),
            tr("Do you want to update  the KSI file with the new image paths?"), {tr("Yes"), tr("No")}, 0, 1);
        if (answer == 1)
            return true;
    }
    KyLayeredImage image;
    if (images->loadLayeredImage(filename, image, -1) != 0)
        return false;
    return images->saveLayeredImage(filename, image, -1) == 0;
}

unsigned int KyKSIImporter::read(const QString& filename, KyLayeredImage& image, const KyFileIOSettings&)
{
    return readFile(filename, image, nullptr);
}

// The layers are built in a local image and thrown away; the caller gets the flattened result, and
// its image stays as it was when the read fails.
unsigned int KyKSIImporter::read(const QString& filename, QImage& image, const KyFileIOSettings&)
{
    KyLayeredImage layered;
    return readFile(filename, layered, &image);
}

// Returns 0 on success, 0x200 when the file cannot be opened, 0x204 when its XML is malformed, and
// 0x62 when it is already loading or no root element could be loaded.
unsigned int KyKSIImporter::readFile(const QString& filename, KyLayeredImage& image, QImage* flat)
{
    // A file loading now is being loaded again through one of its own layers.
    if (kyKSILoading().contains(QFileInfo(filename).canonicalFilePath())) {
        // The key is already in the set, so this guard never enters: constructing it logs the
        // refusal, and destroying it leaves the outer load's key in place.
        KyKSIInProgress refused(kyKSILoading(), filename);
        return 0x62;
    }
    resetUserFindFile();
    bool changed = false;
    // The result is not used: a layer whose file is missing does not stop the load here.
    findLayerImageFiles(filename, &changed);
    // Rewriting loads the file once more, so it happens before this load counts as in progress.
    if (changed)
        updateLayeredImage(filename, true);

    // Opened only now, so that the text parsed below is the rewritten one if updateLayeredImage()
    // saved the file.
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return 0x200;
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(&file, &message, &line, &column)) {
        kyKSILog(QStringLiteral("XML Parser error reading %1 (%2:%3) : %4").arg(filename).arg(line).arg(column).arg(message));
        return 0x204;
    }
    file.close();

    KyKSIInProgress loading(kyKSILoading(), filename);
    // Comments and the XML declaration are top-level nodes too, so the root element need not come
    // first. If its loadFromDOM() fails, the loop runs out and the result is 0x62.
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        if (element.tagName() != kyKSIRootTag) {
            kyKSILog(QStringLiteral("Unrecognized element in KSI file: %1").arg(element.tagName()));
            continue;
        }
        if (image.loadFromDOM(element)) {
            if (flat)
                *flat = image.getFlattenedImage(true);
            return 0;
        }
    }
    return 0x62;
}
