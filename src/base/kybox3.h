#pragma once

#include "base/kycoreexport.h"
#include "base/kyvec3.h"

#include <QtCore/QMetaType>

#include <cfloat>

class KyMatrix3;

// An axis-aligned box. A box that holds nothing yet is empty: its minimum lies above its maximum,
// so the first point included becomes both corners. Bounding boxes are gathered from every vertex
// of a mesh, so including a point stays inline. Scripts read and write its corners by name
// (box.min.y); a corner read is a copy, so a changed corner is written back whole (box.min = v).
class KYCORE_EXPORT KyBox3
{
    Q_GADGET
    Q_PROPERTY(KyVec3 min READ getMin WRITE setMin)
    Q_PROPERTY(KyVec3 max READ getMax WRITE setMax)

public:
    // An empty box.
    KyBox3() = default;
    // The box spanning the two corners; each axis is ordered, so any two opposite corners (a
    // bone's origin and end point) give the same box.
    KyBox3(const KyVec3& min, const KyVec3& max);

    const KyVec3& getMin() const { return m_min; }
    const KyVec3& getMax() const { return m_max; }
    void setMin(const KyVec3& min) { m_min = min; }
    void setMax(const KyVec3& max) { m_max = max; }

    bool isEmpty() const { return m_max.x < m_min.x || m_max.y < m_min.y || m_max.z < m_min.z; }

    void include(float x, float y, float z)
    {
        if (x < m_min.x)
            m_min.x = x;
        if (x > m_max.x)
            m_max.x = x;
        if (y < m_min.y)
            m_min.y = y;
        if (y > m_max.y)
            m_max.y = y;
        if (z < m_min.z)
            m_min.z = z;
        if (z > m_max.z)
            m_max.z = z;
    }
    void include(const KyVec3& point) { include(point.x, point.y, point.z); }
    // An empty box adds nothing.
    void include(const KyBox3& box);

    // The middle of the box; (0, 0, 0) for an empty box.
    KyVec3 getCenter() const;
    // The length of the diagonal; 0 for an empty box, so that callers which scale by the size of
    // a box of nothing get no infinities.
    float getSize() const;

    // The smallest axis-aligned box round this box transformed by the matrix; empty stays empty.
    KyBox3 operator*(const KyMatrix3& matrix) const;

private:
    KyVec3 m_min{FLT_MAX, FLT_MAX, FLT_MAX};
    KyVec3 m_max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

Q_DECLARE_METATYPE(KyBox3)
