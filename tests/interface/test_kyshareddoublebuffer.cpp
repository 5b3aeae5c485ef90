// The shared double buffer: which areas draw through the shared pixmap, nesting, the single copy
// to the widget and the picture it leaves.
#include "interface/kyshareddoublebuffer.h"

#include "kyinterfacetest.h"
#include "kymessagecatcher.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <functional>

namespace {

// Runs the test's drawing inside its paint handler, where painting on a widget is allowed.
class KyPaintProbe : public QWidget
{
public:
    // May stay empty: the handler tests it first, since calling an empty std::function throws.
    std::function<void(KyPaintProbe*)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (paint)
            paint(this);
    }
};

// Recognises the shared pixmap by device type and exact size, not by identity. The buffer must
// have a painter, because the result of painter() is dereferenced unchecked.
bool kyOnSharedPixmap(const KySharedDoubleBuffer& buffer)
{
    const QPaintDevice* device = buffer.painter()->device();
    return device->devType() == QInternal::Pixmap && device->width() == KySharedDoubleBuffer::sharedWidth
           && device->height() == KySharedDoubleBuffer::sharedHeight;
}

// Works in widget coordinates taken from rect, so the same call can go to a buffer's painter or to
// one opened on the widget.
void kyDrawScene(QPainter* painter, const QRect& rect)
{
    painter->fillRect(rect, QColor(0x20, 0x30, 0x40));
    painter->setPen(QColor(0xf0, 0xe0, 0x10));
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->setBrush(QColor(0x80, 0x10, 0x90));
    painter->drawEllipse(rect.adjusted(10, 10, -10, -10));
    painter->drawText(rect, Qt::AlignCenter, QStringLiteral("buffer"));
}

using KySharedDoubleBufferTest = KyInterfaceTest;

TEST_F(KySharedDoubleBufferTest, AreasUpTo600By400DrawThroughTheSharedPixmapOnceAtATime)
{
    KyPaintProbe probe;
    probe.resize(700, 450);
    // The limits are inclusive: 600x400 is shared, while one pixel more in either direction, 601
    // or 401, paints directly. The last case also shows that an oversized request leaves the
    // pixmap available.
    const struct {
        QRect rect;
        bool shared;
    } cases[] = {
        {QRect(0, 0, 600, 400), true},
        {QRect(5, 7, 601, 400), false},
        {QRect(0, 0, 600, 401), false},
        {QRect(50, 40, 100, 80), true},
    };
    QList<bool> seen;
    QList<bool> nested;
    probe.paint = [&](KyPaintProbe* widget) {
        for (const auto& c : cases) {
            // Destroyed at the end of each pass, which frees the pixmap for the next case; a
            // buffer kept alive would turn the last result to false.
            KySharedDoubleBuffer buffer(widget, c.rect);
            ASSERT_NE(buffer.painter(), nullptr);
            seen << kyOnSharedPixmap(buffer);
        }
        // While one holds the pixmap, another paints directly; afterwards the pixmap is free again.
        {
            // Held by pointer so that it can be destroyed in mid-scope, before the third buffer is
            // made.
            auto outer = std::make_unique<KySharedDoubleBuffer>(widget, QRect(0, 0, 10, 10));
            nested << kyOnSharedPixmap(*outer);
            {
                KySharedDoubleBuffer inner(widget, QRect(0, 0, 10, 10));
                nested << kyOnSharedPixmap(inner);
                EXPECT_EQ(inner.painter()->device(), widget);
            }
            outer.reset();
            KySharedDoubleBuffer again(widget, QRect(0, 0, 10, 10));
            nested << kyOnSharedPixmap(again);
        }
    };
    // grab() paints synchronously, so both lists are filled when it returns. They are compared
    // whole, so a missing entry or a second paint fails too.
    probe.grab();
    EXPECT_EQ(seen, (QList<bool>{true, false, false, true}));
    EXPECT_EQ(nested, (QList<bool>{true, false, true}));
}

TEST_F(KySharedDoubleBufferTest, TheDrawingReachesTheWidgetExactlyOnce)
{
    KyPaintProbe probe;
    probe.resize(120, 90);
    probe.paint = [](KyPaintProbe* widget) {
        // Outlives the blue fill below, so its destructor runs last and would show a repeated copy
        // as red pixels.
        KySharedDoubleBuffer buffer(widget, widget->rect());
        buffer.painter()->fillRect(widget->rect(), Qt::red);
        buffer.flush();
        // Drawn after the copy: a second copy would put the red back over it.
        QPainter(widget).fillRect(widget->rect(), Qt::blue);
    };
    const QImage image = probe.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 45), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(KySharedDoubleBufferTest, ABufferedPictureEqualsTheSameDrawingDoneDirectly)
{
    const QRect area(10, 12, 160, 100);
    KyPaintProbe buffered;
    buffered.resize(200, 140);
    buffered.paint = [&](KyPaintProbe* widget) {
        QPainter(widget).fillRect(widget->rect(), Qt::white);
        KySharedDoubleBuffer buffer(widget, area);
        ASSERT_TRUE(kyOnSharedPixmap(buffer));
        // No flush() here: the scene has to reach the widget when the buffer is destroyed at the
        // end of the handler.
        kyDrawScene(buffer.painter(), area);
    };
    KyPaintProbe direct;
    direct.resize(200, 140);
    direct.paint = [&](KyPaintProbe* widget) {
        QPainter painter(widget);
        painter.fillRect(widget->rect(), Qt::white);
        // Confines the direct drawing to the same area that the buffer covers.
        painter.setClipRect(area);
        kyDrawScene(&painter, area);
    };
    // One common format for both images, so that the comparison is about pixels and not about how
    // each grab stored them.
    const QImage a = buffered.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = direct.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
    // Two blank pictures would be equal as well. The centre, (89, 61), lies inside the filled
    // ellipse, so it can't be white if the scene was drawn.
    EXPECT_NE(a.pixelColor(area.center()), QColor(Qt::white));
}

TEST_F(KySharedDoubleBufferTest, ANullWidgetWarnsAndGivesNoPainter)
{
    // Must exist before the buffer, as the warning comes while that is being constructed.
    KyMessageCatcher messages;
    {
        KySharedDoubleBuffer buffer(nullptr, QRect(0, 0, 10, 10));
        EXPECT_EQ(buffer.painter(), nullptr);
        buffer.flush();
    }
    // Checked after the inner scope closes, so the list also covers flush() and the destructor:
    // neither may add a second warning.
    EXPECT_EQ(messages.warnings(),
              QStringList{QStringLiteral("NULL widget pointer passed to KySharedDoubleBuffer::KySharedDoubleBuffer()!")});
    // The pixmap was not taken by it.
    KyPaintProbe probe;
    probe.resize(20, 20);
    bool shared = false;
    // The temporary buffer lives until the end of the full expression, long enough for the check
    // to use its painter.
    probe.paint = [&](KyPaintProbe* widget) { shared = kyOnSharedPixmap(KySharedDoubleBuffer(widget, widget->rect())); };
    probe.grab();
    EXPECT_TRUE(shared);
}

} // namespace
