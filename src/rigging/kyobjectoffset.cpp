#include "rigging/kyobjectoffset.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

namespace {

constexpr short kyObjectOffsetMatrixSection = 128;

} // namespace

KyObjectOffset::KyObjectOffset() : m_matrix(true) {}

KyObjectOffset::~KyObjectOffset() = default;

const KyMatrix3& KyObjectOffset::getMatrix() const
{
    return m_matrix;
}

void KyObjectOffset::setMatrix(const KyMatrix3& matrix)
{
    m_matrix = matrix;
    emit currentValueChanged();
}

void KyObjectOffset::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyObjectOffsetMatrixSection) {
        // A matrix the section cannot hold leaves the one there was.
        KyMatrix3 matrix;
        if (file->readMatrix3(matrix) == 0)
            m_matrix = matrix;
        return;
    }
    KyModifier::loadSection(file, sectionId);
}

void KyObjectOffset::save(KyOutFile* file) const
{
    // The matrix comes first: the conversion of older files reads it before the element.
    file->writeMatrix3Section(kyObjectOffsetMatrixSection, m_matrix);
    KyModifier::save(file);
}

unsigned int KyObjectOffset::apply(KyVertexMesh&, KyNode&)
{
    return 0;
}

unsigned int KyObjectOffset::applyInverse(KyVertexMesh&, KyNode&)
{
    return 0;
}
