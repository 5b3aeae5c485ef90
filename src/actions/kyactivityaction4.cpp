/*
 * Hands the number 4 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction4.h"

KyActivityAction4::KyActivityAction4()
    : KyActivityAction(4)
{
}

KyActivityAction4::~KyActivityAction4() = default;
