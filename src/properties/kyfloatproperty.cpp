/*
 * Stores a float value as a curve of keys with a default, limits and a sensitivity, and answers
 * for it in the presence of links and controllers. Value calls first settle whose data counts: a
 * linked property hands them to its float or integer master, or walks to the end of the chain.
 * Reading then takes the keyed value, runs the controllers over it and clamps the result, with a
 * short cut when there is neither link nor controller. Edits of keys and default respect the lock,
 * record undo before they change anything and then report the changed time range. Loading collects
 * keys from file sections and sorts them before they are evaluated.
 */
#include "properties/kyfloatproperty.h"

#include "base/kyerrorcodes.h"
#include "base/kypropertysettings.h"
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/floatpropertydefvalchangeundoitem.h"
#include "properties/floatpropertykeychangeundoitem.h"
#include "properties/floatpropertymaxminundoitem.h"
#include "properties/floatpropertyvalchangeundoitem.h"
#include "properties/kyfloatkeyarray.h"
#include "properties/kyfloatpropertyclipboard.h"
#include "properties/kyintkey.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "properties/kytkeyedstate.h"
#include "properties/kytkeys.h"
#include "properties/kytnumericcurve.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

// These ids are handed to the saving code and matched again in loadSection(), so changing a number
// makes stored sections unreadable. Id 67 is accepted on loading, while save() gives 70 for the
// keys.
enum : short {
    kyFloatPropertyDefaultSection = 64,
    kyFloatPropertyMinSection = 65,
    kyFloatPropertyMaxSection = 66,
    kyFloatPropertyLegacyKeysSection = 67,
    kyFloatPropertySensitivitySection = 69,
    kyFloatPropertyKeysSection = 70,
};

const QLatin1String kyFloatPropertyAsPercentKey("AsPercent");

// lowest() is the most negative finite float; min() would be the smallest positive one.
// getMinMax() compares with these two to tell an open limit.
constexpr float kyFloatPropertyLowest = std::numeric_limits<float>::lowest();
constexpr float kyFloatPropertyHighest = std::numeric_limits<float>::max();

const KyTCurveSections kyFloatPropertySections{
    kyFloatPropertyDefaultSection,
    kyFloatPropertyMinSection,
    kyFloatPropertyMaxSection,
    kyFloatPropertySensitivitySection,
};

KyTime kyFloatPropertySceneTime()
{
    // Without a scene the calls that take no time work at time 0.
    return kyScene ? kyScene->getTime() : 0;
}

// One key as another property hands it over, before anything of this one changes.
struct KyFloatPropertyCopiedKey
{
    KyTime time;
    float value;
    KyFloatProperty::InterpolationType type;
    float param0;
    float param1;
    float param2;
};

} // namespace

// The default, limits, sensitivity, keys and the plain and animated marks come from the inherited
// curve record; its keyed state does the recording, signalling and load bookkeeping.
struct KyFloatProperty::Private
    : KyTCurveRecord<float, KyFloatKeyArray, KyTKeyedState<KyFloatProperty, FloatPropertyValChangeUndoItem>>
{
    Private() : KyTCurveRecord(0.01f) {}
};

namespace {

const KyTKeyRules kyFloatPropertyKeyRules{
    {QtWarningMsg, "Index out of range in KyFloatProperty::getKeyTime()"},
    {QtWarningMsg, "Index out of range in KyFloatProperty::isKeySelected."},
    {QtWarningMsg, "Index out of range in KyFloatProperty::selectKey()"},
    {QtWarningMsg, "Index out of range in KyFloatProperty::deleteKeys."},
    {QtWarningMsg, "Invalid range in KyFloatProperty::deleteKeys."},
    true,
    false,
};

// The keyed value of the property's own data, past the link rule.
template <class Data>
double kyFloatPropertyKeyedValue(const Data& d, KyTime tm)
{
    // The empty case must come first, as both reads below need at least one key.
    if (d.keys.count() == 0)
        return d.defaultValue;
    // A property that cannot animate has one value for the whole time line, that of its first key.
    if (!d.animated)
        return d.keys.getValues()[0].value;
    return d.keys.getValueAt(tm);
}

// The key slots over the property's own keys and keyed state.
template <class Data>
auto kyFloatPropertyKeySlots(const KyFloatProperty* prop, Data& d)
{
    return KyTKeySlots(prop, prop->getAnsweringMaster(), d.keys, d.state, kyFloatPropertyKeyRules);
}

} // namespace

