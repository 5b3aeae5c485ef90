/*
 * Passes index 1 to the base class, which does the switching.
 */
#include "actions/kyactivityaction1.h"

KyActivityAction1::KyActivityAction1()
    : KyActivityAction(1)
{
}

KyActivityAction1::~KyActivityAction1() = default;
