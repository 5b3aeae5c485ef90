#pragma once

#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyWarpField;
class KyWarpFieldModifier;

// A modifier's change of warp field: undo puts the stored one back and keeps the one it replaced,
// so redo swaps again.
class KyWarpFieldChangeUndoItem : public KyUndoItem
{
public:
    KyWarpFieldChangeUndoItem(KyWarpFieldModifier* modifier, KyWarpField* previous);
    void undo() override;

private:
    QPointer<KyWarpFieldModifier> m_modifier;
    QPointer<KyWarpField> m_warpField;
};
