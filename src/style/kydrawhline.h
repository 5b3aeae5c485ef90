#pragma once

#include "style/kydrawline.h"

// A horizontal line at the rectangle's top (1) or bottom (2) edge, else through its middle.
class KYCORE_EXPORT KyDrawHLine : public KyDrawLine
{
public:
    int getType() const override;

protected:
    void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const override;
};
