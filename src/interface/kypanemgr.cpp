#include "interface/kypanemgr.h"

#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "interface/kypane.h"
#include "interface/kytoolbar.h"

#include <QtCore/QDebug>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>

#include <cstring>

namespace {

QList<const KyClassFactory*>& kyPaneMgrClasses()
{
    static QList<const KyClassFactory*> classes;
    return classes;
}

} // namespace

struct KyPaneMgr::Private
{
    QMainWindow* mainWindow = nullptr;
    QList<KyPane*> panes;
    QList<QDockWidget*> docks;
    QList<KyToolBar*> toolBars;
};

KyPaneMgr::KyPaneMgr(QMainWindow* mainWindow)
    : QObject(mainWindow), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("PaneMgr"));
    d->mainWindow = mainWindow;
    for (const KyClassFactory* factory : std::as_const(kyPaneMgrClasses())) {
        auto* pane = qobject_cast<KyPane*>(factory->createInstance());
        if (!pane)
            continue;
        auto* dock = new QDockWidget(pane->objectName(), mainWindow);
        dock->setObjectName(QString::fromLatin1(factory->className()));
        dock->setWidget(pane);
        if (mainWindow)
            mainWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        d->panes.append(pane);
        d->docks.append(dock);
    }
}

KyPaneMgr::~KyPaneMgr() = default;

void KyPaneMgr::addClass(const KyClassFactory* factory)
{
    if (!factory || !factory->inherits("KyPane")) {
        qWarning("Non-KyPane class factory type passed to KyPaneMgr::addClass()");
        return;
    }
    for (const KyClassFactory* known : std::as_const(kyPaneMgrClasses())) {
        if (std::strcmp(known->className(), factory->className()) == 0)
            return;
    }
    kyPaneMgrClasses().append(factory);
}

const QList<const KyClassFactory*>& KyPaneMgr::getClasses()
{
    return kyPaneMgrClasses();
}

KyPane* KyPaneMgr::findPane(const char* className) const
{
    if (!className) {
        qWarning("NULL pointer passed to KyPaneMgr::findPane()");
        return nullptr;
    }
    for (KyPane* pane : std::as_const(d->panes)) {
        if (std::strcmp(pane->metaObject()->className(), className) == 0)
            return pane;
    }
    return nullptr;
}

QList<KyPane*> KyPaneMgr::paneListIterator() const
{
    return d->panes;
}

int KyPaneMgr::getNumPanes() const
{
    return int(d->panes.size());
}

KyPane* KyPaneMgr::getPane(int which) const
{
    return which >= 0 && which < d->panes.size() ? d->panes.at(which) : nullptr;
}

bool KyPaneMgr::isUnpinnedMenu(const KyPane*) const
{
    // The window has no auto-hide bars yet, so no pane is unpinned to one.
    return false;
}

int KyPaneMgr::showPane(KyPane* pane)
{
    const qsizetype index = d->panes.indexOf(pane);
    if (index < 0)
        return KY_ILLEGAL_ARGUMENT;
    d->docks.at(index)->show();
    pane->show();
    return 0;
}

int KyPaneMgr::hidePane(KyPane* pane)
{
    const qsizetype index = d->panes.indexOf(pane);
    if (index < 0)
        return KY_ILLEGAL_ARGUMENT;
    d->docks.at(index)->hide();
    return 0;
}

QList<KyToolBar*> KyPaneMgr::toolBarListIterator() const
{
    return d->toolBars;
}

int KyPaneMgr::getNumToolBars() const
{
    return int(d->toolBars.size());
}

KyToolBar* KyPaneMgr::getToolBar(int which) const
{
    return which >= 0 && which < d->toolBars.size() ? d->toolBars.at(which) : nullptr;
}

KyToolBar* KyPaneMgr::findToolBar(const QString& label) const
{
    for (KyToolBar* bar : std::as_const(d->toolBars)) {
        if (bar->objectName() == label)
            return bar;
    }
    return nullptr;
}

KyToolBar* KyPaneMgr::createToolBar(const QString& label)
{
    if (KyToolBar* found = findToolBar(label))
        return found;
    auto* bar = new KyToolBar(label, d->mainWindow);
    if (d->mainWindow)
        d->mainWindow->addToolBar(bar);
    d->toolBars.append(bar);
    emit toolbarListChanged();
    return bar;
}

void KyPaneMgr::removeAllToolBars()
{
    const QList<KyToolBar*> bars = std::exchange(d->toolBars, {});
    for (KyToolBar* bar : bars) {
        if (d->mainWindow)
            d->mainWindow->removeToolBar(bar);
        delete bar;
    }
    emit toolbarListChanged();
}
