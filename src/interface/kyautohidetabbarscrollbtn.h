#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

// One of the two buttons of an auto-hide tab bar that scroll its tabs by one when they do not
// all fit. The direction is 0 up, 1 down, 2 left, 3 right.
class KYCORE_EXPORT KyAutoHideTabBarScrollBtn : public QPushButton
{
    Q_OBJECT
public:
    KyAutoHideTabBarScrollBtn(QWidget* parent, int direction, const char* name = nullptr);
    ~KyAutoHideTabBarScrollBtn() override;

    int getDirection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateSizeAndMask();

    struct Private;
    std::unique_ptr<Private> d;
};
