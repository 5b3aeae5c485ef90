/*
 * Keeps a toolbar's name with an on or off state, shows them in two columns, and on applying sends
 * that state to the current layout.
 */
#include "actions/kylvactivitytoolbaritem.h"

#include "actions/kylvactivityitem.h"
#include "interface/kypanelayout.h"

#include <QtCore/QCoreApplication>

namespace {

QString kyLVOnOffText(bool on)
{
    return on ? QCoreApplication::translate("KyLVActivityToolbarItem", "On")
              : QCoreApplication::translate("KyLVActivityToolbarItem", "Off");
}

} // namespace

struct KyLVActivityToolbarItem::Private
{
    // Handed to the layout as it was given, whatever column 0 shows.
    QString name;
    bool on = false;
};

KyLVActivityToolbarItem::KyLVActivityToolbarItem(const QString& toolbarName, bool on, QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivityToolbarType), d(std::make_unique<Private>())
{
    d->name = toolbarName;
    d->on = on;
    setText(0, toolbarName);
    setText(1, kyLVOnOffText(on));
}

KyLVActivityToolbarItem::~KyLVActivityToolbarItem() = default;

QString KyLVActivityToolbarItem::getToolbarName() const
{
    return d->name;
}

bool KyLVActivityToolbarItem::isOn() const
{
    return d->on;
}

void KyLVActivityToolbarItem::setEnabled(bool on)
{
    if (on == d->on)
        return;
    // The state and column 1 change together, so the text shown matches what apply() sends.
    d->on = on;
    setText(1, kyLVOnOffText(on));
}

void KyLVActivityToolbarItem::apply()
{
    // Off is sent as well as On, so that a toolbar the layout showed before is switched off.
    if (KyPaneLayout* layout = KyLVActivityItem::getCurrentLayout())
        layout->setToolbarEnabled(d->name, d->on);
    applyNext();
}
