/*
 * Lists the scene nodes whose current geometry is a multi-resolution mesh and lets the user pick a
 * level for each from a popup menu. fill() rebuilds the rows from the scene. A click on a row runs
 * through showMenu() to selectLodLevel(), which hands the chosen index to the current row.
 */
#include "kylodsettingslistview.h"

#include "kylodsettingslistviewitem.h"

#include "kyobjexportlistpage.h"

#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kyshape.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

KyLodSettingsListView::KyLodSettingsListView(QWidget* parent)
    : QTreeWidget(parent)
{
    kyObjSetUpList(this);
    connect(this, &QTreeWidget::itemClicked, this, &KyLodSettingsListView::itemClicked);
}

KyLodSettingsListView::~KyLodSettingsListView() = default;

void KyLodSettingsListView::fill()
{
    clear();
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        if (kyObjIsLeftOut(node))
            continue;
        // A figure is judged by its first bone alone, though its row gets the figure's node;
        // without bones it gets no row.
        KyNode* looked = node;
        if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
            QList<KyBone*> bones;
            skeleton->getAllBones(bones);
            looked = bones.isEmpty() ? nullptr : bones.first();
        }
        KyObject* object = looked ? looked->getObject() : nullptr;
        KyShape* shape = object ? object->getCurrentShape() : nullptr;
        if (auto* mesh = qobject_cast<KyMRMMesh*>(shape ? shape->getGeometry() : nullptr))
            new KyLodSettingsListViewItem(this, node, mesh);
    }
}

void KyLodSettingsListView::itemClicked(QTreeWidgetItem* item, int)
{
    if (auto* lod = dynamic_cast<KyLodSettingsListViewItem*>(item))
        showMenu(lod, QCursor::pos());
}

void KyLodSettingsListView::showMenu(KyLodSettingsListViewItem* item, const QPoint& at)
{
    KyMRMMesh* mesh = item ? item->getMesh() : nullptr;
    if (!mesh)
        return;
    // selectLodLevel() acts on the current item, so this must come before the choice.
    setCurrentItem(item);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("OBJExLodMenu"));
    for (int i = 0; i < mesh->getNumFacetSets(); ++i)
        menu.addAction(mesh->getFacetSetName(i))->setData(i);
    // Dismissing the menu returns null and leaves the row unchanged.
    if (QAction* chosen = menu.exec(at))
        selectLodLevel(chosen->data().toInt());
}

void KyLodSettingsListView::selectLodLevel(int which)
{
    auto* item = dynamic_cast<KyLodSettingsListViewItem*>(currentItem());
    // With three facet sets, only 0 to 2 pass; other values are ignored.
    if (item && item->getMesh() && which >= 0 && which < item->getMesh()->getNumFacetSets())
        item->setChosen(which);
}
