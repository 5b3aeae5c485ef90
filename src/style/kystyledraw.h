#pragma once

#include "base/kycoreexport.h"

class QPainter;
class QPalette;
class QRect;

// One drawing step of a style primitive: it paints into the rectangle it is given with the colours
// it was read with; the palette is there for steps that take theirs from the style's colours.
class KYCORE_EXPORT KyStyleDraw
{
public:
    // The type numbers of the operations, as compiled files and sources know them.
    enum Type { Fill = 0, Border = 1, VLine = 2, HLine = 3, Pixmap = 4, TiledPixmap = 5, ExtendedPixmap = 6 };

    KyStyleDraw();
    virtual ~KyStyleDraw();
    KyStyleDraw(const KyStyleDraw&) = delete;
    KyStyleDraw& operator=(const KyStyleDraw&) = delete;

    virtual void draw(QPainter* painter, const QRect& rect, const QPalette& colors) const = 0;
    virtual int getType() const = 0;

protected:
    // The rectangle is the one draw was given, less the operation's margins.
    virtual void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const = 0;
};
