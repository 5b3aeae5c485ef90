/*
 * Passes the base action the class name of the light filter.
 */
#include "kylightfilteraction.h"

KyLightFilterAction::KyLightFilterAction() : KyPresetFilterAction("KyLightFilter")
{
}

KyLightFilterAction::~KyLightFilterAction() = default;
