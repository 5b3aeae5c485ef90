#pragma once

#include <QtWidgets/QTreeWidgetItem>

class KyElement;
class KyMRMMesh;

// A node of the level-of-detail list: the level the scene shows and the one to export.
class KyLodSettingsListViewItem : public QTreeWidgetItem
{
public:
    KyLodSettingsListViewItem(QTreeWidget* view, KyElement* node, KyMRMMesh* mesh);

    KyElement* getNode() const { return m_node; }
    KyMRMMesh* getMesh() const { return m_mesh; }
    int getCurrent() const { return m_current; }
    int getChosen() const { return m_chosen; }
    void setChosen(int chosen);
    void updateTexts();

private:
    KyElement* m_node;
    KyMRMMesh* m_mesh;
    int m_current;
    int m_chosen;
};
