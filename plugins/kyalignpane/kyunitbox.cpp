/*
 * Adds only the class name; the units and their conversion come from KyUnitsBox.
 */
#include "kyunitbox.h"

KyUnitBox::KyUnitBox(QWidget* parent)
    : KyUnitsBox(parent)
{
}

KyUnitBox::~KyUnitBox() = default;
