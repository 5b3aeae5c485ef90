/*
 * Implements an animated whole-number property that answers from its own keys and default value
 * or, while linked, through its master. A read takes the master's answer, or evaluates the keys at
 * a time and runs the result through the controllers. A write goes to the master if there is one,
 * and otherwise stops at the property's own lock. Masters may be int or float properties, and what
 * a float one answers is truncated toward zero. The kyT helpers do much of the work on the record
 * in d, which holds the curve, its limits and the keyed state. Loading runs from startLoad()
 * through loadSection() to finishLoad().
 */
#include "properties/kyintproperty.h"

#include "base/kyerrorcodes.h"
#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/intpropertykeychangeundoitem.h"
#include "properties/intpropertymaxminundoitem.h"
#include "properties/intpropertyvalueundoitem.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintkeyarray.h"
#include "properties/kyintpropertyclipboard.h"
#include "properties/kytkeys.h"
#include "properties/kytkeyedstate.h"
#include "properties/kytnumericcurve.h"
#include "properties/kytpropertyhelpers.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// These numbers mark the sections in saved files. save() and loadSection() must agree on them, and
// a changed number would leave the data in existing files unrecognised.
enum : short {
    kyIntPropertyDefaultSection = 64,
    kyIntPropertyMinSection = 65,
    kyIntPropertyMaxSection = 66,
    kyIntPropertyKeysSection = 67,
    kyIntPropertySensitivitySection = 68,
};

constexpr int kyIntPropertyLowest = std::numeric_limits<int>::min();
constexpr int kyIntPropertyHighest = std::numeric_limits<int>::max();

const KyTCurveSections kyIntPropertySections{
    kyIntPropertyDefaultSection,
    kyIntPropertyMinSection,
    kyIntPropertyMaxSection,
    kyIntPropertySensitivitySection,
};

// A key record in a file: the value and the time.
constexpr qint64 kyIntPropertyKeyRecordBytes = 8;

// Time 0 stands in while there is no scene, so the getters and setters without a time argument
// work then too.
KyTime kyIntPropertySceneTime()
{
    return kyScene ? kyScene->getTime() : 0;
}

} // namespace

// The default value, limits, sensitivity and keys, together with the keyed state that takes undo
// snapshots, sends change signals and tracks loading.
struct KyIntProperty::Private
    : KyTCurveRecord<int, KyIntKeyArray, KyTKeyedState<KyIntProperty, IntPropertyValueUndoItem>>
{
    Private() : KyTCurveRecord(1) {}
};

namespace {

// The messages for bad indices and ranges in the key slots, each with its severity; the one for
// isKeySelected() is only a debug message.
const KyTKeyRules kyIntPropertyKeyRules{
    {QtWarningMsg, "KyIntKey index out of range in KyIntProperty::getKeyTime()"},
    {QtDebugMsg, "Invalid key index passed to KyIntProperty::isKeySelected()"},
    {QtWarningMsg, "Index out of range in KyIntProperty::selectKey."},
    {QtWarningMsg, "Index out of range in KyIntProperty::deleteKeys"},
    {QtWarningMsg, "Invalid range for KyIntProperty::deleteKeys."},
    false,
    false,
};

// The key slots over the property's own keys and keyed state.
template <class Data>
auto kyIntPropertyKeySlots(const KyIntProperty* prop, Data& d)
{
    return KyTKeySlots(prop, prop->getAnsweringMaster(), d.keys, d.state, kyIntPropertyKeyRules);
}

} // namespace

KyIntProperty::KyIntProperty() : d(kyPropertyNew<Private>())
{
    // Fills d->plain and d->animated, which the first value read already depends on.
    evaluationChanged();
}

KyIntProperty::KyIntProperty(const QString& name, bool canAnimate, bool isUserProperty, int defaultValue)
    : KyNumericProperty(name, canAnimate, isUserProperty)
    , d(kyPropertyNew<Private>())
{
    d->defaultValue = defaultValue;
    evaluationChanged();
}

// Caches two answers for the value reads: plain lets getValue() go straight to the keys, and
// animated tells getKeyedValue() whether the time matters. This has to run after a change of
// master, controllers or animatability, or reads carry on with the old answers.
void KyIntProperty::evaluationChanged()
{
    d->plain = !getAnsweringMaster() && !hasControllers();
    d->animated = canAnimate();
}

