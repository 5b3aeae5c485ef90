#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

class KyBoolProperty;
class KyNode;
class KyVertexMesh;

// The base of what an object stacks onto its shape: morphs, joint parameters and deformers. A
// modifier is an element with properties of its own, owned by the object whose stack holds it.
// The object hands each modifier its working mesh in the node's frame, origin at 0, first to last.
class KYCORE_EXPORT KyModifier : public KyElement
{
    Q_OBJECT
public:
    KyModifier();
    ~KyModifier() override;

    // Deforms the mesh in place, or takes the deformation back out; an error code. A failure
    // leaves what was done so far and the object goes on with the next modifier.
    virtual unsigned int apply(KyVertexMesh& mesh, KyNode& node) = 0;
    virtual unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) = 0;

protected:
    // The "Bend" switch of the joint modifiers, on at first, added to the element's properties
    // without an undo item.
    KyBoolProperty* addBendControl();

signals:
    // A value the deformation depends on changed: the object builds its mesh again.
    void currentValueChanged();
    // The object emits these as it takes the modifier out of its stack and puts it in.
    void aboutToBeRemoved();
    void removed();
    void added();
};
