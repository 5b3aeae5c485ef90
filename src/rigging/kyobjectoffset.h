#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix3.h"
#include "rigging/kymodifier.h"

// An object's offset from its node as older files kept it: a modifier that carries the matrix and
// leaves the mesh alone. Converting such a file folds the matrix into the node's transform and
// takes the modifier out.
class KYCORE_EXPORT KyObjectOffset : public KyModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyObjectOffset();
    ~KyObjectOffset() override;

    const KyMatrix3& getMatrix() const;
    void setMatrix(const KyMatrix3& matrix);

    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

private:
    KyMatrix3 m_matrix;
};
