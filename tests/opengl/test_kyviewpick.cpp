// The view's pick pictures and the selection tools on the virtual X server with Mesa's GL: what
// lies under a pixel, when the pictures are drawn again, and what the node and surface selection
// tools do with real mouse events sent to the view, with their menus and dialogs.
#include "kyviewtooltest.h"

#include "kymessagecatcher.h"

#include "actions/kyaction.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "general/kyscriptengine.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kychangeparentdlg.h"
#include "interface/kyfittodlg.h"
#include "interface/kymenu.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kymaterialpicktool.h"
#include "opengl/kypicktool.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "properties/kyboolproperty.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

using namespace KyViewToolTest;

// A tool that counts the pick pictures it is drawn into, notes whether multisampling was on then,
// and marks a square of the top rows with a handle's code.
class KyPickCountTool : public KyViewTool
{
    Q_OBJECT
public:
    // Works as a probe: the view hands it the current style, and the tests read the tally it
    // leaves. The two tallies are mutable because draw is const.
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override
    {
        // Ordinary drawings leave here, before the count, so pictures rises for pick drawings
        // alone and a repaint of the view does not disturb the numbers the test compares.
        if (style.shadeStyle() != KyDrawStyle::PICK)
            return;
        // The function table belongs to the current context, so this needs the view's context to
        // be current while tools draw.
        auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        ++pictures;
        // The flag stays on once set, so a single multisampled pick picture is enough to fail the
        // check at the end. Multisampling mixes colours along edges, and a mixed colour would read
        // back as a code nobody drew.
        multisampled = multisampled || gl->glIsEnabled(GL_MULTISAMPLE);
        // In window pixels: 8 x 8 at the top left.
        gl->glMatrixMode(GL_PROJECTION);
        // Both matrices are saved before they are replaced and restored afterwards, so that
        // whatever draws next into the picture still has the view's own camera.
        gl->glPushMatrix();
        gl->glLoadIdentity();
        // Height is passed as the bottom and 0 as the top, which makes y run downwards as in Qt's
        // mouse positions. The square from 0 to 8 therefore covers QPoint(2, 2), while a point at
        // height - 3 lies far outside it.
        gl->glOrtho(0, view->width(), view->height(), 0, -1, 1);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        // The red byte carries the code and the 128 in blue marks it as a handle: pickOnGizmo is
        // expected to answer 7 here, and pickOnNode null.
        gl->glColor3ub(7, 0, 128);
        gl->glRectf(0, 0, 8, 8);
        gl->glPopMatrix();
        gl->glMatrixMode(GL_PROJECTION);
        gl->glPopMatrix();
        gl->glMatrixMode(GL_MODELVIEW);
    }
    // The answer tells the view whether the tool takes the mouse. It is false unless a test sets
    // capture, so presses normally do not start a capture.
    bool mousePress(Ky3DViewport*, QMouseEvent*) override { return capture; }

    mutable int pictures = 0;
    mutable bool multisampled = false;
    bool capture = false;
};

