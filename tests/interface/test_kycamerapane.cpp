// The camera pane in a core with an interface: its buttons, which follow the active view's
// camera, and the drags that move that camera, through real mouse events on the buttons.
#include "kyapptestcore.h"
#include "kycamerashownlayout.h"
#include "kywithoutclasses.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymatrix3.h"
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

#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// The pointers are borrowed: kyRunCameraPane fills them once the core runs and hands them to the
// test body, so they are good only while that body executes. Nothing here owns or frees the
// window, the pane or the viewport manager.
struct KyCameraPaneParts
{
    KyMainWindow* window = nullptr;
    KyCameraPane* pane = nullptr;
    KyViewportMgr* viewports = nullptr;

    // Looks the button up by object name among all descendants of the pane and gives null when
    // there is none. The drag method below uses the result unchecked, so a misspelt name there
    // crashes the test instead of failing an expectation; tests that probe for existence assert on
    // the pointer first.
    KyMouseButton* button(const char* name) const
    {
        return pane->findChild<KyMouseButton*>(QLatin1String(name));
    }
    // A press on the button, moves by the offsets, each from the parked pointer, and the release.
    void drag(const char* name, const QList<QPoint>& moves, const std::function<void()>& during = {}) const
    {
        // The whole drag is made of synthetic events handed over with sendEvent, so each handler
        // has finished before the next line runs and no real pointer is needed. The moves are
        // increments, not totals: {100, 0} followed by {-100, 0} ends back at the press.
        KyMouseButton* b = button(name);
        const QPointF local(b->width() / 2.0, b->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, local, b->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        // The button reads a move as the distance from the parked pointer, so the moves are placed
        // around the middle of the main window and not around the press. QRect::center works in
        // whole pixels: for a width of 800 it gives 399, and a middle taken as width / 2.0 would
        // make each move one pixel out.
        const QPointF centre = window->mapToGlobal(QPointF(window->rect().center()));
        for (const QPoint& move : moves) {
            // By Qt's convention a move carries no button of its own and names the held ones in
            // the other argument. With the held left button missing, the event would be a hover
            // and not part of a drag.
            QMouseEvent event(QEvent::MouseMove, local, centre + QPointF(move), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(b, &event);
        }
        // Runs while the button is still down, before the release ends the operation, so the
        // callback sees the camera as the drag shows it live. Undo counts belong after the call,
        // when the step is closed.
        if (during)
            during();
        QMouseEvent release(QEvent::MouseButtonRelease, local, b->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(b, &release);
    }
};

// The body runs in a core whose interface lacks the actions of the classes left out.
void kyRunCameraPane(const std::function<void(KyCameraPaneParts&)>& body, const QStringList& leftOut = {})
{
    // Proves that the callback was reached. An ASSERT inside a lambda leaves just that lambda, and
    // a body that never ran would otherwise pass without having checked a thing.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    // Optional, because classes are taken out only when the caller names some. It stands after the
    // core, so it is destroyed before the core is, at the end of the function.
    std::optional<KyWithoutClasses> without;
    // The order matters: init puts the action classes in the list, so taking them out earlier
    // would have nothing to remove, and the interface comes up in run, so taking them out later
    // would be too late for the pane to miss them.
    if (!leftOut.isEmpty()) {
        ASSERT_TRUE(core.init());
        without.emplace(KyActionMgr::getClasses(), leftOut);
        // Every core's init adds its classes again, so a class may stand in the list more than once.
        QStringList taken = without->taken();
        taken.removeDuplicates();
        // Compares distinct names: with three classes asked for, three different ones must have
        // been found. A misspelt class name would leave the count short and stop here, instead of
        // letting a test run with an action it believes to be gone.
        ASSERT_EQ(taken.size(), leftOut.size());
    }
    EXPECT_TRUE(core.run([&] {
        ran = true;
        KyCameraPaneParts parts;
        parts.window = core->getInterface();
        ASSERT_NE(parts.window, nullptr);
        parts.viewports = parts.window->getViewportMgr();
        parts.pane = qobject_cast<KyCameraPane*>(parts.window->getPaneMgr()->findPane("KyCameraPane"));
        ASSERT_NE(parts.pane, nullptr);
        // Two views side by side are needed by the tests that switch the active view or use the
        // second one for a view camera. The first is then made active explicitly, so that a camera
        // set on viewport 0 is the one the pane drives.
        parts.viewports->setLayout(KyViewportMgr::LEFT_RIGHT);
        ASSERT_GE(parts.viewports->getNumViewports(), 2);
        parts.viewports->setActiveViewport(parts.viewports->getViewport(0));
        body(parts);
    }));
    EXPECT_TRUE(ran);
}

// These three turn the camera and are disabled while the active view's camera is orthographic;
// kyTurnable reads their common state.
const char* const kyTurnButtons[] = {"OrbitCamera", "RotateCamera", "BankCamera"};
// These three move the camera or change its distance, which makes sense in either projection, so
// kyTurnable expects them enabled on every call.
const char* const kyMoveButtons[] = {"PanCamera", "ZoomCamera", "DollyCamera"};

// Reduces the state of the pane to one answer and checks its consistency on the way. The turning
// buttons have to agree: with two of three enabled it records a failure and returns false, while
// three give true and none gives false. The failure is not fatal, so the caller carries on.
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

// Compares component by component with an absolute tolerance. The positions used are at most a few
// hundred units, where single precision rounds by far less than 1e-4, so rounding passes and a
// wrong direction or scale does not. The text names the case, as the failure line itself points
// into this helper.
void kyExpectNear(const KyVec3& a, const KyVec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

} // namespace

// The layout is a grid below the margin m: large buttons at x -2, 58 and 118 in rows m and m + 50,
// and a column of small ones at x 178, spaced 34 apart. Only the vertical places depend on the
// style. With m = 4, for instance, PanCamera stands at y 54 and ResetCamera at y 76.
TEST(KyCameraPane, NineButtonsStandAtTheirPlacesUnderTheStylesMargin)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        EXPECT_EQ(p.pane->objectName(), QStringLiteral("View"));
        EXPECT_EQ(p.pane->minimumSize(), QSize(210, 98));
        // The pane is shown and resized, and the events are processed, before geometry is read.
        // The size is larger than the minimum, so the expected places also show that the buttons
        // don't stretch or spread with the pane.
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
        // Together with the lookup of each name below, the count shows that there is no further
        // button beyond the table. A new button has to be added to the table as well.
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
            // Goes from the action to the button: the action is found by class name, then its
            // triggered signal is counted while the button is clicked. Exactly one trigger is
            // wanted, so a button connected twice fails as well as one not connected.
            KyAction* target = p.window->getActionMgr()->findAction(QLatin1String(action));
            ASSERT_NE(target, nullptr) << action;
            int triggered = 0;
            // The context object lives for one pass of the loop. When it goes, the connection goes
            // with it, so the lambda can't write to the counter of a finished pass if the action
            // is triggered again later.
            QObject listener;
            QObject::connect(target, &QAction::triggered, &listener, [&triggered] { ++triggered; });
            p.button(name)->click();
            EXPECT_EQ(triggered, 1) << name;
        }
    });
}

