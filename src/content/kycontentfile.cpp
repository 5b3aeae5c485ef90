/*
 * Stands for one content file: its path, its thumbnail and its place in a chain of files. A file
 * is built from a folder and a name or from a content index and a path, and getFullPath settles
 * which of them locates it. The constructors read the thumbnail first and then link the file
 * behind a previous one, which holds it by counted reference. Pixmaps are made from the thumbnail
 * only when asked for. Deleting and renaming work on disk and take the companion pictures along.
 */
#include "content/kycontentfile.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyrsrthumb.h"
#include "fileio/kyfileio.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace {

// Thumbnails are brought to the size the views draw once, when they are read.
QImage kyFitThumbnail(QImage image)
{
    if (image.depth() != 32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // Anything of 92 pixels or more on a side is fitted into 91 by 91: 140 by 100 becomes 91 by
    // 65. Smaller pictures are not enlarged.
    if (image.width() >= 92 || image.height() >= 92)
        image = image.scaled(91, 91, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

QPixmap kyNoImagePixmap()
{
    // Without a widget application there is no style to ask, so the result is a null pixmap.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::LibraryNoImagePixmap), &option);
}

} // namespace

struct KyContentFile::Private
{
    QString name;
    QImage icon;
    // The icon's pictures as the views draw them, made at the first ask after the icon was read:
    // each rebuild of a file list asks again for every file.
    mutable QPixmap iconPixmap;
    mutable QPixmap smallIconPixmap;
    // The cacheKey of the image each pixmap was made from. A newly read icon has another key,
    // which makes the pixmap stale without any explicit reset.
    mutable qint64 iconPixmapKey = 0;
    mutable qint64 smallIconPixmapKey = 0;
    KyTSharedPointer<KyContentFolder> folder;
    // Stays -1 for a file built from a folder.
    int contentIndex = -1;
    // Empty for a file built from a folder, whose path is put together from the folder and the
    // name.
    QString path;
    // Whoever holds the head of a chain thereby keeps all files behind it.
    KyTSharedPointer<KyContentFile> next;
    bool isNew = false;
};

KyContentFile::KyContentFile(const QString& name, KyContentFolder* folder, KyContentFile* previous)
    : d(std::make_unique<Private>())
{
    if (name.isEmpty())
        qWarning("Empty name passed to KyContentFile::KyContentFile()");
    d->name = name;
    d->folder = folder;
    // Needs the name and folder set above, since getFullPath builds the path from them.
    loadIcon(getFullPath());
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    link(previous);
}

KyContentFile::KyContentFile(int contentIndex, const QString& path, KyContentFile* previous)
    : KyContentFile(contentIndex, false, path, previous)
{
}

KyContentFile::KyContentFile(int contentIndex, bool isNew, const QString& path, KyContentFile* previous)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->name = KyFileIO::getShortFileName(path);
    d->contentIndex = contentIndex;
    d->isNew = isNew;
    loadIcon(path);
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    link(previous);
}

KyContentFile::~KyContentFile() = default;

// Inserts this file right behind the previous one: linking B after A in A, C gives A, B, C. The
// old successor is taken over before it is replaced, or the rest of the chain would lose its
// holder.
void KyContentFile::link(KyContentFile* previous)
{
    if (!previous)
        return;
    d->next = previous->d->next;
    previous->d->next = this;
}

QString KyContentFile::getName() const
{
    return d->name;
}

int KyContentFile::getContentIndex() const
{
    return d->contentIndex;
}

bool KyContentFile::isNew() const
{
    return d->isNew;
}

void KyContentFile::setNew(bool isNew)
{
    d->isNew = isNew;
}

KyContentFolder* KyContentFile::getFolder() const
{
    return d->folder;
}

KyContentFile* KyContentFile::getNext() const
{
    return d->next;
}

QString KyContentFile::getFullPath() const
{
    if (!d->path.isEmpty())
        return d->path;
    if (d->folder)
        return d->folder->getFullPath() + QLatin1Char('/') + d->name;
    return d->name;
}

QString KyContentFile::getLabel() const
{
    return KyFileIO::getBaseFileName(d->name);
}

bool KyContentFile::isScript() const
{
    const QString extension = KyFileIO::getFileExtension(d->name);
    return extension == QLatin1String("ks") || extension == QLatin1String("ksb");
}

bool KyContentFile::isNative() const
{
    return isScript() || KyFileIO::getFileExtension(d->name) == QLatin1String("kav");
}

// For chair.kav this tries chair.kav.png, then chair.png. On failure the icon is left as it was.
bool KyContentFile::loadPngIcon(const QString& path)
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyContentFile::loadPngIcon()");
        return false;
    }
    QImage image(path + QStringLiteral(".png"));
    if (image.isNull())
        image.load(KyFileIO::changeFileExtension(path, QStringLiteral("png")));
    if (image.isNull())
        return false;
    d->icon = kyFitThumbnail(image);
    return true;
}

