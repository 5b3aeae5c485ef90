/*
 * Hands the number 6 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction6.h"

KyActivityAction6::KyActivityAction6()
    : KyActivityAction(6)
{
}

KyActivityAction6::~KyActivityAction6() = default;
