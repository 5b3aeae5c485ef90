/*
 * Appends a separator to the menu that is current when the row's turn comes. The dashes are just
 * the text in the list.
 */
#include "actions/kylvmenuseparatoritem.h"

#include "actions/kyactionmenustack.h"
#include "actions/kyactionmenu.h"

KyLVMenuSeparatorItem::KyLVMenuSeparatorItem(QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, MenuSeparatorType)
{
    setText(0, QStringLiteral("----------"));
}

KyLVMenuSeparatorItem::~KyLVMenuSeparatorItem() = default;

void KyLVMenuSeparatorItem::apply()
{
    KyActionMenuStack::current()->insertSeparator();
    applyNext();
}
