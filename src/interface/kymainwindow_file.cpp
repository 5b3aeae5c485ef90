// The main window's file commands, their dialogs and their questions.
#include "interface/kymainwindow.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "interface/kylimitsdlg.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace {

// Null without an application object. Reads through kyFileSetting then give an empty string and
// writes through kyFileSetSetting are dropped, so the dialogs still work but remember nothing.
KyAppSettingsMgr* kyFileSettings()
{
    return kyApp ? kyApp->getAppSettingsMgr() : nullptr;
}

// An empty result covers both a key never stored and missing settings; callers take it as "no
// earlier choice".
QString kyFileSetting(const QString& key)
{
    KyAppSettingsMgr* settings = kyFileSettings();
    return settings ? settings->getStringValue(key, QString()) : QString();
}

void kyFileSetSetting(const QString& key, const QString& value)
{
    if (KyAppSettingsMgr* settings = kyFileSettings())
        settings->setStringValue(key, value);
}

// The part of a name before its last "/"; fallback when there is none.
QString kyFileFolder(const QString& name, const QString& fallback)
{
    // Searches for "/" alone, which is enough because runFileDialog has already turned "\" into
    // "/". "/home/u/a.kav" gives "/home/u", while "a.kav" gives the fallback, so a caller can pass
    // its current folder to keep it unchanged.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? name.left(slash) : fallback;
}

// The native files: scenes and scripts to open, scenes alone to save.
void kyFileNativeFilter(KyFileFilter& filter, bool open)
{
    // One filter holds all the extensions. "kav" must stay first, because runFileDialog gives a
    // saved name the first extension of the chosen filter.
    filter.newFilter(KyMainWindow::tr("KAV Studio Files"));
    filter.addExtension(QStringLiteral("kav"));
    if (open) {
        filter.addExtension(QStringLiteral("ks"));
        filter.addExtension(QStringLiteral("ksb"));
    }
}

