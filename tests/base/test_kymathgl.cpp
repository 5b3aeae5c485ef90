// The math types against OpenGL itself on the X server's Mesa: the matrices that glRotatef,
// glTranslatef and glScalef build, points mapped by glMultMatrixf and read back through feedback,
// and an oriented box drawn into a framebuffer.
#include "base/kymatrix3.h"
#include "base/kyorientedbox3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QSurfaceFormat>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs the same transformation through the math types and through OpenGL's fixed-function pipeline
// and compares the two. The fixture gives each test a new context with identity matrices. A test
// then builds a modelview matrix with GL calls and either reads it back through modelview() or
// sends points through it with mapByGL. The box test draws into a framebuffer object instead and
// probes single pixels. Two conventions run through the tests: KyQuat turns the opposite way to
// glRotatef, and GL calls are issued in the reverse of the order in which the math types apply
// their steps.
constexpr double kyGLPi = 3.14159265358979323846;
// Half the edge of the cube that the orthographic projection of the feedback cases shows.
constexpr float kyGLReach = 64.0f;

// glRotatef takes degrees while KyQuat takes radians. The product is formed in double and narrowed
// once: 0.5 becomes about 28.65.
float kyGLDegrees(float radians)
{
    return float(radians * 180.0 / kyGLPi);
}

void kyGLExpectNear(const KyVec3& a, const KyVec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A current compatibility context of the X server's GL, with the fixed-function entry points.
class KyMathGL : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps references to argc and argv, so they are static and outlive this
        // function.
        static int argc = 1;
        static char name[] = "test_base_gl";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Runs after the last test's TearDown, so no surface or context is left when the application
    // goes.
    static void TearDownTestSuite() { s_app.reset(); }

    void SetUp() override
    {
        QSurfaceFormat format;
        // The fixed-function calls used here, such as glBegin, glRotatef and feedback mode, are
        // not part of a core profile, so the format asks for 2.1 with compatibility.
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->setFormat(format);
        m_surface->create();
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(format);
        // A failed assertion here skips the test body, but TearDown still runs, so it must cope
        // with a half-built fixture.
        ASSERT_TRUE(m_context->create());
        ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
        // The entry points belong to this context, so they are fetched again for each test, and
        // the fixture never deletes m_gl.
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(m_context.get());
        ASSERT_NE(m_gl, nullptr);
        m_gl->glMatrixMode(GL_PROJECTION);
        m_gl->glLoadIdentity();
        m_gl->glMatrixMode(GL_MODELVIEW);
        m_gl->glLoadIdentity();
    }

    void TearDown() override
    {
        if (m_context)
            m_context->doneCurrent();
        // The context goes before the surface it was current on.
        m_context.reset();
        m_surface.reset();
    }

    // The modelview matrix as OpenGL holds it.
    KyMatrix4 modelview()
    {
        float values[16];
        // OpenGL writes the matrix column by column. KyMatrix4 takes the array as it stands, so in
        // expectSameMatrix the same index means the same element on both sides.
        m_gl->glGetFloatv(GL_MODELVIEW_MATRIX, values);
        EXPECT_EQ(m_gl->glGetError(), GLenum(GL_NO_ERROR));
        return KyMatrix4(values);
    }

    void expectSameMatrix(const KyMatrix4& ours, const KyMatrix4& gl, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(ours[i], gl[i], tolerance) << "element " << i;
    }

    // The points as OpenGL maps them with the current modelview: drawn in feedback mode under an
    // orthographic projection of a cube of ±kyGLReach, and taken back from window coordinates.
    std::vector<KyVec3> mapByGL(const std::vector<KyVec3>& points)
    {
        // A viewport 2 wide and 2 high turns the range -1 to 1 into 0 to 2, which keeps the way
        // back simple.
        m_gl->glViewport(0, 0, 2, 2);
        m_gl->glMatrixMode(GL_PROJECTION);
        m_gl->glLoadIdentity();
        m_gl->glOrtho(-kyGLReach, kyGLReach, -kyGLReach, kyGLReach, -kyGLReach, kyGLReach);
        // Only the projection has been replaced; the modelview matrix set by the caller is still
        // in force and is the one being tested.
        m_gl->glMatrixMode(GL_MODELVIEW);
        // A point in GL_3D feedback takes four floats, the token and x, y and z. The 16 more are
        // slack.
        std::vector<GLfloat> buffer(points.size() * 4 + 16);
        // The buffer has to be named before feedback mode is entered, otherwise OpenGL reports an
        // error and stays in render mode.
        m_gl->glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        m_gl->glRenderMode(GL_FEEDBACK);
        m_gl->glBegin(GL_POINTS);
        for (const KyVec3& p : points)
            m_gl->glVertex3f(p.x, p.y, p.z);
        m_gl->glEnd();
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer was too small; the loop then does not run. Points outside the cube are clipped
        // and write nothing. Either way the result is shorter than the input, so callers must
        // compare the sizes before they index it.
        const GLint written = m_gl->glRenderMode(GL_RENDER);
        std::vector<KyVec3> mapped;
        for (GLint i = 0; i + 3 < written; i += 4) {
            // For example, an eye x of 32 becomes 0.5 and then window 1.5, and (1.5 - 1) * 64 is
            // 32 again. An eye z of 32 gives depth 0.25, and -(0.5 - 1) * 64 is 32.
            EXPECT_EQ(buffer[size_t(i)], GLfloat(GL_POINT_TOKEN));
            // Window x = ndc x + 1 on a viewport 2 wide; depth = (ndc z + 1) / 2, and the
            // orthographic projection turns eye z into -z / reach.
            mapped.emplace_back((buffer[size_t(i) + 1] - 1.0f) * kyGLReach, (buffer[size_t(i) + 2] - 1.0f) * kyGLReach,
                                -(2.0f * buffer[size_t(i) + 3] - 1.0f) * kyGLReach);
        }
        return mapped;
    }

    // One application serves the whole suite, while surface and context are made anew for each
    // test.
    static std::unique_ptr<QGuiApplication> s_app;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLFunctions_2_1* m_gl = nullptr;
};

