#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

// The pin button of a pane group's tab strip: on while the group is pinned in its dock area, off
// while it is folded away to an auto-hide bar.
class KYCORE_EXPORT KyTabBarAutoHideBtn : public QPushButton
{
    Q_OBJECT
public:
    KyTabBarAutoHideBtn(QWidget* parent, const char* name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateSizeAndMask();
};
