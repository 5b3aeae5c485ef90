/*
 * Links nodes and their deformer modifiers: upwards through two parents, from modifier to object
 * to node, and downwards by filtering an object's modifier stack.
 */
#include "kywarpfieldparts.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "rigging/kywarpfieldmodifier.h"

KyNode* KyWarpFieldParts::modifierNode(const KyWarpFieldModifier* modifier)
{
    KyElement* object = modifier ? modifier->getElementParent() : nullptr;
    return object ? qobject_cast<KyNode*>(object->getElementParent()) : nullptr;
}

QList<KyWarpFieldModifier*> KyWarpFieldParts::modifiers(const KyObject* object)
{
    QList<KyWarpFieldModifier*> list;
    // A null object ends the loop at once and gives an empty list.
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        if (auto* modifier = qobject_cast<KyWarpFieldModifier*>(object->getModifier(i)))
            list.append(modifier);
    }
    return list;
}
