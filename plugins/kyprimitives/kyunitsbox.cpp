#include "kyunitsbox.h"

KyUnitsBox::KyUnitsBox(QWidget* parent)
    : QComboBox(parent)
{
    // Unit symbols are not translated.
    addItems({QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("yd"), QStringLiteral("ft"),
              QStringLiteral("in")});
}

KyUnitsBox::~KyUnitsBox() = default;

float KyUnitsBox::toCentimeters(float value) const
{
    // The inch is the single-precision 2.54; each product is formed in double precision and
    // rounded once, so that 1 in is exactly that float and 1 yd 36 of them.
    const double inch = double(2.54f);
    switch (currentIndex()) {
    case 0:
        return float(double(value) * 100.0);
    case 1:
        return value;
    case 2:
        return float(double(value) * 36.0 * inch);
    case 3:
        return float(double(value) * 12.0 * inch);
    case 4:
        return float(double(value) * inch);
    default:
        return value;
    }
}
