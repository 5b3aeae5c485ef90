#pragma once

#include <QtWidgets/QTreeWidgetItem>

class KyElement;
class KyGeometry;

// A node of the UV-set list: the UV set the scene uses and the one to export.
class KyUvSettingsListViewItem : public QTreeWidgetItem
{
public:
    KyUvSettingsListViewItem(QTreeWidget* view, KyElement* node, KyGeometry* geometry);

    KyElement* getNode() const { return m_node; }
    KyGeometry* getGeometry() const { return m_geometry; }
    int getCurrent() const { return m_current; }
    int getChosen() const { return m_chosen; }
    void setChosen(int chosen);
    void updateTexts();

private:
    KyElement* m_node;
    KyGeometry* m_geometry;
    int m_current;
    int m_chosen;
};
