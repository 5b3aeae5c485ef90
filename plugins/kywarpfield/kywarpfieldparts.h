#pragma once

#include <QtCore/QList>

class KyNode;
class KyObject;
class KyWarpFieldModifier;

// How the deformer's pieces hang together in the scene.
class KyWarpFieldParts
{
public:
    // The node whose object carries the modifier, or null.
    static KyNode* modifierNode(const KyWarpFieldModifier* modifier);
    // The deformer modifiers of an object, in stack order.
    static QList<KyWarpFieldModifier*> modifiers(const KyObject* object);
};