KyIntProperty::~KyIntProperty()
{
    // The other end hears of it while this property still answers as an int property.
    unlink();
}

// ---------------------------------------------------------------------------------------------
// The link rules, recording and signals

KyIntProperty* KyIntProperty::getIntMaster() const
{
    // Null without a master and also with one of another type, so callers that must tell these
    // apart ask getAnsweringMaster() first.
    KyNumericProperty* master = getAnsweringMaster();
    return master ? qobject_cast<KyIntProperty*>(master) : nullptr;
}

KyFloatProperty* KyIntProperty::getFloatMaster() const
{
    KyNumericProperty* master = getAnsweringMaster();
    return master ? qobject_cast<KyFloatProperty*>(master) : nullptr;
}

// Follows the links to the last int property. If the chain goes on to a property of another type,
// that one comes back in other, which callers set to null beforehand.
KyIntProperty* KyIntProperty::getChainEnd(KyNumericProperty** other) const
{
    return kyTChainEnd(this, other, "Property link chain too long in KyIntProperty, the walk stops");
}

// Applies the limits stored here whether or not clamping is on; callers test isClamped()
// themselves.
int KyIntProperty::clampValue(int value) const
{
    return kyTClampToLimits(*d, value);
}

const KyIntKeyArray& KyIntProperty::getKeys() const
{
    return d->keys;
}

KyIntKeyArray& KyIntProperty::getKeys()
{
    return d->keys;
}

// Reads this property's own record even while a master answers for it, unlike getDefaultValue().
int KyIntProperty::getStoredDefault() const
{
    return d->defaultValue;
}

int KyIntProperty::getStoredKeyValue(int i) const
{
    // An index out of range gives 0 silently, where getKeyValue() would warn.
    return i >= 0 && i < d->keys.count() ? d->keys.getValues()[i].value : 0;
}

void KyIntProperty::getStoredLimits(int& min, int& max) const
{
    min = d->minimum;
    max = d->maximum;
}

void KyIntProperty::exchangeCurve(int& defaultValue, KyIntKeyArray& keys)
{
    kyTExchangeCurve(this, *d, defaultValue, keys);
}

// ---------------------------------------------------------------------------------------------
// Values

int KyIntProperty::getRawValue() const
{
    return getRawValue(kyIntPropertySceneTime());
}

// The value before controllers are applied, taken from the master while one answers.
int KyIntProperty::getRawValue(KyTime tm) const
{
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getRawValue(tm);
        if (const KyFloatProperty* master = getFloatMaster())
            return kyTruncateToInt(master->getRawValue(tm));
    }
    // Also reached with a master that is neither int nor float; the property's own keys answer
    // then.
    return getKeyedValue(tm);
}

int KyIntProperty::getKeyedValue(KyTime tm) const
{
    const int n = d->keys.count();
    // getValueAt() needs at least one key, so an empty array is answered here.
    if (n == 0)
        return d->defaultValue;
    // A property that cannot animate keeps its value in the first key, which holds for any time
    // asked.
    if (!d->animated)
        return d->keys.getValues()[0].value;
    return KyIntKeyArray::getValueAt(d->keys.getValues(), n, tm);
}

int KyIntProperty::applyControllersTo(KyTime tm, bool local) const
{
    if (!hasControllers())
        return getRawValue(tm);
    // Controllers that replace the value start from 0, and the keys are not evaluated at all.
    const double start = replacesValue() ? 0.0 : double(getRawValue(tm));
    // Truncation comes before clamping: a controller result of 7.9 becomes 7, and then 5 if
    // clamping is on with a maximum of 5.
    const int value = kyTruncateToInt(applyControllers(tm, start, local));
    return isClamped() ? clampValue(value) : value;
}

int KyIntProperty::getValue() const
{
    return getValue(kyIntPropertySceneTime());
}

int KyIntProperty::getValue(KyTime tm) const
{
    // With neither master nor controllers the keyed value is final, which spares the checks below.
    // Limits are not applied on this path; applyControllersTo() clamps only what controllers
    // produced.
    if (d->plain) [[likely]]
        return getKeyedValue(tm);
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getValue(tm);
        // The master's finished value is truncated, not its raw one: 2.9 reads as 2 and -2.9 as
        // -2.
        if (const KyFloatProperty* master = getFloatMaster())
            return kyTruncateToInt(master->getValue(tm));
    }
    return applyControllersTo(tm, false);
}

