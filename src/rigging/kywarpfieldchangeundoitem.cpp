/*
 * Swaps a modifier's warp field through setWarpField, which also moves the modifier between the
 * lists; a destroyed modifier makes undo do nothing.
 */
#include "rigging/kywarpfieldchangeundoitem.h"

#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldmodifier.h"

KyWarpFieldChangeUndoItem::KyWarpFieldChangeUndoItem(KyWarpFieldModifier* modifier, KyWarpField* previous)
    : m_modifier(modifier)
    , m_warpField(previous)
{
}

void KyWarpFieldChangeUndoItem::undo()
{
    if (!m_modifier)
        return;
    KyWarpField* current = m_modifier->getWarpField();
    m_modifier->setWarpField(m_warpField);
    m_warpField = current;
}
