// The GLSL programs on Mesa: compile and link reports, recompiles after a change of text, the
// default materials' values as the program reads them back, its lighting on a quad, the cartoon
// bands, the spot cone; and the report of a machine without GLSL.
#include "kyglfixture.h"

#include "elements/kybasiccamera.h"
#include "elements/kyspotlight.h"
#include "opengl/kycartoonshader.h"
#include "opengl/kyembeddedshadersource.h"
#include "opengl/kyogldistantlightshader.h"
#include "opengl/kyoglpointlightshader.h"
#include "opengl/kyoglspotlightshader.h"
#include "opengl/kyopengl.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The checks drive a shader the way a draw does: setGL() with the camera puts its program in use,
// values are read back or a quad is drawn, and unsetGL() ends it. uniform() asks the context for
// the program in use, so it has values to give only between those two calls.
class KyOpenGLShaderGL : public KyGLFixture
{
protected:
    bool needsApplicationCore() const override { return true; }

    // The value of a uniform of the program in use.
    std::vector<float> uniform(const char* name, int count)
    {
        GLint program = 0;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // glGetUniformfv writes as many floats as the uniform's type has, up to 16 for a mat4,
        // whatever count says. The buffer is therefore at least 16 long and is cut to count
        // afterwards. A component that GL did not write still reads -99.
        std::vector<float> v(size_t(std::max(count, 16)), -99.0f);
        const GLint location = gl->glGetUniformLocation(GLuint(program), name);
        // No program in use, or a name that is no active uniform of it, gives an empty vector.
        // Callers that index the result check its size first.
        if (program == 0 || location < 0)
            return {};
        gl->glGetUniformfv(GLuint(program), location, v.data());
        v.resize(size_t(count));
        return v;
    }

    // A quad over the whole frame, facing +z unless turned about y.
    void drawQuad(float turnDegrees = 0.0f)
    {
        // Only the normal turns; the corners stay in the plane z = 0, so the quad covers the same
        // pixels at each angle. 0 degrees gives the normal (0, 0, 1), 60 degrees gives (0.866, 0,
        // 0.5).
        const float a = turnDegrees * float(M_PI) / 180.0f;
        gl->glNormal3f(std::sin(a), 0.0f, std::cos(a));
        gl->glBegin(GL_QUADS);
        gl->glVertex3f(-1, -1, 0);
        gl->glVertex3f(1, -1, 0);
        gl->glVertex3f(1, 1, 0);
        gl->glVertex3f(-1, 1, 0);
        gl->glEnd();
    }

    KyBasicCamera camera;
};

// Never given a text.
class KyBareShader : public KyOpenGLShader
{
};

} // namespace

TEST_F(KyOpenGLShaderGL, AShaderWithoutTextHasNoCodeToCompile)
{
    KyBareShader shader;
    QString log;
    EXPECT_FALSE(shader.doTestCompile(&log));
    EXPECT_EQ(log, QStringLiteral("No code to compile."));
    EXPECT_FALSE(shader.isValid());
    EXPECT_EQ(shader.getUniformLocation("u_anything"), -1);
}

