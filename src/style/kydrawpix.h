#pragma once

#include "style/kystylemargineddraw.h"

class QPixmap;

// An operation that draws a pixmap of the definition; a null pixmap draws nothing visible.
class KYCORE_EXPORT KyDrawPix : public KyStyleMarginedDraw
{
public:
    KyDrawPix();
    ~KyDrawPix() override;

    virtual void setPixmap(const QPixmap& pixmap);
    virtual QPixmap getPixmap() const;
    virtual void drawPixmap(QPainter* painter, const QRect& rect, const QPalette& colors,
                            const QPixmap& pixmap) const = 0;

protected:
    void drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const override;
    const QPixmap& pixmap() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
