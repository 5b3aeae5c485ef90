/*
 * Edits a set of int properties through one slider, with data flowing both ways. The slider's
 * signals lead to setValue() and the edit slots, which write to the properties; the properties'
 * signals lead back to updateValue(), which reads them all and sets the slider up again. Value
 * changes take that way back through a timer, state changes directly. The slider's signals are
 * blocked during the refresh, so that showing a value never writes one.
 */
#include "interface/kyintpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "interface/kyintpropertyslider.h"
#include "properties/kyintproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>

#include <algorithm>
#include <new>

namespace {

// Int editors show no range wider than this, however wide the properties' are.
constexpr int kyIntEditorLimit = 100000;
constexpr int kyIntEditorRefreshMs = 100;

} // namespace

struct KyIntPropertyWgt::Private
{
    KyIntPropertySlider* slider = nullptr;
    QTimer* timer = nullptr;
    // Worked out afresh by updateValue(); with no properties it keeps its last state.
    bool allLocked = false;
};

KyIntPropertyWgt::KyIntPropertyWgt(QWidget* parent, const char* name)
    : KyNumericPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->slider = new (std::nothrow) KyIntPropertySlider(this, "slider");
    d->timer = new (std::nothrow) QTimer(this);
    if (!d->slider || !d->timer)
        throw QStringLiteral("Out of Memory");
    d->slider->setTextEditable(true);
    d->slider->setShowLabel(true);
    connect(d->slider, &KyIntSlider::valueChanged, this, &KyIntPropertyWgt::setValue);
    connect(d->slider, &KySlider::editStart, this, &KyIntPropertyWgt::startEdit);
    connect(d->slider, &KySlider::editEnd, this, &KyIntPropertyWgt::finishEdit);
    connect(d->slider, &KySlider::editCancelled, this, &KyIntPropertyWgt::cancelEdit);
    // The map button works as the float editor's does.
    connect(d->slider, &KyIntPropertySlider::mapChanged, this, &KyIntPropertyWgt::changeMap);
    d->timer->setSingleShot(true);
    connect(d->timer, &QTimer::timeout, this, &KyIntPropertyWgt::updateValue);
    setFocusPolicy(Qt::TabFocus);
    addWidget(d->slider);
}

KyIntPropertyWgt::~KyIntPropertyWgt() = default;

KyIntPropertySlider* KyIntPropertyWgt::getSlider() const
{
    return d->slider;
}

unsigned int KyIntPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyIntPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The static casts in setValue() and updateValue() rely on this check.
    auto* intProp = qobject_cast<KyIntProperty*>(prop);
    if (!intProp) {
        qWarning("Illegal property type passed to KyIntPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // A property the base refuses gets no connections, so it can't trigger refreshes here.
    if (const unsigned int result = KyNumericPropertyWgt::addProperty(prop))
        return result;
    connect(intProp, &KyProperty::currentValueChanged, this, &KyIntPropertyWgt::propertyChangeNotify);
    connect(intProp, &KyProperty::lockStateChanged, this, &KyIntPropertyWgt::propStateChangeNotify);
    connect(intProp, &KyNumericProperty::minMaxChanged, this, &KyIntPropertyWgt::propStateChangeNotify);
    connect(intProp, &KyNumericProperty::clampedChanged, this, &KyIntPropertyWgt::propStateChangeNotify);
    connect(intProp, &KyProperty::hiddenChanged, this, &KyIntPropertyWgt::propStateChangeNotify);
    // An explicitly hidden editor skips the refresh, because showEvent() does it before the editor
    // appears.
    if (!isExplicitlyHidden())
        updateValue();
    return KY_NO_ERROR;
}

void KyIntPropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyNumericPropertyWgt::removeAllProperties();
    if (!isExplicitlyHidden())
        updateValue();
}

void KyIntPropertyWgt::showControlOnly(bool onOff)
{
    d->slider->setShowLabel(!onOff);
    KyNumericPropertyWgt::showControlOnly(onOff);
}

bool KyIntPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Numeric);
}

void KyIntPropertyWgt::setLevel(int level)
{
    d->slider->setIndent(level * KyStyle::metric(KyStyle::PropertyGroupStepSize, this));
}

