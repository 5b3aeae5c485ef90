#pragma once

#include "interface/kynumericpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyEnumPropWgt;

// The editor of enumerated properties: the first property's label above a chooser of its items.
// Choosing an item sets every property to it in one undo step. Differing values leave the chooser
// on the item it showed; the editor offers no map.
class KYCORE_EXPORT KyEnumPropertyWgt : public KyNumericPropertyWgt
{
    Q_OBJECT
public:
    explicit KyEnumPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyEnumPropertyWgt() override;

    void removeAllProperties() override;
    bool doOptionsDialog() override;
    void setLevel(int level) override;

    KyEnumPropWgt* getRow() const;

public slots:
    // 0x60 for a null property or one that is not an enumeration; the base's code otherwise.
    unsigned int addProperty(KyProperty* prop) override;
    void updateValue() override;

protected slots:
    void updateLabel() override;
    // The chooser lists the first property's items.
    virtual void updateList();

protected:
    void setLayout(KyNumericPropertyWgt::NumericLayout layout) override;
    void setMap(const KyTexture* map, bool indeterminate) override;

private slots:
    void propertyChangeNotify();
    void changeValue(int value);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
