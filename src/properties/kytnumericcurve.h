#pragma once

#include "base/kypropertysettings.h"
#include "base/kytime.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kynumericproperty.h"
#include "properties/kytkeys.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QLatin1String>
#include <QtCore/QMessageLogger>

#include <limits>
#include <utility>

// What the float and int properties do alike over their own number type. The record is the
// property's own (defaultValue, minimum, maximum, sensitivity, keys and the keyed state); the
// section ids, the warnings and the undo items stay each class's own and come in as arguments.

// The record of a float or int property. What an evaluation reads comes first, side by side:
// what the flags, controllers and link leave of an evaluation, kept beside the keys so that a
// plain property answers from this one record (no link that answers for it and no controllers),
// and whether its keys animate it. The limits start open: the lowest and highest V.
template <class V, class Keys, class State>
struct KyTCurveRecord
{
    explicit KyTCurveRecord(V nudge) : sensitivity(nudge) {}

    bool plain = true;
    bool animated = false;
    V defaultValue = 0;
    Keys keys;
    V minimum = std::numeric_limits<V>::lowest();
    V maximum = std::numeric_limits<V>::max();
    V sensitivity;
    State state;
};

// A slave hands over its master's clipboard; otherwise a new Clip of prop, the caller's.
template <class Clip, class P>
KyPropertyClipboard* kyTClipboardOf(const P* prop)
{
    if (KyNumericProperty* master = prop->getAnsweringMaster())
        return master->copyToClipboard();
    return kyPropertyNew<Clip>(prop);
}

// Links are made in pairs of one master and one slave, so a chain is one step long; a longer one
// can only come from damage, and the walk stops there.
constexpr int kyTNumericChainLimit = 64;

// The property of class P at the end of prop's link chain. other becomes the master of another
// class that the chain goes on into there, or null.
template <class P>
P* kyTChainEnd(const P* prop, KyNumericProperty** other, const char* tooLong)
{
    const P* p = prop;
    *other = nullptr;
    for (int step = 0;; ++step) {
        KyNumericProperty* master = p->getAnsweringMaster();
        if (!master)
            break;
        auto* next = qobject_cast<P*>(master);
        if (!next) {
            *other = master;
            break;
        }
        if (step == kyTNumericChainLimit) {
            qWarning("%s", tooLong);
            break;
        }
        p = next;
    }
    return const_cast<P*>(p);
}

// Inside the record's limits; a value that is not ordered (NaN) stays as it is.
template <class Data, class V>
V kyTClampToLimits(const Data& d, V value)
{
    if (value < d.minimum)
        return d.minimum;
    if (value > d.maximum)
        return d.maximum;
    return value;
}

// Whether a property that cannot animate records the whole curve before it changes its one key,
// or leaves that key change to record itself.
enum class KyTStillKey { SnapshotFirst, KeyRecordsItself };

// The value at tm of a property that answers from its own keys and is not locked, clamped as the
// property clamps: an animatable property changes the key at tm or inserts make(tm, value); one
// that cannot animate keeps its value in one key at time 0 and sets nothing while it has no key
// and the value is the default.
template <class P, class Data, class V, class Make>
void kyTSetOwnValue(P* p, Data& d, KyTime tm, V value, Make make, KyTStillKey still)
{
    if (p->isClamped())
        value = kyTClampToLimits(d, value);

    if (p->canAnimate()) {
        int index = 0;
        if (d.keys.findKey(tm, index)) {
            p->setKeyValue(index, value);
            return;
        }
        d.state.pushSnapshot(p);
        d.keys.insert(index, make(tm, value));
        d.state.emitChangedRange(p, kyTKeyChangedRange(d.keys.getValues(), d.keys.count(), index));
        return;
    }

    if (d.keys.count() == 0 && value == d.defaultValue)
        return;
    if (still == KyTStillKey::SnapshotFirst)
        d.state.pushSnapshot(p);
    if (d.keys.count() > 0) {
        p->setKeyValue(0, value);
        return;
    }
    if (still == KyTStillKey::KeyRecordsItself)
        d.state.pushSnapshot(p);
    d.keys.append(make(0, value));
    d.state.emitWholeChange(p);
}

// The value of key i of a property's own keys, clamped as the property clamps; Item(p, i)
// records the key's old value while recording is on.
template <class Item, class P, class Data, class V>
void kyTStoreKeyValue(P* p, Data& d, int i, V value, const char* outOfRange)
{
    if (p->isLocked())
        return;
    if (i < 0 || i >= d.keys.count()) {
        qWarning("%s", outOfRange);
        return;
    }
    if (p->isClamped())
        value = kyTClampToLimits(d, value);
    if (d.keys[i].value == value)
        return;
    if (d.state.canRecord())
        kyUndoStack->push(kyPropertyNew<Item>(p, i));
    d.keys[i].value = value;
    d.state.emitChangedRange(p, kyTKeyChangedRange(d.keys.getValues(), d.keys.count(), i));
}

// New limits, taken in either order: an Item(p) of the old ones goes onto the stack whenever it
// takes items (the recording flag is not asked), then minMaxChanged. Neither the keys nor the
// default are clamped again here.
template <class Item, class P, class Data, class V>
void kyTStoreLimits(P* p, Data& d, V min, V max)
{
    if (max < min)
        std::swap(min, max);
    if (min == d.minimum && max == d.maximum)
        return;
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<Item>(p));
    d.minimum = min;
    d.maximum = max;
    emit p->minMaxChanged();
}

