#pragma once

#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>

// Lets the entries of a library column paint themselves, as tall as they ask and as wide as the
// column. Item is an entry type with paint(painter, rect, box, selected) and itemHeight().
template <class Item>
class KyItemPaintDelegate : public QStyledItemDelegate
{
public:
    explicit KyItemPaintDelegate(QListWidget* box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (Item* item = entry(index)) {
            painter->save();
            item->paint(painter, option.rect, m_box, option.state.testFlag(QStyle::State_Selected));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        Item* item = entry(index);
        return QSize(m_box->viewport()->width(), item ? item->itemHeight() : 16);
    }

private:
    Item* entry(const QModelIndex& index) const { return dynamic_cast<Item*>(m_box->item(index.row())); }

    QListWidget* m_box;
};
