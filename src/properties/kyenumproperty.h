#pragma once

#include "base/kycoreexport.h"
#include "properties/kyintproperty.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// A choice among named items; the int value is the index of the chosen item. The property is
// clamped and its limits follow the item list, so a value stored beyond the last item reads as
// the last one.
class KYCORE_EXPORT KyEnumProperty : public KyIntProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KyEnumProperty();
    KyEnumProperty(const QString& name, bool canAnimate, bool isUserProperty);
    ~KyEnumProperty() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    // The limits; always false, since the items bound both sides.
    bool getMinMax(int& min, int& max) const override;

public slots:
    QString getWidgetClass() const override;
    int getValue(KyTime tm) const override;
    int getDefaultValue() const override;
    int getKeyValue(int index) const override;
    // The chosen item's position now.
    virtual int getValue() const;

    // The item's position: where it was put, or where it already stands; -1 for an empty item.
    // An index outside the list appends.
    int addItem(const QString& item, int index = -1);
    bool removeItem(int index);
    void removeAllItems();
    bool replaceItem(int index, const QString& item);
    int getNumItems() const;
    QString getItem(int i) const;
    // The item itself when the list does not hold it yet, else the item followed by the first
    // number that makes it new.
    QString getUniqueItemString(const QString& item) const;

    QString getStringValue() const;
    QString getStringValue(KyTime tm) const;
    QString getStringKeyValue(int i) const;
    QString getStringDefaultValue() const;

signals:
    void itemListChanged();

private:
    void setUpLimits();
    // The value clamped to the limits the link rules give.
    int clampToItems(int value) const;

    struct Private;
    std::unique_ptr<Private> d;
};
