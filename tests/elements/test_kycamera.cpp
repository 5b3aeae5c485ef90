// Cameras: the lens and its limits, the poses of the camera types, view cameras, aiming and
// framing, the renderer's camera description, and, on the X server's GL, the projection the
// camera loads, the way back from window points and the avatar it draws.
#include "kyapptestcore.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendersettings.h"
#include "style/kystyle.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares axis by axis, so the tolerance bounds each component and not the length of the
// difference. The failures are non-fatal: a wrong x still lets y and z be reported, each with the
// label in what.
void kyExpectNear(const KyVec3& got, const KyVec3& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// The direction the camera looks in, from its world-space rotation.
KyVec3 kyViewDirection(const KyCamera& camera)
{
    // A camera looks down its own -Z axis, so an identity rotation gives (0, 0, -1), the view of
    // the front camera.
    return camera.getWSRot().multVec(KyVec3(0.0f, 0.0f, -1.0f));
}

// The frustum calls open to the tests.
class KyOpenCamera : public KyBasicCamera
{
public:
    using KyBasicCamera::KyBasicCamera;
    using KyCamera::accFrustum;
    using KyCamera::accPerspective;
};

// Keeps the field of view that setProjection hands over, which lives only for the call.
class KyLensRenderer : public KyTestRenderer
{
public:
    // A negative angle cannot come from a lens, so -1 still standing after setProjection means
    // that no field of view was handed over.
    float fov = -1.0f;
    void KiProjectionV(char* name, int n, char** tokens, char** values) override
    {
        // The base class has to see the call as well: nothing here adds to the calls list, and the
        // renderer test expects a KiProjectionV entry in it.
        KyTestRenderer::KiProjectionV(name, n, tokens, values);
        // An orthographic projection comes with n == 0 and no values, so values[0] may be read
        // only when there is one. The float is copied, as the pointer is of no use after the call.
        if (n == 1)
            fov = *reinterpret_cast<float*>(values[0]);
    }
};

// Gives each test a running application core and an empty scene. GoogleTest builds a fresh fixture
// per test, so nothing put into one scene reaches the next test.
class KyCameraFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written before init(), so that the setting is in place when the core starts.
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        ASSERT_TRUE(core.init());
        // Tests below count cameras and measure the scene's box, which works only from an empty
        // scene. A fatal failure in SetUp() keeps the test body from running.
        ASSERT_EQ(kyScene->getNumNodes(), 0);
    }

    // As a fixture member the core outlives the cameras that a test body keeps on its stack.
    KyAppTestCore core;
};

} // namespace

