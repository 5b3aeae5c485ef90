#include "interface/kyhierarchyitem.h"

#include "elements/kynode.h"
#include "style/kystyle.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTreeWidget>

namespace {

// The state pixmaps of the narrow columns, made once per style rather than twice per row.
struct KyHierarchyPixmaps
{
    QPointer<QStyle> style;
    QHash<unsigned int, QIcon> icons;
    // The nodes' icons by pixmap: every node of a kind shows the one pixmap of its style.
    QHash<qint64, QIcon> nodeIcons;
};

// Kept to the end of the process, so that no pixmap outlives the application at exit.
KyHierarchyPixmaps& kyHierarchyPixmaps()
{
    static auto* pixmaps = new KyHierarchyPixmaps;
    return *pixmaps;
}

QIcon kyHierarchyPixmap(const QTreeWidgetItem* row, unsigned int pixmap)
{
    const QWidget* view = row->treeWidget();
    QStyle* style = view ? view->style() : QApplication::style();
    KyHierarchyPixmaps& cache = kyHierarchyPixmaps();
    if (cache.style != style) {
        cache.style = style;
        cache.icons.clear();
        cache.nodeIcons.clear();
    }
    auto found = cache.icons.constFind(pixmap);
    if (found != cache.icons.constEnd())
        return *found;
    const QStyleOption option;
    const QIcon icon(style->standardPixmap(QStyle::StandardPixmap(pixmap), &option, view));
    cache.icons.insert(pixmap, icon);
    return icon;
}

QIcon kyHierarchyNodeIcon(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return QIcon();
    QHash<qint64, QIcon>& icons = kyHierarchyPixmaps().nodeIcons;
    auto found = icons.constFind(pixmap.cacheKey());
    if (found != icons.constEnd())
        return *found;
    // Nodes that paint a pixmap of their own each time would fill the table without end.
    if (icons.size() >= 256)
        icons.clear();
    return *icons.insert(pixmap.cacheKey(), QIcon(pixmap));
}

} // namespace

KyHierarchyItem::KyHierarchyItem(KyHierarchyItem* parent, KyNode* node)
    : QTreeWidgetItem(parent, nullptr, RowType)
    , m_node(node)
{
    initialize();
}

KyHierarchyItem::KyHierarchyItem(QTreeWidget* parent, KyNode* node)
    : QTreeWidgetItem(parent, nullptr, RowType)
    , m_node(node)
{
    initialize();
}

KyHierarchyItem::~KyHierarchyItem() = default;

KyNode* KyHierarchyItem::getNode() const
{
    return m_node;
}

void KyHierarchyItem::initialize()
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // A bone's name is its figure's business: bones are renamed nowhere but in the figure.
    if (m_node && !m_node->inherits("KyBone"))
        flags |= Qt::ItemIsEditable;
    setFlags(flags);
    if (!m_node)
        return;
    m_label = m_node->getLabel();
    m_icon = kyHierarchyNodeIcon(m_node->getIcon());
    m_visible = m_node->isVisible();
    m_selectable = m_node->isSelectable();
}

QVariant KyHierarchyItem::data(int column, int role) const
{
    // The row answers from its own fields: the toolkit's store of roles costs a list and a
    // variant for every text and pixmap, and a rebuild makes thousands of rows at once.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column == 0)
            return m_label;
    } else if (role == Qt::DecorationRole) {
        switch (column) {
        case 0:
            return m_icon;
        case 1:
            return kyHierarchyPixmap(this, m_visible ? KyStyle::VisiblePixmap : KyStyle::InvisiblePixmap);
        case 2:
            return kyHierarchyPixmap(this, m_selectable ? KyStyle::SelectablePixmap : KyStyle::NonselectablePixmap);
        default:
            break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void KyHierarchyItem::setData(int column, int role, const QVariant& value)
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QString label = value.toString();
        if (label != m_label) {
            m_label = label;
            emitDataChanged();
        }
        return;
    }
    if (column == 0 && role == Qt::DecorationRole) {
        m_icon = value.value<QIcon>();
        emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

void KyHierarchyItem::refresh()
{
    if (!m_node)
        return;
    bool changed = false;
    if (const QString label = m_node->getLabel(); label != m_label) {
        m_label = label;
        changed = true;
    }
    if (m_node->isVisible() != m_visible) {
        m_visible = !m_visible;
        changed = true;
    }
    if (m_node->isSelectable() != m_selectable) {
        m_selectable = !m_selectable;
        changed = true;
    }
    if (changed)
        emitDataChanged();
}

void KyHierarchyItem::setOpenAndChildren(bool open)
{
    for (int i = 0; i < childCount(); ++i)
        static_cast<KyHierarchyItem*>(child(i))->setOpenAndChildren(open);
    setExpanded(open);
}

void KyHierarchyItem::setOpenSelectedAndChildren(bool open)
{
    for (int i = 0; i < childCount(); ++i)
        static_cast<KyHierarchyItem*>(child(i))->setOpenSelectedAndChildren(open);
    if (isSelected())
        setOpenAndChildren(open);
}

void KyHierarchyItem::forgetPixmaps()
{
    kyHierarchyPixmaps().style.clear();
    kyHierarchyPixmaps().icons.clear();
    kyHierarchyPixmaps().nodeIcons.clear();
}
