/*
 * Passes index 2 to the base class, which does the switching.
 */
#include "actions/kyactivityaction2.h"

KyActivityAction2::KyActivityAction2()
    : KyActivityAction(2)
{
}

KyActivityAction2::~KyActivityAction2() = default;
