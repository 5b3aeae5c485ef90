// Lights: the OpenGL light slots, the OpenGL lights and shadow maps of the distant, spot and
// point lights read back from the X server's GL, their renderer declarations, the head light,
// and their file sections with the conversions of older files.
#include "kyapptestcore.h"
#include "kyelementtestclasses.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyheadlight.h"
#include "elements/kyobject.h"
#include "elements/kyogllightmanager.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "render/kyrendersettings.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtQml/QJSEngine>

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Has the value of GL_LIGHT0. The tests expect the light drawn with a last argument of true in
// this slot, and scene lights from 0x4001 upward.
constexpr int kyGLLight0 = 0x4000;

// Writes a file that holds just the 16 header bytes, enough for KyInFile to open it and report a
// version to the code that converts old files. The result is false when the file can't be opened
// or the write falls short. The QFile closes when it leaves scope, so the caller may open the path
// at once.
bool kyLightWriteHeader(const QString& path, unsigned int version)
{
    QByteArray header("KAVB");
    for (const unsigned int word : {version, 0u, 0xFFFFFFFFu}) {
        // The lowest byte goes first, whatever the machine's own order: version 0x01030004 is
        // stored as 04 00 03 01.
        for (int i = 0; i < 4; ++i)
            header.append(char((word >> (8 * i)) & 0xFF));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(header) == header.size();
}

// A node with an object of one triangle, which the scene's box of objects takes in.
// A triangle whose corners reach the far ends of the float range: a box without a finite size.
KyNode* kyUnboundedTriangleNode()
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    // Each corner is a finite float, but the width is not: max - (-max) is twice the largest float
    // and overflows to infinity. The height stays an ordinary 30, so the box is unbounded along x
    // alone.
    mesh->addVertex(-std::numeric_limits<float>::max(), 0.0f, 0.0f);
    mesh->addVertex(std::numeric_limits<float>::max(), 0.0f, 0.0f);
    mesh->addVertex(0.0f, 30.0f, 0.0f);
    mesh->activateMaterial(0);
    mesh->startFace();
    for (int c : {0, 1, 2})
        mesh->addFaceEdge(c, 0);
    mesh->finishFace();
    mesh->finishEdit();
    auto* node = new KyNode;
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    object->addShape(shape);
    return node;
}

// The light calls open to the tests.
class KyOpenDistantLight : public KyDistantLight
{
public:
    using KyLight::getLightIndex;
};

// Keeps the values of every light declaration, which live only for the call.
class KyLightRenderer : public KyTestRenderer
{
public:
    // One declaration, copied out of the renderer call. The keys are the parameter names without
    // their types, and a number is held as a list even when it is single, so comparisons are made
    // against lists such as {0.75f}.
    struct Declaration
    {
        QString shader;
        QMap<QString, QList<float>> floats;
        QMap<QString, QString> strings;
    };
    QList<Declaration> lights;
    // Stays at -1 until a projection with exactly one parameter is set, then holds the last such
    // value.
    float fov = -1.0f;

    // Copies the name and all parameters before handing the call on, because the arrays belong to
    // the caller. The base class still gets the call, so the log in calls stays complete and tests
    // can check order and values together.
    char* KiLightSourceV(char* name, int n, char** tokens, char** values) override
    {
        Declaration light;
        light.shader = QString::fromLatin1(name);
        for (int i = 0; i < n; ++i) {
            const QString token = QString::fromLatin1(tokens[i]);
            // A token is a type and a name parted by a space: "float blur" gives the kind "float"
            // and the key "blur".
            const QString kind = token.section(QLatin1Char(' '), 0, 0);
            const QString key = token.section(QLatin1Char(' '), 1);
            if (kind == QLatin1String("string")) {
                // For a string the value points to a char pointer, so it takes one more step to
                // reach the text than the numbers do.
                light.strings[key] = QString::fromLatin1(*reinterpret_cast<char**>(values[i]));
            } else {
                // Whatever is neither a string nor a float is read as three floats, which fits
                // colours and points. A parameter of another length would need its own count here,
                // or the copy would read too few or too many numbers.
                const int count = kind == QLatin1String("float") ? 1 : 3;
                const float* v = reinterpret_cast<const float*>(values[i]);
                light.floats[key] = QList<float>(v, v + count);
            }
        }
        lights << light;
        return KyTestRenderer::KiLightSourceV(name, n, tokens, values);
    }
    // The base class logs the call first. An orthographic projection comes without parameters and
    // so leaves fov as it was, which means a test that sets several projections reads the last one
    // that had a parameter.
    void KiProjectionV(char* name, int n, char** tokens, char** values) override
    {
        KyTestRenderer::KiProjectionV(name, n, tokens, values);
        if (n == 1)
            fov = *reinterpret_cast<float*>(values[0]);
    }
};

// Starts the application core anew for each test. The setting is written before init() so that it
// is in place when the core starts. If init() fails, the fatal assertion in SetUp() keeps the test
// body from running.
class KyLightFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        ASSERT_TRUE(core.init());
    }

    KyAppTestCore core;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Values and renderer declarations

TEST_F(KyLightFixture, IlluminationAndIntensityDecideWhetherTheLightIsOn)
{
    // Both conditions must hold for a light to be on: an illumination other than Off and an
    // intensity above zero. The first two rows break one condition each, the others keep both.
    struct Case
    {
        int illumination;
        float intensity;
        bool on;
    } const cases[] = {{KyDistantLight::Off, 1.0f, false}, {KyDistantLight::On, 0.0f, false},
                       {KyDistantLight::DiffuseOnly, 0.5f, true}, {KyDistantLight::SpecularOnly, 2.0f, true},
                       {KyDistantLight::On, 1.0f, true}};
    for (const Case& c : cases) {
        KyDistantLight light;
        light.getIlluminationControl()->setValue(c.illumination);
        light.getIntensityControl()->setValue(c.intensity);
        EXPECT_EQ(light.isOn(), c.on) << c.illumination << " " << c.intensity;
        KyLightRenderer renderer;
        KyRenderOptions options;
        // Built on the addresses of the renderer and the options, so these are declared before it
        // and outlive it.
        KyRenderSettings settings(&renderer, &options);
        light.create(settings, QString());
        // create() has to agree with isOn(): a light that is off must leave no declaration at all,
        // not one with zero intensity.
        EXPECT_EQ(renderer.lights.size(), c.on ? 1 : 0) << c.illumination << " " << c.intensity;
    }
}

