/*
 * Builds the main window and looks after its full-screen view, its closing and its saved state.
 * The constructor makes only an empty frame; startup() creates the dock areas, the viewports and
 * the managers, whose getters return null before that. For full screen a 3D view is borrowed from
 * its frame and has to be put back before the window closes or is destroyed. Closing asks the
 * registered checks, any of which can stop it, and records the window's geometry, which
 * saveState() may need once the window is hidden.
 */
#include "interface/kymainwindow.h"

#include "actions/kyactionmgr.h"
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
#include "general/kyscript.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockdragwindow.h"
#include "interface/kylimitsdlg.h"
#include "interface/kypane.h"
#include "interface/kypanedrag.h"
#include "interface/kypanemgr.h"
#include "interface/kyscenesavecheck.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "style/kystyle.h"

#include <QtCore/QMimeData>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>

#include "base/kyworkahead.h"

static const int kyMainWindowWidth = 800;
static const int kyMainWindowHeight = 600;
// Within this distance inside the viewports' border a dragged window still docks.
static const int kyMainWindowDockMargin = 20;

// setAlwaysOnTop() sets the flags anew from this set, so a flag added elsewhere would be lost
// there.
static const Qt::WindowFlags kyMainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                 Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                                 Qt::WindowCloseButtonHint;

namespace {

// The global tool-tip switch: while tool tips are off, no widget receives the event that would
// show one.
class KyToolTipFilter : public QObject
{
public:
    // Returning true stops the event; installed on the application object, the filter sees it
    // before its receiver does.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

struct KyMainWindow::Private
{
    // Indexed by KyLocation, as are the tab bars below; the entries are null until
    // buildCentralArea() has run.
    KyDockArea* areas[4] = {};
    KyAutoHideTabBar* autoHideBars[4] = {};
    KyDockDragWindow* dragWindow = nullptr;
    KyViewportMgr* viewportMgr = nullptr;
    KyActionMgr* actionMgr = nullptr;
    KyPaneMgr* paneMgr = nullptr;
    // May be null; closeEvent() falls back on it when there is no application object.
    KyAppSettingsMgr* settings = nullptr;
    bool askChecksOnClose = true;
    bool closed = false;
    bool maximizedAtClose = false;
    bool alwaysOnTop = false;
    // Stays invalid until the window is closed while not maximized.
    QRect normalGeometry;
    // Set only while a view is full screen, so it also serves as the flag for that state.
    QWidget* fullScreenView = nullptr;
    QRect fullScreenGeometry;
    // Owned: the destructor deletes every check in the list.
    QList<KyShutDownCheck*> checks;
    KyToolTipFilter toolTipFilter;
    bool toolTipsEnabled = true;
};

void KyMainWindow::setToolTipsEnabled(bool enabled)
{
    if (enabled == d->toolTipsEnabled)
        return;
    d->toolTipsEnabled = enabled;
    if (enabled)
        qApp->removeEventFilter(&d->toolTipFilter);
    else
        qApp->installEventFilter(&d->toolTipFilter);
}

bool KyMainWindow::areToolTipsEnabled() const
{
    return d->toolTipsEnabled;
}

KyMainWindow::KyMainWindow(QWidget* parent, bool askChecksOnClose)
    : QMainWindow(parent, kyMainWindowFlags), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("MainWindow"));
    d->askChecksOnClose = askChecksOnClose;
    setMinimumSize(50, 50);
    // Added first, so the scene's check is asked before those registered later.
    d->checks.append(new KySceneSaveCheck);
}

KyMainWindow::~KyMainWindow()
{
    // A full-screen view has no parent; back in its frame it goes with the window.
    exitFullScreen();
    qDeleteAll(d->checks);
}

