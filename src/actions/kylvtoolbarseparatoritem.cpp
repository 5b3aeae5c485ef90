/*
 * Appends a separator to the toolbar that is current when the row's turn comes, then hands on to
 * the next sibling.
 */
#include "actions/kylvtoolbarseparatoritem.h"

#include "actions/kyactionbarstack.h"
#include "interface/kytoolbar.h"

KyLVToolbarSeparatorItem::KyLVToolbarSeparatorItem(QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, ToolbarSeparatorType)
{
    setText(0, QStringLiteral("----------"));
}

KyLVToolbarSeparatorItem::~KyLVToolbarSeparatorItem() = default;

void KyLVToolbarSeparatorItem::apply()
{
    KyActionBarStack::current()->insertSeparator();
    applyNext();
}
