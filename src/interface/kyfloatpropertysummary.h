#pragma once

#include "base/kycoreexport.h"

class KyFloatSlider;
class KyPropertyWgt;

// What an editor of float properties shows of the properties it edits at once: the first one's
// value and whether any other differs, whether all sit at their default, the range the clamped
// ones have in common, percent display when any shows it, the mean sensitivity, and whether any
// is hidden and all are locked. The editors' own looks, texts and limits stay their own.
class KYCORE_EXPORT KyFloatPropertySummary
{
public:
    // Over the float properties of editor, which has one at least; the range in common starts at
    // -limit to limit.
    KyFloatPropertySummary(const KyPropertyWgt* editor, float limit);

    // Narrows the slider to the range in common. When the clamped ranges do not meet, the slider
    // gets 0 to 1 and the value shown becomes 1, and true comes back.
    bool fitRange(KyFloatSlider* slider);
    // The percent display, the value shown and the sensitivity, then a repaint.
    void showOn(KyFloatSlider* slider) const;

    // Sets every float property of editor to the raw value that gives value once its controllers
    // are applied.
    static void applyValue(const KyPropertyWgt* editor, float value);

    float shown = 0.0f;
    bool multiple = false;
    bool allDefault = true;
    float min = 0.0f;
    float max = 0.0f;
    bool anyClamped = false;
    bool percent = false;
    bool anyHidden = false;
    bool allLocked = true;
    double sensitivity = 0.0;
};
