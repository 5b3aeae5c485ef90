/*
 * Builds the check-box rows that the other row classes derive from. The three constructors differ
 * in where Qt inserts the row and then share init().
 */
#include "kysavefilterlistitem.h"

KySaveFilterListItem::KySaveFilterListItem(QTreeWidget* parent, const QString& text, int type, Kind kind)
    : QTreeWidgetItem(parent, type)
{
    init(text, kind);
}

KySaveFilterListItem::KySaveFilterListItem(QTreeWidgetItem* parent, const QString& text, int type, Kind kind)
    : QTreeWidgetItem(parent, type)
{
    init(text, kind);
}

KySaveFilterListItem::KySaveFilterListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text,
                                           int type, Kind kind)
    : QTreeWidgetItem(parent, after, type)
{
    init(text, kind);
}

KySaveFilterListItem::~KySaveFilterListItem() = default;

void KySaveFilterListItem::init(const QString& text, Kind kind)
{
    if (!text.isNull())
        setText(0, text);
    Qt::ItemFlags itemFlags = flags() | Qt::ItemIsUserCheckable;
    if (kind == Controller)
        itemFlags |= Qt::ItemIsAutoTristate;
    // An auto-tristate row passes a full check down to its children and derives its own state from
    // them.
    setFlags(itemFlags);
    // Qt draws no check box until a check state has been stored, so Unchecked is set explicitly.
    setCheckState(0, Qt::Unchecked);
}

int KySaveFilterListItem::getType() const
{
    return type();
}

bool KySaveFilterListItem::isOn() const
{
    // Partly checked counts as on: a Controller with one of three children checked returns true.
    return checkState(0) != Qt::Unchecked;
}

void KySaveFilterListItem::setOn(bool on)
{
    setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}