// Checks that setType() alone brings back the pose, the projection, the focal distance, the focal
// length and the near plane, whatever the camera held before.
TEST_F(KyCameraFixture, EachTypeResetsToItsPoseAndTheDefaultLens)
{
    struct Case
    {
        KyCamera::CameraType type;
        bool perspective;
        KyVec3 pos;
        // Where the camera then looks.
        KyVec3 view;
    } const cases[] = {
        {KyCamera::FRONT_CAMERA, false, {0, 105, 360}, {0, 0, -1}},
        {KyCamera::BACK_CAMERA, false, {0, 105, -360}, {0, 0, 1}},
        {KyCamera::LEFT_CAMERA, false, {360, 105, 0}, {-1, 0, 0}},
        {KyCamera::RIGHT_CAMERA, false, {-360, 105, 0}, {1, 0, 0}},
        {KyCamera::TOP_CAMERA, false, {0, 360, 0}, {0, -1, 0}},
        {KyCamera::BOTTOM_CAMERA, false, {0, -360, 0}, {0, 1, 0}},
        {KyCamera::PERSPECTIVE_CAMERA, true, {0, 105, 360}, {0, 0, -1}},
        {KyCamera::ORTHO_CAMERA, false, {0, 105, 360}, {0, 0, -1}},
        {KyCamera::GENERAL_CAMERA, true, {0, 105, 360}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const std::string what = "type " + std::to_string(int(c.type));
        // Starts as a perspective camera with a lens of 12 and 80, neither of them a default, so
        // that the expected 360 and 50 can only come from setType().
        KyBasicCamera camera(KyCamera::PERSPECTIVE_CAMERA, false);
        camera.setFocalDistance(12.0);
        camera.setFocalLength(80.0);
        camera.setType(c.type);
        EXPECT_EQ(camera.getType(), c.type) << what;
        EXPECT_EQ(camera.isPerspective(), c.perspective) << what;
        kyExpectNear(camera.getWSPos(), c.pos, 1e-3f, what.c_str());
        kyExpectNear(kyViewDirection(camera), c.view, 1e-5f, what.c_str());
        EXPECT_DOUBLE_EQ(camera.getFocalDistance(), 360.0) << what;
        EXPECT_DOUBLE_EQ(camera.getFocalLength(), 50.0) << what;
        // A negative near plane starts the visible range behind the camera, so an orthographic
        // view also shows what lies up to 4000 units at its back. A perspective needs a near plane
        // above zero, here 5.
        EXPECT_DOUBLE_EQ(camera.getNearClippingPlane(), c.perspective ? 5.0 : -4000.0) << what;
        // The focal point lies one focal distance down the view. For the front camera that is (0,
        // 105, 360) + (0, 0, -1) * 360 = (0, 105, 0); for the top camera it is the origin.
        kyExpectNear(camera.getFocalPoint(), c.pos + c.view * 360.0f, 1e-2f, what.c_str());
    }
}

// Covers the lower limit of 0.01 for focal length and focal distance, the signals sent for each
// change, and the two values derived from the lens: field of view and orthographic zoom.
TEST_F(KyCameraFixture, TheLensIsKeptAboveItsLimitsAndAnnouncedForAllTime)
{
    KyBasicCamera camera;
    QList<KyTimeRange> lengths;
    QList<KyTimeRange> distances;
    int fStops = 0;
    QObject::connect(&camera, &KyCamera::focalLengthChanged, [&](const KyTimeRange& r) { lengths << r; });
    QObject::connect(&camera, &KyCamera::focalDistanceChanged, [&](const KyTimeRange& r) { distances << r; });
    QObject::connect(&camera, &KyBasicCamera::fStopChanged, [&](const KyTimeRange&) { ++fStops; });
    struct Case
    {
        double set;
        double kept;
    } const cases[] = {{0.0, 0.01}, {-5.0, 0.01}, {0.005, 0.01}, {0.02, 0.02}, {35.0, 35.0}};
    // The first three values all end up as 0.01, yet each call is expected to send its signal.
    // That is why five are counted below, although the kept value changes less often.
    for (const Case& c : cases) {
        camera.setFocalLength(c.set);
        camera.setFocalDistance(c.set);
        EXPECT_NEAR(camera.getFocalLength(), c.kept, 1e-6) << c.set;
        EXPECT_NEAR(camera.getFocalDistance(), c.kept, 1e-6) << c.set;
    }
    ASSERT_EQ(lengths.size(), 5);
    ASSERT_EQ(distances.size(), 5);
    // The range runs from -1 to the largest int: a lens value without keys holds for all time, so
    // whoever caches by time has to drop everything.
    EXPECT_EQ(lengths.first(), KyTimeRange(-1, 0x7FFFFFFF));
    EXPECT_EQ(distances.first(), KyTimeRange(-1, 0x7FFFFFFF));
    // The loop leaves the focal length at 35, where the tangent of the half angle is 0.5: 2 *
    // atan(0.5) = 0.9273 radians. Reordering the cases so that 35 is not last would break this and
    // the zoom check.
    EXPECT_NEAR(camera.getFieldOfView(), 2.0 * std::atan(0.5), 1e-6) << "35 mm";
    EXPECT_NEAR(camera.getFieldOfView(), 0.9273, 1e-4);
    camera.setFStop(0.0);
    EXPECT_EQ(camera.getFStop(), 0.0) << "the f/stop has no limit";
    EXPECT_EQ(fStops, 1);

    // The orthographic zoom is the focal distance per focal length, finite at the lens's limits.
    camera.setPerspective(false);
    // With the focal length still 35 the zoom is 70 / 35 * 17 = 34.
    camera.setFocalDistance(70.0);
    EXPECT_NEAR(camera.getOrthoZoom(), 70.0f / 35.0f * 17.0f, 1e-3f);
    // Both values are raised to 0.01, so their ratio is 1 and the zoom 17. Without the limits this
    // would divide zero by zero.
    camera.setFocalDistance(0.0);
    camera.setFocalLength(0.0);
    EXPECT_NEAR(camera.getOrthoZoom(), 17.0f, 0.1f);
}

// Follows the far plane through three scenes: the box around the camera, the box stretched far
// ahead, and the box entirely behind. In the first and last the minimum of 4000 decides.
TEST_F(KyCameraFixture, TheFarPlaneReachesBehindTheSceneAndNeverComesNearerThan4000)
{
    auto* camera = new KyBasicCamera();
    camera->setWSPos(KyVec3(0, 0, 0));
    camera->setWSRot(KyQuat());
    kyScene->addNode(camera);
    // The avatar's box is small and sits at the camera, far less than 4000 away, so the minimum
    // applies.
    EXPECT_DOUBLE_EQ(camera->getFarClippingPlane(), 4000.0) << "the scene's box round the camera itself";

    // Another camera far ahead: the box of its avatar lies 20000 down the view.
    auto* far = new KyBasicCamera();
    far->setWSPos(KyVec3(0, 0, -20000));
    kyScene->addNode(far);
    const KyBox3 box = kyScene->getBoundingBox();
    // The scene's box now spans both cameras, which puts its centre about 10000 ahead. The two
    // bounds hold the far plane beyond that centre, but by less than the size of the box.
    EXPECT_GT(camera->getFarClippingPlane(), 10000.0);
    EXPECT_LT(camera->getFarClippingPlane(), 10000.0 + box.getSize());

    // Looking away from everything: the nearest point of the view line lies behind the camera.
    camera->setWSRot(KyQuat(KyVec3(0, 1, 0), 3.1415927f));
    // Half a turn about Y points the view down +Z while the box stretches along -Z. The distance
    // along the view would be negative there, and the minimum takes over.
    EXPECT_DOUBLE_EQ(camera->getFarClippingPlane(), 4000.0);
}

// The second constructor argument marks a view camera. The test runs a view camera and a scene
// camera side by side, so that each restriction is seen on the first and its absence on the
// second.
TEST_F(KyCameraFixture, AViewCameraKeepsItsNameAsLabelAndItsTransformUnkeyed)
{
    KyBasicCamera view(KyCamera::FRONT_CAMERA, true);
    view.setObjectName(QStringLiteral("Front"));
    ASSERT_EQ(view.setLabel(QStringLiteral("Front")), 0u);
    KyBasicCamera scene(KyCamera::PERSPECTIVE_CAMERA, false);
    scene.setObjectName(QStringLiteral("Cam"));
    struct Case
    {
        KyBasicCamera* camera;
        const char* label;
        const char* kept;
    } const cases[] = {
        {&view, "Elsewhere", "Front"},
        {&view, "front", "Front"},
        {&view, "Front", "Front"},
        {&scene, "Elsewhere", "Elsewhere"},
    };
    // setLabel() reports success, 0, even when a view camera keeps its old label, so a caller has
    // to read the label back to learn what happened. "front" shows that a change of case alone is
    // not taken over either.
    for (const Case& c : cases) {
        EXPECT_EQ(c.camera->setLabel(QString::fromLatin1(c.label)), 0u) << c.label;
        EXPECT_EQ(c.camera->getLabel(), QString::fromLatin1(c.kept)) << c.label;
    }

    // The order matters: index 0 holds the view camera's controls and index 1 the scene camera's,
    // and the loop compares its results with which == 1.
    const QList<KyFloatProperty*> transforms[2] = {
        {view.getXPosControl(), view.getYPosControl(), view.getZPosControl(), view.getXRotControl(),
         view.getYRotControl(), view.getZRotControl(), view.getScaleControl(), view.getXScaleControl(),
         view.getYScaleControl(), view.getZScaleControl()},
        {scene.getXPosControl(), scene.getYPosControl(), scene.getZPosControl(), scene.getXRotControl(),
         scene.getYRotControl(), scene.getZRotControl(), scene.getScaleControl(), scene.getXScaleControl(),
         scene.getYScaleControl(), scene.getZScaleControl()}};
    for (int which = 0; which < 2; ++which) {
        for (KyFloatProperty* prop : transforms[which]) {
            // Fatal, because the next lines use the pointer.
            ASSERT_NE(prop, nullptr);
            // Two different values at two times tell a keyed property from a constant one: the
            // scene camera must return different values at 960 and 1920, the view camera the same
            // value at both.
            prop->setValue(KyTime(960), 3.0f);
            prop->setValue(KyTime(1920), 5.0f);
            EXPECT_EQ(prop->canAnimate(), which == 1) << prop->objectName().toStdString();
            EXPECT_EQ(prop->getValue(KyTime(960)) != prop->getValue(KyTime(1920)), which == 1)
                << prop->objectName().toStdString();
        }
    }
    // The restriction reaches the lens too: the view camera's focal length cannot be animated, the
    // scene camera's can.
    EXPECT_FALSE(view.getFocalLengthChannel()->canAnimate());
    EXPECT_TRUE(scene.getFocalLengthChannel()->canAnimate());
    EXPECT_TRUE(scene.getShadowControl()->isHidden());
}

// Adding a camera must make it reachable by count, by index and by its object name, and must not
// list it among the lights. Removing it must take the count back to zero.
TEST_F(KyCameraFixture, CamerasAreFiledAsCameras)
{
    auto* camera = new KyBasicCamera();
    camera->setObjectName(QStringLiteral("Cam"));
    kyScene->addNode(camera);
    EXPECT_EQ(kyScene->getNumCameras(), 1);
    EXPECT_EQ(kyScene->getCamera(0), camera);
    EXPECT_EQ(kyScene->findCamera(QStringLiteral("Cam")), camera);
    EXPECT_EQ(kyScene->getNumLights(), 0);
    kyScene->removeNode(camera);
    EXPECT_EQ(kyScene->getNumCameras(), 0);
}

// Does not use the fixture: it builds its own core with other arguments and does its work inside
// run(), where the application's style can be asked for pixmaps.
TEST(KyCamera, TheIconTellsViewCamerasFromSceneCameras)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        const QStyleOption option;
        // Values from 0xF0000000 upwards are Qt's range for a style's own pixmaps, hence the cast
        // from a plain number. The result is turned into a QImage because QPixmap has no
        // comparison of contents.
        auto styled = [&](unsigned int number) {
            return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option).toImage();
        };
        KyBasicCamera view(KyCamera::TOP_CAMERA, true);
        KyBasicCamera scene;
        // Checked first because two null images compare equal, so the comparisons below could pass
        // with no icon at all.
        EXPECT_FALSE(view.getIcon().isNull());
        EXPECT_EQ(view.getIcon().toImage(), styled(0xF000001E));
        EXPECT_EQ(scene.getIcon().toImage(), styled(0xF000001F));
        EXPECT_NE(view.getIcon().toImage(), scene.getIcon().toImage());
    }));
}