KyFloatProperty::KyFloatProperty() : d(new (std::nothrow) Private)
{
    // The allocation does not throw by itself, so a failure arrives here as null and leaves as a
    // QString.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    // getValue() trusts the plain and animated marks, so they have to be right before the first
    // read.
    evaluationChanged();
    // Switching clamping on later pulls the stored values inside the limits.
    connect(this, &KyNumericProperty::clampedChanged, this, &KyFloatProperty::updateClamped);
}

KyFloatProperty::KyFloatProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                 float defaultValue)
    : KyNumericProperty(name, canAnimate, isUserProperty)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    // Written straight into the record: no clamping, undo or signal, since nobody can be connected
    // yet.
    d->defaultValue = defaultValue;
    evaluationChanged();
    connect(this, &KyNumericProperty::clampedChanged, this, &KyFloatProperty::updateClamped);
}

KyFloatProperty::~KyFloatProperty()
{
    // The other end hears of it while this property still answers as a float property.
    unlink();
}

// ---------------------------------------------------------------------------------------------
// The link rules, recording and signals

KyFloatProperty* KyFloatProperty::getFloatMaster() const
{
    // Null both without a master and with one of another type. Callers that must tell the two
    // apart ask getAnsweringMaster() first.
    return qobject_cast<KyFloatProperty*>(getAnsweringMaster());
}

KyIntProperty* KyFloatProperty::getIntMaster() const
{
    KyNumericProperty* master = getAnsweringMaster();
    return master ? qobject_cast<KyIntProperty*>(master) : nullptr;
}

KyIntProperty* KyFloatProperty::getChainInt() const
{
    // Walks to the last float property of the chain and looks at what that one follows. Null when
    // the chain ends in a float property, and also when it ends in a kind that is neither float
    // nor integer.
    bool metOther = false;
    const KyFloatProperty* p = getChainEnd(&metOther);
    return metOther ? p->getIntMaster() : nullptr;
}

KyFloatProperty* KyFloatProperty::getChainEnd(bool* metOther) const
{
    KyNumericProperty* other = nullptr;
    KyFloatProperty* p = kyTChainEnd(this, &other, "Property link chain too long in KyFloatProperty, the walk stops");
    // Set to true but not reset, so callers must start with false.
    if (other && metOther)
        *metOther = true;
    return p;
}

bool KyFloatProperty::canRecord() const
{
    return d->state.canRecord();
}

void KyFloatProperty::pushSnapshot()
{
    d->state.pushSnapshot(this);
}

float KyFloatProperty::clampValue(float value) const
{
    return kyTClampToLimits(*d, value);
}

KyTimeRange KyFloatProperty::getSegmentRange(int i) const
{
    const int n = d->keys.count();
    const KyFloatKey* keys = d->keys.getValues();
    // For keys at 0 and 100, index 0 gives 0 to 100 and index 1 gives 100 to the end of the time
    // line. The index is not checked here; callers have done so.
    return KyTimeRange(keys[i].time, i + 1 < n ? keys[i + 1].time : KyTimeRange::wholeEnd);
}

void KyFloatProperty::emitChangedRange(const KyTimeRange& range)
{
    d->state.emitChangedRange(this, range);
}

void KyFloatProperty::emitWholeChange()
{
    d->state.emitWholeChange(this);
}

const KyFloatKeyArray& KyFloatProperty::getKeyArray() const
{
    // The property's own keys, even while it is linked; the stored default and limits below are
    // read the same way. Calls such as getDefaultValue() follow the chain instead.
    return d->keys;
}

float KyFloatProperty::getStoredDefault() const
{
    return d->defaultValue;
}

void KyFloatProperty::getStoredLimits(float& min, float& max) const
{
    min = d->minimum;
    max = d->maximum;
}

void KyFloatProperty::exchangeCurve(float& defaultValue, KyFloatKeyArray& keys)
{
    kyTExchangeCurve(this, *d, defaultValue, keys);
}

void KyFloatProperty::exchangeDefault(float& defaultValue)
{
    // The swap leaves the former default with the caller, so making the same call again brings it
    // back.
    std::swap(defaultValue, d->defaultValue);
    emitWholeChange();
}

