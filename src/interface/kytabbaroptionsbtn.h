#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

// The options button at the trailing end of a pane group's tab strip: it opens the options menu
// of the pane in front.
class KYCORE_EXPORT KyTabBarOptionsBtn : public QPushButton
{
    Q_OBJECT
public:
    KyTabBarOptionsBtn(QWidget* parent, const char* name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateSizeAndMask();
};
