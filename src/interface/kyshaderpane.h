#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

class KyElement;
class KyMaterial;
class KyMaterialArea;
class KyNode;
class KyObject;
class KyPopupMaterialView;
class KyProperty;
class KySkeleton;

// The surfaces pane: a list of the scene's materials, shown on top of or beside the editing area
// or folded away behind a button, the Basic and Advanced pages of the selected materials, and
// Copy and Paste of one material's settings onto others. It follows the scene lazily: changes
// only mark what is stale and post one refresh event.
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

    KyPopupMaterialView* getSurfaceList() const;
    KyMaterialArea* getMaterialArea() const;
    // The pane's copy of a material, which Paste gives the selected materials; null when none.
    KyMaterial* getMaterialCopy() const;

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
    void showPage(int which);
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
    void changeMaterialSelection();
    void updateListSelection();
    void copyFromSelection();
    void pasteToSelection();
    void showMaterialMenu();
    void moveDivider(int dist);

private:
    void needRefresh();
    void doLayout();
    void updateMaterials();
    void addSkeletonMaterials(KySkeleton* skeleton);
    void updateSelection();
    KyMaterial* updateMaterialParams();
    void assignProperties(KyElement* element);
    void assignProperty(KyProperty* prop);
    void connectObject(KyObject* object);

    struct Private;
    std::unique_ptr<Private> d;
};
