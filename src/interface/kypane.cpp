/*
 * Gives panes their default behaviour: empty hooks for settings, refresh and menu entries, a
 * lazily made options menu, and moves between groups. The group pointer is only recorded here;
 * KyPaneGroup sets it as it inserts or removes the pane. Showing and hiding go through the main
 * window's pane manager and do nothing while there is none.
 */
#include "interface/kypane.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptargument.h"
#include "interface/kymainwindow.h"
#include "interface/kypaneactionmenu.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"


struct KyPane::Private
{
    KyPaneGroup* group = nullptr;
    KyActionMenu* optionsMenu = nullptr;
};

KyPane::KyPane(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
}

KyPane::KyPane(const QString& name)
    : QWidget(nullptr), d(std::make_unique<Private>())
{
    setObjectName(name);
}

KyPane::~KyPane()
{
    // The default menu keeps a raw pointer to this pane, so it is deleted before the pane is gone.
    delete d->optionsMenu;
}

void KyPane::buildOptionsMenu(KyActionMenu*) const
{
}

int KyPane::getOptionsMenuVersion() const
{
    return 0;
}

void KyPane::saveSettings(KyPaneSettings&) const
{
}

void KyPane::refresh()
{
}

void KyPane::restoreSettings(const QVariant& settings)
{
    if (auto* source = KyScriptArgument::object<KyPaneSettings>(settings, this, "KyPane::restoreSettings"))
        restoreSettings(*source);
}

void KyPane::restoreSettings(const KyPaneSettings&)
{
}

void KyPane::moveToGroup(KyPaneGroup* group)
{
    if (!group) {
        qWarning("NULL group pointer passed to KyPane::moveToGroup()");
        return;
    }
    if (group == d->group)
        return;
    // Removal comes first because it clears the pane's group; after the insertion it would wipe
    // out the new one.
    if (d->group)
        d->group->removePane(this);
    group->insertPane(this, -1);
}

static KyPaneMgr* kyPaneManager()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getPaneMgr() : nullptr;
}

void KyPane::showPane()
{
    if (KyPaneMgr* panes = kyPaneManager())
        panes->showPane(this);
}

void KyPane::hidePane()
{
    if (KyPaneMgr* panes = kyPaneManager())
        panes->hidePane(this);
}

KyPaneGroup* KyPane::getPaneGroup() const
{
    return d->group;
}

KyActionMenu* KyPane::getOptionsMenu()
{
    // Built on demand, not in the constructor, where a derived class's buildOptionsMenu() could
    // not be reached yet.
    if (!d->optionsMenu) {
        d->optionsMenu = new KyPaneActionMenu(this);
        buildOptionsMenu(d->optionsMenu);
    }
    return d->optionsMenu;
}

void KyPane::setOptionsMenu(KyActionMenu* menu)
{
    // Setting the same menu again must stop here, or the menu still in use would be scheduled for
    // deletion.
    if (menu == d->optionsMenu)
        return;
    // The old menu may be the one whose item asked for the change, still inside its own event
    // handler: deleting it there would pull the popup out from under the toolkit.
    if (d->optionsMenu)
        d->optionsMenu->deleteLater();
    d->optionsMenu = menu;
    KyScriptOwnership::take(menu);
    emit menuChanged();
}

void KyPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit visibilityChanged(true);
}

void KyPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}

void KyPane::setGroup(KyPaneGroup* group)
{
    d->group = group;
}
