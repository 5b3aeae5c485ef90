/*
 * Swaps a warp field's zone through setZone, which also reconnects the modifiers; a stored zone
 * destroyed meanwhile reads as null.
 */
#include "rigging/kywarpfieldchangezoneundoitem.h"

#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldzone.h"

KyWarpFieldChangeZoneUndoItem::KyWarpFieldChangeZoneUndoItem(KyWarpField* warpField, KyWarpFieldZone* previous)
    : m_warpField(warpField)
    , m_zone(previous)
{
}

void KyWarpFieldChangeZoneUndoItem::undo()
{
    if (!m_warpField)
        return;
    KyWarpFieldZone* current = m_warpField->getZone();
    m_warpField->setZone(m_zone);
    m_zone = current;
}
