/*
 * Draws a time strip with a playhead and turns left-button drags on it into scene times. Painting
 * works out the width of a frame in pixels and stores it, and dragging uses it to turn a pointer
 * position back into a frame. Without a sound track the scene's time follows the pointer. With
 * one, the first event of a drag places the sound, later moves either shift the time in silence or
 * play the sound and let the time follow it, and a timer pauses the sound when the moves stop.
 */
#include "interface/kyplayrangewgt.h"

#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"
#include "interface/kytimelinelabels.h"
#include "interface/kytimelinemarks.h"
#include "style/kystyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int kyRateSamples = 10;
// A forward drag that pauses longer than this pauses the sound, and counts as this long.
constexpr int kyScrubPauseMs = 200;

const KyTimeLineMarks kyPlayMarks{KyStyle::PlayRangeFlags,
                                  static_cast<unsigned int>(KyStyle::TextStyle::PlayRange),
                                  KyStyle::PlayRangeMinDivSize,
                                  KyStyle::PlayRangeTickWidth,
                                  KyStyle::PlayRangeTick,
                                  KyStyle::PlayRangeTick,
                                  KyStyle::PlayRangeThickness,
                                  KyStyle::PlayHeadExtent};

// Clamps in 64 bits before the conversion to KyTime. std::clamp needs a lower bound no greater
// than the upper, so a range that ends before it starts shrinks to its start: in 300 to 100 every
// time becomes 300.
KyTime kyClamped(qint64 time, const KyTimeRange& range)
{
    return KyTime(std::clamp<qint64>(time, range.start, std::max(range.start, range.end)));
}

} // namespace

struct KyPlayRangeWgt::Private
{
    bool dragging = false;
    bool firstDragEvent = false;
    float pixelsPerFrame = 1.0f;
    KyTimeLineLabels labels;
    // The pointer's time at the last handled move, neither clamped to the range nor the
    // playhead's, so that the next difference is the pointer's own movement.
    KyTime lastDragTime = 0;
    std::unique_ptr<QTimer> pauseTimer;
    QElapsedTimer steadyClock;
    std::function<qint64()> clock;
    // When the previous forward drag event came, or the drag began.
    qint64 lastEventMs = 0;

    qint64 now() const { return clock ? clock() : steadyClock.elapsed(); }
    std::array<float, kyRateSamples> rateSamples{};
    int sampleIndex = 0;
};

KyPlayRangeWgt::KyPlayRangeWgt(QWidget* parent, const char* name)
    : QWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    KyTimeLineMarks::setUp(this, name);
    kyPlayMarks.applySize(this);
    d->pauseTimer.reset(new (std::nothrow) QTimer);
    if (!d->pauseTimer)
        throw QStringLiteral("Out of Memory");
    connect(d->pauseTimer.get(), &QTimer::timeout, this, &KyPlayRangeWgt::pauseAudio);
    d->steadyClock.start();
}

KyPlayRangeWgt::~KyPlayRangeWgt() = default;

void KyPlayRangeWgt::setClock(std::function<qint64()> clock)
{
    d->clock = std::move(clock);
    // The two clocks may count from unrelated origins, so the reference is taken anew from the one
    // now in force.
    d->lastEventMs = d->now();
}

void KyPlayRangeWgt::pauseAudio()
{
    if (KyAudioClip* audio = kyScene ? kyScene->getAudio() : nullptr)
        audio->pause();
}

void KyPlayRangeWgt::paintEvent(QPaintEvent*)
{
    if (!kyScene)
        return;
    QPainter painter(this);
    const int extent = KyStyle::metric(KyStyle::PlayHeadExtent, this);
    const int w = width();
    const int h = height();
    const KyTimeRange range = kyScene->getPlayRange();
    const KyTime step = kyScene->getTimeStep();
    // The playhead's centre stays half its extent away from both edges, so it is whole at either
    // end. With width 210, extent 10, range 0 to 1000 and time 500, headX is 5 + 500 * 200 / 1000
    // = 105.
    const qint64 span = qint64(range.end) - range.start;
    // A long range times a wide strip leaves 32 bits.
    const int headX = extent / 2
        + (span > 0 ? int((qint64(kyScene->getTime()) - range.start) * (w - extent) / span) : 0);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::PlayRange, QRect(0, 0, headX, h), KyTimeLineMarks::NoFlag);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::PlayRange, QRect(headX, 0, w - headX, h),
                                   KyTimeLineMarks::ActiveFlag);
    const qint64 frames = span > 0 && step > 0 ? span / step : 0;
    // The division is in floating point, so zero frames give an infinite or undefined value, which
    // dragPlayhead turns into frame 0.
    d->pixelsPerFrame = float(w - extent) / float(frames);
    drawFrames(painter);
    KyTimeLineMarks::drawPrimitive(painter, this, KyStyle::PlayHead, QRect(headX - extent / 2, 0, extent, h),
                                   KyTimeLineMarks::NoFlag);
}

void KyPlayRangeWgt::drawFrames(QPainter& painter)
{
    const KyTimeRange range = kyScene->getPlayRange();
    kyPlayMarks.drawScene(painter, this, range.start, range.end, d->pixelsPerFrame, d->labels);
}

void KyPlayRangeWgt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || d->dragging || !kyScene) {
        event->ignore();
        return;
    }
    KyTimeLineMarks::manipulate(true);
    d->dragging = true;
    d->firstDragEvent = true;
    dragPlayhead(event->position().toPoint().x());
}

