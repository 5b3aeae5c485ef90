#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class QLayout;

// The bar along the top of a view shown in a viewport frame: controls of the left side pack to
// the left edge, those of the right side to the right edge, each side in the order added.
class KYCORE_EXPORT KyViewToolBar : public QWidget
{
    Q_OBJECT
public:
    enum LayoutSide { LeftSide = 0, RightSide = 1 };

    explicit KyViewToolBar(QWidget* view);
    ~KyViewToolBar() override;

    // Any side other than LeftSide is the right side.
    void addWidget(QWidget* widget, int side);
    void addLayout(QLayout* layout, int side);
    void addSpacing(int size, int side);
    void addStretch(int factor, int side);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
