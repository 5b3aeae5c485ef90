/*
 * Links a check mark and a pane in both directions. The constructor stores only the class name;
 * init() looks the pane up, follows its visibility signal and takes its name. After that
 * toggleAction() drives the pane, and updateVisibility() carries the pane's state back.
 */
#include "actions/kypaneaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>

struct KyPaneAction::Private
{
    QByteArray className;
    // Becomes null by itself when the pane is destroyed, which toggleAction() relies on.
    QPointer<KyPane> pane;
};

static KyPaneMgr* kyPaneActionPanes()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getPaneMgr() : nullptr;
}

KyPaneAction::KyPaneAction(const char* paneClassName)
    : KyAction(QString(), QString()), d(std::make_unique<Private>())
{
    d->className = paneClassName;
    setCheckable(true);
}

KyPaneAction::~KyPaneAction() = default;

QString KyPaneAction::getActionGroup() const
{
    return tr("Tabs");
}

QString KyPaneAction::getDefaultMenuPath() const
{
    return tr("&View/&Tabs");
}

QString KyPaneAction::getPaneClassName() const
{
    return QString::fromLatin1(d->className);
}

void KyPaneAction::init()
{
    KyAction::init();
    KyPaneMgr* panes = kyPaneActionPanes();
    KyPane* pane = panes ? panes->findPane(d->className.constData()) : nullptr;
    // Without its pane the action keeps its empty text, and toggling it does nothing.
    if (!pane)
        return;
    d->pane = pane;
    connect(pane, &KyPane::visibilityChanged, this, &KyPaneAction::updateVisibility);
    updateVisibility(pane->isVisible());
    setText(pane->objectName());
    setDescription(tr("Toggle the %1 pane").arg(pane->objectName()));
}

void KyPaneAction::toggleAction(bool onOff)
{
    KyPaneMgr* panes = kyPaneActionPanes();
    if (!d->pane || !panes || panes->isUnpinnedMenu(d->pane))
        return;
    if (onOff)
        panes->showPane(d->pane);
    else
        panes->hidePane(d->pane);
}

void KyPaneAction::updateVisibility(bool onOff)
{
    // Keeps setChecked() from emitting toggled(), which could lead back into toggleAction(). The
    // earlier blocking state is restored, not simply switched off.
    const bool blocked = blockSignals(true);
    setChecked(onOff);
    blockSignals(blocked);
}
