/*
 * Shows a render's messages and a cancel button in the main window's status bar, and keeps the
 * user's input from the other widgets while the render runs. start switches the input filter on
 * and finish switches it off. In between, the render reports through setMessage, which also
 * processes waiting events; that is how a click or Escape reaches cancel, and the render learns of
 * it by asking wasCancelled.
 */
#include "opengl/kyopenglrenderprogress.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <new>

struct KyOpenGLRenderProgress::Private
{
    // Switches the event filter: while false, events pass untouched.
    bool active = false;
    bool cancelled = false;
    // True while this object has a busy cursor to take back, so that each set is matched by one
    // clear.
    bool busyCursor = false;
    // The status bar is the parent of both widgets and may delete them first; the guarded pointers
    // then turn null.
    QPointer<QPushButton> cancelButton;
    QPointer<QLabel> label;
};

namespace {

QStatusBar* kyRenderStatusBar()
{
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    return main ? main->statusBar() : nullptr;
}

// Events come in while a render draws, from inside its drawing: whatever other views paint meanwhile
// makes their contexts current, and the render's own must be current again afterwards.
void kyProcessEventsKeepingContext()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // Remembered beforehand, because the context must return to the same surface it was drawing
    // on.
    QSurface* surface = context ? context->surface() : nullptr;
    QPointer<QOpenGLContext> kept(context);
    QCoreApplication::processEvents();
    // The guarded pointer is null if the context was destroyed while events were processed.
    if (kept && surface && QOpenGLContext::currentContext() != kept)
        kept->makeCurrent(surface);
}

} // namespace

KyOpenGLRenderProgress::KyOpenGLRenderProgress()
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    // Installed on the application, the filter sees the events of every object on the GUI thread,
    // not just this one's.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KyOpenGLRenderProgress::~KyOpenGLRenderProgress()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    delete d->cancelButton.data();
    delete d->label.data();
    if (d->busyCursor)
        KyApp::clearBusyCursor();
}

void KyOpenGLRenderProgress::start()
{
    // A second start without finish must not set the cursor again, and without a GUI application
    // there is none to set.
    if (!d->busyCursor && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        KyApp::setBusyCursor();
        d->busyCursor = true;
    }
    d->active = true;
    d->cancelled = false;
    QStatusBar* bar = kyRenderStatusBar();
    if (!bar)
        return;
    if (!d->cancelButton) {
        auto* button = new (std::nothrow) QPushButton(tr("&Cancel"), bar);
        if (!button)
            throw QString(QStringLiteral("Out of Memory"));
        connect(button, &QPushButton::clicked, this, &KyOpenGLRenderProgress::cancel);
        d->cancelButton = button;
    }
    if (!d->label) {
        auto* label = new (std::nothrow) QLabel(bar);
        if (!label)
            throw QString(QStringLiteral("Out of Memory"));
        d->label = label;
    }
    // For a bar 400 wide, right is 399: the label covers x 2 to 315 and the button 318 to 397.
    const int right = bar->width() - 1;
    const int bottom = bar->height() - 1;
    d->label->setGeometry(2, 2, right - 85, bottom - 3);
    d->cancelButton->setGeometry(right - 81, 2, 80, bottom - 3);
    d->label->show();
    d->cancelButton->show();
}

void KyOpenGLRenderProgress::finish()
{
    d->active = false;
    // Deleting the widgets clears the guarded pointers, so the next start makes new ones. The
    // cancelled flag survives until then.
    delete d->label.data();
    delete d->cancelButton.data();
    if (d->busyCursor) {
        d->busyCursor = false;
        KyApp::clearBusyCursor();
    }
}

void KyOpenGLRenderProgress::setMessage(const QString& text, bool writeToLog)
{
    if (d->label)
        d->label->setText(text);
    if (writeToLog && kyApp)
        kyApp->log(text);
    // Lets the new text be painted and a cancel come in, so ask wasCancelled after this call.
    kyProcessEventsKeepingContext();
}

bool KyOpenGLRenderProgress::wasCancelled() const
{
    return d->cancelled;
}

void KyOpenGLRenderProgress::cancel()
{
    // Hidden, not deleted: this may be running inside the button's own clicked signal.
    if (d->cancelButton)
        d->cancelButton->hide();
    const QString text = tr("Render cancelled by user.");
    if (d->label)
        d->label->setText(text);
    if (kyApp)
        kyApp->log(text);
    kyProcessEventsKeepingContext();
    d->cancelled = true;
}

bool KyOpenGLRenderProgress::eventFilter(QObject* watched, QEvent* event)
{
    // The windows hand their input on to the widget under it or with the focus, where it is looked
    // at: swallowed at the window, no click would reach the cancel button either.
    if (!d->active || !watched->isWidgetType() || watched == d->cancelButton.data())
        return false;
    // Returning true stops delivery to the widget. Event types not listed, such as painting and
    // timers, go through, so the message stays visible.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress:
        // Escape cancels once; further presses are swallowed like the other keys.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !d->cancelled)
            cancel();
        return true;
    default:
        return false;
    }
}
