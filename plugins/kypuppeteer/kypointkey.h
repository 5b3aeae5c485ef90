#pragma once

#include "base/kytime.h"

// One recorded position of a layer's drag point. The time is fixed once the key is made: moving a
// key in time is a removal and an insertion, each undoable.
class KyPointKey
{
public:
    KyPointKey(float x, float y, KyTime time);

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setX(float x) { m_x = x; }
    void setY(float y) { m_y = y; }
    KyTime getTime() const { return m_time; }

private:
    float m_x;
    float m_y;
    KyTime m_time;
};
