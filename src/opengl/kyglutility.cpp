/*
 * Converts between window pixels and scene space, and draws wire circles and spheres in immediate
 * mode. The conversions rest on the modelview and projection matrices and the viewport, read from
 * the current context at each call or passed in. The shapes share a sine and cosine table with one
 * entry per degree, filled at the first drawing, so their vertices lie on whole degrees.
 */
#include "opengl/kyglutility.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

float kyCos[360];
float kySin[360];
bool kyCircleValsReady = false;

// Null without a current context, or when that context cannot offer the 2.1 functions, so each
// caller tests it first.
QOpenGLFunctions_2_1* kyUtilityGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// Rounds down to whole degrees, so the segment count is approximate: 16 gives a step of 22 and 17
// vertices, from 0 to 352. Zero or less counts as 1, and above 360 the step stays 1.
int kyDegreeStep(int segments)
{
    return std::max(1, 360 / std::max(1, segments));
}

struct KyGLView
{
    GLdouble projection[16];
    GLdouble modelview[16];
    GLint viewport[4];
};

KyGLView kyReadView(QOpenGLFunctions_2_1* gl)
{
    KyGLView v;
    gl->glGetDoublev(GL_PROJECTION_MATRIX, v.projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, v.modelview);
    gl->glGetIntegerv(GL_VIEWPORT, v.viewport);
    return v;
}

// A circle's vertex: `along` on the axis, `a` and `b` on the other two in their order.
void kyCircleVertex(QOpenGLFunctions_2_1* gl, int axis, float along, float a, float b)
{
    // Seen from the positive end of the axis, the vertices run counter-clockwise for x and z but
    // clockwise for y, which matters to face culling of a filled circle.
    if (axis == 0)
        gl->glVertex3f(along, a, b);
    else if (axis == 1)
        gl->glVertex3f(a, along, b);
    else
        gl->glVertex3f(a, b, along);
}

// A sphere's vertex, given as about the x axis, turned so that `axis` plays the part of x.
void kySphereVertex(QOpenGLFunctions_2_1* gl, int axis, float x, float y, float z)
{
    // The coordinates are permuted in a cycle, so the sphere is turned and not mirrored.
    if (axis == 0)
        gl->glVertex3f(x, y, z);
    else if (axis == 1)
        gl->glVertex3f(z, x, y);
    else
        gl->glVertex3f(y, z, x);
}

} // namespace

void KyGLUtility::initCircleVals()
{
    if (kyCircleValsReady)
        return;
    for (int deg = 0; deg < 360; ++deg) {
        const double rad = double(deg) * M_PI / 180.0;
        kyCos[deg] = float(std::cos(rad));
        kySin[deg] = float(std::sin(rad));
    }
    kyCircleValsReady = true;
}

KyLine3 KyGLUtility::pixelToRay(int x, int y)
{
    QOpenGLFunctions_2_1* gl = kyUtilityGL();
    if (!gl)
        return KyLine3();
    const KyGLView v = kyReadView(gl);
    return pixelToRay(x, y, v.modelview, v.projection, v.viewport);
}

KyLine3 KyGLUtility::pixelToRay(int x, int y, const double* modelview, const double* projection, const int* viewport)
{
    // Window y counts down from the top, OpenGL's up from the bottom: in a viewport 600 high, y 0
    // becomes 600. Depths 0 and 1 then give the points on the near and far planes.
    const double wy = double(viewport[3] - y);
    GLdouble o[3] = {0, 0, 0}, e[3] = {0, 0, 0};
    gluUnProject(double(x), wy, 0.0, modelview, projection, viewport, &o[0], &o[1], &o[2]);
    gluUnProject(double(x), wy, 1.0, modelview, projection, viewport, &e[0], &e[1], &e[2]);
    return KyLine3(KyVec3(float(o[0]), float(o[1]), float(o[2])), KyVec3(float(e[0]), float(e[1]), float(e[2])));
}

bool KyGLUtility::readView(double* modelview, double* projection, int* viewport)
{
    QOpenGLFunctions_2_1* gl = kyUtilityGL();
    if (!gl)
        return false;
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    return true;
}

// Projects the point, moves it size pixels sideways at the same depth, projects it back and
// measures the distance. That is the scene length which covers size pixels at that point; 0 if a
// step fails.
float KyGLUtility::displayToPerspectiveSize(float size, const KyVec3& point)
{
    QOpenGLFunctions_2_1* gl = kyUtilityGL();
    if (!gl)
        return 0.0f;
    const KyGLView v = kyReadView(gl);
    GLdouble w[3], p[3];
    if (gluProject(point.x, point.y, point.z, v.modelview, v.projection, v.viewport, &w[0], &w[1], &w[2]) != GL_TRUE)
        return 0.0f;
    if (gluUnProject(w[0] + size, w[1], w[2], v.modelview, v.projection, v.viewport, &p[0], &p[1], &p[2]) != GL_TRUE)
        return 0.0f;
    const double dx = point.x - p[0], dy = point.y - p[1], dz = point.z - p[2];
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void KyGLUtility::drawCircle(int segments, float radius, int axis, bool filled, float offset)
{
    QOpenGLFunctions_2_1* gl = kyUtilityGL();
    if (!gl)
        return;
    initCircleVals();
    const int step = kyDegreeStep(segments);
    gl->glBegin(filled ? GL_POLYGON : GL_LINE_LOOP);
    if (axis >= 0 && axis <= 2)
        for (int deg = 0; deg < 360; deg += step)
            kyCircleVertex(gl, axis, offset, radius * kyCos[deg], radius * kySin[deg]);
    gl->glEnd();
}

void KyGLUtility::drawSphere(int segments, float radius, int axis, bool filled)
{
    QOpenGLFunctions_2_1* gl = kyUtilityGL();
    if (!gl || filled || axis < 0 || axis > 2)
        return;
    initCircleVals();
    const int step = kyDegreeStep(segments);
    // Each meridian is a whole circle, so half a turn covers the sphere. With a step of 30, axis 0
    // gets 6 meridians and the others 12.
    const int turn = axis == 0 ? 180 : 360;
    for (int phi = 0; phi < turn; phi += step) {
        const float cp = kyCos[phi], sp = kySin[phi];
        // The meridian through the axis, turned by phi about it.
        gl->glBegin(GL_LINE_LOOP);
        for (int theta = 0; theta < 360; theta += step)
            kySphereVertex(gl, axis, radius * kySin[theta], radius * cp * kyCos[theta], radius * sp * kyCos[theta]);
        gl->glEnd();
        // The parallel at r·cos(phi) along the axis.
        gl->glBegin(GL_LINE_LOOP);
        for (int theta = 0; theta < 360; theta += step)
            kySphereVertex(gl, axis, radius * cp, radius * sp * kyCos[theta], radius * sp * kySin[theta]);
        gl->glEnd();
    }
}
