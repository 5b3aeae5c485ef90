#include "interface/kyshareddoublebuffer.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <new>

namespace {

// Made on first use and kept until the process ends: no paint event allocates a pixmap.
QPixmap* kySharedPixmap = nullptr;
const KySharedDoubleBuffer* kySharedOwner = nullptr;

} // namespace

struct KySharedDoubleBuffer::Private
{
    QWidget* widget = nullptr;
    QRect rect;
    std::unique_ptr<QPainter> painter;
    bool buffered = true;
};

KySharedDoubleBuffer::KySharedDoubleBuffer(QWidget* widget, const QRect& rect)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->widget = widget;
    d->rect = rect;
    if (!widget) {
        qWarning("NULL widget pointer passed to KySharedDoubleBuffer::KySharedDoubleBuffer()!");
        d->buffered = false;
        return;
    }
    // Nested buffers and areas that do not fit paint directly.
    if (!kySharedOwner && rect.width() <= sharedWidth && rect.height() <= sharedHeight) {
        if (!kySharedPixmap) {
            kySharedPixmap = new (std::nothrow) QPixmap(sharedWidth, sharedHeight);
            if (!kySharedPixmap)
                throw QStringLiteral("Out of Memory");
        }
        d->painter = std::make_unique<QPainter>(kySharedPixmap);
        d->painter->setClipRect(QRect(0, 0, rect.width(), rect.height()));
        d->painter->translate(-rect.left(), -rect.top());
        kySharedOwner = this;
        return;
    }
    d->buffered = false;
    d->painter = std::make_unique<QPainter>(widget);
    d->painter->setClipRect(rect);
}

KySharedDoubleBuffer::~KySharedDoubleBuffer()
{
    flush();
    d->painter.reset();
    if (kySharedOwner == this)
        kySharedOwner = nullptr;
}

QPainter* KySharedDoubleBuffer::painter() const
{
    return d->painter.get();
}

void KySharedDoubleBuffer::flush()
{
    if (!d->buffered || !d->widget)
        return;
    d->buffered = false;
    // The pixmap's painter ends first: a pixmap is copied only while nothing draws into it.
    d->painter->end();
    QPainter target(d->widget);
    target.drawPixmap(d->rect.topLeft(), *kySharedPixmap, QRect(0, 0, d->rect.width(), d->rect.height()));
}