int KyIntProperty::getLocalValue() const
{
    return getLocalValue(kyIntPropertySceneTime());
}

// Takes the same path as getValue(), but asks the master for its local value and passes the local
// flag to the controllers.
int KyIntProperty::getLocalValue(KyTime tm) const
{
    if (d->plain) [[likely]]
        return getKeyedValue(tm);
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getLocalValue(tm);
        if (const KyFloatProperty* master = getFloatMaster())
            return kyTruncateToInt(master->getLocalValue(tm));
    }
    return applyControllersTo(tm, true);
}

int KyIntProperty::adjustValue(int value) const
{
    return adjustValue(kyIntPropertySceneTime(), value);
}

// Runs value backwards through the controllers of the property at the end of the link chain. If
// that end is a float property, its own adjustValue() does the work and the result is truncated.
int KyIntProperty::adjustValue(KyTime tm, int value) const
{
    KyNumericProperty* other = nullptr;
    const KyIntProperty* p = getChainEnd(&other);
    if (const auto* master = qobject_cast<const KyFloatProperty*>(other))
        return kyTruncateToInt(master->adjustValue(tm, float(value)));
    // Without controllers there is nothing to invert, and controllers that replace the value do
    // not build on a stored one, so value comes back unchanged.
    if (!p->hasControllers() || p->replacesValue())
        return value;
    return kyTruncateToInt(p->applyControllersInverse(tm, value, false));
}

void KyIntProperty::setValue(int value)
{
    setValue(kyIntPropertySceneTime(), value);
}

void KyIntProperty::setValue(KyTime tm, int value)
{
    if (getAnsweringMaster()) {
        if (KyIntProperty* master = getIntMaster())
            master->setValue(tm, value);
        else if (KyFloatProperty* master = getFloatMaster())
            master->setValue(tm, float(value));
        // While a master answers, the property's own keys stay untouched, even if the master is
        // neither int nor float.
        return;
    }
    // Tests this property's lock only; a linked write has already gone to the master, which is
    // left to deal with its own.
    if (isLocked())
        return;
    // The value of a property that cannot animate is one key at time 0.
    kyTSetOwnValue(this, *d, tm, value, &KyIntKey::make, KyTStillKey::KeyRecordsItself);
}

// While a master answers, index counts the master's keys, not the ones stored here.
int KyIntProperty::getKeyValue(int index) const
{
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getKeyValue(index);
        if (const KyFloatProperty* master = getFloatMaster())
            return kyTruncateToInt(master->getKeyValue(index));
    }
    if (index < 0 || index >= d->keys.count()) {
        qWarning("Index out of range in KyIntProperty::getKeyValue()");
        return 0;
    }
    return d->keys.getValues()[index].value;
}

void KyIntProperty::setKeyValue(int index, int value)
{
    if (getAnsweringMaster()) {
        if (KyIntProperty* master = getIntMaster())
            master->setKeyValue(index, value);
        else if (KyFloatProperty* master = getFloatMaster())
            master->setKeyValue(index, float(value));
        return;
    }
    kyTStoreKeyValue<IntPropertyKeyChangeUndoItem>(this, *d, index, value,
                                                   "Index out of range in KyIntProperty::setKeyValue()");
}

// ---------------------------------------------------------------------------------------------
// Default value and limits

int KyIntProperty::getDefaultValue() const
{
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getDefaultValue();
        if (const KyFloatProperty* master = getFloatMaster())
            return kyTruncateToInt(master->getDefaultValue());
    }
    return d->defaultValue;
}

void KyIntProperty::setDefaultValue(int value)
{
    if (getAnsweringMaster()) {
        if (KyIntProperty* master = getIntMaster())
            master->setDefaultValue(value);
        else if (KyFloatProperty* master = getFloatMaster())
            master->setDefaultValue(float(value));
        return;
    }
    if (isLocked())
        return;
    // Clamped before the comparison, so that asking for 150 with a maximum and a current default
    // of 100 counts as no change and leaves neither an undo step nor a signal.
    if (isClamped())
        value = clampValue(value);
    if (value == d->defaultValue)
        return;
    // Memorize writes the defaults of int and bool properties beside the float ones; all of them
    // go back with its step.
    d->state.pushSnapshot(this);
    // The snapshot has to be taken before this line to hold the old default, and the signal has to
    // come after it so that listeners read the new one.
    d->defaultValue = value;
    d->state.emitWholeChange(this);
}

