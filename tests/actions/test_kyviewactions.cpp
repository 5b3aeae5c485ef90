// The commands of the viewports and the main window: layouts, view cameras, camera moves, view
// tools, panes, draw styles, interface layouts and the always-on-top toggle.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "base/kytsharedpointer.h"
#include "elements/kybasiccamera.h"
#include "elements/kycamera.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kycirranepane.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Triggers the registered KyAction objects in a running interface and compares the state they
// leave in the viewport manager, the pane manager, the main window and the undo stack. Most tests
// hand a lambda to KyActionTest::runInterface, which passes it the main window and the action
// manager; one test builds a core without an interface instead, and one works on a bare
// KyPaneLayout. Tables pair an action's class name with its expected result, and the helpers find
// actions by class name or by key. The scene, the undo stack and the message requests are shared
// state, so tests clear what they are about to count. Help files are written before the interface
// starts and removed after it ends.
struct KyViewActionRow
{
    const char* className;
    const char* text;
    const char* description;
    const char* group;
    // Spelled the way Qt writes portable key text, modifiers in Qt's order, since the current
    // shortcut is turned into such text and compared letter by letter. "Ctrl+Shift+A" matches;
    // "Shift+Ctrl+A" would name the same keys and still fail.
    const char* key;
    // Whether the action must be checkable. The layouts and the always-on-top command are, as they
    // mirror a lasting state; the camera moves, tool steps and draw styles run once per trigger.
    bool toggle;
};

// The expected texts are written out here rather than taken from the actions, so a changed
// caption, group or default key needs its row changed too. The tool, pane and interface layout
// actions are not in the table; their texts are checked in tests of their own.
const KyViewActionRow kyViewActionRows[] = {
    {"KySingleViewAction", "Single View", "Switch to Single View Mode", "Viewport Layout", "", true},
    {"KySideBySideAction", "Side by Side", "Switch to Side by Side View Mode", "Viewport Layout", "", true},
    {"KyTopAndBottomAction", "Top and Bottom", "Switch to Top and Bottom View Mode", "Viewport Layout", "", true},
    {"KyFourViewsAction", "Four Views", "Switch to Quad View Mode", "Viewport Layout", "", true},
    {"Ky2Right1LeftAction", "2 Right, 1 Left", "Switch to 2 Right, 1 Left View Mode", "Viewport Layout", "", true},
    {"Ky2Top1BottomAction", "2 Top, 1 Bottom", "Switch to 2 Top, 1 Bottom View Mode", "Viewport Layout", "", true},
    {"Ky2Left1RightAction", "2 Left, 1 Right", "Switch to 2 Left, 1 Right View Mode", "Viewport Layout", "", true},
    {"Ky2Bottom1TopAction", "2 Bottom, 1 Top", "Switch to 2 Bottom, 1 Top View Mode", "Viewport Layout", "", true},
    {"Ky3Right1LeftAction", "3 Right, 1 Left", "Switch to 3 Right, 1 Left View Mode", "Viewport Layout", "", true},
    {"Ky3Top1BottomAction", "3 Top, 1 Bottom", "Switch to 3 Top, 1 Bottom View Mode", "Viewport Layout", "", true},
    {"Ky3Left1RightAction", "3 Left, 1 Right", "Switch to 3 Left, 1 Right View Mode", "Viewport Layout", "", true},
    {"Ky3Bottom1TopAction", "3 Bottom, 1 Top", "Switch to 3 Bottom, 1 Top View Mode", "Viewport Layout", "", true},
    {"KyAlwaysOnTopAction", "Always on Top", "Toggles whether the main interface is always on top of other windows",
     "View", "", true},
    {"KyFrameCameraAction", "Frame Selection", "Frame the Camera on Selection", "Camera", "Ctrl+F", false},
    {"KyAimCameraAction", "Aim at Selection", "Aim the Camera at Selection", "Camera", "Ctrl+Shift+A", false},
    {"KyResetCameraAction", "Reset the Camera", "Reset Current Camera", "Camera", "Ctrl+Alt+R", false},
    {"KyPerspectiveViewAction", "Perspective View", "Activate the Perspective view camera", "Camera", "Ctrl+P", false},
    {"KyFrontViewAction", "Front View", "Activate the Front view camera", "Camera", "Ctrl+Down", false},
    {"KyBackViewAction", "Back View", "Activate the Back view camera", "Camera", "Ctrl+Up", false},
    {"KyLeftViewAction", "Left View", "Activate the Left view camera", "Camera", "Ctrl+Right", false},
    {"KyRightViewAction", "Right View", "Activate the Right view camera", "Camera", "Ctrl+Left", false},
    {"KyTopViewAction", "Top View", "Activate the Top view camera", "Camera", "Alt+Up", false},
    {"KyBottomViewAction", "Bottom View", "Activate the Bottom view camera", "Camera", "Alt+Down", false},
    {"KyNextToolAction", "Next Tool", "Activate the next tool", "View Tools", ".", false},
    {"KyPreviousToolAction", "Previous Tool", "Activate the previous tool", "View Tools", ",", false},
    {"KyWireBoxStyleAction", "Wire Bounding Box",
     "Sets the contents of the active viewport to be drawn in wire-frame bounding box mode.", "Viewport Drawstyles",
     "Ctrl+1", false},
    {"KySolidBoxStyleAction", "Solid Bounding Box",
     "Sets the contents of the active viewport to be drawn in solid shaded bounding box mode.", "Viewport Drawstyles",
     "Ctrl+2", false},
    {"KyWireframeStyleAction", "Wireframe", "Sets the contents of the active viewport to be drawn in wire-frame mode.",
     "Viewport Drawstyles", "Ctrl+3", false},
    {"KyLitWireframeStyleAction", "Lit Wireframe",
     "Sets the contents of the active viewport to be drawn in lit wire-frame mode.", "Viewport Drawstyles", "Ctrl+4",
     false},
    {"KyHiddenLineStyleAction", "Hidden Line",
     "Sets the contents of the active viewport to be drawn in hidden line mode.", "Viewport Drawstyles", "Ctrl+5", false},
    {"KyWireShadedStyleAction", "Wire Shaded",
     "Sets the contents of the active viewport to be drawn in solid shaded with wire-frame mode.", "Viewport Drawstyles",
     "Ctrl+6", false},
    {"KySmoothShadedStyleAction", "Smooth Shaded",
     "Sets the contents of the active viewport to be drawn in solid shaded mode.", "Viewport Drawstyles", "Ctrl+7",
     false},
    {"KyWireTexturedStyleAction", "Wire Textured",
     "Sets the contents of the active viewport to be drawn in texture shaded with wire-frame mode.",
     "Viewport Drawstyles", "Ctrl+8", false},
    {"KyTexturedStyleAction", "Textured", "Sets the contents of the active viewport to be drawn in texture shaded mode.",
     "Viewport Drawstyles", "Ctrl+9", false},
};

