#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

#include <QtCore/QList>

class KyNode;
class KyProperty;
class KySkeleton;

// Base of the commands that act on every animatable value of the selected items or of the selected
// figures at once. It holds the walk that they share: which nodes a command reaches and which
// properties of a node an operation on it reaches.
class KYCORE_EXPORT KyPropertiesAction : public KyInternalAction
{
    Q_OBJECT
public:
    // The reach of an operation on one node.
    enum PropertyScope {
        // The node's properties, then those of its object, shapes and modifiers, depth first.
        AllProperties = 0,
        // The node's own properties grouped under "/Morph", then every property of each morph of
        // its object.
        MorphProperties = 1,
        // The ten transform controls.
        TransformProperties = 2,
    };
    Q_ENUM(PropertyScope)

    // Which nodes a command reaches.
    enum NodeSet {
        SelectedItems,
        // Each selected figure once: its skeleton, then every bone of it.
        SelectedFigures,
    };

    // What one operation does to one property; node is the node being processed, also for the
    // properties of its object and the object's children.
    using PropertyOperation = void (*)(KyProperty* prop, KyNode* node);

    ~KyPropertiesAction() override;

    // Appends the properties of node that scope reaches, in walk order.
    static void getProperties(KyNode* node, PropertyScope scope, QList<KyProperty*>& list);
    // Appends the figures of the selection in selection order: a selected skeleton, or the skeleton
    // of a selected bone, once each.
    static void getSelectedFigures(QList<KySkeleton*>& list);

    static void applyToNode(KyNode* node, PropertyScope scope, PropertyOperation operation);
    static void applyToSelection(PropertyScope scope, PropertyOperation operation);
    static void applyToFigure(KySkeleton* skeleton, PropertyScope scope, PropertyOperation operation);
    static void applyToFigures(PropertyScope scope, PropertyOperation operation);
    static void applyTo(NodeSet nodes, PropertyScope scope, PropertyOperation operation);

protected:
    KyPropertiesAction(const QString& text, const QString& description);

    // One run of a command as one undo step under caption; a run that records nothing leaves
    // none.
    static void runUndoable(const QString& caption, NodeSet nodes, PropertyScope scope,
                            PropertyOperation operation);
};
