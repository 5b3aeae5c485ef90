/*
 * Turns a set of nodes and a property scope into one undoable edit: run() hands zero() to the base
 * class as a callback, and zero() picks the value from the property's runtime type.
 */
#include "actions/kyzeroaction.h"

#include "elements/kynode.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

KyZeroAction::KyZeroAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyZeroAction::~KyZeroAction() = default;

void KyZeroAction::zero(KyProperty* prop, KyNode* node)
{
    if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
        const bool scale = node && (f == node->getScaleControl() || f == node->getXScaleControl() ||
                                    f == node->getYScaleControl() || f == node->getZScaleControl());
        f->setValue(scale ? 1.0f : 0.0f);
    } else if (auto* i = qobject_cast<KyIntProperty*>(prop)) {
        // The switch test sits inside the int branch because a KyBoolProperty also casts to
        // KyIntProperty; without it, switches would be set to 0.
        if (qobject_cast<KyBoolProperty*>(i))
            i->setValue(1);
        else if (i->objectName() != QLatin1String("mrmlevel"))
            i->setValue(0);
    }
}

void KyZeroAction::run(const QString& caption, NodeSet nodes, PropertyScope scope)
{
    runUndoable(caption, nodes, scope, &KyZeroAction::zero);
}