// The layout actions that exclude one another. kyLayoutsOn reports in this order, and the test
// without a main window adds the same names to its list, so a new layout action belongs here to be
// covered by both.
const char* const kyLayoutActions[] = {
    "KySingleViewAction",  "KySideBySideAction",  "KyTopAndBottomAction", "KyFourViewsAction",
    "Ky2Right1LeftAction", "Ky2Top1BottomAction", "Ky2Left1RightAction",  "Ky2Bottom1TopAction",
    "Ky3Right1LeftAction", "Ky3Top1BottomAction", "Ky3Left1RightAction",  "Ky3Bottom1TopAction",
};

// The layout actions that are on.
QStringList kyLayoutsOn(KyActionMgr* mgr)
{
    // Collects all checked actions instead of stopping at the first. Comparing the result with a
    // list of one name then fails both when no action is on and when a second one stayed on. Each
    // name must be known to the manager, as the result of the lookup is used directly.
    QStringList on;
    for (const char* name : kyLayoutActions) {
        if (mgr->findAction(QLatin1String(name))->isChecked())
            on << QLatin1String(name);
    }
    return on;
}

// The expectation is non-fatal because gtest's fatal assertions need a function returning void. A
// missing action is reported with its class name and null is still returned, so callers that must
// not go on with null assert on it themselves.
KyAction* kyAction(KyActionMgr* mgr, const char* className)
{
    KyAction* action = mgr->findAction(QLatin1String(className));
    EXPECT_NE(action, nullptr) << className;
    return action;
}

// A prop of one square, 40 cm across, about a point of the scene.
KyNode* kyAddSquare(const KyVec3& at)
{
    // The mesh is built between beginEdit and finishEdit, then wrapped from the inside out: mesh
    // in shape, shape in object, object in node. The node enters the scene last, when its geometry
    // is complete.
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    mesh->activateMaterial(0);
    const float uv[2] = {0.0f, 0.0f};
    mesh->getUVs()->appendPnt2Value(uv);
    // The corners are offsets of 20 from the centre in x and y, with z unchanged. For a centre of
    // (30, 60, -20), x runs from 10 to 50, y from 40 to 80, and the square lies flat at z = -20.
    for (const KyVec3& v : {KyVec3(-20, -20, 0), KyVec3(20, -20, 0), KyVec3(20, 20, 0), KyVec3(-20, 20, 0)})
        mesh->addVertex(at.x + v.x, at.y + v.y, at.z + v.z);
    mesh->startFace();
    // The face takes the four vertices in the order they were added, which is counterclockwise
    // seen from +z. The 0 is the same for all corners because only one UV pair was appended.
    for (int k = 0; k < 4; ++k)
        mesh->addFaceEdge(k, 0);
    mesh->finishFace();
    mesh->finishEdit();
    auto* node = new KyNode;
    node->setObjectName(QStringLiteral("square"));
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    object->addShape(shape);
    kyScene->addNode(node);
    return node;
}

// The one action a key reaches; none when no action or more than one has it.
KyAction* kyActionOfKey(KyActionMgr* mgr, const char* key)
{
    // Walks all actions instead of stopping at the first match, so that a key given out twice is
    // noticed. Callers assert on the result, and that one check covers both a key nobody has and a
    // key two actions share.
    KyAction* found = nullptr;
    for (int i = 0; i < mgr->getNumActions(); ++i) {
        KyAction* action = mgr->getAction(i);
        // Compared as key sequences, not as text, so the spelling of the key does not matter here.
        if (action->shortcut() == QKeySequence(QLatin1String(key))) {
            if (found)
                return nullptr;
            found = action;
        }
    }
    return found;
}

// Gives the value of the last statement as text, so a layout number comes back as "12". A script
// error is not thrown: the engine returns it as an error value, and its message then shows up in
// the failed comparison.
QString kyRunScript(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code).toString();
}

} // namespace

TEST(KyViewActions, CommandsHaveTheirTextsGroupsAndKeys)
{
    // An ASSERT inside the lambda returns from the lambda, not from the test, so anything after
    // runInterface still runs. The same holds for all tests here that pass a lambda.
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyViewActionRow& row : kyViewActionRows) {
            KyAction* action = kyAction(mgr, row.className);
            // Fatal, because the next lines use the pointer. The text checks after it are
            // non-fatal, so one run lists all wrong texts of all rows.
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QLatin1String(row.group)) << row.className;
            EXPECT_EQ(action->getDefaultShortcut(), QLatin1String(row.key)) << row.className;
            // The default key and the key in force are checked separately: the first is what the
            // action asks for, the second what it holds once the manager has handed out the keys.
            // Portable text keeps the comparison the same on each platform, where native text
            // would differ on macOS.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.key)) << row.className;
            EXPECT_EQ(action->isCheckable(), row.toggle) << row.className;
        }
        // The ten interface layout actions differ only in the digit, from KyActivityAction0 to
        // KyActivityAction9, so their texts are built from the number. The digit is also the index
        // of the layout they apply, counted from 0.
        for (int n = 0; n < 10; ++n) {
            const QString name = QStringLiteral("KyActivityAction%1").arg(n);
            KyAction* action = mgr->findAction(name);
            ASSERT_NE(action, nullptr) << name.toStdString();
            EXPECT_EQ(action->text(), QStringLiteral("Layout %1").arg(n));
            EXPECT_EQ(action->getDescription(), QStringLiteral("Applies Interface Layout %1").arg(n));
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Miscellaneous"));
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_FALSE(action->isCheckable());
        }
    });
}

