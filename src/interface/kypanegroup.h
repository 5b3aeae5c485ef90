#pragma once

#include "interface/kydockwindow.h"
#include "interface/kylocation.h"

#include <QtCore/QVariant>

#include <memory>

Q_MOC_INCLUDE("interface/kypane.h")
Q_MOC_INCLUDE("interface/kypanegrouptabwidget.h")
Q_MOC_INCLUDE(<QtCore/QTimer>)

class KyAutoHideTab;
class KyAutoHideTabBar;
class KyPane;
class KyPaneGroupTabWidget;
class KyPaneMgr;
class QTimer;

// A dock window whose content is a tab widget of panes. A pane is at most in one group, as a tab
// or among the group's hidden panes; a group without a tab is hidden and undocked. A docked group
// can be auto-hidden: it leaves its dock area, tabs on the auto-hide bar of its edge stand for
// its panes, and it shows beside them while the pointer is on them.
class KYCORE_EXPORT KyPaneGroup : public KyDockWindow
{
    Q_OBJECT
public:
    // The group belongs to the pane manager's main window; parent is not used.
    KyPaneGroup(QWidget* parent, KyPaneMgr* mgr, const char* name = nullptr);
    ~KyPaneGroup() override;

    // The pane as a tab at index (negative: at the end), made current: its index, or -1 for null.
    int insertPane(KyPane* pane, int index);
    // The pane leaves the group: its tab or hidden-list index, -1 when it was no member.
    int removePane(KyPane* pane);
    void removeAllPanes();
    void setAutoBarIndex(unsigned int index);
    unsigned int getAutoBarIndex() const;
    KyPaneGroupTabWidget* getTabWidget() const;
    KyPaneMgr* getPaneMgr() const;

public slots:
    void showPane(KyPane* pane);
    void hidePane(KyPane* pane);
    void hideAllPanes();
    // Docks the group on that edge and folds it away to the edge's auto-hide bar.
    void dockAndDoAutoHide(KyLocation location);
    // The group floats with its top-left at the global point, the pane in front.
    void ahShowPane(KyPane* pane, QPoint pos, KyLocation location);
    void ahHidePane();
    void addAHTab(KyAutoHideTab* tab);
    void removeAHTab(KyAutoHideTab* tab);
    // Tabs and hidden panes.
    int getNumPanes() const;
    // The tabs first, then the hidden panes.
    KyPane* getPane(int index) const;
    int getNumShownPanes() const;
    KyPane* getCurrentPane() const;
    QVariant getDragOffset() const;
    bool isAutoHideOn() const;
    // The pin button is on while the group is pinned.
    void setAutoHide(bool onOff);
    KyAutoHideTabBar* getAHBar() const;
    // The pointer is on the group.
    bool ahHasFocus() const;
    // Started when the pointer leaves the group; the group's tabs then test whether to hide it.
    QTimer* getTimer() const;
    // The pointer is on the group or on one of its auto-hide tabs.
    bool anyoneHasFocus() const;

    void minimize() override;
    void restore() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void hideWhenEmpty();

    struct Private;
    std::unique_ptr<Private> d;
};