// The click buttons step the active view's camera through their actions. In an interface whose
// extensions brought none of those actions the pane is built all the same, and a click on them
// leaves the camera and the undo stack alone.
TEST(KyCameraPane, ClickButtonsStepTheCameraThroughTheirActionsAndDoNothingWithoutThem)
{
    // One row ties together the button, the class of the action it triggers and the caption that
    // action leaves on the undo stack. The class names double as the list of classes to leave out
    // in the second round.
    const struct
    {
        const char* button;
        const char* action;
        const char* caption;
    } rows[] = {
        {"FrameSelection", "KyFrameCameraAction", "Frame Selection"},
        {"AimAtSelection", "KyAimCameraAction", "Aim Camera"},
        {"ResetCamera", "KyResetCameraAction", "Reset Camera"},
    };
    QStringList actions;
    for (const auto& row : rows)
        actions << QLatin1String(row.action);
    // The same body runs twice, each time in a core of its own: first with the full set of
    // actions, then with the three left out. Whatever differs between the rounds is decided by
    // this flag alone.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "with the actions" : "without the actions");
        kyRunCameraPane([&](KyCameraPaneParts& p) {
            EXPECT_EQ(p.pane->findChildren<KyMouseButton*>().size(), 9);
            p.window->getPaneMgr()->showPane(p.pane);
            QApplication::processEvents();
            auto* shot = new KyBasicCamera;
            ASSERT_TRUE(kyScene->addNode(shot));
            // The camera under test is put into the active view, since the actions work on that
            // view's camera and not on the selected node. The lamp added next is the selection
            // they aim at or frame.
            p.viewports->getViewport(0)->get3DViewport()->setCamera(shot);
            // Something selected away from the camera, so that framing and aiming have work.
            auto* lamp = new KyPointLight;
            ASSERT_TRUE(kyScene->addNode(lamp));
            lamp->setWSPos(KyVec3(120.0f, 40.0f, -80.0f));
            kyScene->setPrimarySelection(lamp);
            for (const auto& row : rows) {
                SCOPED_TRACE(row.button);
                EXPECT_EQ(p.window->getActionMgr()->findAction(QLatin1String(row.action)) != nullptr, present);
                KyMouseButton* button = p.button(row.button);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->isEnabled());
                int clicks = 0;
                QObject listener;
                // Counts the button's own signal apart from the effect on the camera. In the round
                // without actions this shows that the click did arrive and simply had nothing to
                // trigger.
                QObject::connect(button, &QAbstractButton::clicked, &listener, [&clicks] { ++clicks; });
                // Each click starts from a camera off its reset place, so that each action moves it.
                shot->setWSPos(KyVec3(300.0f, 250.0f, 400.0f));
                // Both starting values are read after the camera has been placed, so that the
                // comparison covers the click alone. Taken earlier, they would include the change
                // made by setWSPos.
                const KyMatrix3 before = shot->getWSTransform();
                const int steps = kyUndoStack->getNumUndoItems();
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_EQ(clicks, 1);
                if (present) {
                    // With the action there, a click has to change the transform, add exactly one
                    // step and caption it with the row's text. The step count is an ASSERT because
                    // the caption read next would otherwise belong to an older step.
                    EXPECT_NE(shot->getWSTransform(), before);
                    ASSERT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
                    EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(row.caption));
                } else {
                    EXPECT_EQ(shot->getWSTransform(), before);
                    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
                }
            }
        }, present ? QStringList() : actions);
        // The missing actions are named in the log, once per button.
        const QStringList log = KyAppTest::logLines();
        for (const auto& row : rows) {
            // The log is read after the core of this round has ended. The list's count compares
            // whole lines, so the text must match to the letter: changing the warning in the pane
            // means changing it here. One line per button is expected, not one per click or per
            // rebuilt pane.
            const QString line = QStringLiteral("WARNING: No action %1 for the camera pane's button %2")
                                     .arg(QLatin1String(row.action), QLatin1String(row.button));
            EXPECT_EQ(log.count(line), present ? 0 : 1) << row.button;
        }
    }
}

// A drag step or an end without a press moves nothing; a pane with no viewport to drive takes
// every press, drag and release on its buttons without a change or an undo step.
TEST(KyCameraPane, WithoutAnOperationOrAViewTheButtonsChangeNothing)
{
    // The first part calls the pane's handlers without a press, then repeats the drag with one, to
    // show that the missing press alone made the difference. The second part uses a pane without
    // any view to drive.
    kyRunCameraPane([](KyCameraPaneParts& p) {
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        p.viewports->getViewport(0)->get3DViewport()->setCamera(camera);
        camera->setLocalPos(KyVec3(1, 2, 30));
        kyUndoStack->clearAll();
        // The handlers are called by name through the meta-object system, which needs no public
        // access to them. invokeMethod returns false when no slot of that name and signature
        // exists, so the ASSERT catches a renaming that would otherwise make this check pass for
        // the wrong reason.
        ASSERT_TRUE(QMetaObject::invokeMethod(p.pane, "drag", Q_ARG(QPoint, QPoint(100, 0))));
        ASSERT_TRUE(QMetaObject::invokeMethod(p.pane, "endOperation"));
        kyExpectNear(camera->getLocalPos(), KyVec3(1, 2, 30), "no operation");
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        // The same drag with a press moves it: the camera is the one the pane drives.
        p.drag("PanCamera", {{100, 0}});
        // Panning moves the camera against the pointer by 0.1 units per pixel at this setup: 100
        // pixels to the right take x from 1 to 1 - 10 = -9.
        kyExpectNear(camera->getLocalPos(), KyVec3(-9, 2, 30), "pressed");
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    });

    // A core without an interface has no viewport for the pane to drive.
    KyAppTestCore core({}, true, false);
    // Initialised but not run, the core has a scene and an undo stack but no interface, as the
    // next line makes sure. The pane is created after the core and therefore destroyed before it.
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getInterface(), nullptr);
    KyCameraPane pane;
    pane.resize(240, 120);
    pane.show();
    QApplication::processEvents();
    // With no main window the button parks the pointer in the middle of its own window, which here
    // is the pane itself, so the move is measured from there.
    const QPointF centre = pane.mapToGlobal(QPointF(pane.rect().center()));
    for (KyMouseButton* button : pane.findChildren<KyMouseButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        int pressed = 0;
        QObject listener;
        // A press is counted to show that the event did reach the button. Without it, an unchanged
        // undo stack could just as well mean that the events were swallowed.
        QObject::connect(button, qOverload<>(&QAbstractButton::pressed), &listener, [&pressed] { ++pressed; });
        const QPointF local(button->width() / 2.0, button->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, local, button->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent move(QEvent::MouseMove, local, centre + QPointF(60, 40), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local, button->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(kyUndoStack->getNumItems(), 0);
    }
}

// The turning buttons have to follow three kinds of change: the projection of the camera being
// shown, another camera in the same view, and another active view. Each is changed alone, with the
// others held, so a failing line tells which connection is missing.
TEST(KyCameraPane, TurningButtonsFollowTheProjectionOfTheActiveViewsCamera)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        Ky3DViewport* first = p.viewports->getViewport(0)->get3DViewport();
        Ky3DViewport* second = p.viewports->getViewport(1)->get3DViewport();
        // A new camera starts in perspective, so the first answer is true; the lines after it
        // switch the projection off, on and off again to see the pane follow in both directions
        // while the same camera stays in place.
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
        // The first camera is now in an inactive view. Its switch to orthographic must not disable
        // the buttons, which it would if the pane were still listening to the camera it followed
        // before. Only when that camera is put into the active view do they go off.
        camera->setPerspective(true);
        camera->setPerspective(false);
        EXPECT_TRUE(kyTurnable(p));
        second->setCamera(camera);
        EXPECT_FALSE(kyTurnable(p));
    });
}

