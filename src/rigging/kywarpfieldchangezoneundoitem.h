#pragma once

#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyWarpField;
class KyWarpFieldZone;

// A warp field's change of zone: undo puts the stored one back and keeps the one it replaced,
// so redo swaps again.
class KyWarpFieldChangeZoneUndoItem : public KyUndoItem
{
public:
    KyWarpFieldChangeZoneUndoItem(KyWarpField* warpField, KyWarpFieldZone* previous);
    void undo() override;

private:
    QPointer<KyWarpField> m_warpField;
    QPointer<KyWarpFieldZone> m_zone;
};
