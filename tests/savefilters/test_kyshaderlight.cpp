// The shader light: its defaults, definition, aiming and framing, what it hands the renderer when
// the scene's lights are created, and the view it gives the renderer for a shadow map.
#include "kyrslshader.h"
#include "kyshaderlight.h"
#include "kyshaderlightavatar.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kyquat.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrenderoptions.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyembeddedmesh.h"
#include "opengl/kypickstyle.h"
#include "render/kyrendersettings.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestrenderer.h"

#include <QtCore/QDir>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Tests a shader light at three depths. This fixture starts the application core, and its tests
// drive the light through C++ and scripts and compare the renderer calls that KyTestRenderer notes
// as strings. KyShaderLightGL adds a current OpenGL context, so that light values and matrices can
// be read back. KyShaderLightDraw adds a small frame and a camera, so that drawn pixels can be
// counted. Each level's SetUp runs the one below it first, because the later steps use what the
// earlier ones made.
class KyShaderLightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core comes first, since writeScript() asks kyApp for the scripts folder.
        ASSERT_TRUE(core.init());
        writeScript(QStringLiteral("lamp.ks"),
                    QStringLiteral("Light.setLightName('Lamp');\n"
                                   "Light.addProperty(new KyFloatProperty('Spread Angle', true, true, 40));\n"));
    }

    // The folder is made when it is missing, as writing a file does not create it. A failed ASSERT
    // leaves this helper but not the calling test, which then goes on without the script.
    static void writeScript(const QString& name, const QString& code)
    {
        const QString path = kyApp->getScriptsPath() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(KyTestHome::writeFile(path, code.toUtf8()));
    }

    // Evaluates the code with the light as its object, so that a bare "getIntensity()" means the
    // light's own method. This tests what scripts can reach, not just the C++ side.
    static QJSValue run(KyShaderLight* light, const char* code)
    {
        return KyScript::evaluate(QString::fromLatin1(code), light);
    }

    // A light shader of the light, named file.
    static KyRSLShader* lightShader(KyShaderLight* light, const char* file)
    {
        auto* shader = new KyRSLShader;
        shader->setShaderType(KyRSLShader::Light);
        shader->setShaderFile(QString::fromLatin1(file));
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(light->addShader(shader));
        return shader;
    }

    // A light of the type without a definition.
    static std::unique_ptr<KyShaderLight> makeLight(KyShaderLight::LightType type)
    {
        // The light is in no scene, so the test owns it and frees it at its end.
        auto light = std::make_unique<KyShaderLight>();
        light->setLightType(type);
        return light;
    }

    KyAppTestCore core;
};

// Keeps the field of view the perspective projection is handed.
class KyFovRenderer : public KyTestRenderer
{
public:
    void KiProjectionV(char* name, int n, char** tokens, char** values) override
    {
        // The values come as untyped pointers in the same order as the tokens. Only the one at
        // "fov" is read as a float, and the token has to match exactly.
        for (int i = 0; i < n; ++i) {
            if (QByteArray(tokens[i]) == "fov")
                fov = *reinterpret_cast<float*>(values[i]);
        }
        // The base still notes the call, which the tests read from calls alongside fov.
        KyTestRenderer::KiProjectionV(name, n, tokens, values);
    }
    // Stays at -1 until a projection hands over a field of view, so a missing one cannot pass for
    // a real angle.
    float fov = -1.0f;
};

} // namespace

TEST_F(KyShaderLightTest, ANewOneIsAnOnWhiteCustomNullLight)
{
    auto light = std::make_unique<KyShaderLight>();
    EXPECT_EQ(run(light.get(), "getLightName()").toString(), QStringLiteral("Custom"));
    EXPECT_EQ(run(light.get(), "getLightType()").toInt(), int(KyShaderLight::NullLight));
    EXPECT_EQ(light->getDiffuseColor(), QColor(255, 255, 255));
    EXPECT_EQ(run(light.get(), "getIntensity()").toNumber(), 1.0);
    EXPECT_TRUE(run(light.get(), "isOn()").toBool());
    EXPECT_FALSE(run(light.get(), "isDirectional()").toBool());
    EXPECT_FALSE(run(light.get(), "canViewThrough()").toBool());
    EXPECT_FALSE(run(light.get(), "usesLocalShaderSpace()").toBool());
    EXPECT_EQ(run(light.get(), "getShadowMapPath()").toString(), QString());
    KyFloatProperty* intensity = light->getIntensityControl();
    ASSERT_NE(intensity, nullptr);
    // The same object, not an equal one: changing the control changes what findProperty() and the
    // light see.
    EXPECT_EQ(intensity, light->findProperty(QStringLiteral("Intensity")));
    EXPECT_EQ(light->getColorControl(), light->findProperty(QStringLiteral("Color")));
    EXPECT_TRUE(intensity->getDisplayAsPercent());
    intensity->setValue(5.0f);
    EXPECT_EQ(light->getIntensity(), 2.0) << "kept within 0 to 2";
    intensity->setValue(-1.0f);
    EXPECT_EQ(light->getIntensity(), 0.0);
    EXPECT_FALSE(light->isOn()) << "an intensity of 0 is off";

    // Catching starts here, so the list holds nothing but what the empty name causes. The refused
    // name must leave "Custom" in place.
    KyMessageCatcher messages;
    run(light.get(), "setLightName('')");
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Empty name passed to KyShaderLight::setLightName()")});
    EXPECT_EQ(light->getLightName(), QStringLiteral("Custom"));
}

