/*
 * Stores the position and the time of one key.
 */
#include "kypointkey.h"

KyPointKey::KyPointKey(float x, float y, KyTime time)
    : m_x(x)
    , m_y(y)
    , m_time(time)
{
}
