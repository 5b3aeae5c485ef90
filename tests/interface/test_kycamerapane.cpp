// The camera pane in a core with an interface: its buttons, which follow the active view's
// camera, and the drags that move that camera, through real mouse events on the buttons.
#include "kyapptestcore.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "base/kyvec3.h"
#include "elements/kybasiccamera.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "interface/kycamerapane.h"
#include "interface/kymainwindow.h"
#include "interface/kymousebutton.h"
#include "interface/kypanemgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct KyCameraPaneParts
{
    KyMainWindow* window = nullptr;
    KyCameraPane* pane = nullptr;
    KyViewportMgr* viewports = nullptr;

    KyMouseButton* button(const char* name) const
    {
        return pane->findChild<KyMouseButton*>(QLatin1String(name));
    }
    // A press on the button, moves by the offsets, each from the parked pointer, and the release.
    void drag(const char* name, const QList<QPoint>& moves, const std::function<void()>& during = {}) const
    {
        KyMouseButton* b = button(name);
        const QPointF local(b->width() / 2.0, b->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, local, b->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        const QPointF centre = window->mapToGlobal(QPointF(window->rect().center()));
        for (const QPoint& move : moves) {
            QMouseEvent event(QEvent::MouseMove, local, centre + QPointF(move), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(b, &event);
        }
        if (during)
            during();
        QMouseEvent release(QEvent::MouseButtonRelease, local, b->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(b, &release);
    }
};

void kyRunCameraPane(const std::function<void(KyCameraPaneParts&)>& body)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&] {
        ran = true;
        KyCameraPaneParts parts;
        parts.window = core->getInterface();
        ASSERT_NE(parts.window, nullptr);
        parts.viewports = parts.window->getViewportMgr();
        parts.pane = qobject_cast<KyCameraPane*>(parts.window->getPaneMgr()->findPane("KyCameraPane"));
        ASSERT_NE(parts.pane, nullptr);
        parts.viewports->setLayout(KyViewportMgr::LEFT_RIGHT);
        ASSERT_GE(parts.viewports->getNumViewports(), 2);
        parts.viewports->setActiveViewport(parts.viewports->getViewport(0));
        body(parts);
    }));
    EXPECT_TRUE(ran);
}

const char* const kyTurnButtons[] = {"OrbitCamera", "RotateCamera", "BankCamera"};
const char* const kyMoveButtons[] = {"PanCamera", "ZoomCamera", "DollyCamera"};

bool kyTurnable(const KyCameraPaneParts& p)
{
    int enabled = 0;
    for (const char* name : kyTurnButtons)
        enabled += p.button(name)->isEnabled() ? 1 : 0;
    EXPECT_TRUE(enabled == 0 || enabled == 3) << enabled;
    for (const char* name : kyMoveButtons)
        EXPECT_TRUE(p.button(name)->isEnabled()) << name;
    return enabled == 3;
}

void kyExpectNear(const KyVec3& a, const KyVec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

} // namespace

