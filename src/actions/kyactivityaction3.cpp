/*
 * Passes index 3 to the base class, which does the switching.
 */
#include "actions/kyactivityaction3.h"

KyActivityAction3::KyActivityAction3()
    : KyActivityAction(3)
{
}

KyActivityAction3::~KyActivityAction3() = default;