TEST_F(KyShaderLightTest, AnIlluminationOfZeroTurnsItOff)
{
    auto light = std::make_unique<KyShaderLight>();
    auto* illumination = new KyEnumProperty(QStringLiteral("Illumination"), true, true);
    illumination->addItem(QStringLiteral("Off"), 0);
    illumination->addItem(QStringLiteral("On"), 1);
    // The property is added after the light was made, so isOn() has to look it up when asked. The
    // intensity keeps its default of 1, which leaves Illumination alone to decide.
    light->addProperty(illumination);
    illumination->setValue(1);
    EXPECT_TRUE(light->isOn());
    illumination->setValue(0);
    EXPECT_FALSE(light->isOn());
}

TEST_F(KyShaderLightTest, FocalDistanceByType)
{
    struct Case
    {
        KyShaderLight::LightType type;
        // What the light answers after 0.001 was set. A distant light raises it to its minimum of
        // 0.01, a spot light takes it as it is, and the other two answer 0.
        double stored;
    } const cases[] = {{KyShaderLight::DistantLight, 0.01},
                       {KyShaderLight::SpotLight, 0.001},
                       {KyShaderLight::PointLight, 0.0},
                       {KyShaderLight::NullLight, 0.0}};
    for (const Case& c : cases) {
        auto light = makeLight(c.type);
        KyScript::evaluate(QStringLiteral("setFocalDistance(0.001)"), light.get());
        EXPECT_DOUBLE_EQ(light->getFocalDistance(), c.stored) << "type " << c.type;
        // Turning the light into a spot light uncovers the stored distance. A point light that
        // answered 0 now answers 1, the untouched starting value, while the distant light's 0.01
        // is still there.
        light->setLightType(KyShaderLight::SpotLight);
        EXPECT_DOUBLE_EQ(light->getFocalDistance(), c.stored == 0.0 ? 1.0 : c.stored)
            << "the other types leave the stored distance alone";
    }
}

TEST_F(KyShaderLightTest, APointLightIsNeitherAimedNorFramed)
{
    auto light = makeLight(KyShaderLight::PointLight);
    light->setWSPos(KyVec3(1.0f, 2.0f, 3.0f));
    const KyQuat before = light->getWSRot();
    light->aimAt(KyVec3(10.0f, 0.0f, 0.0f));
    light->frame(KyBox3(KyVec3(-1.0f, -1.0f, -1.0f), KyVec3(1.0f, 1.0f, 1.0f)), 1.0f);
    const KyVec3 pos = light->getWSPos();
    EXPECT_FLOAT_EQ(pos.x, 1.0f);
    EXPECT_FLOAT_EQ(pos.y, 2.0f);
    EXPECT_FLOAT_EQ(pos.z, 3.0f);
    float x0, y0, z0, w0, x1, y1, z1, w1;
    before.getValue(x0, y0, z0, w0);
    light->getWSRot().getValue(x1, y1, z1, w1);
    // The rotations are compared exactly, since a light that is not aimed has nothing recomputed
    // that could round differently.
    EXPECT_EQ(std::make_tuple(x0, y0, z0, w0), std::make_tuple(x1, y1, z1, w1));
}

TEST_F(KyShaderLightTest, AimingASpotLightLooksAtTheTargetFromItsDistance)
{
    auto light = makeLight(KyShaderLight::SpotLight);
    light->setWSPos(KyVec3(0.0f, 0.0f, 10.0f));
    // The target lies (3, 4, 0) from the light. That is a distance of 5, which becomes the focal
    // distance, and a direction of (0.6, 0.8, 0).
    light->aimAt(KyVec3(3.0f, 4.0f, 10.0f));
    EXPECT_NEAR(light->getFocalDistance(), 5.0, 1e-5);
    // A light looks down its own -Z, so turning that axis by the rotation gives the direction it
    // faces.
    const KyVec3 ahead = light->getWSRot().multVec(KyVec3(0.0f, 0.0f, -1.0f));
    EXPECT_NEAR(ahead.x, 0.6f, 1e-4);
    EXPECT_NEAR(ahead.y, 0.8f, 1e-4);
    EXPECT_NEAR(ahead.z, 0.0f, 1e-4);
}

TEST_F(KyShaderLightTest, FramingATinyBoxWithADistantLightStandsFiveBeyondIt)
{
    auto light = makeLight(KyShaderLight::DistantLight);
    const KyBox3 box(KyVec3(2.0f, 3.0f, 4.0f), KyVec3(2.01f, 3.01f, 4.01f));
    light->frame(box, 1.0f);
    // The box is 0.01 wide, so half its side is 0.005, and a quarter is added as margin: 0.00625.
    // The light should stand at 5.00625 from the centre. The tolerance of 1e-4 is far below
    // 0.00625, so leaving out the margin or the radius would show.
    const float r = 0.005f * 1.25f;
    const KyVec3 pos = light->getWSPos();
    const KyVec3 c = box.getCenter();
    const float distance = std::sqrt((pos.x - c.x) * (pos.x - c.x) + (pos.y - c.y) * (pos.y - c.y) +
                                     (pos.z - c.z) * (pos.z - c.z));
    EXPECT_NEAR(distance, r + 5.0f, 1e-4);
    EXPECT_NEAR(light->getFocalDistance(), r + 5.0f, 1e-4);
}

