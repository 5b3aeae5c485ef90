#pragma once

#include "base/kybox3.h"
#include "base/kycoreexport.h"
#include "base/kymatrix3.h"

#include <QtCore/QMetaType>

class KyQuat;

// A box in a frame of its own: an axis-aligned box in the frame's coordinates and the frame's
// transform to the outer space. A frame made from an offset, a rotation and a scale maps a frame
// point l to R(S l) + offset; transforming the box appends a transform to the frame, so the box
// follows any affine matrix exactly. Points are included in outer coordinates.
class KYCORE_EXPORT KyOrientedBox3
{
public:
    // An empty box in the identity frame.
    KyOrientedBox3() = default;
    // The box given in frame coordinates.
    KyOrientedBox3(const KyBox3& box, const KyVec3& offset, const KyQuat& rotation, const KyVec3& scale);
    // An empty box in the frame.
    KyOrientedBox3(const KyVec3& offset, const KyQuat& rotation, const KyVec3& scale);

    // Grows the box in its frame to take in the outer point. A frame that flattens an axis (a
    // scale of 0) keeps that axis at the frame's plane.
    void include(const KyVec3& point);
    void include(float x, float y, float z) { include(KyVec3(x, y, z)); }
    // The frame's transform, then the matrix.
    void transform(const KyMatrix3& matrix);

    bool isEmpty() const { return m_box.isEmpty(); }
    // The box in frame coordinates and the frame's transform to the outer space.
    const KyBox3& getBox() const { return m_box; }
    const KyMatrix3& getTransform() const { return m_toOuter; }
    // Corner i in outer coordinates: bit 0 of i picks the frame's maximum x, bit 1 y, bit 2 z.
    KyVec3 getCorner(int i) const;

    // Draws the six faces (solid) or the twelve edges into the current OpenGL context with the
    // current colour and transform; an empty box draws nothing.
    void glDraw(bool solid) const;

private:
    KyBox3 m_box;
    KyMatrix3 m_toOuter;
    // The inverse of the frame, worked out when a point is first included after a change.
    KyMatrix3 m_toFrame;
    bool m_toFrameValid = true;
};

Q_DECLARE_METATYPE(KyOrientedBox3)
