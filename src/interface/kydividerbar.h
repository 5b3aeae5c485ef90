#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyDockDragWindow;

// A thin bar between two areas that the user drags to share the space between them anew, with an
// optional toggle in its middle that folds one side away. The owner places the bar; while it is
// dragged only a white strip follows the pointer, and the bar reports where it was let go.
class KYCORE_EXPORT KyDividerBar : public QWidget
{
    Q_OBJECT
public:
    // How heavy the bar is drawn; each has a thickness of its own in the style.
    enum BarStyle { Normal = 0, Semi = 1, Thin = 2 };
    Q_ENUM(BarStyle)

    // A horizontal bar separates an upper from a lower area and is dragged up and down.
    KyDividerBar(QWidget* parent, Qt::Orientation orientation, const char* name, BarStyle style = Normal);
    ~KyDividerBar() override;

    void enableToggleBar(bool onOff);
    bool toggleEnabled() const;
    BarStyle barStyle() const;
    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    // The toggle's rectangle, empty while the toggle is off.
    QRect toggleRect() const;
    // The bar's thickness for its style.
    int thickness() const;

signals:
    // Where the drag was let go across the bar, in the bar's own coordinates.
    void moved(int distance);
    void toggleBarActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();
    void setShapeCursor();
    KyDockDragWindow* dragWindow() const;

    struct Private;
    std::unique_ptr<Private> d;
};
