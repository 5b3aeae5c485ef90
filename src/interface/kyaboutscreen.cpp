/*
 * Puts up a frameless top-level window from its own constructor, which sets the picture, shows and
 * paints it without waiting for the event loop, and then takes the focus. From then on a mouse
 * press, a loss of focus or a deactivation ends in close(), which also deletes the object.
 */
#include "interface/kyaboutscreen.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "interface/kyembeddedimage.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

KyAboutScreen::KyAboutScreen(int x, int y)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutScreen"));
    // Closing deletes the object, so it has to be created with new, and a pointer to it must not
    // be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    kyShowEmbeddedPicture(this, QStringLiteral("aboutimage"), x, y);
    setFocusPolicy(Qt::StrongFocus);
    show();
    repaint();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

KyAboutScreen::~KyAboutScreen() = default;

void KyAboutScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(20, 40, tr("Version %1").arg(KyApp::getLongVersionString()));
    const KyAuthor* author = kyApp ? kyApp->getCurrentAuthor() : nullptr;
    painter.drawText(20, 60, author ? author->getName() : QString());
}

void KyAboutScreen::mousePressEvent(QMouseEvent*)
{
    close();
}

void KyAboutScreen::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    close();
}

// Closing hides the window, which can deactivate it in turn; the isVisible() test keeps that from
// calling close() again.
void KyAboutScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Switching to another window closes it too, also where the window system moved no focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}
