#include "style/kystylemargineddraw.h"

#include <QtCore/QRect>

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
               QRect(QPoint(rect.left() + d->left, rect.top() + d->top),
                     QPoint(rect.right() - d->right, rect.bottom() - d->bottom)),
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
