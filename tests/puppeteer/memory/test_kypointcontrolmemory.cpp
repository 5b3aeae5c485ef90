// Steps that keyed a drag point stay on the undo stack after the point, or its whole layer, is gone;
// undoing and redoing them then does nothing, and AddressSanitizer sees no access to the freed point.
#include "kyapptestcore.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerpane.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KyPointControlMemory, StepsOfADeletedPointDoNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    auto* point = new KyPointControl;
    {
        KyUndoStackHold hold;
        point->setPosition(1.0f, 2.0f);
        point->setKey(10);
        point->setKey(20);
        hold.accept(QStringLiteral("Keys"));
    }
    {
        KyUndoStackHold hold;
        point->removeKeyAt(10);
        hold.accept(QStringLiteral("Remove"));
    }
    ASSERT_EQ(point->getKeys().size(), 1);
    delete point;

    EXPECT_TRUE(kyUndoStack->undo());
    EXPECT_TRUE(kyUndoStack->undo());
    EXPECT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(kyUndoStack->redo());
    EXPECT_FALSE(kyUndoStack->canRedo());
}

TEST(KyPointControlMemory, StepsOfADeletedLayerDoNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    auto* layer = new KyPuppeteerLayer;
    {
        KyUndoStackHold hold;
        layer->getDragPoint()->setPosition(3.0f, 4.0f);
        layer->getDragPoint()->setKey(10);
        layer->getDragPoint()->removeKeys(KyTimeRange(0, 100));
        layer->getDragPoint()->setKey(20);
        hold.accept(QStringLiteral("Keys"));
    }
    delete layer;
    EXPECT_TRUE(kyUndoStack->undo());
    EXPECT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(kyUndoStack->undo());
}

TEST(KyPointControlMemory, AFillStepOfADeletedLayerDoesNothing)
{
    // Frames filled while scrubbing, their step still open when the layer goes.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    auto* prop = new KyNode;
    prop->setObjectName(QStringLiteral("Ball"));
    kyScene->addNode(prop);
    auto pane = std::make_unique<KyPuppeteerPane>();
    kyScene->setPrimarySelection(prop);
    KyPuppeteerLayer* layer = pane->getActiveLayer();
    ASSERT_NE(layer, nullptr);
    prop->getXPosControl()->setValue(0.0f);
    layer->addPose(0, 0);
    prop->getXPosControl()->setValue(10.0f);
    layer->addPose(100, 0);
    kyScene->setAnimRange(KyTimeRange(0, 480));
    kyScene->setPlayRange(KyTimeRange(0, 480));
    layer->getDragPoint()->setPosition(0.0f, 0.0f);
    layer->getDragPoint()->setKey(0);
    layer->getDragPoint()->setPosition(100.0f, 0.0f);
    layer->getDragPoint()->setKey(480);
    pane->setMode(1);
    kyScene->setTime(160);
    kyScene->setTime(320);
    ASSERT_TRUE(layer->hasOpenHold());
    pane->deleteLayer();
    ASSERT_EQ(pane->getActiveLayer(), nullptr);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteer Fill Frames"));
    EXPECT_TRUE(kyUndoStack->undo());
    EXPECT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(kyUndoStack->undo());
    pane.reset();
}
