#include "interface/kynodelistitem.h"

#include "elements/kynode.h"
#include "interface/kynodelistview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <new>

struct KyNodeListItem::Private
{
    // Guarded: the scene owns the node and may delete it while the tree still shows it.
    QPointer<KyNode> node;
};

KyNodeListItem::KyNodeListItem(KyNodeListView* parent, KyNode* node)
    : QTreeWidgetItem(parent)
{
    init(node);
}

KyNodeListItem::KyNodeListItem(KyNodeListItem* parent, KyNode* node)
    : QTreeWidgetItem(parent)
{
    init(node);
}

KyNodeListItem::~KyNodeListItem() = default;

void KyNodeListItem::init(KyNode* node)
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->node = node;
    // Neither dragged nor renamed: the tree only chooses.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (node) {
        setText(0, node->getLabel());
        setIcon(0, QIcon(node->getIcon()));
    } else {
        setText(0, QCoreApplication::translate("KyNodeListItem", "None"));
    }
}

KyNode* KyNodeListItem::getNode() const
{
    return d->node;
}
