#pragma once

#include "interface/kybasicpropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyBoolButton;

// The editor of bool properties: the label above one three-state button. The button shows the
// properties' common value, or several when they disagree; a click sets every property to the
// button's new state in one undo step.
class KYCORE_EXPORT KyBoolPropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    explicit KyBoolPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyBoolPropertyWgt() override;

    void removeAllProperties() override;
    bool doOptionsDialog() override;

    KyBoolButton* getButton() const;

public slots:
    // 0x60 for a null property or one that is not a bool property; the base's code otherwise.
    unsigned int addProperty(KyProperty* prop) override;
    void setButtonText(const QString& onText, const QString& offText);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void propertyChangeNotify();
    void toggleValue();

private:
    void updateValue();

    struct Private;
    std::unique_ptr<Private> d;
};