namespace {

// The program's icon at each of its sizes, painted as images, so that a thread other than the
// interface's may paint them: drawing its letter is the first text of the start, which sets up
// the font database and a face for each size.
QList<QImage> kyMainWindowIconImages()
{
    QList<QImage> images;
    for (int size : {16, 32, 48, 64, 128}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(size * 0.35, size * 0.3, size * 0.7);
        gradient.setColorAt(0, QColor(0x7a, 0x9c, 0xd8));
        gradient.setColorAt(1, QColor(0x20, 0x2c, 0x48));
        p.setBrush(gradient);
        p.setPen(Qt::NoPen);
        // Half a pixel of inset keeps the smoothed edge inside the image.
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font;
        font.setBold(true);
        // Five eighths of the icon's size: 10 pixels at 16 and 80 at 128. The floor of 8 would
        // matter only for sizes below 13.
        font.setPixelSize(qMax(8, size * 5 / 8));
        p.setFont(font);
        p.setPen(QColor(0xf0, 0xf0, 0xf8));
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        p.end();
        images.append(image);
    }
    return images;
}

// The icon's images being painted ahead, until the interface takes them.
KyWorkAhead<QList<QImage>>& kyIconAhead()
{
    // One object shared by starting, taking and dropping, built at the first call.
    static KyWorkAhead<QList<QImage>> ahead;
    return ahead;
}

} // namespace

void KyMainWindow::paintIconAhead()
{
    kyIconAhead().start(kyMainWindowIconImages);
}

void KyMainWindow::dropIconPaintedAhead()
{
    kyIconAhead().drop();
}

