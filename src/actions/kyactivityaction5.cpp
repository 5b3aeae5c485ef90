/*
 * Hands the number 5 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction5.h"

KyActivityAction5::KyActivityAction5()
    : KyActivityAction(5)
{
}

KyActivityAction5::~KyActivityAction5() = default;