void KyFloatProperty::restoreKeyShape(int i, quint16 typeBits, float param0, float param1, float param2)
{
    // Unlike setKeyInterpolation(), this works on the property's own keys, records no undo and
    // stays quiet about a bad index.
    if (isLocked() || i < 0 || i >= d->keys.count())
        return;
    KyFloatKey& key = d->keys[i];
    // Only bits 4 to 7 are replaced, so the selection survives: a selected linear key, 0x11, given
    // 0x40 becomes 0x41, selected and TCB.
    const quint16 flags = quint16((key.flags & ~KyFloatKey::TypeMask) | (typeBits & KyFloatKey::TypeMask));
    // An unchanged key sends no signal.
    if (flags == key.flags && param0 == key.param0 && param1 == key.param1 && param2 == key.param2)
        return;
    key.flags = flags;
    key.param0 = param0;
    key.param1 = param1;
    key.param2 = param2;
    emitChangedRange(getSegmentRange(i));
}

void KyFloatProperty::updateParent()
{
    emit currentValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Values

void KyFloatProperty::setValue(float value)
{
    setValue(kyFloatPropertySceneTime(), value);
}

void KyFloatProperty::setValue(KyTime tm, float value)
{
    setValue(tm, value, LINEAR_INTERP);
}

void KyFloatProperty::setValue(KyTime tm, float value, KyFloatProperty::InterpolationType interp)
{
    float p0 = 0;
    float p1 = 0;
    float p2 = 0;
    KyFloatKey::defaultParameters(interp, p0, p1, p2);
    setValue(tm, value, interp, p0, p1, p2);
}

void KyFloatProperty::setValue(KyTime tm, float value, KyFloatProperty::InterpolationType interp,
                               float param0, float param1, float param2)
{
    // A linked property stores nothing itself. A float master receives the whole key, an integer
    // master just the time and a converted value, without the curve type. With a master of another
    // kind the call has no effect.
    if (getAnsweringMaster()) {
        if (KyFloatProperty* master = getFloatMaster())
            master->setValue(tm, value, interp, param0, param1, param2);
        else if (KyIntProperty* master = getIntMaster())
            master->setValue(tm, kyTruncateToInt(value));
        return;
    }
    if (isLocked())
        return;
    // The value of a property that cannot animate is one key at time 0.
    const auto make = [interp, param0, param1, param2](KyTime t, float v) {
        // The new key carries nothing but its type bits, so it starts unselected.
        return KyFloatKey::make(t, v, interp, param0, param1, param2);
    };
    kyTSetOwnValue(this, *d, tm, value, make, KyTStillKey::SnapshotFirst);
}

void KyFloatProperty::setLinearKeys(const TimedValue* keys, int count)
{
    if (!keys || count <= 0)
        return;
    const int before = d->keys.count();
    // Appending directly is possible when the keys are this property's own, may be changed and can
    // animate. Otherwise the keys go one by one through setValue(), which sorts out links and the
    // lock.
    bool append = !getAnsweringMaster() && !isLocked() && canAnimate();
    // The array must stay strictly increasing. After a last key at 100, new keys at 110 and 120
    // can be appended; a first new key at 100 would be a duplicate and takes the slow way.
    if (append && before > 0 && keys[0].time <= d->keys.getValues()[before - 1].time)
        append = false;
    // The same rule among the new keys: two equal or falling times end the fast path.
    for (int i = 1; append && i < count; ++i)
        append = keys[i - 1].time < keys[i].time;
    if (!append) {
        for (int i = 0; i < count; ++i)
            setValue(keys[i].time, keys[i].value);
        return;
    }
    float p0 = 0;
    float p1 = 0;
    float p2 = 0;
    KyFloatKey::defaultParameters(LINEAR_INTERP, p0, p1, p2);
    const bool clamped = isClamped();
    // One snapshot before the first append covers the batch, so it is undone in one step.
    pushSnapshot();
    // Room for the old and new keys together, so that the loop need not grow the array.
    d->keys.preSize(before + count);
    for (int i = 0; i < count; ++i) {
        const float value = clamped ? clampValue(keys[i].value) : keys[i].value;
        d->keys.append(KyFloatKey::make(keys[i].time, value, LINEAR_INTERP, p0, p1, p2));
    }
    // What the keys set one by one would have reported: the whole time line for a first key,
    // else from the last key before them on.
    emitChangedRange(before == 0 ? KyTimeRange::wholeTimeLine()
                                 : KyTimeRange(d->keys.getValues()[before - 1].time, KyTimeRange::wholeEnd));
}

void KyFloatProperty::reserveKeys(int count)
{
    // A slave's keys are its master's.
    if (getAnsweringMaster()) {
        if (KyFloatProperty* master = getFloatMaster())
            master->reserveKeys(count);
        // Room is passed on to a float master; for another kind of master the request is dropped.
        return;
    }
    // A count no larger than the present one asks for nothing, and a property that cannot animate
    // keeps a single key.
    if (canAnimate() && count > d->keys.count())
        d->keys.preSize(count);
}

double KyFloatProperty::getRawValue() const
{
    return getRawValue(kyFloatPropertySceneTime());
}

double KyFloatProperty::getRawValue(KyTime tm) const
{
    // The value before controllers, taken from the master when there is one. A master that is
    // neither float nor integer falls through to this property's own keys.
    if (getAnsweringMaster()) {
        if (const KyFloatProperty* master = getFloatMaster())
            return master->getRawValue(tm);
        if (const KyIntProperty* master = getIntMaster())
            return master->getRawValue(tm);
    }
    return kyFloatPropertyKeyedValue(*d, tm);
}

double KyFloatProperty::getValue() const
{
    return getValue(kyFloatPropertySceneTime());
}

double KyFloatProperty::getLocalValue() const
{
    return getLocalValue(kyFloatPropertySceneTime());
}

double KyFloatProperty::getValue(KyTime tm) const
{
    // One stored mark stands for two questions, whether there is a master and whether there are
    // controllers, and so keeps the common read short.
    if (d->plain) [[likely]]
        return kyFloatPropertyKeyedValue(*d, tm);
    return getControlledValue(tm, false);
}

double KyFloatProperty::getLocalValue(KyTime tm) const
{
    if (d->plain) [[likely]]
        return kyFloatPropertyKeyedValue(*d, tm);
    return getControlledValue(tm, true);
}

void KyFloatProperty::evaluationChanged()
{
    // Both marks are copies of outside state. This has to run again after a change of link,
    // controllers or animation, or reads would go on taking the old path.
    d->plain = !getAnsweringMaster() && !hasControllers();
    d->animated = canAnimate();
}

double KyFloatProperty::getControlledValue(KyTime tm, bool local) const
{
    // The master applies its own controllers and limits; those of this property are not used while
    // it is linked to a float or integer master.
    if (getAnsweringMaster()) {
        if (const KyFloatProperty* master = getFloatMaster())
            return local ? master->getLocalValue(tm) : master->getValue(tm);
        if (const KyIntProperty* master = getIntMaster())
            return local ? master->getLocalValue(tm) : master->getValue(tm);
    }
    // Without controllers the keyed value is the value, inside the limits or not.
    if (!hasControllers())
        return kyFloatPropertyKeyedValue(*d, tm);
    // Controllers that replace the value do not look at the keys, so the curve is not evaluated
    // for them and 0 goes in.
    double value = applyControllers(tm, replacesValue() ? 0.0 : kyFloatPropertyKeyedValue(*d, tm), local);
    // The limits act on the controlled result: with limits 0 and 1, a controlled value of 1.3 is
    // returned as 1. The stored keys are not touched.
    if (isClamped()) {
        if (value < d->minimum)
            value = d->minimum;
        if (value > d->maximum)
            value = d->maximum;
    }
    return value;
}

double KyFloatProperty::adjustValue(float value) const
{
    return adjustValue(kyFloatPropertySceneTime(), value);
}

double KyFloatProperty::adjustValue(KyTime tm, float value) const
{
    if (getAnsweringMaster()) {
        if (const KyFloatProperty* master = getFloatMaster())
            return master->adjustValue(tm, value);
        if (const KyIntProperty* master = getIntMaster())
            return master->adjustValue(tm, kyTruncateToInt(value));
        return value;
    }
    // Controllers that replace the value leave nothing to work back to, so the value is returned
    // as it came.
    if (!hasControllers() || replacesValue())
        return value;
    // Runs the value backwards through the controllers, to get what has to be stored as a key for
    // it to show. The false asks for the same non-local evaluation that getValue() uses.
    return applyControllersInverse(tm, value, false);
}

double KyFloatProperty::getKeyValue(int i) const
{
    // An integer property at the end of the chain holds the keys that count, so it is asked before
    // the float properties.
    if (const KyIntProperty* master = getChainInt())
        return master->getKeyValue(i);
    const KyFloatProperty* p = getChainEnd(nullptr);
    // Checked against the keys of the chain end, which may be more or fewer than this property's
    // own.
    if (i < 0 || i >= p->d->keys.count()) {
        qWarning("Index out of range in KyFloatProperty::getKeyValue.");
        return 0.0;
    }
    return p->d->keys.getValues()[i].value;
}

void KyFloatProperty::setKeyValue(int i, float value)
{
    if (KyIntProperty* master = getChainInt()) {
        master->setKeyValue(i, kyTruncateToInt(value));
        return;
    }
    bool metOther = false;
    KyFloatProperty* p = getChainEnd(&metOther);
    // Integer ends were dealt with above, so a foreign end here is of yet another kind, and
    // nothing is stored.
    if (!metOther)
        kyTStoreKeyValue<FloatPropertyKeyChangeUndoItem>(p, *p->d, i, value,
                                                         "Index out of range in KyFloatProperty::setKeyValue()");
}

KyFloatProperty::InterpolationType KyFloatProperty::getKeyInterpolationType(int i) const
{
    return getKeyInterpolationType(i, nullptr);
}

KyFloatProperty::InterpolationType KyFloatProperty::getKeyInterpolationType(int i, float* param0,
                                                                            float* param1,
                                                                            float* param2) const
{
    const KyFloatProperty* p = getChainEnd(nullptr);
    // On a bad index the parameters the caller passed are left unwritten, so they need a starting
    // value.
    if (i < 0 || i >= p->d->keys.count()) {
        qWarning("Index out of range in KyFloatProperty::getKeyInterpolationType.");
        return LINEAR_INTERP;
    }
    const KyFloatKey& key = p->d->keys.getValues()[i];
    // Each pointer may be null; the short overload passes just one null and leaves the others to
    // their defaults.
    if (param0)
        *param0 = key.param0;
    if (param1)
        *param1 = key.param1;
    if (param2)
        *param2 = key.param2;
    return InterpolationType(key.getInterpolationType());
}

void KyFloatProperty::setKeyInterpolation(int i, KyFloatProperty::InterpolationType type)
{
    float p0 = 0;
    float p1 = 0;
    float p2 = 0;
    KyFloatKey::defaultParameters(type, p0, p1, p2);
    setKeyInterpolation(i, type, p0, p1, p2);
}

void KyFloatProperty::setKeyInterpolation(int i, KyFloatProperty::InterpolationType type,
                                          float param0, float param1, float param2)
{
    // Curve types are set on float keys, so the call goes on along float masters and ends without
    // effect at another kind.
    if (getAnsweringMaster()) {
        if (KyFloatProperty* master = getFloatMaster())
            master->setKeyInterpolation(i, type, param0, param1, param2);
        return;
    }
    if (isLocked())
        return;
    const int n = d->keys.count();
    if (i < 0 || i >= n) {
        qWarning("Index out of range in KyFloatProperty::setKeyInterpolation()");
        return;
    }
    // Pushed before the key changes, so the old type and parameters are still in place when the
    // item is built.
    if (canRecord())
        kyUndoStack->push(kyPropertyNew<FloatPropertyKeyChangeUndoItem>(this, i));
    KyFloatKey& key = d->keys[i];
    // Replaces the type bits alone; a selected key stays selected.
    key.setInterpolationType(type);
    key.param0 = param0;
    key.param1 = param1;
    key.param2 = param2;
    // Reports the stretch that starts at this key, up to the next key or the end of the time line.
    emitChangedRange(getSegmentRange(i));
}

// ---------------------------------------------------------------------------------------------
// Default value, limits and display

double KyFloatProperty::getDefaultValue() const
{
    if (const KyIntProperty* master = getChainInt())
        return master->getDefaultValue();
    return getChainEnd(nullptr)->d->defaultValue;
}

void KyFloatProperty::setDefaultValue(float value)
{
    if (KyIntProperty* master = getChainInt()) {
        master->setDefaultValue(kyTruncateToInt(value));
        return;
    }
    bool metOther = false;
    KyFloatProperty* p = getChainEnd(&metOther);
    // It is the lock of the chain end that counts, since its default is the one to change.
    if (metOther || p->isLocked())
        return;
    // The default is held inside the limits whether or not clamping is on: with limits 0 and 1,
    // setting 1.5 stores 1. Comparing afterwards means that a second 1.5 adds no undo step and no
    // signal.
    value = std::min(std::max(value, p->d->minimum), p->d->maximum);
    if (value == p->d->defaultValue)
        return;
    if (p->canRecord())
        kyUndoStack->push(kyPropertyNew<FloatPropertyDefValChangeUndoItem>(p));
    p->d->defaultValue = value;
    p->emitWholeChange();
}

double KyFloatProperty::getMin() const
{
    if (const KyIntProperty* master = getChainInt())
        return master->getMin();
    return getChainEnd(nullptr)->d->minimum;
}

double KyFloatProperty::getMax() const
{
    if (const KyIntProperty* master = getChainInt())
        return master->getMax();
    return getChainEnd(nullptr)->d->maximum;
}

bool KyFloatProperty::getMinMax(float& min, float& max) const
{
    if (const KyIntProperty* master = getChainInt()) {
        int low = 0;
        int high = 0;
        // The integer master judges by its own bounds whether a side is open. The converted
        // numbers could not tell: 2147483647 becomes 2147483648 as a float.
        const bool open = master->getMinMax(low, high);
        min = float(low);
        max = float(high);
        return open;
    }
    const KyFloatProperty* p = getChainEnd(nullptr);
    min = p->d->minimum;
    max = p->d->maximum;
    // True when at least one side is open. Exact comparison is enough, as an open side holds the
    // very constant.
    return min == kyFloatPropertyLowest || max == kyFloatPropertyHighest;
}

void KyFloatProperty::setMin(float value)
{
    setMinMax(value, d->maximum);
}

void KyFloatProperty::setMax(float value)
{
    setMinMax(d->minimum, value);
}

void KyFloatProperty::setMinMax(float min, float max)
{
    if (KyIntProperty* master = getChainInt()) {
        master->setMinMax(kyTruncateToInt(min), kyTruncateToInt(max));
        return;
    }
    bool metOther = false;
    KyFloatProperty* p = getChainEnd(&metOther);
    // Reached for a chain that ends in a float property; the limits of the end are changed, which
    // the properties linked to it then read.
    if (!metOther)
        kyTStoreLimits<FloatPropertyMaxMinUndoItem>(p, *p->d, min, max);
}

double KyFloatProperty::getSensitivity() const
{
    if (const KyIntProperty* master = getChainInt())
        return master->getSensitivity();
    return getChainEnd(nullptr)->d->sensitivity;
}

void KyFloatProperty::setSensitivity(float value)
{
    if (KyIntProperty* master = getChainInt()) {
        master->setSensitivity(kyTruncateToInt(value));
        return;
    }
    bool metOther = false;
    KyFloatProperty* p = getChainEnd(&metOther);
    // A matter of how the value is handled in the interface: it is stored without a lock test,
    // undo step or signal.
    if (!metOther)
        p->d->sensitivity = value;
}

bool KyFloatProperty::getDisplayAsPercent() const
{
    return getFlags() & DisplayAsPercentFlag;
}

void KyFloatProperty::setDisplayAsPercent(bool onOff)
{
    // The signal goes out for real changes only. The flag is this property's own, linked or not.
    if (getDisplayAsPercent() == onOff)
        return;
    setNumericFlag(DisplayAsPercentFlag, onOff);
    emit displayAsPercentChanged();
}

QString KyFloatProperty::getWidgetClass() const
{
    return QStringLiteral("KyFloatPropertyWgt");
}

// ---------------------------------------------------------------------------------------------
// Arithmetic on the whole curve

void KyFloatProperty::scaleOrShift(float factor, float amount, bool applyToDefault)
{
    bool metOther = false;
    KyFloatProperty* p = getChainEnd(&metOther);
    // Factor 1 with amount 0 would change nothing, so no signal is sent. A chain that ends in
    // another kind of property is left alone.
    if (metOther || (factor == 1.0f && amount == 0.0f))
        return;
    // Scaling comes before shifting: factor 2 and amount 3 turn 5 into 13. The callers here use
    // one of the two and pass the neutral number for the other.
    const auto change = [factor, amount](float& value) {
        if (factor != 1.0f)
            value *= factor;
        if (amount != 0.0f)
            value += amount;
    };
    if (applyToDefault)
        change(p->d->defaultValue);
    KyFloatKey* keys = p->d->keys.getValuesUnlocked();
    for (int i = 0; i < p->d->keys.count(); ++i)
        change(keys[i].value);
    // Sent by the chain end, whose keys have changed, and not by the property that was called.
    emit p->currentValueChanged();
    emit p->valueChanged(KyTimeRange::wholeTimeLine());
}

void KyFloatProperty::multiply(float factor, bool applyToDefault)
{
    scaleOrShift(factor, 0.0f, applyToDefault);
}

void KyFloatProperty::divide(float divisor, bool applyToDefault)
{
    // The reciprocal of 0 would spread infinities over the curve.
    if (divisor == 0.0f) {
        qWarning("KyFloatProperty::divide() called with 0!");
        return;
    }
    // Dividing by 4 multiplies by 0.25. The reciprocal is worked out in double and then rounded to
    // float once.
    multiply(float(1.0 / double(divisor)), applyToDefault);
}

void KyFloatProperty::add(float amount, bool applyToDefault)
{
    scaleOrShift(1.0f, amount, applyToDefault);
}

void KyFloatProperty::subtract(float amount, bool applyToDefault)
{
    add(-amount, applyToDefault);
}

void KyFloatProperty::updateClamped(bool onOff)
{
    // Switching clamping off leaves the values where they are; what was cut off does not come
    // back.
    if (!onOff)
        return;
    bool changed = false;
    const auto clamp = [this, &changed](float& value) {
        // Values inside the limits return before the snapshot, so a curve that already fits gives
        // neither an undo step nor a signal. With limits 0 and 1, keys 0.5, 1.4 and 2 become 0.5,
        // 1 and 1, the snapshot being taken at 1.4.
        if (!(value < d->minimum) && !(value > d->maximum))
            return;
        // One snapshot, taken before the first change, holds the whole curve as it was.
        if (!changed)
            pushSnapshot();
        changed = true;
        value = clampValue(value);
    };
    clamp(d->defaultValue);
    KyFloatKey* keys = d->keys.getValuesUnlocked();
    for (int i = 0; i < d->keys.count(); ++i)
        clamp(keys[i].value);
    // One report for the whole pass, after the last key is in place.
    if (changed)
        emitWholeChange();
}

// ---------------------------------------------------------------------------------------------
// Keys, selection, deletion and editing

KY_KEYED_PROPERTY_SLOTS(KyFloatProperty, kyFloatPropertyKeySlots(this, *d))

// ---------------------------------------------------------------------------------------------
// Copying and the clipboard

void KyFloatProperty::copyFrom(KyProperty* src)
{
    KyNumericProperty* numeric = kyTCopySource(this, src);
    if (!numeric)
        return;
    // At most one of the two casts succeeds; a numeric source of a third kind leaves both null and
    // copied empty.
    auto* source = qobject_cast<KyFloatProperty*>(src);
    auto* intSource = qobject_cast<KyIntProperty*>(src);

    // Taken before anything here changes: a source that is this property's own slave answers
    // from these very keys.
    std::vector<KyFloatPropertyCopiedKey> copied;
    if (intSource) {
        for (int i = 0; i < intSource->getNumKeys(); ++i) {
            const KyTime t = intSource->getKeyTime(i);
            // Integer keys arrive as linear ones. The key value goes through the source's
            // adjustValue(), the way back through its controllers, before it is kept.
            copied.push_back({t, float(intSource->adjustValue(t, intSource->getKeyValue(i))), LINEAR_INTERP,
                              0.0f, 0.0f, 0.0f});
        }
    }
    if (source) {
        const int n = source->getNumKeys();
        copied.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            // Cleared first, because getKeyInterpolationType() leaves the parameters alone when it
            // finds no key at the index.
            KyFloatPropertyCopiedKey key{};
            key.type = source->getKeyInterpolationType(i, &key.param0, &key.param1, &key.param2);
            key.time = source->getKeyTime(i);
            key.value = float(source->adjustValue(key.time, float(source->getKeyValue(i))));
            copied.push_back(key);
        }
    }

    kyTClearForCopy(this, numeric);
    // The limits go in before the keys, so that any clamping of the keys set below works with the
    // copied limits. A source of a third kind has no limits or keys to give here and stops at the
    // return.
    if (intSource)
        setMinMax(float(intSource->getMin()), float(intSource->getMax()));
    else if (source)
        setMinMax(float(source->getMin()), float(source->getMax()));
    else
        return;
    // Through the normal setter with type and parameters, so link and lock rules hold for copied
    // keys too.
    for (const KyFloatPropertyCopiedKey& key : copied)
        setValue(key.time, key.value, key.type, key.param0, key.param1, key.param2);
}

