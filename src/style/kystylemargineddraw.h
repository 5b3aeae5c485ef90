#pragma once

#include "style/kystyledraw.h"

#include <memory>

// An operation that keeps a margin on each side of the rectangle it draws into. Negative margins
// reach outside it.
class KYCORE_EXPORT KyStyleMarginedDraw : public KyStyleDraw
{
public:
    KyStyleMarginedDraw();
    ~KyStyleMarginedDraw() override;

    void draw(QPainter* painter, const QRect& rect, const QPalette& colors) const override;

    void setMargins(int left, int top, int right, int bottom);
    int getLeftMargin() const;
    int getTopMargin() const;
    int getRightMargin() const;
    int getBottomMargin() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