// The dialog has gone from the screen before the long work starts.
// The folder a save dialog for an image starts in: the image save folder when it exists, else the
// user's pictures folder, else the home folder. A start in a folder that does not exist would
// open its parent with the missing folder's name proposed as the file name.
QString kyImageSaveFolder(const QString& folder)
{
    // The candidates are tried in order. The empty check matters for both: no folder may have been
    // stored yet, and Qt returns an empty path when it can't determine the pictures folder.
    for (const QString& candidate : {folder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return QDir::homePath();
}

// Handles the events already waiting, so that the area behind a closed dialog is repainted before
// a load or save blocks the event loop. The commands call it after their last question and before
// the work. Other event handlers can run inside this call.
void kyFileSettle()
{
    QCoreApplication::processEvents();
}

// Shared by doFileSave and doFileExport. doFileSaveAs does its own refresh because it has to
// report the new file to the content manager first.
void kyFileRefreshContent()
{
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        content->refresh(true);
}

void kyFileFinishedSaving()
{
    if (kyApp)
        kyApp->statusLine(KyMainWindow::tr("Finished Saving"), true);
}

} // namespace

QString KyMainWindow::makeFilterText(const KyFileFilter& filter, QStringList* entries)
{
    QString text;
    for (int i = 0; i < filter.getNumFilters(); ++i) {
        QStringList patterns;
        // The extension "*" stands for every file, those without an extension too.
        for (const QString& extension : filter.getExtensions(i))
            patterns.append(extension == QLatin1String("*") ? extension : QStringLiteral("*.") + extension);
        // A filter "Images" with the extensions jpg and png becomes "Images (*.jpg; *.png)".
        const QString entry =
            filter.getFilterDescription(i) + QStringLiteral(" (") + patterns.join(QStringLiteral("; ")) + QLatin1Char(')');
        // The list gets the entries without ";;" and in filter order, so a position in it is also
        // a filter index; runFileDialog depends on that. Entries are appended, and whatever the
        // caller's list already holds stays in front.
        if (entries)
            entries->append(entry);
        text += entry + QStringLiteral(";;");
    }
    return text;
}

// Puts the window in for a missing parent and leaves the rest to runFileDialog. That one is static
// so that doImageDialog can call it without a window.
bool KyMainWindow::doFileDialog(bool open, const QString& caption, const QString& startWith,
                                const KyFileFilter& filter, QString& fileName, int* selectedFilter,
                                QWidget* parent)
{
    return runFileDialog(open, caption, startWith, filter, fileName, selectedFilter, parent ? parent : this);
}

bool KyMainWindow::runFileDialog(bool open, const QString& caption, const QString& startWith,
                                 const KyFileFilter& filter, QString& fileName, int* selectedFilter,
                                 QWidget* parent)
{
    // The dialog travels as a message service request: the answer's text is the chosen path and
    // its button is the index of the chosen filter.
    KyMessageService::Request request;
    request.kind = open ? KyMessageService::OpenFile : KyMessageService::SaveFile;
    request.caption = caption;
    request.defaultText = startWith;
    // Fills two fields at once: the joined filter text and, in buttons, one entry per filter.
    // defaultButton and the answer's button count in this same order.
    request.text = makeFilterText(filter, &request.buttons);
    request.defaultButton = filter.getDefaultFilter();
    const KyMessageService::Answer answer = KyMessageService::request(parent, request);
    // No text means no file was chosen. The outputs are reset rather than left alone, so a caller
    // can't mistake an earlier name or index for a new choice.
    if (answer.text.isEmpty()) {
        fileName = QString();
        if (selectedFilter)
            *selectedFilter = -1;
        return false;
    }
    QString chosen = answer.text;
    // The rest of the file splits paths at "/", so native separators are replaced here, once for
    // all the file dialogs.
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An index outside the filters becomes -1, "filter unknown". The name then gets no extension,
    // and callers that need the index have to test for it.
    const int index = answer.button >= 0 && answer.button < filter.getNumFilters() ? answer.button : -1;
    // A save takes the chosen filter's first extension, unless the name already ends in one the
    // filter names: "x.jpeg" stays, as the user typed it, and "x" or "x.txt" gets ".jpg".
    if (!open && index >= 0 && !filter.getExtensions(index).isEmpty()) {
        const QStringList extensions = filter.getExtensions(index);
        // Case is ignored, so "x.JPG" keeps its spelling under a jpg filter.
        if (!extensions.contains(KyFileIO::getFileExtension(chosen), Qt::CaseInsensitive))
            chosen = KyFileIO::changeFileExtension(chosen, extensions.first());
    }
    fileName = chosen;
    if (selectedFilter)
        *selectedFilter = index;
    return true;
}

bool KyMainWindow::doDirectoryDialog(const QString& title, const QString& description, QString& dir, QWidget* parent)
{
    Q_UNUSED(title);
    QString chosen = KyMessageService::getExistingDirectory(parent ? parent : this, description, dir);
    // dir is written only after a choice, so a cancelled dialog leaves the caller's folder as it
    // was. runFileDialog differs: it empties its file name.
    if (chosen.isEmpty())
        return false;
    dir = chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return true;
}

bool KyMainWindow::checkExistingFile(const QString& fileName)
{
    // With no name there is nothing to check, and false makes the save loops ask for a name again.
    if (fileName.isEmpty()) {
        qWarning("Empty name passed to KyMainWindow::checkExistingFile()");
        return false;
    }
    if (!QFileInfo::exists(fileName))
        return true;
    const int answer = KyMessageService::ask(
        this, KyMessageService::Warning, tr("File already exists"),
        tr("The file you selected already exists. Do you want to overwrite it with this file?"),
        {tr("&Yes"), tr("&No")}, 1, 1);
    // Button 0 is Yes; any other answer counts as No. The save commands call this in a loop, so No
    // brings their file dialog back for another name instead of ending the command.
    return answer == 0;
}

bool KyMainWindow::askSaveChanges()
{
    // This wording suits doNewFile and doFileOpen, which both clear the scene once the answer
    // allows it.
    return askSaveChanges(tr("Save changes before clearing the scene?"));
}

bool KyMainWindow::askSaveChanges(const QString& question)
{
    const int answer = KyMessageService::ask(this, KyMessageService::Warning, tr("Save changes"), question,
                                             {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 2);
    // Yes passes on the result of the save. If the save fails, or the user cancels its file
    // dialog, the answer is false and the caller doesn't clear a scene that is still unsaved.
    if (answer == 0)
        return doFileSave();
    // No (1) goes on without saving; Cancel (2) stops.
    return answer == 1;
}

bool KyMainWindow::askTurnOffLimits()
{
    KyAppSettingsMgr* settings = kyFileSettings();
    // The setting holds 1 for "switch off", 2 for "leave on" and 0 for "ask", which is also the
    // default when nothing is stored or there are no settings.
    const int remembered = settings ? settings->getIntValue(QStringLiteral("DefaultLimitsAction"), 0) : 0;
    if (remembered == 2)
        return false;
    if (remembered == 1)
        return true;
    KyLimitsDlg dialog;
    const bool turnOff = KyMessageService::execDialog(&dialog) == QDialog::Accepted;
    // Both answers can be remembered: accepting stores 1 and declining stores 2. Once either is
    // stored, later calls return above without showing the dialog.
    if (dialog.getRemember() && settings)
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), turnOff ? 1 : 2);
    return turnOff;
}