class KyPickCountToolFactory : public KyClassFactory
{
public:
    KyPickCountToolFactory()
        : KyClassFactory(&KyPickCountTool::staticMetaObject, KyGUID::fromLegacyClassID(0x7E571021))
    {
    }
    // Makes a new tool at each call. The overload for scripts ignores its arguments and comes here
    // too.
    QObject* createInstance() const override { return new KyPickCountTool; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

namespace {

// The entries of the next context menu of the view, as texts ("-" for a separator); choose
// names the entry to choose, or none to dismiss the menu.
struct KyMenuWatch
{
    // Refilled each time a menu is about to show, so after a click it describes that click's menu.
    // The texts stay readable after the menu has closed.
    QStringList entries;
    // Runs parallel to entries: the state at index i belongs to the text at index i, separators
    // included.
    QList<bool> enabled;
    // Read when the menu is already up, not when the watch is made, so a test can set a new choice
    // before each click with the same watch. It keeps its value until changed.
    QString choose;

    // The connection refers to this very object, so the watch has to stay in scope for as long as
    // the test opens menus on the view.
    explicit KyMenuWatch(Ky3DViewport* view)
    {
        QObject::connect(view, &Ky3DViewport::contextMenuAboutToShow, view, [this](KyMenu* menu, const QPoint&) {
            entries.clear();
            enabled.clear();
            for (QAction* entry : menu->actions()) {
                entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
                enabled << entry->isEnabled();
            }
            // The signal comes before the menu is shown, so the choice is put off to the next turn
            // of the event loop, when the menu is open. With the menu as context the call is
            // dropped if the menu is destroyed first.
            QTimer::singleShot(0, menu, [menu, this]() {
                for (QAction* entry : menu->actions()) {
                    if (!choose.isEmpty() && entry->text() == choose) {
                        entry->trigger();
                        return;
                    }
                }
                // Reached with an empty choice, and also when no entry has the chosen text, so an
                // unmatched name dismisses the menu instead of leaving it open.
                menu->close();
            });
        });
    }
};

} // namespace

// Asks the three pick calls about the same pixels: first over a plain box, then at the corners and
// just outside the view, then over a gizmo that covers the box, and last through the script
// engine.
TEST(KyViewPick, ThePicturesTellTheNodeTheSurfaceAndTheHandleUnderAPixel)
{
    run([](KyViewParts& p) {
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 40, Qt::red);
        p.view->repaint();
        const QPoint centre = project(p.view, KyVec3(0, 0, 0)).toPoint();
        // Kept in a variable so that a failure can print the class and label of the node found
        // instead, with a guard for null.
        KyNode* found = p.view->pickOnNode(centre);
        EXPECT_EQ(found, prop) << (found ? found->metaObject()->className() : "") << " "
                               << (found ? found->getLabel().toStdString() : "");
        EXPECT_EQ(p.view->pickOnMaterial(centre), materialOf(prop));
        EXPECT_EQ(p.view->pickOnGizmo(centre), 0);
        for (const QPoint away : {QPoint(2, 2), QPoint(p.view->width() - 3, p.view->height() - 3)}) {
            EXPECT_EQ(p.view->pickOnNode(away), nullptr);
            EXPECT_EQ(p.view->pickOnMaterial(away), nullptr);
        }
        // Valid columns run from 0 to width - 1 and rows from 0 to height - 1, so these are the
        // nearest points beyond each of the four edges. They must answer null and not read past
        // the picture.
        for (const QPoint outside : {QPoint(-1, 5), QPoint(5, -1), QPoint(p.view->width(), 5), QPoint(5, p.view->height())})
            EXPECT_EQ(p.view->pickOnNode(outside), nullptr);

        // Over a handle of the translate tool's gizmo the handle answers, not the node under it.
        activate(p.mgr, "KyTranslateTool");
        prop->select(true);
        // Collects the pixels at which the gizmo answers 6, so the test does not depend on where
        // exactly the handle is drawn.
        const QList<QPoint> arrow = scan(p.view, [&](QPoint at) { return p.view->pickOnGizmo(at) == 6; });
        // With an empty list the loop below would pass without checking anything, and
        // arrow.first() would have no element to return.
        ASSERT_FALSE(arrow.isEmpty());
        // The handles lie over the surfaces' picture too.
        for (const QPoint& at : arrow) {
            EXPECT_EQ(p.view->pickOnNode(at), nullptr);
            EXPECT_EQ(p.view->pickOnMaterial(at), nullptr);
        }
        EXPECT_EQ(p.view->pickOnGizmo(QPoint(2, 2)), 0);
        // Scripts ask the same.
        ASSERT_NE(kyScriptEngine, nullptr);
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        // A QObject without a parent that is wrapped by newQObject may otherwise be deleted by the
        // script engine's garbage collector. Setting the ownership first keeps the view's lifetime
        // with the C++ side.
        QJSEngine::setObjectOwnership(p.view, QJSEngine::CppOwnership);
        engine->globalObject().setProperty(QStringLiteral("view"), engine->newQObject(p.view));
        engine->globalObject().setProperty(QStringLiteral("onArrow"), engine->toScriptValue(arrow.first()));
        engine->globalObject().setProperty(QStringLiteral("away"), engine->toScriptValue(QPoint(2, 2)));
        // The null comparison is made inside the script, because join() turns a null element into
        // an empty text and the result could not be told from a missing one.
        const QJSValue answer = engine->evaluate(QStringLiteral(
            "[view.pickOnGizmo(onArrow), view.pickOnNode(onArrow) === null, view.pickOnGizmo(away)].join()"));
        EXPECT_EQ(answer.toString(), QStringLiteral("6,true,0"));
    });
}

// Measures redrawing by the counter tool: picks with nothing changed in between must leave its
// count alone, and each listed change must raise it by exactly one.
TEST(KyViewPick, APictureIsDrawnOnceUntilWhatItShowsChangesAndReadsAsPackedWords)
{
    // Static, because the manager is given its address and the factory has to outlive this test's
    // body. It is registered before run(), where the manager is asked for the tool by class name.
    static const KyPickCountToolFactory factory;
    KyViewportMgr::addClass(&factory);
    run([](KyViewParts& p) {
        addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 40, Qt::red);
        auto* counter = qobject_cast<KyPickCountTool*>(p.mgr->findTool("KyPickCountTool"));
        ASSERT_NE(counter, nullptr);
        // The tool has to be the active one before the first pick, so that its square is in the
        // picture and its count starts with it.
        p.mgr->setActiveTool(counter);
        // The top left square carries the code 7 with the handle bit; the bottom left nothing: the
        // picture's first row is the view's bottom one.
        EXPECT_EQ(p.view->pickOnGizmo(QPoint(2, 2)), 7);
        EXPECT_EQ(p.view->pickOnNode(QPoint(2, 2)), nullptr);
        EXPECT_EQ(p.view->pickOnGizmo(QPoint(2, p.view->height() - 3)), 0);
        EXPECT_FALSE(counter->multisampled);
        // Three picks have been made by now, two asking for a handle and one for a node, and they
        // share one picture.
        EXPECT_EQ(counter->pictures, 1);
        const QPoint centre = project(p.view, KyVec3(0, 0, 0)).toPoint();
        p.view->pickOnNode(centre);
        p.view->pickOnGizmo(centre);
        EXPECT_EQ(counter->pictures, 1) << "nothing changed: the same picture";

        // Each row is a change that must make the picture stale. The rows run in order on the same
        // view and are not undone, so the wireframe style is still on when the capture row runs.
        const struct
        {
            const char* what;
            std::function<void()> change;
        } changes[] = {
            {"a camera move", [&]() { p.camera->setLocalPos(KyVec3(5, 0, 500)); }},
            {"a style change", [&]() { p.view->setShadeStyle(Ky3DViewport::WIREFRAME); }},
            {"the end of a tool's capture",
             [&]() {
                 // Capture is on just for this press and release, so the picks that follow meet a
                 // tool that no longer holds the mouse.
                 counter->capture = true;
                 press(p.view, centre);
                 release(p.view, centre);
                 counter->capture = false;
             }},
        };
        for (const auto& c : changes) {
            SCOPED_TRACE(c.what);
            const int before = counter->pictures;
            c.change();
            // Two picks after one change: the first has to draw and the second has to reuse. A
            // count of before + 0 would mean a stale picture was read, before + 2 that the picture
            // is not kept at all.
            p.view->pickOnNode(centre);
            p.view->pickOnNode(centre);
            EXPECT_EQ(counter->pictures, before + 1);
        }
    });
}