// The camera starts unrotated, so its axes are those of the scene and the expected places can be
// read off directly. The scale is 0.1 units per pixel, and each case is undone before the next so
// that all start from the same place.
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
        // Panning down raises the camera, 2 + 10 = 12. The dolly goes 10 units along the line of
        // sight and shortens the focal distance by as much, 40 to 30, which leaves the focal point
        // in place. Zooming takes the downward offset minus the rightward one: (100, 100) cancels
        // out, while (0, 100) gives 10 units.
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
            // The second part is the remainder and not another half, so the two add up to the full
            // offset even for an odd number of pixels. Getting the full result from two moves
            // shows that the offset accumulates over a drag, yet the drag still leaves a single
            // undo step.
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
        // The components are compared exactly. That holds because a move is applied to the state
        // at the press and not on top of the previous move; turning there and back step by step
        // would leave rounding behind.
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
        // 100 pixels bank by 0.2 radians, and the z component of the quaternion is the sine of
        // half that angle, about 0.0998. The bound of 0.05 therefore rules out a drag that did
        // nothing, which would satisfy the next line with two zeros.
        EXPECT_GT(std::abs(right.z), 0.05);
        EXPECT_NEAR(right.z, -down.z, 1e-6);

        // The viewports' own cameras are never recorded.
        Ky3DViewport* view = p.viewports->getViewport(1)->get3DViewport();
        p.viewports->setActiveViewport(p.viewports->getViewport(1));
        ASSERT_TRUE(view->getCamera()->isViewCamera());
        const KyVec3 before = view->getCamera()->getLocalPos();
        const int steps = kyUndoStack->getNumUndoItems();
        // The position is compared during the drag, so the test first shows that the view camera
        // really moved, and only then that the undo stack stayed as it was.
        p.drag("PanCamera", {{100, 0}}, [&] { EXPECT_NE(view->getCamera()->getLocalPos(), before); });
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    });
}

// The signal and the checked state of the action are followed along two ways of showing the pane:
// directly through the pane manager, and through a restored layout, which never touches the
// action.
TEST(KyCameraPane, ShowingAndHidingAnnounceTheVisibilityAndTheViewPaneActionFollows)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        KyPaneMgr* panes = p.window->getPaneMgr();
        KyAction* action = p.window->getActionMgr()->findAction(QStringLiteral("KyViewPaneAction"));
        ASSERT_NE(action, nullptr);
        QList<bool> seen;
        // The listener goes before the list does: the pane still announces its hiding when the
        // core shuts down.
        QObject listener;
        QObject::connect(p.pane, &KyPane::visibilityChanged, &listener, [&seen](bool on) { seen << on; });
        // Hides the pane first, whatever state the interface started in, and drops what that
        // announced. From here the list holds just the changes made below, so one showing has to
        // give exactly one true.
        panes->hidePane(p.pane);
        QApplication::processEvents();
        seen.clear();
        panes->showPane(p.pane);
        QApplication::processEvents();
        ASSERT_TRUE(p.pane->isVisible());
        EXPECT_EQ(seen, QList<bool>{true});
        EXPECT_TRUE(action->isChecked());
        panes->hidePane(p.pane);
        QApplication::processEvents();
        EXPECT_EQ(seen, QList<bool>({true, false}));
        EXPECT_FALSE(action->isChecked());

        // A layout restore that shows the pane checks the action it did not go through.
        ASSERT_GE(panes->getNumPaneGroups(), 1);
        // The layout is written under the resources folder of the running application, and its
        // folder is made first because opening a file doesn't create directories. It must be
        // closed before restoreLayout reads it, or part of the text could still sit in the buffer.
        const QString layout = kyApp->getResourcesPath() + QStringLiteral("/layouts/custom/CameraShown.ksx");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(layout).absolutePath()));
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kyCameraShownLayout());
        file.close();
        panes->hidePane(p.pane);
        QApplication::processEvents();
        ASSERT_FALSE(action->isChecked());
        seen.clear();
        // Zero is the result for a restore without problems. The list is then only asked to
        // contain a showing, not to equal a fixed sequence, because the test makes no demand on
        // how often a restore announces the pane.
        ASSERT_EQ(panes->restoreLayout(layout), 0u);
        QApplication::processEvents();
        EXPECT_TRUE(p.pane->isVisible());
        EXPECT_TRUE(seen.contains(true));
        EXPECT_TRUE(action->isChecked());
    });
}

