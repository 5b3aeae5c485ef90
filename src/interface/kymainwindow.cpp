#include "interface/kymainwindow.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "general/kyscript.h"
#include "opengl/kyviewportmgr.h"

#include <QtGui/QScreen>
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

int KyMainWindow::startup(KyAppSettingsMgr* settings)
{
    updateCaption();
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
        connect(kyApp, &KyApp::saveStateScript, this, &KyMainWindow::saveState);
    emit started();
    return 0;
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