std::unique_ptr<QGuiApplication> KyMathGL::s_app;

// Turns about the given axis by the angle; the axes need not be unit length.
struct KyGLTurn
{
    KyVec3 axis;
    // In radians: KyQuat gets it as it is, glRotatef through kyGLDegrees and negated.
    float angle;
};

// glRotatef normalises its axis, so the axes that are not unit length check that KyQuat does too.
// The mix of signs and slanted axes shows a wrong direction that a half turn would hide.
const KyGLTurn kyGLTurns[] = {{KyVec3(1, 0, 0), 0.5f},  {KyVec3(0, -1, 0), 1.3f}, {KyVec3(0, 0, 2), -2.2f},
                              {KyVec3(1, 2, -1), 0.9f}, {KyVec3(-3, 1, 4), 3.0f}};

} // namespace

TEST_F(KyMathGL, MatrixFourGivenToGLMapsPointsAsTheMatrixDoes)
{
    KyMatrix3 slanted(true);
    // Unequal factors, one of them negative, make a swapped axis or a lost mirroring visible.
    slanted.scale(KyVec3(2.0f, 0.5f, -1.5f), false);
    slanted.rotate(KyQuat(KyVec3(1, 2, -1), 0.9f));
    slanted.translate(KyVec3(3, -4, 7));
    KyMatrix3 flat(true);
    flat.rotate(KyQuat(KyVec3(0, 1, 1), -0.6f));
    // A factor of 0 flattens y, so this matrix has no inverse and still has to map points
    // correctly.
    flat.scale(KyVec3(1, 0, 3), false);
    flat.translate(KyVec3(-5, 0, 2));
    const std::vector<KyVec3> points = {KyVec3(0, 0, 0), KyVec3(1, 2, -3), KyVec3(-4, 0.5f, 6),
                                        KyVec3(7, -7, 1)};
    for (const KyMatrix3* m : {&slanted, &flat}) {
        m_gl->glLoadIdentity();
        // After glLoadIdentity the product is the matrix itself, so a transposed layout would show
        // up in the mapped points.
        m_gl->glMultMatrixf(m->matrix4().getValue());
        const std::vector<KyVec3> mapped = mapByGL(points);
        ASSERT_EQ(mapped.size(), points.size()) << "every point lies inside the view";
        for (size_t i = 0; i < points.size(); ++i)
            kyGLExpectNear(mapped[i], *m * points[i], 1e-3f, "point");
    }
}

