// Steps that keyed a drag point stay on the undo stack after the point, or its whole layer, is gone;
// undoing and redoing them then does nothing, and AddressSanitizer sees no access to the freed point.
#include "kyapptestcore.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"

#include <gtest/gtest.h>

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