namespace {

// Gives every camera pane image a colour of its own: red the pixmap's number, green the state
// flags it was asked with, blue the style's generation; and a margin of its own.
class KyRecordingStyle : public QProxyStyle
{
public:
    // The proxy wraps a Fusion style, which it takes ownership of, so everything not answered
    // below looks the same on any desktop. Generation and margin tell two instances apart after a
    // style change.
    KyRecordingStyle(int generation, int margin)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), generation(generation), margin(margin)
    {
    }
    // Serves both sides: standardPixmap paints with it and the test computes the expected pixel
    // from it. QColor takes components up to 255, so the pixmap's low byte may be at most 85 and
    // the generation at most 2. Enabled gives green 50, Active 100, no flags 150 and anything else
    // 200.
    static QColor colour(unsigned int pixmap, QStyle::State state, int generation)
    {
        // The flags are compared for equality and not tested as bits. A request with Enabled and
        // Active combined falls to the last value, 200, and so shows up as a wrong colour instead
        // of passing for one of the two.
        const int flags = state == QStyle::State_Enabled ? 1 : state == QStyle::State_Active ? 2 : state == QStyle::State_None ? 3 : 4;
        return QColor(int(pixmap & 0xff) * 3, flags * 50, generation * 100);
    }
    QPixmap standardPixmap(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const auto number = static_cast<unsigned int>(which);
        // The range test relies on the pane's pixmaps being numbered without gaps from the pan
        // image to the reset image. A pixmap outside that range comes from Fusion and isn't
        // recorded.
        if (number < KyStyle::ViewPanLargePixmap || number > KyStyle::ViewResetLargePixmap)
            return QProxyStyle::standardPixmap(which, option, widget);
        // Requests are noted here for the test to look up later. A request without an option is
        // stored with the state -1, which equals none of the three states the test looks for.
        asked << qMakePair(number, option ? option->state : QStyle::State(-1));
        QPixmap image(20, 20);
        image.fill(colour(number, option ? option->state : QStyle::State(-1), generation));
        return image;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The margin is one of the application's own metrics carried through Qt's enumeration,
        // hence the comparison as numbers. All other metrics go on to the base style.
        if (static_cast<unsigned int>(metric) == static_cast<unsigned int>(KyStyle::GeneralMargin))
            return margin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int generation;
    int margin;
    // Mutable because standardPixmap is const in Qt's interface and yet has to record. It keeps
    // duplicates and order, but the test only asks whether an entry is contained.
    mutable QList<QPair<unsigned int, QStyle::State>> asked;
};

// Renders the widget into an image, which also brings pending painting up to date, and reads its
// middle pixel. The images are one solid colour, so that single pixel identifies the one shown.
QColor kyMiddleOf(QWidget* widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

} // namespace

// Three things are checked in turn: which images were asked for, which one is painted in each
// state, and that a second style replaces both the images and the margin. The colours encode
// pixmap, state and style, so a mixed-up image can't be mistaken for the right one.
TEST(KyCameraPane, EachButtonShowsTheStylesImagesByStateAndAStyleChangeReloadsThem)
{
    kyRunCameraPane([](KyCameraPaneParts& p) {
        // Kept so that the application's own style can be set again at the end of the body, before
        // the interface is shut down.
        const QString definition = kyApp->getStyleDefinition();
        auto* first = new KyRecordingStyle(1, 4);
        // QApplication takes ownership of the style and deletes the one it replaces. The pointer
        // stays usable for reading the recorded requests until the second style is set, and must
        // not be used after that.
        QApplication::setStyle(first);
        QApplication::processEvents();
        const struct
        {
            const char* name;
            unsigned int pixmap;
            QPoint place;
        } cases[] = {
            {"PanCamera", KyStyle::ViewPanLargePixmap, {-2, 54}},      {"ZoomCamera", KyStyle::ViewZoomLargePixmap, {58, 4}},
            {"DollyCamera", KyStyle::ViewDollyLargePixmap, {118, 54}}, {"RotateCamera", KyStyle::ViewRotateLargePixmap, {-2, 4}},
            {"OrbitCamera", KyStyle::ViewOrbitLargePixmap, {58, 54}},  {"BankCamera", KyStyle::ViewBankLargePixmap, {118, 4}},
            {"FrameSelection", KyStyle::ViewFrameLargePixmap, {178, 8}}, {"AimAtSelection", KyStyle::ViewAimLargePixmap, {178, 42}},
            {"ResetCamera", KyStyle::ViewResetLargePixmap, {178, 76}},
        };
        // Three questions a button, with the flags Enabled, none and Active.
        for (const auto& c : cases) {
            for (QStyle::State state : {QStyle::State_Enabled, QStyle::State_None, QStyle::State_Active})
                EXPECT_TRUE(first->asked.contains(qMakePair(c.pixmap, state))) << c.name << " " << int(state);
        }
        p.window->getPaneMgr()->showPane(p.pane);
        p.pane->resize(300, 200);
        QApplication::processEvents();
        for (const auto& c : cases) {
            KyMouseButton* b = p.button(c.name);
            // With the margin of 4 the rows start at y 4 and 54 and the small column at y 8, 42
            // and 76, which are the places in the table.
            EXPECT_EQ(b->pos(), c.place) << c.name;
            // Wherever the suite's pointer stands, it is not over the button.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(b, &leave);
            // Enabled by hand, since the pane may have disabled the turning buttons and the image
            // for the normal state would then not be the one painted. It is enabled again after
            // the disabled image has been read, because a disabled widget takes no mouse press.
            b->setEnabled(true);
            EXPECT_EQ(kyMiddleOf(b), KyRecordingStyle::colour(c.pixmap, QStyle::State_Enabled, 1)) << c.name;
            b->setEnabled(false);
            EXPECT_EQ(kyMiddleOf(b), KyRecordingStyle::colour(c.pixmap, QStyle::State_None, 1)) << c.name;
            b->setEnabled(true);
            // Held down by either button it shows the highlight: the right button's set is the same.
            for (Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton}) {
                // Any point inside the button will do for the press; the middle isn't needed. The
                // highlight is read between press and release, and the release keeps the held
                // state from leaking into the next round.
                const QPointF local(4, 4);
                QMouseEvent press(QEvent::MouseButtonPress, local, b->mapToGlobal(local), which, which, Qt::NoModifier);
                QApplication::sendEvent(b, &press);
                EXPECT_EQ(kyMiddleOf(b), KyRecordingStyle::colour(c.pixmap, QStyle::State_Active, 1))
                    << c.name << " " << int(which);
                QMouseEvent release(QEvent::MouseButtonRelease, local, b->mapToGlobal(local), which, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(b, &release);
            }
        }

        // A new style: all nine take its images, and the top margin follows it.
        auto* second = new KyRecordingStyle(2, 9);
        QApplication::setStyle(second);
        QApplication::processEvents();
        for (const auto& c : cases) {
            KyMouseButton* b = p.button(c.name);
            // The margin goes from 4 to 9, so each button moves down by 5 and keeps its column.
            // The blue component of the colour goes from 100 to 200, which an image kept from the
            // first style would not show.
            EXPECT_EQ(b->pos(), c.place + QPoint(0, 5)) << c.name;
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(b, &leave);
            EXPECT_EQ(kyMiddleOf(b), KyRecordingStyle::colour(c.pixmap, QStyle::State_Enabled, 2)) << c.name;
        }
        kyApp->setStyleDefinition(definition);
        QApplication::processEvents();
    });
}

// Drives KyViewAction directly, without buttons. The offset given to doMove counts from where the
// action began and not from the previous call, so doMove(0, 0) brings the camera back, and every
// pass of the loop starts from the same place.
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
                // The braces end the action's life before the next one begins, so orbit and rotate
                // never hold the same camera at once.
                KyViewAction orbit(camera, KyViewAction::Orbit);
                orbit.doMove(offset.x(), offset.y());
                // Still the focal distance away, and still looking at the focal point.
                const KyVec3 at = camera->getLocalPos();
                EXPECT_NEAR(distance(at, focus), 20, 1e-3) << offset.x() << "," << offset.y();
                // Without this bound an orbit that did nothing would pass the distance check. At
                // 0.002 radians per pixel, 100 pixels turn by 0.2, and on a radius of 20 that is a
                // chord of about 4 units, well above 1.
                EXPECT_GT(distance(at, start), 1) << offset.x() << "," << offset.y();
                kyExpectNear(camera->getFocalPoint(), focus, "orbit");
                orbit.doMove(0, 0);
                kyExpectNear(camera->getLocalPos(), start, "orbit back");
            }
            {
                KyViewAction rotate(camera, KyViewAction::Rotate);
                rotate.doMove(offset.x(), offset.y());
                kyExpectNear(camera->getLocalPos(), start, "rotate");
                // Rotating is the counterpart of the orbit: the place stays and the focal point
                // swings away. It moves about the same 4 units for 100 pixels, since it lies 20
                // units in front of the camera.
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
            // The action may be created for an orthographic camera but reports itself inactive,
            // and doMove then leaves place and rotation alone. Callers don't have to check the
            // projection first.
            EXPECT_FALSE(action.isActive());
            action.doMove(100, 100);
            kyExpectNear(camera->getLocalPos(), start, "orthographic");
            EXPECT_EQ(camera->getLocalRot(), turn);
        }
        // Zooming by focal length only changes the lens.
        const double length = camera->getFocalLength();
        {
            // The camera is still orthographic here, so the lens zoom is not subject to the
            // restriction on turning. 50 pixels down lengthen the focal length by 10, which is 0.2
            // per pixel.
            KyViewAction lens(camera, KyViewAction::FocalZoom);
            lens.doMove(0, 50);
            EXPECT_NEAR(camera->getFocalLength(), length + 10, 1e-3);
            kyExpectNear(camera->getLocalPos(), start, "lens");
        }
    });
}

