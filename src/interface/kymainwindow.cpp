#include "interface/kymainwindow.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "fileio/kyfileio.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kymultimediamgr.h"
#include "general/kyscript.h"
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
    d->viewportMgr = new KyViewportMgr(this);
    setCentralWidget(d->viewportMgr);
    statusBar();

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