// Gives the view a size of 0 x 120 and then 160 x 0. Either way there are no pixels, and the pick
// calls must return their empty answers even for the point (0, 0).
TEST(KyViewPick, AViewWithoutWidthOrHeightHasNoPictureAndAnswersNothing)
{
    run([](KyViewParts& p) {
        addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 400, Qt::red);
        for (const QSize size : {QSize(0, 120), QSize(160, 0)}) {
            p.view->getViewport()->hide();
            // Moved out of its viewport and directly under the host, so that the geometry set next
            // is the size the view really gets.
            p.view->setParent(p.host);
            p.view->setGeometry(QRect(QPoint(0, 0), size));
            // Qt hides a widget when its parent is set, so it must be shown again for the picks to
            // meet a visible view.
            p.view->show();
            EXPECT_EQ(p.view->pickOnNode(QPoint(0, 0)), nullptr);
            EXPECT_EQ(p.view->pickOnMaterial(QPoint(0, 0)), nullptr);
            EXPECT_EQ(p.view->pickOnGizmo(QPoint(0, 0)), 0);
        }
        // Puts the view back under its viewport, as the test found it.
        p.view->setParent(p.view->getViewport());
    });
}

// Covers plain and Control presses with the three mouse buttons, on nodes and on empty space.
TEST(KyPickTool, APressTogglesTheNodeAndControlKeepsTheOthers)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyPickTool");
        KyNode* left = addBox(QStringLiteral("Left"), KyVec3(-60, 0, 0), 25, Qt::red);
        KyNode* right = addBox(QStringLiteral("Right"), KyVec3(60, 0, 0), 25, Qt::blue);
        p.view->repaint();
        const QPoint onLeft = pointOn(p.view, left), onRight = pointOn(p.view, right), empty(3, 3);
        // Each row gives a press and the selection expected after it, and starts from the
        // selection the previous row left. For example, row two adds Right with Control to the
        // selected Left, and row three, the same press again, takes Right away. Reordering rows
        // changes what they must expect.
        const struct
        {
            QPoint at;
            Qt::MouseButton button;
            Qt::KeyboardModifiers keys;
            bool left, right;
        } presses[] = {
            {onLeft, Qt::LeftButton, Qt::NoModifier, true, false},
            {onRight, Qt::LeftButton, Qt::ControlModifier, true, true},
            {onRight, Qt::LeftButton, Qt::ControlModifier, true, false},  // toggled off again
            {onRight, Qt::LeftButton, Qt::NoModifier, false, true},
            {onLeft, Qt::RightButton, Qt::NoModifier, false, true},      // a right press changes nothing
            {onLeft, Qt::MiddleButton, Qt::NoModifier, true, false},
            {empty, Qt::LeftButton, Qt::ControlModifier, true, false},   // Control keeps it
            {empty, Qt::LeftButton, Qt::NoModifier, false, false},
        };
        // The right press among the rows opens the context menu; with no choice set, the watch
        // closes it and the loop can go on.
        KyMenuWatch menus(p.view);
        for (const auto& c : presses) {
            SCOPED_TRACE(std::to_string(c.at.x()) + " " + std::to_string(int(c.button)));
            press(p.view, c.at, c.button, c.keys);
            release(p.view, c.at, c.button, c.keys);
            EXPECT_EQ(left->isSelected(), c.left);
            EXPECT_EQ(right->isSelected(), c.right);
        }
    });
}

