/*
 * Converts between the scene times of a play range and the frame numbers in two line edits,
 * dividing or multiplying by the scene's time step.
 */
#include "kypresetrangeedits.h"

#include "elements/kyscene.h"

#include <QtWidgets/QLineEdit>

void KyPresetRangeEdits::showPlayRange(QLineEdit* start, QLineEdit* end)
{
    KyTimeRange play(0, 0);
    KyTime step = 160;
    if (kyScene) {
        play = kyScene->getPlayRange();
        step = kyScene->getTimeStep();
    }
    // A zero step would make the divisions below divide by zero.
    if (step == 0)
        step = 1;
    // With a step of 160, a start time of 4800 shows as 30.
    start->setText(QString::number(play.start / step));
    end->setText(QString::number(play.end / step));
}

KyTimeRange KyPresetRangeEdits::readRange(const QLineEdit* start, const QLineEdit* end)
{
    const KyTime step = kyScene ? kyScene->getTimeStep() : 160;
    return KyTimeRange(start->text().trimmed().toInt() * step, end->text().trimmed().toInt() * step);
}
