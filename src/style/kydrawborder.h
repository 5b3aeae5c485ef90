#pragma once

#include "style/kystylemargineddraw.h"

#include <QtCore/Qt>

class QColor;

// Outlines the rectangle with a pen; the painter's brush, if it has one, fills it as the toolkit's
// rectangles do. A width below 1 draws nothing.
class KYCORE_EXPORT KyDrawBorder : public KyStyleMarginedDraw
{
public:
    KyDrawBorder();
    ~KyDrawBorder() override;

    int getType() const override;

    void setWidth(int width);
    int getWidth() const;
    void setColor(const QColor& color);
    QColor getColor() const;
    void setPenStyle(Qt::PenStyle style);
    Qt::PenStyle getPenStyle() const;
    void setCapStyle(Qt::PenCapStyle style);
    Qt::PenCapStyle getCapStyle() const;
    void setJoinStyle(Qt::PenJoinStyle style);
    Qt::PenJoinStyle getJoinStyle() const;

protected:
    void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