// Two figures stand in the same place, one following the other, and clicks on the outer one are
// checked with the follow set, with the followed bone not selectable, and with the follow removed.
TEST(KyPickTool, AFollowingBoneStandsForTheOneItFollowsAndADoubleClickSelectsTheFigure)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyPickTool");
        const KyFigure body = addFigure(QStringLiteral("Body"), 0, 15, Qt::red);
        // Same position as the body but larger, 22 against 15, so the shirt's boxes enclose the
        // body's and the pointer meets the shirt first.
        const KyFigure shirt = addFigure(QStringLiteral("Shirt"), 0, 22, Qt::green);
        shirt.skeleton->setFollowTarget(body.skeleton);
        // Following is set on the skeletons, but the clicks below depend on the pairing of the
        // single bones, so that is checked first.
        ASSERT_EQ(shirt.chest->getFollowBone(), body.chest);
        p.view->repaint();
        const QPoint onShirtChest = pointOn(p.view, shirt.chest);
        ASSERT_NE(onShirtChest, QPoint(-1, -1));

        press(p.view, onShirtChest);
        release(p.view, onShirtChest);
        EXPECT_TRUE(body.chest->isSelected());
        EXPECT_FALSE(shirt.chest->isSelected());

        // A followed bone that cannot be selected leaves the clicked one to be.
        body.chest->getSelectabilityControl()->setValue(false);
        press(p.view, onShirtChest);
        release(p.view, onShirtChest);
        EXPECT_TRUE(shirt.chest->isSelected());
        body.chest->getSelectabilityControl()->setValue(true);

        // A double click on a bone selects the whole figure; with another button nothing.
        kyScene->selectAllNodes(false);
        const QPoint onShirtHip = pointOn(p.view, shirt.hip);
        doubleClick(p.view, onShirtHip, Qt::MiddleButton);
        EXPECT_EQ(kyScene->getNumSelectedNodes(), 0);
        doubleClick(p.view, onShirtHip);
        EXPECT_TRUE(body.skeleton->isSelected()) << "the hip follows the body's hip";
        kyScene->selectAllNodes(false);
        shirt.skeleton->setFollowTarget(nullptr);
        p.view->repaint();
        // Without a follow target the double click stays with the clicked figure: its own skeleton
        // is selected, and the bone under the pointer is not.
        doubleClick(p.view, pointOn(p.view, shirt.hip));
        EXPECT_TRUE(shirt.skeleton->isSelected());
        EXPECT_FALSE(shirt.hip->isSelected());
    });
}