void KyPlayRangeWgt::mouseMoveEvent(QMouseEvent* event)
{
    if (d->dragging)
        dragPlayhead(event->position().toPoint().x());
}

void KyPlayRangeWgt::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->dragging) {
        event->ignore();
        return;
    }
    if (KyAudioClip* audio = kyScene ? kyScene->getAudio() : nullptr) {
        audio->pause();
        d->pauseTimer->stop();
    }
    d->dragging = false;
    KyTimeLineMarks::manipulate(false);
}

void KyPlayRangeWgt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        kyPlayMarks.applySize(this);
        update();
    }
}

void KyPlayRangeWgt::dragPlayhead(int x)
{
    const KyTimeRange range = kyScene->getPlayRange();
    const KyTime step = kyScene->getTimeStep();
    // Frame k is drawn at the inset plus k frames, so the press is measured from the inset. Frames of
    // no width (a strip no wider than the playhead) put every click on the first frame.
    const int inset = kyPlayMarks.inset(this);
    const double frames = double(x - inset) / double(d->pixelsPerFrame);
    // Adding a half rounds to the nearest frame: with an inset of 6 and 4 pixels to a frame, x =
    // 28 gives 5.5 and so frame 6, x = 27 gives 5.25 and so frame 5.
    const qint64 frame = std::isfinite(frames) ? qint64(frames + 0.5) : 0;
    const qint64 mouse = range.start + frame * step;
    KyAudioClip* audio = kyScene->getAudio();
    if (!audio) {
        kyScene->setTime(kyClamped(mouse, range));
        return;
    }
    const int startFrame = kyScene->getAudioStartFrame();
    const qint64 audioStart = qint64(startFrame) * step;
    // The write index needn't be reset, because after the fill all slots are equal.
    const auto resetSamples = [this]() { d->rateSamples.fill(0.0f); };

    if (d->firstDragEvent) {
        const KyTime time = kyClamped(mouse, range);
        kyScene->setTime(time);
        // The sound's position counts from its own start and is held at 0 before it: with start
        // frame 10 and a step of 160, scene time 2000 gives 400 and 800 gives 0.
        audio->setCurrentPosition(KyTime(std::max<qint64>(0, time - audioStart)));
        audio->setRate(0.0);
        audio->pause();
        resetSamples();
        d->lastEventMs = d->now();
        d->firstDragEvent = false;
        d->lastDragTime = KyTime(mouse);
        return;
    }

    const qint64 delta = mouse - d->lastDragTime;
    // A move within the same frame leaves lastEventMs and the pause timer alone, so its time
    // counts towards the next move that reaches another frame.
    if (delta == 0) {
        d->lastDragTime = KyTime(mouse);
        return;
    }
    if (delta < 0 || kyScene->getFrame() < startFrame || kyScene->getTime() >= audioStart + audio->getLength()) {
        // The shift applies to the playhead's own time, which can differ from the pointer's after
        // scrubbing: with the scene at 480, a pointer move from 1000 to 840 gives 320.
        const KyTime time = kyClamped(kyScene->getTime() + delta, range);
        kyScene->setTime(time);
        audio->pause();
        audio->setCurrentPosition(KyTime(std::max<qint64>(0, time - audioStart)));
        resetSamples();
        d->lastDragTime = KyTime(mouse);
        return;
    }

    // Scrubbing: the sound plays at the mean speed of the last moves, and the playhead follows
    // the sound rather than the mouse.
    const qint64 now = d->now();
    const qint64 ms = std::min<qint64>(now - d->lastEventMs, kyScrubPauseMs);
    d->lastEventMs = now;
    if (ms != 0) {
        const qint64 realTicks = qint64(double(ms) / 1000.0 * kyTicksPerSecond);
        d->rateSamples[size_t(d->sampleIndex)] = float(delta) / float(realTicks);
        d->sampleIndex = (d->sampleIndex + 1) % kyRateSamples;
    }
    // The mean is over all ten slots, cleared ones included, so after a reset a single sample of
    // 1.0 gives a rate of 0.1 and the speed builds up over the moves.
    float sum = 0.0f;
    for (float sample : d->rateSamples)
        sum += sample;
    audio->setRate(double(sum / float(kyRateSamples)));
    audio->play();
    // Starting a running timer again puts off its timeout, so pauseAudio runs when 200 ms pass
    // without another scrubbing move.
    d->pauseTimer->start(kyScrubPauseMs);
    // Whole frames of sound played, plus the start frame, plus one: position 1000, step 160 and
    // start frame 5 give (6 + 5 + 1) * 160 = 1920.
    const qint64 follow = (audio->getCurrentPosition() / step + startFrame + 1) * qint64(step);
    if (follow < kyScene->getTime()) {
        // The sound has run past its end.
        audio->pause();
        audio->setCurrentPosition(audio->getLength());
        kyScene->setTime(KyTime((audio->getLength() / step + startFrame + 1) * qint64(step)));
        return;
    }
    KyTime time = KyTime(follow);
    if (follow > range.end) {
        time = range.end;
        audio->pause();
    } else if (follow < range.start) {
        time = range.start;
    }
    kyScene->setTime(time);
    d->lastDragTime = KyTime(mouse);
}
