#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// A thin bar between two areas that the user drags to share the space between them anew. The
// owner places the bar; the bar only reports how far it was dragged once the drag ends.
class KYCORE_EXPORT KyDividerBar : public QWidget
{
    Q_OBJECT
public:
    // A horizontal bar separates an upper from a lower area and is dragged up and down.
    KyDividerBar(Qt::Orientation orientation, QWidget* parent, const QString& name, int barStyle = 0);
    ~KyDividerBar() override;

    Qt::Orientation getOrientation() const;
    int getBarStyle() const;

signals:
    // The offset of the release point from the press point along the drag direction.
    void moved(int amount);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    int m_barStyle;
    QPoint m_pressPos;
    bool m_dragging = false;
};
