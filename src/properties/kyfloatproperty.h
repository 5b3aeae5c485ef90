#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "base/kytimerange.h"
#include "properties/kynumericproperty.h"

#include <QtCore/QString>

#include <memory>

class KyFloatKeyArray;
class KyIntProperty;
class KyFloatPropertyClipboard;
class FloatPropertyDefValChangeUndoItem;
class FloatPropertyKeyChangeUndoItem;
class FloatPropertyMaxMinUndoItem;
class FloatPropertyValChangeUndoItem;

// The animatable floating-point value of the system: positions, rotations, scales, morph
// strengths and most numeric settings of elements. A default value, limits, a sensitivity for
// editors and a percent display flag; the value itself as keys on the time line (or one key at
// time 0 for a property that cannot animate) with the controllers applied on top.
//
// A slave (linked, not the master) answers from its master and keeps its own data untouched. Keys
// and the default value are recorded for undo while the recording flag is set; an edit clears it,
// so that a whole drag is one undo item.
class KYCORE_EXPORT KyFloatProperty : public KyNumericProperty
{
    Q_OBJECT
    friend class FloatPropertyValChangeUndoItem;
    friend class FloatPropertyKeyChangeUndoItem;
    friend class FloatPropertyMaxMinUndoItem;
    friend class FloatPropertyDefValChangeUndoItem;

public:
    enum InterpolationType { LINEAR_INTERP = 0, CONSTANT_INTERP = 1, TCB_INTERP = 2, HERMITE_INTERP = 3 };
    Q_ENUM(InterpolationType)

    // Bit of the flag word that belongs to this level.
    enum FloatFlag : unsigned int { DisplayAsPercentFlag = 0x10000 };

    Q_INVOKABLE KyFloatProperty();
    KyFloatProperty(const QString& name, bool canAnimate, bool isUserProperty, float defaultValue);
    ~KyFloatProperty() override;

    // The base's forms by range and the script defaults stay in view beside the overrides.
    using KyProperty::deleteKeys;
    using KyProperty::getNumKeys;
    using KyProperty::selectAllKeys;
    using KyProperty::selectKey;

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The type of key i with its three parameters, through the pointers that are not null.
    InterpolationType getKeyInterpolationType(int i, float* param0, float* param1 = nullptr,
                                              float* param2 = nullptr) const;
    // The minimum and maximum; true when a side has no limit.
    bool getMinMax(float& min, float& max) const;

    // A linear key, as setValue(time, value) sets one.
    struct TimedValue
    {
        KyTime time;
        float value;
    };
    // The same as setValue(keys[i].time, keys[i].value) for every key in order, except that the
    // change is reported once, over all of them. Keys that come after the last key in increasing
    // time (a file's keys block) are appended in one run: the array grows once and the undo
    // snapshot is looked for once. Not a slot: scripts set keys one by one.
    void setLinearKeys(const TimedValue* keys, int count);
    // Room for count keys in all, taken at once, for a caller about to add a long run of keys one
    // by one (an import of many frames): the array then grows once instead of once every grow
    // size, each time copying all its keys. The keys and the grow size stay as they are, so copies,
    // snapshots and saved files do not change. Not a slot.
    void reserveKeys(int count);

public:
    KY_KEYED_PROPERTY_OVERRIDES
    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getAttributes(KyPropertySettings& settings) const override;
    void setAttributes(const KyPropertySettings& settings) override;

public slots:
    void copyFrom(KyProperty* src) override;
    QString getWidgetClass() const override;
    KyPropertyClipboard* copyToClipboard() const override;

    virtual void setValue(KyTime tm, float value, KyFloatProperty::InterpolationType interp,
                          float param0, float param1, float param2);
    virtual void setValue(KyTime tm, float value, KyFloatProperty::InterpolationType interp);
    virtual void setValue(KyTime tm, float value);
    // At the scene's current time.
    virtual void setValue(float value);
    // The keyed value, without controllers.
    virtual double getRawValue(KyTime tm) const;
    virtual double getRawValue() const;
    // The value with the controllers applied, clamped when the property clamps.
    virtual double getValue(KyTime tm) const;
    virtual double getValue() const;
    // As getValue, asking the controllers for the local value.
    virtual double getLocalValue(KyTime tm) const;
    virtual double getLocalValue() const;

    // The raw value that gives value at tm once the controllers are applied.
    double adjustValue(KyTime tm, float value) const;
    double adjustValue(float value) const;

    double getKeyValue(int i) const;
    void setKeyValue(int i, float value);
    KyFloatProperty::InterpolationType getKeyInterpolationType(int i) const;
    void setKeyInterpolation(int i, KyFloatProperty::InterpolationType type, float param0,
                             float param1, float param2);
    void setKeyInterpolation(int i, KyFloatProperty::InterpolationType type);

    double getDefaultValue() const;
    void setDefaultValue(float value);
    double getMin() const;
    double getMax() const;
    void setMin(float value);
    void setMax(float value);
    void setMinMax(float min, float max);
    double getSensitivity() const;
    void setSensitivity(float value);
    bool getDisplayAsPercent() const;
    void setDisplayAsPercent(bool onOff);

    // On the default value (unless applyToDefault is false) and every key at once; no undo item.
    void multiply(float factor, bool applyToDefault = true);
    void divide(float divisor, bool applyToDefault = true);
    void add(float amount, bool applyToDefault = true);
    void subtract(float amount, bool applyToDefault = true);

signals:
    void displayAsPercentChanged();

private slots:
    void updateParent();
    void updateClamped(bool onOff);

private:
    // The float master of a slave; null when the property answers itself or its master is of
    // another class.
    KyFloatProperty* getFloatMaster() const;
    // The int master of a slave, and the int property the link chain goes on into at its end;
    // null when there is none.
    KyIntProperty* getIntMaster() const;
    KyIntProperty* getChainInt() const;
    // The float property at the end of the link chain, and whether the chain went on into a
    // property of another class there.
    KyFloatProperty* getChainEnd(bool* metOther) const;
    bool canRecord() const;
    // getValue and getLocalValue, which differ in what they ask the controllers for.
    double getControlledValue(KyTime tm, bool local) const;
    void evaluationChanged() override;
    // Pushes a snapshot of the whole curve, unless the step being recorded ends with one of this
    // property already: that one restores everything a second one would.
    void pushSnapshot();
    float clampValue(float value) const;
    // The segment that leaves key i: its time to the next key's, or to the end of the time line.
    KyTimeRange getSegmentRange(int i) const;
    // valueChanged over range, then currentValueChanged when the scene's time lies inside it.
    void emitChangedRange(const KyTimeRange& range);
    void emitWholeChange();
    void scaleOrShift(float factor, float amount, bool applyToDefault);
    void readKeys(KyInFile* file, bool legacy);

    // The undo items' way to this property's own data, past the link rules.
    const KyFloatKeyArray& getKeyArray() const;
    float getStoredDefault() const;
    void getStoredLimits(float& min, float& max) const;
    // Exchanges the default value and the keys with the given ones.
    void exchangeCurve(float& defaultValue, KyFloatKeyArray& keys);
    void exchangeDefault(float& defaultValue);
    // Puts back how key i leaves for the next key.
    void restoreKeyShape(int i, quint16 typeBits, float param0, float param1, float param2);

    struct Private;
    std::unique_ptr<Private> d;
};