// aimAt() works in two ways. A perspective camera keeps its position and changes rotation and
// focal distance; an orthographic one keeps its rotation and changes its position.
TEST_F(KyCameraFixture, AimingTurnsAPerspectiveCameraAndMovesAnOrthographicOne)
{
    KyBasicCamera camera;
    camera.setWSPos(KyVec3(10, 20, 30));
    camera.setWSRot(KyQuat());

    // Straight down -Z: no turn, and the target is in focus.
    camera.aimAt(KyVec3(10, 20, -70));
    // Accepts an exact identity or a rotation that gives the same view within 1e-6, since a
    // quaternion that went through arithmetic need not come out as an exact identity.
    EXPECT_TRUE(camera.getWSRot().isIdentity() || (kyViewDirection(camera) - KyVec3(0, 0, -1)).length() < 1e-6f);
    kyExpectNear(kyViewDirection(camera), KyVec3(0, 0, -1), 1e-6f, "ahead");
    // From z = 30 to z = -70 is 100 units, which becomes the focal distance.
    EXPECT_NEAR(camera.getFocalDistance(), 100.0, 1e-4);

    struct Case
    {
        KyVec3 target;
        const char* what;
    } const cases[] = {
        {{10, 20, 130}, "behind: turned round"},
        {{110, 20, 30}, "to the right"},
        {{10, 120, 30.001f}, "above"},
        {{-40, -30, 80}, "below, left and behind"},
        {{60, 70, -20}, "above, right and ahead"},
    };
    // The same camera is aimed again and again, so each case starts from the rotation of the one
    // before. The position must not drift, as every expected direction is measured from (10, 20,
    // 30).
    for (const Case& c : cases) {
        camera.aimAt(c.target);
        KyVec3 want = c.target - KyVec3(10, 20, 30);
        // normalize() returns the old length and leaves want as a unit vector: (100, 0, 0) gives a
        // distance of 100 and the direction (1, 0, 0). It has to come before want is compared with
        // the view direction.
        const float distance = want.normalize();
        kyExpectNear(kyViewDirection(camera), want, 1e-4f, c.what);
        EXPECT_NEAR(camera.getFocalDistance(), distance, 1e-3) << c.what;
        // The focal point combines position, direction and focal distance, so it lands on the
        // target only if all three agree.
        kyExpectNear(camera.getFocalPoint(), c.target, 1e-2f, c.what);
    }

    // Orthographic: the rotation stays, the camera moves to look at the point from its focal
    // distance.
    KyBasicCamera ortho(KyCamera::TOP_CAMERA, false);
    // Taken before aiming, as the reference for the unchanged view. The top camera looks down -Y
    // from a focal distance of 360, so aiming at (5, 0, 7) puts it at (5, 0 + 360, 7).
    const KyQuat rot = ortho.getWSRot();
    ortho.aimAt(KyVec3(5, 0, 7));
    kyExpectNear(ortho.getWSPos(), KyVec3(5, 360, 7), 1e-3f, "top camera");
    kyExpectNear(kyViewDirection(ortho), rot.multVec(KyVec3(0, 0, -1)), 1e-6f, "top camera's view");
}

