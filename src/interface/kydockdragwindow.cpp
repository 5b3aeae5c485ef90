/*
 * Shows a half-transparent frame whose picture or colour is the palette's Window brush, and hides
 * it at the first input that ends a drag.
 */
#include "interface/kydockdragwindow.h"

#include "interface/kymainwindow.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>

KyDockDragWindow::KyDockDragWindow(KyMainWindow* mainWindow)
    : QFrame(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                             | Qt::X11BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("DockDragWindow"));
    // Without tracking, Qt sends moves only while a button is down, and mouseMoveEvent() could not
    // notice that the button is gone.
    setMouseTracking(true);
    setWindowOpacity(0.5);
    // Makes Qt fill the frame with the Window brush that the two setters replace.
    setAutoFillBackground(true);
    hide();
}

KyDockDragWindow::~KyDockDragWindow() = default;

void KyDockDragWindow::setBackgroundPixmap(const QPixmap& pixmap)
{
    QPalette p = palette();
    p.setBrush(QPalette::Window, QBrush(pixmap));
    setPalette(p);
}

void KyDockDragWindow::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(QPalette::Window, QBrush(color));
    setPalette(p);
}

void KyDockDragWindow::keyPressEvent(QKeyEvent*)
{
    hide();
}

void KyDockDragWindow::mousePressEvent(QMouseEvent*)
{
    hide();
}

void KyDockDragWindow::mouseReleaseEvent(QMouseEvent*)
{
    hide();
}

void KyDockDragWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        hide();
}