TEST_F(KyMathGL, AxisAngleTurnsAsGLRotateByTheNegatedAngle)
{
    for (const KyGLTurn& turn : kyGLTurns) {
        SCOPED_TRACE(testing::Message() << "axis " << turn.axis.x << " " << turn.axis.y << " " << turn.axis.z
                                        << " angle " << turn.angle);
        m_gl->glLoadIdentity();
        // The negated angle is the convention under test: KyQuat(axis, 0.5) has to equal a
        // glRotatef of about -28.65 degrees.
        m_gl->glRotatef(-kyGLDegrees(turn.angle), turn.axis.x, turn.axis.y, turn.axis.z);
        const KyMatrix4 gl = modelview();
        const KyQuat q(turn.axis, turn.angle);
        KyMatrix3 ours(true);
        ours.rotate(q);
        expectSameMatrix(ours.matrix4(), gl, 1e-5f);
        const std::vector<KyVec3> vectors = {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1), KyVec3(2, -3, 5)};
        const std::vector<KyVec3> mapped = mapByGL(vectors);
        ASSERT_EQ(mapped.size(), vectors.size());
        // multVec is checked directly, without going through a matrix. Reading points back
        // multiplies rounding errors by 64, so they get 1e-3 where matrix elements get 1e-5.
        for (size_t i = 0; i < vectors.size(); ++i)
            kyGLExpectNear(mapped[i], q.multVec(vectors[i]), 1e-3f, "turned vector");
    }
}

TEST_F(KyMathGL, ProductAppliesTheLeftRotationFirst)
{
    // OpenGL applies the last call first, so a then b is glRotatef(b) followed by glRotatef(a).
    for (size_t i = 0; i + 1 < std::size(kyGLTurns); ++i) {
        // Neighbouring turns have different axes, so their order matters and a swapped product
        // would fail.
        const KyGLTurn& a = kyGLTurns[i];
        const KyGLTurn& b = kyGLTurns[i + 1];
        SCOPED_TRACE(testing::Message() << "pair " << i);
        m_gl->glLoadIdentity();
        m_gl->glRotatef(-kyGLDegrees(b.angle), b.axis.x, b.axis.y, b.axis.z);
        m_gl->glRotatef(-kyGLDegrees(a.angle), a.axis.x, a.axis.y, a.axis.z);
        KyQuat product(a.axis, a.angle);
        // With a on the left, a is applied first and b to its result, the reverse of the usual
        // matrix notation for column vectors.
        product *= KyQuat(b.axis, b.angle);
        KyMatrix3 ours(true);
        ours.rotate(product);
        expectSameMatrix(ours.matrix4(), modelview(), 1e-5f);
    }
}