// The program's icon, for every window of the application.
static QIcon kyMainWindowIcon()
{
    QList<QImage> images = kyIconAhead().take().value_or(QList<QImage>());
    // With nothing painted ahead the images are painted now, so calling paintIconAhead() first is
    // optional.
    if (images.isEmpty())
        images = kyMainWindowIconImages();
    QIcon icon;
    // Pixmaps belong to the interface's thread, so the conversion waits until here.
    for (const QImage& image : std::as_const(images))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// A plain box widget of the central area: no margins, no spacing.
static QBoxLayout* kyMainWindowBox(QWidget* box, QBoxLayout::Direction direction)
{
    auto* layout = new QBoxLayout(direction, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Nests four boxes from the outside in: top and bottom tab bars, left and right tab bars, top and
// bottom dock areas, then left and right dock areas around the viewports. The top and bottom areas
// therefore span the full width between the side bars, while the left and right areas lie between
// them.
void KyMainWindow::buildCentralArea()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    QBoxLayout* outer = kyMainWindowBox(central, QBoxLayout::TopToBottom);
    d->autoHideBars[KyTop] = new KyAutoHideTabBar(central, KyTop);
    auto* middle = new QWidget(central);
    QBoxLayout* middleLayout = kyMainWindowBox(middle, QBoxLayout::LeftToRight);
    d->autoHideBars[KyBottom] = new KyAutoHideTabBar(central, KyBottom);
    outer->addWidget(d->autoHideBars[KyTop]);
    outer->addWidget(middle, 1);
    outer->addWidget(d->autoHideBars[KyBottom]);

    d->autoHideBars[KyLeft] = new KyAutoHideTabBar(middle, KyLeft);
    auto* column = new QWidget(middle);
    QBoxLayout* columnLayout = kyMainWindowBox(column, QBoxLayout::TopToBottom);
    d->autoHideBars[KyRight] = new KyAutoHideTabBar(middle, KyRight);
    middleLayout->addWidget(d->autoHideBars[KyLeft]);
    middleLayout->addWidget(column, 1);
    middleLayout->addWidget(d->autoHideBars[KyRight]);

    d->areas[KyTop] = new KyDockArea(column, KyTop);
    auto* row = new QWidget(column);
    QBoxLayout* rowLayout = kyMainWindowBox(row, QBoxLayout::LeftToRight);
    d->areas[KyBottom] = new KyDockArea(column, KyBottom);
    columnLayout->addWidget(d->areas[KyTop]);
    columnLayout->addWidget(row, 1);
    columnLayout->addWidget(d->areas[KyBottom]);

    d->areas[KyLeft] = new KyDockArea(row, KyLeft);
    d->viewportMgr = new KyViewportMgr(row);
    d->areas[KyRight] = new KyDockArea(row, KyRight);
    rowLayout->addWidget(d->areas[KyLeft]);
    // The stretch of 1 at each level passes spare room inwards, so the viewports grow with the
    // window and not the areas around them.
    rowLayout->addWidget(d->viewportMgr, 1);
    rowLayout->addWidget(d->areas[KyRight]);
    setCentralWidget(central);
}

unsigned int KyMainWindow::startup(KyAppSettingsMgr* settings)
{
    // The settings may be null, in which case the reads below use their defaults.
    d->settings = settings;
    updateCaption(kyScene ? kyScene->getFilename() : QString());
    QApplication::setWindowIcon(kyMainWindowIcon());
    setAcceptDrops(true);
    buildCentralArea();
    getDragWindow();

    // The menu bar, and below it the pane manager, above the toolbars.
    auto* menuArea = new QWidget(this);
    menuArea->setObjectName(QStringLiteral("MenuArea"));
    QBoxLayout* menuLayout = kyMainWindowBox(menuArea, QBoxLayout::TopToBottom);
    // Created before the action manager, which takes it as an argument, though it is laid out
    // below it.
    d->paneMgr = new KyPaneMgr(this);
    d->actionMgr = new KyActionMgr(this, d->paneMgr);
    menuLayout->addWidget(d->actionMgr);
    menuLayout->addWidget(d->paneMgr);
    setMenuWidget(menuArea);
    d->paneMgr->startup(settings);

    // One depth for all four areas: a least height for those at top and bottom, a least width for
    // those at the sides.
    const int depth = style()->pixelMetric(QStyle::PixelMetric(KyStyle::DockAreaMinSize), nullptr, this);
    d->areas[KyTop]->setMinimumHeight(depth);
    d->areas[KyBottom]->setMinimumHeight(depth);
    d->areas[KyLeft]->setMinimumWidth(depth);
    d->areas[KyRight]->setMinimumWidth(depth);

    // Set before the window is maximized below, so this is the rectangle it returns to.
    QMainWindow::setGeometry(100, 100, kyMainWindowWidth, kyMainWindowHeight);
    if (kyScene)
        connect(kyScene, &KyScene::sceneFilenameChanged, this, &KyMainWindow::updateCaption);
    // The prompts still change the bar's message, which the activity bar shows.
    statusBar()->hide();
    setToolTipsEnabled(settings ? settings->getBoolValue(QStringLiteral("ToolTips"), true) : true);

    // Centred on the chosen screen; a screen that does not exist is the primary one.
    const int screenIndex = settings ? settings->getIntValue(QStringLiteral("PrimaryScreen"), 0) : 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex)
                                                                       : QGuiApplication::primaryScreen();
    if (screen) {
        // On a screen of 1920 by 1080 at the origin the edges are 0 and 1919, 0 and 1079, so the
        // window goes to 959 - 400 = 559 and 539 - 300 = 239.
        const QRect g = screen->geometry();
        move((g.left() + g.right()) / 2 - kyMainWindowWidth / 2, (g.top() + g.bottom()) / 2 - kyMainWindowHeight / 2);
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    // Naming this window as the context ends the connection when the window is destroyed.
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, [this](KyScript* script) { saveState(*script); });
    // The actions look up their panes, tools and managers, so they come after them.
    d->actionMgr->init();
    // Emitted last, so receivers find every area and manager in place.
    emit started();
    return 0;
}

void KyMainWindow::addShutDownCheck(KyShutDownCheck* check)
{
    // The list takes ownership, so a check entered twice would be deleted twice.
    if (check && !d->checks.contains(check))
        d->checks.append(check);
}

void KyMainWindow::setAlwaysOnTop(bool onOff)
{
    if (onOff == d->alwaysOnTop)
        return;
    d->alwaysOnTop = onOff;
    // Changing the flags hides the window and may move it, so visibility and position are noted
    // first and restored afterwards.
    const bool wasVisible = isVisible();
    const QPoint at = pos();
    setWindowFlags(onOff ? kyMainWindowFlags | Qt::WindowStaysOnTopHint : kyMainWindowFlags);
    move(at);
    if (wasVisible)
        show();
    emit alwaysOnTopChanged(onOff);
}

bool KyMainWindow::isAlwaysOnTop() const
{
    return d->alwaysOnTop;
}

KyDockDragWindow* KyMainWindow::getDragWindow()
{
    // Created at the first request and handed out again from then on; as a child it is deleted
    // with the window.
    if (!d->dragWindow) {
        d->dragWindow = new KyDockDragWindow(this);
        d->dragWindow->hide();
    }
    return d->dragWindow;
}

KyActionMgr* KyMainWindow::getActionMgr() const
{
    return d->actionMgr;
}

KyPaneMgr* KyMainWindow::getPaneMgr() const
{
    return d->paneMgr;
}

KyViewportMgr* KyMainWindow::getViewportMgr() const
{
    return d->viewportMgr;
}

KyDockArea* KyMainWindow::getTopDockArea() const
{
    return d->areas[KyTop];
}

KyDockArea* KyMainWindow::getBottomDockArea() const
{
    return d->areas[KyBottom];
}

KyDockArea* KyMainWindow::getLeftDockArea() const
{
    return d->areas[KyLeft];
}

KyDockArea* KyMainWindow::getRightDockArea() const
{
    return d->areas[KyRight];
}

KyDockArea* KyMainWindow::dockArea(const QPoint& pos) const
{
    if (!d->viewportMgr)
        return nullptr;
    // The position is in this window's coordinates. With the viewports at (100, 80) and 600 by 400
    // in size, the inner rectangle runs from 120 to 679 and from 100 to 459, and a point inside it
    // docks nowhere.
    const QRect inner = QRect(d->viewportMgr->mapTo(this, QPoint(0, 0)), d->viewportMgr->size())
                            .adjusted(kyMainWindowDockMargin, kyMainWindowDockMargin, -kyMainWindowDockMargin,
                                      -kyMainWindowDockMargin);
    if (inner.contains(pos))
        return nullptr;
    // Top and bottom are tested before the sides, so they win the corners: with the numbers above
    // (110, 90) gives the top area and (110, 300) the left one. There is no outer limit, so points
    // beyond the window get an area too.
    if (pos.y() < inner.top())
        return d->areas[KyTop];
    if (pos.y() > inner.bottom())
        return d->areas[KyBottom];
    if (pos.x() < inner.left())
        return d->areas[KyLeft];
    if (pos.x() > inner.right())
        return d->areas[KyRight];
    return nullptr;
}

KyAutoHideTabBar* KyMainWindow::getAutoHideTabBar(int location) const
{
    // A number that is no KyLocation gives null instead of reading past the array.
    return location >= KyTop && location <= KyRight ? d->autoHideBars[location] : nullptr;
}

void KyMainWindow::displayPrompt(const QString& text, int milliseconds)
{
    // Zero keeps the message until it is replaced or cleared, and negative times are treated the
    // same way.
    statusBar()->showMessage(text, milliseconds > 0 ? milliseconds : 0);
}

void KyMainWindow::removePrompt()
{
    statusBar()->clearMessage();
}

void KyMainWindow::repaintActive3DViewport()
{
    KyViewport* viewport = d->viewportMgr ? d->viewportMgr->getActiveViewport() : nullptr;
    if (Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr)
        view->update();
}

void KyMainWindow::goFullScreen()
{
    // A second call would overwrite the stored frame geometry with that of the full screen.
    if (d->fullScreenView || !d->viewportMgr)
        return;
    KyViewport* viewport = d->viewportMgr->getViewport(0);
    QWidget* view = viewport ? viewport->get3DViewport() : nullptr;
    if (!view)
        return;
    // The filter goes on the whole application, because the view becomes a window of its own and
    // its keys no longer pass through this one.
    qApp->installEventFilter(this);
    d->fullScreenView = view;
    // Read while the view is still in its frame; exitFullScreen() puts this rectangle back.
    d->fullScreenGeometry = view->geometry();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    hide();
    view->setParent(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint |
                                 Qt::X11BypassWindowManagerHint);
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a window manager nothing else would make the bypassing window cover the screen.
    view->setGeometry(screen ? screen->geometry() : QRect(0, 0, view->width(), view->height()));
    view->showFullScreen();
}

void KyMainWindow::exitFullScreen()
{
    // Does nothing outside full screen, so the destructor and closeEvent() call it without asking
    // first.
    QWidget* view = d->fullScreenView;
    if (!view)
        return;
    qApp->removeEventFilter(this);
    view->hide();
    KyViewport* viewport = d->viewportMgr->getViewport(0);
    // Setting the parent also resets the window flags, which makes the view an ordinary child
    // again.
    view->setParent(viewport);
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    view->setGeometry(d->fullScreenGeometry);
    // Leaving its frame took the view out of the frame's layout; back in it, the view follows the
    // frame again when the window changes size.
    if (auto* layout = qobject_cast<QBoxLayout*>(viewport->layout()); layout && layout->indexOf(view) < 0)
        layout->insertWidget(0, view);
    d->fullScreenView = nullptr;
    view->show();
    show();
}

bool KyMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only after the key's delivery: putting the view back destroys the top-level window that is
    // still receiving it.
    if (d->fullScreenView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        QMetaObject::invokeMethod(this, &KyMainWindow::exitFullScreen, Qt::QueuedConnection);
    // The key is not consumed, so one press may queue several calls; those after the first find no
    // full-screen view and return.
    return QMainWindow::eventFilter(watched, event);
}

void KyMainWindow::closeEvent(QCloseEvent* event)
{
    // Comes first, so that the state and geometry read below are those of the window with its view
    // back in place.
    exitFullScreen();
    d->closed = true;
    d->maximizedAtClose = isMaximized();
    // A maximized window's geometry is not the one it returns to, so it isn't recorded.
    if (!d->maximizedAtClose)
        d->normalGeometry = geometry();
    if (d->askChecksOnClose) {
        for (KyShutDownCheck* check : std::as_const(d->checks)) {
            // The checks run in the order they were added, and the first refusal keeps the window
            // open without asking the rest.
            if (check->needsCheck() && !check->doCheck(this)) {
                event->ignore();
                return;
            }
        }
    }
    // Reached only when no check has refused, so receivers can take the closing as settled.
    emit aboutToClose();
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : d->settings) {
        const qsizetype screenIndex = QGuiApplication::screens().indexOf(screen());
        // A screen that isn't in the list has index -1 and is stored as 0.
        settings->setIntValue(QStringLiteral("PrimaryScreen"), int(std::max<qsizetype>(screenIndex, 0)));
    }
    if (d->paneMgr)
        d->paneMgr->hideAllPaneGroups();
    event->accept();
}

