#pragma once

#include "style/kystylemargineddraw.h"

#include <QtCore/Qt>

class QColor;
class QPen;

// A straight line across the rectangle, placed by its position: 0 centre, 1 top, 2 bottom, 3 left,
// 4 right; the vertical and horizontal lines each take the two that apply to them and centre for
// any other. A width below 1 draws nothing.
class KYCORE_EXPORT KyDrawLine : public KyStyleMarginedDraw
{
public:
    enum Position { Center = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

    KyDrawLine();
    ~KyDrawLine() override;

    void setWidth(int width);
    int getWidth() const;
    void setColor(const QColor& color);
    QColor getColor() const;
    void setPenStyle(Qt::PenStyle style);
    Qt::PenStyle getPenStyle() const;
    void setCapStyle(Qt::PenCapStyle style);
    Qt::PenCapStyle getCapStyle() const;
    void setPosition(int position);
    int getPosition() const;

protected:
    // Draws from one point to the other with the line's pen (mitred joins), the painter's pen put
    // back afterwards.
    void drawLine(QPainter* painter, const QPoint& from, const QPoint& to) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
