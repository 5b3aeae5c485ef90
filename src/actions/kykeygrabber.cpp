#include "actions/kykeygrabber.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

#include <new>

struct KyKeyGrabber::Private
{
    bool capturing = false;
    bool interrupted = false;
    int key = 0;
    int shift = 0;
    int control = 0;
    int meta = 0;
    int alt = 0;
    QEventLoop* loop = nullptr;
};

namespace {

// The native window that QWidget::grabKeyboard hands the grab to.
QWindow* kyGrabberWindow(const QWidget* widget)
{
    if (QWindow* window = widget->windowHandle())
        return window;
    const QWidget* nativeParent = widget->nativeParentWidget();
    return nativeParent ? nativeParent->windowHandle() : nullptr;
}

} // namespace

KyKeyGrabber::KyKeyGrabber(QWidget* parent) : QWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    hide();
}

KyKeyGrabber::~KyKeyGrabber()
{
    // Destroyed while it waits (its page closed under it): the wait ends with nothing captured.
    if (d->loop) {
        d->interrupted = true;
        d->loop->quit();
    }
}

QKeySequence KyKeyGrabber::grab()
{
    if (d->capturing)
        return {};
    d->key = d->shift = d->control = d->meta = d->alt = 0;
    d->interrupted = false;
    grabKeyboard();
    // QWidget::grabKeyboard does not tell whether the window system took the grab; asking the
    // same window again does. Without it no key would ever come, so the wait would never end.
    QWindow* window = kyGrabberWindow(this);
    if (!window || !window->setKeyboardGrabEnabled(true)) {
        releaseKeyboard();
        return {};
    }
    QEventLoop loop;
    d->loop = &loop;
    d->capturing = true;
    // Once another program has the focus the user is no longer answering this question.
    const QMetaObject::Connection deactivated = connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, &loop, [this, &loop](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) {
                d->interrupted = true;
                loop.quit();
            }
        });
    const QPointer<KyKeyGrabber> alive(this);
    loop.exec();
    disconnect(deactivated);
    if (!alive)
        return {};
    d->loop = nullptr;
    d->capturing = false;
    releaseKeyboard();
    if (d->interrupted)
        return {};
    return QKeySequence(QKeyCombination::fromCombined(d->key | d->control | d->alt | d->shift | d->meta));
}

bool KyKeyGrabber::event(QEvent* event)
{
    // A key that is some action's shortcut would otherwise fire that action instead of reaching
    // the capture.
    if (d->capturing && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KyKeyGrabber::keyPressEvent(QKeyEvent* event)
{
    if (!d->capturing) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
        d->shift = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        d->control = Qt::ControlModifier;
        break;
    case Qt::Key_Meta:
        d->meta = Qt::MetaModifier;
        break;
    case Qt::Key_Alt:
        d->alt = Qt::AltModifier;
        break;
    default:
        d->key = event->key();
        break;
    }
    event->accept();
}

void KyKeyGrabber::keyReleaseEvent(QKeyEvent* event)
{
    if (!d->capturing) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key repeats as release and press pairs: only the real release ends the capture.
    if (event->isAutoRepeat())
        return;
    d->capturing = false;
    if (d->loop)
        d->loop->quit();
}
