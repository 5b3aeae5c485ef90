#include "interface/kydockwindow.h"

#include "interface/kymainwindow.h"

#include <QtWidgets/QVBoxLayout>

struct KyDockWindow::Private
{
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    bool docked = false;
    bool minimized = false;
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

void KyDockWindow::undock()
{
    if (!d->docked)
        return;
    d->docked = false;
    emit undocked();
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
