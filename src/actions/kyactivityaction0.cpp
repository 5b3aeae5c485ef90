/*
 * Passes index 0 to the base class, which does the switching.
 */
#include "actions/kyactivityaction0.h"

KyActivityAction0::KyActivityAction0()
    : KyActivityAction(0)
{
}

KyActivityAction0::~KyActivityAction0() = default;
