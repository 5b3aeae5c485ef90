#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <memory>

class KyAutoHideTab;
class KyAutoHideTabBarScrollBtn;
class KyPane;
class KyPaneGroup;

// The bar along one edge of the main window that holds the tabs of pane groups folded away to
// that edge, group by group, the most recently folded group first. Without tabs it is hidden;
// when the tabs do not fit, two buttons scroll them one at a time.
class KYCORE_EXPORT KyAutoHideTabBar : public QWidget
{
    Q_OBJECT
public:
    KyAutoHideTabBar(QWidget* parent, KyLocation location, const char* name = nullptr);
    ~KyAutoHideTabBar() override;

    // The state flag by which the style tells the bar's edge and its tabs' apart.
    static QStyle::State edgeFlag(KyLocation location);

    // A tab for the pane; the answer is the bar index of the pane's group: its own, or for a
    // group without one, one above every index on the bar. 0 for a null pane.
    unsigned int addTab(KyPane* pane, bool groupEnd);
    void removeTab(KyPane* pane);
    // Room and scroll state start anew, for a group that begins to fold onto the bar.
    void resetMetrics();
    int getVisibleLength() const;
    // The length the tabs counted in the last measurement take, with the bar's start.
    int getUsedLength() const;
    int getNumTabs() const;
    // The tabs in the order they are shown from the bar's start.
    QList<KyAutoHideTab*> displayedTabs() const;
    int getFirstVisible() const;
    int getVisibleEnd() const;
    bool isOverflowing() const;
    // While the options menu of one of a group's panes is open, none of its tabs hides it.
    bool isGroupHideBlocked(const KyPaneGroup* group) const;
    KyAutoHideTabBarScrollBtn* getFirstScrollButton() const;
    KyAutoHideTabBarScrollBtn* getSecondScrollButton() const;

public slots:
    int getLocation() const;
    // Whether one of the bar's tabs stands for the pane.
    bool hasTab(const KyPane* pane) const;
    // While a pane's options menu is open its tab does not hide the group.
    void startTabHideBlock(KyPane* argPane);
    void endTabHideBlock();
    void scrollUp();
    void scrollDn();

signals:
    void tabAdded();
    void tabRemoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A tab that changes its size is placed anew with its neighbours.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void changeShownStatus();
    void hideTabBar();
    void showTabBar();

private:
    int tabLength(const KyAutoHideTab* tab) const;
    void measure();
    void placeTabs();
    // Both show, at the two ends of the bar, only while the tabs do not fit.
    void placeScrollButtons();
    void paintZones(QPainter& painter, KyAutoHideTab* tab, int displayPos);

    struct Private;
    std::unique_ptr<Private> d;
};