namespace {

// What a navigation leaves of a camera: where it stands, how it turns and its lens.
struct KyCameraState
{
    KyVec3 pos;
    KyQuat rot;
    double focalDistance = 0;
    double focalLength = 0;

    // Copies the values, so a state taken before a move isn't changed by it. Place and rotation
    // are the local ones, matching the setters used to put a view camera back.
    static KyCameraState of(const KyCamera* camera)
    {
        return {camera->getLocalPos(), camera->getLocalRot(), camera->getFocalDistance(), camera->getFocalLength()};
    }
    // Unlike kyExpectNear it allows no margin for the focal distance and length, which are
    // compared with plain ==. It is meant for returns to the start and for undo, where the old
    // values are put back and not calculated anew.
    bool operator==(const KyCameraState& o) const
    {
        return pos == o.pos && rot == o.rot && focalDistance == o.focalDistance && focalLength == o.focalLength;
    }
};

// Gives the unsigned angle in radians, from 0 to pi, so it can't tell a left turn from a right
// one. The vectors are taken by value because they are normalised in place. The clamp is needed
// since rounding can take the dot product of parallel vectors just past 1, where acos returns NaN.
float kyAngleBetween(KyVec3 a, KyVec3 b)
{
    a.normalize();
    b.normalize();
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
}

} // namespace

