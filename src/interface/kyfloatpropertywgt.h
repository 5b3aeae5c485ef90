#pragma once

#include "interface/kynumericpropertywgt.h"

#include <memory>

class KyFloatPropertySlider;

// The editor of float properties, made by the property list through the class factory of this
// name. It edits the like-named properties of several items at once: one slider shows their
// common value or "<Multiple>", clamped to the intersection of the clamped properties' ranges,
// with their percent display, hidden and locked looks and the map button of the arrangement the
// base chose. Every change goes to every property; a drag, a held nudge cap or a typed value is
// one undo step captioned with the label. Changes the properties make on their own are shown
// 100 ms after the last of a burst.
class KYCORE_EXPORT KyFloatPropertyWgt : public KyNumericPropertyWgt
{
    Q_OBJECT
public:
    explicit KyFloatPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyFloatPropertyWgt() override;

    // 0x60 for a null property or one that is not a float property; the base's refusal as it is.
    unsigned int addProperty(KyProperty* prop) override;
    void removeAllProperties() override;
    void showControlOnly(bool onOff) override;
    bool doOptionsDialog() override;
    void setLevel(int level) override;

    KyFloatPropertySlider* getSlider() const;

public slots:
    // Applies value to every property: one undo step unless an edit is open.
    void setValue(float value);
    void setIsMouseOverSlider(bool onOff);
    bool isMouseOverSlider() const;

protected slots:
    void updateValue() override;
    void updateLabel() override;

protected:
    void setLayout(KyNumericPropertyWgt::NumericLayout layout) override;
    void setMap(const KyTexture* map, bool indeterminate) override;

private slots:
    void propertyChangeNotify();
    void refreshDue();
    void propStateChangeNotify();
    void startEdit();
    void finishEdit();
    void cancelEdit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
