#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("interface/kymenu.h")

class KyHierarchyView;
class KyMenu;
class KyNode;

// The pane titled "Scene": the scene's nodes as a tree. The view holds the switches; the pane
// owns the sort order, answers for the view to scripts and to the hierarchy actions, announces
// every change of a switch, and keeps the switches with the layout.
class KYCORE_EXPORT KyHierarchyPane : public KyPane
{
    Q_OBJECT
public:
    enum SortType { SortNone = 0, SortAscending = 1, SortDescending = 2 };
    Q_ENUM(SortType)

    Q_INVOKABLE KyHierarchyPane();
    ~KyHierarchyPane() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    void saveSettings(KyPaneSettings& settings) const override;
    KyHierarchyView* getView() const;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void restoreSettings(const KyPaneSettings& settings) override;

public slots:
    void refresh() override;
    void setShowFigures(bool onOff);
    void setShowObjects(bool onOff);
    void setShowLights(bool onOff);
    void setShowCameras(bool onOff);
    void setShowWarpFields(bool onOff);
    void setShowHidden(bool onOff);
    void setParentInPlace(bool onOff);
    void sort(KyHierarchyPane::SortType type);
    void sortNone();
    void sortAscending();
    void sortDescending();
    void expandAll();
    void expandSelected();
    void closeAll();
    void closeSelected();
    bool showingFigures() const;
    bool showingObjects() const;
    bool showingLights() const;
    bool showingCameras() const;
    bool showingWarpFields() const;
    bool showingHidden() const;
    bool parentInPlace() const;
    KyHierarchyPane::SortType sortType() const;

signals:
    void contextMenuAboutToShow(KyMenu* menu, KyNode* node);
    void showingFiguresChanged(bool onOff);
    void showingObjectsChanged(bool onOff);
    void showingLightsChanged(bool onOff);
    void showingCamerasChanged(bool onOff);
    void showingWarpFieldsChanged(bool onOff);
    void showingHiddenChanged(bool onOff);
    void parentInPlaceChanged(bool onOff);
    void sortingChanged(KyHierarchyPane::SortType type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void toggleShowFigures();
    void toggleShowObjects();
    void toggleShowLights();
    void toggleShowCameras();
    void toggleShowWarpFields();
    void toggleShowHidden();
    void toggleParentInPlace();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