// Moves with no button held must update the tip, the scene's highlighted node and the redraw
// signal together, and only when the node under the pointer changes.
TEST(KyPickTool, HoveringNamesTheNodeOnceAndEmptySpaceClearsTheTip)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyPickTool");
        KyNode* prop = addBox(QStringLiteral("Lamp"), KyVec3(-80, 0, 0), 25, Qt::red);
        const KyFigure body = addFigure(QStringLiteral("Body"), 60, 15, Qt::red);
        const KyFigure shirt = addFigure(QStringLiteral("Shirt"), 60, 22, Qt::green);
        shirt.skeleton->setFollowTarget(body.skeleton);
        p.view->repaint();
        int changes = 0;
        // Counts the tool's requests to be drawn again. Two moves on the lamp give 1, the shirt
        // gives 2 and empty space gives 3.
        QObject::connect(p.mgr->getActiveTool(), &KyViewTool::drawnDataChanged, p.view, [&]() { ++changes; });
        const QPoint onProp = pointOn(p.view, prop), onShirt = pointOn(p.view, shirt.chest);
        move(p.view, onProp, Qt::NoButton);
        move(p.view, onProp + QPoint(1, 0), Qt::NoButton);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(p.view->toolTip(), QStringLiteral("Lamp"));
        EXPECT_EQ(kyScene->getHighlightNode(), prop);
        move(p.view, onShirt, Qt::NoButton);
        // The pointer is over the shirt's chest, but the tip names the bone it follows, the same
        // one a press would select.
        EXPECT_EQ(p.view->toolTip(), QStringLiteral("Body : Chest"));
        EXPECT_EQ(changes, 2);
        move(p.view, QPoint(3, 3), Qt::NoButton);
        EXPECT_EQ(p.view->toolTip(), QString());
        EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        EXPECT_EQ(changes, 3);
        // Leaving the view ends the highlight; coming back over the node gives it again.
        move(p.view, onProp, Qt::NoButton);
        QEvent leave(QEvent::Leave);
        // Sent directly, so the view has handled it by the time the call returns and the checks
        // below need no event loop.
        QApplication::sendEvent(p.view, &leave);
        EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        EXPECT_EQ(p.view->toolTip(), QString());
        // The same node as before the leave. It is highlighted again only if leaving also made the
        // tool forget what it last hovered over.
        move(p.view, onProp, Qt::NoButton);
        EXPECT_EQ(kyScene->getHighlightNode(), prop);
    });
}