TEST_F(KyMathGL, ScaleRotateTranslateIsGLTranslateRotateScale)
{
    const KyVec3 s(2.0f, -0.5f, 3.0f);
    const KyGLTurn r = kyGLTurns[3];
    const KyVec3 p(4.0f, -2.0f, 10.0f);
    KyMatrix3 scale(true);
    scale.scale(s, false);
    KyMatrix3 ours(true);
    // The scale comes in through operator*=, and the rotation and translation that follow act on
    // its result. Translating first would scale and turn the offset as well.
    ours *= scale;
    ours.rotate(KyQuat(r.axis, r.angle));
    ours.translate(p);

    m_gl->glLoadIdentity();
    // The same three steps in reverse, because OpenGL multiplies each call on the right: glScalef
    // comes last and reaches the point first.
    m_gl->glTranslatef(p.x, p.y, p.z);
    m_gl->glRotatef(-kyGLDegrees(r.angle), r.axis.x, r.axis.y, r.axis.z);
    m_gl->glScalef(s.x, s.y, s.z);
    expectSameMatrix(ours.matrix4(), modelview(), 1e-5f);
    const std::vector<KyVec3> points = {KyVec3(1, 1, 1), KyVec3(-3, 0, 2)};
    const std::vector<KyVec3> mapped = mapByGL(points);
    ASSERT_EQ(mapped.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        kyGLExpectNear(mapped[i], ours * points[i], 1e-3f, "R(S p) + P");
}

TEST_F(KyMathGL, OrientedBoxDrawsItsFacesOrItsEdges)
{
    constexpr int size = 64;
    constexpr float half = 4.0f;
    // The object is local to the test, so it is destroyed while the context that owns its GL
    // resources is still current.
    QOpenGLFramebufferObject target(size, size);
    ASSERT_TRUE(target.bind());
    m_gl->glViewport(0, 0, size, size);
    m_gl->glMatrixMode(GL_PROJECTION);
    m_gl->glLoadIdentity();
    // The view is 8 units wide on 64 pixels, so one unit is 8 pixels.
    m_gl->glOrtho(-half, half, -half, half, -10, 10);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glLoadIdentity();
    // With lighting on, glColor3f would not decide the pixel, and litNear relies on white over
    // black.
    m_gl->glDisable(GL_LIGHTING);
    m_gl->glDisable(GL_DEPTH_TEST);

    // A 2 × 4 rectangle (seen along z) turned by an eighth and moved off the middle.
    const KyBox3 box(KyVec3(-1, -1, -1), KyVec3(1, 1, 1));
    const KyOrientedBox3 oriented(box, KyVec3(0.5f, -0.25f, 0), KyQuat(KyVec3(0, 0, 1), float(kyGLPi / 4)),
                                  KyVec3(1, 2, 1));
    auto pixelAt = [&](float localX, float localY) {
        // The frame matrix carries the box's scale, turn and position. Its origin lands at (0.5,
        // -0.25), which is pixel (36, 30), counted from the lower left as glReadPixels does.
        const KyMatrix3& frame = oriented.getTransform();
        const KyVec3 outer = frame * KyVec3(localX, localY, 0);
        return std::pair(int((outer.x + half) / (2 * half) * size), int((outer.y + half) / (2 * half) * size));
    };
    // Whether any pixel of the 3 × 3 round the point was drawn; the point is given in frame
    // coordinates, where the box spans -1 to 1.
    auto litNear = [&](float localX, float localY) {
        const auto [px, py] = pixelAt(localX, localY);
        // A row of three pixels is 12 bytes, a multiple of the default pack alignment of 4, so the
        // rows follow each other without gaps.
        GLubyte rgba[3 * 3 * 4] = {};
        m_gl->glReadPixels(px - 1, py - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        for (int i = 0; i < 9; ++i) {
            // Red alone decides, since only white is drawn on black.
            if (rgba[i * 4] > 128)
                return true;
        }
        return false;
    };
    auto drawn = [&](bool solid) {
        m_gl->glClearColor(0, 0, 0, 1);
        m_gl->glClear(GL_COLOR_BUFFER_BIT);
        m_gl->glColor3f(1, 1, 1);
        oriented.glDraw(solid);
        m_gl->glFinish();
        EXPECT_EQ(m_gl->glGetError(), GLenum(GL_NO_ERROR));
    };

    // The outside points stay clear of the 3 × 3 probe: x = 1.6 lies 0.6 units, almost 5 pixels,
    // beyond the edge.
    drawn(true);
    for (const auto& [x, y] : {std::pair(0.0f, 0.0f), std::pair(0.7f, 0.8f), std::pair(-0.7f, -0.5f)})
        EXPECT_TRUE(litNear(x, y)) << "inside at " << x << " " << y;
    // Outside the frame's box, though inside the square round the turned rectangle.
    for (const auto& [x, y] : {std::pair(1.6f, 0.0f), std::pair(0.0f, 1.4f), std::pair(-1.5f, -1.5f)})
        EXPECT_FALSE(litNear(x, y)) << "outside at " << x << " " << y;

    // Front and back outlines fall on each other when seen along z, so only the rectangle's border
    // may be lit.
    drawn(false);
    for (const auto& [x, y] : {std::pair(1.0f, 0.0f), std::pair(-1.0f, 1.0f), std::pair(0.5f, -1.0f)})
        EXPECT_TRUE(litNear(x, y)) << "edge at " << x << " " << y;
    for (const auto& [x, y] : {std::pair(0.0f, 0.0f), std::pair(0.4f, 0.5f)})
        EXPECT_FALSE(litNear(x, y)) << "no face at " << x << " " << y;

    drawn(true);
    KyOrientedBox3 empty;
    // The clear colour is still the black set in drawn, so this wipes the solid box just drawn.
    // The probe below uses the frame of that earlier box and looks at its centre.
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    empty.glDraw(true);
    EXPECT_FALSE(litNear(0.0f, 0.0f)) << "an empty box draws nothing";
    target.release();
}