TEST(KyViewActions, LayoutActionsAreOnExactlyWhileTheirLayoutIsShown)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        // Starts with a layout action and checks three things that must agree: the manager's
        // layout, the number of views shown (one left and two right make 3) and the single action
        // that is on.
        kyAction(mgr, "Ky2Right1LeftAction")->trigger();
        EXPECT_EQ(viewports->getLayout(), KyViewportMgr::LEFT_RIGHT2);
        EXPECT_EQ(viewports->getNumVisibleViewports(), 3);
        EXPECT_EQ(kyLayoutsOn(mgr), QStringList{QStringLiteral("Ky2Right1LeftAction")});

        // Chosen again, it stays the one on.
        kyAction(mgr, "Ky2Right1LeftAction")->trigger();
        EXPECT_EQ(kyLayoutsOn(mgr), QStringList{QStringLiteral("Ky2Right1LeftAction")});

        // A change made elsewhere: by a script, and by C++.
        EXPECT_EQ(kyRunScript(QStringLiteral("MainWindow.getViewportMgr().setLayout(12);"
                                            "MainWindow.getViewportMgr().getLayout()")),
                  QStringLiteral("12"));
        // The script set the layout by its number. 12 is the four-view layout, so the check mark
        // has to move from Ky2Right1LeftAction to KyFourViewsAction without either action having
        // been triggered.
        EXPECT_EQ(kyLayoutsOn(mgr), QStringList{QStringLiteral("KyFourViewsAction")});
        EXPECT_EQ(viewports->getNumVisibleViewports(), 4);
        viewports->setLayout(KyViewportMgr::LEFT_RIGHT2);
        EXPECT_EQ(kyLayoutsOn(mgr), QStringList{QStringLiteral("Ky2Right1LeftAction")});
        // None of the cases below uses the four-view layout, so even the first trigger is a real
        // change and cannot pass on a state left from before.
        viewports->setLayout(KyViewportMgr::FOUR_PANE);

        // The ten layouts not yet tried; together with the two above they make up the twelve of
        // kyLayoutActions.
        const struct
        {
            const char* className;
            // In the layout names a digit follows the side that is split: TOP2_BOTTOM has two
            // views on top and one below, and LEFT_RIGHT3 has one on the left and three on the
            // right.
            KyViewportMgr::Layout layout;
            // The sum of both sides, for example 2 + 1 = 3 for TOP2_BOTTOM and 1 + 3 = 4 for
            // LEFT_RIGHT3.
            int shown;
        } cases[] = {
            {"KySingleViewAction", KyViewportMgr::SINGLE_PANE, 1},
            {"KySideBySideAction", KyViewportMgr::LEFT_RIGHT, 2},
            {"KyTopAndBottomAction", KyViewportMgr::TOP_BOTTOM, 2},
            {"Ky2Top1BottomAction", KyViewportMgr::TOP2_BOTTOM, 3},
            {"Ky2Left1RightAction", KyViewportMgr::LEFT2_RIGHT, 3},
            {"Ky2Bottom1TopAction", KyViewportMgr::TOP_BOTTOM2, 3},
            {"Ky3Right1LeftAction", KyViewportMgr::LEFT_RIGHT3, 4},
            {"Ky3Top1BottomAction", KyViewportMgr::TOP3_BOTTOM, 4},
            {"Ky3Left1RightAction", KyViewportMgr::LEFT3_RIGHT, 4},
            {"Ky3Bottom1TopAction", KyViewportMgr::TOP_BOTTOM3, 4},
        };
        for (const auto& c : cases) {
            kyAction(mgr, c.className)->trigger();
            EXPECT_EQ(viewports->getLayout(), c.layout) << c.className;
            EXPECT_EQ(viewports->getNumVisibleViewports(), c.shown) << c.className;
            // Checked after each case, so an action that stays on after its layout was left is
            // found at the next step and not just at the end.
            EXPECT_EQ(kyLayoutsOn(mgr), QStringList{QLatin1String(c.className)});
        }
    });
}

TEST(KyViewActions, ViewCameraActionsPutTheirCameraIntoTheActiveViewportOnly)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        // Two views are needed: one to receive the cameras and one to prove that it is left alone.
        viewports->setLayout(KyViewportMgr::LEFT_RIGHT);
        // The second view is made the active one on purpose. An action that took the first
        // viewport instead of the active one would pass with viewport 0 active.
        viewports->setActiveViewport(viewports->getViewport(1));
        Ky3DViewport* active = viewports->getViewport(1)->get3DViewport();
        Ky3DViewport* other = viewports->getViewport(0)->get3DViewport();
        KyCamera* otherCamera = other->getCamera();
        // Cleared once, before the loop, so the zero expected in each round covers all camera
        // changes made up to then.
        kyUndoStack->clearAll();
        // The action each key reaches puts the view camera of its number into the active view.
        const struct
        {
            const char* key;
            const char* className;
            // The number to pass to getViewCamera. It follows neither the order of the cases nor
            // that of the action table: front is 1, left 2, right 3 and back 4.
            int index;
            KyCamera::CameraType type;
        } cases[] = {
            {"Alt+Up", "KyTopViewAction", 5, KyCamera::TOP_CAMERA},
            {"Ctrl+P", "KyPerspectiveViewAction", 0, KyCamera::PERSPECTIVE_CAMERA},
            {"Ctrl+Down", "KyFrontViewAction", 1, KyCamera::FRONT_CAMERA},
            {"Ctrl+Up", "KyBackViewAction", 4, KyCamera::BACK_CAMERA},
            {"Ctrl+Right", "KyLeftViewAction", 2, KyCamera::LEFT_CAMERA},
            {"Ctrl+Left", "KyRightViewAction", 3, KyCamera::RIGHT_CAMERA},
            {"Alt+Down", "KyBottomViewAction", 6, KyCamera::BOTTOM_CAMERA},
        };
        for (const auto& c : cases) {
            // The action is looked up by key and its class compared afterwards, so a swapped or
            // doubly assigned key fails here. For "Alt+Up" the lookup must give KyTopViewAction,
            // and triggering it must put camera 5, the top camera, into the active view.
            KyAction* action = kyActionOfKey(mgr, c.key);
            ASSERT_NE(action, nullptr) << c.key;
            EXPECT_STREQ(action->metaObject()->className(), c.className) << c.key;
            action->trigger();
            ASSERT_NE(active->getCamera(), nullptr) << c.className;
            EXPECT_EQ(active->getCamera(), viewports->getViewCamera(c.index)) << c.className;
            EXPECT_EQ(active->getCamera()->getType(), c.type) << c.className;
            // The camera must be the manager's own object, reached by number and by type alike. A
            // new camera of the right type would pass the type check but fail these pointer
            // comparisons.
            EXPECT_EQ(active->getCamera(), viewports->getViewCameraOfType(c.type)) << c.className;
            EXPECT_EQ(other->getCamera(), otherCamera) << c.className;
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << c.className;
        }
    });
}

