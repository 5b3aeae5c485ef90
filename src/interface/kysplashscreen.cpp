#include "interface/kysplashscreen.h"

#include "base/kyapp.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

static const int kySplashWidth = 480;
static const int kySplashHeight = 270;

KySplashScreen::KySplashScreen(int x, int y)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(kySplashWidth, kySplashHeight);
    move(x - kySplashWidth / 2, y - kySplashHeight / 2);
    show();
    repaint();
}

KySplashScreen::~KySplashScreen() = default;

void KySplashScreen::finish(QWidget* mainWindow)
{
    Q_UNUSED(mainWindow);
    close();
}

void KySplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x30, 0x38, 0x48));
    gradient.setColorAt(1, QColor(0x10, 0x12, 0x18));
    p.fillRect(rect(), gradient);
    p.setPen(QColor(0xe8, 0xe8, 0xf0));
    QFont title = font();
    title.setPixelSize(36);
    title.setBold(true);
    p.setFont(title);
    p.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, KyApp::getAppName());
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
               tr("Version %1").arg(KyApp::getLongVersionString().trimmed()));
}

void KySplashScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (kyApp)
        QCoreApplication::postEvent(kyApp, new QEvent(QEvent::Type(ClosedEventType)));
}