// Compares the menu texts over empty space, a plain node, a skeleton with its own geometry, and a
// bone with and without a follow target. Then the entries are chosen, to check what they select
// and which node the dialogs receive.
TEST(KyPickTool, TheContextMenuOffersWhatTheNodeUnderThePointerAllows)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyPickTool");
        KyNode* prop = addBox(QStringLiteral("Lamp"), KyVec3(-90, 0, 0), 25, Qt::red);
        const KyFigure body = addFigure(QStringLiteral("Body"), 60, 15, Qt::red);
        const KyFigure shirt = addFigure(QStringLiteral("Shirt"), 60, 22, Qt::green);
        auto* skeletonBox = new KySkeleton;
        skeletonBox->setLabel(QStringLiteral("Rig"));
        kyScene->addNode(skeletonBox);
        // The box is put on the skeleton itself, so a click there meets the skeleton and not a
        // bone.
        giveBox(skeletonBox, KyVec3(-90, 90, 0), 15, Qt::blue);
        p.view->repaint();
        KyMenuWatch menu(p.view);
        const auto contextAt = [&](QPoint at) {
            press(p.view, at, Qt::RightButton);
            release(p.view, at, Qt::RightButton);
        };
        const QString pointAt = kyApp->getInterface() && p.mgr ? QStringLiteral("Point At") : QString();
        // These two entries head the menu wherever it is opened; over empty space they are the
        // whole menu.
        const QStringList fixed{QStringLiteral("Clear Selection"), QStringLiteral("Select All")};

        contextAt(QPoint(3, 3));
        EXPECT_EQ(menu.entries, fixed);

        kyScene->selectAllNodes(false);
        contextAt(pointOn(p.view, prop));
        ASSERT_GE(menu.entries.size(), 5);
        EXPECT_EQ(menu.entries.mid(0, 5), fixed + QStringList({QStringLiteral("-"), QStringLiteral("Select Lamp"),
                                                               QStringLiteral("-")}));
        EXPECT_EQ(menu.entries.at(5), QStringLiteral("Change Parent..."));
        // The point-at action, when there is one, only with another node the primary selection.
        if (menu.entries.size() > 6)
            EXPECT_FALSE(menu.enabled.at(6));
        body.hip->select(true);
        contextAt(pointOn(p.view, prop));
        if (menu.entries.size() > 6)
            EXPECT_TRUE(menu.enabled.at(6));

        // Starting at index 3 skips the two fixed entries and the separator after them.
        contextAt(pointOn(p.view, skeletonBox));
        EXPECT_EQ(menu.entries.mid(3, 4), QStringList({QStringLiteral("Select Rig"), QStringLiteral("-"),
                                                       QStringLiteral("Fit To..."), QStringLiteral("Change Parent...")}));

        contextAt(pointOn(p.view, shirt.chest));
        EXPECT_EQ(menu.entries.mid(3, 5),
                  QStringList({QStringLiteral("Select Shirt : Chest"), QStringLiteral("Select Shirt - Dbl Click"),
                               QStringLiteral("-"), QStringLiteral("Fit To..."),
                               QStringLiteral("Change Figure Parent...")}));
        shirt.skeleton->setFollowTarget(body.skeleton);
        p.view->repaint();
        // The "Dbl Click" note marks what a double click would select, so with a follow target it
        // moves from the shirt's entry to the body's.
        contextAt(pointOn(p.view, shirt.chest));
        EXPECT_EQ(menu.entries.mid(3, 7),
                  QStringList({QStringLiteral("Select Shirt : Chest"), QStringLiteral("Select Shirt"),
                               QStringLiteral("Select Body : Chest"), QStringLiteral("Select Body - Dbl Click"),
                               QStringLiteral("-"), QStringLiteral("Fit To..."),
                               QStringLiteral("Change Figure Parent...")}));

        // The select items select their node alone.
        const struct
        {
            const char* item;
            KyNode* node;
        } choices[] = {{"Select Shirt : Chest", shirt.chest}, {"Select Shirt", shirt.skeleton},
                       {"Select Body : Chest", body.chest},    {"Select Body - Dbl Click", body.skeleton}};
        for (const auto& c : choices) {
            SCOPED_TRACE(c.item);
            // Another node is selected first, so that a count of 1 afterwards proves the entry
            // replaced the selection and did not add to it.
            prop->select(true);
            menu.choose = QLatin1String(c.item);
            contextAt(pointOn(p.view, shirt.chest));
            EXPECT_TRUE(c.node->isSelected());
            EXPECT_EQ(kyScene->getNumSelectedNodes(), 1);
        }
        menu.choose = QStringLiteral("Select All");
        contextAt(QPoint(3, 3));
        EXPECT_EQ(kyScene->getNumSelectedNodes(), kyScene->getNumNodes());
        menu.choose = QStringLiteral("Clear Selection");
        contextAt(QPoint(3, 3));
        EXPECT_EQ(kyScene->getNumSelectedNodes(), 0);

        // The dialogs run on the clicked bone's figure, or the clicked node.
        const struct
        {
            QPoint at;
            const char* item;
            KyNode* node;
        } dialogs[] = {{pointOn(p.view, shirt.chest), "Fit To...", shirt.skeleton},
                       {pointOn(p.view, skeletonBox), "Fit To...", skeletonBox},
                       {pointOn(p.view, shirt.chest), "Change Figure Parent...", shirt.skeleton},
                       {pointOn(p.view, prop), "Change Parent...", prop}};
        for (const auto& c : dialogs) {
            SCOPED_TRACE(c.item);
            KyNode* shown = nullptr;
            // Set up before the click, because the chosen entry opens a modal dialog and contextAt
            // does not return until it closes. The callback notes the dialog's node and rejects
            // it. If no such dialog appears, shown stays null and the check fails.
            KyAppTest::whenModal([&](QWidget* modal) {
                if (auto* fit = qobject_cast<KyFitToDlg*>(modal))
                    shown = fit->getFigure();
                else if (auto* parent = qobject_cast<KyChangeParentDlg*>(modal))
                    shown = parent->getNode();
                static_cast<QDialog*>(modal)->reject();
            });
            menu.choose = QLatin1String(c.item);
            contextAt(c.at);
            EXPECT_EQ(shown, c.node);
        }
    });
}