// frame() keeps the rotation, here the identity, and backs the camera off from the box's centre
// along +Z. The distance comes from a radius r: half the longest edge, plus a quarter as margin.
TEST_F(KyCameraFixture, FramingPutsTheBoxInViewAtItsCentre)
{
    KyBasicCamera camera;
    camera.setWSRot(KyQuat());
    // A tiny box: too near for the lens, so the camera stays r + 5 away.
    const KyBox3 tiny(KyVec3(-0.1f, -0.1f, -0.1f), KyVec3(0.1f, 0.1f, 0.1f));
    // Here r is 0.1 * 1.25 = 0.125 and the distance 5.125. The box's front face, at z = 0.1, is
    // then 5.025 away and so stays beyond the near plane at 5.
    camera.frame(tiny, 1.0f);
    const float r = 0.1f * 1.25f;
    kyExpectNear(camera.getWSPos(), KyVec3(0, 0, r + 5.0f), 1e-4f, "tiny");
    EXPECT_NEAR(camera.getFocalDistance(), r + 5.0f, 1e-4);

    // A large box: the half angle covers r, narrower for a picture taller than wide.
    const KyBox3 large(KyVec3(0, 0, 0), KyVec3(100, 40, 20));
    for (const float aspect : {1.0f, 0.5f}) {
        camera.frame(large, aspect);
        // A tall picture sees less sideways than the lens angle says. At an aspect of 0.5 the half
        // angle is halved, which moves the camera further back; an aspect of 1 or more leaves it
        // alone.
        const float a = float(camera.getFieldOfView()) * 0.5f * (aspect < 1.0f ? aspect : 1.0f);
        // The longest edge is 100, so r is 50 * 1.25 = 62.5. The distance is counted from the
        // box's centre at (50, 20, 10), hence the 10 + dist in the expected z.
        const float dist = 50.0f * 1.25f / std::tan(a);
        kyExpectNear(camera.getWSPos(), KyVec3(50, 20, 10 + dist), 1e-2f, "large");
        EXPECT_NEAR(camera.getFocalDistance(), dist, 1e-2);
    }
}