bool KyMainWindow::doNewFile()
{
    // Asked before anything is touched, so stopping here leaves scene and cameras as they were. An
    // unchanged scene is cleared without a question.
    if (kyScene && kyScene->needsSave() && !askSaveChanges())
        return false;
    // No exception leaves this slot, since Qt doesn't support exceptions passing through its event
    // handling. One is reported on the status line and doesn't alter the result; false comes only
    // from the question above. If clearing throws, the cameras are not reset.
    try {
        if (kyScene)
            kyScene->clear();
        if (KyViewportMgr* viewports = getViewportMgr())
            viewports->resetViewCameras();
    } catch (...) {
        if (kyApp)
            kyApp->statusLine(tr("Error occured attempting to clear the scene"), true);
    }
    return true;
}

// The open dialog of the native files, starting in the load/save folder; the content manager
// opens the chosen file, into the scene (merge) or in its place.
static bool kyFileOpenNative(KyMainWindow* window, QWidget* parent, bool merge)
{
    KyFileFilter filter;
    kyFileNativeFilter(filter, true);
    QString chosen;
    // The scene is still intact at this point, so cancelling costs the user nothing. A null parent
    // is fine, as doFileDialog replaces it with the window.
    if (!window->doFileDialog(true, KyMainWindow::tr("Open File"), kyApp ? kyApp->getLoadSavePath() : QString(),
                              filter, chosen, nullptr, parent))
        return false;
    kyFileSettle();
    // The old scene goes only once a file has been chosen, and before the content manager reads
    // the new one. A merge skips this and adds to what is there.
    if (!merge && kyScene)
        kyScene->clear();
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    return content && content->openNativeFile(chosen, merge);
}

bool KyMainWindow::doFileOpen(QWidget* parent)
{
    // The question comes before the file dialog. Answering No doesn't discard anything yet: if the
    // file dialog is then cancelled, the changed scene remains.
    if (kyScene && kyScene->needsSave() && !askSaveChanges())
        return false;
    return kyFileOpenNative(this, parent, false);
}

bool KyMainWindow::doFileMerge(QWidget* parent)
{
    // A merge keeps the present scene, so there is no question about saving it.
    return kyFileOpenNative(this, parent, true);
}

// The box that tells the user a scene could not be written.
static void kyFileSaveFailed(KyMainWindow* window)
{
    KyMessageService::ask(window, KyMessageService::Warning, KyMainWindow::tr("Error saving file"),
                          KyMainWindow::tr("An error occured while saving the file, see the log file for more details."),
                          {KyMainWindow::tr("&OK")});
}

bool KyMainWindow::doFileSave(QWidget* parent)
{
    if (!kyScene)
        return false;
    bool saved = false;
    // Three cases follow. Without a name the save dialog starts in the load/save folder; with a
    // name but the flag unset it starts with that name proposed; with both, the scene is written
    // without a dialog.
    const QString fileName = kyScene->getFilename(&saved);
    if (fileName.isEmpty())
        return doFileSaveAs(parent, QString());
    if (!saved)
        return doFileSaveAs(parent, fileName);
    if (kyScene->saveScene(QString()) != 0) {
        // Saving over the scene's own file fails as loudly as saving under a new name.
        kyFileSaveFailed(this);
        return false;
    }
    kyFileSettle();
    // The picture lies beside the scene with its extension added, not replaced: "a.kav" gets
    // "a.kav.png". It is written before the content refresh, as in doFileSaveAs.
    kyScene->saveThumbnail(kyScene->getFilename() + QStringLiteral(".png"));
    kyFileRefreshContent();
    kyFileFinishedSaving();
    return true;
}

