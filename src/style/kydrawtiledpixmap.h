#pragma once

#include "style/kydrawpix.h"

// The pixmap repeated over the rectangle, the first copy on its top-left corner.
class KYCORE_EXPORT KyDrawTiledPixmap : public KyDrawPix
{
public:
    int getType() const override;
    void drawPixmap(QPainter* painter, const QRect& rect, const QPalette& colors,
                    const QPixmap& pixmap) const override;
};
