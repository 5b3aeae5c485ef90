/*
 * Hands the number 9 to KyActivityAction, which supplies all further behaviour.
 */
#include "actions/kyactivityaction9.h"

KyActivityAction9::KyActivityAction9()
    : KyActivityAction(9)
{
}

KyActivityAction9::~KyActivityAction9() = default;
