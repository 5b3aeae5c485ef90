#include "interface/kydockwindow.h"

#include "interface/kydockarea.h"
#include "interface/kymainwindow.h"

#include <QtWidgets/QVBoxLayout>

struct KyDockWindow::Private
{
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    bool docked = false;
    bool minimized = false;
    KyDockArea* area = nullptr;
    int columnNum = -1;
    QPoint lastPosition;
    QSize lastSize{-1, -1};
};

KyDockWindow::KyDockWindow(KyMainWindow* mainWindow, const QString& name)
    : QFrame(mainWindow, Qt::Tool), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
}

KyDockWindow::~KyDockWindow() = default;

void KyDockWindow::setWidget(QWidget* widget)
{
    if (widget == d->widget)
        return;
    if (d->widget)
        d->layout->removeWidget(d->widget);
    d->widget = widget;
    if (widget)
        d->layout->addWidget(widget);
}

QWidget* KyDockWindow::getWidget() const
{
    return d->widget;
}

bool KyDockWindow::isDocked() const
{
    return d->docked;
}

bool KyDockWindow::isMinimized() const
{
    return d->minimized;
}

void KyDockWindow::dock(KyDockArea* area, int columnNum)
{
    placeInArea(area, true, false, columnNum);
}

void KyDockWindow::dock(KyDockArea* area, bool newColumn)
{
    placeInArea(area, false, newColumn, -1);
}

void KyDockWindow::dock(KyDockArea* area)
{
    dock(area, false);
}

void KyDockWindow::dock()
{
    if (d->docked || !d->area)
        return;
    d->lastPosition = pos();
    d->lastSize = size();
    d->docked = true;
    d->area->dockWindow(this, false);
    emit docked();
}

void KyDockWindow::placeInArea(KyDockArea* area, bool byColumn, bool newColumn, int columnNum)
{
    if (!area) {
        qWarning("NULL area pointer passed to KyDockWindow::dock()");
        return;
    }
    if (d->docked) {
        hide();
        undock();
    }
    d->lastPosition = pos();
    d->lastSize = size();
    d->area = area;
    d->docked = true;
    if (byColumn)
        area->dockWindow(this, columnNum);
    else
        area->dockWindow(this, newColumn);
    emit docked();
}

void KyDockWindow::undock()
{
    if (!d->docked)
        return;
    if (d->area)
        d->area->removeWindow(this);
    d->docked = false;
    move(d->lastPosition);
    if (d->lastSize.isValid())
        resize(d->lastSize);
    emit undocked();
}

void KyDockWindow::toggleDock()
{
    if (d->docked)
        undock();
    else
        dock();
}

void KyDockWindow::toggleStateForAH(KyLocation)
{
    if (!isWindow())
        return;
    const bool visible = isVisible();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (visible)
        show();
}

KyDockArea* KyDockWindow::getArea() const
{
    return d->area;
}

void KyDockWindow::setColumnNum(int columnNum)
{
    d->columnNum = columnNum;
}

int KyDockWindow::getColumnNum() const
{
    return d->columnNum;
}

void KyDockWindow::minimize()
{
    if (d->minimized)
        return;
    d->minimized = true;
    emit minimized();
}

void KyDockWindow::restore()
{
    if (!d->minimized)
        return;
    d->minimized = false;
    emit restored();
}
