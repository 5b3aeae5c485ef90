/*
 * Draws the animation range with the play range inside it and lets the user drag either end. Each
 * paint works out the marker rectangles and the pixels per frame from the scene and stores them;
 * presses and drags are measured against these stored values, so they match what was last drawn. A
 * drag turns the pointer position into a frame time and sets the scene's play range, from which
 * the next paint places the markers.
 */
#include "interface/kyanimrangewgt.h"

#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "interface/kytimelinelabels.h"
#include "interface/kytimelinemarks.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

enum KyMarker { NoMarker = 0, StartMarker = 1, EndMarker = 2 };

// The inner ticks are the play strip's.
const KyTimeLineMarks kyAnimMarks{KyStyle::AnimRangeFlags,
                                  static_cast<unsigned int>(KyStyle::TextStyle::AnimRange),
                                  KyStyle::AnimRangeMinDivSize,
                                  KyStyle::AnimRangeTickWidth,
                                  KyStyle::AnimRangeTick,
                                  KyStyle::PlayRangeTick,
                                  KyStyle::AnimRangeThickness,
                                  KyStyle::AnimRangeMarkerExtent};

} // namespace

// The rectangles and the scale are results of paintEvent. Before the first paint the rectangles
// are empty, so a press hits no marker.
struct KyAnimRangeWgt::Private
{
    QRect startMarker;
    QRect endMarker;
    int marker = NoMarker;
    bool dragging = false;
    float pixelsPerFrame = 1.0f;
    KyTimeLineLabels labels;
};

KyAnimRangeWgt::KyAnimRangeWgt(QWidget* parent, const char* name)
    : QWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    KyTimeLineMarks::setUp(this, name);
    kyAnimMarks.applySize(this);
}

KyAnimRangeWgt::~KyAnimRangeWgt() = default;

void KyAnimRangeWgt::paintEvent(QPaintEvent*)
{
    if (!kyScene)
        return;
    QPainter painter(this);
    const int extent = KyStyle::metric(KyStyle::AnimRangeMarkerExtent, this);
    const int w = width();
    const int h = height();
    const KyTimeRange anim = kyScene->getAnimRange();
    const KyTimeRange play = kyScene->getPlayRange();
    const KyTime step = kyScene->getTimeStep();
    // Whole frames in the animation range, or 0 when it is empty or the step is not positive. The
    // subtraction is done in 64 bits so that a very long range does not overflow.
    const qint64 frames = anim.end > anim.start && step > 0 ? (qint64(anim.end) - anim.start) / step : 0;
    // Without a frame to measure by, the markers stand at the two ends.
    int startX = extent / 2;
    int endX = w - extent + extent / 2;
    if (frames >= 1) {
        // Half a marker is kept free at each end so that the markers fit in the strip. With a
        // width of 210, an extent of 10 and 100 frames from 0, a play start at frame 25 lands at 5
        // + 200 * 25 / 100 = 55. Multiplying before dividing keeps the precision, and 64 bits hold
        // the product.
        startX = int(extent / 2 + qint64(w - extent) * (play.start / step - anim.start / step) / frames);
        endX = int(extent / 2 + qint64(w - extent) * (play.end / step - anim.start / step) / frames);
    }
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::AnimRange, QRect(0, 0, startX, h), KyTimeLineMarks::LeftFlag);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::AnimRange, QRect(startX, 0, endX - startX, h),
                                   KyTimeLineMarks::ActiveFlag);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::AnimRange, QRect(endX, 0, w - endX, h),
                                   KyTimeLineMarks::RightFlag);
    // Has to be set before drawFrames, which reads it, and stays for the drags that follow.
    d->pixelsPerFrame = float(w - extent) / float(frames);
    drawFrames(painter);
    // Centred on the position: 55 with an extent of 10 covers 50 to 59.
    d->startMarker = QRect(startX - extent / 2, 0, extent, h);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::AnimRangeMarker, d->startMarker, KyTimeLineMarks::LeftFlag);
    d->endMarker = QRect(endX - extent / 2, 0, extent, h);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::AnimRangeMarker, d->endMarker, KyTimeLineMarks::RightFlag);
}

void KyAnimRangeWgt::drawFrames(QPainter& painter)
{
    const KyTimeRange anim = kyScene->getAnimRange();
    kyAnimMarks.drawScene(painter, this, anim.start, anim.end, d->pixelsPerFrame, d->labels);
}

void KyAnimRangeWgt::mousePressEvent(QMouseEvent* event)
{
    // A second press during a drag is ignored, so the drag keeps the marker it began with.
    if (event->button() != Qt::LeftButton || d->dragging || !kyScene) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The start marker is tested first and wins where the two overlap.
    if (d->startMarker.contains(at))
        d->marker = StartMarker;
    else if (d->endMarker.contains(at))
        d->marker = EndMarker;
    else
        d->marker = NoMarker;
    if (d->marker == NoMarker)
        return;
    d->dragging = true;
    KyTimeLineMarks::manipulate(true);
    // The press itself already moves the marker to the frame nearest the pointer.
    dragMarker(at.x());
}

void KyAnimRangeWgt::mouseMoveEvent(QMouseEvent* event)
{
    if (d->dragging)
        dragMarker(event->position().toPoint().x());
}

void KyAnimRangeWgt::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->dragging) {
        event->ignore();
        return;
    }
    d->dragging = false;
    KyTimeLineMarks::manipulate(false);
}

void KyAnimRangeWgt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        kyAnimMarks.applySize(this);
        update();
    }
}

// Finds the frame nearest to x and moves the held marker there. At 2 pixels per frame and an inset
// of 5, x = 56 is 25.5 frames in and gives frame 25, while x = 57 gives 26.
void KyAnimRangeWgt::dragMarker(int x)
{
    if (d->marker == NoMarker)
        return;
    const double p = d->pixelsPerFrame;
    // Frame k is drawn at the marker's inset plus k frames.
    const double offset = double(x - kyAnimMarks.inset(this));
    const double frames = offset / p;
    // With no frames the scale is infinite and the quotient 0. A quotient that is not finite
    // cannot be converted to an integer and counts as 0 too.
    qint64 n = std::isfinite(frames) ? qint64(frames) : 0;
    // Exactly half a frame goes to the lower frame.
    if (offset - double(n) * p > p / 2.0)
        ++n;
    const KyTimeRange anim = kyScene->getAnimRange();
    const KyTimeRange play = kyScene->getPlayRange();
    // A drag far past a long range's end must not wrap around the tick range.
    const qint64 time = std::clamp<qint64>(anim.start + n * kyScene->getTimeStep(),
                                           std::numeric_limits<KyTime>::min(), std::numeric_limits<KyTime>::max());
    // A time that would make the ends meet or cross is dropped, not clamped, so the play range
    // stays as it was and is never empty through a drag.
    if (d->marker == StartMarker && time < play.end)
        kyScene->setPlayRange(KyTimeRange(KyTime(time), play.end));
    else if (d->marker == EndMarker && time > play.start)
        kyScene->setPlayRange(KyTimeRange(play.start, KyTime(time)));
}
