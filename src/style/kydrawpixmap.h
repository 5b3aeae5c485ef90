#pragma once

#include "style/kydrawpix.h"

// The pixmap drawn whole at one of nine places of the rectangle: 0 centre, 1 top, 2 bottom, 3 left,
// 4 right, 5 top left, 6 top right, 7 bottom left, 8 bottom right (any other value centres). A
// pixmap larger than the rectangle reaches past it.
class KYCORE_EXPORT KyDrawPixmap : public KyDrawPix
{
public:
    KyDrawPixmap();
    ~KyDrawPixmap() override;

    int getType() const override;
    void drawPixmap(QPainter* painter, const QRect& rect, const QPalette& colors,
                    const QPixmap& pixmap) const override;

    void setPosition(int position);
    int getPosition() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
