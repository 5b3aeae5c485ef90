#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <memory>

class KyAutoHideTabBar;
class KyPane;
class KyPaneGroupTabBar;
class KyPaneGroupTabBase;
class QPushButton;
class QStackedWidget;

// The content of a pane group: a strip with one tab per shown pane, its options and pin buttons,
// a thin band, and the stack of the panes, the current one on top. Minimised, only the strip and
// the band stay. The pin button folds a docked group away to the auto-hide bar of its edge and
// brings it back; dragging a tab takes the pane in front out of the group.
class KYCORE_EXPORT KyPaneGroupTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KyPaneGroupTabWidget(QWidget* parent);
    ~KyPaneGroupTabWidget() override;

    // A negative index or one past the end appends; the pane's index is returned.
    int insertPane(KyPane* pane, int index);
    // The index the pane had, -1 when it was no tab here; the pane is hidden.
    int removePane(KyPane* pane);
    KyPaneGroupTabBar* getTabBar() const;
    KyPaneGroupTabBase* getTabBase() const;
    QStackedWidget* getStack() const;
    QPushButton* getAHButton() const;
    QPushButton* getOptionsButton() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Brings the pane's tab to the front.
    void showPane(KyPane* pane);
    void setCurrentIndex(int index);
    int indexOf(const KyPane* pane) const;
    int count() const;
    KyPane* getPane(int index) const;
    KyPane* getCurrentPane() const;
    int currentIndex() const;
    void minimize();
    void restore();
    bool isMinimized() const;

    // Folds a docked group away to the auto-hide bar of its dock area's edge, one tab per pane,
    // or docks an auto-hidden group back where it was.
    void doAutoHide();
    // Opens the current pane's options menu at the pointer.
    void showOptionsMenu();
    // The group's pin button: shown while the group is docked or auto-hidden, on while it is
    // pinned.
    void showAHButton();
    void hideAHButton();
    void setAHButtonOn(bool on);
    bool isAHButtonShown() const;
    bool isAHButtonOn() const;
    bool isAutoHideOn() const;
    // The bar that holds the group's tabs while it is auto-hidden.
    KyAutoHideTabBar* getAHBar() const;
    // Where in the strip the pointer took hold of a tab being dragged.
    QPoint getDragOffset() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void setTab(int which);

private:
    void applyStackFrame();
    void layoutChildren();
    void updateMinimumSize();
    void trackTabDrag(QEvent* event);

    struct Private;
    std::unique_ptr<Private> d;
};