// Runs a table of moves on a scene camera and on the perspective view camera. The rules are the
// same for both; they differ in that the scene camera records an undo step and the view camera
// does not.
TEST(KyViewAction, EachMoveFollowsItsRuleAndComesBackExactlyToTheStart)
{
    kyRunCameraPane([](KyCameraPaneParts& parts) {
        auto* scene = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(scene));
        // Turned about two axes, so that none of the camera's axes falls on one of the scene's. A
        // pan or dolly that used the scene's axes by mistake would pass with an unrotated camera
        // and fails here.
        scene->setLocalPos(KyVec3(30, 40, 250));
        KyQuat turn(KyVec3(0, 1, 0), 0.3f);
        turn *= KyQuat(KyVec3(1, 0, 0), -0.2f);
        scene->setLocalRot(turn);
        scene->setFocalDistance(200);
        KyCamera* view = nullptr;
        // The view camera is picked by its name and not by its index, so the order in which the
        // viewport manager lists them doesn't matter. If the name is missing the pointer stays
        // null and the ASSERT ends the body.
        for (int i = 0; i < parts.viewports->getNumViewCameras(); ++i) {
            if (parts.viewports->getViewCamera(i)->objectName() == QLatin1String("Perspective View"))
                view = parts.viewports->getViewCamera(i);
        }
        ASSERT_NE(view, nullptr);
        using Check = std::function<void(const KyCameraState&, const KyCamera*)>;
        // Takes a direction in the camera's own space to the space its position is given in. The
        // checks use x for right, y for up and z for the way opposite to the line of sight.
        const auto axis = [](const KyCameraState& s, const KyVec3& v) { return s.rot.multVec(v); };
        // Each row pairs a move with a check that gets the state before the move and the camera
        // after it. The last row moves as far right as down, which cancels out in a zoom and has
        // to leave the state untouched.
        const struct
        {
            KyViewAction::ActionType type;
            QPoint move;
            const char* caption;
            Check check;
        } cases[] = {
            {KyViewAction::Orbit, {785, 0}, "Orbit Camera",
             [](const KyCameraState& s, const KyCamera* c) {
                 // About the upright through the focal point: the camera's height above it stays.
                 const KyVec3 f = c->getFocalPoint();
                 // The focal point is read after the move but serves for the old place too, since
                 // an orbit leaves it where it is. Dropping y in the angle measures the turn in
                 // the horizontal plane: 785 pixels at 0.002 radians are 1.57, a quarter turn.
                 const KyVec3 before = s.pos - f, after = c->getLocalPos() - f;
                 EXPECT_NEAR(kyAngleBetween(KyVec3(before.x, 0, before.z), KyVec3(after.x, 0, after.z)), 1.57f, 0.01f);
                 EXPECT_NEAR(after.y, before.y, 1e-2f);
                 EXPECT_NEAR(after.length(), before.length(), 1e-2f);
             }},
            {KyViewAction::Rotate, {40, -30}, "Rotate Camera",
             [](const KyCameraState& s, const KyCamera* c) {
                 EXPECT_EQ(c->getLocalPos(), s.pos);
                 EXPECT_NE(c->getLocalRot(), s.rot);
             }},
            {KyViewAction::Bank, {0, 100}, "Bank Camera",
             [axis](const KyCameraState& s, const KyCamera* c) {
                 EXPECT_EQ(c->getLocalPos(), s.pos);
                 const KyCameraState now = KyCameraState::of(c);
                 // Turned about its own line of sight by 0.2: the sight stays, the up vector turns.
                 kyExpectNear(axis(now, KyVec3(0, 0, 1)), axis(s, KyVec3(0, 0, 1)), "sight");
                 // 100 pixels at 0.002 radians give the 0.2 expected here. The line above holds
                 // the sight fixed, so the angle of the up vector is entirely the roll.
                 EXPECT_NEAR(kyAngleBetween(axis(now, KyVec3(0, 1, 0)), axis(s, KyVec3(0, 1, 0))), 0.2f, 1e-3f);
             }},
            {KyViewAction::Pan, {10, 0}, "Pan Camera",
             [axis](const KyCameraState& s, const KyCamera* c) {
                 // Ten pixels are one unit at 0.1 per pixel, so the rotated axis can be used at
                 // its unit length. To the right the camera goes against its x axis, as if the
                 // pointer were pulling the scene along.
                 kyExpectNear(c->getLocalPos(), s.pos - axis(s, KyVec3(1, 0, 0)), "pan right");
             }},
            {KyViewAction::Pan, {0, 10}, "Pan Camera",
             [axis](const KyCameraState& s, const KyCamera* c) {
                 kyExpectNear(c->getLocalPos(), s.pos + axis(s, KyVec3(0, 1, 0)), "pan down");
             }},
            {KyViewAction::Dolly, {0, 10}, "Dolly Camera",
             [axis](const KyCameraState& s, const KyCamera* c) {
                 kyExpectNear(c->getLocalPos(), s.pos - axis(s, KyVec3(0, 0, 1)), "dolly");
                 EXPECT_NEAR(c->getFocalDistance(), s.focalDistance - 1, 1e-4);
             }},
            {KyViewAction::DollyZoom, {0, 20}, "Zoom Camera",
             [axis](const KyCameraState& s, const KyCamera* c) {
                 // Twenty pixels move the camera 2 units forward and take the same 2 from the
                 // focal distance, so it approaches a focal point that stays in place.
                 kyExpectNear(c->getLocalPos(), s.pos - axis(s, KyVec3(0, 0, 1)) * 2.0f, "dolly zoom");
                 EXPECT_NEAR(c->getFocalDistance(), s.focalDistance - 2, 1e-4);
                 EXPECT_EQ(c->getLocalRot(), s.rot);
             }},
            {KyViewAction::FocalZoom, {0, 50}, "Zoom Camera",
             [](const KyCameraState& s, const KyCamera* c) {
                 EXPECT_NEAR(c->getFocalLength(), s.focalLength + 10, 1e-4);
                 EXPECT_EQ(c->getLocalPos(), s.pos);
             }},
            {KyViewAction::FocalZoom, {50, 50}, "Zoom Camera",
             [](const KyCameraState& s, const KyCamera* c) { EXPECT_TRUE(KyCameraState::of(c) == s); }},
        };
        EXPECT_EQ(int(KyViewAction::DollyZoom), 5);
        for (KyCamera* camera : {static_cast<KyCamera*>(scene), view}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(camera->objectName().toStdString() + " " + std::to_string(int(c.type)) + " "
                             + std::to_string(c.move.x()) + "," + std::to_string(c.move.y()));
                // Cleared for each case so that the count can be compared with plain 0 or 1
                // instead of a difference, and so that the undo below can't reach into an earlier
                // case.
                kyUndoStack->clearAll();
                const KyCameraState start = KyCameraState::of(camera);
                {
                    KyViewAction action(camera, c.type);
                    EXPECT_TRUE(action.isActive());
                    action.doMove(c.move.x(), c.move.y());
                    c.check(start, camera);
                    action.doMove(0, 0);
                    EXPECT_TRUE(KyCameraState::of(camera) == start) << "doMove(0, 0) goes back to the start";
                    // Moves again after the return to the start. If the action ended at the start,
                    // the undo check further down would find the right state without undo having
                    // done anything.
                    action.doMove(c.move.x(), c.move.y());
                }
                if (camera->isViewCamera()) {
                    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
                } else {
                    // Three calls of doMove must make one step, which is complete once the action
                    // has gone out of scope at the brace above. Counting or undoing inside the
                    // scope would come too early.
                    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
                    EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
                    kyUndoStack->undo();
                    EXPECT_TRUE(KyCameraState::of(camera) == start) << "undo";
                }
                // The view camera is put back by hand, the next case starts where this one did.
                if (camera->isViewCamera()) {
                    // With no step recorded there is nothing to undo for this camera, so its four
                    // values are restored through the setters. A value added to KyCameraState has
                    // to be added here as well.
                    camera->setLocalPos(start.pos);
                    camera->setLocalRot(start.rot);
                    camera->setFocalDistance(start.focalDistance);
                    camera->setFocalLength(start.focalLength);
                }
            }
        }

        // The orthographic front view neither orbits nor turns; it pans.
        KyCamera* front = nullptr;
        for (int i = 0; i < parts.viewports->getNumViewCameras(); ++i) {
            if (parts.viewports->getViewCamera(i)->objectName() == QLatin1String("Front View"))
                front = parts.viewports->getViewCamera(i);
        }
        ASSERT_NE(front, nullptr);
        const KyCameraState frontStart = KyCameraState::of(front);
        for (KyViewAction::ActionType type : {KyViewAction::Orbit, KyViewAction::Rotate}) {
            KyViewAction action(front, type);
            EXPECT_FALSE(action.isActive());
            action.doMove(120, 80);
            EXPECT_TRUE(KyCameraState::of(front) == frontStart) << int(type);
        }
        {
            // Shows that the front view is refused turning and not moving in general: the same
            // camera that ignored the orbit does pan, and comes back with a zero offset.
            KyViewAction pan(front, KyViewAction::Pan);
            pan.doMove(10, 0);
            EXPECT_NE(front->getLocalPos(), frontStart.pos);
            pan.doMove(0, 0);
        }
        // A disabled orbit of a scene camera changes nothing and still ends its step.
        scene->setPerspective(false);
        kyUndoStack->clearAll();
        const KyCameraState flat = KyCameraState::of(scene);
        {
            KyViewAction orbit(scene, KyViewAction::Orbit);
            orbit.doMove(300, 200);
        }
        EXPECT_TRUE(KyCameraState::of(scene) == flat);
    });
}

namespace {

// An application of the test's own without a core, and a window for the buttons.
struct KyBareButtonWindow
{
    // The order of the members is essential. QApplication keeps a reference to argc and uses argv
    // for its whole life, so these come first; the window comes after the application, since a
    // widget can't exist without one, and is destroyed before it.
    int argc = 1;
    // A writable array because argv holds plain char pointers. The text has 19 characters and
    // fills the 20 places exactly with its terminator, so a longer name needs a larger array.
    char name[20] = "test_interface_help";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    QWidget window;
    KyBareButtonWindow() { window.resize(300, 200); }
};

} // namespace