bool KyIntProperty::getMinMax(int& min, int& max) const
{
    if (getAnsweringMaster()) {
        if (const KyIntProperty* master = getIntMaster())
            return master->getMinMax(min, max);
        if (const KyFloatProperty* master = getFloatMaster()) {
            float low = 0.0f;
            float high = 0.0f;
            master->getMinMax(low, high);
            min = kyTruncateToInt(low);
            max = kyTruncateToInt(high);
            // Worked out from the truncated limits instead of taken from the master's answer,
            // because a float limit beyond the int range saturates: a maximum of 1e10 becomes
            // 2147483647 and makes this true.
            return min == kyIntPropertyLowest || max == kyIntPropertyHighest;
        }
    }
    min = d->minimum;
    max = d->maximum;
    // True when at least one limit stands at its end of the int range: 0 to 2147483647 gives true,
    // 0 to 100 gives false.
    return min == kyIntPropertyLowest || max == kyIntPropertyHighest;
}

int KyIntProperty::getMin() const
{
    // The end of the chain is asked directly. other stays null when the chain consists of int
    // properties only, and the cast below then fails as intended.
    KyNumericProperty* other = nullptr;
    const KyIntProperty* p = getChainEnd(&other);
    if (const auto* master = qobject_cast<const KyFloatProperty*>(other))
        return kyTruncateToInt(master->getMin());
    return p->d->minimum;
}

int KyIntProperty::getMax() const
{
    KyNumericProperty* other = nullptr;
    const KyIntProperty* p = getChainEnd(&other);
    if (const auto* master = qobject_cast<const KyFloatProperty*>(other))
        return kyTruncateToInt(master->getMax());
    return p->d->maximum;
}

void KyIntProperty::setMin(int value)
{
    setMinMax(value, d->maximum);
}

void KyIntProperty::setMax(int value)
{
    setMinMax(d->minimum, value);
}

void KyIntProperty::setMinMax(int min, int max)
{
    KyNumericProperty* other = nullptr;
    KyIntProperty* p = getChainEnd(&other);
    if (other) {
        // A float holds whole numbers exactly only up to 16777216, so larger limits may be
        // rounded. The highest int becomes 2147483648.0, which kyTruncateToInt() saturates back to
        // 2147483647.
        if (auto* master = qobject_cast<KyFloatProperty*>(other))
            master->setMinMax(float(min), float(max));
        return;
    }
    // The limits in force are those at the end of the chain, so p is changed rather than this
    // property.
    kyTStoreLimits<IntPropertyMaxMinUndoItem>(p, *p->d, min, max);
}

int KyIntProperty::getSensitivity() const
{
    KyNumericProperty* other = nullptr;
    const KyIntProperty* p = getChainEnd(&other);
    if (const auto* master = qobject_cast<const KyFloatProperty*>(other))
        return kyTruncateToInt(master->getSensitivity());
    return p->d->sensitivity;
}

// For a chain that ends at an int property the number goes straight into that property's record,
// with no lock test, undo step or signal.
void KyIntProperty::setSensitivity(int value)
{
    KyNumericProperty* other = nullptr;
    KyIntProperty* p = getChainEnd(&other);
    if (auto* master = qobject_cast<KyFloatProperty*>(other))
        master->setSensitivity(float(value));
    else if (!other)
        p->d->sensitivity = value;
}

QString KyIntProperty::getWidgetClass() const
{
    return QStringLiteral("KyIntPropertyWgt");
}

// ---------------------------------------------------------------------------------------------
// Keys, selection, deletion and editing

KY_KEYED_PROPERTY_SLOTS(KyIntProperty, kyIntPropertyKeySlots(this, *d))

// ---------------------------------------------------------------------------------------------
// Copying and the clipboard

