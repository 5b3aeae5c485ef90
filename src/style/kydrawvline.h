#pragma once

#include "style/kydrawline.h"

// A vertical line at the rectangle's left (3) or right (4) edge, else through its middle.
class KYCORE_EXPORT KyDrawVLine : public KyDrawLine
{
public:
    int getType() const override;

protected:
    void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const override;
};