TEST(KyCameraPane, NineButtonsStandAtTheirPlacesUnderTheStylesMargin)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        EXPECT_EQ(p.pane->objectName(), QStringLiteral("View"));
        EXPECT_EQ(p.pane->minimumSize(), QSize(210, 98));
        p.window->getPaneMgr()->showPane(p.pane);
        p.pane->resize(400, 300);
        QApplication::processEvents();
        const int m = KyStyle::metric(KyStyle::GeneralMargin);
        const struct
        {
            const char* name;
            QRect geometry;
            bool dragMode;
        } cases[] = {
            {"RotateCamera", {-2, m, 48, 48}, true},      {"ZoomCamera", {58, m, 48, 48}, true},
            {"BankCamera", {118, m, 48, 48}, true},       {"PanCamera", {-2, m + 50, 48, 48}, true},
            {"OrbitCamera", {58, m + 50, 48, 48}, true},  {"DollyCamera", {118, m + 50, 48, 48}, true},
            {"FrameSelection", {178, m + 4, 28, 28}, false}, {"AimAtSelection", {178, m + 38, 28, 28}, false},
            {"ResetCamera", {178, m + 72, 28, 28}, false},
        };
        EXPECT_EQ(p.pane->findChildren<KyMouseButton*>().size(), qsizetype(std::size(cases)));
        for (const auto& c : cases) {
            KyMouseButton* button = p.button(c.name);
            ASSERT_NE(button, nullptr) << c.name;
            EXPECT_EQ(button->geometry(), c.geometry) << c.name;
            EXPECT_EQ(button->isDragMode(), c.dragMode) << c.name;
            EXPECT_EQ(button->getButtonStyle(), KyStyledButton::ButtonStyle(4)) << c.name;
        }
        // The click buttons trigger the camera actions of their names.
        for (const auto& [name, action] : {std::pair{"FrameSelection", "KyFrameCameraAction"},
                                           std::pair{"AimAtSelection", "KyAimCameraAction"},
                                           std::pair{"ResetCamera", "KyResetCameraAction"}}) {
            KyAction* target = p.window->getActionMgr()->findAction(QLatin1String(action));
            ASSERT_NE(target, nullptr) << action;
            int triggered = 0;
            QObject::connect(target, &QAction::triggered, p.pane, [&triggered] { ++triggered; });
            p.button(name)->click();
            EXPECT_EQ(triggered, 1) << name;
        }
    });
}

TEST(KyCameraPane, TurningButtonsFollowTheProjectionOfTheActiveViewsCamera)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        Ky3DViewport* first = p.viewports->getViewport(0)->get3DViewport();
        Ky3DViewport* second = p.viewports->getViewport(1)->get3DViewport();
        first->setCamera(camera);
        EXPECT_TRUE(kyTurnable(p));
        camera->setPerspective(false);
        EXPECT_FALSE(kyTurnable(p));
        camera->setPerspective(true);
        EXPECT_TRUE(kyTurnable(p));
        camera->setPerspective(false);
        ASSERT_FALSE(kyTurnable(p));

        // A view through a light turns freely.
        auto* light = new KyPointLight;
        ASSERT_TRUE(kyScene->addNode(light));
        first->setCamera(light);
        EXPECT_TRUE(kyTurnable(p));
        first->setCamera(camera);
        EXPECT_FALSE(kyTurnable(p));

        // The other view's perspective camera: the first camera no longer reaches the pane.
        auto* other = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(other));
        second->setCamera(other);
        p.viewports->setActiveViewport(p.viewports->getViewport(1));
        EXPECT_TRUE(kyTurnable(p));
        camera->setPerspective(true);
        camera->setPerspective(false);
        EXPECT_TRUE(kyTurnable(p));
        second->setCamera(camera);
        EXPECT_FALSE(kyTurnable(p));
    });
}