TEST_F(KyShaderLightTest, DefinitionRunsWithLightVisibleAndOnlyOnce)
{
    auto light = std::make_unique<KyShaderLight>(QStringLiteral("lamp.ks"), KyShaderLight::SpotLight);
    EXPECT_EQ(light->getLightName(), QStringLiteral("Lamp"));
    EXPECT_EQ(light->getLightType(), KyShaderLight::SpotLight);
    EXPECT_NE(qobject_cast<KyFloatProperty*>(light->findProperty(QStringLiteral("Spread Angle"))), nullptr);
    // The global Light exists while the definition runs and is gone afterwards, so later scripts
    // cannot reach a light through it.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("typeof Light")).toString(), QStringLiteral("undefined"));

    const QString redefined = QStringLiteral(
        "Light already has definition in KyShaderLight::setDefinitionFile(), light can not be redefined!");
    struct Case
    {
        const char* what;
        const char* first;
        // Warnings of both attempts, in order: first the one for the file in the table, then the
        // one for lamp.ks. A missing or outside file still counts as the light's definition, so
        // lamp.ks is refused after it. An empty name does not count, and lamp.ks is then accepted
        // without a warning.
        QStringList warnings;
    } const cases[] = {
        {"defined", "lamp.ks", {redefined}},
        {"missing file",
         "none.ks",
         {QStringLiteral("Invalid render time file name passed to KyShaderLight::setDefinitionFile()."), redefined}},
        {"outside the scripts folder",
         "../lamp.ks",
         {QStringLiteral("Invalid render time file name passed to KyShaderLight::setDefinitionFile()."), redefined}},
        {"empty",
         "",
         {QStringLiteral("Empty definition file name passed to KyShaderLight::setDefinitionFile(), light can not be "
                         "defined!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = std::make_unique<KyShaderLight>();
        KyMessageCatcher messages;
        other->setDefinitionFile(QString::fromLatin1(c.first));
        KyScript::evaluate(QStringLiteral("setDefinitionFile('lamp.ks')"), other.get());
        EXPECT_EQ(messages.warnings(), c.warnings);
        // The first name given is kept even when its file could not be used. Only after the empty
        // name does lamp.ks take its place.
        EXPECT_EQ(other->getDefinitionFile(), QString::fromLatin1(*c.first ? c.first : "lamp.ks"));
    }
}

TEST_F(KyShaderLightTest, ScriptsMakeLightsByTheirArguments)
{
    // The constructor goes by the number and kind of its arguments. A file name alone or with a
    // numeric type defines the light. A third argument, an object as the type or a lone number
    // gives a plain light: type 0, named "Custom", with the file not run.
    struct Case
    {
        const char* code;
        int type;
        const char* name;
    } const cases[] = {{"new KyShaderLight('lamp.ks', 2)", 2, "Lamp"},
                       {"new KyShaderLight('lamp.ks')", 0, "Lamp"},
                       {"new KyShaderLight('lamp.ks', 2, 3)", 0, "Custom"},
                       {"new KyShaderLight('lamp.ks', {})", 0, "Custom"},
                       {"new KyShaderLight(2)", 0, "Custom"},
                       {"new KyShaderLight()", 0, "Custom"}};
    for (const Case& c : cases) {
        const QJSValue made = KyScript::evaluate(QString::fromLatin1(c.code));
        auto* light = qobject_cast<KyShaderLight*>(made.toQObject());
        ASSERT_NE(light, nullptr) << c.code;
        EXPECT_EQ(int(light->getLightType()), c.type) << c.code;
        EXPECT_EQ(light->getLightName(), QString::fromLatin1(c.name)) << c.code;
    }
    // Ties the 2 in the table to the enumeration as scripts see it.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("KyShaderLight.PointLight")).toInt(), 2);
}

TEST_F(KyShaderLightTest, AddShaderRefusesNullAndRepeats)
{
    auto light = std::make_unique<KyShaderLight>();
    auto* shader = new KyRSLShader;
    EXPECT_TRUE(light->addShader(shader));
    EXPECT_EQ(shader->getOwner(), light.get());
    // A repeat is refused and the count stays at 1. Otherwise create() would emit the same shader
    // twice.
    EXPECT_FALSE(light->addShader(shader));
    EXPECT_EQ(light->getNumShaders(), 1);
    KyMessageCatcher messages;
    EXPECT_FALSE(light->addShader(nullptr));
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyShaderLight::addShader()!")});
}

TEST_F(KyShaderLightTest, CreateEmitsTheShadersInOrderOnlyWhileOn)
{
    auto light = makeLight(KyShaderLight::PointLight);
    lightShader(light.get(), "first");
    lightShader(light.get(), "second");
    KyTestRenderer renderer;
    KyRenderOptions options;
    // The settings carry the renderer to the light, so whatever create() emits ends up in
    // renderer.calls in the order it was made.
    KyRenderSettings settings(&renderer, &options);
    light->create(settings, QString());
    // Each entry reads as the call, the shader's file, the number of tokens and the tokens
    // themselves. These shaders have no tokens, hence 0 and [].
    EXPECT_EQ(renderer.calls,
              (QStringList{QStringLiteral("KiLightSourceV first 0 []"), QStringLiteral("KiLightSourceV second 0 []")}));
    // Cleared so that the empty list below speaks for the second create() alone.
    renderer.calls.clear();
    light->getIntensityControl()->setValue(0.0f);
    light->create(settings, QString());
    EXPECT_EQ(renderer.calls, QStringList()) << "an off light emits nothing";
}

TEST_F(KyShaderLightTest, ALocalShaderSpaceFramesTheShaderInTheLightsPlace)
{
    struct Case
    {
        KyShaderLight::LightType type;
        // Both lights stand at (1, 2, 3). The point light moves the shader space to that place,
        // while the distant light ignores its position and uses 200 along -Z.
        const char* translate;
    } const cases[] = {{KyShaderLight::PointLight, "KiTranslate 1 2 3"},
                       {KyShaderLight::DistantLight, "KiTranslate 0 0 -200"}};
    for (const Case& c : cases) {
        auto light = makeLight(c.type);
        light->setWSPos(KyVec3(1.0f, 2.0f, 3.0f));
        KyScript::evaluate(QStringLiteral("setUseLocalShaderSpace(true)"), light.get());
        lightShader(light.get(), "l");
        KyTestRenderer renderer;
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        light->create(settings, QString());
        // A fatal check, because the lines below index the list. The six calls must wrap the
        // shader: the space is opened, reset, moved and turned before the shader is emitted, and
        // closed after it, so the move does not reach later lights.
        ASSERT_EQ(renderer.calls.size(), 6) << renderer.calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(renderer.calls[0], QStringLiteral("KiTransformBegin"));
        EXPECT_EQ(renderer.calls[1], QStringLiteral("KiIdentity"));
        EXPECT_EQ(renderer.calls[2], QString::fromLatin1(c.translate));
        EXPECT_TRUE(renderer.calls[3].startsWith(QLatin1String("KiRotate"))) << renderer.calls[3].toStdString();
        EXPECT_EQ(renderer.calls[4], QStringLiteral("KiLightSourceV l 0 []"));
        EXPECT_EQ(renderer.calls[5], QStringLiteral("KiTransformEnd"));
    }
}

TEST_F(KyShaderLightTest, RenderTimeScriptsReadTheShadowMapOnlyDuringCreate)
{
    // The script turns what it reads into a token name. The path it saw during create() thus shows
    // up in the noted renderer call as "seen" or "unseen".
    writeScript(QStringLiteral("map.ks"),
                QStringLiteral("Shader.setFloatToken(Shader.getOwner().getShadowMapPath() == 'key.shd' ? 'seen' : "
                               "'unseen', 1);"));
    auto light = makeLight(KyShaderLight::SpotLight);
    KyRSLShader* shader = lightShader(light.get(), "l");
    ASSERT_TRUE(shader->setRenderTimeFile(QStringLiteral("map.ks")));
    KyTestRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    KyMessageCatcher messages;
    light->create(settings, QStringLiteral("key.shd"));
    EXPECT_EQ(renderer.calls, QStringList{QStringLiteral("KiLightSourceV l 1 [float seen]")});
    // No warning means that the script ran through, so its token was not left over from a failed
    // run.
    EXPECT_EQ(messages.warnings(), QStringList());
    // The path given to create() is dropped once it returns, so a later reader does not take an
    // old map for a current one.
    EXPECT_EQ(light->getShadowMapPath(), QString());
}

TEST_F(KyShaderLightTest, ShadowTransformsOfDistantAndSpotLights)
{
    {
        auto spot = makeLight(KyShaderLight::SpotLight);
        spot->setWSPos(KyVec3(1.0f, 2.0f, 3.0f));
        KyFovRenderer renderer;
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        // The calls bring the world into the light's view: projection, z mirrored, the light's
        // rotation, then a move by (-1, -2, -3), which undoes its position of (1, 2, 3).
        spot->setShadowTransform(settings, nullptr);
        EXPECT_EQ(renderer.fov, 60.0f) << "without a spread angle";
        ASSERT_EQ(renderer.calls.size(), 4) << renderer.calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(renderer.calls[0], QStringLiteral("KiProjectionV perspective 1 [fov]"));
        EXPECT_EQ(renderer.calls[1], QStringLiteral("KiScale 1 1 -1"));
        EXPECT_TRUE(renderer.calls[2].startsWith(QLatin1String("KiRotate 0 "))) << renderer.calls[2].toStdString();
        EXPECT_EQ(renderer.calls[3], QStringLiteral("KiTranslate -1 -2 -3"));
        // The angle is looked up by name on each call, so a property added between two calls
        // changes the second from the default 60 to 40. The earlier calls can stay in the list, as
        // just fov is read afterwards.
        spot->addProperty(new KyFloatProperty(QStringLiteral("Spread Angle"), true, true, 40.0f));
        spot->setShadowTransform(settings, nullptr);
        EXPECT_EQ(renderer.fov, 40.0f);
    }
    {
        auto distant = makeLight(KyShaderLight::DistantLight);
        KyTestRenderer renderer;
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        // A distant light has no cone, so its view is orthographic. The screen window is set
        // before the projection, and the space is reset before z is mirrored.
        distant->setShadowTransform(settings, nullptr);
        ASSERT_EQ(renderer.calls.size(), 6) << renderer.calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(renderer.calls[0].startsWith(QLatin1String("KiScreenWindow"))) << renderer.calls[0].toStdString();
        EXPECT_EQ(renderer.calls[1], QStringLiteral("KiProjectionV orthographic 0 []"));
        EXPECT_EQ(renderer.calls[2], QStringLiteral("KiIdentity"));
        EXPECT_EQ(renderer.calls[3], QStringLiteral("KiScale 1 1 -1"));
    }
    {
        auto point = makeLight(KyShaderLight::PointLight);
        KyTestRenderer renderer;
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        point->setShadowTransform(settings, nullptr);
        // A point light has no single direction to look along and must leave the renderer
        // untouched.
        EXPECT_EQ(renderer.calls, QStringList());
    }
}

TEST_F(KyShaderLightTest, ATypeOutsideTheListIsKeptAndActsAsNoKind)
{
    auto light = makeLight(KyShaderLight::SpotLight);
    // The number is stored unchecked. The light starts as a spot light, which would answer a focal
    // distance of 1 and emit a shadow view, so the 0 and the empty list show that 7 really took
    // effect.
    run(light.get(), "setLightType(7)");
    EXPECT_EQ(run(light.get(), "getLightType()").toInt(), 7);
    EXPECT_FALSE(light->canViewThrough());
    EXPECT_FALSE(light->isDirectional());
    EXPECT_EQ(light->getFocalDistance(), 0.0);
    KyTestRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    light->setShadowTransform(settings, nullptr);
    EXPECT_EQ(renderer.calls, QStringList());
}

namespace {

// The preview light as OpenGL holds it after the light has set it up in GL_LIGHT0.
class KyShaderLightGL : public KyShaderLightTest
{
protected:
    void SetUp() override
    {
        KyShaderLightTest::SetUp();
        // Lights and matrix stacks belong to the fixed pipeline, which a core profile does not
        // have, hence 2.1 with the compatibility profile.
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        // Function tables can be fetched only for a context that was created, so this comes after
        // create() and makeCurrent().
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        ASSERT_NE(gl, nullptr);
        // OpenGL transforms a light's position by the modelview matrix in force when it is set.
        // With the identity there, the position read back is the one the light passed.
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
    }
    void TearDown() override { context.doneCurrent(); }

    // Four floats are reserved whatever is asked, since colours and positions fill all of them.
    // The -9 marks entries that OpenGL left alone, and count cuts the result to 1 for single
    // values such as the cutoff.
    std::vector<float> lightValue(GLenum name, int count = 4)
    {
        std::vector<float> v(4, -9.0f);
        gl->glGetLightfv(GL_LIGHT0, name, v.data());
        v.resize(size_t(count));
        return v;
    }

    // Declared before the context, so that it is destroyed after it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    KyDrawStyle style{KyDrawStyle::SMOOTH_SHADED};
};

} // namespace

TEST_F(KyShaderLightGL, ASpotLightsConeFollowsItsSpreadAngle)
{
    auto light = makeLight(KyShaderLight::SpotLight);
    light->addProperty(new KyFloatProperty(QStringLiteral("Spread Angle"), true, true, 60.0f));
    light->getIntensityControl()->setValue(0.5f);
    light->setGLLight(style, 0, 1, true);
    // OpenGL measures the cutoff from the axis to the edge of the cone, so a spread of 60 degrees
    // gives 30.
    EXPECT_FLOAT_EQ(lightValue(GL_SPOT_CUTOFF, 1)[0], 30.0f);
    // The 900 is the half angle squared, 30 * 30. The divisor is then 7.1505 + 0.2058 = 7.3563,
    // and the exponent about 17.4. A wider cone gives a lower exponent and so a softer falloff.
    EXPECT_NEAR(lightValue(GL_SPOT_EXPONENT, 1)[0], 128.0f / (0.007945f * 900.0f + 0.2058f), 1e-3);
    EXPECT_EQ(lightValue(GL_DIFFUSE), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    // The last component of 1 makes it a light at a place. With 0 it would be a direction, and the
    // cone would have no effect.
    EXPECT_EQ(lightValue(GL_POSITION), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    light->unsetGLLight(style);
    // 180 is OpenGL's value for no cone. Were it not put back, the next light set in GL_LIGHT0
    // would inherit the spot's cutoff.
    EXPECT_FLOAT_EQ(lightValue(GL_SPOT_CUTOFF, 1)[0], 180.0f);
}

TEST_F(KyShaderLightGL, IlluminationItemsDropTheDiffuseOrSpecularPart)
{
    struct Case
    {
        const char* item;
        std::vector<float> diffuse;
        std::vector<float> specular;
    } const cases[] = {{"Specular Only", {0, 0, 0, 1}, {1, 1, 1, 1}},
                       {"Diffuse Only", {1, 1, 1, 1}, {0, 0, 0, 1}},
                       {"On", {1, 1, 1, 1}, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto light = makeLight(KyShaderLight::DistantLight);
        auto* illumination = new KyEnumProperty(QStringLiteral("Illumination"), true, true);
        illumination->addItem(QStringLiteral("Off"), 0);
        // The value is 1 in all three cases, so it must be the item's text that decides which part
        // is dropped.
        illumination->addItem(QString::fromLatin1(c.item), 1);
        light->addProperty(illumination);
        illumination->setValue(1);
        // Grey is none of the expected values. A part that setGLLight() failed to write would
        // still read 0.25, whether black or white was due.
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, grey);
        gl->glLightfv(GL_LIGHT0, GL_SPECULAR, grey);
        light->setGLLight(style, 0, 1, true);
        EXPECT_EQ(lightValue(GL_DIFFUSE), c.diffuse);
        EXPECT_EQ(lightValue(GL_SPECULAR), c.specular);
        light->unsetGLLight(style);
    }
}

TEST_F(KyShaderLightGL, AnOffLightLeavesThePreviewLightAlone)
{
    auto light = makeLight(KyShaderLight::PointLight);
    light->getIntensityControl()->setValue(0.0f);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, grey);
    light->setGLLight(style, 0, 1, true);
    // The grey set beforehand is still there, and GL_LIGHT0 was not switched on either: an off
    // light returns before it touches any state.
    EXPECT_EQ(lightValue(GL_DIFFUSE), (std::vector<float>{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_FALSE(gl->glIsEnabled(GL_LIGHT0));
}

TEST_F(KyShaderLightTest, EachKindHasItsOwnAvatarAtItsExtents)
{
    struct Case
    {
        int type;
        const char* name;
        // Lowest and highest value per axis, in the order x, y, z, so that axis a has its bounds
        // at 2 * a and 2 * a + 1.
        float extent[6];
    };
    const Case cases[] = {
        {KyShaderLight::NullLight, "RSLNullLightAvatar", {-18.02f, 17.82f, -17.82f, 17.82f, -17.82f, 18.02f}},
        {KyShaderLight::AmbientLight, "RSLNullLightAvatar", {-18.02f, 17.82f, -17.82f, 17.82f, -17.82f, 18.02f}},
        {KyShaderLight::PointLight, "RSLPointlightAvatar", {-18.02f, 17.82f, -17.82f, 17.82f, -17.14f, 17.14f}},
        {KyShaderLight::DistantLight, "RSLDistantlightAvatar", {-15.02f, 15.02f, -4.61f, 4.61f, -0.09f, 26.82f}},
        {KyShaderLight::SpotLight, "RSLSpotlightAvatar", {-12.65f, 12.46f, -10.70f, 11.02f, -9.28f, 18.29f}},
    };
    for (const Case& c : cases) {
        const KyEmbeddedMesh* mesh = kyShaderLightAvatar(c.type);
        ASSERT_NE(mesh, nullptr) << c.name;
        // The lookups by type and by name must lead to the same mesh, not to two copies. The null
        // and the ambient light share one.
        EXPECT_EQ(mesh, kyFindShaderLightAvatar(c.name)) << c.name;
        // Starts as an inverted box, so that the first vertex sets both bounds on each axis.
        // Vertices lie packed as x, y, z, which makes 3 * i + a the coordinate a of vertex i.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < mesh->numVerts; ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], mesh->verts[3 * i + a]);
                hi[a] = std::max(hi[a], mesh->verts[3 * i + a]);
            }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], c.extent[2 * a], 1e-3f) << c.name << " axis " << a;
            EXPECT_NEAR(hi[a], c.extent[2 * a + 1], 1e-3f) << c.name << " axis " << a;
        }
        ASSERT_GT(mesh->numPolys, 0) << c.name;
        for (int p = 0; p < mesh->numPolys; ++p) {
            const KyEmbeddedPolygon& poly = mesh->polys[p];
            EXPECT_GE(poly.numVerts, 3) << c.name << " face " << p;
            EXPECT_LE(poly.numVerts, 102) << c.name << " face " << p;
            for (int v = 0; v < poly.numVerts; ++v) {
                // Corners hold indexes into the mesh's vertex and texture coordinate arrays. One
                // outside its range would make drawing read beyond the array.
                EXPECT_GE(poly.verts[v], 0) << c.name;
                EXPECT_LT(poly.verts[v], mesh->numVerts) << c.name;
                EXPECT_GE(poly.uvs[v], 0) << c.name;
                EXPECT_LT(poly.uvs[v], mesh->numUVs) << c.name;
            }
        }
    }
    // A type outside the table gives null, which is why drawing a light of type 7 further down
    // leaves the frame black.
    EXPECT_EQ(kyShaderLightAvatar(7), nullptr);
    EXPECT_EQ(kyShaderLightAvatar(-1), nullptr);
    EXPECT_EQ(kyFindShaderLightAvatar("RSLSpotLightAvatar"), nullptr) << "names are exact";
    EXPECT_EQ(kyFindShaderLightAvatar(nullptr), nullptr);
    EXPECT_EQ(kyFindShaderLightAvatar("SpotlightAvatar"), nullptr) << "the core's own avatars are not the plug-in's";
}

namespace {

// Side of the square frame in pixels, which makes 4096 pixels in all.
constexpr int kyDrawFrame = 64;

// A shader light drawn into a frame by a camera 150 units in front of it, on +Z looking down -Z.
class KyShaderLightDraw : public KyShaderLightGL
{
protected:
    void SetUp() override
    {
        KyShaderLightGL::SetUp();
        target = std::make_unique<QOpenGLFramebufferObject>(kyDrawFrame, kyDrawFrame,
                                                            QOpenGLFramebufferObject::Depth);
        // Once bound, the frame receives the drawing, and glReadPixels() reads from it too.
        ASSERT_TRUE(target->bind());
        gl->glViewport(0, 0, kyDrawFrame, kyDrawFrame);
        eye.setWSPos(KyVec3(0, 0, 150));
        eye.setWSRot(KyQuat());
    }
    void TearDown() override
    {
        // The frame is freed while its context is still current, since the base's TearDown()
        // releases the context.
        target.reset();
        KyShaderLightGL::TearDown();
    }

    // Draws the light alone into a black frame and answers the frame.
    QImage drawn(KyShaderLight* light, const KyDrawStyle& style)
    {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        eye.setGL(kyDrawFrame, kyDrawFrame, QRect(0, 0, kyDrawFrame, kyDrawFrame), 0, 1, false);
        // White serves as a marker: an avatar that sets no colour of its own would come out white
        // and fail the colour counts.
        gl->glColor3f(1, 1, 1);
        light->draw(style);
        // Waits until the drawing is done before the pixels are fetched.
        gl->glFinish();
        return target->toImage();
    }
    // Pixels of that colour, give or take one step a channel, and pixels that are not black.
    static int count(const QImage& image, QRgb color)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The comparison adds 1 or 0. The one step allowed is for rounding: 153 is met by
                // 152 to 154.
                n += qAbs(qRed(p) - qRed(color)) <= 1 && qAbs(qGreen(p) - qGreen(color)) <= 1 &&
                     qAbs(qBlue(p) - qBlue(color)) <= 1;
            }
        return n;
    }
    static int lit(const QImage& image)
    {
        // Counts through count(), so its tolerance holds here too, and a channel value of 1 still
        // passes as black.
        return image.width() * image.height() - count(image, qRgb(0, 0, 0));
    }

    std::unique_ptr<QOpenGLFramebufferObject> target;
    KyBasicCamera eye;
};

} // namespace

TEST_F(KyShaderLightDraw, EveryKindDrawsAWireInItsColourTimesItsIntensity)
{
    auto* light = new KyShaderLight;
    ASSERT_TRUE(kyScene->addNode(light));
    light->setWSPos(KyVec3(0, 0, 0));
    light->setWSRot(KyQuat());
    light->getColorControl()->setColorValue(QColor(0, 255, 255));
    light->getIntensityControl()->setValue(0.6f);
    // The colour times the intensity: 255 * 0.6 = 153 for green and blue, while red stays 0.
    const QRgb wire = qRgb(0, 153, 153);
    KyDrawStyle wireStyle(KyDrawStyle::WIREFRAME);
    for (const int type : {int(KyShaderLight::NullLight), int(KyShaderLight::AmbientLight),
                           int(KyShaderLight::PointLight), int(KyShaderLight::DistantLight),
                           int(KyShaderLight::SpotLight)}) {
        light->setLightType(KyShaderLight::LightType(type));
        const QImage image = drawn(light, wireStyle);
        // More than 20 pixels shows that something was drawn. Equality with lit() shows that no
        // pixel has another colour, and the upper limit is a quarter of the frame, 1024 pixels.
        const int lines = count(image, wire);
        EXPECT_GT(lines, 20) << "type " << type;
        EXPECT_EQ(lines, lit(image)) << "type " << type << ": only the wire colour";
        // Lines, not filled faces: most of what the shape covers stays black.
        EXPECT_LT(lines, kyDrawFrame * kyDrawFrame / 4) << "type " << type;
    }

    light->setLightType(KyShaderLight::LightType(7));
    EXPECT_EQ(lit(drawn(light, wireStyle)), 0) << "a type without an avatar draws nothing";
    // Each blocking condition is lifted before the next is tried, so that every black frame has a
    // single cause: the type, then objects only, then visibility.
    light->setLightType(KyShaderLight::SpotLight);
    wireStyle.setDrawObjectsOnly(true);
    EXPECT_EQ(lit(drawn(light, wireStyle)), 0) << "objects only";
    wireStyle.setDrawObjectsOnly(false);
    light->setVisible(false);
    EXPECT_EQ(lit(drawn(light, wireStyle)), 0) << "hidden";
}

TEST_F(KyShaderLightDraw, PickingDrawsTheAvatarInTheColourOfItsSceneIndex)
{
    // Other nodes first, so that the light's code is not the first one.
    kyScene->addNode(new KyBasicCamera);
    kyScene->addNode(new KyBasicCamera);
    auto* light = new KyShaderLight;
    ASSERT_TRUE(kyScene->addNode(light));
    light->setWSPos(KyVec3(0, 0, 0));
    light->setWSRot(KyQuat());
    // One more than the scene index, so that the first node does not get 0, the black of the
    // background.
    const int code = kyScene->findNodeIndex(light) + 1;
    // The code must be clear of black as well: count() would take a red of 1 for background, and
    // the light would seem undrawn.
    ASSERT_GT(code, 2);
    unsigned char rgb[3] = {};
    KyPickStyle::pickColor(code, rgb);
    // The code is spread over the channels from its low byte up. A code of 300, for example, gives
    // red 44 and green 1, as 1 * 256 + 44 = 300. Here it is small enough for blue to stay 0.
    EXPECT_EQ(rgb[0], code & 0xFF);
    EXPECT_EQ(rgb[1], (code >> 8) & 0xFF);
    EXPECT_EQ(rgb[2], 0);
    const QRgb pick = qRgb(rgb[0], rgb[1], rgb[2]);

    KyPickStyle picking(KyDrawStyle::PICK_NODES);
    for (const int type : {int(KyShaderLight::NullLight), int(KyShaderLight::PointLight),
                           int(KyShaderLight::DistantLight), int(KyShaderLight::SpotLight)}) {
        light->setLightType(KyShaderLight::LightType(type));
        const QImage image = drawn(light, picking);
        EXPECT_GT(count(image, pick), 20) << "type " << type;
        EXPECT_EQ(count(image, pick), lit(image)) << "type " << type << ": nothing but the code";
    }
    // The null light's circle across the view covers its middle: the pixel there is the code.
    light->setLightType(KyShaderLight::NullLight);
    // Drawn again, because the loop ended with the spot light's avatar in the frame.
    drawn(light, picking);
    unsigned char middle[4] = {};
    // Read directly and compared exactly, as count() lets a channel be off by one, and in picking
    // that would mean another node. The middle being covered also shows that picking fills the
    // faces where the wire style leaves them open.
    gl->glReadPixels(kyDrawFrame / 2, kyDrawFrame / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    EXPECT_EQ(middle[0], rgb[0]);
    EXPECT_EQ(middle[1], rgb[1]);
    EXPECT_EQ(middle[2], 0);

    KyPickStyle materials(KyDrawStyle::PICK_MATERIALS);
    EXPECT_EQ(lit(drawn(light, materials)), 0) << "only node picking draws lights";
    light->setSelectable(false);
    EXPECT_EQ(lit(drawn(light, picking)), 0) << "a light that cannot be selected is not picked";
}

TEST_F(KyShaderLightGL, TheShadowViewOfASpotLightWidensSlowerAbove160Degrees)
{
    struct Case
    {
        float spread; // below 0: no "Spread Angle" property
        // Up to 160 degrees the view equals the spread. Beyond that it grows more slowly: for 170,
        // the 10 degrees above 160 count as 9, which gives 169. Without the property it is 60.
        double fov;
    };
    const Case cases[] = {{170.0f, 169.0}, {160.0f, 160.0}, {40.0f, 40.0}, {-1.0f, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        auto light = makeLight(KyShaderLight::SpotLight);
        // A negative spread leaves the property out altogether, which is not the same as a
        // property holding a small value.
        if (c.spread >= 0.0f)
            light->addProperty(new KyFloatProperty(QStringLiteral("Spread Angle"), true, true, c.spread));
        light->setWSPos(KyVec3(0, 0, 0));
        light->setWSRot(KyQuat());
        light->setGL(200, 100, QRect(0, 0, 200, 100));
        // OpenGL stores matrices by column: 0 and 5 are the scales on x and y, 10 and 14 the two
        // depth terms.
        double projection[16] = {};
        gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // A perspective of that field of view: the focal scale is 1 / tan(fov / 2) on y, halved
        // on x by the aspect of 2, and the planes are 5 and 5000.
        const double f = 1.0 / std::tan(c.fov * M_PI / 360.0);
        EXPECT_NEAR(projection[5], f, 1e-6 * f);
        EXPECT_NEAR(projection[0], f / 2.0, 1e-6 * f);
        EXPECT_NEAR(projection[10], -(5000.0 + 5.0) / (5000.0 - 5.0), 1e-6) << "GL keeps single floats";
        EXPECT_NEAR(projection[14], -2.0 * 5000.0 * 5.0 / (5000.0 - 5.0), 1e-5);
    }

    // A point light gives no view: the matrices stay as they were.
    auto point = makeLight(KyShaderLight::PointLight);
    // The last spot light left its perspective in the matrix. It is reset to the identity, so that
    // anything the point light wrote would show in the entries read below.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    point->setGL(200, 100, QRect(0, 0, 200, 100));
    double projection[16] = {};
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[0], 1.0);
    EXPECT_EQ(projection[5], 1.0);
    EXPECT_EQ(projection[14], 0.0);
}

TEST_F(KyShaderLightTest, AFailedDefinitionKeepsWhatItMadeAndItsPropertiesRedrawTheLight)
{
    // The property is added before the throw. It has to outlive the error, since the steps already
    // done are not taken back.
    writeScript(QStringLiteral("broken.ks"), QStringLiteral("Light.addProperty(new KyFloatProperty('Spread Angle', true, true, 40));\n"
                                                            "throw new Error('half way');\n"));
    KyMessageCatcher messages;
    KyShaderLight light(QStringLiteral("broken.ks"), KyShaderLight::SpotLight);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Error executing definition file in KyShaderLight::setDefinitionFile().")));
    auto* spread = qobject_cast<KyFloatProperty*>(light.findProperty(QStringLiteral("Spread Angle")));
    ASSERT_NE(spread, nullptr);
    int redraws = 0;
    // Connected after the light was built, so that signals from its definition are not counted.
    QObject::connect(&light, &KyNode::drawnDataChanged, [&] { ++redraws; });
    spread->setValue(75.0f);
    // At least one, not exactly one: how often a single change announces itself is left open.
    EXPECT_GE(redraws, 1);
    const int before = redraws;
    light.getIntensityControl()->setValue(0.5f);
    EXPECT_GT(redraws, before) << "the light's own properties redraw it too";
    // The failed file stays the light's definition, as with a missing file in the test of
    // setDefinitionFile() above.
    EXPECT_EQ(light.getDefinitionFile(), QStringLiteral("broken.ks")) << "and it stays defined";
}
