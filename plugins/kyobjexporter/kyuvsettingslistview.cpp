/*
 * Lists scene nodes as rows that pair a node with its polygon mesh, if it has one. Calling fill
 * again rebuilds the rows from the current scene. A click goes through layerItemClicked to
 * showMenu, while select is the way a new UV set index reaches the current row.
 */
#include "kyuvsettingslistview.h"

#include "kyobjexportlistpage.h"
#include "kyuvsettingslistviewitem.h"

#include "base/kymessageservice.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "shapes/kygeometry.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

#include <QtWidgets/QApplication>

KyUvSettingsListView::KyUvSettingsListView(QWidget* parent)
    : QTreeWidget(parent)
{
    kyObjSetUpList(this);
    connect(this, &QTreeWidget::itemClicked, this, &KyUvSettingsListView::layerItemClicked);
}

KyUvSettingsListView::~KyUvSettingsListView() = default;

void KyUvSettingsListView::fill()
{
    // Clearing comes before the scene test, so the list ends up empty when there is no scene.
    clear();
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        if (kyObjIsLeftOut(node) || qobject_cast<KySkeleton*>(node))
            continue;
        KyObject* object = node->getObject();
        KyShape* shape = object ? object->getCurrentShape() : nullptr;
        // The view passed as parent takes ownership of the row. A node without a shape, or whose
        // geometry is not a polygon mesh, still gets a row with null geometry.
        new KyUvSettingsListViewItem(this, node, qobject_cast<KyPolyMesh*>(shape ? shape->getGeometry() : nullptr));
    }
}

void KyUvSettingsListView::layerItemClicked(QTreeWidgetItem* item, int)
{
    if (auto* uv = dynamic_cast<KyUvSettingsListViewItem*>(item))
        showMenu(uv, QPoint());
}

// No UV set can be picked yet: the user is told so, and nothing changes.
void KyUvSettingsListView::showMenu(KyUvSettingsListViewItem* item, const QPoint&)
{
    if (!item)
        return;
    KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Information, tr("UV Set Selection"),
                          tr("UV Set changing during export is not yet implemented. "), {tr("Ok")});
}

void KyUvSettingsListView::select(int which)
{
    auto* item = dynamic_cast<KyUvSettingsListViewItem*>(currentItem());
    // A mesh with 3 UV sets takes 0 to 2; -1 or 3 leaves the row as it was.
    if (item && item->getGeometry() && which >= 0 && which < item->getGeometry()->getNumUVSets())
        item->setChosen(which);
}