// Compares everything setProjection() sends, as one list of calls. A missing, additional or
// reordered call fails, not just a wrong number.
TEST_F(KyCameraFixture, TheRendererGetsThePictureLensClippingAndTransform)
{
    struct Case
    {
        bool perspective;
        bool dof;
        float width;
        float height;
    } const cases[] = {{true, false, 400, 800}, {true, true, 800, 400}, {false, false, 640, 480}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height));
        KyBasicCamera camera;
        camera.setPerspective(c.perspective);
        camera.setDepthOfField(c.dof);
        camera.setFStop(5.6);
        camera.setWSPos(KyVec3(1, 2, 3));
        camera.setWSRot(KyQuat(KyVec3(0, 1, 0), 0.5f));
        KyLensRenderer renderer;
        KyRenderSettings settings(&renderer, nullptr);
        camera.setProjection(settings, c.width, c.height);

        const float aspect = c.width / c.height;
        KyVec3 axis;
        float angle = 0;
        // The expected rotation is written as axis and angle. The camera holds radians and the
        // renderer gets degrees: 0.5 becomes 28.6479.
        camera.getWSRot().getValue(axis, angle);
        // Six significant digits, as %g gives them. The expected numbers must be formatted this
        // way because the calls are compared as text.
        auto g = [](double v) { return QString::asprintf("%g", v); };
        QStringList want{QStringLiteral("KiFormat %1 %2 1").arg(int(c.width)).arg(int(c.height))};
        if (c.perspective) {
            want << QStringLiteral("KiProjectionV perspective 1 [fov]");
        } else {
            // With the default lens the zoom is 360 / 50 * 17 = 122.4. At 640x480 the aspect is
            // 4/3, so the window reaches 163.2 to either side and 122.4 up and down.
            const float zoom = camera.getOrthoZoom();
            want << QStringLiteral("KiProjectionV orthographic 0 []")
                 << QStringLiteral("KiScreenWindow %1 %2 %3 %4").arg(g(-zoom * aspect), g(zoom * aspect), g(-zoom), g(zoom));
        }
        // Carries f/stop, focal length and focal distance, and is expected between the projection
        // and the clipping. With depth of field off the call must be left out altogether.
        if (c.dof)
            want << QStringLiteral("KiDepthOfField 5.6 50 360");
        // The world transform starts from the identity, mirrors Z, then rotates and finally shifts
        // by minus the camera's position. These steps do not commute, so their order matters as
        // much as their values.
        want << QStringLiteral("KiClipping %1 %2").arg(g(camera.getNearClippingPlane()), g(camera.getFarClippingPlane()))
             << QStringLiteral("KiIdentity") << QStringLiteral("KiScale 1 1 -1")
             << QStringLiteral("KiRotate %1 %2 %3 %4").arg(g(angle * 57.29578f), g(axis.x), g(axis.y), g(axis.z))
             << QStringLiteral("KiTranslate -1 -2 -3");
        EXPECT_EQ(renderer.calls, want) << what;
        if (c.perspective) {
            const float fov = float(camera.getFieldOfView()) * 57.29578f;
            // Only a picture taller than wide narrows the angle. For 400x800 the aspect is 0.5 and
            // the factor 0.5 * (1 + 0.034 * 0.75) = 0.51275; for 800x400 the angle passes through
            // unchanged.
            const float narrowed = aspect < 1.0f ? fov * aspect * (1.0f + 0.034f * (1.0f - aspect * aspect)) : fov;
            EXPECT_NEAR(renderer.fov, narrowed, 1e-4f) << what;
            if (aspect < 1.0f)
                EXPECT_NEAR(renderer.fov, fov * 0.5f * (1.0f + 0.034f * 0.75f), 1e-4f);
        }
    }
}

namespace {

// Only the header: what the camera looks at once its file is read.
bool kyCameraWriteHeader(const QString& path, unsigned int version)
{
    QByteArray header("KAVB");
    // Writes each word lowest byte first, whatever the machine's byte order: 0x00091700 becomes 00
    // 17 09 00. With the four letters in front the header is 16 bytes long.
    for (const unsigned int word : {version, 0u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 4; ++i)
            header.append(char((word >> (8 * i)) & 0xFF));
    }
    QFile file(path);
    // A short write counts as failure. The QFile is closed, and so flushed, when it leaves scope,
    // which makes the header readable as soon as the function has returned.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(header) == header.size();
}

} // namespace

// Lens references that belong to another camera must not survive loading. The focal length falls
// back to the camera's own property; depth of field may end up without a channel, and the getter
// and the saving code have to cope with that.
TEST_F(KyCameraFixture, ALensPointedAtAnotherElementsPropertyKeepsItsOwnChannels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lens.kav"));
    ASSERT_TRUE(kyCameraWriteHeader(path, KyApp::getVersion()));
    KyInFile in(path);
    ASSERT_EQ(in.open(), 0u);

    KyBasicCamera camera;
    // On the heap, so that it can be destroyed in mid-test, before the first camera is examined.
    auto* other = new KyBasicCamera;
    // 85 is not the default of 50, so finding it afterwards shows that the camera kept its own
    // channel along with its value.
    camera.getFocalLengthChannel()->setValue(85.0f);
    // A damaged file's lens section names the other camera's focal length and DOF.
    constexpr short lensSection = 0x40;
    // Hands over the two references directly, in place of a file that holds a lens section. Up to
    // postLoadFile() they are only what the file claims.
    camera.setPointer(&in, lensSection, 18, other->getFocalLengthChannel());
    camera.setPointer(&in, lensSection, 20, other->getDepthOfFieldChannel());
    // This has to run before other is deleted. It is the step that drops the foreign references;
    // one that was kept would point to freed memory in all that follows.
    camera.postLoadFile(&in);
    delete other;

    ASSERT_NE(camera.getFocalLengthChannel(), nullptr);
    EXPECT_EQ(camera.findProperty(QStringLiteral("Focal Length")), camera.getFocalLengthChannel());
    EXPECT_FLOAT_EQ(float(camera.getFocalLength()), 85.0f);
    // The optional channel that went with the other camera is simply gone.
    EXPECT_EQ(camera.getDepthOfFieldChannel(), nullptr);
    EXPECT_FALSE(camera.getDepthOfField());
    // Saving writes only live channels.
    KyOutFile out(dir.filePath(QStringLiteral("saved.kav")), QStringLiteral("Camera"), QString());
    ASSERT_EQ(out.open(true), 0u);
    EXPECT_EQ(out.write(&camera), 0u);
    // Closed before isCommitted() is asked, since closing is what completes the file.
    out.close();
    EXPECT_TRUE(out.isCommitted());
}

