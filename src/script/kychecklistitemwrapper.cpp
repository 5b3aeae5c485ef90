/*
 * Gives a tree row its check behaviour through Qt item flags and keeps radio rows exclusive. Both
 * constructors end in setUp(), and later check changes pass through setData().
 */
#include "script/kychecklistitemwrapper.h"

#include "script/kychecklistitem.h"

KyCheckListItemWrapper::KyCheckListItemWrapper(KyCheckListItem* script, QTreeWidget* view, int checkType)
    : KyListViewItemWrapper(script, view, Check), m_checkType(checkType)
{
    setUp();
}

KyCheckListItemWrapper::KyCheckListItemWrapper(KyCheckListItem* script, QTreeWidgetItem* parent, int checkType)
    : KyListViewItemWrapper(script, parent, Check), m_checkType(checkType)
{
    setUp();
}

KyCheckListItemWrapper::~KyCheckListItemWrapper() = default;

void KyCheckListItemWrapper::setUp()
{
    if (m_checkType == RadioButtonController)
        return;
    Qt::ItemFlags flags = this->flags() | Qt::ItemIsUserCheckable;
    // Qt then derives this row's state from its children and passes a checked or unchecked state
    // down to them.
    if (m_checkType == CheckBoxController)
        flags |= Qt::ItemIsAutoTristate;
    setFlags(flags);
    // A tree view draws a box only for a row that has a check state, so one is stored at once.
    QTreeWidgetItem::setData(0, Qt::CheckStateRole, Qt::Unchecked);
}

int KyCheckListItemWrapper::getCheckType() const
{
    return m_checkType;
}

void KyCheckListItemWrapper::setData(int column, int role, const QVariant& value)
{
    // Must be worked out before the value is stored, since afterwards checkState(0) would already
    // be checked and no change would be seen.
    const bool turnsOn = column == 0 && role == Qt::CheckStateRole && m_checkType == RadioButton
                      && value.toInt() == Qt::Checked && checkState(0) != Qt::Checked;
    QTreeWidgetItem::setData(column, role, value);
    if (!turnsOn)
        return;
    QTreeWidgetItem* up = parent();
    QTreeWidget* view = treeWidget();
    // Siblings are the parent's children, or the view's top-level rows when there is no parent. A
    // row in neither has none to visit.
    const int count = up ? up->childCount() : view ? view->topLevelItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* sibling = dynamic_cast<KyCheckListItemWrapper*>(up ? up->child(i) : view->topLevelItem(i));
        // Unchecking calls the sibling's setData() with an unchecked value, which does not count
        // as turning on, so the recursion stops there.
        if (sibling && sibling != this && sibling->m_checkType == RadioButton && sibling->checkState(0) != Qt::Unchecked)
            sibling->setCheckState(0, Qt::Unchecked);
    }
}