void KyIntProperty::copyFrom(KyProperty* src)
{
    // Null means there is nothing to copy from src, and this property then stays as it is.
    KyNumericProperty* numeric = kyTCopySource(this, src);
    if (!numeric)
        return;
    auto* floatSource = qobject_cast<KyFloatProperty*>(src);
    auto* intSource = qobject_cast<KyIntProperty*>(src);

    // Taken before anything here changes: a source that is this property's own slave answers
    // from these very keys.
    std::vector<KyIntKey> copied;
    int min = kyIntPropertyLowest;
    int max = kyIntPropertyHighest;
    if (floatSource) {
        min = kyTruncateToInt(floatSource->getMin());
        max = kyTruncateToInt(floatSource->getMax());
        // Keys are read through the source's public getters, so a linked source supplies its
        // master's keys.
        for (int i = 0; i < floatSource->getNumKeys(); ++i) {
            const KyTime t = floatSource->getKeyTime(i);
            // The source adjusts each value at that key's own time; the result is then truncated,
            // so 3.7 arrives as 3.
            const double value = floatSource->adjustValue(t, float(floatSource->getKeyValue(i)));
            copied.push_back(KyIntKey::make(t, kyTruncateToInt(value)));
        }
    } else if (intSource) {
        min = intSource->getMin();
        max = intSource->getMax();
        for (int i = 0; i < intSource->getNumKeys(); ++i) {
            const KyTime t = intSource->getKeyTime(i);
            copied.push_back(KyIntKey::make(t, intSource->adjustValue(t, intSource->getKeyValue(i))));
        }
    }

    kyTClearForCopy(this, numeric);
    // A numeric source of another type leads only to the clearing above; no limits or keys are
    // taken from it.
    if (!floatSource && !intSource)
        return;
    // Set before the keys, so that the values stored below meet the source's limits and not the
    // old ones.
    setMinMax(min, max);
    for (const KyIntKey& key : copied)
        setValue(key.time, key.value);
}

KyPropertyClipboard* KyIntProperty::copyToClipboard() const
{
    return kyTClipboardOf<KyIntPropertyClipboard>(this);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void KyIntProperty::getAttributes(KyPropertySettings& settings) const
{
    KyNumericProperty::getAttributes(settings);
    // getSensitivity() is used instead of the stored field, so a linked property reports the
    // number from the end of its chain.
    kyTPutLimitAttributes(this, settings, getSensitivity());
}

void KyIntProperty::setAttributes(const KyPropertySettings& settings)
{
    KyNumericProperty::setAttributes(settings);
    kyTTakeLimitAttributes<int>(this, *d, settings, [this] { return getSensitivity(); });
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyIntProperty::save(KyOutFile* file) const
{
    KyNumericProperty::save(file);
    // Must match what readKeys() reads, in order and in size. The flags are left out, so a
    // selection does not survive saving.
    kyTSaveCurve(file, *d, kyIntPropertySections, kyIntPropertyKeysSection, [file](const KyIntKey& key) {
        file->writeInt(key.value);
        file->writeInt(key.time);
    });
}

void KyIntProperty::startLoad(const KyInFile* file)
{
    KyNumericProperty::startLoad(file);
    // Prepares the keyed state before any section arrives; finishLoad() is its counterpart.
    d->state.startLoad();
}

void KyIntProperty::loadSection(KyInFile* file, short sectionId)
{
    // True when the section was the default value, a limit or the sensitivity. Keys are handled
    // below, and ids unknown here go on to the base class.
    if (kyTLoadCurveNumber(file, sectionId, *d, kyIntPropertySections))
        return;
    if (sectionId == kyIntPropertyKeysSection)
        readKeys(file);
    else
        KyNumericProperty::loadSection(file, sectionId);
}

void KyIntProperty::readKeys(KyInFile* file)
{
    int count = 0;
    if (!d->state.startKeyRead(file, count, d->keys))
        return;
    // The count is held against what the section really has before anything is sized by it.
    const qint64 present = file->getSectionBytesLeft() / kyIntPropertyKeyRecordBytes;
    if (count > present)
        d->state.failLoad(KY_SECTION_LENGTH_EXCEEDED);
    // A count of 1000 with 80 bytes left gives 80 / 8 = 10: those ten keys are still read, while
    // the load is already marked as failed.
    const int n = int(std::min<qint64>(count, present));
    d->keys.setCount(n);
    KyIntKey* keys = d->keys.getValuesUnlocked();
    for (int i = 0; i < n; ++i) {
        // The file record has no flags, so they are set here and loaded keys start out unselected.
        keys[i].flags = 0;
        file->readInt(keys[i].value);
        file->readInt(keys[i].time);
    }
    // The search and the values between keys need strictly increasing times.
    d->keys.sortByTime();
}

unsigned int KyIntProperty::finishLoad(const KyInFile* file)
{
    // The base class finishes first, and its result passes through the keyed state, which was told
    // of a key section that was too short.
    return d->state.finishLoad(KyNumericProperty::finishLoad(file));
}
