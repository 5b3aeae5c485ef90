#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

class KyMaterial;
class KyNode;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The check-list of a preset filter's options page: the node with its property groups,
// properties and morphs (and, for a figure, its bones below it), the materials, and the
// selection menu that checks whole kinds of rows at once.
class KySaveFilterCheckList
{
public:
    enum MenuId {
        SelectAllChannels = 1, DeselectAllChannels = 2, SelectAllMorphs = 4, DeselectAllMorphs = 5,
        SelectAllTransforms = 7, DeselectAllTransforms = 8, SelectAllModified = 10, DeselectAllModified = 11
    };

    // A list view for the rows: the columns (by default "Label" and "Name"), focus on every
    // column, a decorated root and no sorting.
    static QTreeWidget* makeListView(QWidget* parent, const QString& objectName, const QStringList& extraColumns = {});
    // The node's row at the top of the list, and for a node of a skeleton its children below it.
    static QTreeWidgetItem* addNode(QTreeWidget* list, KyNode* node);
    // Each material's row at the top of the list, checked when the material is selected.
    static void addMaterials(QTreeWidget* list, const QList<KyMaterial*>& materials);
    // The ids and texts of the selection menu; each action carries its id as data.
    static QMenu* makeMenu(QWidget* parent);
    static void applyMenu(QTreeWidget* list, int id);
    // The selection menu, dropped below button, and the chosen entry applied to the list.
    static void runMenu(QWidget* parent, const QWidget* button, QTreeWidget* list);

private:
    static void addEntries(QTreeWidgetItem* nodeItem, KyNode* node);
    static void addChildren(QTreeWidgetItem* parentItem, KyNode* node, bool bonesOnly);
};
