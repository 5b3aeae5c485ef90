/*
 * Turns the data of a drag into content files and decides whether a folder takes them. A single
 * file travels as a pointer, which means something only inside this process, so the event form
 * checks the drag's source before anything is decoded. A list travels as locations, from which new
 * file and folder objects are built. drop() asks accepts() first and then decodes the data once
 * more for its result.
 */
#include "content/kyfolderdrop.h"

#include "base/kydragregistry.h"

#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QtEndian>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

namespace {

// The count the list's payload begins with; its locations must all be there.
qint64 kyListedCount(const QMimeData* data)
{
    const QByteArray bytes = data->data(KyContentListDrag::mimeType());
    // Data too short for the count gives -1, which no number of locations can equal. The wider
    // return type keeps even the largest 32-bit count apart from it.
    if (bytes.size() < 4)
        return -1;
    return qFromLittleEndian<quint32>(bytes.constData());
}

} // namespace

QList<KyTSharedPointer<KyContentFile>> KyFolderDrop::files(const QDropEvent* event)
{
    // Pointers and lists of other processes name nothing here.
    if (!event || !KyDragRegistry::isOwnSource(event->source()))
        return {};
    return files(event->mimeData());
}

QList<KyTSharedPointer<KyContentFile>> KyFolderDrop::files(const QMimeData* data)
{
    QList<KyTSharedPointer<KyContentFile>> out;
    if (!data)
        return out;
    // The single pointer wins over a list. If it decodes to null the answer is empty; the list is
    // not tried instead.
    if (data->hasFormat(KyContentFileDrag::mimeType())) {
        if (KyContentFile* file = KyContentFileDrag::decodeContentFilePtr(data))
            out.append(file);
        return out;
    }
    if (!data->hasFormat(KyContentListDrag::mimeType()))
        return out;
    KyTArray<KyContentLocation> locations;
    KyContentListDrag::decodeContentList(data, locations);
    // A list counts whole or not at all: 5 announced but 3 decoded gives no files.
    if (locations.count() == 0 || locations.count() != kyListedCount(data))
        return out;
    for (int i = 0; i < locations.count(); ++i) {
        const KyContentLocation& location = locations[i];
        QString folderPath = location.getFolderPath();
        QString name = location.getFileName();
        // Without a folder the name field holds the full path.
        if (folderPath.isEmpty()) {
            // A name field of "/a/b/c.dat" becomes the folder "/a/b" and the name "c.dat".
            const QFileInfo info(name);
            folderPath = info.path();
            name = info.fileName();
        }
        // Two files of the same folder still get a folder object each.
        KyTSharedPointer<KyContentFolder> folder(
            new KyContentFolder(folderPath, KyContentFolder::FolderType(location.getFolderType()), nullptr));
        out.append(KyTSharedPointer<KyContentFile>(new KyContentFile(name, folder, nullptr)));
    }
    return out;
}

bool KyFolderDrop::accepts(const QDropEvent* event, KyContentFolder* target)
{
    if (!target)
        return false;
    const QList<KyTSharedPointer<KyContentFile>> dragged = files(event);
    if (dragged.isEmpty())
        return false;
    // One file that the target cannot move refuses the whole drag.
    for (const KyTSharedPointer<KyContentFile>& file : dragged) {
        if (!target->canMoveFile(file))
            return false;
    }
    return true;
}

void KyFolderDrop::enter(QDragEnterEvent* event)
{
    if (!files(event).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

QList<KyTSharedPointer<KyContentFile>> KyFolderDrop::drop(QDropEvent* event, KyContentFolder* target)
{
    if (!accepts(event, target)) {
        event->ignore();
        return {};
    }
    event->acceptProposedAction();
    return files(event);
}
