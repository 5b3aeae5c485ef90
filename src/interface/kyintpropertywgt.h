#pragma once

#include "interface/kynumericpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyIntPropertySlider;

// The editor of int properties, enumerations among them: the first property's label over one
// slider that shows the shared value, or "<Multiple>", clamped to the common range of the clamped
// properties, with a map button when the properties take image maps. A drag, a held nudge cap or
// a typed value is one undo step over every property.
class KYCORE_EXPORT KyIntPropertyWgt : public KyNumericPropertyWgt
{
    Q_OBJECT
public:
    explicit KyIntPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyIntPropertyWgt() override;

    void removeAllProperties() override;
    void showControlOnly(bool onOff) override;
    bool doOptionsDialog() override;
    void setLevel(int level) override;

    KyIntPropertySlider* getSlider() const;

public slots:
    // 0x60 for a null property or one that is not an int property; the base's code otherwise.
    unsigned int addProperty(KyProperty* prop) override;
    void updateValue() override;
    // Applies the value to every property, as one undo step outside a drag.
    void setValue(int value);

protected slots:
    void updateLabel() override;

protected:
    void setLayout(KyNumericPropertyWgt::NumericLayout layout) override;
    void setMap(const KyTexture* map, bool indeterminate) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void propertyChangeNotify();
    void propStateChangeNotify();
    void startEdit();
    void finishEdit();
    void cancelEdit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
