#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTabBar>

#include <memory>

class KyTabBarAutoHideBtn;
class KyTabBarOptionsBtn;

// The tab strip of a pane group: one tab per shown pane, with the options and pin buttons at its
// trailing end and the strip's scroll arrows just before them.
class KYCORE_EXPORT KyPaneGroupTabBar : public QTabBar
{
    Q_OBJECT
public:
    KyPaneGroupTabBar(QWidget* parent, const char* name);
    ~KyPaneGroupTabBar() override;

    KyTabBarOptionsBtn* getOptionsButton() const;
    KyTabBarAutoHideBtn* getAHButton() const;
    // Tall enough for a tab and the two buttons, with or without tabs.
    QSize minimumSizeHint() const override;

signals:
    void optionsBtnClicked();
    void autoHideBtnClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void tabLayoutChange() override;

private:
    void placeButtons();

    struct Private;
    std::unique_ptr<Private> d;
};
