#pragma once

#include "style/kydrawpix.h"

class QString;

// The pixmap cut into a 3 x 3 grid and stretched over the rectangle by repeating its middle: the
// corners are drawn whole, the edges and the centre repeat the middle columns and rows (one of each
// unless set). The repeated parts come from tiles of at least 32 pixels across where the area
// allows, kept in the toolkit's pixmap cache, so a one-pixel middle is never drawn pixel by pixel.
class KYCORE_EXPORT KyDrawExtendedPixmap : public KyDrawPix
{
public:
    KyDrawExtendedPixmap();
    ~KyDrawExtendedPixmap() override;

    int getType() const override;
    void drawPixmap(QPainter* painter, const QRect& rect, const QPalette& colors,
                    const QPixmap& pixmap) const override;

    // A negative width or height is stored as 0.
    virtual void setMiddleWidth(int width);
    virtual void setMiddleHeight(int height);
    int getMiddleWidth() const;
    int getMiddleHeight() const;

    // The tile that repeats the source rectangle over an area of w x h: a power of two in each
    // direction, no smaller than the source and at least 32 where the area is, found in the pixmap
    // cache under "TileCache_<source's cache key><piece>_<width>x<height>" or made and put there.
    static QPixmap getTile(const QString& piece, int w, int h, const QPixmap& source, int sx, int sy, int sw,
                           int sh);
    // The key of such a tile.
    static QString tileKey(const QPixmap& source, const QString& piece, int tileWidth, int tileHeight);
    // The smallest power of two not below n; 1 for n of 1 or less.
    static int powerOfTwo(int n);
    // The width (or height) of the tile that repeats a source of that width over an area of that
    // width: a power of two, no smaller than the source and at least 32 where the area is.
    static int tileWidth(int source, int area);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