TEST(KyCameraPane, DragsMoveTheCameraFromWhereItWasPressedInOneUndoStep)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        p.window->getPaneMgr()->showPane(p.pane);
        QApplication::processEvents();
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        p.viewports->getViewport(0)->get3DViewport()->setCamera(camera);
        camera->setLocalPos(KyVec3(1, 2, 30));
        camera->setLocalRot(KyQuat());
        camera->setFocalDistance(40);
        const KyVec3 start = camera->getLocalPos();
        const double focal = camera->getFocalDistance();
        const struct
        {
            const char* button;
            QPoint offset;
            KyVec3 position;
            double focalDistance;
            const char* caption;
        } cases[] = {
            {"PanCamera", {100, 0}, {-9, 2, 30}, 40, "Pan Camera"},
            {"PanCamera", {0, 100}, {1, 12, 30}, 40, "Pan Camera"},
            {"DollyCamera", {0, 100}, {1, 2, 20}, 30, "Dolly Camera"},
            {"ZoomCamera", {100, 100}, {1, 2, 30}, 40, "Zoom Camera"},
            {"ZoomCamera", {0, 100}, {1, 2, 20}, 30, "Zoom Camera"},
        };
        for (const auto& c : cases) {
            const int steps = kyUndoStack->getNumUndoItems();
            // Two moves of half the offset each: the offset adds up from the parked pointer.
            const QPoint half = c.offset / 2;
            p.drag(c.button, {half, c.offset - half}, [&] {
                kyExpectNear(camera->getLocalPos(), c.position, c.button);
                EXPECT_NEAR(camera->getFocalDistance(), c.focalDistance, 1e-4) << c.button;
            });
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1) << c.button;
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption)) << c.button;
            kyUndoStack->undo();
            kyExpectNear(camera->getLocalPos(), start, c.button);
            EXPECT_NEAR(camera->getFocalDistance(), focal, 1e-4) << c.button;
        }

        // Back at the press position the camera is as it started; banking right and down roll
        // opposite ways.
        const KyQuat level = camera->getLocalRot();
        p.drag("BankCamera", {{100, 0}, {-100, 0}}, [&] {
            const KyQuat now = camera->getLocalRot();
            EXPECT_EQ(QList<double>({now.x, now.y, now.z, now.w}), QList<double>({level.x, level.y, level.z, level.w}));
        });
        KyQuat right;
        KyQuat down;
        p.drag("BankCamera", {{100, 0}}, [&] { right = camera->getLocalRot(); });
        kyUndoStack->undo();
        p.drag("BankCamera", {{0, 100}}, [&] { down = camera->getLocalRot(); });
        kyUndoStack->undo();
        EXPECT_GT(std::abs(right.z), 0.05);
        EXPECT_NEAR(right.z, -down.z, 1e-6);

        // The viewports' own cameras are never recorded.
        Ky3DViewport* view = p.viewports->getViewport(1)->get3DViewport();
        p.viewports->setActiveViewport(p.viewports->getViewport(1));
        ASSERT_TRUE(view->getCamera()->isViewCamera());
        const KyVec3 before = view->getCamera()->getLocalPos();
        const int steps = kyUndoStack->getNumUndoItems();
        p.drag("PanCamera", {{100, 0}}, [&] { EXPECT_NE(view->getCamera()->getLocalPos(), before); });
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    });
}

TEST(KyCameraPane, ShowingAnnouncesNothingWhileHidingDoes)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        QList<bool> seen;
        QObject::connect(p.pane, &KyPane::visibilityChanged, p.pane, [&seen](bool on) { seen << on; });
        p.window->getPaneMgr()->showPane(p.pane);
        QApplication::processEvents();
        ASSERT_TRUE(p.pane->isVisible());
        EXPECT_EQ(seen, QList<bool>());
        p.window->getPaneMgr()->hidePane(p.pane);
        QApplication::processEvents();
        EXPECT_EQ(seen, QList<bool>{false});
    });
}

TEST(KyViewAction, OrbitCirclesTheFocalPointAndRotateTurnsInPlace)
{
    kyRunCameraPane([](KyCameraPaneParts&) {
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        camera->setLocalPos(KyVec3(3, 4, 25));
        camera->setLocalRot(KyQuat(KyVec3(0, 1, 0), 0.3f));
        camera->setFocalDistance(20);
        const KyVec3 start = camera->getLocalPos();
        const KyVec3 focus = camera->getFocalPoint();
        const auto distance = [](const KyVec3& a, const KyVec3& b) {
            const KyVec3 d = a - b;
            return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        };
        for (const QPoint offset : {QPoint(100, 0), QPoint(0, 100), QPoint(-60, 140)}) {
            {
                KyViewAction orbit(camera, KyViewAction::Orbit);
                orbit.doMove(offset.x(), offset.y());
                // Still the focal distance away, and still looking at the focal point.
                const KyVec3 at = camera->getLocalPos();
                EXPECT_NEAR(distance(at, focus), 20, 1e-3) << offset.x() << "," << offset.y();
                EXPECT_GT(distance(at, start), 1) << offset.x() << "," << offset.y();
                kyExpectNear(camera->getFocalPoint(), focus, "orbit");
                orbit.doMove(0, 0);
                kyExpectNear(camera->getLocalPos(), start, "orbit back");
            }
            {
                KyViewAction rotate(camera, KyViewAction::Rotate);
                rotate.doMove(offset.x(), offset.y());
                kyExpectNear(camera->getLocalPos(), start, "rotate");
                EXPECT_GT(distance(camera->getFocalPoint(), focus), 1) << offset.x() << "," << offset.y();
                rotate.doMove(0, 0);
                kyExpectNear(camera->getFocalPoint(), focus, "rotate back");
            }
        }
        // An orthographic camera neither orbits nor turns.
        camera->setPerspective(false);
        const KyQuat turn = camera->getLocalRot();
        for (KyViewAction::ActionType type : {KyViewAction::Orbit, KyViewAction::Rotate}) {
            KyViewAction action(camera, type);
            EXPECT_FALSE(action.isActive());
            action.doMove(100, 100);
            kyExpectNear(camera->getLocalPos(), start, "orthographic");
            EXPECT_EQ(camera->getLocalRot(), turn);
        }
        // Zooming by focal length only changes the lens.
        const double length = camera->getFocalLength();
        {
            KyViewAction lens(camera, KyViewAction::FocalZoom);
            lens.doMove(0, 50);
            EXPECT_NEAR(camera->getFocalLength(), length + 10, 1e-3);
            kyExpectNear(camera->getLocalPos(), start, "lens");
        }
    });
}

