/*
 * Hands the number 8 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction8.h"

KyActivityAction8::KyActivityAction8()
    : KyActivityAction(8)
{
}

KyActivityAction8::~KyActivityAction8() = default;
