/*
 * Draws the frame numbers and ticks of a time strip and prepares the widgets that show them. The
 * style decides which marks appear, through a hint read as flags, and how large they are, through
 * metrics. A drawing call turns the time range into frame numbers, picks a spacing that keeps
 * ticks apart, then paints numbers first and ticks after. Strips are connected to the scene's
 * signals, so a change of time, step or range repaints them.
 */
#include "interface/kytimelinemarks.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kytimelinelabels.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

#include <cmath>

// Widens the tick spacing through 1, 5, 10, 50, 100 and so on until ticks stand at least
// minDistance pixels apart; the label spacing stays a multiple of it. At 0.5 pixels per frame and
// a distance of 8, tick 1 fails, and so does 5 with 2.5 pixels, so tick becomes 10. That gives 5
// pixels, still too few, but 50 gives 25, so the result is tick 50 and label 100.
void KyTimeLineMarks::intervals(float pixelsPerFrame, int minDistance, qint64& tick, qint64& label)
{
    tick = 1;
    label = 5;
    const float distance = float(minDistance);
    if (distance <= pixelsPerFrame)
        return;
    // No spacing ever reaches the distance when frames have no width: ticks would pile up.
    if (!(pixelsPerFrame > 0.0f))
        return;
    while (float(tick) * pixelsPerFrame < distance) {
        // Five times is tried before ten times, so the finer spacing wins when it is wide enough.
        if (float(5 * tick) * pixelsPerFrame >= distance) {
            label = 10 * tick;
            tick *= 5;
        } else {
            label = 50 * tick;
            tick *= 10;
        }
    }
}

void KyTimeLineMarks::drawPrimitive(QPainter& painter, const QWidget* widget, unsigned int primitive,
                                    const QRect& rect, unsigned int flag)
{
    QStyleOption option;
    option.initFrom(widget);
    option.rect = rect;
    // Replaces the state that initFrom took from the widget, so the style sees only the given
    // flag.
    option.state = QStyle::State(int(flag));
    widget->style()->drawPrimitive(QStyle::PrimitiveElement(primitive), &option, &painter, widget);
}

void KyTimeLineMarks::draw(QPainter& painter, const QWidget* widget, KyTime rangeStart, KyTime rangeEnd,
                           KyTime step, float pixelsPerFrame, int inset, KyTimeLineLabels& labels) const
{
    const int flags = widget->style()->styleHint(QStyle::StyleHint(flagHint), nullptr, widget);
    // A step of 0 would divide by zero below.
    if (flags == 0 || step <= 0)
        return;
    // Times become frame numbers by whole division: a range of 4800 to 24000 with a step of 160
    // starts at frame 30, spans 120 frames and ends at 150.
    const qint64 first = rangeStart / step;
    const qint64 count = rangeEnd > rangeStart ? (qint64(rangeEnd) - rangeStart) / step : 0;
    const float p = pixelsPerFrame;
    // Inner marks need frames of a finite, positive width.
    const bool spaced = p > 0.0f && std::isfinite(p);
    qint64 tick = 1;
    qint64 label = 5;
    intervals(p, KyStyle::metric(KyStyle::StyleMetric(minDivSize), widget), tick, label);

    const int w = widget->width();
    const int h = widget->height();
    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle(textStyle), widget);
    painter.setFont(text.font);
    painter.setPen(text.color);
    // Must follow the font and pen calls, because the labels take both from the painter as it is
    // now.
    labels.begin(painter);
    const int baseline = QFontMetrics(text.font).ascent();

    if (flags & EndNumbers) {
        labels.draw(painter, 0, baseline, first);
        const qint64 last = rangeEnd / step;
        // Set back by its own width, so the last number ends at the strip's right edge.
        labels.draw(painter, w - labels.width(last), baseline, last);
    }
    if ((flags & Numbers) && spaced) {
        // Here k counts frames from the start of the range and is never 0, so the first frame gets
        // no inner number; the bound leaves out the last. With a first frame of 12 and labels
        // every 5, k starts at 3, which is frame 15.
        for (qint64 k = label - first % label; k < count; k += label) {
            const int half = labels.width(first + k) / 2;
            // Centres the number on its frame: at 4 pixels per frame, k of 3, a width of 14 and an
            // inset of 6, it starts at 12 - 7 + 6 = 11.
            labels.draw(painter, int(p * float(k) - float(half) + float(inset)), baseline, first + k);
        }
    }
    // Ticks come after the numbers, so nothing the style does to the painter here can affect the
    // text.
    if (flags & Ticks) {
        const int t = KyStyle::metric(KyStyle::StyleMetric(tickWidth), widget);
        drawPrimitive(painter, widget, endTick, QRect(inset, 0, t, h), LeftFlag);
        drawPrimitive(painter, widget, endTick, QRect(w - inset - t, 0, t, h), RightFlag);
        if (spaced) {
            for (qint64 k = tick - first % tick; k < count; k += tick) {
                const int x = int(p * float(k) - float(t / 2) + float(inset));
                // Tested on the frame number itself, not on k, so major ticks fall on the numbered
                // frames. From frame 12 with tick 5 and label 10, frame 15 is minor and frame 20
                // major.
                drawPrimitive(painter, widget, innerTick, QRect(x, 0, t, h),
                              (first + k) % label == 0 ? MajorFlag : MinorFlag);
            }
        }
    }
}

int KyTimeLineMarks::inset(const QWidget* strip) const
{
    return KyStyle::metric(KyStyle::StyleMetric(extent), strip) / 2;
}

void KyTimeLineMarks::applySize(QWidget* strip) const
{
    strip->setFixedHeight(KyStyle::metric(KyStyle::StyleMetric(thickness), strip));
    // The inset is half this extent, so even the narrowest strip has room for it at both ends.
    strip->setMinimumWidth(KyStyle::metric(KyStyle::StyleMetric(extent), strip));
}

void KyTimeLineMarks::setUp(QWidget* strip, const char* name)
{
    strip->setObjectName(QLatin1String(name));
    strip->setFocusPolicy(Qt::StrongFocus);
    strip->setCursor(Qt::PointingHandCursor);
    // Each call connects the strip again, so a strip should be set up once.
    followScene(strip);
}

void KyTimeLineMarks::drawScene(QPainter& painter, const QWidget* strip, KyTime rangeStart, KyTime rangeEnd,
                                float pixelsPerFrame, KyTimeLineLabels& labels) const
{
    // Needs the global scene to exist, since its time step is read without a check.
    draw(painter, strip, rangeStart, rangeEnd, kyScene->getTimeStep(), pixelsPerFrame, inset(strip), labels);
}

void KyTimeLineMarks::followScene(QWidget* strip)
{
    if (!kyScene)
        return;
    const auto repaint = [strip]() { strip->update(); };
    // The strip is the connection's context object, so Qt drops the connection when the strip is
    // destroyed and the captured pointer is not used afterwards.
    QObject::connect(kyScene, &KyScene::timeChanged, strip, repaint);
    QObject::connect(kyScene, &KyScene::timeStepChanged, strip, repaint);
    QObject::connect(kyScene, &KyScene::playRangeChanged, strip, repaint);
    QObject::connect(kyScene, &KyScene::animRangeChanged, strip, repaint);
}

void KyTimeLineMarks::manipulate(bool start)
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    if (!viewports)
        return;
    // No count is kept here, so the caller has to match each start with an end.
    if (start)
        viewports->startManipulation();
    else
        viewports->endManipulation();
}
