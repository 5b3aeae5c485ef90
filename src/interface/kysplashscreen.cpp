#include "interface/kysplashscreen.h"

#include "base/kyapp.h"
#include "interface/kyembeddedimage.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>

KySplashScreen::KySplashScreen(int x, int y)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    // A missing picture gives an empty window, not a failed start.
    kyShowEmbeddedPicture(this, QStringLiteral("splashimage"), x, y);
    show();
    repaint();
    // On the screen before the event loop runs.
    QApplication::sync();
}

KySplashScreen::~KySplashScreen() = default;

void KySplashScreen::finish(QWidget* mainWindow)
{
    Q_UNUSED(mainWindow);
    close();
}

void KySplashScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (kyApp)
        QCoreApplication::postEvent(kyApp, new QEvent(QEvent::Type(ClosedEventType)));
}
