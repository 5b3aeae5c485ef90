/*
 * Turns a drag's mime data into a payload that says whether the drop is accepted, what it carries
 * and whether placement or a menu may be offered. The formats are tried in a fixed order, pane,
 * URL list, single content file, content list, and the first one present decides alone. Null data
 * or an unknown format returns the default payload.
 */
#include "opengl/kydroppayload.h"

#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentlistdrag.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "interface/kypanedrag.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>

namespace {

bool kyIsNativeFile(const QString& path)
{
    const QString extension = KyFileIO::getFileExtension(path);
    return extension == QLatin1String("kav") || extension == QLatin1String("ks") || extension == QLatin1String("ksb");
}

} // namespace

KyDropPayload KyDropPayload::read(const QMimeData* data)
{
    KyDropPayload payload;
    if (!data)
        return payload;
    bool needsImport = false;
    // A native file is taken; any other file of a list asks for an import, and is taken when an
    // importer reads it.
    const auto consider = [&](const QString& nameForKind) {
        if (nameForKind.isEmpty())
            return;
        if (kyIsNativeFile(nameForKind)) {
            // Nothing here resets the flag, so one usable file accepts the whole list: "a.ks"
            // beside an unreadable "b.xyz" is accepted, with needsImport set by the second.
            payload.accepted = true;
            return;
        }
        needsImport = true;
        if (KyImportMgr::canImport(nameForKind))
            payload.accepted = true;
    };
    if (data->hasFormat(KyPaneDrag::mimeType())) {
        // Only a pane of this run: another program's bytes never name one here.
        payload.pane = payload.accepted = KyPaneDrag::decodePanePtr(data) != nullptr;
        return payload;
    }
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        for (const QUrl& url : data->urls()) {
            // Only files on this machine; remote addresses are not fetched.
            const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
            if (path.isEmpty())
                continue;
            // Each local path is listed, even one that no importer reads.
            payload.files << path;
            consider(path);
        }
        payload.allowMenu = false;
        // Placement is offered as soon as one file is not native.
        payload.allowPlacement = needsImport;
        return payload;
    }
    if (data->hasFormat(KyContentFileDrag::mimeType())) {
        const KyContentFile* file = KyContentFileDrag::decodeContentFilePtr(data);
        const QString path = file ? file->getFullPath() : QString();
        // Covers both a failed decode and a file without a path.
        if (path.isEmpty())
            return payload;
        if (kyIsNativeFile(path)) {
            payload.accepted = true;
            payload.allowPlacement = payload.allowMenu = false;
        } else {
            // Placement and menu keep their defaults for a file to be imported.
            payload.accepted = KyImportMgr::canImport(path);
        }
        // Unlike in the two list formats, a refused file is not listed.
        if (payload.accepted)
            payload.files << path;
        return payload;
    }
    if (data->hasFormat(KyContentListDrag::mimeType())) {
        KyTArray<KyContentLocation> locations;
        KyContentListDrag::decodeContentList(data, locations);
        for (int i = 0; i < locations.count(); ++i) {
            const KyContentLocation& location = locations[i];
            payload.files << location.getFullPath();
            consider(location.getFileName());
        }
        // Also holds for an empty list, which turns both off.
        if (!needsImport)
            payload.allowPlacement = payload.allowMenu = false;
    }
    return payload;
}
