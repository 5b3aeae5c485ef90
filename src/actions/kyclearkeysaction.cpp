/*
 * Gives the clearing actions a shared run(), which passes clearKeys() as the callback to
 * runUndoable(). The derived classes choose only the caption, nodes and properties.
 */
#include "actions/kyclearkeysaction.h"

#include "properties/kyproperty.h"

KyClearKeysAction::KyClearKeysAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyClearKeysAction::~KyClearKeysAction() = default;

void KyClearKeysAction::clearKeys(KyProperty* prop, KyNode* /*node*/)
{
    prop->deleteAllKeys();
}

void KyClearKeysAction::run(const QString& caption, NodeSet nodes, PropertyScope scope)
{
    runUndoable(caption, nodes, scope, &KyClearKeysAction::clearKeys);
}
