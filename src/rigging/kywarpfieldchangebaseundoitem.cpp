/*
 * Swaps a warp field's base through setBase; its guarded pointers make undo do nothing once the
 * warp field has been destroyed.
 */
#include "rigging/kywarpfieldchangebaseundoitem.h"

#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"

KyWarpFieldChangeBaseUndoItem::KyWarpFieldChangeBaseUndoItem(KyWarpField* warpField, KyWarpFieldBase* previous)
    : m_warpField(warpField)
    , m_base(previous)
{
}

void KyWarpFieldChangeBaseUndoItem::undo()
{
    if (!m_warpField)
        return;
    KyWarpFieldBase* current = m_warpField->getBase();
    m_warpField->setBase(m_base);
    m_base = current;
}
