#pragma once

#include "kypointkeylist.h"

#include "base/kytimerange.h"

#include <QtCore/QObject>

// A layer's drag point: where the layer blends its poses from, keyed over time while the user
// records so that playback and scrubbing can move it again. A QObject so that the undo items that
// outlive it (the layer can be deleted with its steps still on the stack) see it go.
class KyPointControl : public QObject
{
    Q_OBJECT
public:
    explicit KyPointControl(float x = 0.0f, float y = 0.0f);
    ~KyPointControl() override;

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setPosition(float x, float y);
    const KyPointKeyList& getKeys() const { return m_keys; }

    // Moves the point to its keyed position at the time; before the first key it takes the first
    // key's, after the last key (or without keys) it stays where it is.
    void evaluate(KyTime time);
    KyPointKey* findKey(KyTime time) const;
    // (0, 0) without keys.
    KyTimeRange getKeyRange() const;
    void setKey(KyTime time);
    // Takes the key; a key already at its time is removed first, each change with its undo item.
    void insertKey(KyPointKey* key);
    void removeKey(KyPointKey* key);
    void removeKeyAt(KyTime time);
    // Both ends included.
    void removeKeys(const KyTimeRange& range);

private:
    float m_x;
    float m_y;
    KyPointKeyList m_keys;
};
