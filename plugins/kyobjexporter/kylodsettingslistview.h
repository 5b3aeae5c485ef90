#pragma once

#include <QtWidgets/QTreeWidget>

class KyLodSettingsListViewItem;

// The level-of-detail list of the export dialog: a click on a node offers its mesh's levels.
class KyLodSettingsListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit KyLodSettingsListView(QWidget* parent = nullptr);
    ~KyLodSettingsListView() override;

    // The scene's nodes whose current shape holds a multi-resolution mesh, a figure under its
    // skeleton by its first bone's.
    void fill();

public slots:
    void itemClicked(QTreeWidgetItem* item, int column);
    void showMenu(KyLodSettingsListViewItem* item, const QPoint& at);
    void selectLodLevel(int which);

signals:
    void lodLevelChanged(KyLodSettingsListViewItem* item);
};
