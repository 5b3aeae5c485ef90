#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// A row of icon buttons and separators drawn by the interface style. The items share the spare
// width evenly; a click anywhere on the bar itself (margins, gaps, separators) goes to the nearest
// button. Items carry an id of the caller's, so that groups of them can be hidden and shown.
class KYCORE_EXPORT KyButtonBar : public QWidget
{
    Q_OBJECT
public:
    enum SeparatorType { VerticalDivider = 0, RightDivider = 1, LeftDivider = 2 };

    KyButtonBar(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyButtonBar() override;

    // The bar takes the widget as its child, at (0, 0) and not shown by this call.
    void addWidget(QWidget* widget, int id);
    void addSeparator(KyButtonBar::SeparatorType type, int id);
    // The first item with the id; an id no item has changes nothing.
    void hideItem(int id);
    void showItem(int id);

    bool event(QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateMinSize();
    void createMask();
    void updateLayout();
    void doLayout();
    void activateButton(int index, const QPoint& pos);
    void activateButton(const QPoint& pos);

    struct Private;
    std::unique_ptr<Private> d;
};
