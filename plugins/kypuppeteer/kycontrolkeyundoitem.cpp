/*
 * Replays a key from its stored position and time.
 */
#include "kycontrolkeyundoitem.h"

#include "kypointcontrol.h"

KyControlKeyUndoItem::KyControlKeyUndoItem(KyPointControl* control, float x, float y, KyTime time)
    : m_control(control)
    , m_x(x)
    , m_y(y)
    , m_time(time)
{
}

KyControlKeyUndoItem::~KyControlKeyUndoItem() = default;

void KyControlKeyUndoItem::insertStoredKey()
{
    // The point takes over and later deletes the key, so each replay needs a fresh one.
    if (m_control)
        m_control->insertKey(new KyPointKey(m_x, m_y, m_time));
}

void KyControlKeyUndoItem::removeStoredKey()
{
    // Found by time, as the key object may have been replaced since.
    if (m_control)
        m_control->removeKeyAt(m_time);
}