TEST_F(KyLightFixture, TheDistantLightsDeclarationFollowsItsShadowTypeAndMapName)
{
    // A box that casts shadows, of size b, for the blur.
    auto* box = new KyNode;
    kyScene->addNode(box);
    // The expected blur further down divides by b / 10, so a box without size would make the
    // comparison meaningless; hence the fatal check that follows.
    const float b = box->getWSBoundingBox().getSize();
    ASSERT_GT(b, 0.0f);

    // Without shadows a map name changes nothing. A raytraced shadow has no map file, and the word
    // "raytrace" stands in the place of its name. A null mapName marks the rows that must have no
    // shadow parameters.
    struct Case
    {
        KyLight::ShadowType type;
        const char* map;
        const char* shader;
        const char* mapName;
    } const cases[] = {{KyLight::None, "", "distantlight", nullptr},
                       {KyLight::None, "sun.shd", "distantlight", nullptr},
                       {KyLight::Raytraced, "", "shadowdistantlight", "raytrace"},
                       {KyLight::DeepShadowMap, "sun.shd", "shadowdistantlight", "sun.shd"}};
    for (const Case& c : cases) {
        KyDistantLight light;
        light.getShadowTypeControl()->setValue(c.type);
        light.getIlluminationControl()->setValue(KyDistantLight::SpecularOnly);
        light.getIntensityControl()->setValue(0.75f);
        light.getShadowSoftnessControl()->setValue(0.5f);
        light.getShadowBiasControl()->setValue(3.0f);
        light.getDiffuseColorControl()->setColorValue(QColor(255, 0, 51));
        KyLightRenderer renderer;
        KyRenderOptions options;
        options.setShadowSamples(9);
        KyRenderSettings settings(&renderer, &options);
        light.create(settings, QString::fromLatin1(c.map));
        const std::string what = std::string(c.shader) + " " + c.map;
        ASSERT_EQ(renderer.lights.size(), 1) << what;
        const auto& d = renderer.lights.first();
        EXPECT_EQ(d.shader, QLatin1String(c.shader)) << what;
        EXPECT_EQ(d.floats["intensity"], QList<float>{0.75f}) << what;
        // The two points are the same in all cases; where the light stands and how it is turned
        // comes from the transform calls checked at the end of the loop.
        EXPECT_EQ(d.floats["from"], (QList<float>{0, 0, 100})) << what;
        EXPECT_EQ(d.floats["to"], (QList<float>{0, 0, 0})) << what;
        // The blue part of the colour set above: 51 / 255 = 0.2.
        EXPECT_NEAR(d.floats["lightcolor"].value(2), 0.2f, 1e-6f) << what;
        // These flags say what is left out, so they are the reverse of the illumination.
        // SpecularOnly leaves out the diffuse part, which gives 1 for __nondiffuse and 0 for
        // __nonspecular.
        EXPECT_EQ(d.floats["__nondiffuse"], QList<float>{1.0f}) << what;
        EXPECT_EQ(d.floats["__nonspecular"], QList<float>{0.0f}) << what;
        if (!c.mapName) {
            EXPECT_FALSE(d.strings.contains(QStringLiteral("shadowmap"))) << what;
            EXPECT_FALSE(d.floats.contains(QStringLiteral("blur"))) << what;
        } else {
            EXPECT_EQ(d.strings["shadowmap"], QLatin1String(c.mapName)) << what;
            EXPECT_EQ(d.floats["samples"], QList<float>{9.0f}) << what;
            EXPECT_EQ(d.floats["bias"], QList<float>{3.0f}) << what;
            // Scaled by the casters' box only with a map of the renderer's own.
            const float blur = *c.map ? 0.5f / (b / 10.0f) : 0.5f;
            // For a box of size 20 the softness of 0.5 would become 0.5 / (20 / 10) = 0.25 with a
            // map file, while the raytraced row keeps 0.5.
            EXPECT_NEAR(d.floats["blur"].value(0), blur, 1e-5f) << what;
        }
        // The light is declared in a transform of its own that starts from the identity, so
        // nothing set earlier can move it. The closing call checked below keeps its transform from
        // reaching whatever is declared next.
        const QStringList frame = renderer.calls.mid(0, 4);
        EXPECT_EQ(frame.value(0), QStringLiteral("KiTransformBegin")) << what;
        EXPECT_EQ(frame.value(1), QStringLiteral("KiIdentity")) << what;
        EXPECT_EQ(frame.value(2), QStringLiteral("KiTranslate 0 0 -200")) << what;
        EXPECT_TRUE(frame.value(3).startsWith(QStringLiteral("KiRotate"))) << what;
        EXPECT_EQ(renderer.calls.last(), QStringLiteral("KiTransformEnd")) << what;
    }
}

// With nothing in the scene to cast a shadow there is no box to measure. The blur then skips its
// division by the box size, and the shadow window falls back to -1 to 1 instead of shrinking to
// nothing.
TEST_F(KyLightFixture, WithoutCastersTheMappedBlurStaysUnscaledAndTheShadowWindowIsAUnit)
{
    KyDistantLight light;
    light.getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
    light.getShadowSoftnessControl()->setValue(0.5f);
    KyLightRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    light.create(settings, QStringLiteral("sun.shd"));
    ASSERT_EQ(renderer.lights.size(), 1);
    EXPECT_EQ(renderer.lights.first().floats["blur"], QList<float>{0.5f});
    // Drops the calls made by create(), so that index 0 is the first call of setShadowTransform().
    renderer.calls.clear();
    light.setShadowTransform(settings, nullptr);
    EXPECT_EQ(renderer.calls.value(0), QStringLiteral("KiScreenWindow -1 1 -1 1"));
}

TEST_F(KyLightFixture, TheShadowCamerasOfTheDistantAndTheSpotLight)
{
    auto* box = new KyNode;
    kyScene->addNode(box);
    // Half the size of the casters' box serves twice: as half the width of the orthographic
    // window, and as the distance by which the shadow camera is moved along the light's axis.
    const float r = box->getWSBoundingBox().getSize() / 2.0f;
    KyQuat turn;
    turn.setValue(KyVec3(0, 1, 0), 0.5f);

    KyDistantLight distant;
    distant.setWSRot(turn);
    KyLightRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    distant.setShadowTransform(settings, nullptr);
    // The offset of length r, turned with the light. For a turn of 0.5 radians about y its x and z
    // parts have the lengths 0.479 r and 0.878 r, so a move that ignored the turn would fail on
    // both.
    const KyVec3 v = turn.multVec(KyVec3(0, 0, -r));
    ASSERT_EQ(renderer.calls.size(), 6) << renderer.calls.join(QLatin1Char('\n')).toStdString();
    // Splits a logged call such as "KiTranslate -1 -2 -3" and drops the name. A word that is not a
    // number becomes 0, so the callers check the count first and then the values.
    auto numbers = [](const QString& call) {
        QList<float> out;
        for (const QString& word : call.split(QLatin1Char(' ')).mid(1))
            out << word.toFloat();
        return out;
    };
    const QList<float> window = numbers(renderer.calls.at(0));
    EXPECT_TRUE(renderer.calls.at(0).startsWith(QStringLiteral("KiScreenWindow ")));
    ASSERT_EQ(window.size(), 4);
    EXPECT_NEAR(window[0], -r, 1e-3f);
    EXPECT_NEAR(window[1], r, 1e-3f);
    // Order matters here: the projection is set before KiIdentity clears the transform, and the z
    // flip, rotation and move that follow build the camera's view on top of it.
    EXPECT_EQ(renderer.calls.mid(1, 3), (QStringList{QStringLiteral("KiProjectionV orthographic 0 []"),
                                                     QStringLiteral("KiIdentity"), QStringLiteral("KiScale 1 1 -1")}));
    const QList<float> rotate = numbers(renderer.calls.at(4));
    ASSERT_EQ(rotate.size(), 4);
    // The renderer takes degrees: 0.5 radians are about 28.65. The four numbers are the angle and
    // then the axis, so index 2 is the y part of the axis.
    EXPECT_NEAR(rotate[0], 0.5f * 57.29578f, 1e-3f);
    EXPECT_NEAR(rotate[2], 1.0f, 1e-5f);
    const QList<float> move = numbers(renderer.calls.at(5));
    ASSERT_EQ(move.size(), 3);
    EXPECT_NEAR(move[0], v.x, 1e-3f);
    EXPECT_NEAR(move[2], v.z, 1e-3f);

    KySpotLight spot;
    spot.getSpreadAngleControl()->setValue(70.0f);
    spot.setWSPos(KyVec3(1, 2, 3));
    renderer.calls.clear();
    spot.setShadowTransform(settings, nullptr);
    // The log shows just the parameter's name, "[fov]", so the number comes from the renderer's
    // own field. It is the full spread angle, not half of it.
    EXPECT_EQ(renderer.fov, 70.0f);
    const QStringList want = {QStringLiteral("KiProjectionV perspective 1 [fov]"), QStringLiteral("KiScale 1 1 -1"),
                              QStringLiteral("KiRotate 0"), QStringLiteral("KiTranslate -1 -2 -3")};
    ASSERT_EQ(renderer.calls.size(), 4);
    EXPECT_EQ(renderer.calls.at(0), want.at(0));
    EXPECT_EQ(renderer.calls.at(1), want.at(1));
    // A rotation by zero has no definite axis, so the comparison stops after the angle.
    EXPECT_TRUE(renderer.calls.at(2).startsWith(QStringLiteral("KiRotate 0 ")));
    // The move is the light's position negated, since the transform takes the world into the
    // light's view: a light at (1, 2, 3) shifts the world by (-1, -2, -3).
    EXPECT_EQ(renderer.calls.at(3), want.at(3));
}

