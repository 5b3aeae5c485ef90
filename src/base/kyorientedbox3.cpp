/*
 * Holds a box in frame coordinates with a matrix to outer space and its inverse. Points come in
 * through the inverse, corners go out through the forward matrix, and drawing uses those outer
 * corners. transform() changes only the forward matrix, so include() renews the inverse when
 * needed.
 */
#include "base/kyorientedbox3.h"

#include "base/kyquat.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

namespace {

float kyFrameReciprocal(float scale)
{
    // A zero scale gets 0 rather than a division by zero, which puts included points at 0 on that
    // axis.
    return scale != 0.0f ? 1.0f / scale : 0.0f;
}

} // namespace

KyOrientedBox3::KyOrientedBox3(const KyBox3& box, const KyVec3& offset, const KyQuat& rotation,
                               const KyVec3& scale)
    : KyOrientedBox3(offset, rotation, scale)
{
    m_box = box;
}

KyOrientedBox3::KyOrientedBox3(const KyVec3& offset, const KyQuat& rotation, const KyVec3& scale)
{
    m_toOuter.scale(scale, false);
    m_toOuter.rotate(rotation);
    m_toOuter.translate(offset);
    // The inverse from the parts, so that a flattening scale needs no general inversion.
    KyQuat back = rotation;
    back.invert();
    // Undoes the three steps in reverse order. With scale x = 2, offset x = 5 and no rotation,
    // frame x = 1 maps to 7, and back to (7 - 5) / 2 = 1.
    m_toFrame.translate(-offset);
    m_toFrame.rotate(back);
    m_toFrame.scale(KyVec3(kyFrameReciprocal(scale.x), kyFrameReciprocal(scale.y), kyFrameReciprocal(scale.z)),
                    false);
}

void KyOrientedBox3::include(const KyVec3& point)
{
    if (!m_toFrameValid) {
        m_toFrame = m_toOuter.inverse();
        m_toFrameValid = true;
    }
    m_box.include(m_toFrame * point);
}

void KyOrientedBox3::transform(const KyMatrix3& matrix)
{
    m_toOuter *= matrix;
    // Several transforms in a row thus cost one inversion, at the next include().
    m_toFrameValid = false;
}

KyVec3 KyOrientedBox3::getCorner(int i) const
{
    const KyVec3& lo = m_box.getMin();
    const KyVec3& hi = m_box.getMax();
    // For example i = 5, binary 101, takes maximum x, minimum y and maximum z.
    return m_toOuter * KyVec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

void KyOrientedBox3::glDraw(bool solid) const
{
    if (m_box.isEmpty())
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    // Null when the context cannot provide the OpenGL 2.1 functions; nothing is drawn then.
    if (!gl)
        return;
    KyVec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = getCorner(i);
    if (solid) {
        // Counter-clockwise seen from outside the frame's box.
        static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        gl->glBegin(GL_QUADS);
        for (const auto& face : faces) {
            // Cross product of the edges to the face's second and fourth corners. In an identity
            // frame, face {1, 3, 7, 5} gives y cross z, which is +x.
            KyVec3 normal = (corners[face[1]] - corners[face[0]]).cross(corners[face[3]] - corners[face[0]]);
            normal.normalize();
            gl->glNormal3f(normal.x, normal.y, normal.z);
            for (int corner : face)
                gl->glVertex3f(corners[corner].x, corners[corner].y, corners[corner].z);
        }
        gl->glEnd();
        return;
    }
    // The two corners of an edge differ in one index bit: four edges along x, then four along y
    // and four along z.
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    gl->glBegin(GL_LINES);
    for (const auto& edge : edges) {
        for (int corner : edge)
            gl->glVertex3f(corners[corner].x, corners[corner].y, corners[corner].z);
    }
    gl->glEnd();
}
