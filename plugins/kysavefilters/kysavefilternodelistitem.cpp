/*
 * Fills a node's row from the scene and keeps the pointer for getNode().
 * KySaveFilterSelection::fill() casts rows of type 0xA1002 to this class. As a Controller, the row
 * turns partly checked when just some of the rows below it are checked.
 */
#include "kysavefilternodelistitem.h"

#include "elements/kynode.h"

#include <QtGui/QIcon>

struct KySaveFilterNodeListItem::Private
{
    KyNode* node = nullptr;
};

KySaveFilterNodeListItem::KySaveFilterNodeListItem(QTreeWidget* parent, KyNode* node)
    : KySaveFilterListItem(parent, QString(), 0xA1002, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    d->node = node;
    init();
}

KySaveFilterNodeListItem::KySaveFilterNodeListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyNode* node)
    : KySaveFilterListItem(parent, after, QString(), 0xA1002, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    d->node = node;
    init();
}

KySaveFilterNodeListItem::~KySaveFilterNodeListItem() = default;

void KySaveFilterNodeListItem::init()
{
    const auto* node = d->node;
    // A null node gives a row without text or icon.
    if (!node)
        return;
    setText(0, node->getLabel());
    setIcon(0, QIcon(node->getIcon()));
    setText(1, node->objectName());
}

KyNode* KySaveFilterNodeListItem::getNode() const
{
    return d->node;
}
