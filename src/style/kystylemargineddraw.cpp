#include "style/kystylemargineddraw.h"

#include <QtCore/QRect>

#include <algorithm>

namespace {

// Margins come from definition files as any 32-bit number. The corners they give are kept within
// a range far beyond any screen, so that sums cannot overflow and no area grows past what a
// painter could show.
constexpr qint64 kyCornerLimit = qint64(1) << 24;

int kyCorner(int coordinate, qint64 shift)
{
    return int(std::clamp(qint64(coordinate) + shift, -kyCornerLimit, kyCornerLimit));
}

} // namespace

struct KyStyleMarginedDraw::Private
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

KyStyleMarginedDraw::KyStyleMarginedDraw() : d(std::make_unique<Private>()) {}

KyStyleMarginedDraw::~KyStyleMarginedDraw() = default;

void KyStyleMarginedDraw::draw(QPainter* painter, const QRect& rect, const QPalette& colors) const
{
    // Corners of the toolkit's inclusive rectangle, moved by the margins.
    drawInRect(painter,
               QRect(QPoint(kyCorner(rect.left(), d->left), kyCorner(rect.top(), d->top)),
                     QPoint(kyCorner(rect.right(), -qint64(d->right)), kyCorner(rect.bottom(), -qint64(d->bottom)))),
               colors);
}

void KyStyleMarginedDraw::setMargins(int left, int top, int right, int bottom)
{
    d->left = left;
    d->top = top;
    d->right = right;
    d->bottom = bottom;
}

int KyStyleMarginedDraw::getLeftMargin() const
{
    return d->left;
}

int KyStyleMarginedDraw::getTopMargin() const
{
    return d->top;
}

int KyStyleMarginedDraw::getRightMargin() const
{
    return d->right;
}

int KyStyleMarginedDraw::getBottomMargin() const
{
    return d->bottom;
}