void KyIntPropertyWgt::showEvent(QShowEvent* event)
{
    updateValue();
    QWidget::showEvent(event);
}

void KyIntPropertyWgt::setValue(int value)
{
    if (getNumProperties() == 0)
        return;
    // Outside a drag a typed value is one step of its own.
    std::unique_ptr<KyUndoStackHold> local = openLocalHold();
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        auto* prop = static_cast<KyIntProperty*>(it.next());
        // The value goes through each property's own adjustValue(), so one typed number may be
        // stored differently from property to property.
        prop->setValue(prop->adjustValue(value));
    }
    acceptLocalHold(local);
    // Shows what the properties really took, which may differ from the number passed in.
    updateValue();
}

void KyIntPropertyWgt::updateValue()
{
    KyNumericPropertyWgt::updateValue();
    if (getNumProperties() == 0)
        return;
    const auto* first = static_cast<const KyIntProperty*>(getFirstProperty());
    int shown = first->getValue();
    bool multiple = false;
    int min = -kyIntEditorLimit;
    int max = kyIntEditorLimit;
    bool anyClamped = false;
    // Summed in a wider type so that many large int steps don't overflow; the average below drops
    // the fraction, so 1 and 4 give 2.
    long long sensitivity = 0;
    d->allLocked = true;
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        const auto* prop = static_cast<const KyIntProperty*>(it.next());
        if (prop->getValue() != shown)
            multiple = true;
        // Only clamped properties narrow the range: 0 to 10 together with 5 to 20 leaves 5 to 10.
        if (prop->isClamped()) {
            int propMin = 0;
            int propMax = 0;
            prop->getMinMax(propMin, propMax);
            min = std::max(min, propMin);
            max = std::min(max, propMax);
            anyClamped = true;
        }
        sensitivity += prop->getSensitivity();
        d->allLocked = d->allLocked && prop->isLocked();
    }

    {
        // Without the blocker the slider's valueChanged would reach setValue() and overwrite
        // differing properties with the first one's value.
        const QSignalBlocker blocker(d->slider);
        if (anyClamped) {
            // Ranges that meet in a single number also count as having nothing in common: 0 to 5
            // and 5 to 9 give 5 and 5.
            if (min < max) {
                d->slider->setMinMax(min, max);
            } else {
                // No common range: the indeterminate text on 0 to 1 at 1.
                d->slider->setMinMax(0, 1);
                shown = 1;
                multiple = true;
            }
            // Range and clamping are set before the value, because the slider clamps a new value
            // against them.
            d->slider->setClamped(true);
        } else {
            // The slider keeps its earlier range ends here, but values are no longer held to them.
            d->slider->setClamped(false);
        }
        d->slider->setIndeterminate(multiple);
        d->slider->setValue(shown);
        d->slider->setSensitivity(int(sensitivity / getNumProperties()));
        d->slider->update();
    }
    // One unlocked property is enough to keep the slider usable.
    d->slider->setEnabled(!d->allLocked);
}

void KyIntPropertyWgt::updateLabel()
{
    if (const KyProperty* first = getFirstProperty())
        d->slider->setLabel(first->getLabel());
}

void KyIntPropertyWgt::setLayout(NumericLayout layout)
{
    d->slider->setLayout(layout);
}

void KyIntPropertyWgt::setMap(const KyTexture* map, bool indeterminate)
{
    d->slider->setMap(map, indeterminate);
}

void KyIntPropertyWgt::propertyChangeNotify()
{
    // Each change starts the single-shot timer again, so a burst of changes costs one refresh, 100
    // ms after the last of them.
    d->timer->start(kyIntEditorRefreshMs);
}

void KyIntPropertyWgt::propStateChangeNotify()
{
    updateValue();
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void KyIntPropertyWgt::startEdit()
{
    beginPropertyEdit("Undo Stack already being held in KyIntPropertyWgt::startEdit()!");
}

void KyIntPropertyWgt::finishEdit()
{
    finishPropertyEdit();
}

void KyIntPropertyWgt::cancelEdit()
{
    cancelPropertyEdit();
}
