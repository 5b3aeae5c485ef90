/*
 * Folds the values, ranges and flags of an editor's float properties into one state for a slider.
 * fitRange() belongs before showOn(), because it may replace the value that showOn() passes on.
 * applyValue() goes the other way, from one value to the whole set.
 */
#include "interface/kyfloatpropertysummary.h"

#include "interface/kyfloatslider.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <algorithm>

KyFloatPropertySummary::KyFloatPropertySummary(const KyPropertyWgt* editor, float limit)
    : min(-limit)
    , max(limit)
{
    // The editor must hold at least one property: the first is read here, and the count divides
    // the sensitivity at the end.
    shown = float(static_cast<const KyFloatProperty*>(editor->getFirstProperty())->getValue());
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();) {
        const auto* prop = static_cast<const KyFloatProperty*>(it.next());
        // Unordered values differ too.
        if (float(prop->getValue()) != shown)
            multiple = true;
        if (float(prop->getDefaultValue()) != shown)
            allDefault = false;
        if (prop->isClamped()) {
            float propMin = 0.0f;
            float propMax = 0.0f;
            prop->getMinMax(propMin, propMax);
            // Clamped ranges are intersected: 0 to 10 and 5 to 20 leave 5 to 10, given a wide
            // enough limit.
            min = std::max(min, propMin);
            max = std::min(max, propMax);
            anyClamped = true;
        }
        percent = percent || prop->getDisplayAsPercent();
        anyHidden = anyHidden || prop->isHidden();
        sensitivity += prop->getSensitivity();
        allLocked = allLocked && prop->isLocked();
    }
    // Turns the sum into the average over all the properties.
    sensitivity /= editor->getNumProperties();
}

bool KyFloatPropertySummary::fitRange(KyFloatSlider* slider)
{
    if (!anyClamped)
        return false;
    if (max > min) {
        slider->setMinMax(min, max);
        return false;
    }
    slider->setMinMax(0.0f, 1.0f);
    shown = 1.0f;
    return true;
}

void KyFloatPropertySummary::showOn(KyFloatSlider* slider) const
{
    slider->setDisplayAsPercent(percent);
    slider->setValue(shown);
    slider->setSensitivity(float(sensitivity));
    slider->update();
}

void KyFloatPropertySummary::applyValue(const KyPropertyWgt* editor, float value)
{
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();) {
        auto* prop = static_cast<KyFloatProperty*>(it.next());
        // Each property adjusts the value for itself, so one input may end up stored differently
        // across the set.
        prop->setValue(float(prop->adjustValue(value)));
    }
}
