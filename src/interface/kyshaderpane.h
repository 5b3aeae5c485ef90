#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

class KyNode;
class KyObject;
class QTreeWidget;

// The surfaces pane: a list of the scene's materials, shown on top of or beside the editing area
// or folded away behind a button. The list follows the scene lazily: changes only mark the list
// stale and post one refresh event.
class KYCORE_EXPORT KyShaderPane : public KyPane
{
    Q_OBJECT
public:
    enum SortType { SortNone = -1, SortDescending = 0, SortAscending = 1 };
    Q_ENUM(SortType)
    enum ListPosition { Left = 0, Top = 1 };
    Q_ENUM(ListPosition)

    // The event type of the posted refresh.
    enum : int { RefreshEvent = 1004 };

    Q_INVOKABLE KyShaderPane();
    ~KyShaderPane() override;

    bool event(QEvent* event) override;
    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    void saveSettings(KyPaneSettings& settings) const override;

    QTreeWidget* getSurfaceList() const;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void restoreSettings(const KyPaneSettings& settings) override;

public slots:
    void refresh() override;
    void showSurfaceList(bool onOff);
    void toggleSurfaceList();
    bool showingSurfaceList() const;
    void setListPosition(KyShaderPane::ListPosition pos);
    KyShaderPane::ListPosition getListPosition() const;
    void doSortOrder(int which);
    void sort(KyShaderPane::SortType sortType);
    void sortNone();
    void sortAscending();
    void sortDescending();
    KyShaderPane::SortType sortType() const;
    void expandAll();
    void closeAll();

signals:
    void showSurfaceListChanged(bool onOff);
    void listPositionChanged(KyShaderPane::ListPosition pos);
    void sortingChanged(KyShaderPane::SortType sortType);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void addNode(KyNode* node);
    void removeNode(KyNode* node);
    void updateLabels();
    void switchObject(KyNode* node, KyObject* prior, KyObject* current);
    void blockRefresh();
    void unblockRefresh();
    void changeMaterials();
    void moveDivider(int dist);

private:
    void needRefresh();
    void doLayout();
    void updateMaterials();

    struct Private;
    std::unique_ptr<Private> d;
};