// Exchanges the record's default value and keys with the given ones, as an undo step does.
template <class P, class Data, class V, class Keys>
void kyTExchangeCurve(P* p, Data& d, V& defaultValue, Keys& keys)
{
    std::swap(defaultValue, d.defaultValue);
    const Keys current = d.keys;
    d.keys = keys;
    keys = current;
    d.state.emitWholeChange(p);
}

// ---------------------------------------------------------------------------------------------
// Copying

// The numeric source that a copy into prop takes, or null when it takes nothing: a slave hands
// the copy to its master, and a source that is not numeric, the property itself or a locked
// property take nothing.
template <class P>
KyNumericProperty* kyTCopySource(P* prop, KyProperty* src)
{
    if (KyNumericProperty* master = prop->getAnsweringMaster()) {
        master->copyFrom(src);
        return nullptr;
    }
    if (!src || src == prop || !src->inherits("KyNumericProperty") || prop->isLocked())
        return nullptr;
    return static_cast<KyNumericProperty*>(src);
}

// Before the copied keys go in: the source's map where both take one, no keys, the source's
// clamping.
inline void kyTClearForCopy(KyNumericProperty* prop, const KyNumericProperty* src)
{
    if (prop->isMappable()) {
        if (src->isMappable())
            prop->setMap(src->getMapValue());
        else
            prop->clearMap();
    }
    prop->deleteAllKeys();
    prop->setIsClamped(src->isClamped());
}

// ---------------------------------------------------------------------------------------------
// Attributes

inline const QLatin1String kyTMinAttribute("Min");
inline const QLatin1String kyTMaxAttribute("Max");
inline const QLatin1String kyTSensitivityAttribute("Sensitivity");

inline void kyTPutAttribute(KyPropertySettings& settings, QLatin1String key, double value)
{
    settings.setFloatValue(key, value);
}

inline void kyTPutAttribute(KyPropertySettings& settings, QLatin1String key, int value)
{
    settings.setIntValue(key, value);
}

inline float kyTTakeAttribute(const KyPropertySettings& settings, QLatin1String key, float def)
{
    return float(settings.getFloatValue(key, def));
}

inline int kyTTakeAttribute(const KyPropertySettings& settings, QLatin1String key, int def)
{
    return settings.getIntValue(key, def);
}

// "Min" and "Max" as the property answers them after its link rules, and the given sensitivity.
template <class P, class S>
void kyTPutLimitAttributes(const P* prop, KyPropertySettings& settings, S sensitivity)
{
    kyTPutAttribute(settings, kyTMinAttribute, prop->getMin());
    kyTPutAttribute(settings, kyTMaxAttribute, prop->getMax());
    kyTPutAttribute(settings, kyTSensitivityAttribute, sensitivity);
}

// The limits one side at a time, each against the other side of the property's own record, and
// then the sensitivity; every setting missing keeps what there is, which sensitivity() answers
// for the sensitivity once the limits are in.
template <class V, class P, class Data, class S>
void kyTTakeLimitAttributes(P* prop, const Data& d, const KyPropertySettings& settings, S sensitivity)
{
    prop->setMinMax(kyTTakeAttribute(settings, kyTMinAttribute, V(prop->getMin())), d.maximum);
    prop->setMinMax(d.minimum, kyTTakeAttribute(settings, kyTMaxAttribute, V(prop->getMax())));
    prop->setSensitivity(kyTTakeAttribute(settings, kyTSensitivityAttribute, V(sensitivity())));
}

// ---------------------------------------------------------------------------------------------
// File sections

// The ids of the sections that hold a curve's own numbers.
struct KyTCurveSections
{
    short defaultValue;
    short minimum;
    short maximum;
    short sensitivity;
};

inline void kyTWriteNumberSection(KyOutFile* file, short id, float value)
{
    file->writeFloatSection(id, value);
}

inline void kyTWriteNumberSection(KyOutFile* file, short id, int value)
{
    file->writeIntSection(id, value);
}

inline void kyTReadNumber(KyInFile* file, float& value)
{
    file->readFloat(value);
}

inline void kyTReadNumber(KyInFile* file, int& value)
{
    file->readInt(value);
}

// The default value, the limits and the sensitivity in that order, then the keys section: the
// count and each key as writeKey writes it.
template <class Data, class WriteKey>
void kyTSaveCurve(KyOutFile* file, const Data& d, const KyTCurveSections& ids, short keysId, WriteKey writeKey)
{
    kyTWriteNumberSection(file, ids.defaultValue, d.defaultValue);
    kyTWriteNumberSection(file, ids.minimum, d.minimum);
    kyTWriteNumberSection(file, ids.maximum, d.maximum);
    kyTWriteNumberSection(file, ids.sensitivity, d.sensitivity);
    file->startSection(keysId);
    const int n = d.keys.count();
    file->writeInt(n);
    const auto* keys = d.keys.getValues();
    for (int i = 0; i < n; ++i)
        writeKey(keys[i]);
    file->endSection();
}

// Reads the section when it holds one of the curve's numbers; false for any other.
template <class Data>
bool kyTLoadCurveNumber(KyInFile* file, short sectionId, Data& d, const KyTCurveSections& ids)
{
    if (sectionId == ids.defaultValue)
        kyTReadNumber(file, d.defaultValue);
    else if (sectionId == ids.minimum)
        kyTReadNumber(file, d.minimum);
    else if (sectionId == ids.maximum)
        kyTReadNumber(file, d.maximum);
    else if (sectionId == ids.sensitivity)
        kyTReadNumber(file, d.sensitivity);
    else
        return false;
    return true;
}
