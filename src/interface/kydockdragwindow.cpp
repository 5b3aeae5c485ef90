#include "interface/kydockdragwindow.h"

#include "interface/kymainwindow.h"

KyDockDragWindow::KyDockDragWindow(KyMainWindow* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("DockDragWindow"));
    hide();
}

KyDockDragWindow::~KyDockDragWindow() = default;
