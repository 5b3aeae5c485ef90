#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyDockWindow;

// One edge of a floating dock window by which the user resizes it; its ends act as the corners,
// moving the adjacent edge as well. No edge moves past the window's minimum size.
class KYCORE_EXPORT KyResizeHandle : public QWidget
{
    Q_OBJECT
public:
    KyResizeHandle(KyDockWindow* window, KyLocation edge);
    ~KyResizeHandle() override;

    KyLocation edge() const;
    // The part between the corners.
    QRect middleRect() const;
    // 0 the start corner, 1 the middle, 2 the end corner, for a point in the handle.
    int zoneAt(const QPoint& pos) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();
    void setZoneCursor(int zone);

    struct Private;
    std::unique_ptr<Private> d;
};
