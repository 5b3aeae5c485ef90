#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QtGlobal>

class KyTimeLineLabels;
class QPainter;
class QWidget;

// What both strips of the time line share: the frame numbers and ticks they draw over their range,
// in the style's vocabulary (which marks, a bit set of the flag hint; in which text style; how
// close ticks may come; the primitives of the end ticks and the inner ticks; the strip's height
// and the extent of its markers), their set-up, their repaints on the scene's time changes, and
// the viewport manipulation a drag holds open.
class KYCORE_EXPORT KyTimeLineMarks
{
public:
    // Style flags of the strips' primitives.
    enum : unsigned int {
        NoFlag = 0,
        ActiveFlag = 0x10000,
        LeftFlag = 0x40000,
        RightFlag = 0x80000,
        MajorFlag = 0x100000,
        MinorFlag = 0x200000,
    };
    // Bits of the flag hints.
    enum : int { EndNumbers = 1, Numbers = 2, Ticks = 4 };

    // In this order: the hint, the text style, the two metrics of the ticks, the two primitives
    // and the two metrics of the strip.
    unsigned int flagHint = 0;
    unsigned int textStyle = 0;
    unsigned int minDivSize = 0;
    unsigned int tickWidth = 0;
    unsigned int endTick = 0;
    unsigned int innerTick = 0;
    unsigned int thickness = 0;
    unsigned int extent = 0;

    // Half a marker's extent: how far in from the strip's left end its first frame stands.
    int inset(const QWidget* strip) const;
    // The strip's fixed height, and a width of at least one marker.
    void applySize(QWidget* strip) const;
    // Names the strip, gives it the focus policy and cursor of a strip, and makes it follow the
    // scene (followScene).
    static void setUp(QWidget* strip, const char* name);

    // The tick interval runs through 1, 5, 10, 50, 100, 500 ... frames until ticks lie at least
    // minDistance pixels apart; the label interval is always the next value of that series.
    static void intervals(float pixelsPerFrame, int minDistance, qint64& tick, qint64& label);

    // Draws the marks of the range over the widget's width, the frames pixelsPerFrame apart and
    // the first frame inset pixels in. The numbers come laid out from the strip's own labels.
    void draw(QPainter& painter, const QWidget* widget, KyTime rangeStart, KyTime rangeEnd, KyTime step,
              float pixelsPerFrame, int inset, KyTimeLineLabels& labels) const;
    // The same over the scene's range, at the scene's time step, the first frame at the inset.
    void drawScene(QPainter& painter, const QWidget* strip, KyTime rangeStart, KyTime rangeEnd, float pixelsPerFrame,
                   KyTimeLineLabels& labels) const;

    // The strip repaints whenever the scene's time, time step, play range or animation range
    // changes.
    static void followScene(QWidget* strip);
    // Opens or closes the viewport manipulation of a drag; nothing without a main window.
    static void manipulate(bool start);

    // Draws one of the style's primitives with exactly the given flag.
    static void drawPrimitive(QPainter& painter, const QWidget* widget, unsigned int primitive, const QRect& rect,
                              unsigned int flag);
};
