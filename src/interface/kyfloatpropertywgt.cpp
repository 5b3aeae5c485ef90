/*
 * Keeps one slider and a set of float properties in step, in both directions. A value from the
 * slider goes through setValue, which writes it to the properties inside an undo hold and then
 * refreshes. Changes the properties report come back through a single-shot timer, while changes of
 * their state refresh at once. Both ways end in updateValue, which condenses the properties into a
 * summary and pushes that into the slider with the slider's signals blocked, so that showing a
 * value does not count as editing it.
 */
#include "interface/kyfloatpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertysummary.h"
#include "properties/kyfloatproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>

#include <new>

namespace {

// Float editors show no range wider than this, however wide the properties' are.
constexpr float kyFloatEditorLimit = 1080.0f;
constexpr int kyFloatEditorRefreshMs = 100;

} // namespace

struct KyFloatPropertyWgt::Private
{
    KyFloatPropertySlider* slider = nullptr;
    QTimer* timer = nullptr;
    // Since the last value change of the properties: a burst restarts no timer for each change,
    // the timer runs on for what is left when it comes due.
    QElapsedTimer sinceChange;
    // While the editor hands a value to its properties: it refreshes right after, so what they
    // report back then needs no refresh of its own.
    bool applying = false;
};

KyFloatPropertyWgt::KyFloatPropertyWgt(QWidget* parent, const char* name)
    : KyNumericPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    // The slider and the timer are children of this widget, so Qt deletes them with it; Private
    // holds plain pointers and must not delete them.
    d->slider = new (std::nothrow) KyFloatPropertySlider(this, "slider");
    d->timer = new (std::nothrow) QTimer(this);
    if (!d->slider || !d->timer)
        throw QStringLiteral("Out of Memory");
    d->slider->setTextEditable(true);
    d->slider->setShowLabel(true);
    connect(d->slider, &KyFloatSlider::valueChanged, this, &KyFloatPropertyWgt::setValue);
    connect(d->slider, &KySlider::editStart, this, &KyFloatPropertyWgt::startEdit);
    connect(d->slider, &KySlider::editEnd, this, &KyFloatPropertyWgt::finishEdit);
    connect(d->slider, &KySlider::editCancelled, this, &KyFloatPropertyWgt::cancelEdit);
    connect(d->slider, &KyFloatPropertySlider::mapChanged, this, &KyFloatPropertyWgt::changeMap);
    // refreshDue starts the timer again itself when time is left, so a repeating timer would
    // refresh without need.
    d->timer->setSingleShot(true);
    connect(d->timer, &QTimer::timeout, this, &KyFloatPropertyWgt::refreshDue);
    setFocusPolicy(Qt::TabFocus);
    addWidget(d->slider);
}

KyFloatPropertyWgt::~KyFloatPropertyWgt() = default;

KyFloatPropertySlider* KyFloatPropertyWgt::getSlider() const
{
    return d->slider;
}

unsigned int KyFloatPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyFloatPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    auto* floatProp = qobject_cast<KyFloatProperty*>(prop);
    if (!floatProp) {
        qWarning("Illegal property type passed to KyFloatPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The base has to accept the property before any signal is connected; a refused one would
    // otherwise go on triggering refreshes of an editor that does not hold it.
    if (const unsigned int result = KyNumericPropertyWgt::addProperty(prop))
        return result;
    connect(floatProp, &KyProperty::currentValueChanged, this, &KyFloatPropertyWgt::propertyChangeNotify);
    connect(floatProp, &KyProperty::lockStateChanged, this, &KyFloatPropertyWgt::propStateChangeNotify);
    connect(floatProp, &KyNumericProperty::minMaxChanged, this, &KyFloatPropertyWgt::propStateChangeNotify);
    connect(floatProp, &KyNumericProperty::clampedChanged, this, &KyFloatPropertyWgt::propStateChangeNotify);
    connect(floatProp, &KyProperty::hiddenChanged, this, &KyFloatPropertyWgt::propStateChangeNotify);
    if (!isExplicitlyHidden())
        updateValue();
    return KY_NO_ERROR;
}

void KyFloatPropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyNumericPropertyWgt::removeAllProperties();
    if (!isExplicitlyHidden())
        updateValue();
}

