#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyAutoHideTabBar;
class KyPane;
class KyPaneGroup;
class QTimer;

// One pane of an auto-hidden pane group on the bar of the edge the group was docked on. Resting
// the pointer on it or clicking it shows the group beside it with that pane in front; the group
// hides again once the pointer has left both the group and every tab of it for a while.
class KYCORE_EXPORT KyAutoHideTab : public QWidget
{
    Q_OBJECT
public:
    // How long the pointer rests on a tab before its group shows, and how long after the pointer
    // left the tab the group hides, in milliseconds.
    static constexpr int enterDelay = 750;
    static constexpr int leaveDelay = 1000;

    KyAutoHideTab(QWidget* parent, KyLocation location, bool vertical, KyPane* pane, KyAutoHideTabBar* bar,
                  const char* name = nullptr);
    ~KyAutoHideTab() override;

    KyPane* getPane() const;
    KyPaneGroup* getGroup() const;
    bool isHovered() const;
    bool isHideBlocking() const;
    void setGroupEnd(bool groupEnd);
    bool isGroupEnd() const;
    // Whether the pointer is on the tab now.
    bool cursorInside() const;
    QTimer* getEnterTimer() const;
    QTimer* getLeaveTimer() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void resetHideBlocking();
    void toggleHideBlocking(bool onOff);
    void showPane();
    void hidePane();
    void enterTimerHandler();
    void leaveTimerHandler();

signals:
    void showedPane();
    void hidPane();
    void mouseEnter();
    void mouseLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateSize();

    struct Private;
    std::unique_ptr<Private> d;
};
