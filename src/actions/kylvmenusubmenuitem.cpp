#include "actions/kylvmenusubmenuitem.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenustack.h"

KyLVMenuSubmenuItem::KyLVMenuSubmenuItem(const QString& label, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, MenuSubmenuType)
{
    setFlags(flags() | Qt::ItemIsEditable);
    setText(0, label);
}

KyLVMenuSubmenuItem::~KyLVMenuSubmenuItem() = default;

void KyLVMenuSubmenuItem::apply()
{
    KyActionMenu* current = KyActionMenuStack::current();
    auto* menu = new KyActionMenu;
    current->insertMenu(text(0), menu);
    KyActionMenuStack::push(menu);
    applyChildren();
    KyActionMenuStack::pop();
    applyNext();
}
