/*
 * Turns a row back into a menu nested in the current one, labelled with the column's text, so a
 * rename in the list takes effect on applying.
 */
#include "actions/kylvmenusubmenuitem.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenustack.h"

struct KyLVMenuSubmenuItem::Private
{
    bool paneMenu = false;
};

KyLVMenuSubmenuItem::KyLVMenuSubmenuItem(const QString& label, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, MenuSubmenuType), d(std::make_unique<Private>())
{
    setFlags(flags() | Qt::ItemIsEditable);
    setText(0, label);
}

KyLVMenuSubmenuItem::~KyLVMenuSubmenuItem() = default;

bool KyLVMenuSubmenuItem::isPaneMenu() const
{
    return d->paneMenu;
}

void KyLVMenuSubmenuItem::setPaneMenu(bool paneMenu)
{
    d->paneMenu = paneMenu;
}

void KyLVMenuSubmenuItem::apply()
{
    KyActionMenu* current = KyActionMenuStack::current();
    // Nothing is pushed and the children are not applied for this kind.
    if (d->paneMenu) {
        current->insertMenu(text(0), new KyActionMenu(KyActionMenu::Pane));
        applyNext();
        return;
    }
    auto* menu = new KyActionMenu;
    current->insertMenu(text(0), menu);
    KyActionMenuStack::push(menu);
    applyChildren();
    // Must come before applyNext(), or the following siblings would be inserted into this sub-menu
    // instead of the menu around it.
    KyActionMenuStack::pop();
    applyNext();
}