TEST(KyMouseButton, PressReleaseAndClickSignalsNameTheButton)
{
    int argc = 1;
    char name[] = "test_interface_help";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.resize(300, 200);
    QPixmap small(16, 16);
    QPixmap large(30, 20);
    small.fill(Qt::red);
    large.fill(Qt::blue);
    KyMouseButton plain(&window, "Plain", small, small, large, false);
    KyMouseButton dragging(&window, "Dragging", true);
    EXPECT_EQ(plain.objectName(), QStringLiteral("Plain"));
    EXPECT_EQ(plain.sizeHint(), QSize(30, 20));
    EXPECT_EQ(dragging.cursor().shape(), Qt::SizeAllCursor);
    window.show();
    for (KyMouseButton* button : {&plain, &dragging}) {
        QStringList seen;
        QObject::connect(button, qOverload<>(&QAbstractButton::pressed), button, [&] { seen << "pressed"; });
        QObject::connect(button, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), button,
                         [&](Qt::MouseButton b) { seen << QStringLiteral("pressed %1").arg(int(b)); });
        QObject::connect(button, &KyMouseButton::dragged, button,
                         [&](const QPoint& at) { seen << QStringLiteral("dragged %1 %2").arg(at.x()).arg(at.y()); });
        QObject::connect(button, &QAbstractButton::released, button, [&] { seen << "released"; });
        QObject::connect(button, &QAbstractButton::clicked, button, [&] { seen << "clicked"; });
        QObject::connect(button, &KyMouseButton::rightClicked, button, [&] { seen << "rightClicked"; });
        const QPointF centre = window.mapToGlobal(QPointF(window.rect().center()));
        for (Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton}) {
            seen.clear();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), which, which,
                              Qt::NoModifier);
            QApplication::sendEvent(button, &press);
            if (button->isDragMode())
                EXPECT_EQ(button->cursor().shape(), Qt::BlankCursor);
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), centre + QPointF(5, -7), Qt::NoButton, which,
                             Qt::NoModifier);
            QApplication::sendEvent(button, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), which,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &release);
            QStringList expected{QStringLiteral("pressed"), QStringLiteral("pressed %1").arg(int(which))};
            // Outside drag mode a move reports no offset.
            expected << QLatin1String(button->isDragMode() ? "dragged 5 -7" : "dragged 0 0");
            expected << QStringLiteral("released")
                     << QLatin1String(which == Qt::LeftButton ? "clicked" : "rightClicked");
            EXPECT_EQ(seen, expected) << button->objectName().toStdString() << " " << int(which);
            if (button->isDragMode())
                EXPECT_EQ(button->cursor().shape(), Qt::SizeAllCursor);
        }
    }
}
