#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "base/kytimerange.h"
#include "properties/kynumericproperty.h"

#include <QtCore/QString>

#include <memory>

class KyFloatProperty;
class KyIntKeyArray;

// The animatable whole-number value: subdivision levels, counts, choices, and the base of the
// bool, colour and enumerated properties. A default value, limits, a sensitivity for editors, and
// the value as keys on the time line (one key at time 0 for a property that cannot animate) with
// the controllers applied on top. Between keys the value runs linearly and is truncated toward
// zero.
//
// A slave (linked, not the master) answers from its master, also across to a float master, whose
// values come back truncated toward zero and saturated at the ends of the int range. Keys are
// recorded for undo while the recording flag is set; an edit clears it, so that a whole drag is
// one undo item.
class KYCORE_EXPORT KyIntProperty : public KyNumericProperty
{
    Q_OBJECT
    friend class IntPropertyValueUndoItem;
    friend class IntPropertyKeyChangeUndoItem;
    friend class IntPropertyMaxMinUndoItem;

public:
    Q_INVOKABLE KyIntProperty();
    KyIntProperty(const QString& name, bool canAnimate, bool isUserProperty, int defaultValue);
    ~KyIntProperty() override;

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The minimum and maximum; true when a side has no limit.
    virtual bool getMinMax(int& min, int& max) const;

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

    virtual void setValue(KyTime tm, int value);
    virtual void setDefaultValue(int value);
    virtual void setKeyValue(int index, int value);
    // The keyed value, without controllers.
    virtual int getRawValue(KyTime tm) const;
    virtual int getRawValue() const;
    // The value with the controllers applied, clamped when the property clamps.
    virtual int getValue(KyTime tm) const;
    // As getValue, asking the controllers for the local value.
    virtual int getLocalValue(KyTime tm) const;
    virtual int getLocalValue() const;
    virtual int getDefaultValue() const;
    virtual int getKeyValue(int index) const;

    // At the scene's current time.
    void setValue(int value);
    int getValue() const;
    // The raw value that gives value at tm once the controllers are applied.
    int adjustValue(KyTime tm, int value) const;
    int adjustValue(int value) const;

    void setMin(int value);
    void setMax(int value);
    void setMinMax(int min, int max);
    int getMin() const;
    int getMax() const;
    int getSensitivity() const;
    void setSensitivity(int value);

protected:
    // The keys themselves, past the link rules, for the subclasses.
    const KyIntKeyArray& getKeys() const;
    KyIntKeyArray& getKeys();

private:
    // The master a slave answers from, when it is of that class; null otherwise.
    KyIntProperty* getIntMaster() const;
    KyFloatProperty* getFloatMaster() const;
    // The int property at the end of the link chain, and in other the master of another class
    // the chain went on into there.
    KyIntProperty* getChainEnd(KyNumericProperty** other) const;
    int clampValue(int value) const;
    int applyControllersTo(KyTime tm, bool local) const;
    // The keyed value of the property's own record, past the link rule.
    int getKeyedValue(KyTime tm) const;
    void evaluationChanged() override;
    void readKeys(KyInFile* file);

    // The undo items' way to this property's own data, past the link rules.
    int getStoredDefault() const;
    int getStoredKeyValue(int i) const;
    void getStoredLimits(int& min, int& max) const;
    // Exchanges the default value and the keys with the given ones.
    void exchangeCurve(int& defaultValue, KyIntKeyArray& keys);

    struct Private;
    std::unique_ptr<Private> d;
};
