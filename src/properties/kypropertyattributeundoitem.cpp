/*
 * Holds one attribute value taken at construction and trades it with the living property's current
 * one on each undo(), so a second call reverses the first.
 */
#include "properties/kypropertyattributeundoitem.h"

#include "properties/kyproperty.h"

KyPropertyAttributeUndoItem::KyPropertyAttributeUndoItem(KyProperty* prop, Attribute attribute)
    : m_prop(prop)
    , m_attribute(attribute)
{
    if (!prop)
        return;
    switch (attribute) {
    case Label:
        m_label = prop->getLabel();
        break;
    case Hidden:
        m_on = prop->isHidden();
        break;
    case Locked:
        m_on = prop->isLocked();
        break;
    }
}

KyPropertyAttributeUndoItem::~KyPropertyAttributeUndoItem() = default;

void KyPropertyAttributeUndoItem::undo()
{
    if (!m_prop)
        return;
    switch (m_attribute) {
    case Label: {
        // Read before the setter replaces it: with "A" stored and "B" current, the call restores
        // "A" and keeps "B".
        const QString current = m_prop->getLabel();
        m_prop->setLabel(m_label);
        m_label = current;
        break;
    }
    case Hidden: {
        const bool current = m_prop->isHidden();
        m_prop->setHidden(m_on);
        m_on = current;
        break;
    }
    case Locked: {
        const bool current = m_prop->isLocked();
        m_prop->lock(m_on);
        m_on = current;
        break;
    }
    }
}

int KyPropertyAttributeUndoItem::size() const
{
    // Two bytes per QChar on top of a flat 8: a five-character label gives 18.
    return 8 + int(m_label.size() * sizeof(QChar));
}