TEST(KyViewActions, CameraMovesWorkOnTheActiveViewsCamera)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        Ky3DViewport* view = viewports->getActiveViewport()->get3DViewport();
        KyCamera* camera = view->getCamera();
        ASSERT_NE(camera, nullptr);
        // Moves the focal length off the value a reset gives. Without this step the check for 50
        // could pass although the reset did nothing.
        camera->setFocalLength(80.0);
        kyAction(mgr, "KyResetCameraAction")->trigger();
        EXPECT_DOUBLE_EQ(camera->getFocalLength(), 50.0);

        // On a view camera the moves are no undo steps; on a scene camera each is one.
        KyNode* square = kyAddSquare(KyVec3(30, 60, -20));
        // Framing and aiming work on the selection, so the square has to be selected before either
        // is triggered.
        square->select(true);
        view->setCamera(viewports->getViewCamera(0));
        ASSERT_TRUE(view->getCamera()->isViewCamera());
        kyUndoStack->clearAll();
        kyAction(mgr, "KyFrameCameraAction")->trigger();
        kyAction(mgr, "KyResetCameraAction")->trigger();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        // A camera added to the scene as a node, in contrast to the view cameras the viewport
        // manager hands out.
        auto* scene = new KyBasicCamera;
        scene->setObjectName(QStringLiteral("shot"));
        kyScene->addNode(scene);
        view->setCamera(scene);
        ASSERT_EQ(view->getCamera(), scene);
        // Cleared after the camera was added and set, so that nothing done during this preparation
        // is counted with the moves.
        kyUndoStack->clearAll();
        const struct
        {
            const char* className;
            // The caption of the undo step, which need not be the action's own text: "Aim at
            // Selection" is recorded as "Aim Camera" and "Reset the Camera" as "Reset Camera".
            const char* caption;
        } steps[] = {
            {"KyFrameCameraAction", "Frame Selection"},
            {"KyAimCameraAction", "Aim Camera"},
            {"KyResetCameraAction", "Reset Camera"},
        };
        for (const auto& step : steps) {
            const int before = kyUndoStack->getNumUndoItems();
            // Pushes the camera aside so that each move has something to change. The step count
            // was read before this line and may grow by just one, so the check also shows that
            // setting the value directly adds no step. The stack thus goes from 0 to 1, 2 and 3
            // items.
            scene->getXPosControl()->setValue(scene->getXPosControl()->getValue() + 35.0f);
            kyAction(mgr, step.className)->trigger();
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), before + 1) << step.className;
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(step.caption)) << step.className;
        }

        // With nothing selected, aiming has no target. The requests and the undo stack are emptied
        // as well, so the one message and the zero steps expected below belong to this trigger
        // alone.
        kyScene->selectAllNodes(false);
        KyMessageService::clearRequests();
        kyUndoStack->clearAll();
        kyAction(mgr, "KyAimCameraAction")->trigger();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        // Fatal, because first() must not be called on an empty list.
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Selection Error"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("This action requires an item within the scene to be selected."));
    });
}

TEST(KyViewActions, NextAndPreviousToolWrapAroundTheToolList)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        const int last = viewports->getNumTools() - 1;
        // At least two tools are needed: with one, getTool(1) and getTool(last - 1) would be out
        // of range.
        ASSERT_GT(last, 0);
        // "." and "," reach them.
        KyAction* next = kyActionOfKey(mgr, ".");
        KyAction* previous = kyActionOfKey(mgr, ",");
        ASSERT_NE(next, nullptr);
        ASSERT_NE(previous, nullptr);
        // The key lookup and the lookup by class name must give the same object, which ties each
        // key to the right direction; two swapped keys would otherwise show up as a confusing
        // wrap-around failure.
        EXPECT_EQ(next, kyAction(mgr, "KyNextToolAction"));
        EXPECT_EQ(previous, kyAction(mgr, "KyPreviousToolAction"));
        EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_Period));
        EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::Key_Comma));
        // Starting at the end makes the very first step wrap. The active tool then goes last, 0, 1
        // with two steps forward, and back over 0 to last and last - 1 with three steps backward.
        viewports->setActiveTool(viewports->getTool(last));
        next->trigger();
        EXPECT_EQ(viewports->getActiveTool(), viewports->getTool(0));
        next->trigger();
        EXPECT_EQ(viewports->getActiveTool(), viewports->getTool(1));
        // Two steps without a check between them: from tool 1 to tool 0, and from there around to
        // the last one.
        previous->trigger();
        previous->trigger();
        EXPECT_EQ(viewports->getActiveTool(), viewports->getTool(last));
        previous->trigger();
        EXPECT_EQ(viewports->getActiveTool(), viewports->getTool(last - 1));
    });
}

TEST(KyViewActions, ToolActionsFollowTheBuiltInToolsAndShowTheirKeyInTheTips)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        const struct
        {
            const char* className;
            const char* tool;
            const char* key;
        } cases[] = {
            {"KyPickToolAction", "KyPickTool", "Alt+Shift+V"},
            {"KyRotateToolAction", "KyRotateTool", "Alt+Shift+R"},
            {"KyTranslateToolAction", "KyTranslateTool", "Alt+Shift+T"},
            {"KyScaleToolAction", "KyScaleTool", "Alt+Shift+S"},
            {"KyMaterialPickToolAction", "KyMaterialPickTool", "Alt+Shift+M"},
        };
        for (const auto& c : cases) {
            KyAction* action = kyAction(mgr, c.className);
            EXPECT_EQ(kyActionOfKey(mgr, c.key), action) << c.key;
            // The tool is found by its class name, while the action's text and description are
            // compared with the name the tool gives itself. Renaming a tool therefore needs no
            // change here.
            KyViewTool* tool = viewports->findTool(c.tool);
            ASSERT_NE(tool, nullptr) << c.tool;
            EXPECT_EQ(action->text(), tool->getName());
            EXPECT_EQ(action->getDescription(), QStringLiteral("Activate the %1").arg(tool->getName()));
            EXPECT_EQ(action->getDefaultShortcut(), QLatin1String(c.key));
            // Tips are meant for the reader, so the key is in native text: " (Alt+Shift+V)" on
            // Windows and Linux, symbols on macOS. Only the end of the tip is compared, as the
            // text before it is not the subject of this test.
            const QString suffix =
                QStringLiteral(" (%1)").arg(QKeySequence(QLatin1String(c.key)).toString(QKeySequence::NativeText));
            EXPECT_TRUE(action->toolTip().endsWith(suffix)) << action->toolTip().toStdString();
            action->trigger();
            EXPECT_EQ(viewports->getActiveTool(), tool) << c.className;
            // The check mark shows the active tool, so it has to be set once the tool is active.
            EXPECT_TRUE(action->isChecked());
        }

    });
}

