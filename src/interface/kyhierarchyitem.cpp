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
    }
    auto found = cache.icons.constFind(pixmap);
    if (found != cache.icons.constEnd())
        return *found;
    const QStyleOption option;
    const QIcon icon(style->standardPixmap(QStyle::StandardPixmap(pixmap), &option, view));
    cache.icons.insert(pixmap, icon);
    return icon;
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
    setText(0, m_node->getLabel());
    setIcon(0, QIcon(m_node->getIcon()));
    m_visible = m_node->isVisible();
    m_selectable = m_node->isSelectable();
    showVisible();
    showSelectable();
}

void KyHierarchyItem::showVisible()
{
    setIcon(1, kyHierarchyPixmap(this, m_visible ? KyStyle::VisiblePixmap : KyStyle::InvisiblePixmap));
}

void KyHierarchyItem::showSelectable()
{
    setIcon(2, kyHierarchyPixmap(this, m_selectable ? KyStyle::SelectablePixmap : KyStyle::NonselectablePixmap));
}

void KyHierarchyItem::refresh()
{
    if (!m_node)
        return;
    setText(0, m_node->getLabel());
    if (m_node->isVisible() != m_visible) {
        m_visible = !m_visible;
        showVisible();
    }
    if (m_node->isSelectable() != m_selectable) {
        m_selectable = !m_selectable;
        showSelectable();
    }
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
}