// Records every signal as text in one list, so that their order is checked along with their
// presence. The same events go to a plain and a dragging button, and the expected list differs
// only in what the move reports.
TEST(KyMouseButton, PressReleaseAndClickSignalsNameTheButton)
{
    KyBareButtonWindow bare;
    QWidget& window = bare.window;
    QPixmap small(16, 16);
    QPixmap large(30, 20);
    small.fill(Qt::red);
    large.fill(Qt::blue);
    // The images differ in size, 16 by 16 against 30 by 20, so the size hint shows that the larger
    // one counts and not simply the first one passed.
    KyMouseButton plain(&window, "Plain", small, small, large, false);
    KyMouseButton dragging(&window, "Dragging", true);
    EXPECT_EQ(plain.objectName(), QStringLiteral("Plain"));
    EXPECT_EQ(plain.sizeHint(), QSize(30, 20));
    EXPECT_EQ(dragging.cursor().shape(), Qt::SizeAllCursor);
    window.show();
    for (KyMouseButton* button : {&plain, &dragging}) {
        QStringList seen;
        // The press arrives twice in the list: as the signal without an argument that every Qt
        // button has, and as the overload naming the mouse button. qOverload picks between them,
        // as the plain name would be ambiguous on KyMouseButton.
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
            // The local position moves by (1, 1) from the press while the global one lies (5, -7)
            // from the window's middle. The expected text has 5 and -7, so an offset calculated
            // from local positions would be noticed.
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), centre + QPointF(5, -7), Qt::NoButton, which,
                             Qt::NoModifier);
            QApplication::sendEvent(button, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)), which,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &release);
            QStringList expected{QStringLiteral("pressed"), QStringLiteral("pressed %1").arg(int(which))};
            // Outside drag mode a move reports no offset.
            expected << QLatin1String(button->isDragMode() ? "dragged 5 -7" : "dragged 0 0");
            // A left release ends in clicked and a right one in rightClicked, never both: the
            // lists are compared whole, so an extra signal fails as well.
            expected << QStringLiteral("released")
                     << QLatin1String(which == Qt::LeftButton ? "clicked" : "rightClicked");
            EXPECT_EQ(seen, expected) << button->objectName().toStdString() << " " << int(which);
            if (button->isDragMode())
                EXPECT_EQ(button->cursor().shape(), Qt::SizeAllCursor);
        }
    }
}

namespace {

// A camera pane of its own window on a virtual X server of the case's own, dragged by xdotool:
// the button hides the pointer and parks it in the middle of the main window, so each move is
// made from there once the button has seen the pointer come back.
class KyRealCameraDrag
{
public:
    // Both pointers are borrowed, so pane and main window have to outlive the helper. Calls go in
    // the order press, any number of moveBy, release; moveBy and parked use the watch that press
    // creates.
    KyRealCameraDrag(KyCameraPane* pane, QWidget* main) : pane(pane), main(main) {}

    KyMouseButton* button(const char* name) const { return pane->findChild<KyMouseButton*>(QLatin1String(name)); }
    QPoint centre() const { return main->mapToGlobal(main->rect().center()); }

    // Prepares the records before the button goes down, so nothing reported by the press is
    // missed, and returns true only once the pointer is parked. A false result means that the
    // pointer, the tool or the parking failed.
    bool press(const char* name, int which)
    {
        KyMouseButton* b = button(name);
        watch = std::make_unique<KyMoveWatch>(b);
        offsets.clear();
        // Drops the connection of the previous press. Pressing the same button twice would
        // otherwise record each offset twice. On the first call the connection is still empty and
        // this does nothing.
        QObject::disconnect(connection);
        connection = QObject::connect(b, &KyMouseButton::dragged, b, [this](const QPoint& at) { offsets << at; });
        const QPoint at = b->mapToGlobal(b->rect().center());
        if (!kyMoveTo(at) || !KyAppTest::waitFor([&] { return QCursor::pos() == at; }, 5000))
            return false;
        QTest::qWait(50);
        return kyXdotool({QStringLiteral("mousedown"), QString::number(which)}) && parked();
    }
    bool parked()
    {
        // Two conditions, because the X server knows the new place before the widget has been told
        // of it. Going on after the first alone, the next relative move could reach the button
        // together with the parking jump and give a wrong offset.
        const QPoint c = centre();
        return KyAppTest::waitFor([&] { return kyPointerLocation() == c && watch->last == c; }, 5000);
    }
    // Moves the pointer by the offset from the parked point and waits for the button's report.
    bool moveBy(QPoint offset, QPoint total)
    {
        // The double dash ends the options, so that a negative offset such as -100 is read as a
        // number and not as a switch. The total is what the button should report since the press,
        // the offset just this step: going back by (-100, 0) after (100, 0) has a total of (0, 0).
        if (!kyXdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(offset.x()),
                        QString::number(offset.y())}))
            return false;
        return KyAppTest::waitFor([&] { return !offsets.isEmpty() && offsets.last() == total; }, 5000) && parked();
    }
    bool release(int which)
    {
        // Unlike a move, a release has no single report that would fit all cases, so this waits a
        // fixed time and processes what has arrived. The result only says whether the event was
        // sent; its effect is checked by the caller.
        const bool sent = kyXdotool({QStringLiteral("mouseup"), QString::number(which)});
        QTest::qWait(200);
        QApplication::processEvents();
        return sent;
    }

    KyCameraPane* pane;
    QWidget* main;
    std::unique_ptr<KyMoveWatch> watch;
    QList<QPoint> offsets;
    // The connected lambda captures this, so the helper has to stay at its address while the
    // button can still report drags.
    QMetaObject::Connection connection;
};

} // namespace