TEST(KyViewActions, TheHelpTextsComeFirstAndTheKeyAfterThem)
{
    const QString file = KyAppTest::home() + QStringLiteral("/resources/viewactiontests.ksh");
    // Written before the interface starts, so that the help texts are there when the actions get
    // their tips. The three entries cover an action without a key, one with a key but no status
    // text, and a pane action.
    ASSERT_TRUE(KyTestHome::writeFile(
        file, "<KavStudioHelpMgr>"
              "<HelpText Name=\"KyAlwaysOnTopAction\"><ToolTip>On top</ToolTip><StatusTip>Stays up</StatusTip></HelpText>"
              "<HelpText Name=\"KyPickToolAction\"><ToolTip>Pick</ToolTip></HelpText>"
              "<HelpText Name=\"KyRenderPaneAction\"><ToolTip>Pane</ToolTip><StatusTip>Shows</StatusTip></HelpText>"
              "</KavStudioHelpMgr>"));
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const auto suffix = [](const char* key) {
            return QStringLiteral(" (%1)").arg(QKeySequence(QLatin1String(key)).toString(QKeySequence::NativeText));
        };
        // Without a key nothing follows the help texts, also once the pane gave its action a text.
        KyAction* top = kyAction(mgr, "KyAlwaysOnTopAction");
        EXPECT_EQ(top->toolTip(), QStringLiteral("On top"));
        EXPECT_EQ(top->statusTip(), QStringLiteral("Stays up"));
        KyAction* pane = kyAction(mgr, "KyRenderPaneAction");
        EXPECT_FALSE(pane->text().isEmpty());
        EXPECT_EQ(pane->toolTip(), QStringLiteral("Pane"));
        EXPECT_EQ(pane->statusTip(), QStringLiteral("Shows"));

        // Without a status text the tool tip stands for it.
        KyAction* pick = kyAction(mgr, "KyPickToolAction");
        EXPECT_EQ(pick->toolTip(), QStringLiteral("Pick") + suffix("Alt+Shift+V"));
        EXPECT_EQ(pick->statusTip(), QStringLiteral("Pick") + suffix("Alt+Shift+V"));
        // The tip is built anew from the help text with each new key. "Pick" with Alt+Shift+V
        // becomes "Pick" with Ctrl+Alt+K; were the key just appended to the present tip, both
        // would be shown.
        mgr->setAccel(QStringLiteral("KyPickToolAction"), QStringLiteral("Ctrl+Alt+K"));
        EXPECT_EQ(pick->toolTip(), QStringLiteral("Pick") + suffix("Ctrl+Alt+K"));
        EXPECT_EQ(pick->statusTip(), QStringLiteral("Pick") + suffix("Ctrl+Alt+K"));
        // Taking the key away must take the brackets away too, leaving the bare help text.
        mgr->setAccel(QStringLiteral("KyPickToolAction"), QString());
        EXPECT_EQ(pick->toolTip(), QStringLiteral("Pick"));
    });
    // Removed so that later tests do not start with these help texts. This line is reached even
    // when an ASSERT in the lambda fails.
    QFile::remove(file);
}

TEST(KyViewActions, EveryPaneActionNamesItselfAfterItsPaneAndShowsAndHidesIt)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyPaneMgr* panes = mgr->getPaneMgr();
        const struct
        {
            const char* className;
            // The class name of the pane, which often differs from that of its action:
            // KyContentPaneAction belongs to KyLibraryPane, and KyScenePaneAction to
            // KyHierarchyPane. The pairs are thus listed, not derived.
            const char* pane;
        } cases[] = {
            {"KyShaderPaneAction", "KyShaderPane"},  {"KyContentPaneAction", "KyLibraryPane"},
            {"KyViewPaneAction", "KyCameraPane"},    {"KyScenePaneAction", "KyHierarchyPane"},
            {"KyTimePaneAction", "KyTimePane"},      {"KyHelpPaneAction", "KyHelpPane"},
            {"KyRenderPaneAction", "KyRenderSettingsPane"},
        };
        for (const auto& c : cases) {
            KyPane* pane = panes->findPane(c.pane);
            ASSERT_NE(pane, nullptr) << c.pane;
            KyAction* action = kyAction(mgr, c.className);
            ASSERT_NE(action, nullptr);
            EXPECT_FALSE(pane->objectName().isEmpty()) << c.pane;
            // The action takes its text from the pane's object name, so the check before this one
            // matters: two empty names would be equal as well.
            EXPECT_EQ(action->text(), pane->objectName()) << c.className;
            EXPECT_EQ(action->getDescription(), QStringLiteral("Toggle the %1 pane").arg(pane->objectName())) << c.className;
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Tabs")) << c.className;
            EXPECT_EQ(action->getDefaultMenuPath(), QStringLiteral("&View/&Tabs")) << c.className;
            EXPECT_TRUE(action->shortcut().isEmpty()) << c.className;
            EXPECT_TRUE(action->isCheckable()) << c.className;
            // On first, then off. Whatever the pane's state at the start, the second round is a
            // real change, and the pane ends hidden, so that showPane below has something to do.
            for (bool on : {true, false}) {
                action->setChecked(on);
                EXPECT_EQ(pane->isVisible(), on) << c.className;
                EXPECT_EQ(action->isChecked(), on) << c.className;
            }
            // Shown and hidden by the pane manager, the action follows.
            panes->showPane(c.pane);
            EXPECT_TRUE(pane->isVisible()) << c.className;
            EXPECT_TRUE(action->isChecked()) << c.className;
            panes->hidePane(c.pane);
            EXPECT_FALSE(pane->isVisible()) << c.className;
            EXPECT_FALSE(action->isChecked()) << c.className;
        }
    });
}

TEST(KyViewActions, TheCirranePaneActionIsMadeOnlyInACoreDrivenByCirrane)
{
    // Set inside the lambda and checked after it, which proves that the lambda ran and found the
    // action.
    bool found = false;
    KyActionTest::runInterface(
        [&](KyMainWindow*, KyActionMgr* mgr) {
            KyAction* action = mgr->findAction(QStringLiteral("KyCirranePaneAction"));
            found = action != nullptr;
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Tabs"));
            QString className;
            // Called by name through Qt's meta object, so this test needs no header of the
            // action's class. The method must stay invokable and keep returning a QString, or the
            // call fails.
            ASSERT_TRUE(QMetaObject::invokeMethod(action, "getPaneClassName", Q_RETURN_ARG(QString, className)));
            EXPECT_EQ(className, QStringLiteral("KyCirranePane"));
        },
        true);
    EXPECT_TRUE(found);
    // The same lookup without the last argument of runInterface. Here the manager must not have
    // the action at all, not merely have it switched off.
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        EXPECT_EQ(mgr->findAction(QStringLiteral("KyCirranePaneAction")), nullptr);
    });
}

TEST(KyViewActions, TheCirranePanesButtonStopsPlaybackAndThenClosesTheMainWindow)
{
    KyActionTest::runInterface(
        [](KyMainWindow* window, KyActionMgr*) {
            window->show();
            KyCirranePane pane;
            EXPECT_EQ(pane.objectName(), QStringLiteral("Cirrane"));
            QPushButton* button = pane.findChild<QPushButton*>(QStringLiteral("ReturnToCirrane"));
            ASSERT_NE(button, nullptr);
            // Starts as true, so that the check for false passes only if a close event arrived and
            // found playback stopped.
            bool playingWhenClosed = true;
            // Watches the window's events before the window handles them, which is the moment at
            // which playback must already have ended. Looking after the close could not tell which
            // came first.
            struct CloseWatch : QObject
            {
                bool* playing;
                bool seen = false;
                bool eventFilter(QObject*, QEvent* event) override
                {
                    if (event->type() == QEvent::Close) {
                        seen = true;
                        *playing = kyScene->isPlaying();
                    }
                    // False lets the event go on to the window; true would swallow the close, and
                    // the window would stay visible.
                    return false;
                }
            } watch;
            watch.playing = &playingWhenClosed;
            window->installEventFilter(&watch);
            // Playback runs until something stops it: the click comes while it plays, and a guard
            // ends a playback that the click did not stop.
            bool clickedWhilePlaying = false;
            // Set up before playback starts, since play() does not come back until playback ends
            // and the click has to arrive in between. Whether playback was running is noted before
            // the click changes it.
            QTimer::singleShot(200, [&] {
                clickedWhilePlaying = kyScene->isPlaying();
                button->click();
            });
            QTimer::singleShot(10000, [] { kyScene->pause(); });
            // With looping on, playback does not end by itself at the end of the range, so a stop
            // can come only from the click or from the guard.
            kyScene->loopPlayback(true);
            // A range of 300 time steps, given in the scene's time units by multiplying with the
            // length of one step.
            kyScene->setPlayRange(KyTimeRange(0, 300 * kyScene->getTimeStep()));
            kyScene->play();
            // Taken off right after playback, so that a later close of the window, such as at the
            // end of the interface, cannot change what was recorded.
            window->removeEventFilter(&watch);
            EXPECT_TRUE(clickedWhilePlaying);
            EXPECT_TRUE(watch.seen) << "the main window was asked to close";
            EXPECT_FALSE(playingWhenClosed) << "playback stopped before the close";
            EXPECT_FALSE(kyScene->isPlaying());
            EXPECT_FALSE(window->isVisible());
        },
        true);
}

