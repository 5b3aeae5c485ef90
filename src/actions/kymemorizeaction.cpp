/*
 * Hands memorize() to runUndoable() as the step to carry out for the given nodes and scope. Float
 * and integer properties get a new default; another kind, or a null pointer, fails both casts and
 * nothing happens.
 */
#include "actions/kymemorizeaction.h"

#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

KyMemorizeAction::KyMemorizeAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyMemorizeAction::~KyMemorizeAction() = default;

void KyMemorizeAction::memorize(KyProperty* prop, KyNode* /*node*/)
{
    if (auto* f = qobject_cast<KyFloatProperty*>(prop))
        f->setDefaultValue(float(f->getRawValue()));
    else if (auto* i = qobject_cast<KyIntProperty*>(prop))
        i->setDefaultValue(i->getRawValue());
}

void KyMemorizeAction::run(const QString& caption, NodeSet nodes, PropertyScope scope)
{
    runUndoable(caption, nodes, scope, &KyMemorizeAction::memorize);
}
