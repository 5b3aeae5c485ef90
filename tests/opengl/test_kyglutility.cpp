// The GL helpers on a real frame buffer: circle vertices counted in feedback mode, a filled disc
// read back, the pixel ray and the pixel size at a depth measured in the picture.
#include "kyglfixture.h"

#include "opengl/kyglutility.h"

#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace {

class KyGLUtilityTest : public KyGLFixture
{
protected:
    // The lines that draw() sends, through feedback mode: a line loop of n vertices gives n.
    template <class Draw>
    int loopVertices(Draw draw, int* polygons = nullptr)
    {
        std::vector<GLfloat> buffer(1 << 16);
        gl->glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        gl->glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = gl->glRenderMode(GL_RENDER);
        int vertices = 0, count = 0;
        for (GLint i = 0; i < used;) {
            const GLint token = GLint(buffer[size_t(i++)]);
            if (token == GL_POLYGON_TOKEN) {
                ++count;
                i += 1 + 3 * int(buffer[size_t(i)]);
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                ++vertices;
                i += 6;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        if (polygons)
            *polygons = count;
        return vertices;
    }
};

} // namespace

TEST_F(KyGLUtilityTest, CirclesStepByWholeDegrees)
{
    struct Case
    {
        int segments, vertices;
    };
    // Far inside the view volume, so the clipper keeps every corner. A count below 1 is taken as 1:
    // one corner at 0°, a loop that draws no line (and no division by zero).
    for (const Case& c : {Case{36, 36}, Case{500, 360}, Case{7, 8}, Case{360, 360}, Case{2, 2}, Case{1, 0}, Case{0, 0},
                          Case{-4, 0}}) {
        SCOPED_TRACE(c.segments);
        for (int axis = 0; axis < 3; ++axis) {
            int polygons = 0;
            EXPECT_EQ(loopVertices([&]() { KyGLUtility::drawCircle(c.segments, 0.5f, axis, false, 0.1f); }, &polygons),
                      c.vertices)
                << "axis " << axis;
            EXPECT_EQ(polygons, 0);
            // Filled, the same corners make one polygon, which the driver may hand back in pieces.
            EXPECT_EQ(loopVertices([&]() { KyGLUtility::drawCircle(c.segments, 0.5f, axis, true, 0.1f); }, &polygons), 0);
            EXPECT_EQ(polygons >= 1, c.vertices >= 3);
        }
    }
    EXPECT_EQ(loopVertices([&]() { KyGLUtility::drawCircle(36, 0.5f, 3, false, 0.0f); }), 0) << "no such axis";
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KyGLUtilityTest, ACircleLiesInThePlaneOfItsAxisAtItsOffset)
{
    struct Case
    {
        int axis;
        float x, y, z; // the first vertex, at 0 degrees, radius 0.5 and offset 0.25
    };
    for (const Case& c : {Case{0, 0.25f, 0.5f, 0.0f}, Case{1, 0.5f, 0.25f, 0.0f}, Case{2, 0.5f, 0.0f, 0.25f}}) {
        SCOPED_TRACE(c.axis);
        std::vector<GLfloat> buffer(64);
        gl->glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        gl->glRenderMode(GL_FEEDBACK);
        KyGLUtility::drawCircle(4, 0.5f, c.axis, false, 0.25f);
        ASSERT_GT(gl->glRenderMode(GL_RENDER), 6);
        // Window coordinates of the first line's first corner; depth maps z from [-1, 1] to [0, 1].
        ASSERT_TRUE(GLint(buffer[0]) == GL_LINE_RESET_TOKEN || GLint(buffer[0]) == GL_LINE_TOKEN);
        EXPECT_NEAR(buffer[1], (c.x + 1.0f) * 0.5f * kWidth, 1e-3f);
        EXPECT_NEAR(buffer[2], (c.y + 1.0f) * 0.5f * kHeight, 1e-3f);
        EXPECT_NEAR(buffer[3], (c.z + 1.0f) * 0.5f, 1e-4f);
    }
}

TEST_F(KyGLUtilityTest, AFilledCircleCoversItsDisc)
{
    // A square view so that the disc is round in pixels.
    gl->glViewport(0, 0, kHeight, kHeight);
    gl->glColor3f(1, 1, 1);
    KyGLUtility::drawCircle(360, 0.8f, 2, true, 0.0f);
    const QImage image = readBack();
    int wrong = 0;
    const float centre = kHeight / 2.0f, radius = 0.8f * kHeight / 2.0f;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kHeight; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            if (std::fabs(d - radius) < 1.5f)
                continue; // the rim may go either way
            const bool lit = qRed(image.pixel(x, y)) > 128;
            wrong += lit != (d < radius);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KyGLUtilityTest, WireSpheresDrawLoopsAndFilledOnesNothing)
{
    std::vector<GLfloat> buffer(1 << 18);
    const auto count = [&](auto draw) {
        gl->glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        gl->glRenderMode(GL_FEEDBACK);
        draw();
        return gl->glRenderMode(GL_RENDER);
    };
    // 36 segments: 10° steps, 18 turns about x (below 180°) or 36 about y and z, two loops of 36
    // segments each.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glOrtho(-2, 2, -2, 2, -2, 2);
    for (const int axis : {0, 1, 2}) {
        const GLint used = count([&]() { KyGLUtility::drawSphere(36, 1.0f, axis, false); });
        // A line is its token and two vertices of three floats.
        EXPECT_EQ(used / 7, (axis == 0 ? 18 : 36) * 2 * 36) << "axis " << axis;
    }
    EXPECT_EQ(count([&]() { KyGLUtility::drawSphere(36, 1.0f, 1, true); }), 0);
    // Every vertex lies on the sphere (window coordinates back to the ortho volume).
    const GLint used = count([&]() { KyGLUtility::drawSphere(12, 1.0f, 2, false); });
    for (GLint i = 0; i + 7 <= used; i += 7)
        for (const int v : {1, 4}) {
            const float x = (buffer[size_t(i + v)] / kWidth * 2.0f - 1.0f) * 2.0f;
            const float y = (buffer[size_t(i + v + 1)] / kHeight * 2.0f - 1.0f) * 2.0f;
            const float z = (buffer[size_t(i + v + 2)] * 2.0f - 1.0f) * -2.0f;
            ASSERT_NEAR(x * x + y * y + z * z, 1.0f, 1e-3f) << "float " << i;
        }
}

TEST_F(KyGLUtilityTest, APixelRayStartsAtTheTopEdgeForRowZero)
{
    gl->glViewport(0, 0, kWidth, kHeight);
    const KyLine3 ray = KyGLUtility::pixelToRay(0, 0);
    // Identity matrices: window y = height is the top of the view volume, not a pixel below it.
    EXPECT_NEAR(ray.getOrigin().x, -1.0f, 1e-5f);
    EXPECT_NEAR(ray.getOrigin().y, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.getOrigin().z, -1.0f, 1e-5f);
    EXPECT_NEAR(ray.getEnd().y, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.getEnd().z, 1.0f, 1e-5f);
    const KyLine3 middle = KyGLUtility::pixelToRay(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(middle.getOrigin().x, 0.0f, 1e-5f);
    EXPECT_NEAR(middle.getOrigin().y, 0.0f, 1e-5f);
}

TEST_F(KyGLUtilityTest, APixelSizeAtAPointMeasuresThatManyPixelsOnScreen)
{
    gl->glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, double(kWidth) / kHeight, 0.5, 100.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glTranslatef(0.0f, 0.0f, -3.0f);
    struct Case
    {
        KyVec3 point;
    };
    for (const Case& c : {Case{{0.0f, 0.0f, 0.0f}}, Case{{-0.4f, 0.2f, -4.0f}}, Case{{0.3f, -0.1f, 1.5f}}}) {
        SCOPED_TRACE(c.point.z);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        const float length = KyGLUtility::displayToPerspectiveSize(80.0f, c.point);
        ASSERT_GT(length, 0.0f);
        gl->glColor3f(1, 1, 1);
        gl->glBegin(GL_LINES);
        // Screen-parallel at the point's depth: the view looks down -z with no turn.
        gl->glVertex3f(c.point.x - length / 2, c.point.y, c.point.z);
        gl->glVertex3f(c.point.x + length / 2, c.point.y, c.point.z);
        gl->glEnd();
        const QImage image = readBack();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            int row = 0;
            for (int x = 0; x < kWidth; ++x)
                row += qRed(image.pixel(x, y)) > 128;
            lit = std::max(lit, row);
        }
        EXPECT_NEAR(lit, 80, 1);
    }
}
