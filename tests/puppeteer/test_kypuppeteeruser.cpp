// The Puppeteer pane as a user drives it, on an X server of its own: real clicks on the canvas add
// pose dots where they land, which the canvas then shows; a click picks Preview, and a real drag
// between the dots blends the prop into the pose under the pointer as one undo step; a real click
// on a bone in a 3D view shows the tab widget of the bone's figure.
#include "kyapptestcore.h"
#include "kypuppeteerscene.h"
#include "kyviewtooltest.h"
#include "kyxdotool.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"

#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace KyPuppeteerScene;

// Works the pane with real pointer input, which arrives some time after it is sent. For that
// reason each click or drag is followed by waitFor() on the state it should change, with a limit
// of 20 seconds, before the results are checked. The first test goes from clicks on the canvas to
// poses, and from a drag to a blended value and an undo step. The second follows a click in a 3D
// view through the scene's selection to the pane's active layer group. An ASSERT inside the lambda
// leaves just the lambda.
TEST(KyPuppeteerUser, ClickingAddsDotsAndDraggingInPreviewBlendsThem)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        KyPuppeteerPane pane;
        pane.resize(300, 420);
        pane.move(50, 50);
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == &pane; }, 20000));
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayer* layer = pane.getActiveLayer();
        ASSERT_NE(layer, nullptr);
        KyPuppeteerLayerView* view = layer->getView();
        // The second click lands at x 140, so the canvas has to be laid out wider than that first.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->isVisible() && view->width() > 160; }, 20000));

        // A click stores the prop's value of that moment in the new pose, so X is set before the
        // click.
        prop->getXPosControl()->setValue(0.0f);
        ASSERT_TRUE(kyClickAt(view->mapToGlobal(QPoint(40, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return layer->getNumPoses() == 1; }, 20000));
        EXPECT_EQ(layer->getPose(0)->getX(), 40.0f);
        EXPECT_EQ(layer->getPose(0)->getY(), 40.0f);
        // X may change only now that the first pose is known to exist. Set earlier, 8 could end up
        // in that pose too, and the drag would have nothing to blend.
        prop->getXPosControl()->setValue(8.0f);
        ASSERT_TRUE(kyClickAt(view->mapToGlobal(QPoint(140, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return layer->getNumPoses() == 2; }, 20000));
        EXPECT_EQ(layer->getSelectedPose(), layer->getPose(1));

        // What the canvas shows: a dot around each click, none between them.
        QApplication::processEvents();
        const QImage shown = view->grab().toImage();
        // The point (90, 45) is 50 pixels from either dot and on no grid line, as those are 20
        // pixels apart, so it shows the plain canvas.
        EXPECT_NE(shown.pixel(40, 40), shown.pixel(90, 45));
        EXPECT_NE(shown.pixel(140, 40), shown.pixel(90, 45));

        auto* preview = pane.findChild<QRadioButton*>(QStringLiteral("PuppeteerPreviewModeButton"));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(kyClickAt(preview->mapToGlobal(preview->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return pane.mode() == 1; }, 20000));

        // Counted after the poses were added, so that the drag alone accounts for the difference.
        const int steps = kyUndoStack->getNumUndoItems();
        ASSERT_TRUE(kyDragWithPointer(view->mapToGlobal(QPoint(40, 40)), view->mapToGlobal(QPoint(140, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == steps + 1; }, 20000));
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteering"));
        // The tolerances allow for a pointer that lands a pixel off: one pixel is 8 / 100 = 0.08
        // of X, well within 0.2.
        EXPECT_NEAR(layer->getDragPoint()->getX(), 140.0f, 1.0f);
        EXPECT_NEAR(prop->getXPosControl()->getValue(), 8.0f, 0.2f);
    });
}

// The ball is picked first, so that the click on the chest has to switch the pane from one group
// to another.
TEST(KyPuppeteerUser, ClickingABoneInAViewShowsItsFiguresTabWidget)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        const KyViewToolTest::KyFigure body = KyViewToolTest::addFigure(QStringLiteral("Body"), -60.0f, 18.0f, Qt::red);
        KyNode* ball = KyViewToolTest::addBox(QStringLiteral("Ball"), KyVec3(60.0f, 0.0f, 0.0f), 20.0f, Qt::blue);
        KyPuppeteerPane pane;
        pane.resize(300, 420);
        pane.move(500, 50);
        pane.show();

        // The host spans x 50 to 450 and the pane starts at 500, so the pane does not cover the
        // points clicked in the view.
        QWidget host;
        host.resize(400, 300);
        host.move(50, 50);
        auto* mgr = new KyViewportMgr(&host);
        mgr->setGeometry(0, 0, 400, 300);
        mgr->setLayout(KyViewportMgr::SINGLE_PANE);
        Ky3DViewport* view = mgr->getViewport(0)->get3DViewport();
        host.show();
        host.activateWindow();
        // The 3D view has to be valid before it is set up and drawn.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return host.isVisible() && view->isValid(); }, 20000));
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        view->setAxesOn(false);
        auto* shot = new KyBasicCamera;
        shot->setLabel(QStringLiteral("Shot"));
        kyScene->addNode(shot);
        // From z 500 with a focal distance of 500 the camera is focused on the plane z 0, with the
        // figure at x -60 on one side and the ball at x 60 on the other.
        shot->setLocalPos(KyVec3(0, 0, 500));
        shot->setFocalDistance(500);
        view->setCamera(shot);
        KyViewToolTest::activate(mgr, "KyPickTool");
        // Drawn at once with the new camera, before pointOn() looks for pixels of the chest and
        // the ball. It answers (-1, -1) if it finds none.
        view->repaint();

        const QPoint onChest = KyViewToolTest::pointOn(view, body.chest);
        const QPoint onBall = KyViewToolTest::pointOn(view, ball);
        ASSERT_NE(onChest, QPoint(-1, -1)) << "the chest is in view";
        ASSERT_NE(onBall, QPoint(-1, -1)) << "the ball is in view";

        ASSERT_TRUE(kyClickAt(view->mapToGlobal(onBall)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getPrimarySelection() == ball; }, 20000));
        EXPECT_EQ(pane.getActiveLayerGroup(), pane.getLayerGroupByNode(ball));

        ASSERT_TRUE(kyClickAt(view->mapToGlobal(onChest)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getPrimarySelection() == body.chest; }, 20000));
        // The selected node is the chest, but the group is found under the skeleton, which stands
        // for the whole figure.
        KyPuppeteerLayerGroup* figureGroup = pane.getLayerGroupByNode(body.skeleton);
        ASSERT_NE(figureGroup, nullptr);
        EXPECT_EQ(pane.getActiveLayerGroup(), figureGroup);
        EXPECT_EQ(pane.getActiveLayer(), figureGroup->getLayer(0));
        EXPECT_EQ(pane.getLayerGroupByNode(body.chest), nullptr) << "a bone has no tab widget of its own";
        EXPECT_TRUE(figureGroup->isVisible()) << "the figure's tab widget is the one shown";
    });
}
