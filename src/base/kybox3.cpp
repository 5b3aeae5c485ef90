#include "base/kybox3.h"

#include "base/kymatrix3.h"

#include <algorithm>

KyBox3::KyBox3(const KyVec3& min, const KyVec3& max)
    : m_min(std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z))
    , m_max(std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z))
{
}

void KyBox3::include(const KyBox3& box)
{
    if (box.isEmpty())
        return;
    include(box.m_min);
    include(box.m_max);
}

KyVec3 KyBox3::getCenter() const
{
    if (isEmpty())
        return KyVec3();
    return (m_min + m_max) * 0.5f;
}

float KyBox3::getSize() const
{
    if (isEmpty())
        return 0.0f;
    return (m_max - m_min).length();
}

KyBox3 KyBox3::operator*(const KyMatrix3& matrix) const
{
    if (isEmpty())
        return KyBox3();
    // Each output axis is the translation plus, per input axis, the smaller and the larger of the
    // two corner coordinates times the matrix element: the eight corners without visiting them.
    const float lo[3] = {m_min.x, m_min.y, m_min.z};
    const float hi[3] = {m_max.x, m_max.y, m_max.z};
    float outLo[3], outHi[3];
    for (int column = 0; column < 3; ++column) {
        float a = matrix.get(3, column);
        float b = a;
        for (int row = 0; row < 3; ++row) {
            const float e = matrix.get(row, column);
            const float p = e * lo[row];
            const float q = e * hi[row];
            a += std::min(p, q);
            b += std::max(p, q);
        }
        outLo[column] = a;
        outHi[column] = b;
    }
    KyBox3 result;
    result.m_min.setValue(outLo[0], outLo[1], outLo[2]);
    result.m_max.setValue(outHi[0], outHi[1], outHi[2]);
    return result;
}
