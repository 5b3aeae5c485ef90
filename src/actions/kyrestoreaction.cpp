/*
 * Supplies the operation that writes a property's default into it, and run() sends that operation
 * through the undoable walk of KyPropertiesAction.
 */
#include "actions/kyrestoreaction.h"

#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

KyRestoreAction::KyRestoreAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyRestoreAction::~KyRestoreAction() = default;

void KyRestoreAction::restore(KyProperty* prop, KyNode* /*node*/)
{
    // Only float and integer properties are written; a property of another type fails both casts
    // and keeps its value.
    if (auto* f = qobject_cast<KyFloatProperty*>(prop))
        f->setValue(float(f->getDefaultValue()));
    else if (auto* i = qobject_cast<KyIntProperty*>(prop))
        i->setValue(i->getDefaultValue());
}

void KyRestoreAction::run(const QString& caption, NodeSet nodes, PropertyScope scope)
{
    runUndoable(caption, nodes, scope, &KyRestoreAction::restore);
}