// Follows one tool through selection by presses, highlighting by moves, and the loss of the
// highlight by a leave, by another tool becoming active and by the material's deletion.
TEST(KyMaterialPickTool, APressSelectsTheSurfaceAndHoveringHighlightsItUntilItIsGone)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyMaterialPickTool");
        auto* tool = qobject_cast<KyMaterialPickTool*>(p.mgr->getActiveTool());
        ASSERT_NE(tool, nullptr);
        KyNode* left = addBox(QStringLiteral("Left"), KyVec3(-60, 0, 0), 25, Qt::red);
        KyNode* right = addBox(QStringLiteral("Right"), KyVec3(60, 0, 0), 25, Qt::blue);
        p.view->repaint();
        KyMaterial* l = materialOf(left);
        KyMaterial* r = materialOf(right);
        const QPoint onLeft = pointOn(p.view, left), onRight = pointOn(p.view, right);
        press(p.view, onLeft);
        release(p.view, onLeft);
        press(p.view, onLeft);
        release(p.view, onLeft);
        EXPECT_TRUE(l->isSelected()) << "a second press does not toggle";
        press(p.view, onRight, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_TRUE(l->isSelected());
        EXPECT_TRUE(r->isSelected());
        // Right is already selected together with Left; a plain press on it must reduce the
        // selection to Right.
        press(p.view, onRight);
        EXPECT_FALSE(l->isSelected());
        EXPECT_TRUE(r->isSelected());
        // A right press selects nothing; it opens the menu, dismissed here.
        KyMenuWatch menu(p.view);
        press(p.view, onLeft, Qt::RightButton);
        release(p.view, onLeft, Qt::RightButton);
        EXPECT_TRUE(r->isSelected());
        EXPECT_FALSE(l->isSelected());

        move(p.view, onLeft, Qt::NoButton);
        EXPECT_EQ(tool->getHighlightMaterial(), l);
        EXPECT_EQ(p.view->toolTip(), QStringLiteral("Left Surface"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(p.view, &leave);
        EXPECT_EQ(tool->getHighlightMaterial(), nullptr);
        move(p.view, onRight, Qt::NoButton);
        EXPECT_EQ(tool->getHighlightMaterial(), r);
        p.mgr->setActiveTool(p.mgr->findTool("KyPickTool"));
        EXPECT_EQ(tool->getHighlightMaterial(), nullptr) << "deactivated";
        p.mgr->setActiveTool(tool);
        // Goes over empty space first, so the next move enters the surface afresh and sets the
        // highlight that the deletion below needs.
        move(p.view, QPoint(3, 3), Qt::NoButton);
        move(p.view, onRight, Qt::NoButton);
        ASSERT_EQ(tool->getHighlightMaterial(), r);
        // The material goes with its node once nothing keeps the node (the removal's undo step
        // does until the stack is cleared, and the surfaces pane's list until its next refresh):
        // the tool keeps no pointer to it.
        QPointer<KyMaterial> gone = r;
        kyScene->removeNode(right);
        kyUndoStack->clearAll();
        // Delivers the events already queued, the pane's refresh among them, which drops the last
        // hold on the node.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(gone.isNull());
        EXPECT_EQ(tool->getHighlightMaterial(), nullptr);
        // A leave ends the highlight, so it would touch the deleted material if the tool still
        // held it.
        QEvent again(QEvent::Leave);
        QApplication::sendEvent(p.view, &again);
    });
}