bool KyContentFile::loadRsrIcon(const QString& path)
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyContentFile::loadRsrIcon()");
        return false;
    }
    KyRsrThumb thumb;
    if (!thumb.load(path))
        return false;
    d->icon = kyFitThumbnail(thumb.getImage());
    return true;
}

// The second source is read only when no PNG is found. If both fail, an icon read earlier stays,
// also on reloadIcon.
bool KyContentFile::loadIcon(const QString& path)
{
    return loadPngIcon(path) || loadRsrIcon(path);
}

void KyContentFile::reloadIcon()
{
    loadIcon(getFullPath());
}

QPixmap KyContentFile::getIcon() const
{
    if (d->icon.isNull())
        return kyNoImagePixmap();
    if (d->iconPixmapKey != d->icon.cacheKey()) {
        d->iconPixmap = QPixmap::fromImage(d->icon);
        d->iconPixmapKey = d->icon.cacheKey();
    }
    return d->iconPixmap;
}

QPixmap KyContentFile::getSmallIcon() const
{
    if (!d->icon.isNull()) {
        if (d->smallIconPixmapKey != d->icon.cacheKey()) {
            d->smallIconPixmap = QPixmap::fromImage(d->icon.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            d->smallIconPixmapKey = d->icon.cacheKey();
        }
        return d->smallIconPixmap;
    }
    // Scaled once and shared by all files without an icon.
    static const QPixmap none = [] {
        const QPixmap plain = kyNoImagePixmap();
        return plain.isNull() ? plain : plain.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }();
    return none;
}

bool KyContentFile::deleteFile()
{
    const QString path = getFullPath();
    if (!QFile::remove(path))
        return false;
    // Reached only once the file itself is gone, so a failed delete keeps its pictures. Results
    // are ignored because a companion may well not exist.
    QFile::remove(path + QStringLiteral(".png"));
    QFile::remove(path + QStringLiteral(".rsr"));
    QFile::remove(KyFileIO::changeFileExtension(path, QStringLiteral("png")));
    QFile::remove(KyFileIO::changeFileExtension(path, QStringLiteral("rsr")));
    return true;
}

// The new name comes without an extension, and the old one is added again: renaming table.kav to
// chair gives chair.kav.
bool KyContentFile::rename(const QString& newName)
{
    if (newName.isEmpty()) {
        qWarning("Empty name passed to KyContentFile::rename()");
        return false;
    }
    // Names come from editors and scripts: the renamed file stays in its folder.
    if (!KyContentFolder::isPlainName(newName))
        return false;
    QString folder;
    if (d->folder)
        folder = d->folder->getFullPath();
    else if (!d->path.isEmpty())
        folder = KyFileIO::getFilePath(d->path);
    // A file with neither folder nor path is looked for in the current directory.
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString& oldName = d->name;
    const QString extension = KyFileIO::getFileExtension(oldName);
    const QString renamed = newName + QLatin1Char('.') + extension;
    if (dir.exists(renamed)) {
        KyMessageService::critical(QApplication::activeModalWidget(), tr("Error"),
                                   tr("A file with the name you chose already exists, unable to rename file."));
        return false;
    }
    QDir work(dir);
    if (!work.rename(oldName, renamed))
        return false;
    // Lets the pictures follow, so that loadPngIcon finds them under the new name. Missing ones
    // are skipped, and a failure here does not undo the rename.
    const auto companion = [&](const QString& from, const QString& to) {
        if (work.exists(from))
            work.rename(from, to);
    };
    companion(oldName + QStringLiteral(".png"), renamed + QStringLiteral(".png"));
    companion(KyFileIO::changeFileExtension(oldName, QStringLiteral("rsr")),
              KyFileIO::changeFileExtension(renamed, QStringLiteral("rsr")));
    companion(KyFileIO::changeFileExtension(oldName, QStringLiteral("png")),
              KyFileIO::changeFileExtension(renamed, QStringLiteral("png")));
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        content->refresh(false);
    return true;
}