// postLoadFile() repairs a lens by the version of the file. The table has versions on both sides
// of each limit: the labels are reset only for the oldest one, and the lens is looked up by name
// only for the two in the middle.
TEST_F(KyCameraFixture, OldFilesGetTheirLensLabelsAndNamedLensBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lens.kav"));
    struct Case
    {
        unsigned int version;
        bool oldLabels;
        bool namedLens;
    } const cases[] = {
        {0x00091700, true, false},           {0x00091705, false, false}, {0x01020101, false, true},
        {0x01020500, false, true},           {0x01020802, false, false}, {KyApp::getVersion(), false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kyCameraWriteHeader(path, c.version));
        KyInFile in(path);
        ASSERT_EQ(in.open(), 0u) << std::hex << c.version;
        ASSERT_EQ(in.getVersion(), c.version);

        KyBasicCamera camera;
        // Labels that differ from the standard ones show both outcomes: an old file has them
        // overwritten, a newer one must leave them as they are.
        camera.getFocalLengthChannel()->setLabel(QStringLiteral("Renamed length"));
        camera.getFocalDistChannel()->setLabel(QStringLiteral("Renamed distance"));
        // The properties by those names stand apart from the ones the lens refers to, as in the
        // files that lack the references.
        kyUndoStack->beginHold();
        // The properties are replaced under the same names, but the lens goes on referring to the
        // removed ones. Only the lookup by name in postLoadFile() can make it refer to the new
        // pair.
        camera.removeProperty(QStringLiteral("Aperature"));
        camera.removeProperty(QStringLiteral("DOF"));
        auto* fStop = new KyFloatProperty(QStringLiteral("Aperature"), true, false, 4.0f);
        auto* dof = new KyBoolProperty(QStringLiteral("DOF"), false, false, true);
        camera.addProperty(fStop);
        camera.addProperty(dof);
        kyUndoStack->accept(QStringLiteral("Lens"));

        camera.postLoadFile(&in);
        const std::string what = QString::number(c.version, 16).toStdString();
        EXPECT_EQ(camera.getFocalLengthChannel()->getLabel(),
                  c.oldLabels ? QStringLiteral("Focal Length (mm)") : QStringLiteral("Renamed length")) << what;
        EXPECT_EQ(camera.getFocalDistChannel()->getLabel(),
                  c.oldLabels ? QStringLiteral("Focal Distance") : QStringLiteral("Renamed distance")) << what;
        EXPECT_EQ(camera.getFStopChannel() == fStop, c.namedLens) << what;
        EXPECT_EQ(camera.getDepthOfFieldChannel() == dof, c.namedLens) << what;
        // The value tells which property the lens reads: 4 comes from the one added here, 22 from
        // the channel the camera was built with.
        EXPECT_DOUBLE_EQ(camera.getFStop(), c.namedLens ? 4.0 : 22.0) << what;
        EXPECT_EQ(camera.getDepthOfField(), c.namedLens) << what;
        // Comes after the last check, because in the cases without a lookup the lens still reads
        // the removed channels. It also gives the next case an empty undo stack.
        kyUndoStack->clearAll();
    }
}

// ---------------------------------------------------------------------------------------------
// On the X server's GL

namespace {

constexpr int kyFrameSize = 64;

// Adds a current OpenGL context and a 64x64 framebuffer to the core. The tests can then read back
// the matrices the camera loads and count the pixels it draws, without a window.
class KyCameraGL : public KyCameraFixture
{
protected:
    void SetUp() override
    {
        KyCameraFixture::SetUp();
        QSurfaceFormat format;
        format.setVersion(2, 1);
        // The tests use the matrix stacks and calls such as glFrustum(), which a core profile does
        // not have.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        // The functions belong to one context, which therefore has to be current by now. The
        // framebuffer below needs it as well.
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        ASSERT_NE(gl, nullptr);
        target = std::make_unique<QOpenGLFramebufferObject>(kyFrameSize, kyFrameSize, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(target->bind());
        gl->glViewport(0, 0, kyFrameSize, kyFrameSize);
    }
    void TearDown() override
    {
        // The framebuffer is released while its context is still current, as its GL objects can be
        // deleted only then.
        target.reset();
        context.doneCurrent();
    }

    // OpenGL returns the matrices column by column, so index 8 is the first row of the third
    // column.
    void matrices(double (&projection)[16], double (&modelview)[16])
    {
        gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
        gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    }
    // Ends with the modelview matrix selected. Whoever builds an expected projection afterwards
    // has to switch to GL_PROJECTION first.
    void loadIdentities()
    {
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
    }
    static void expectSame(const double (&a)[16], const double (&b)[16], double tolerance, const std::string& what)
    {
        // The tolerance is absolute for entries up to 1 and grows with larger ones: 1e-6 allows
        // 5e-5 on an entry of 50. A tolerance of 0 demands equal values.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a[i], b[i], tolerance * std::max(1.0, std::fabs(b[i]))) << what << " [" << i << "]";
    }
    // Pixels of the frame of that colour, give or take one step a channel.
    int count(QRgb color)
    {
        const QImage image = target->toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qAbs(qRed(p) - qRed(color)) <= 1 && qAbs(qGreen(p) - qGreen(color)) <= 1 &&
                     qAbs(qBlue(p) - qBlue(color)) <= 1;
            }
        }
        return n;
    }
    void clear()
    {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target;
};

} // namespace

