/*
 * Keeps a point's position and its keys, and moves the point by straight-line interpolation
 * between neighbouring keys. The point owns the keys in its list. Changes to the list pass through
 * insertKey() and removeKey(), which record an undo item when the stack accepts one, and
 * evaluate() relies on the time order they keep.
 */
#include "kypointcontrol.h"

#include "kycontrolinsertkeyundoitem.h"
#include "kycontrolremovekeyundoitem.h"

#include "base/kyundostack.h"

KyPointControl::KyPointControl(float x, float y)
    : m_x(x)
    , m_y(y)
{
}

KyPointControl::~KyPointControl()
{
    qDeleteAll(m_keys);
}

void KyPointControl::setPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

void KyPointControl::evaluate(KyTime time)
{
    // The last key's own time is met only here, since the loop below looks for a later key.
    if (const KyPointKey* exact = findKey(time)) {
        m_x = exact->getX();
        m_y = exact->getY();
        return;
    }
    if (m_keys.isEmpty())
        return;
    const KyPointKey* previous = m_keys.first();
    for (const KyPointKey* next : std::as_const(m_keys)) {
        if (next->getTime() > time) {
            const KyTime span = next->getTime() - previous->getTime();
            // Before the first key both ends are the first key.
            const float f = span == 0 ? 0.0f : float(time - previous->getTime()) / float(span);
            // With keys at times 100 and 200 and x at 0 and 10, time 150 gives f = 0.5 and x = 5.
            m_x = previous->getX() + (next->getX() - previous->getX()) * f;
            m_y = previous->getY() + (next->getY() - previous->getY()) * f;
            return;
        }
        previous = next;
    }
}

KyPointKey* KyPointControl::findKey(KyTime time) const
{
    for (KyPointKey* key : m_keys) {
        if (key->getTime() == time)
            return key;
    }
    return nullptr;
}

KyTimeRange KyPointControl::getKeyRange() const
{
    if (m_keys.isEmpty())
        return KyTimeRange(0, 0);
    return KyTimeRange(m_keys.first()->getTime(), m_keys.last()->getTime());
}

void KyPointControl::setKey(KyTime time)
{
    insertKey(new KyPointKey(m_x, m_y, time));
}

void KyPointControl::insertKey(KyPointKey* key)
{
    if (!key)
        return;
    // Keeps one key per time. The removal is recorded before the insertion, so undoing in reverse
    // order takes out the new key first and then restores the old one. The key passed in must not
    // be in the list yet, because the one found here is deleted.
    if (KyPointKey* old = findKey(key->getTime()))
        removeKey(old);
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new KyControlInsertKeyUndoItem(this, key->getX(), key->getY(), key->getTime()));
    m_keys.append(key);
    m_keys.sort();
}

void KyPointControl::removeKey(KyPointKey* key)
{
    // A key that is not in this list is neither recorded nor deleted.
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0)
        return;
    // The item copies the key's values, so it must be made before the key is deleted below.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new KyControlRemoveKeyUndoItem(this, key->getX(), key->getY(), key->getTime()));
    m_keys.removeAt(index);
    delete key;
}

void KyPointControl::removeKeyAt(KyTime time)
{
    if (KyPointKey* key = findKey(time))
        removeKey(key);
}

void KyPointControl::removeKeys(const KyTimeRange& range)
{
    // The index moves on only past a key that stays, because a removal shifts the next key into
    // its place.
    for (qsizetype i = 0; i < m_keys.size();) {
        KyPointKey* key = m_keys.at(i);
        if (key->getTime() >= range.start && key->getTime() <= range.end)
            removeKey(key);
        else
            ++i;
    }
}