TEST_F(KyLightFixture, TheSpotLightDeclaresAShadowOnlyForAMappedDeepMapOrARaytraceWithoutAName)
{
    // A deep map needs a file name and a raytraced shadow must come without one. The two
    // mismatched rows, a deep map with no name and a raytrace with one, fall back to the plain
    // shader instead of declaring a shadow.
    struct Case
    {
        KyLight::ShadowType type;
        const char* map;
        const char* shader;
        const char* mapName;
    } const cases[] = {{KyLight::None, "spot.shd", "spotlight", nullptr},
                       {KyLight::DeepShadowMap, "", "spotlight", nullptr},
                       {KyLight::DeepShadowMap, "spot.shd", "shadowspotlight", "spot.shd"},
                       {KyLight::Raytraced, "", "shadowspotlight", "raytrace"},
                       {KyLight::Raytraced, "spot.shd", "spotlight", nullptr}};
    for (const Case& c : cases) {
        KySpotLight light;
        light.getShadowTypeControl()->setValue(c.type);
        light.getShadowSoftnessControl()->setValue(0.5f);
        light.getSpreadAngleControl()->setValue(60.0f);
        light.setWSPos(KyVec3(4, 5, 6));
        KyLightRenderer renderer;
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        light.create(settings, QString::fromLatin1(c.map));
        const std::string what = std::to_string(int(c.type)) + " " + c.map;
        ASSERT_EQ(renderer.lights.size(), 1) << what;
        const auto& d = renderer.lights.first();
        EXPECT_EQ(d.shader, QLatin1String(c.shader)) << what;
        // The shader takes the half angle in radians: 60 degrees are 1.0472, and half of that is
        // 0.5236.
        const float outside = 60.0f * 0.01745329f * 0.5f;
        EXPECT_NEAR(d.floats["coneoutside"].value(0), outside, 1e-6f) << what;
        EXPECT_EQ(d.floats["intensityscale"], QList<float>{1.0f}) << what;
        EXPECT_EQ(d.floats["decay"], QList<float>{0.0f}) << what;
        if (c.mapName) {
            EXPECT_EQ(d.strings["shadowmap"], QLatin1String(c.mapName)) << what;
            // The softness is divided by 75 times the tangent of the half angle, so a wider cone
            // gets a smaller blur. Here that is 0.5 / (75 * 0.5774), about 0.0115.
            EXPECT_NEAR(d.floats["blur"].value(0), 0.5f / (75.0f * std::tan(outside)), 1e-6f) << what;
        } else {
            EXPECT_FALSE(d.strings.contains(QStringLiteral("shadowmap"))) << what;
        }
        // Index 2 follows the opening of the transform and the identity, so the move to the
        // light's position comes before its rotation.
        EXPECT_EQ(renderer.calls.value(2), QStringLiteral("KiTranslate 4 5 6")) << what;
    }
    // A cone of no spread: the blur is left as it is.
    KySpotLight closed;
    closed.getShadowTypeControl()->setValue(KyLight::Raytraced);
    closed.getShadowSoftnessControl()->setValue(0.5f);
    // The tangent of a zero half angle is 0, and dividing by it would send an infinite blur to the
    // renderer.
    closed.getSpreadAngleControl()->setValue(0.0f);
    KyLightRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    closed.create(settings, QString());
    ASSERT_EQ(renderer.lights.size(), 1);
    EXPECT_EQ(renderer.lights.first().floats["blur"], QList<float>{0.5f});
}

TEST_F(KyLightFixture, ThePointLightRaytracesSixMapsAndIgnoresItsRotation)
{
    // A point light declares a shadow just for raytracing. A deep shadow map gives the plain
    // shader even though a map name is passed.
    struct Case
    {
        KyLight::ShadowType type;
        const char* shader;
    } const cases[] = {
        {KyLight::None, "pointlight"}, {KyLight::DeepShadowMap, "pointlight"}, {KyLight::Raytraced, "shadowpointlight"}};
    for (const Case& c : cases) {
        QStringList seen;
        // The same light is declared twice, unturned and turned by 1.2 radians about x. The two
        // logs are compared after the loop, so a rotation that slipped into the transform would
        // show up as a different call.
        for (float turn : {0.0f, 1.2f}) {
            KyPointLight light;
            light.getShadowTypeControl()->setValue(c.type);
            light.setWSPos(KyVec3(1, 2, 3));
            KyQuat rot;
            rot.setValue(KyVec3(1, 0, 0), turn);
            light.setWSRot(rot);
            KyLightRenderer renderer;
            KyRenderOptions options;
            KyRenderSettings settings(&renderer, &options);
            // Unlike the spot light, which drops its raytraced shadow when a name is given, the
            // point light ignores the name and still raytraces.
            light.create(settings, QStringLiteral("ignored.shd"));
            ASSERT_EQ(renderer.lights.size(), 1);
            const auto& d = renderer.lights.first();
            EXPECT_EQ(d.shader, QLatin1String(c.shader));
            EXPECT_EQ(d.floats["intensityscale"], QList<float>{1000.0f});
            EXPECT_EQ(d.floats["decay"], QList<float>{2.0f});
            if (c.type == KyLight::Raytraced) {
                // One shadow map parameter for each direction along the three axes, all set to
                // "raytrace".
                for (const char* side : {"posx", "negx", "posy", "negy", "posz", "negz"})
                    EXPECT_EQ(d.strings[QStringLiteral("shadowmap_") + QLatin1String(side)], QStringLiteral("raytrace"));
                EXPECT_EQ(d.floats["bias"], QList<float>{0.0f});
            } else {
                EXPECT_TRUE(d.strings.isEmpty());
            }
            seen << renderer.calls.join(QLatin1Char('\n'));
        }
        EXPECT_EQ(seen.at(0), seen.at(1)) << c.shader;
    }
}

TEST_F(KyLightFixture, ThePointLightHidesWhatDoesNotMatterToIt)
{
    KyPointLight light;
    // The element type is spelled out because the getters return pointers to different property
    // classes, from which a common base could not be deduced. The scale as a whole stays visible
    // while its three separate axes are hidden.
    for (KyProperty* prop : std::initializer_list<KyProperty*>{
             light.getXRotControl(), light.getYRotControl(), light.getZRotControl(), light.getXScaleControl(),
             light.getYScaleControl(), light.getZScaleControl(), light.getShadowSoftnessControl(), light.getShadowControl()})
        EXPECT_TRUE(prop->isHidden()) << prop->objectName().toStdString();
    EXPECT_FALSE(light.getScaleControl()->isHidden());
    EXPECT_FALSE(light.getShadowBiasControl()->isHidden());
    EXPECT_FALSE(light.isDirectional());
    EXPECT_FALSE(light.canViewThrough());
}