TEST(KyViewActions, MadeWithScriptArgumentsAToolOrPaneActionIsTheSameAsWithout)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr*) {
        // Five tool actions and eight pane actions. KyCirranePaneAction is among them although the
        // manager of this core does not hold it: its factory is registered all the same, and this
        // test asks the factories, not the manager.
        const char* const names[] = {"KyPickToolAction",   "KyRotateToolAction",   "KyTranslateToolAction",
                                     "KyScaleToolAction",  "KyMaterialPickToolAction", "KyShaderPaneAction",
                                     "KyContentPaneAction", "KyViewPaneAction",    "KyScenePaneAction",
                                     "KyTimePaneAction",   "KyCirranePaneAction",  "KyHelpPaneAction",
                                     "KyRenderPaneAction"};
        for (const char* name : names) {
            const KyClassFactory* factory = KyApp::findClassFactory(name);
            ASSERT_NE(factory, nullptr) << name;
            // Instances made here directly from the factory belong to the test, and the smart
            // pointers delete them at the end of each round. The cast gives null for an object
            // that is no KyAction, which the assertions below catch.
            std::unique_ptr<KyAction> plain(qobject_cast<KyAction*>(factory->createInstance()));
            // A number, a string and a boolean, to show that the arguments have no effect whatever
            // their type. The two instances are then compared with each other, not with fixed
            // texts.
            std::unique_ptr<KyAction> scripted(qobject_cast<KyAction*>(
                factory->createInstance(QJSValueList{QJSValue(1), QJSValue(QStringLiteral("x")), QJSValue(true)})));
            ASSERT_NE(plain, nullptr) << name;
            ASSERT_NE(scripted, nullptr) << name;
            EXPECT_STREQ(scripted->metaObject()->className(), name);
            EXPECT_EQ(scripted->text(), plain->text()) << name;
            EXPECT_EQ(scripted->getDescription(), plain->getDescription()) << name;
            EXPECT_EQ(scripted->getActionGroup(), plain->getActionGroup()) << name;
            EXPECT_EQ(scripted->getDefaultShortcut(), plain->getDefaultShortcut()) << name;
            EXPECT_EQ(scripted->getDefaultMenuPath(), plain->getDefaultMenuPath()) << name;
            EXPECT_EQ(scripted->isCheckable(), plain->isCheckable()) << name;
            EXPECT_EQ(scripted->toolTip(), plain->toolTip()) << name;
        }
    });
}

TEST(KyViewActions, PaneActionsReachTheirPanesByClassName)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyPaneMgr* panes = mgr->getPaneMgr();
        KyPane* pane = panes->findPane("KyRenderSettingsPane");
        ASSERT_NE(pane, nullptr);
        KyAction* action = kyAction(mgr, "KyRenderPaneAction");
        EXPECT_EQ(action->text(), pane->objectName());
        EXPECT_EQ(action->getDescription(), QStringLiteral("Toggle the %1 pane").arg(pane->objectName()));
        EXPECT_EQ(action->getActionGroup(), QStringLiteral("Tabs"));
        EXPECT_TRUE(action->shortcut().isEmpty());
        // The pane's state at the start is read, not assumed. One trigger has to reverse it and a
        // second has to bring it back, so the test also leaves the pane as it was.
        const bool shown = pane->isVisible();
        action->trigger();
        EXPECT_NE(pane->isVisible(), shown);
        EXPECT_EQ(action->isChecked(), pane->isVisible());
        action->trigger();
        EXPECT_EQ(pane->isVisible(), shown);

        // Made with script arguments, the action is the same as made without; without a main
        // window its pane is not found.
        const KyClassFactory* factory = KyApp::findClassFactory("KyShaderPaneAction");
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<QObject> plain(factory->createInstance());
        std::unique_ptr<QObject> scripted(factory->createInstance(QJSValueList{QJSValue(1), QJSValue(QStringLiteral("x"))}));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(scripted, nullptr);
        EXPECT_STREQ(scripted->metaObject()->className(), "KyShaderPaneAction");
        EXPECT_EQ(scripted->property("actionGroup"), plain->property("actionGroup"));
        QString className;
        // The bare instance, which no manager has set up, must already know the class name of its
        // pane.
        ASSERT_TRUE(QMetaObject::invokeMethod(scripted.get(), "getPaneClassName", Q_RETURN_ARG(QString, className)));
        EXPECT_EQ(className, QStringLiteral("KyShaderPane"));
    });
}