TEST_F(KyOpenGLShaderGL, TheLightProgramsAndTheCartoonProgramLinkAndTheDeclarationsAloneDoNot)
{
    struct Case
    {
        const char* name;
        // A factory rather than an object, so that each shader is made inside its own turn of the
        // loop and destroyed at the end of it.
        std::function<std::unique_ptr<KyOpenGLShader>()> make;
        bool links;
    };
    const Case cases[] = {
        {"distant", [] { return std::make_unique<KyOGLDistantLightShader>(); }, true},
        {"point", [] { return std::make_unique<KyOGLPointLightShader>(); }, true},
        {"spot", [] { return std::make_unique<KyOGLSpotLightShader>(); }, true},
        {"cartoon", [] { return std::make_unique<KyCartoonShader>(); }, true},
        {"declarations alone",
         [] {
             auto s = std::make_unique<KyBareShader>();
             s->setVertexShader(QString::fromLatin1(kyFindEmbeddedShaderSource("default_vert")));
             s->setFragmentShader(QString::fromLatin1(kyFindEmbeddedShaderSource("defaultvars_frag")));
             return s;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KyOpenGLShader> shader = c.make();
        QString log;
        EXPECT_EQ(shader->doTestCompile(&log), c.links) << log.toStdString();
        EXPECT_EQ(log.endsWith(QStringLiteral("Shader Program successfully linked.\n")), c.links) << log.toStdString();
        if (!c.links)
            EXPECT_TRUE(log.endsWith(QStringLiteral("Shader Program failed to link.\n"))) << log.toStdString();
        EXPECT_EQ(shader->isValid(), c.links);
    }
}

TEST_F(KyOpenGLShaderGL, ANewTextDropsTheProgramAndTheNextQueryCompilesAgain)
{
    KyCartoonShader shader;
    ASSERT_TRUE(shader.isValid());
    EXPECT_EQ(shader.getUniformLocation("u_probe"), -1);
    shader.setFragmentShader(QStringLiteral("uniform float u_probe;\nvoid main() { gl_FragColor = vec4(u_probe); }\n"));
    EXPECT_TRUE(shader.isValid());
    // The location comes from the newly linked program: u_probe is used by its main(), so the
    // linker keeps it, while u_numClamps does not occur in the new text and gives -1.
    EXPECT_GE(shader.getUniformLocation("u_probe"), 0);
    EXPECT_EQ(shader.getUniformLocation("u_numClamps"), -1);
    // A text that does not compile stays invalid, and is not tried again until the next text.
    shader.setFragmentShader(QStringLiteral("void main() { nonsense }"));
    EXPECT_FALSE(shader.isValid());
    EXPECT_FALSE(shader.isValid());
    // With true the first argument is a file name. The file does not exist and the report is that
    // of a shader without text, so the broken text set before is not kept.
    shader.setFragmentShader(QStringLiteral("missing-file-of-the-test.frag"), true);
    QString log;
    EXPECT_FALSE(shader.doTestCompile(&log));
    EXPECT_EQ(log, QStringLiteral("No code to compile."));
}

TEST_F(KyOpenGLShaderGL, TheDefaultMaterialsValuesReachTheProgram)
{
    KyOGLDistantLightShader shader;
    ASSERT_TRUE(shader.isValid());
    struct Case
    {
        const char* what;
        float glossiness;
        bool multThroughOpacity;
        float specularStrength;
        float expectGlossiness;
        float expectSpecularAlpha;
    };
    // The expected glossiness is 1 - (1.02 - g)³: 1.0 gives 1 - 0.02³ = 0.999992, 0.0 gives 1 -
    // 1.02³ = -0.061208 and 0.5 gives 0.859392. The alpha of the specular colour is the specular
    // strength, or 0 when the material multiplies through opacity.
    const Case cases[] = {
        {"glossy", 1.0f, false, 0.5f, 0.999992f, 0.5f},
        {"dull", 0.0f, false, 1.0f, -0.061208f, 1.0f},
        {"through opacity", 0.5f, true, 0.8f, 1.0f - 0.52f * 0.52f * 0.52f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyDefaultMaterial material;
        material.setGlossinessStrength(c.glossiness);
        material.setMultThroughOpacity(c.multThroughOpacity);
        material.setSpecularStrength(c.specularStrength);
        shader.setGL(&camera);
        shader.setCurrentMaterial(&material);
        const std::vector<float> gloss = uniform("u_glossiness", 1);
        ASSERT_EQ(gloss.size(), 1u);
        EXPECT_NEAR(gloss[0], c.expectGlossiness, 1e-6);
        const std::vector<float> specular = uniform("u_specularColor", 4);
        ASSERT_EQ(specular.size(), 4u);
        EXPECT_NEAR(specular[3], c.expectSpecularAlpha, 1e-6);
        // Without maps no unit textures and nothing is bump mapped.
        for (GLenum unit = GL_TEXTURE0; unit <= GL_TEXTURE3; ++unit) {
            gl->glActiveTexture(unit);
            EXPECT_FALSE(gl->glIsEnabled(GL_TEXTURE_2D)) << unit - GL_TEXTURE0;
        }
        // The active unit is state of the context and stands at 3 after the loop; it would carry
        // over into the next case.
        gl->glActiveTexture(GL_TEXTURE0);
        EXPECT_FALSE(shader.needsBump());
        shader.unsetCurrentMaterial();
        shader.unsetGL();
        // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
        GLint program = -1;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
    }
}

TEST_F(KyOpenGLShaderGL, AMatteSurfaceFacingADistantLightShadesByTheCosine)
{
    KyOGLDistantLightShader shader;
    ASSERT_TRUE(shader.isValid());
    // A fourth component of 0 makes this a direction, towards +z, and not a place. Ambient and
    // specular light are black, so the diffuse term alone reaches the pixel.
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    gl->glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    gl->glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    gl->glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    KyDefaultMaterial material;
    material.setDiffuseColor(Qt::white);
    material.setDiffuseStrength(1.0f);
    material.setAmbientStrength(0.0f);
    material.setSurfaceType(4);
    // The cosine of 0 degrees is 1, which gives 255; that of 60 degrees is 0.5, which gives 127.5
    // and so 128.
    for (const auto& [turn, expected] : {std::pair{0.0f, 255}, std::pair{60.0f, 128}}) {
        SCOPED_TRACE(turn);
        // Both quads lie at the same depth. Over an uncleared depth buffer, a test that passes
        // only nearer fragments would reject the second one.
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        shader.setGL(&camera);
        shader.setCurrentMaterial(&material);
        drawQuad(turn);
        shader.unsetCurrentMaterial();
        shader.unsetGL();
        const QRgb pixel = readBack().pixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(qRed(pixel), expected, 2);
        EXPECT_NEAR(qGreen(pixel), expected, 2);
        EXPECT_NEAR(qBlue(pixel), expected, 2);
    }
}

TEST_F(KyOpenGLShaderGL, TheCartoonProgramPosterisesAGreyRampIntoSixLevels)
{
    KyCartoonShader shader;
    ASSERT_TRUE(shader.isValid());
    shader.setGL(&camera);
    gl->glBegin(GL_QUADS);
    gl->glColor3f(0, 0, 0);
    gl->glVertex2f(-1, -1);
    gl->glColor3f(1, 1, 1);
    gl->glVertex2f(1, -1);
    gl->glVertex2f(1, 1);
    gl->glColor3f(0, 0, 0);
    gl->glVertex2f(-1, 1);
    gl->glEnd();
    shader.unsetGL();
    const QImage image = readBack();
    int onLevel = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double v = qRed(image.pixel(x, y)) / 255.0;
            // The nearest of the levels 0, 0.2 up to 1. A red of 100 is 0.392, next to 0.4, and
            // counts; a red of 90 is 0.353, 0.047 away from 0.4, and does not. An unchanged ramp
            // would have about a fifth of its pixels this near a level, far below the 85 % asked
            // for.
            const double level = std::round(v * 5.0) / 5.0;
            if (std::abs(v - level) <= 0.02)
                ++onLevel;
        }
    }
    EXPECT_GE(onLevel, int(0.85 * kWidth * kHeight));
}

TEST_F(KyOpenGLShaderGL, TheSpotConeFollowsTheLightsSpreadAngleAndWithoutALightIsNotSet)
{
    KyOGLSpotLightShader shader;
    ASSERT_TRUE(shader.isValid());
    shader.setGL(&camera);
    // Comparing whole vectors also checks that the uniform exists: a missing one would give an
    // empty vector, not a zero.
    EXPECT_EQ(uniform("u_coneoutside", 1), std::vector<float>{0.0f});
    EXPECT_EQ(uniform("u_coneinside", 1), std::vector<float>{0.0f});
    shader.unsetGL();

    KySpotLight light;
    light.getSpreadAngleControl()->setValue(40.0f);
    // The light shows in the program from the next setGL() on. 40 degrees become 40 × 0.01745329 =
    // 0.698132 radians in u_coneoutside, while u_coneinside stays 0.
    shader.setLight(&light);
    shader.setGL(&camera);
    const std::vector<float> outside = uniform("u_coneoutside", 1);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_FLOAT_EQ(outside[0], 40.0f * 0.01745329f);
    EXPECT_EQ(uniform("u_coneinside", 1), std::vector<float>{0.0f});
    shader.unsetGL();
}

TEST(KyOpenGLShaderSafe, WithoutGLSLTheReportSaysSo)
{
    KyAppTestCore core({QStringLiteral("-safe")}, true, false);
    ASSERT_TRUE(core.init());
    ASSERT_NE(kyOGL, nullptr);
    KyCartoonShader shader;
    QString log;
    EXPECT_FALSE(shader.doTestCompile(&log));
    EXPECT_EQ(log, QStringLiteral("OpenGL Shader Language is not supported on this machine."));
    EXPECT_FALSE(shader.isValid());
}
