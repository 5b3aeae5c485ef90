/*
 * Links a script's check item to the tree row that holds its state. A constructor settles the
 * check type and attaches a KyCheckListItemWrapper; later calls read and write that row's check
 * state and flags. No state is cached here, so what the user clicks is seen at the next read.
 * Without a row, reads give off or false and writes do nothing.
 */
#include "script/kychecklistitem.h"

#include "script/kychecklistitemwrapper.h"
#include "script/kylistview.h"
#include "script/kyscriptnew.h"

namespace {

// A check type outside the four is taken as a plain check box.
int kyCheckListItemType(int type)
{
    // The range test relies on the enum running from 0 to 3 without gaps: 3 stays a controller,
    // while 4 or -1 becomes a check box. The row gets this same number, so its own enum must keep
    // equal values.
    return type >= KyCheckListItem::RadioButton && type <= KyCheckListItem::CheckBoxController ? type
                                                                                              : KyCheckListItem::CheckBox;
}

} // namespace

KyCheckListItem::KyCheckListItem(KyListView* parent, int type, int id)
    : KyListViewItem(id), m_type(kyCheckListItemType(type))
{
    // A null parent, or one without a tree, leaves this item with no row.
    if (QTreeWidget* view = parent ? parent->treeWidget() : nullptr)
        attach(kyScriptNew<KyCheckListItemWrapper>(this, view, m_type));
}

KyCheckListItem::KyCheckListItem(KyListViewItem* parent, int type, int id)
    : KyListViewItem(id), m_type(kyCheckListItemType(type))
{
    if (QTreeWidgetItem* row = parent ? parent->getItem() : nullptr)
        attach(kyScriptNew<KyCheckListItemWrapper>(this, row, m_type));
}

KyCheckListItem::~KyCheckListItem() = default;

KyCheckListItemWrapper* KyCheckListItem::checkItem() const
{
    return static_cast<KyCheckListItemWrapper*>(getItem());
}

bool KyCheckListItem::isOn() const
{
    return getState() == On;
}

void KyCheckListItem::setOn(bool on)
{
    setState(on ? On : Off);
}

int KyCheckListItem::getType() const
{
    return m_type;
}

bool KyCheckListItem::isTristate() const
{
    KyCheckListItemWrapper* row = checkItem();
    // A check-box controller has its third state by type, as its children may differ; other rows
    // depend on the flag.
    return row && (m_type == CheckBoxController || row->flags().testFlag(Qt::ItemIsUserTristate));
}

void KyCheckListItem::setTristate(bool tristate)
{
    KyCheckListItemWrapper* row = checkItem();
    if (!row || m_type != CheckBox || tristate == isTristate())
        return;
    row->setFlags(tristate ? row->flags() | Qt::ItemIsUserTristate : row->flags() & ~Qt::ItemIsUserTristate);
}

int KyCheckListItem::getState() const
{
    KyCheckListItemWrapper* row = checkItem();
    if (!row || m_type == RadioButtonController)
        return Off;
    switch (row->checkState(0)) {
    case Qt::Unchecked:
        break;
    case Qt::PartiallyChecked:
        return NoChange;
    case Qt::Checked:
        return On;
    }
    return Off;
}

void KyCheckListItem::setState(int state)
{
    KyCheckListItemWrapper* row = checkItem();
    // The state test keeps a repeated write from reaching the row. The range test lets 0 to 2
    // through, so 3 is dropped.
    if (!row || m_type == RadioButtonController || state < Off || state > On || state == getState())
        return;
    // The middle state is refused unless the row has one: setState(1) on a plain two-state box
    // leaves it as it was.
    if (state == NoChange && !isTristate())
        return;
    row->setCheckState(0, state == On ? Qt::Checked : state == NoChange ? Qt::PartiallyChecked : Qt::Unchecked);
}
