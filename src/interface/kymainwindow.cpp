#include "interface/kymainwindow.h"

#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "fileio/kyfileio.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kymultimediamgr.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>

static const int kyMainWindowWidth = 800;
static const int kyMainWindowHeight = 600;

struct KyMainWindow::Private
{
    bool askChecksOnClose = true;
    KyViewportMgr* viewportMgr = nullptr;
    KyPaneMgr* paneMgr = nullptr;
    KyActionMgr* actionMgr = nullptr;
};

KyMainWindow::KyMainWindow(QWidget* parent, bool askChecksOnClose)
    : QMainWindow(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("MainWindow"));
    d->askChecksOnClose = askChecksOnClose;
    setMinimumSize(50, 50);
}

KyMainWindow::~KyMainWindow() = default;

// The program's icon, for every window of the application.
static QIcon kyMainWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(size * 0.35, size * 0.3, size * 0.7);
        gradient.setColorAt(0, QColor(0x7a, 0x9c, 0xd8));
        gradient.setColorAt(1, QColor(0x20, 0x2c, 0x48));
        p.setBrush(gradient);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font;
        font.setBold(true);
        font.setPixelSize(qMax(8, size * 5 / 8));
        p.setFont(font);
        p.setPen(QColor(0xf0, 0xf0, 0xf8));
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int KyMainWindow::startup(KyAppSettingsMgr* settings)
{
    updateCaption();
    QApplication::setWindowIcon(kyMainWindowIcon());
    d->paneMgr = new KyPaneMgr(this);
    d->viewportMgr = new KyViewportMgr(this);
    setCentralWidget(d->viewportMgr);
    statusBar();
    // The actions look up their panes, tools and managers, so they come after them.
    d->actionMgr = new KyActionMgr(this, d->paneMgr);
    setMenuBar(d->actionMgr);
    d->actionMgr->init();

    // Centred on the chosen screen; a screen that does not exist is the primary one.
    const int screenIndex = settings ? settings->getIntValue(QStringLiteral("PrimaryScreen"), 0) : 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex)
                                                                       : QGuiApplication::primaryScreen();
    QRect area(100, 100, kyMainWindowWidth, kyMainWindowHeight);
    if (screen) {
        const QRect g = screen->geometry();
        area.moveTo((g.left() + g.right()) / 2 - kyMainWindowWidth / 2,
                    (g.top() + g.bottom()) / 2 - kyMainWindowHeight / 2);
    }
    QMainWindow::setGeometry(area);

    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, [this](KyScript* script) { saveState(*script); });
    emit started();
    return 0;
}

bool KyMainWindow::doFileDialog(bool open, const QString& caption, const QString& startWith,
                                const KyFileFilter& filter, QString& fileName, int* selectedFilter,
                                QWidget* parent)
{
    return runFileDialog(open, caption, startWith, filter, fileName, selectedFilter, parent ? parent : this);
}

bool KyMainWindow::doImageDialog(bool open, QString& path, QWidget* parent, const QString& startFolder)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    KyFileFilter filter;
    QString folder = startFolder;
    if (open)
        KyImageMgr::makeImportFileFilter(filter, QString(), true);
    else
        KyImageMgr::makeExportFileFilter(filter, QString());
    if (folder.isEmpty() && images)
        folder = open ? images->getImageOpenPath() : images->getImageSavePath();
    if (!parent && kyApp)
        parent = kyApp->getInterface();
    return runFileDialog(open, open ? tr("Open Image") : tr("Save Image"), folder, filter, path, nullptr, parent);
}

bool KyMainWindow::runFileDialog(bool open, const QString& caption, const QString& startWith,
                                 const KyFileFilter& filter, QString& fileName, int* selectedFilter,
                                 QWidget* parent)
{
    KyMessageService::Request request;
    request.kind = open ? KyMessageService::OpenFile : KyMessageService::SaveFile;
    request.caption = caption;
    request.defaultText = startWith;
    for (int i = 0; i < filter.getNumFilters(); ++i) {
        QStringList patterns;
        for (const QString& extension : filter.getExtensions(i))
            patterns.append(QStringLiteral("*.") + extension);
        request.buttons.append(filter.getFilterDescription(i) + QStringLiteral(" (") +
                               patterns.join(QStringLiteral("; ")) + QLatin1Char(')'));
    }
    request.defaultButton = std::max(filter.getDefaultFilter(), 0);
    const KyMessageService::Answer answer = KyMessageService::request(parent, request);
    if (answer.text.isEmpty())
        return false;
    QString chosen = answer.text;
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int index = answer.button;
    if (!open && index >= 0 && index < filter.getNumFilters() && !filter.getExtensions(index).isEmpty())
        chosen = KyFileIO::changeFileExtension(chosen, filter.getExtensions(index).first());
    fileName = chosen;
    if (selectedFilter)
        *selectedFilter = index;
    return true;
}

