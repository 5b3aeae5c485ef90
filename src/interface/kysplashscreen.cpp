#include "interface/kysplashscreen.h"

#include "base/kyapp.h"
#include "opengl/kyembeddedimage.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

KySplashScreen::KySplashScreen(int x, int y)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    // A missing picture gives an empty window, not a failed start.
    showPicture(this, "splashimage", x, y);
    show();
    repaint();
    // On the screen before the event loop runs.
    QApplication::sync();
}

KySplashScreen::~KySplashScreen() = default;

void KySplashScreen::showPicture(QWidget* window, const char* name, int x, int y)
{
    const QPixmap picture = QPixmap::fromImage(kyFindEmbeddedImage(name));
    window->setFixedSize(picture.size());
    window->move(x - picture.width() / 2, y - picture.height() / 2);
    QPalette background = window->palette();
    background.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(background);
    window->setAutoFillBackground(true);
}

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