TEST(KyViewActions, DrawStyleActionsChangeOnlyTheActiveView)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        viewports->setLayout(KyViewportMgr::LEFT_RIGHT);
        viewports->setActiveViewport(viewports->getViewport(0));
        Ky3DViewport* active = viewports->getViewport(0)->get3DViewport();
        Ky3DViewport* other = viewports->getViewport(1)->get3DViewport();
        // Gives the second view a known style before the loop changes the first one.
        other->setShadeStyle(Ky3DViewport::SMOOTH_SHADED);
        const struct
        {
            const char* className;
            Ky3DViewport::ShadeStyle style;
        } cases[] = {
            {"KyWireBoxStyleAction", Ky3DViewport::WIRE_BOX},
            {"KySolidBoxStyleAction", Ky3DViewport::SOLID_BOX},
            {"KyWireframeStyleAction", Ky3DViewport::WIREFRAME},
            {"KyLitWireframeStyleAction", Ky3DViewport::LIT_WIREFRAME},
            {"KyHiddenLineStyleAction", Ky3DViewport::HIDDEN_LINE},
            {"KyWireShadedStyleAction", Ky3DViewport::WIRE_SHADED},
            {"KyWireTexturedStyleAction", Ky3DViewport::WIRE_TEXTURED},
            {"KyTexturedStyleAction", Ky3DViewport::TEXTURED},
            {"KySmoothShadedStyleAction", Ky3DViewport::SMOOTH_SHADED},
        };
        for (const auto& c : cases) {
            kyAction(mgr, c.className)->trigger();
            EXPECT_EQ(active->getShadeStyle(), c.style) << c.className;
        }
        // Set to a style different from the one triggered below, so that a command reaching both
        // views would be seen here.
        other->setShadeStyle(Ky3DViewport::HIDDEN_LINE);

        // Sets the style before the counter is connected. The second trigger then asks for the
        // style already shown, and the count of 0 proves that no signal is sent for it.
        kyAction(mgr, "KyWireframeStyleAction")->trigger();
        int changes = 0;
        QObject::connect(active, &Ky3DViewport::drawStyleChanged, active, [&]() { ++changes; });
        kyAction(mgr, "KyWireframeStyleAction")->trigger();
        EXPECT_EQ(active->getShadeStyle(), Ky3DViewport::WIREFRAME);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(other->getShadeStyle(), Ky3DViewport::HIDDEN_LINE);
    });
}

TEST(KyViewActions, DrawStyleKeysSetTheirStylesAndTheTipsCarryTheKeyFromItsFirstSetting)
{
    const QString file = KyAppTest::home() + QStringLiteral("/resources/drawstyletests.ksh");
    ASSERT_TRUE(KyTestHome::writeFile(
        file, "<KavStudioHelpMgr>"
              "<HelpText Name=\"KyWireframeStyleAction\"><ToolTip>Wire</ToolTip><StatusTip>Lines</StatusTip></HelpText>"
              "</KavStudioHelpMgr>"));
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        viewports->setLayout(KyViewportMgr::TOP_BOTTOM);
        // Here the second view is active, in a top and bottom layout; the previous test uses the
        // first view side by side. Together they show that neither a fixed viewport nor a fixed
        // layout is assumed.
        viewports->setActiveViewport(viewports->getViewport(1));
        Ky3DViewport* view = viewports->getViewport(1)->get3DViewport();
        Ky3DViewport* other = viewports->getViewport(0)->get3DViewport();
        other->setShadeStyle(Ky3DViewport::HIDDEN_LINE);
        int changes = 0;
        QObject::connect(view, &Ky3DViewport::drawStyleChanged, view, [&]() { ++changes; });
        const auto suffix = [](const char* key) {
            return QStringLiteral(" (%1)").arg(QKeySequence(QLatin1String(key)).toString(QKeySequence::NativeText));
        };
        // The keys follow the order of the style values, shifted by one: Ctrl+1 gives style 0,
        // Ctrl+3 gives 2 and Ctrl+9 gives 8. Inserting a style into the enum moves the later ones
        // and breaks this pairing.
        for (int n = 1; n <= 9; ++n) {
            const QByteArray key = "Ctrl+" + QByteArray::number(n);
            KyAction* action = kyActionOfKey(mgr, key.constData());
            ASSERT_NE(action, nullptr) << key.constData();
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Viewport Drawstyles")) << key.constData();
            // The manager's handing out of the key set it, and with it the tips.
            EXPECT_TRUE(action->toolTip().endsWith(suffix(key.constData()))) << action->toolTip().toStdString();
            const int before = int(view->getShadeStyle());
            changes = 0;
            action->trigger();
            EXPECT_EQ(int(view->getShadeStyle()), n - 1) << key.constData();
            // A signal is expected only if the style really changes. Should the view already show
            // style 0, Ctrl+1 must stay silent; otherwise at least one signal is due, and more
            // than one is accepted.
            EXPECT_EQ(changes > 0, before != n - 1) << key.constData();
            // A second run changes nothing, and the other view never changes.
            changes = 0;
            action->trigger();
            EXPECT_EQ(changes, 0) << key.constData();
            EXPECT_EQ(int(view->getShadeStyle()), n - 1) << key.constData();
            EXPECT_EQ(other->getShadeStyle(), Ky3DViewport::HIDDEN_LINE) << key.constData();
        }
        KyAction* wire = kyAction(mgr, "KyWireframeStyleAction");
        // Both tips get the key, each after its own help text. Once a new key is set below, the
        // old one must be gone from both.
        EXPECT_EQ(wire->toolTip(), QStringLiteral("Wire") + suffix("Ctrl+3"));
        EXPECT_EQ(wire->statusTip(), QStringLiteral("Lines") + suffix("Ctrl+3"));

        // A new key through the manager: the help texts again, then the new key.
        mgr->setAccel(QStringLiteral("KyWireframeStyleAction"), QStringLiteral("Ctrl+Alt+3"));
        EXPECT_EQ(wire->toolTip(), QStringLiteral("Wire") + suffix("Ctrl+Alt+3"));
        EXPECT_EQ(wire->statusTip(), QStringLiteral("Lines") + suffix("Ctrl+Alt+3"));

        // Made by its factory, before any key is set, neither the help texts nor a key are in
        // the tips: the constructor leaves them to the first setting.
        const KyClassFactory* factory = KyApp::findClassFactory("KyWireframeStyleAction");
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<KyAction> made(qobject_cast<KyAction*>(factory->createInstance()));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->shortcut().isEmpty());
        // The key is written in brackets, so a tip without an opening bracket carries no key. The
        // check after it shows that the help text is missing as well.
        EXPECT_FALSE(made->toolTip().contains(QLatin1Char('('))) << made->toolTip().toStdString();
        EXPECT_NE(made->toolTip(), QStringLiteral("Wire"));
    });
    QFile::remove(file);
}

