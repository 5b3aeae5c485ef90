#pragma once

#include <QtWidgets/QTreeWidget>

class KyUvSettingsListViewItem;

// The UV-set list of the export dialog. Changing the UV set during an export is not offered yet:
// a click only says so.
class KyUvSettingsListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit KyUvSettingsListView(QWidget* parent = nullptr);
    ~KyUvSettingsListView() override;

    // Every scene node that is not a bone, figure, camera or warp field, with its polygon mesh.
    void fill();

public slots:
    void layerItemClicked(QTreeWidgetItem* item, int column);
    void showMenu(KyUvSettingsListViewItem* item, const QPoint& at);
    void select(int which);

signals:
    void selChanged(KyUvSettingsListViewItem* item);
};
