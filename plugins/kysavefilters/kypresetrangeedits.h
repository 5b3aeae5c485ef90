#pragma once

#include "base/kytimerange.h"

class QLineEdit;

// The start and end frame fields of a preset options page: they show and take frames, while the
// writers want scene times, so both ways go through the scene's time step.
class KyPresetRangeEdits
{
public:
    // The scene's play range, in frames.
    static void showPlayRange(QLineEdit* start, QLineEdit* end);
    // Text that is not a number reads as frame 0.
    static KyTimeRange readRange(const QLineEdit* start, const QLineEdit* end);
};