bool KyMainWindow::doImageSaveAs(const QImage& image, QWidget* parent)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    QString path;
    if (!images || !doImageDialog(false, path, parent))
        return false;
    images->setImageSavePath(KyFileIO::getFilePath(path));
    return images->saveImage(path, image) == 0;
}

bool KyMainWindow::doVideoClipSaveDialog(QString& path, QWidget* parent, const QString& startFolder)
{
    KyFileFilter filter;
    KyMultiMediaMgr::makeVideoExportFileFilter(filter, QString());
    KyMultiMediaMgr* movies = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    const QString start = startFolder.isEmpty() && movies ? movies->getVideoClipSavePath() : startFolder;
    QString chosen;
    if (!doFileDialog(false, tr("Save Movie"), start, filter, chosen, nullptr, parent))
        return false;
    path = chosen;
    return true;
}

bool KyMainWindow::checkExistingFile(const QString& fileName)
{
    if (fileName.isEmpty()) {
        qWarning("Empty name passed to KyMainWindow::checkExistingFile()");
        return false;
    }
    if (!QFileInfo::exists(fileName))
        return true;
    const int answer = KyMessageService::ask(
        this, KyMessageService::Question, tr("File already exists"),
        tr("The file you selected already exists. Do you want to overwrite it with this file?"),
        {tr("&Yes"), tr("&No")}, 0, 1);
    return answer == 0;
}

void KyMainWindow::displayPrompt(const QString& text, int milliseconds)
{
    statusBar()->showMessage(text, milliseconds > 0 ? milliseconds : 0);
}

KyActionMgr* KyMainWindow::getActionMgr() const
{
    return d->actionMgr;
}

KyPaneMgr* KyMainWindow::getPaneMgr() const
{
    return d->paneMgr;
}

// The native files the open dialog offers: scenes and scripts.
static void kyMainWindowOpenFilter(KyFileFilter& filter)
{
    filter.newFilter(KyMainWindow::tr("KAV Studio Files"));
    filter.addExtension(QStringLiteral("kav"));
    filter.addExtension(QStringLiteral("ks"));
    filter.addExtension(QStringLiteral("ksb"));
}