bool KyMainWindow::doFileSaveAs(QWidget* parent, const QString& startWith)
{
    if (!kyScene)
        return false;
    KyFileFilter filter;
    kyFileNativeFilter(filter, false);
    // A name handed in by doFileSave wins over the load/save folder. The start stays the same on
    // each round of the loop below.
    const QString start = !startWith.isEmpty() ? startWith : kyApp ? kyApp->getLoadSavePath() : QString();
    QString chosen;
    do {
        if (!doFileDialog(false, tr("Save File"), start, filter, chosen, nullptr, parent))
            return false;
        // Done before the existence check, so that the question is about the file that will really
        // be written: "x.ks" is checked and saved as "x.kav". It also covers a dialog that
        // returned no filter index and so added no extension.
        chosen = KyFileIO::changeFileExtension(chosen, QStringLiteral("kav"));
    } while (!checkExistingFile(chosen));
    kyFileSettle();
    const bool ok = kyScene->saveScene(chosen) == 0;
    // saveScene returns 0 on success. The thumbnail, the remembered folder and the content
    // manager's news all wait for that, so a failed save leaves no trace in them.
    if (ok) {
        kyScene->saveThumbnail(chosen + QStringLiteral(".png"));
        if (kyApp)
            kyApp->setLoadSavePath(kyFileFolder(chosen, QString()));
        if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr) {
            // The new file is announced before the refresh.
            content->fileCreated(chosen);
            content->refresh(true);
        }
        kyFileFinishedSaving();
    } else {
        kyFileSaveFailed(this);
    }
    // Runs after a failed save as well as after a good one.
    kyScene->update();
    return ok;
}

bool KyMainWindow::doFileImport(QWidget* parent)
{
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    if (!imports)
        return false;
    KyFileFilter filter;
    // The description of the type imported last is passed in, so that the dialog can offer it
    // again.
    KyImportMgr::makeImportFileFilter(filter, kyFileSetting(QStringLiteral("ImportType")), true);
    QString chosen;
    int index = -1;
    if (!doFileDialog(true, tr("Import File"), imports->getImportPath(), filter, chosen, &index, parent))
        return false;
    kyFileSettle();
    // The type is remembered as soon as it is chosen, even if reading then fails; the folder below
    // is kept only after a successful read. The index serves just this memory: readFile gets -1 in
    // its place.
    if (index >= 0)
        kyFileSetSetting(QStringLiteral("ImportType"), filter.getFilterDescription(index));
    if (imports->readFile(chosen, -1) != 0)
        return false;
    imports->setImportPath(kyFileFolder(chosen, imports->getImportPath()));
    return true;
}

bool KyMainWindow::doGeometryImport(KyShape** shape, QWidget* parent)
{
    // A null like asks for no particular way of reading.
    return doGeometryImport(shape, nullptr, parent);
}

bool KyMainWindow::doGeometryImport(KyShape** shape, const KyShape* like, QWidget* parent)
{
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    if (!imports || !shape)
        return false;
    KyFileFilter filter;
    KyImportMgr::makeGeometryFileFilter(filter, QString(), true);
    // Preselects the last filter: with five filters that is index 4. The guard keeps an empty list
    // from giving -1.
    if (filter.getNumFilters() > 0)
        filter.setDefaultFilter(filter.getNumFilters() - 1);
    QString chosen;
    if (!doFileDialog(true, tr("Import Geometry"), imports->getImportPath(), filter, chosen, nullptr, parent))
        return false;
    kyFileSettle();
    if (imports->readGeometryLike(chosen, shape, like) != 0)
        return false;
    // The folder is shared with doFileImport, so the next import of either kind starts here.
    imports->setImportPath(kyFileFolder(chosen, imports->getImportPath()));
    return true;
}

