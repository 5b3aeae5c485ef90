/*
 * Hands the number 7 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction7.h"

KyActivityAction7::KyActivityAction7()
    : KyActivityAction(7)
{
}

KyActivityAction7::~KyActivityAction7() = default;
