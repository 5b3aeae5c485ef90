#include "interface/kyfloatpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "interface/kyfloatpropertyslider.h"
#include "properties/kyfloatproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>

#include <algorithm>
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
        const QScopedValueRollback<bool> applying(d->applying, true);
        for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
            auto* prop = static_cast<KyFloatProperty*>(it.next());
            prop->setValue(float(prop->adjustValue(value)));
        }
    }
    acceptLocalHold(local);
    updateValue();
}

void KyFloatPropertyWgt::updateValue()
{
    KyNumericPropertyWgt::updateValue();
    if (getNumProperties() == 0)
        return;
    const auto* first = static_cast<const KyFloatProperty*>(getFirstProperty());
    float shown = float(first->getValue());
    bool multiple = false;
    bool allDefault = true;
    float min = -kyFloatEditorLimit;
    float max = kyFloatEditorLimit;
    bool anyClamped = false;
    bool percent = false;
    bool anyHidden = false;
    bool allLocked = true;
    double sensitivity = 0.0;
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        const auto* prop = static_cast<const KyFloatProperty*>(it.next());
        if (float(prop->getValue()) != shown)
            multiple = true;
        if (float(prop->getDefaultValue()) != shown)
            allDefault = false;
        if (prop->isClamped()) {
            float propMin = 0.0f;
            float propMax = 0.0f;
            prop->getMinMax(propMin, propMax);
            min = std::max(min, propMin);
            max = std::min(max, propMax);
            anyClamped = true;
        }
        percent = percent || prop->getDisplayAsPercent();
        anyHidden = anyHidden || prop->isHidden();
        sensitivity += prop->getSensitivity();
        allLocked = allLocked && prop->isLocked();
    }
    sensitivity /= getNumProperties();

    const QSignalBlocker blocker(d->slider);
    bool emptyRange = false;
    if (anyClamped) {
        if (max > min) {
            d->slider->setMinMax(min, max);
            d->slider->setEnabled(true);
        } else {
            d->slider->setMinMax(0.0f, 1.0f);
            shown = 1.0f;
            emptyRange = true;
        }
        d->slider->setClamped(true);
    } else {
        d->slider->setClamped(false);
        d->slider->setEnabled(true);
    }
    // Properties whose ranges do not meet always differ, so an empty range is told first.
    if (emptyRange)
        d->slider->setIndeterminate(true, tr("<Empty Range>"));
    else if (multiple)
        d->slider->setIndeterminate(true, tr("<Multiple>"));
    else
        d->slider->setIndeterminate(false);
    d->slider->setDisplayAsPercent(percent);
    d->slider->setValue(shown);
    d->slider->setSensitivity(float(sensitivity));
    d->slider->update();
    d->slider->setLockedLook(allLocked);
    d->slider->setHiddenLook(anyHidden);
    d->slider->setNoChange(allDefault);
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
    const qint64 left = kyFloatEditorRefreshMs - d->sinceChange.elapsed();
    if (left > 0)
        d->timer->start(int(left));
    else
        updateValue();
}

void KyFloatPropertyWgt::propStateChangeNotify()
{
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