void KyMainWindow::closeWithoutChecks()
{
    // The switch is not set back, so later closes of this window skip the checks too.
    d->askChecksOnClose = false;
    close();
}

void KyMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag of this process can name one of its panes.
    if (event->source() && event->mimeData()->hasFormat(KyPaneDrag::mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KyMainWindow::dropEvent(QDropEvent* event)
{
    if (!event->source() || !event->mimeData()->hasFormat(KyPaneDrag::mimeType())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    KyPane* pane = KyPaneDrag::decodePanePtr(event->mimeData());
    if (pane && d->paneMgr) {
        // The cursor's position is in screen coordinates, whereas the event's own would be
        // relative to this window.
        const QPoint at = QCursor::pos();
        d->paneMgr->tearOffPane(pane, at.x(), at.y());
    }
}

void KyMainWindow::setGeometry(int x, int y, int width, int height)
{
    const Qt::WindowStates state = windowState();
    // In the normal state Qt's own method does the job. It isn't virtual, so calls through a
    // QWidget pointer go straight to it and miss the handling below.
    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QMainWindow::setGeometry(x, y, width, height);
        return;
    }
    // Briefly normal, so that the rectangle becomes the one the window returns to.
    setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    QMainWindow::setGeometry(x, y, width, height);
    setWindowState(state);
}

void KyMainWindow::updateCaption(const QString& filename)
{
    QString caption = KyApp::getAppName() + QLatin1Char(' ') + KyApp::getVersionString();
    if (!filename.isEmpty())
        caption += QStringLiteral(" - ") + KyFileIO::getShortFileName(filename);
    setWindowTitle(caption);
}

// Writes a script line that calls setGeometry() with the window's rectangle. A maximized window
// writes nothing, and startup() maximizes the window in any case.
void KyMainWindow::saveState(KyScript& script)
{
    // A run that ends without closing the window (the program's own quit) takes its state as it is.
    if (d->closed ? d->maximizedAtClose : isMaximized())
        return;
    // A hidden window uses the rectangle noted at closing if there is one; otherwise the current
    // geometry serves.
    const QRect r = isVisible() || !d->normalGeometry.isValid() ? geometry() : d->normalGeometry;
    script.addCode(QStringLiteral("/*********************************************************************/\n// Main Window State:\n\n"));
    // QRect's right and bottom are the last pixels inside, hence the added 1: from 100 to 899 is a
    // width of 800.
    script.addLine(QStringLiteral("MainWindow.setGeometry( %1, %2, %3, %4 );\n")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.right() - r.left() + 1)
                       .arg(r.bottom() - r.top() + 1),
                   0);
}
