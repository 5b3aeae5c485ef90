/*
 * Undoes a property's move between groups by exchanging the stored path with the property's
 * current one, so a second undo() reverses the first.
 */
#include "properties/kypropertygroupundoitem.h"

#include "properties/kyproperty.h"

KyPropertyGroupUndoItem::KyPropertyGroupUndoItem(KyProperty* prop, const QString& path)
    : m_prop(prop)
    , m_path(path)
{
}

KyPropertyGroupUndoItem::~KyPropertyGroupUndoItem() = default;

void KyPropertyGroupUndoItem::undo()
{
    if (!m_prop)
        return;
    const QString current = m_prop->getPath();
    m_prop->setPath(m_path);
    m_path = current;
}

int KyPropertyGroupUndoItem::size() const
{
    return 8;
}
