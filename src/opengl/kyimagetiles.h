#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <algorithm>

// An image cut into tiles of a drawable's size, as every OpenGL render draws one larger than its
// drawable: row 0 is the bottom strip of the image, and a last row or column takes what is left.
class KyImageTiles
{
public:
    KyImageTiles(const QSize& image, const QSize& tile)
        : m_image(image)
        , m_tile(tile)
        , m_columns((image.width() + tile.width() - 1) / tile.width())
        , m_rows((image.height() + tile.height() - 1) / tile.height())
    {
    }

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int count() const { return m_columns * m_rows; }

    // The part of the tile inside the image.
    QSize size(int row, int column) const
    {
        return QSize(std::min(m_tile.width(), m_image.width() - column * m_tile.width()),
                     std::min(m_tile.height(), m_image.height() - row * m_tile.height()));
    }
    // The whole tile in image pixels counted from the top: that of a partial top row begins above
    // the image.
    QRect rect(int row, int column) const
    {
        return QRect(column * m_tile.width(), m_image.height() - (row + 1) * m_tile.height(), m_tile.width(),
                     m_tile.height());
    }
    // Where the tile's part inside the image has its top-left corner.
    QPoint position(int row, int column) const
    {
        return QPoint(column * m_tile.width(), m_image.height() - row * m_tile.height() - size(row, column).height());
    }

private:
    QSize m_image;
    QSize m_tile;
    int m_columns;
    int m_rows;
};