KyPropertyClipboard* KyFloatProperty::copyToClipboard() const
{
    return kyTClipboardOf<KyFloatPropertyClipboard>(this);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void KyFloatProperty::getAttributes(KyPropertySettings& settings) const
{
    KyNumericProperty::getAttributes(settings);
    kyTPutLimitAttributes(this, settings, d->sensitivity);
    settings.setBoolValue(kyFloatPropertyAsPercentKey, getDisplayAsPercent());
}

void KyFloatProperty::setAttributes(const KyPropertySettings& settings)
{
    KyNumericProperty::setAttributes(settings);
    kyTTakeLimitAttributes<float>(this, *d, settings, [this] { return d->sensitivity; });
    // The present setting is the fallback, so settings without this entry leave the display as it
    // is.
    setDisplayAsPercent(settings.getBoolValue(kyFloatPropertyAsPercentKey, getDisplayAsPercent()));
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyFloatProperty::save(KyOutFile* file) const
{
    KyNumericProperty::save(file);
    kyTSaveCurve(file, *d, kyFloatPropertySections, kyFloatPropertyKeysSection, [file](const KyFloatKey& key) {
        file->writeFloat(key.value);
        file->writeInt(key.time);
        file->writeUShort(key.flags);
        // A key takes 10 bytes for value, time and flags, plus 12 for a TCB segment or 8 for a
        // Hermite one. readKeys() works out the length from the same two bits in the same order;
        // if the two differ, the reader loses its place.
        if (key.flags & KyFloatKey::TcbFlag) {
            const float params[] = {key.param0, key.param1, key.param2};
            file->writeFloats(params, 3);
        } else if (key.flags & KyFloatKey::HermiteFlag) {
            const float params[] = {key.param0, key.param1};
            file->writeFloats(params, 2);
        }
    });
}

void KyFloatProperty::startLoad(const KyInFile* file)
{
    KyNumericProperty::startLoad(file);
    d->state.startLoad();
}

void KyFloatProperty::loadSection(KyInFile* file, short sectionId)
{
    // The default, limits and sensitivity are tried first; what they do not claim is a key section
    // or belongs to the base class.
    if (kyTLoadCurveNumber(file, sectionId, *d, kyFloatPropertySections))
        return;
    switch (sectionId) {
    case kyFloatPropertyKeysSection:
        readKeys(file, false);
        break;
    case kyFloatPropertyLegacyKeysSection:
        readKeys(file, true);
        break;
    default:
        // Ids unknown here must reach the base class, whose own sections arrive through this
        // method as well.
        KyNumericProperty::loadSection(file, sectionId);
        break;
    }
}

void KyFloatProperty::readKeys(KyInFile* file, bool legacy)
{
    int count = 0;
    // Nothing is read when the start of the section is refused.
    if (!d->state.startKeyRead(file, count, d->keys))
        return;
    // A record holds at least a value, a time and, in the current form, the flags: the count is
    // held against what the section really has before anything is sized by it.
    const qint64 smallest = legacy ? 8 : 10;
    // A stated count of 1000000 with 200 bytes left makes room for 20 current keys, not a million.
    d->keys.preSize(int(std::min<qint64>(count, file->getSectionBytesLeft() / smallest)));
    for (int i = 0; i < count; ++i) {
        // Tested for each key, since TCB and Hermite keys are longer than the smallest record. A
        // short section notes the error and ends the loop; the keys read so far stay.
        if (file->getSectionBytesLeft() < smallest) {
            d->state.failLoad(KY_SECTION_LENGTH_EXCEEDED);
            break;
        }
        // The older form stores value and time alone, so its keys keep this linear flag and zero
        // parameters.
        KyFloatKey key{0.0f, 0, 0.0f, 0.0f, 0.0f, KyFloatKey::LinearFlag};
        file->readFloat(key.value);
        file->readInt(key.time);
        if (!legacy) {
            file->readUShort(key.flags);
            const int params = key.flags & KyFloatKey::TcbFlag ? 3 : key.flags & KyFloatKey::HermiteFlag ? 2 : 0;
            // The flags just read decide how much more must follow: 12 bytes for TCB, 8 for
            // Hermite, none otherwise.
            if (file->getSectionBytesLeft() < 4 * params) {
                d->state.failLoad(KY_SECTION_LENGTH_EXCEEDED);
                break;
            }
            // Parameters that the file does not hold stay 0.
            float values[3] = {0.0f, 0.0f, 0.0f};
            file->readFloats(values, params);
            key.param0 = values[0];
            key.param1 = values[1];
            key.param2 = values[2];
        }
        d->keys.append(key);
    }
    // The search and the curve need strictly increasing times.
    d->keys.sortByTime();
}

unsigned int KyFloatProperty::finishLoad(const KyInFile* file)
{
    // The base class finishes first, and its result goes into the load state, which was also told
    // of the errors met while reading keys.
    return d->state.finishLoad(KyNumericProperty::finishLoad(file));
}
