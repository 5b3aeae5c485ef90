/*
 * Toggles a modifier in and out of the scene, with m_inScene as both direction and ownership. Its
 * former place isn't recorded, so it goes back with index -1. Without a scene nothing changes, the
 * flag included.
 */
#include "elements/wsmodifierlistundoitem.h"

#include "elements/kyscene.h"
#include "rigging/kywsmodifier.h"

WSModifierListUndoItem::WSModifierListUndoItem(KyWSModifier* modifier, bool inScene)
    : m_modifier(modifier), m_inScene(inScene)
{
}

WSModifierListUndoItem::~WSModifierListUndoItem()
{
    if (!m_inScene)
        delete m_modifier;
}

void WSModifierListUndoItem::undo()
{
    if (!kyScene)
        return;
    if (m_inScene)
        kyScene->removeWSModifier(m_modifier, true);
    else
        kyScene->addWSModifier(m_modifier, -1);
    m_inScene = !m_inScene;
}

int WSModifierListUndoItem::size() const
{
    return 8;
}
