#include "interface/kypane.h"

#include "actions/kyactionmenu.h"

struct KyPane::Private
{
    std::unique_ptr<KyActionMenu> optionsMenu;
    bool shown = false;
};

KyPane::KyPane(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
}

KyPane::~KyPane() = default;

void KyPane::buildOptionsMenu(KyActionMenu*)
{
}

int KyPane::getOptionsMenuVersion() const
{
    return 0;
}

KyActionMenu* KyPane::getOptionsMenu()
{
    if (!d->optionsMenu) {
        d->optionsMenu = std::make_unique<KyActionMenu>();
        buildOptionsMenu(d->optionsMenu.get());
    }
    return d->optionsMenu.get();
}

void KyPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!d->shown) {
        d->shown = true;
        emit visibilityChanged(true);
    }
}

void KyPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden with its window (minimised) is still shown as far as the user's choice goes.
    if (d->shown && !isVisible() && !(window() && window()->isMinimized())) {
        d->shown = false;
        emit visibilityChanged(false);
    }
}