void KyFloatPropertyWgt::showControlOnly(bool onOff)
{
    d->slider->setShowLabel(!onOff);
    KyNumericPropertyWgt::showControlOnly(onOff);
}

bool KyFloatPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Numeric);
}

void KyFloatPropertyWgt::setLevel(int level)
{
    d->slider->setIndent(level * KyStyle::metric(KyStyle::PropertyGroupStepSize, this));
}

void KyFloatPropertyWgt::setIsMouseOverSlider(bool)
{
}

bool KyFloatPropertyWgt::isMouseOverSlider() const
{
    return false;
}

void KyFloatPropertyWgt::setValue(float value)
{
    if (getNumProperties() == 0)
        return;
    std::unique_ptr<KyUndoStackHold> local = openLocalHold();
    {
        // The flag covers just the writes and falls back at the end of the block. Without it each
        // property's report would start the timer and cause a second refresh after the one below.
        const QScopedValueRollback<bool> applying(d->applying, true);
        KyFloatPropertySummary::applyValue(this, value);
    }
    acceptLocalHold(local);
    updateValue();
}

void KyFloatPropertyWgt::updateValue()
{
    KyNumericPropertyWgt::updateValue();
    if (getNumProperties() == 0)
        return;
    KyFloatPropertySummary summary(this, kyFloatEditorLimit);

    // The slider's valueChanged leads to setValue. Unblocked, showing the first of several
    // differing values would write it to all the properties and wipe out their differences.
    const QSignalBlocker blocker(d->slider);
    // This has to run before showOn, because with an empty range it also replaces the value that
    // showOn hands to the slider.
    const bool emptyRange = summary.fitRange(d->slider);
    // A slider with an empty range keeps its enabled state.
    if (!emptyRange)
        d->slider->setEnabled(true);
    d->slider->setClamped(summary.anyClamped);
    // Properties whose ranges do not meet always differ, so an empty range is told first.
    if (emptyRange)
        d->slider->setIndeterminate(true, tr("<Empty Range>"));
    else if (summary.multiple)
        d->slider->setIndeterminate(true, tr("<Multiple>"));
    else
        d->slider->setIndeterminate(false);
    // The value goes in after the range and the clamp flag: KyFloatSlider clamps what it is given
    // against the state it has at that moment.
    summary.showOn(d->slider);
    d->slider->setLockedLook(summary.allLocked);
    d->slider->setHiddenLook(summary.anyHidden);
    d->slider->setNoChange(summary.allDefault);
}

void KyFloatPropertyWgt::updateLabel()
{
    if (const KyProperty* first = getFirstProperty())
        d->slider->setLabel(first->getLabel());
}

void KyFloatPropertyWgt::setLayout(NumericLayout layout)
{
    d->slider->setLayout(layout);
}

void KyFloatPropertyWgt::setMap(const KyTexture* map, bool indeterminate)
{
    d->slider->setMap(map, indeterminate);
}

void KyFloatPropertyWgt::propertyChangeNotify()
{
    if (d->applying)
        return;
    d->sinceChange.start();
    if (!d->timer->isActive())
        d->timer->start(kyFloatEditorRefreshMs);
}

void KyFloatPropertyWgt::refreshDue()
{
    // Example: with changes at 0 and 60 ms the timer comes due at 100 ms, finds 40 ms elapsed,
    // runs for the remaining 60 and refreshes at 160 ms.
    const qint64 left = kyFloatEditorRefreshMs - d->sinceChange.elapsed();
    if (left > 0)
        d->timer->start(int(left));
    else
        updateValue();
}

void KyFloatPropertyWgt::propStateChangeNotify()
{
    // State changes are neither delayed nor held back by the applying flag.
    updateValue();
    repaint();
}

void KyFloatPropertyWgt::startEdit()
{
    beginPropertyEdit("Undo Stack already being held in KyFloatPropertyWgt::startEdit()!");
}

void KyFloatPropertyWgt::finishEdit()
{
    finishPropertyEdit();
}

void KyFloatPropertyWgt::cancelEdit()
{
    cancelPropertyEdit();
}