// Four boxes mix two colours and two maps so that each menu entry picks out a different set of
// surfaces.
TEST(KyMaterialPickTool, TheMenuSelectsTheSurfacesOfOneColourOrOneTextureMap)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyMaterialPickTool");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString mapFile = KyAppTest::home() + QStringLiteral("/map.png");
        const QString otherFile = KyAppTest::home() + QStringLiteral("/other.png");
        ASSERT_TRUE(image.save(mapFile));
        // Both files hold the same grey picture, so surfaces with different maps can be told apart
        // by the file alone.
        ASSERT_TRUE(image.save(otherFile));
        KyImageMgr* images = kyApp->getImageMgr();
        KyNode* nodes[4] = {addBox(QStringLiteral("A"), KyVec3(-120, 0, 0), 20, Qt::red),
                            addBox(QStringLiteral("B"), KyVec3(-40, 0, 0), 20, Qt::red),
                            addBox(QStringLiteral("C"), KyVec3(40, 0, 0), 20, Qt::blue),
                            addBox(QStringLiteral("D"), KyVec3(120, 0, 0), 20, Qt::blue)};
        KyDefaultMaterial* m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = materialOf(nodes[i]);
        // A is red with the first map, B red with none, C blue with the first map and D blue with
        // the second. A and C share a map, while C and D share a colour.
        m[0]->setColorMap(images->getImage(mapFile));
        m[2]->setColorMap(images->getImage(mapFile));
        m[3]->setColorMap(images->getImage(otherFile));
        p.view->repaint();
        KyMenuWatch menu(p.view);
        const auto contextAt = [&](QPoint at) {
            press(p.view, at, Qt::RightButton);
            release(p.view, at, Qt::RightButton);
        };
        contextAt(QPoint(3, 3));
        EXPECT_EQ(menu.entries, QStringList{QStringLiteral("Clear Surface Selection")});
        // B has no colour map, so the entry for texture maps is absent here.
        contextAt(pointOn(p.view, nodes[1]));
        EXPECT_EQ(menu.entries, QStringList({QStringLiteral("Select this Surface"),
                                             QStringLiteral("Select all Surfaces with this Diffuse Color"),
                                             QStringLiteral("Clear Surface Selection")}));
        // Writes one digit for each surface in the order A to D, 1 for selected, so a single
        // comparison also shows surfaces that should have been left out.
        const auto selected = [&]() {
            QString flags;
            for (KyDefaultMaterial* material : m)
                flags += material->isSelected() ? QLatin1Char('1') : QLatin1Char('0');
            return flags;
        };
        menu.choose = QStringLiteral("Select all Surfaces using this Texture Map");
        contextAt(pointOn(p.view, nodes[0]));
        EXPECT_EQ(selected(), QStringLiteral("1010"));
        menu.choose = QStringLiteral("Select all Surfaces with this Diffuse Color");
        // Opened on D, whose blue is shared by C, giving 0011. A was selected before and is not
        // now, so the entry replaces the selection.
        contextAt(pointOn(p.view, nodes[3]));
        EXPECT_EQ(selected(), QStringLiteral("0011"));
        menu.choose = QStringLiteral("Select this Surface");
        contextAt(pointOn(p.view, nodes[1]));
        EXPECT_EQ(selected(), QStringLiteral("0100"));
        menu.choose = QStringLiteral("Clear Surface Selection");
        // Opened over a surface this time, where the clearing entry comes last; it must clear the
        // selection here too.
        contextAt(pointOn(p.view, nodes[1]));
        EXPECT_EQ(selected(), QStringLiteral("0000"));
    });
}

#include "test_kyviewpick.moc"
