/*
 * Declares a drawing operation whose setters change one brush held behind a private pointer, which
 * the drawInRect override then uses, so the colour comes from the operation and not from the
 * palette passed in.
 */
#pragma once

#include "style/kystylemargineddraw.h"

#include <QtCore/Qt>

class QColor;

// Fills the rectangle with a brush of one colour and pattern.
class KYCORE_EXPORT KyDrawFill : public KyStyleMarginedDraw
{
public:
    KyDrawFill();
    ~KyDrawFill() override;

    int getType() const override;

    void setColor(const QColor& color);
    QColor getColor() const;
    void setBrushStyle(Qt::BrushStyle style);
    Qt::BrushStyle getBrushStyle() const;

protected:
    void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
