#pragma once

#include <QtWidgets/QComboBox>

// The unit chooser beside a length field: "m", "cm", "yd", "ft" and "in" at indices 0 to 4. The
// index is what the settings store beside the length, which is kept as typed.
class KyUnitsBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KyUnitsBox(QWidget* parent);
    ~KyUnitsBox() override;

    // The value, in the box's current unit, in centimetres; an index outside the five leaves it.
    float toCentimeters(float value) const;
};