TEST(KyCameraPane, RealPointerDragsMoveTheCameraByTheirRulesInOneUndoStepEach)
{
    // Declared and started first, since the application chooses its X server when the core brings
    // it up. Being declared before the core, it also outlasts it.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&] {
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        // The sizes are fixed so that main window and pane lie apart: the window spans x 100 to
        // 899 and the pane starts at 950. The parked pointer is thus outside the pane, and the
        // drag has to hold on to it through the pressed button.
        window->showNormal();
        window->setGeometry(100, 100, 800, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        KyViewportMgr* viewports = window->getViewportMgr();
        Ky3DViewport* view = viewports->getActiveViewport()->get3DViewport();
        auto* camera = new KyBasicCamera;
        ASSERT_TRUE(kyScene->addNode(camera));
        view->setCamera(camera);
        camera->setLocalPos(KyVec3(1, 2, 30));
        camera->setLocalRot(KyQuat());
        camera->setFocalDistance(40);
        const KyCameraState start = KyCameraState::of(camera);

        // A separate pane beside the one in the main window; it drives the active viewport's
        // camera just the same, which the cases below depend on.
        auto pane = std::make_unique<KyCameraPane>();
        pane->setGeometry(950, 100, 240, 120);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        KyRealCameraDrag drag(pane.get(), window);

        // The second column is the number the X tools give a button, 1 for left and 3 for right;
        // both have to follow the same rule. A focal distance of -1 marks the orbit, whose end
        // position isn't tabled and which is checked for having changed the camera.
        const struct
        {
            const char* button;
            int which;
            QPoint offset;
            KyVec3 position;
            double focalDistance;
            const char* caption;
        } cases[] = {
            {"PanCamera", 1, {100, 0}, {-9, 2, 30}, 40, "Pan Camera"},
            {"PanCamera", 3, {100, 0}, {-9, 2, 30}, 40, "Pan Camera"},
            {"DollyCamera", 1, {0, 100}, {1, 2, 20}, 30, "Dolly Camera"},
            {"DollyCamera", 3, {0, 100}, {1, 2, 20}, 30, "Dolly Camera"},
            {"ZoomCamera", 1, {100, 100}, {1, 2, 30}, 40, "Zoom Camera"},
            {"OrbitCamera", 1, {60, 0}, {}, -1, "Orbit Camera"},
            {"RotateCamera", 1, {60, 0}, {1, 2, 30}, 40, "Rotate Camera"},
            {"BankCamera", 3, {60, 0}, {1, 2, 30}, 40, "Bank Camera"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.which));
            const int steps = kyUndoStack->getNumUndoItems();
            ASSERT_TRUE(drag.press(c.button, c.which));
            ASSERT_TRUE(drag.moveBy(c.offset, c.offset));
            if (c.focalDistance >= 0) {
                kyExpectNear(camera->getLocalPos(), c.position, c.button);
                EXPECT_NEAR(camera->getFocalDistance(), c.focalDistance, 1e-4);
            }
            // Zooming as far down as right leaves the camera where it was.
            if (c.offset != QPoint(100, 100))
                EXPECT_FALSE(KyCameraState::of(camera) == start) << "the drag moved or turned the camera";
            // Back at the press point the camera stands exactly as it started.
            ASSERT_TRUE(drag.moveBy(-c.offset, QPoint(0, 0)));
            EXPECT_TRUE(KyCameraState::of(camera) == start);
            // The drag is repeated after the return so that the release leaves a moved camera. The
            // step then has a real difference to undo, and going back and forth has still produced
            // one step.
            ASSERT_TRUE(drag.moveBy(c.offset, c.offset));
            ASSERT_TRUE(drag.release(c.which));
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            kyUndoStack->undo();
            EXPECT_TRUE(KyCameraState::of(camera) == start) << "undo";
        }

        // A second button during a pan closes the first step and pans on from where the camera
        // then stands.
        const int steps = kyUndoStack->getNumUndoItems();
        ASSERT_TRUE(drag.press("PanCamera", 1));
        ASSERT_TRUE(drag.moveBy({100, 0}, {100, 0}));
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
        // The step count rises while both buttons are down, so it is the second press that closes
        // the first step and not a release. Waiting for it also makes sure that the press has
        // arrived before the next move is sent.
        ASSERT_TRUE(KyAppTest::waitFor([&] { return kyUndoStack->getNumUndoItems() == steps + 1; }, 5000));
        ASSERT_TRUE(drag.parked());
        ASSERT_TRUE(drag.moveBy({50, 0}, {50, 0}));
        // The second pan starts where the first one ended and counts its offset from zero: 50
        // pixels are 5 units, so x goes from -9 to -14. Had the offset been kept, 150 pixels would
        // have been added to -9.
        kyExpectNear(camera->getLocalPos(), KyVec3(-14, 2, 30), "panned on");
        // Letting go of the right button doesn't end the drag; the left one does, and the total is
        // then two steps. They come off the stack in turn, first back to x = -9 and then to the
        // start.
        ASSERT_TRUE(drag.release(3));
        ASSERT_TRUE(drag.release(1));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 2);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Pan Camera"));
        kyUndoStack->undo();
        kyExpectNear(camera->getLocalPos(), KyVec3(-9, 2, 30), "first step");
        kyUndoStack->undo();
        EXPECT_TRUE(KyCameraState::of(camera) == start);

        // A view camera moves and makes no step.
        view->setCamera(viewports->getViewCamera(0));
        KyCamera* own = view->getCamera();
        ASSERT_TRUE(own->isViewCamera());
        const KyVec3 before = own->getLocalPos();
        // Read after the earlier steps were undone, so the drag of the view camera is compared
        // with the count as it stands now.
        const int none = kyUndoStack->getNumUndoItems();
        ASSERT_TRUE(drag.press("PanCamera", 1));
        ASSERT_TRUE(drag.moveBy({100, 0}, {100, 0}));
        EXPECT_NE(own->getLocalPos(), before);
        ASSERT_TRUE(drag.release(1));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), none);
    }));
}

// Sends the same six events to a dragging and a plain button. The dragging one treats the second
// press as a new start, and the plain one ignores it; in both, the release of the right button is
// silent and that of the left one finishes the click.
TEST(KyMouseButton, ASecondButtonDuringADragStartsItAfreshAndTheFirstButtonsReleaseEndsIt)
{
    KyBareButtonWindow bare;
    QWidget& window = bare.window;
    KyMouseButton dragging(&window, "Dragging", true);
    KyMouseButton plain(&window, "Plain", false);
    window.show();
    const QPointF centre = window.mapToGlobal(QPointF(window.rect().center()));
    for (KyMouseButton* button : {&dragging, &plain}) {
        QStringList seen;
        QObject::connect(button, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), button,
                         [&](Qt::MouseButton b) { seen << QStringLiteral("pressed %1").arg(int(b)); });
        QObject::connect(button, &KyMouseButton::dragged, button,
                         [&](const QPoint& at) { seen << QStringLiteral("dragged %1").arg(at.x()); });
        QObject::connect(button, &QAbstractButton::released, button, [&] { seen << "released"; });
        QObject::connect(button, &QAbstractButton::clicked, button, [&] { seen << "clicked"; });
        QObject::connect(button, &KyMouseButton::rightClicked, button, [&] { seen << "rightClicked"; });
        // The held argument is the state after the event, as Qt has it: a press includes its own
        // button and a release leaves it out. So the right button's release still carries the left
        // one as held, which tells the button that the drag goes on.
        const auto send = [&](QEvent::Type type, Qt::MouseButton which, Qt::MouseButtons held, QPointF global) {
            QMouseEvent event(type, QPointF(2, 2), global, which, held, Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        };
        const QPointF at = button->mapToGlobal(QPointF(2, 2));
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre + QPointF(5, 0));
        send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, centre);
        // The offset is measured from the middle again after the second press, so the button
        // reports 3. If the drag had simply continued, the earlier 5 would have been added and the
        // list would show 8.
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, centre + QPointF(3, 0));
        send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, centre);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre);
        const QStringList expected = button->isDragMode()
            ? QStringList{"pressed 1", "dragged 5", "pressed 2", "dragged 3", "released", "clicked"}
            // Outside drag mode the second press belongs to the first one's click.
            : QStringList{"pressed 1", "dragged 0", "dragged 0", "released", "clicked"};
        EXPECT_EQ(seen, expected) << button->objectName().toStdString();
    }
}