bool KyMainWindow::askSaveChanges()
{
    const int answer = KyMessageService::ask(this, KyMessageService::Warning, tr("Save changes"),
                                             tr("Save changes before clearing the scene?"),
                                             {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 2);
    if (answer == 0)
        return doFileSave();
    return answer == 1;
}

bool KyMainWindow::doNewFile()
{
    if (kyScene && kyScene->isChanged() && !askSaveChanges())
        return false;
    if (kyScene)
        kyScene->clear();
    return true;
}

// The open dialog of the native files, starting in the load/save folder; the content manager
// opens the chosen file, into the scene (merge) or in its place.
static bool kyMainWindowOpenNative(KyMainWindow* window, QWidget* parent, bool merge)
{
    KyFileFilter filter;
    kyMainWindowOpenFilter(filter);
    QString chosen;
    if (!window->doFileDialog(true, KyMainWindow::tr("Open File"), kyApp ? kyApp->getLoadSavePath() : QString(),
                              filter, chosen, nullptr, parent))
        return false;
    if (!merge && kyScene)
        kyScene->clear();
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    return content && content->openFile(chosen, merge);
}

bool KyMainWindow::doFileOpen(QWidget* parent)
{
    if (kyScene && kyScene->isChanged() && !askSaveChanges())
        return false;
    return kyMainWindowOpenNative(this, parent, false);
}

bool KyMainWindow::doFileMerge(QWidget* parent)
{
    return kyMainWindowOpenNative(this, parent, true);
}

bool KyMainWindow::doFileSave(QWidget* parent)
{
    const QString fileName = kyScene ? kyScene->getFilename() : QString();
    if (fileName.isEmpty())
        return doFileSaveAs(parent, QString());
    if (!kyScene || kyScene->saveScene(fileName) != 0)
        return false;
    displayPrompt(tr("Finished Saving"), 5000);
    return true;
}

bool KyMainWindow::doFileSaveAs(QWidget* parent, const QString& startFolder)
{
    KyFileFilter filter(tr("KAV Studio Scene"), QStringLiteral("kav"));
    QString chosen;
    const QString start = startFolder.isEmpty() && kyApp ? kyApp->getLoadSavePath() : startFolder;
    if (!doFileDialog(false, tr("Save File"), start, filter, chosen, nullptr, parent))
        return false;
    chosen = KyFileIO::changeFileExtension(chosen, QStringLiteral("kav"));
    if (!checkExistingFile(chosen) || !kyScene)
        return false;
    if (kyScene->saveScene(chosen) != 0) {
        KyMessageService::critical(parent ? parent : this, tr("Error saving file"),
                                   tr("An error occured while saving the file, see the log file for more details."));
        return false;
    }
    if (kyApp)
        kyApp->setLoadSavePath(KyFileIO::getFilePath(chosen));
    displayPrompt(tr("Finished Saving"), 5000);
    return true;
}

// A file dialog over a filter list whose last choice is kept under a setting: the filter named
// there is the default, and the one used is stored back. True with a file chosen.
static bool kyMainWindowFormatDialog(KyMainWindow* window, bool open, const QString& caption, const QString& folder,
                                     const QString& settingKey, KyFileFilter& filter,
                                     void (*makeFilter)(KyFileFilter&, const QString&), QString& chosen,
                                     int& used, QWidget* parent)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    makeFilter(filter, settings ? settings->getStringValue(settingKey) : QString());
    if (!window->doFileDialog(open, caption, folder, filter, chosen, &used, parent))
        return false;
    if (settings && used >= 0 && used < filter.getNumFilters())
        settings->setStringValue(settingKey, filter.getFilterDescription(used));
    return true;
}

bool KyMainWindow::doFileImport(QWidget* parent)
{
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    if (!imports)
        return false;
    KyFileFilter filter;
    QString chosen;
    int used = -1;
    const auto makeFilter = [](KyFileFilter& f, const QString& last) { KyImportMgr::makeImportFileFilter(f, last, true); };
    if (!kyMainWindowFormatDialog(this, true, tr("Import File"), imports->getImportPath(), QStringLiteral("ImportType"),
                                  filter, makeFilter, chosen, used, parent))
        return false;
    imports->setImportPath(KyFileIO::getFilePath(chosen));
    return imports->readFile(chosen) == 0;
}

bool KyMainWindow::doFileExport(QWidget* parent)
{
    KyExportMgr* exports = kyApp ? kyApp->getExportMgr() : nullptr;
    if (!exports)
        return false;
    KyFileFilter filter;
    QString chosen;
    int used = -1;
    if (!kyMainWindowFormatDialog(this, false, tr("Export File"), exports->getExportPath(), QStringLiteral("ExportType"),
                                  filter, &KyExportMgr::makeExportFileFilter, chosen, used, parent))
        return false;
    if (!checkExistingFile(chosen))
        return false;
    exports->setExportPath(KyFileIO::getFilePath(chosen));
    return exports->exportFile(chosen, used) == 0;
}

KyViewportMgr* KyMainWindow::getViewportMgr() const
{
    return d->viewportMgr;
}

void KyMainWindow::setGeometry(int x, int y, int width, int height)
{
    QMainWindow::setGeometry(x, y, width, height);
}

void KyMainWindow::updateCaption(const QString& filename)
{
    QString caption = KyApp::getAppName() + QLatin1Char(' ') + KyApp::getVersionString();
    if (!filename.isEmpty())
        caption += QStringLiteral(" - ") + QFileInfo(filename).fileName();
    setWindowTitle(caption);
}

void KyMainWindow::saveState(KyScript& script)
{
    if (isMaximized())
        return;
    const QRect r = isVisible() ? geometry() : normalGeometry();
    script.addCode(QStringLiteral("/*********************************************************************/\n// Main Window State:\n\n"));
    script.addLine(QStringLiteral("MainWindow.setGeometry( %1, %2, %3, %4 );\n")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height()));
}