// Checks accFrustum() against glFrustum() with jitter off, then that the jitter pattern starts
// over after 16 passes.
TEST_F(KyCameraGL, TheFrustumWithoutJitterIsThePlainOneAndPassesRepeatEvery16)
{
    KyOpenCamera camera;
    const QRect view(0, 0, 640, 480);
    double projection[16], modelview[16], wantProjection[16], wantModelview[16];

    loadIdentities();
    // Passes 7 as the pass number on purpose of the comparison: with jitter and depth of field
    // both off it must have no influence.
    camera.accFrustum(-2, 3, -1, 4, 5, 100, 360, false, false, 7, view);
    matrices(projection, modelview);
    loadIdentities();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glFrustum(-2, 3, -1, 4, 5, 100);
    gl->glMatrixMode(GL_MODELVIEW);
    matrices(wantProjection, wantModelview);
    expectSame(projection, wantProjection, 1e-6, "no jitter");
    expectSame(modelview, wantModelview, 0.0, "no eye shift");

    for (const bool dof : {false, true}) {
        loadIdentities();
        camera.accFrustum(-2, 3, -1, 4, 5, 100, 360, true, dof, 0, view);
        matrices(wantProjection, wantModelview);
        loadIdentities();
        // Pass 16 must repeat pass 0 exactly, hence the tolerance of 0, and must do so in both
        // matrices, with and without depth of field.
        camera.accFrustum(-2, 3, -1, 4, 5, 100, 360, true, dof, 16, view);
        matrices(projection, modelview);
        expectSame(projection, wantProjection, 0.0, dof ? "pass 16 with depth of field" : "pass 16");
        expectSame(modelview, wantModelview, 0.0, dof ? "pass 16 with depth of field" : "pass 16");
        loadIdentities();
        camera.accFrustum(-2, 3, -1, 4, 5, 100, 360, true, dof, 1, view);
        matrices(projection, modelview);
        // Entry 8 is (right + left) / (right - left), 0.2 for the plain frustum from -2 to 3. A
        // sideways shift of both edges changes it, which makes it the entry that shows jitter.
        EXPECT_NE(projection[8], wantProjection[8]) << "pass 1 shifts otherwise than pass 0";
    }
}

// accPerspective() takes the whole view and the part of it to be drawn. With both equal it must
// match gluPerspective(); with a part it must cut that part out of the same frustum.
TEST_F(KyCameraGL, ThePerspectiveOfTheWholeViewIsGlusAndPartsTileIt)
{
    KyOpenCamera camera;
    const QRect view(0, 0, 400, 300);
    double projection[16], modelview[16], want[16], unused[16];
    loadIdentities();
    // The 40 is the vertical angle in degrees, as gluPerspective() takes it. The aspect is passed
    // as a float, so the comparison allows 1e-5.
    camera.accPerspective(40, 4.0f / 3.0f, 5, 1000, 360, false, false, 0, view, view);
    matrices(projection, modelview);
    loadIdentities();
    gl->glMatrixMode(GL_PROJECTION);
    gluPerspective(40, 4.0 / 3.0, 5, 1000);
    matrices(want, unused);
    expectSame(projection, want, 1e-5, "whole view");

    // The left half of the view is the left half of the frustum: its right edge is the centre.
    loadIdentities();
    camera.accPerspective(40, 4.0f / 3.0f, 5, 1000, 360, false, false, 0, view, QRect(0, 0, 200, 300));
    matrices(projection, modelview);
    // Half the height at the near plane is 5 * tan(20°) = 1.820 and the full width 2 * 1.820 * 4 /
    // 3 = 4.853. The left half therefore runs from -2.426 to 0, at full height.
    const double t = 5.0 * std::tan(20.0 * M_PI / 180.0);
    const double w = 2.0 * t * 4.0 / 3.0;
    loadIdentities();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glFrustum(-w / 2, 0, -t, t, 5, 1000);
    matrices(want, unused);
    expectSame(projection, want, 1e-5, "left half");
}