bool KyMainWindow::doFileExport(QWidget* parent)
{
    KyExportMgr* exports = kyApp ? kyApp->getExportMgr() : nullptr;
    if (!exports)
        return false;
    KyFileFilter filter;
    // The filters must keep the exporters' order with nothing added in front, because the dialog's
    // index is later handed to exportFile as the exporter's number.
    filter.addWriterFilters(KyExportMgr::getNumExporters(), &KyExportMgr::getExporterInfo,
                            kyFileSetting(QStringLiteral("ExportType")));
    QString chosen;
    int index = -1;
    do {
        if (!doFileDialog(false, tr("Export File"), exports->getExportPath(), filter, chosen, &index, parent))
            return false;
    } while (!checkExistingFile(chosen));
    kyFileSettle();
    // Without a valid index there is no telling which exporter to use, so nothing is written.
    if (index < 0)
        return false;
    kyFileSetSetting(QStringLiteral("ExportType"), filter.getFilterDescription(index));
    const bool ok = exports->exportFile(chosen, index) == 0;
    if (ok)
        exports->setExportPath(kyFileFolder(chosen, exports->getExportPath()));
    // Refreshed whether or not the export succeeded, whereas the export folder changes only on
    // success.
    kyFileRefreshContent();
    return ok;
}

bool KyMainWindow::doImageDialog(bool open, QString& path, QWidget* parent, const QString& startFolder)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    QString start = startFolder;
    // A start given by the caller is used as it is, and may be a full file name, as doImageSaveAs
    // passes. Of the stored folders, the save folder alone is checked for existence first.
    if (start.isEmpty() && images)
        start = open ? images->getImageOpenPath() : kyImageSaveFolder(images->getImageSavePath());
    // Being static, the method has no window of its own to fall back on and asks the application
    // for one; without an application the parent stays null.
    if (!parent && kyApp)
        parent = kyApp->getInterface();
    KyFileFilter filter;
    if (open) {
        QStringList all;
        // A first pass gathers the extensions of all importers into one leading filter, so that
        // any readable image shows up. With importers for png and for jpg, jpeg it holds all
        // three, and the second pass then adds a filter for each importer.
        for (int i = 0; i < KyImageMgr::getNumImporters(); ++i) {
            QStringList extensions;
            QString description;
            KyImageMgr::getImporterInfo(i, extensions, description);
            all += extensions;
        }
        filter.newFilter(QStringLiteral("Image Files"));
        filter.addExtensions(all);
        for (int i = 0; i < KyImageMgr::getNumImporters(); ++i) {
            QStringList extensions;
            QString description;
            KyImageMgr::getImporterInfo(i, extensions, description);
            filter.newFilter(description);
            filter.addExtensions(extensions);
        }
        return runFileDialog(true, tr("Open Image"), start, filter, path, nullptr, parent);
    }
    // The stored value is the extension as it stood in the file name, perhaps "PNG" when the user
    // typed it so. Lower case lets it match the exporter's extension.
    const QString last = kyFileSetting(QStringLiteral("ImageSaveType")).toLower();
    for (int i = 0; i < KyImageMgr::getNumExporters(); ++i) {
        QString extension;
        QString description;
        KyImageMgr::getExporterInfo(i, extension, description);
        filter.newFilter(description);
        filter.addExtension(extension);
        // Filter i belongs to exporter i here, since saving has no combined filter in front.
        if (!last.isEmpty() && extension == last)
            filter.setDefaultFilter(i);
    }
    if (!runFileDialog(false, tr("Save Image"), start, filter, path, nullptr, parent))
        return false;
    // Taken from the final name and not from the filter, so it is the format really used.
    // doImageSaveAs builds its proposed name from this setting.
    kyFileSetSetting(QStringLiteral("ImageSaveType"), KyFileIO::getFileExtension(path));
    return true;
}

QImage KyMainWindow::doImageOpen(QWidget* parent)
{
    QImage image;
    QString name;
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    // The conditions run from left to right: nothing is loaded unless a manager exists and a file
    // was chosen. A failed load resets the image, so every failure gives the caller a null image.
    if (images && doImageDialog(true, name, parent, QString()) && images->loadImage(name, image, -1) != 0)
        image = QImage();
    return image;
}