TEST(KyViewActions, ActivityActionsSwitchToTheLayoutAtTheirNumber)
{
    KyActionTest::runInterface(
        [](KyMainWindow*, KyActionMgr* mgr) {
            KyPaneMgr* panes = mgr->getPaneMgr();
            // The existing layouts are removed first so that the three added below get the indexes
            // 0, 1 and 2, which the action numbers refer to. The signal is connected after that,
            // so the removal is not recorded.
            panes->removeAllLayouts();
            QList<int> switched;
            QObject::connect(panes, &KyPaneMgr::activeLayoutChanged, panes, [&](int which) { switched << which; });
            // These pointers become null when their object is deleted and do not keep it alive,
            // which is what the last check needs.
            QPointer<KyPaneLayout> layouts[3];
            for (int i = 0; i < 3; ++i) {
                layouts[i] = new KyPaneLayout(QStringLiteral("L%1").arg(i), QString());
                panes->addLayout(layouts[i]);
            }
            // The first layout added becomes active.
            EXPECT_EQ(panes->getNumLayouts(), 3);
            EXPECT_EQ(panes->getActiveLayout(), layouts[0]);
            // One entry for three additions: the first layout became active, and adding the other
            // two did not switch away from it.
            EXPECT_EQ(switched, QList<int>{0});

            kyAction(mgr, "KyActivityAction2")->trigger();
            EXPECT_EQ(panes->getActiveLayout(), layouts[2]);
            EXPECT_EQ(switched, (QList<int>{0, 2}));

            KyMessageCatcher catcher;
            // Three layouts have the indexes 0 to 2, so 3 is just past the end. The manager warns
            // and keeps the active layout, which was last set to index 2.
            kyAction(mgr, "KyActivityAction3")->trigger();
            EXPECT_EQ(catcher.warnings(),
                      QStringList{QStringLiteral("Index out of range in KyPaneMgr::setActiveLayout()")});
            EXPECT_EQ(panes->getActiveLayout(), layouts[2]);
            // The active layout again changes nothing.
            kyAction(mgr, "KyActivityAction2")->trigger();
            EXPECT_EQ(switched, (QList<int>{0, 2}));

            // The list holds the layouts: emptied, it lets them go.
            panes->removeAllLayouts();
            EXPECT_EQ(panes->getActiveLayout(), nullptr);
            // Null pointers show that the layouts were really deleted, not just taken from the
            // list.
            for (const QPointer<KyPaneLayout>& layout : layouts)
                EXPECT_TRUE(layout.isNull());
        });
}

TEST(KyViewActions, AlwaysOnTopFollowsTheMainWindowsFlag)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyAction* action = kyAction(mgr, "KyAlwaysOnTopAction");
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        // The window's own state and Qt's window flag are checked side by side, as they could
        // drift apart.
        EXPECT_TRUE(window->isAlwaysOnTop());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a window when its flags change, so the window has to be shown again after the
        // switch. Without that, the command would make the main window vanish.
        EXPECT_TRUE(window->isVisible());
        action->trigger();
        EXPECT_FALSE(window->isAlwaysOnTop());
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // The other direction: the flag is changed on the window itself and the check mark has to
        // follow, so the menu stays right when a script or other code changes it.
        window->setAlwaysOnTop(true);
        EXPECT_TRUE(action->isChecked());
        window->setAlwaysOnTop(false);
        EXPECT_FALSE(action->isChecked());
    });
}

TEST(KyViewActions, WithoutAMainWindowTheyDoNothing)
{
    // Made by their factories in a core without interface: not toggles but the ones that always
    // are, and triggering them reaches nothing.
    QList<const char*> names = {"KyFrontViewAction",      "KyFrameCameraAction", "KyAimCameraAction",
                                "KyResetCameraAction",    "KyNextToolAction",    "KyPreviousToolAction",
                                "KyWireframeStyleAction", "KyActivityAction0",   "KyAlwaysOnTopAction"};
    // Adds the twelve layout actions to the nine names above. Their lack of a check mark here
    // shows that they become toggles only with an interface, while always-on-top is one from its
    // constructor on.
    for (const char* layout : kyLayoutActions)
        names << layout;
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // States the condition of the test: should the core come with an interface, the triggers would
    // have something to act on and the checks would mean nothing.
    ASSERT_EQ(core->getInterface(), nullptr);
    for (const char* name : names) {
        const KyClassFactory* factory = KyApp::findClassFactory(name);
        ASSERT_NE(factory, nullptr) << name;
        std::unique_ptr<KyAction> action(qobject_cast<KyAction*>(factory->createInstance()));
        ASSERT_NE(action, nullptr) << name;
        // Turned into a string so that the texts are compared; comparing two const char pointers
        // would compare addresses.
        EXPECT_EQ(action->isCheckable(), std::string(name) == "KyAlwaysOnTopAction") << name;
        // A new catcher in each round, so that a warning is reported under the action that caused
        // it.
        KyMessageCatcher catcher;
        action->trigger();
        EXPECT_TRUE(catcher.warnings().isEmpty()) << name;
    }
}

TEST(KyPaneLayout, OwnsItsActivityEntries)
{
    // The layout is held by a shared pointer for the whole test, while the entries are made with
    // plain new and handed over to it.
    KyTSharedPointer<KyPaneLayout> layout(new KyPaneLayout(QStringLiteral("Pose"), QStringLiteral("Posing")));
    EXPECT_EQ(layout->label(), QStringLiteral("Pose"));
    EXPECT_EQ(layout->description(), QStringLiteral("Posing"));
    int listChanged = 0;
    QStringList labels;
    QObject::connect(layout.getPointer(), &KyPaneLayout::activityActionItemListChanged, [&]() { ++listChanged; });
    QObject::connect(layout.getPointer(), &KyPaneLayout::labelChanged, [&](const QString& label) { labels << label; });

    // Watching pointers, so that the deletion of an entry by the layout can be seen from outside.
    QPointer<KyActivityActionItem> action = new KyActivityActionItem(KyActivityActionItem::Action);
    action->setAction(QStringLiteral("KyRenderAction"));
    QPointer<KyActivityActionItem> separator = new KyActivityActionItem(KyActivityActionItem::Separator);
    layout->addActivityActionItem(action);
    layout->addActivityActionItem(separator);
    EXPECT_EQ(listChanged, 2);
    ASSERT_EQ(layout->getNumActivityActionItems(), 2);
    EXPECT_EQ(layout->getActivityActionItem(0)->getAction(), QStringLiteral("KyRenderAction"));
    EXPECT_EQ(layout->getActivityActionItem(1)->type(), KyActivityActionItem::Separator);
    // Read as a property, the type comes as a number, and that of a separator is 0. Reordering the
    // enum would change the value that property readers see.
    EXPECT_EQ(layout->getActivityActionItem(1)->property("type").toInt(), 0);
    {
        KyMessageCatcher catcher;
        // With two entries the valid indexes are 0 and 1. Asking for 2 gives null and a warning;
        // the inner block ends the catcher right after this one expected message.
        EXPECT_EQ(layout->getActivityActionItem(2), nullptr);
        EXPECT_FALSE(catcher.warnings().isEmpty());
    }

    layout->removeActivityActionItem(action);
    // Removing an entry deletes it, so a caller must not use its pointer afterwards. The list
    // signal comes once more, going from 2 to 3.
    EXPECT_TRUE(action.isNull());
    EXPECT_EQ(listChanged, 3);
    layout->setLabel(QStringLiteral("Render"));
    EXPECT_EQ(labels, QStringList{QStringLiteral("Render")});
    EXPECT_EQ(layout->label(), QStringLiteral("Render"));

    layout->removeAllActions();
    EXPECT_TRUE(separator.isNull());
    EXPECT_EQ(layout->getNumActivityActionItems(), 0);
    // Still 3: removeAllActions deletes the remaining entry but sends no list signal, unlike
    // adding or removing a single one. Code that listens for the signal does not hear of the
    // emptying.
    EXPECT_EQ(listChanged, 3);
}
