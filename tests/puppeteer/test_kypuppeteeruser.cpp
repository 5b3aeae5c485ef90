// The Puppeteer pane as a user drives it, on an X server of its own: real clicks on the canvas add
// pose dots where they land, which the canvas then shows; a click picks Preview, and a real drag
// between the dots blends the prop into the pose under the pointer as one undo step.
#include "kyapptestcore.h"
#include "kypuppeteerscene.h"
#include "kyxdotool.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"

#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

using namespace KyPuppeteerScene;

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
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->isVisible() && view->width() > 160; }, 20000));

        prop->getXPosControl()->setValue(0.0f);
        ASSERT_TRUE(kyClickAt(view->mapToGlobal(QPoint(40, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return layer->getNumPoses() == 1; }, 20000));
        EXPECT_EQ(layer->getPose(0)->getX(), 40.0f);
        EXPECT_EQ(layer->getPose(0)->getY(), 40.0f);
        prop->getXPosControl()->setValue(8.0f);
        ASSERT_TRUE(kyClickAt(view->mapToGlobal(QPoint(140, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return layer->getNumPoses() == 2; }, 20000));
        EXPECT_EQ(layer->getSelectedPose(), layer->getPose(1));

        // What the canvas shows: a dot around each click, none between them.
        QApplication::processEvents();
        const QImage shown = view->grab().toImage();
        EXPECT_NE(shown.pixel(40, 40), shown.pixel(90, 45));
        EXPECT_NE(shown.pixel(140, 40), shown.pixel(90, 45));

        auto* preview = pane.findChild<QRadioButton*>(QStringLiteral("PuppeteerPreviewModeButton"));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(kyClickAt(preview->mapToGlobal(preview->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return pane.mode() == 1; }, 20000));

        const int steps = kyUndoStack->getNumUndoItems();
        ASSERT_TRUE(kyDragWithPointer(view->mapToGlobal(QPoint(40, 40)), view->mapToGlobal(QPoint(140, 40))));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == steps + 1; }, 20000));
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteering"));
        EXPECT_NEAR(layer->getDragPoint()->getX(), 140.0f, 1.0f);
        EXPECT_NEAR(prop->getXPosControl()->getValue(), 8.0f, 0.2f);
    });
}
