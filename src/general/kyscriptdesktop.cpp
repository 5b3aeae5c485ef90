/*
 * Answers questions about the connected screens by asking QGuiApplication at each call, so nothing
 * is cached and a screen that comes or goes shows in the next answer.
 */
#include "general/kyscriptdesktop.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace {

// A negative index means the primary screen and one past the end gives null: with two screens, 1
// is the second and 2 is null.
QScreen* kyScriptDesktopScreen(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index < 0)
        return QGuiApplication::primaryScreen();
    return index < screens.size() ? screens.at(index) : nullptr;
}

} // namespace

KyScriptDesktop::KyScriptDesktop(QObject* parent) : QObject(parent) {}

KyScriptDesktop::~KyScriptDesktop() = default;

int KyScriptDesktop::numScreens() const
{
    return int(QGuiApplication::screens().size());
}

int KyScriptDesktop::primaryScreen() const
{
    // Gives -1 when there is no primary screen, because null is not in the list.
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

QRect KyScriptDesktop::screenGeometry(int screen) const
{
    const QScreen* s = kyScriptDesktopScreen(screen);
    return s ? s->geometry() : QRect();
}

QRect KyScriptDesktop::availableGeometry(int screen) const
{
    const QScreen* s = kyScriptDesktopScreen(screen);
    return s ? s->availableGeometry() : QRect();
}

int KyScriptDesktop::width() const
{
    // The virtual geometry of one screen already covers its sibling screens, so the primary one is
    // enough.
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().width() : 0;
}

int KyScriptDesktop::height() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().height() : 0;
}
