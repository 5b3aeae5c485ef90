#pragma once

#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class KyWarpField;
class KyWarpFieldBase;

// A warp field's change of base: undo puts the stored one back and keeps the one it replaced,
// so redo swaps again.
class KyWarpFieldChangeBaseUndoItem : public KyUndoItem
{
public:
    KyWarpFieldChangeBaseUndoItem(KyWarpField* warpField, KyWarpFieldBase* previous);
    void undo() override;

private:
    QPointer<KyWarpField> m_warpField;
    QPointer<KyWarpFieldBase> m_base;
};
