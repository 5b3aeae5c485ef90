/*
 * Supplies the default inverse for numeric controllers, which hands the value back unchanged.
 */
#include "properties/kynumericcontroller.h"

KyNumericController::KyNumericController(ControllerEffect effect) : KyController(effect) {}

KyNumericController::~KyNumericController() = default;

double KyNumericController::applyInverse(double val, KyTime, bool)
{
    return val;
}