// Takes a point through the matrices that setGL() loaded and back again through the camera's own
// functions, with GLU as the reference, for both kinds of projection.
TEST_F(KyCameraGL, SetGLLoadsTheViewAndTheWayBackFromWindowPoints)
{
    for (const bool perspective : {true, false}) {
        const char* what = perspective ? "perspective" : "orthographic";
        KyBasicCamera camera;
        camera.setPerspective(perspective);
        camera.setWSPos(KyVec3(5, 10, 200));
        camera.setWSRot(KyQuat(KyVec3(1, 1, 0), 0.3f));
        camera.setGL(kyFrameSize, kyFrameSize, QRect(0, 0, kyFrameSize, kyFrameSize), 0, 1, false);
        double projection[16], modelview[16];
        matrices(projection, modelview);
        int viewport[4] = {};
        camera.getViewportMatrix(viewport);
        EXPECT_EQ(viewport[2], kyFrameSize);
        EXPECT_EQ(viewport[3], kyFrameSize);

        if (!perspective) {
            // World units per pixel: the view is twice the zoom high. With the default lens that
            // is 244.8 / 64 = 3.825.
            const double k = 2.0 * camera.getOrthoZoom() / kyFrameSize;
            EXPECT_NEAR(camera.getCurrentViewWidth(), kyFrameSize * k, 1e-4) << what;
            EXPECT_NEAR(camera.getCurrentViewHeight(), kyFrameSize * k, 1e-4) << what;
        } else {
            EXPECT_EQ(camera.getCurrentViewWidth(), 0.0) << "only an orthographic view sets it";
        }

        // A point in front of the camera, projected as OpenGL does and taken back.
        const KyVec3 point = camera.getFocalPoint() + KyVec3(3, -2, 1);
        double wx = 0, wy = 0, wz = 0;
        ASSERT_EQ(gluProject(point.x, point.y, point.z, modelview, projection, viewport, &wx, &wy, &wz), GL_TRUE);
        // A depth between 0 and 1 means that the point lies between the near and far planes, so
        // the way back starts from a point that is really in view.
        ASSERT_GT(wz, 0.0);
        ASSERT_LT(wz, 1.0);
        // Rounding to whole pixels moves the point by up to half a pixel. That is why the result
        // must match GLU for the same pixel within 0.01, but the original point only within 3
        // units.
        const int x = int(std::lround(wx));
        const int y = int(std::lround(wy));
        // cursorToScene counts rows from the top, OpenGL from the bottom.
        const KyVec3 back = camera.cursorToScene(x, viewport[3] - y, float(wz));
        double ex = 0, ey = 0, ez = 0;
        gluUnProject(x, y, wz, modelview, projection, viewport, &ex, &ey, &ez);
        kyExpectNear(back, KyVec3(float(ex), float(ey), float(ez)), 1e-2f, what);
        kyExpectNear(back, point, 3.0f, what);

        // The ray takes y as OpenGL counts it, from the near to the far plane.
        double nx, ny, nz, fx, fy, fz;
        gluUnProject(x, y, 0, modelview, projection, viewport, &nx, &ny, &nz);
        gluUnProject(x, y, 1, modelview, projection, viewport, &fx, &fy, &fz);
        // The ray is the difference between the points on the far and near planes, not a unit
        // vector. A caller who needs a mere direction has to normalize it.
        kyExpectNear(camera.cursorToRay(x, y), KyVec3(float(fx - nx), float(fy - ny), float(fz - nz)), 1e-2f, what);
    }
}

// Draws one camera's avatar through another and counts the pixels of the expected colour, in
// different shadings, with the avatar suppressed, and in picking.
TEST_F(KyCameraGL, TheAvatarIsAGreyWireFrameExceptInPicking)
{
    // The camera to draw, seen by another from 120 units ahead of it.
    auto* avatar = new KyBasicCamera();
    avatar->setWSPos(KyVec3(0, 0, 0));
    avatar->setWSRot(KyQuat());
    kyScene->addNode(avatar);
    KyBasicCamera eye;
    eye.setWSPos(KyVec3(0, 10, 150));
    eye.setWSRot(KyQuat());

    const KyBox3 box = avatar->getLocalBoundingBox();
    ASSERT_FALSE(box.isEmpty());
    // The avatar is not centred on the camera's position: along the view axis it reaches 37.8
    // behind it but only 12.8 ahead, and it stands higher above it than below.
    EXPECT_NEAR(box.getMin().x, -7.0f, 0.5f);
    EXPECT_NEAR(box.getMax().x, 7.0f, 0.5f);
    EXPECT_NEAR(box.getMin().y, -11.4f, 0.5f);
    EXPECT_NEAR(box.getMax().y, 32.8f, 0.5f);
    EXPECT_NEAR(box.getMin().z, -12.8f, 0.5f);
    EXPECT_NEAR(box.getMax().z, 37.8f, 0.5f);

    const QRgb grey = qRgb(153, 153, 153);
    const QRgb pick = qRgb(1, 0, 0);
    auto drawn = [&](const KyDrawStyle& style) {
        clear();
        // The viewing camera's matrices must be loaded before the avatar is drawn. White is set
        // afterwards, so that grey lines can only come from a colour the avatar sets itself.
        eye.setGL(kyFrameSize, kyFrameSize, QRect(0, 0, kyFrameSize, kyFrameSize), 0, 1, false);
        gl->glColor3f(1, 1, 1);
        avatar->draw(style);
        gl->glFinish();
    };
    // The shadings run from wire box to textured, and the avatar must come out as grey lines in
    // each of them.
    for (const int shade : {int(KyDrawStyle::WIRE_BOX), int(KyDrawStyle::WIREFRAME), int(KyDrawStyle::SMOOTH_SHADED),
                            int(KyDrawStyle::TEXTURED), int(KyDrawStyle::DEFAULT_SHADED)}) {
        KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(shade));
        drawn(*style);
        const int lines = count(grey);
        EXPECT_GT(lines, 20) << "shade " << shade;
        // A wire frame, not filled faces: most of what it covers stays background.
        EXPECT_LT(lines, kyFrameSize * kyFrameSize / 4) << "shade " << shade;
    }

    KyTSharedPointer<KyDrawStyle> wire(new KyDrawStyle(KyDrawStyle::WIREFRAME));
    wire->setDrawObjectsOnly(true);
    drawn(*wire);
    EXPECT_EQ(count(grey), 0) << "objects only";
    // Switched off again so that the next count of zero is due to the hidden avatar alone.
    wire->setDrawObjectsOnly(false);
    avatar->setVisible(false);
    drawn(*wire);
    EXPECT_EQ(count(grey), 0) << "invisible";
    // Made visible again, or the picking pass below would have nothing to draw.
    avatar->setVisible(true);

    // Picking fills the polygons as the pass set them up, in the node's code.
    KyTSharedPointer<KyDrawStyle> picking(new KyPickStyle(KyDrawStyle::PICK_NODES));
    drawn(*picking);
    EXPECT_GT(count(pick), 50);
    EXPECT_EQ(count(grey), 0);
}