bool KyMainWindow::doImageSaveAs(const QImage& image, QWidget* parent)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (!images)
        return false;
    // A name is proposed in the start folder, in the format saved last (else the first one), that
    // no file there has yet.
    QString extension = kyFileSetting(QStringLiteral("ImageSaveType")).toLower();
    if (extension.isEmpty() && KyImageMgr::getNumExporters() > 0) {
        QString description;
        KyImageMgr::getExporterInfo(0, extension, description);
    }
    // The same choice of folder that doImageDialog would make, needed here already to see which
    // names are taken.
    const QDir folder(kyImageSaveFolder(images->getImageSavePath()));
    QString proposed = QStringLiteral("render.") + extension;
    // Tries "render.png", then "render1.png", "render2.png" and so on until a name is free in the
    // folder.
    for (int n = 1; folder.exists(proposed); ++n)
        proposed = QStringLiteral("render%1.").arg(n) + extension;
    QString name;
    do {
        // Folder and proposed name go in together as the start. As that isn't empty, doImageDialog
        // doesn't replace it with its own folder.
        if (!doImageDialog(false, name, parent, folder.filePath(proposed)))
            return false;
    } while (!checkExistingFile(name));
    kyFileSettle();
    if (images->saveImage(name, image, -1) != 0)
        return false;
    // Reached only after a successful save, so a failed one doesn't move the image save folder.
    images->setImageSavePath(kyFileFolder(name, QString()));
    return true;
}

// A file dialog over a multimedia filter whose last choice is kept under a setting: true with a
// file chosen, the chosen filter's description then stored.
static bool kyFileMediaDialog(KyMainWindow* window, bool open, const QString& caption, const QString& start,
                              KyFileFilter& filter, const QString& key, QString& path, QWidget* parent)
{
    // A local name takes the dialog's result, because runFileDialog empties its output on cancel;
    // this way path keeps the caller's value.
    QString chosen;
    int index = -1;
    if (!window->doFileDialog(open, caption, start, filter, chosen, &index, parent))
        return false;
    if (index >= 0)
        kyFileSetSetting(key, filter.getFilterDescription(index));
    path = chosen;
    return true;
}

bool KyMainWindow::doVideoClipSaveDialog(QString& path, QWidget* parent, const QString& startFolder)
{
    KyFileFilter filter;
    // One key both reads the last choice for the filter and stores the new one in
    // kyFileMediaDialog, so the two can't drift apart.
    const QString key = QStringLiteral("VideoSaveType");
    KyMultiMediaMgr::makeVideoExportFileFilter(filter, kyFileSetting(key));
    KyMultiMediaMgr* media = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    // A folder from the caller comes first; the media manager's save path is used only when none
    // was given.
    const QString start = startFolder.isEmpty() && media ? media->getVideoClipSavePath() : startFolder;
    return kyFileMediaDialog(this, false, tr("Save Video Clip"), start, filter, key, path, parent);
}

bool KyMainWindow::doAudioClipOpenDialog(QString& path, QWidget* parent, const QString& startFolder)
{
    KyFileFilter filter;
    const QString key = QStringLiteral("AudioReadType");
    KyMultiMediaMgr::makeAudioImportFileFilter(filter, kyFileSetting(key), true);
    KyMultiMediaMgr* media = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    // Sounds start in the load path, kept apart from the save path for video clips.
    const QString start = startFolder.isEmpty() && media ? media->getAudioClipLoadPath() : startFolder;
    return kyFileMediaDialog(this, true, tr("Open Sound File"), start, filter, key, path, parent);
}

bool KyMainWindow::doVideoClipSaveAs(const KyVideoClip& clip, QWidget* parent)
{
    KyMultiMediaMgr* media = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    if (!media)
        return false;
    QString name;
    // Refusing to overwrite brings the dialog back; cancelling the dialog is the way out.
    do {
        if (!doVideoClipSaveDialog(name, parent, QString()))
            return false;
    } while (!checkExistingFile(name));
    kyFileSettle();
    return media->exportVideoClip(name, clip, -1) == 0;
}
