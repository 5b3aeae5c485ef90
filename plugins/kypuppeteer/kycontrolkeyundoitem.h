#pragma once

#include "base/kytime.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyPointControl;

// A drag-point key recorded for undo. The point is held by a guarded reference: once the point is
// gone (its layer was deleted with the step still on the stack) the item does nothing.
class KyControlKeyUndoItem : public KyUndoItem
{
public:
    KyControlKeyUndoItem(KyPointControl* control, float x, float y, KyTime time);
    ~KyControlKeyUndoItem() override;

protected:
    void insertStoredKey();
    void removeStoredKey();

private:
    QPointer<KyPointControl> m_control;
    float m_x;
    float m_y;
    KyTime m_time;
};
