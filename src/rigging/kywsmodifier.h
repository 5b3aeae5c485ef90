#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

class KyNode;
class KyVertexMesh;

// A deformer that works on meshes already in world space, after every object's own modifiers.
// The scene keeps the stack of them, owns them and tells them when they are taken out.
class KYCORE_EXPORT KyWSModifier : public KyElement
{
    Q_OBJECT
public:
    KyWSModifier();
    ~KyWSModifier() override;

    // Deforms the node's world-space mesh, or undoes that; an error code.
    virtual unsigned int apply(KyVertexMesh& mesh, KyNode& node) = 0;
    virtual unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) = 0;

signals:
    void currentValueChanged();
    void aboutToBeRemoved();
    void removed();
    void added();
};
