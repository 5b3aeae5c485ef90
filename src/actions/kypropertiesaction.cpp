/*
 * Collects properties from the selected nodes and runs one operation on each property found. A
 * command enters through runUndoable(), which opens an undo hold and calls applyTo(); that picks
 * the selected items or the selected figures, and both ways end in applyToNode(), where
 * getProperties() gathers the list for the scope. The walk keeps no state between calls: its
 * methods are static and read the selection from kyScene each time.
 */
#include "actions/kypropertiesaction.h"

#include "base/kyundostackhold.h"
#include "elements/kybone.h"
#include "elements/kyelement.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyproperty.h"
#include "rigging/kymodifier.h"
#include "rigging/kymorph.h"

namespace {

// An element's own properties, then those of its child elements, depth first.
void kyAppendElementProperties(const KyElement* element, QList<KyProperty*>& list)
{
    // The element is used unchecked, so the caller rules out null. An element with properties A
    // and B and a child with C yields A, B, C.
    for (int i = 0; i < element->getNumProperties(); ++i)
        list.append(element->getProperty(i));
    for (int i = 0; i < element->getNumElementChildren(); ++i)
        kyAppendElementProperties(element->getElementChild(i), list);
}

} // namespace

KyPropertiesAction::KyPropertiesAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
}

KyPropertiesAction::~KyPropertiesAction() = default;

void KyPropertiesAction::getProperties(KyNode* node, PropertyScope scope, QList<KyProperty*>& list)
{
    if (!node)
        return;
    switch (scope) {
    case AllProperties:
        kyAppendElementProperties(node, list);
        break;
    case MorphProperties:
        for (int i = 0; i < node->getNumProperties(); ++i) {
            KyProperty* prop = node->getProperty(i);
            // This is a plain, case-sensitive prefix test: "/Morphs/Face" matches, while
            // "/Pose/Morph" does not.
            if (prop->getPath().startsWith(QLatin1String("/Morph")))
                list.append(prop);
        }
        // A node without an object contributes just its own morph properties.
        if (const KyObject* object = node->getObject()) {
            for (int m = 0; m < object->getNumModifiers(); ++m) {
                const KyModifier* modifier = object->getModifier(m);
                // Modifiers of other kinds are skipped whole, which keeps their properties out of
                // a morph command.
                if (qobject_cast<const KyMorph*>(modifier)) {
                    for (int i = 0; i < modifier->getNumProperties(); ++i)
                        list.append(modifier->getProperty(i));
                }
            }
        }
        break;
    case TransformProperties:
        for (KyFloatProperty* prop :
             {node->getXPosControl(), node->getYPosControl(), node->getZPosControl(), node->getXRotControl(),
              node->getYRotControl(), node->getZRotControl(), node->getScaleControl(), node->getXScaleControl(),
              node->getYScaleControl(), node->getZScaleControl()}) {
            // A node may lack some of the ten controls; the missing ones are left out, so the list
            // never holds a null from here.
            if (prop)
                list.append(prop);
        }
        break;
    }
}

void KyPropertiesAction::getSelectedFigures(QList<KySkeleton*>& list)
{
    if (!kyScene)
        return;
    for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i) {
        KyNode* node = kyScene->getSelectedNode(i);
        KySkeleton* skeleton = qobject_cast<KySkeleton*>(node);
        // A bone stands for the skeleton it belongs to; a node that is neither bone nor skeleton
        // leaves the pointer null and is passed over.
        if (!skeleton && qobject_cast<KyBone*>(node))
            skeleton = node->getSkeleton();
        // Selecting a skeleton and two of its bones gives one entry, so an operation does not run
        // over the same figure three times.
        if (skeleton && !list.contains(skeleton))
            list.append(skeleton);
    }
}

void KyPropertiesAction::applyToNode(KyNode* node, PropertyScope scope, PropertyOperation operation)
{
    QList<KyProperty*> props;
    // The list is complete before the first operation runs, so the walk over the node does not
    // depend on what the operation changes.
    getProperties(node, scope, props);
    for (KyProperty* prop : props)
        operation(prop, node);
}

void KyPropertiesAction::applyToSelection(PropertyScope scope, PropertyOperation operation)
{
    if (!kyScene)
        return;
    // Just the selected nodes themselves are visited here; a selected bone does not bring in the
    // rest of its figure as it does in applyToFigures().
    for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i)
        applyToNode(kyScene->getSelectedNode(i), scope, operation);
}

void KyPropertiesAction::applyToFigure(KySkeleton* skeleton, PropertyScope scope, PropertyOperation operation)
{
    if (!skeleton)
        return;
    // The skeleton is a node with its own properties and comes before its bones: a figure with 3
    // bones takes 4 calls of applyToNode().
    applyToNode(skeleton, scope, operation);
    QList<KyBone*> bones;
    skeleton->getAllBones(bones);
    for (KyBone* bone : bones)
        applyToNode(bone, scope, operation);
}

void KyPropertiesAction::applyToFigures(PropertyScope scope, PropertyOperation operation)
{
    QList<KySkeleton*> figures;
    getSelectedFigures(figures);
    for (KySkeleton* skeleton : figures)
        applyToFigure(skeleton, scope, operation);
}

void KyPropertiesAction::applyTo(NodeSet nodes, PropertyScope scope, PropertyOperation operation)
{
    if (nodes == SelectedFigures)
        applyToFigures(scope, operation);
    else
        applyToSelection(scope, operation);
}

void KyPropertiesAction::runUndoable(const QString& caption, NodeSet nodes, PropertyScope scope,
                                     PropertyOperation operation)
{
    // The hold has to exist before the first change and be accepted after the last one, so that
    // the whole run becomes a single step under caption.
    KyUndoStackHold hold;
    applyTo(nodes, scope, operation);
    hold.accept(caption);
}