TEST_F(KyLightFixture, TheSpotLightAimsFramesAndKeepsItsFocalDistance)
{
    KySpotLight light;
    light.setWSPos(KyVec3(0, 0, 0));
    // An unturned light looks down the negative z axis, so aiming there must give no rotation. The
    // angle starts at 1 so that a call that left it alone would be noticed.
    light.aimAt(KyVec3(0, 0, -7));
    KyVec3 axis;
    float angle = 1.0f;
    light.getWSRot().getValue(axis, angle);
    EXPECT_NEAR(angle, 0.0f, 1e-6f);
    EXPECT_DOUBLE_EQ(light.getFocalDistance(), 7.0);

    light.aimAt(KyVec3(0, 0, 5));
    // Looking straight back is a half turn, which can be made about more than one axis. The
    // direction is therefore compared, not the rotation.
    const KyVec3 dir = light.getWSDirection();
    EXPECT_NEAR(dir.z, 1.0f, 1e-5f);
    EXPECT_NEAR(light.getFocalDistance(), 5.0, 1e-6);

    // Back to looking down negative z, so that framing has to put the light on the positive z side
    // of the box.
    light.setWSRot(KyQuat());
    light.getSpreadAngleControl()->setValue(60.0f);
    // The box is centred on (10, 0, 0) and its longest side is 6. The expected distance of 6
    // equals half that side over the sine of half the spread: 3 / sin 30 = 6. The light keeps its
    // direction and moves, and the focal distance becomes the distance to the centre.
    light.frame(KyBox3(KyVec3(9, -2, -3), KyVec3(11, 2, 3)), 1.0f);
    const KyVec3 pos = light.getWSPos();
    EXPECT_NEAR(pos.x, 10.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(pos.z, 6.0f, 1e-4f);
    EXPECT_NEAR(light.getFocalDistance(), 6.0, 1e-4);

    // No spread, no framing: the light stays.
    light.getSpreadAngleControl()->setValue(0.0f);
    light.frame(KyBox3(KyVec3(-1, -1, -1), KyVec3(1, 1, 1)), 1.0f);
    EXPECT_NEAR(light.getWSPos().z, 6.0f, 1e-4f);
}

TEST_F(KyLightFixture, OnlyTheFloatFormChangesASpotLightsFocalDistance)
{
    auto* light = new KySpotLight;
    light->setName("spot");
    kyScene->addNode(light);
    // The property holds a double, so this write goes to the double form of the setter. So does
    // the call with 5.0 below; the f suffix alone picks the form that changes the value.
    light->setProperty("focalDistance", 5.0);
    EXPECT_DOUBLE_EQ(light->getFocalDistance(), 1.0);
    light->setFocalDistance(5.0);
    EXPECT_DOUBLE_EQ(light->getFocalDistance(), 1.0);
    light->setFocalDistance(5.0f);
    EXPECT_DOUBLE_EQ(light->getFocalDistance(), 5.0);

    // A script's property write reaches the double form, which does nothing; its call of
    // setFocalDistance with a number reaches the spot light's own float slot here (Qt 6.4).
    QJSEngine engine;
    engine.globalObject().setProperty(QStringLiteral("light"), engine.newQObject(light));
    // The scene holds this light. An object without a parent that is wrapped by newQObject() may
    // otherwise be deleted by the engine's garbage collector.
    QJSEngine::setObjectOwnership(light, QJSEngine::CppOwnership);
    light->setFocalDistance(1.0f);
    // The starting value 1, the written 3 and the called 5 all differ, so the result tells which
    // of the two took effect.
    const QJSValue result = engine.evaluate(QStringLiteral("light.focalDistance = 3; light.setFocalDistance(5); light.focalDistance"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_DOUBLE_EQ(result.toNumber(), 5.0);
    // The other way round: here the property write comes last. The answer of 1 shows that the
    // write itself does nothing, and was not merely overwritten by the later call as it could have
    // been above.
    const QJSValue written = engine.evaluate(QStringLiteral("light.setFocalDistance(1.0); light.focalDistance = 3; light.focalDistance"));
    EXPECT_DOUBLE_EQ(written.toNumber(), 1.0);

    // Not saved: back to 1 after a save and a load.
    light->setFocalDistance(5.0f);
    const QString file = KyTestHome::path() + QStringLiteral("/spot.kav");
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    kyScene->clear();
    ASSERT_EQ(kyScene->loadScene(file, KyScene::KyOpenMethod(0)), 0u);
    auto* loaded = qobject_cast<KySpotLight*>(kyScene->findLight(QStringLiteral("spot")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_DOUBLE_EQ(loaded->getFocalDistance(), 1.0);
}

TEST_F(KyLightFixture, TheHeadLightIsTheCamerasOwnAndFollowsItAtEveryTime)
{
    auto* camera = new KyBasicCamera;
    // The guarded pointer turns null when the light is deleted, which lets the last check see that
    // the camera takes its head light with it.
    QPointer<KyLight> light = camera->getHeadlight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(camera->getHeadlight(), light.data());
    auto* head = qobject_cast<KyDistantLight*>(light.data());
    ASSERT_NE(head, nullptr);
    // A grey of 204 / 255 = 0.8, not full white.
    EXPECT_EQ(head->getDiffuseColor(), QColor(204, 204, 204));

    camera->getXPosControl()->setValue(0, 10.0f);
    // With keys at 0 and 960, the time 480 lies between them, so the loop also checks a position
    // and a rotation that no key holds.
    camera->getXPosControl()->setValue(960, 50.0f);
    camera->getYRotControl()->setValue(960, 45.0f);
    for (KyTime t : {KyTime(0), KyTime(480), KyTime(960)}) {
        EXPECT_EQ(light->getWSPos(t).x, camera->getWSPos(t).x) << t;
        const KyQuat a = light->getWSRot(t);
        const KyQuat b = camera->getWSRot(t);
        float ax, ay, az, aw, bx, by, bz, bw;
        a.getValue(ax, ay, az, aw);
        b.getValue(bx, by, bz, bw);
        // The camera turns about y alone, so the y and w parts carry the whole rotation.
        EXPECT_FLOAT_EQ(ay, by) << t;
        EXPECT_FLOAT_EQ(aw, bw) << t;
    }
    // Moved at the present time, the light's kept transform follows.
    camera->getWSPos();
    const KyVec3 before = light->getWSPos();
    camera->getZPosControl()->setValue(77.0f);
    EXPECT_EQ(light->getWSPos().z, camera->getWSPos().z);
    // Guards against a false pass in which the camera and the light agree on the same old
    // position.
    EXPECT_NE(light->getWSPos().z, before.z);

    delete camera;
    EXPECT_TRUE(light.isNull());
}

TEST_F(KyLightFixture, OnlyTheFactoriesOfTheThreeLightsMakeLights)
{
    struct Case
    {
        unsigned int legacy;
        const char* className;
    } const cases[] = {{0x780, "KyDistantLight"}, {0x781, "KyPointLight"}, {0x782, "KySpotLight"}};
    for (const Case& c : cases) {
        // Older files name a class by a number. It is turned into a GUID first, and the factory is
        // found through that.
        const KyClassFactory* factory = KyApp::findClassFactory(KyGUID::fromLegacyClassID(c.legacy));
        ASSERT_NE(factory, nullptr) << c.className;
        // The new object belongs to the caller, so it is held in a unique_ptr and deleted at the
        // end of the round.
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_STREQ(made->metaObject()->className(), c.className);
        EXPECT_TRUE(made->inherits("KyLight"));
    }
}

// ---------------------------------------------------------------------------------------------
// On the X server's GL

namespace {

// An X server of the fixture's own, started before the fixture's core connects to a display: on
// the suite's shared server, a context made while many other tests draw is now and then refused.
class KyLightOwnDisplay
{
protected:
    // The server is started while the base class is being built, since SetUp() would be too late.
    // Members are initialised in the order they are declared, so display must stay above
    // displayStarted: the start runs on a finished object.
    KyLightOwnDisplay() : displayStarted(display.start()) {}

    KyPrivateXServer display;
    bool displayStarted;
};

// The order of the base classes does the work. Bases are built from left to right and destroyed in
// reverse, so the server is up before the core exists and goes down after it. Swapping the two
// would break this.
class KyLightGL : private KyLightOwnDisplay, public KyLightFixture
{
protected:
    void SetUp() override
    {
        // A constructor can't make a fatal assertion, so the result of the start is checked here,
        // before the core connects to the display.
        ASSERT_TRUE(displayStarted);
        KyLightFixture::SetUp();
        QSurfaceFormat format;
        format.setVersion(2, 1);
        // Fixed-function lights, texture coordinate generation and the matrix stacks that these
        // tests read back are part of the compatibility profile.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        ASSERT_NE(gl, nullptr);
        // An offscreen surface promises no usable pixels, so drawing goes to a framebuffer with
        // depth. Its 1024 x 1024 covers the largest viewport set in these tests, 1000 x 800 with a
        // small offset.
        target = std::make_unique<QOpenGLFramebufferObject>(1024, 1024, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(target->bind());
        gl->glViewport(0, 0, 1024, 1024);
        // OpenGL transforms a light's position by the modelview matrix at the moment it is set.
        // With the identity, the values read back are plain world coordinates.
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        // The manager is a single object shared by the tests, so slots still held from an earlier
        // one would shift the numbers expected here. TearDown() resets it for the same reason.
        KyOGLLightManager::instance().reset();
    }
    void TearDown() override
    {
        KyOGLLightManager::instance().reset();
        // The framebuffer has to go while its context is still current; doneCurrent() comes after
        // it.
        target.reset();
        context.doneCurrent();
    }

    bool enabled(int enumerant) { return gl->glIsEnabled(GLenum(enumerant)) == GL_TRUE; }
    // OpenGL writes up to four floats depending on the parameter, so the buffer has room for four
    // and is cut to count afterwards. The fill of -9 makes an entry that was not written easy to
    // spot.
    std::vector<float> lightValue(int enumerant, GLenum name, int count = 4)
    {
        std::vector<float> v(4, -9.0f);
        gl->glGetLightfv(GLenum(enumerant), name, v.data());
        v.resize(size_t(count));
        return v;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    KyDrawStyle style{KyDrawStyle::SMOOTH_SHADED};
};

} // namespace

// OpenGL's light 0 is kept apart, which leaves seven of the eight for scene lights. The last
// argument of setGLLight() chooses: false asks the manager for a scene slot, true uses light 0.
TEST_F(KyLightGL, SevenSceneLightsFillTheSlotsAndAFreedSlotIsTheNextOneGiven)
{
    GLint max = 0;
    gl->glGetIntegerv(GL_MAX_LIGHTS, &max);
    ASSERT_EQ(max, 8) << "Mesa's fixed-function lights";
    std::vector<std::unique_ptr<KyOpenDistantLight>> lights;
    for (int i = 0; i < 8; ++i)
        lights.push_back(std::make_unique<KyOpenDistantLight>());
    EXPECT_EQ(lights[0]->getOGLLightIndex(), -1);
    for (auto& l : lights)
        l->setGLLight(style, 0, 1, false);
    for (int i = 0; i < 7; ++i) {
        // The two indices count differently. getLightIndex() gives the OpenGL name, from 0x4001,
        // while getOGLLightIndex() counts scene slots from 0. Both are -1 for a light without a
        // slot.
        EXPECT_EQ(lights[size_t(i)]->getLightIndex(), 0x4001 + i);
        EXPECT_EQ(lights[size_t(i)]->getOGLLightIndex(), i);
        EXPECT_TRUE(enabled(0x4001 + i));
    }
    EXPECT_EQ(lights[7]->getLightIndex(), -1) << "no eighth slot";
    EXPECT_FALSE(enabled(kyGLLight0));

    // Frees the slot in the middle, 0x4003, while the others stay taken. The light that was
    // refused before must get exactly this one when it asks again.
    lights[2]->unsetGLLight(style);
    EXPECT_FALSE(enabled(0x4003));
    EXPECT_EQ(lights[2]->getOGLLightIndex(), -1);
    lights[7]->setGLLight(style, 0, 1, false);
    EXPECT_EQ(lights[7]->getLightIndex(), 0x4003);
    // A light switched on again keeps its slot.
    lights[0]->setGLLight(style, 0, 1, false);
    EXPECT_EQ(lights[0]->getLightIndex(), 0x4001);
    // This includes lights[2], which was switched off above and holds no slot. A second release
    // must do no harm and raise no OpenGL error.
    for (auto& l : lights)
        l->unsetGLLight(style);
    EXPECT_FALSE(enabled(0x4001));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KyLightGL, OffHiddenAndHeadLightsTakeNoSlotAndABadReleaseWarns)
{
    KyOpenDistantLight off, hidden, plain;
    off.getIlluminationControl()->setValue(KyDistantLight::Off);
    hidden.getVisibilityControl()->setBoolValue(false);
    off.setGLLight(style, 0, 1, false);
    hidden.setGLLight(style, 0, 1, false);
    EXPECT_EQ(off.getLightIndex(), -1);
    EXPECT_EQ(hidden.getLightIndex(), -1);
    plain.setGLLight(style, 0, 1, false);
    EXPECT_EQ(plain.getLightIndex(), 0x4001) << "the off and hidden lights took nothing";

    auto* camera = new KyBasicCamera;
    KyLight* head = camera->getHeadlight();
    head->setGLLight(style, 0, 1, true);
    EXPECT_TRUE(enabled(kyGLLight0));
    // The head light is lit in light 0 without being given a scene slot, so this index stays at
    // -1.
    EXPECT_EQ(head->getOGLLightIndex(), -1);
    head->unsetGLLight(style);
    EXPECT_FALSE(enabled(kyGLLight0));
    delete camera;

    // A slot held from an earlier draw goes back when the light moves into light 0.
    plain.setGLLight(style, 0, 1, true);
    EXPECT_EQ(plain.getLightIndex(), kyGLLight0);
    // A second light shows that 0x4001 really went back: had the first one kept it, this light
    // would get 0x4002.
    KyOpenDistantLight next;
    next.setGLLight(style, 0, 1, false);
    EXPECT_EQ(next.getLightIndex(), 0x4001);
    next.unsetGLLight(style);
    plain.unsetGLLight(style);

    KyMessageCatcher catcher;
    KyOGLLightManager::instance().releaseLightIndex(0x4001 + 40);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Invalid index passed to KyOGLLightManager::releaseLightIndex()")));
    // Light 0 is not the manager's to hand out, yet giving it back is accepted silently. The count
    // below stays at the one warning from the index far outside the range.
    KyOGLLightManager::instance().releaseLightIndex(kyGLLight0);
    EXPECT_EQ(catcher.warnings().size(), 1);
}

TEST_F(KyLightGL, WithOneOpenGLLightOnlyTheHeadLightIsEverSwitchedOn)
{
    // Tells the manager that there is a single OpenGL light. Since light 0 is kept for the head
    // light, none remains for the scene.
    KyOGLLightManager::instance().reset(1);
    KyOpenDistantLight scene;
    scene.setGLLight(style, 0, 1, false);
    EXPECT_EQ(scene.getLightIndex(), -1);
    EXPECT_FALSE(enabled(0x4001));
    KyOpenDistantLight head;
    head.setGLLight(style, 0, 1, true);
    EXPECT_TRUE(enabled(kyGLLight0));
    head.unsetGLLight(style);
}

TEST_F(KyLightGL, TheDistantLightShinesDownItsAxisInItsColourByIllumination)
{
    struct Case
    {
        int illumination;
        bool diffuse;
        bool specular;
    } const cases[] = {{KyDistantLight::On, true, true},
                       {KyDistantLight::DiffuseOnly, true, false},
                       {KyDistantLight::SpecularOnly, false, true}};
    for (const Case& c : cases) {
        KyOpenDistantLight light;
        light.getIlluminationControl()->setValue(c.illumination);
        light.getDiffuseColorControl()->setColorValue(QColor(255, 128, 0));
        light.getIntensityControl()->setValue(0.5f);
        light.setGLLight(style, 0, 1, false);
        const int e = light.getLightIndex();
        ASSERT_GE(e, 0x4001);
        // A fourth value of 0 makes the light directional, and the first three then point towards
        // it. The light shines down negative z, so this is positive z.
        EXPECT_EQ(lightValue(e, GL_POSITION), (std::vector<float>{0, 0, 1, 0}));
        // The colour multiplied by the intensity: 255 / 255 * 0.5 = 0.5 for red and 128 / 255 *
        // 0.5, about 0.251, for green.
        const std::vector<float> colour = {0.5f, 128.0f / 255.0f * 0.5f, 0.0f};
        const std::vector<float> black = {0, 0, 0};
        const std::vector<float> diffuse = lightValue(e, GL_DIFFUSE, 3);
        const std::vector<float> specular = lightValue(e, GL_SPECULAR, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(diffuse[size_t(i)], (c.diffuse ? colour : black)[size_t(i)], 1e-6f) << c.illumination;
            EXPECT_NEAR(specular[size_t(i)], (c.specular ? colour : black)[size_t(i)], 1e-6f) << c.illumination;
        }
        light.unsetGLLight(style);
    }
    // Turned, the position turns with it.
    KyOpenDistantLight turned;
    KyQuat rot;
    rot.setValue(KyVec3(0, 1, 0), 1.5707963f);
    turned.setWSRot(rot);
    turned.setGLLight(style, 0, 1, false);
    const std::vector<float> p = lightValue(turned.getLightIndex(), GL_POSITION);
    // A quarter turn about y carries the z axis onto the x axis. The sign is left open; what
    // counts is that x takes the whole length and z becomes 0.
    EXPECT_NEAR(std::fabs(p[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0f, 1e-5f);
    turned.unsetGLLight(style);
}

TEST_F(KyLightGL, TheShadowMapIsTheSmallestPowerOfTwoThatHalvesTheViewport)
{
    // The size follows the smaller side. For 300 x 200, half is 100 and the next power of two is
    // 128. At 513 the half is 256.5, just too much for 256, so it takes 512. With a smaller side
    // of 127 or 100 no map is made, and -1 means that size was left untouched.
    struct Case
    {
        int width;
        int height;
        int size;
    } const cases[] = {{300, 200, 128}, {513, 600, 512}, {512, 512, 256}, {1000, 800, 512},
                       {127, 600, -1},  {600, 100, -1}};
    for (const Case& c : cases) {
        // The spot light's view needs no scene box; the size is the distant light's.
        KySpotLight light;
        gl->glViewport(3, 4, c.width, c.height);
        int size = -1;
        light.setGLShadow(0, 1, &size);
        EXPECT_EQ(size, c.size) << c.width << "x" << c.height;
        GLint view[4];
        gl->glGetIntegerv(GL_VIEWPORT, view);
        if (c.size > 0) {
            EXPECT_EQ(view[2], c.size);
            EXPECT_EQ(light.getShadowMapSize(), c.size);
        } else {
            EXPECT_EQ(light.getShadowMapSize(), 128) << "untouched";
        }
        // Also called when no map was made. It must then leave the viewport as it is, and
        // otherwise bring back the size that was set before the shadow pass.
        light.unsetGLShadow();
        gl->glGetIntegerv(GL_VIEWPORT, view);
        EXPECT_EQ(view[2], c.width);
        EXPECT_EQ(view[3], c.height);
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << c.width << "x" << c.height;
    }
    // A point light makes none and leaves the viewport alone.
    KyPointLight point;
    gl->glViewport(0, 0, 600, 600);
    int size = -1;
    point.setGLShadow(0, 1, &size);
    EXPECT_EQ(size, -1);
    GLint view[4];
    gl->glGetIntegerv(GL_VIEWPORT, view);
    EXPECT_EQ(view[2], 600);
}

TEST_F(KyLightGL, ASceneBoxOfNothingOrWithoutBoundsMakesNoDistantShadowMap)
{
    // The empty scene comes first because the triangle added in the second round stays in the
    // scene.
    for (bool unbounded : {false, true}) {
        if (unbounded)
            kyScene->addNode(kyUnboundedTriangleNode());
        KyDistantLight light;
        int size = -1;
        light.setGLShadow(0, 1, &size);
        EXPECT_EQ(size, -1) << unbounded;
        light.unsetGLShadow();
        // OpenGL refuses an orthographic projection of zero width with an error, so the error
        // check below shows that neither box leads to such a view.
        light.setGL(64, 64, QRect(0, 0, 64, 64), 0, 1, false);
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << unbounded;
    }
}

TEST_F(KyLightGL, InRenderQualityTheShadowMapSitsOnUnitTwoAndUnitZeroIsActiveAfter)
{
    KySpotLight light;
    light.getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
    int size = 0;
    // The map has to exist before the light can bind it. The viewport is 1024 x 1024 from SetUp(),
    // and half of that is itself a power of two, hence 512.
    light.setGLShadow(0, 1, &size);
    light.unsetGLShadow();
    ASSERT_EQ(size, 512);
    KyDrawStyle quality(KyDrawStyle::SMOOTH_SHADED);
    quality.setRenderQuality(true);
    light.setGLLight(quality, 0, 1, true);
    GLint active = 0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Code that draws afterwards expects to work on unit 0. If unit 2 stayed active, its texture
    // calls would change the shadow map's unit instead.
    EXPECT_EQ(active, GL_TEXTURE0);
    gl->glActiveTexture(GL_TEXTURE2);
    EXPECT_TRUE(gl->glIsEnabled(GL_TEXTURE_2D));
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        EXPECT_TRUE(gl->glIsEnabled(gen));
    GLint mode = 0, compare = 0, bound = 0;
    gl->glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    // The texture coordinates are computed from the eye position of each point, which projects the
    // map over the scene without any coordinates in the meshes.
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_NE(bound, 0);
    gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    // The lookup compares the point's depth with the stored one and so gives lit or shadowed, not
    // the depth value.
    EXPECT_EQ(compare, GL_COMPARE_R_TO_TEXTURE);
    GLint width = 0, format = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 512);
    // A driver may answer with the unsized depth format or with the sized one it chose, so several
    // are accepted.
    EXPECT_TRUE(format == GL_DEPTH_COMPONENT || format == GL_DEPTH_COMPONENT16 || format == GL_DEPTH_COMPONENT24)
        << std::hex << format;
    gl->glActiveTexture(GL_TEXTURE0);

    light.unsetGLLight(quality);
    gl->glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(gl->glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(gl->glIsEnabled(GL_TEXTURE_GEN_Q));
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);

    // Outside render quality nothing is bound.
    light.setGLLight(style, 0, 1, true);
    gl->glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(gl->glIsEnabled(GL_TEXTURE_2D));
    gl->glActiveTexture(GL_TEXTURE0);
    light.unsetGLLight(style);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KyLightGL, TheSpotConeFollowsTheSpreadWithinWhatOpenGLAccepts)
{
    // The cutoff is half the spread, and the exponent falls with its square. At 60 degrees it is
    // 128 / (0.007945 * 900 + 0.2058), about 17.4. At 10 degrees the formula would give about 316,
    // but OpenGL accepts at most 128, so narrow cones are held there.
    struct Case
    {
        float spread;
        float cutoff;
        float exponent;
    } const cases[] = {{60, 30, 128.0f / (0.007945f * 900 + 0.2058f)}, {180, 90, 128.0f / (0.007945f * 8100 + 0.2058f)},
                       {10, 5, 128}, {0, 0, 128}};
    for (const Case& c : cases) {
        KySpotLight light;
        light.getSpreadAngleControl()->setValue(c.spread);
        light.setGLLight(style, 0, 1, false);
        const int e = 0x4001;
        EXPECT_TRUE(enabled(e));
        EXPECT_FLOAT_EQ(lightValue(e, GL_SPOT_CUTOFF, 1)[0], c.cutoff) << c.spread;
        EXPECT_NEAR(lightValue(e, GL_SPOT_EXPONENT, 1)[0], c.exponent, 1e-3f) << c.spread;
        EXPECT_EQ(lightValue(e, GL_POSITION), (std::vector<float>{0, 0, 0, 1})) << c.spread;
        EXPECT_EQ(lightValue(e, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, 0, -1})) << c.spread;
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << c.spread;
        light.unsetGLLight(style);
        // A cutoff of 180 is OpenGL's value for no cone. Without it, a distant or point light that
        // got this slot next would be cut to the old cone.
        EXPECT_FLOAT_EQ(lightValue(e, GL_SPOT_CUTOFF, 1)[0], 180.0f) << c.spread;
    }
    // The argument is the full spread, not the half angle that the formula squares.
    EXPECT_NEAR(KySpotLight::spotExponent(60), 17.4f, 0.05f);
}

TEST_F(KyLightGL, TheSpotsShadowViewWidensPast160BySlowerSteps)
{
    // Up to 160 degrees the view is as wide as the cone. Beyond that it grows more slowly, since a
    // perspective breaks down at 180: at 170 the ten extra degrees count for nine.
    struct Case
    {
        float spread;
        double fov;
    } const cases[] = {{170, 169}, {160, 160}, {90, 90}};
    for (const Case& c : cases) {
        KySpotLight light;
        light.getSpreadAngleControl()->setValue(c.spread);
        light.setWSPos(KyVec3(1, 2, 3));
        light.setGL(256, 256, QRect(0, 0, 256, 256), 0, 1, false);
        double projection[16], want[16], modelview[16];
        gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
        gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        // Both matrices have been read by now, so the projection can be overwritten. OpenGL builds
        // the expected one itself, and the mode goes back to modelview for the next round.
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gluPerspective(c.fov, 1.0, 5.0, 5000.0);
        gl->glGetDoublev(GL_PROJECTION_MATRIX, want);
        gl->glMatrixMode(GL_MODELVIEW);
        // The tolerance grows with the size of the entry, because the larger ones lose more in
        // rounding.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], want[i], 1e-4 * std::max(1.0, std::fabs(want[i]))) << c.spread << " " << i;
        // The first jitter entry shifts the eye by one and a half times its amount.
        const float(&j)[2] = KyCamera::jitter(0);
        // Entries 12 to 14 hold the translation, as OpenGL stores matrices by columns. It is the
        // negated position of the light; the jitter is added to x and y and leaves z alone.
        EXPECT_NEAR(modelview[12], -1.0 + 1.5 * j[0], 1e-5);
        EXPECT_NEAR(modelview[13], -2.0 + 1.5 * j[1], 1e-5);
        EXPECT_NEAR(modelview[14], -3.0, 1e-5);
    }
}

TEST_F(KyLightGL, JitterPassesPast16TakeTheTableRoundAgain)
{
    KySpotLight light;
    double first[16], again[16], other[16];
    light.setGL(64, 64, QRect(0, 0, 64, 64), 3, 20, false);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, first);
    // The table has 16 entries, so pass 19 takes entry 3, the same as the first call.
    light.setGL(64, 64, QRect(0, 0, 64, 64), 19, 20, false);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, again);
    light.setGL(64, 64, QRect(0, 0, 64, 64), 4, 20, false);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, other);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(first[i], again[i]) << i;
    // Pass 4 has to differ from pass 3, or the equality above would also hold for a view without
    // any jitter.
    EXPECT_NE(first[12], other[12]);
}

TEST_F(KyLightGL, ThePointLightsFallOffIsSetAndPutBackAndItsRotationIsNothing)
{
    KyPointLight light;
    light.setWSPos(KyVec3(0, 0, 0));
    light.setGLLight(style, 0, 1, false);
    const int e = 0x4001;
    EXPECT_EQ(lightValue(e, GL_CONSTANT_ATTENUATION, 1)[0], 0.0f);
    // OpenGL divides by this factor times the squared distance, so the brightness is 1000 / d² and
    // reaches 1 at about 31.6 units. This agrees with the scale of 1000 and the decay of 2 that
    // the renderer is given.
    EXPECT_FLOAT_EQ(lightValue(e, GL_QUADRATIC_ATTENUATION, 1)[0], 0.001f);
    const std::vector<float> straight = lightValue(e, GL_POSITION);
    light.unsetGLLight(style);
    // Constant 1 and quadratic 0 are OpenGL's starting values. If they were not put back, a spot
    // light that took over the slot would fade with distance too.
    EXPECT_EQ(lightValue(e, GL_CONSTANT_ATTENUATION, 1)[0], 1.0f);
    EXPECT_EQ(lightValue(e, GL_QUADRATIC_ATTENUATION, 1)[0], 0.0f);

    KyQuat rot;
    rot.setValue(KyVec3(1, 1, 0), 2.0f);
    light.setWSRot(rot);
    light.setGLLight(style, 0, 1, false);
    EXPECT_EQ(lightValue(e, GL_POSITION), straight);
    light.unsetGLLight(style);
}

// ---------------------------------------------------------------------------------------------
// File

TEST_F(KyLightFixture, ALightWritesItsShadowTypeFirstAndItsLightValuesLast)
{
    KyDistantLight distant;
    distant.setName("barSun");
    KySpotLight spot;
    spot.setName("barSpot");
    const QString file = KyPropertyTestFiles::path(QStringLiteral("lights.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&distant, &spot}), 0u);
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    using namespace KyElementTestFiles;
    for (const char* name : {"barSun", "barSpot"}) {
        const auto sections = sectionsNamed(walked, QLatin1String(name));
        const QList<int> order = ids(sections);
        ASSERT_GE(order.size(), 4) << name;
        EXPECT_EQ(order.first(), 0x30) << name;
        EXPECT_EQ(pointerIds(sections.first().second), QList<int>{0}) << name;
        const bool isSpot = QLatin1String(name) == QLatin1String("barSpot");
        // Finds the section with the light's values from the end: it is the last one for a distant
        // light and the last but one for a spot light, which adds its own section 0x50 after it.
        const int values = int(order.size()) - (isSpot ? 2 : 1);
        EXPECT_EQ(order.at(values), 0x40) << name;
        // The number 17 is absent: it belonged to the old switch for casting shadows, which is
        // still read but no longer written.
        EXPECT_EQ(pointerIds(sections.at(values).second), (QList<int>{16, 18, 19, 20, 21})) << name;
        if (isSpot) {
            EXPECT_EQ(order.last(), 0x50);
            EXPECT_EQ(pointerIds(sections.last().second), QList<int>{16});
        }
    }

    // Read back: the values come with the light.
    spot.getSpreadAngleControl()->setValue(0, 40.0f);
    spot.getIlluminationControl()->setValue(KyDistantLight::DiffuseOnly);
    spot.getShadowTypeControl()->setValue(KyLight::Raytraced);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("spot.kav"), {&spot}, root), 0u);
    auto* back = root.readAt<KySpotLight>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(float(back->getSpreadAngleControl()->getValue()), 40.0f);
    EXPECT_EQ(back->getIlluminationControl()->getValue(), int(KyDistantLight::DiffuseOnly));
    EXPECT_EQ(back->getShadowType(), KyLight::Raytraced);
    // The property found by name must be the very object that the getter returns, so the loaded
    // light has one spread angle and not a second copy in its groups.
    EXPECT_EQ(back->findProperty(QStringLiteral("Spread Angle")), back->getSpreadAngleControl());
}

TEST_F(KyLightFixture, AnOldCastShadowsPointerBecomesTheNodesSwitch)
{
    const QString path = KyTestHome::path() + QStringLiteral("/old.kav");
    // The body of the file stays empty. setPointer() is called by hand below, so the file just has
    // to open and report its version.
    ASSERT_TRUE(kyLightWriteHeader(path, KyApp::getVersion()));
    KyInFile in(path);
    ASSERT_EQ(in.open(), 0u);
    KyDistantLight light;
    auto* old = new KyBoolProperty(QStringLiteral("Cast Shadows"), false, false, false);
    old->setParent(&light);
    light.setPointer(&in, 0x40, 17, old);
    EXPECT_EQ(light.getShadowControl(), old);
    EXPECT_FALSE(light.castsShadow());
}

TEST_F(KyLightFixture, OlderFilesTakeTheShadowTypeFromCastShadowsAndKeepItsGroup)
{
    const QString path = KyTestHome::path() + QStringLiteral("/gates.kav");
    // For version 0x01030004 the type comes from the old switch: on gives a deep shadow map, off
    // gives none. From 0x01030005 on the stored type stands, and the last row shows that a switch
    // that is off no longer changes it.
    struct Case
    {
        unsigned int version;
        bool casts;
        KyLight::ShadowType type;
    } const cases[] = {{0x01030004, true, KyLight::DeepShadowMap}, {0x01030004, false, KyLight::None},
                       {0x01030005, true, KyLight::Raytraced},     {0x01030006, true, KyLight::Raytraced},
                       {KyApp::getVersion(), false, KyLight::Raytraced}};
    for (const Case& c : cases) {
        ASSERT_TRUE(kyLightWriteHeader(path, c.version));
        KyInFile in(path);
        ASSERT_EQ(in.open(), 0u);
        KyDistantLight light;
        // Raytraced is neither of the two types the old switch can lead to, so a kept value can't
        // be mistaken for a converted one.
        light.getShadowTypeControl()->setValue(KyLight::Raytraced);
        light.getShadowControl()->setBoolValue(c.casts);
        // Made visible first, so that the check for hidden below tests postLoadFile() and not the
        // state from the constructor.
        light.getShadowControl()->setHidden(false);
        // The path names the groups above the property, so an equal path afterwards shows that the
        // conversion left it in its place.
        const QString before = light.getShadowTypeControl()->getPath();
        light.postLoadFile(&in);
        const std::string what = QString::number(c.version, 16).toStdString();
        EXPECT_EQ(light.getShadowType(), c.type) << what;
        EXPECT_TRUE(light.getShadowControl()->isHidden()) << what;
        EXPECT_EQ(light.getShadowTypeControl()->getPath(), before) << what;
        ASSERT_NE(light.getShadowTypeControl()->getGroup(), nullptr) << what;
    }
}

TEST_F(KyLightFixture, AnOldHalfConeSpreadDoublesWithItsKeys)
{
    const QString path = KyTestHome::path() + QStringLiteral("/cone.kav");
    // The two versions on either side of the change. Before 0x00090F0D the file holds half the
    // cone's angle, so 30 becomes 60 and the key of 45 becomes 90; from that version on the
    // numbers stay.
    for (const unsigned int version : {0x00090F0Cu, 0x00090F0Du}) {
        ASSERT_TRUE(kyLightWriteHeader(path, version));
        KyInFile in(path);
        ASSERT_EQ(in.open(), 0u);
        KySpotLight light;
        KyFloatProperty* spread = light.getSpreadAngleControl();
        spread->setMax(90.0f);
        spread->setValue(0, 30.0f);
        spread->setValue(960, 45.0f);
        light.postLoadFile(&in);
        const bool old = version < 0x00090F0D;
        EXPECT_FLOAT_EQ(float(spread->getValue(0)), old ? 60.0f : 30.0f) << std::hex << version;
        EXPECT_FLOAT_EQ(float(spread->getValue(960)), old ? 90.0f : 45.0f) << std::hex << version;
        // The default doubles along with the keys, from 60 to 120, although the keys alone decide
        // the value here.
        EXPECT_FLOAT_EQ(float(spread->getDefaultValue()), old ? 120.0f : 60.0f) << std::hex << version;
    }
}

TEST_F(KyLightFixture, ALightPointedAtAnotherElementsPropertiesSurvivesItsDeletion)
{
    const QString path = KyTestHome::path() + QStringLiteral("/damaged.kav");
    ASSERT_TRUE(kyLightWriteHeader(path, KyApp::getVersion()));
    KyInFile in(path);
    ASSERT_EQ(in.open(), 0u);
    KySpotLight light;
    // Made with new so that it can be deleted while the first light is still in use.
    auto* other = new KySpotLight;
    // The pairs of numbers are the section and the pointer within it: 0x40 and 19 for the
    // intensity, 0x50 and 16 for the spread angle, 0x30 and 0 for the shadow type.
    light.setPointer(&in, 0x40, 19, other->getIntensityControl());
    light.setPointer(&in, 0x50, 16, other->getSpreadAngleControl());
    light.setPointer(&in, 0x30, 0, other->getShadowTypeControl());
    // A null reference keeps the light's own.
    light.setPointer(&in, 0x40, 18, nullptr);
    EXPECT_NE(light.getDiffuseColorControl(), nullptr);
    delete other;
    // If the light still relied on the other light's properties, these calls would read freed
    // memory. They must return ordinary defaults instead.
    EXPECT_DOUBLE_EQ(light.getIntensity(), 1.0);
    EXPECT_TRUE(light.isOn());
    EXPECT_EQ(light.getShadowType(), KyLight::None);
    KyLightRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    light.create(settings, QString());
    ASSERT_EQ(renderer.lights.size(), 1);
    // The declaration also reads the spread angle: the default of 60 degrees gives a half angle of
    // 30, or 0.5236 radians.
    EXPECT_NEAR(renderer.lights.first().floats["coneoutside"].value(0), 30.0f * 0.01745329f, 1e-6f);
}
