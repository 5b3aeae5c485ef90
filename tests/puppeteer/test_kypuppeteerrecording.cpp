// Dragging a layer's point in Preview and Record with a clock of the case's own: the frames keyed
// at the end of the play range, ranges that grow, a scene time outside the range, the undo steps
// of a drag and of the fills made while scrubbing.
#include "kyapptestcore.h"
#include "kypuppeteerscene.h"
#include "kytestaudiooutput.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"
#include "kypuppeteerpane.h"

#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kywinaudioclip.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestwav.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace KyPuppeteerScene;

// Sends synthetic mouse events to a puppeteer layer's canvas and calls the layer's timer by hand,
// so that the recorded times are exact numbers. SetUp() gives the prop two poses, X position 0 at
// canvas x 0 and X position 10 at canvas x 100, and the tests pick Preview with setMode(1) or
// Record with setMode(2). The drag then makes the layer blend the poses at the drag point and key
// the result, which the tests read back from the point, the prop's properties and the undo stack.
class KyPuppeteerRecordingCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        prop = addProp(QStringLiteral("Ball"));
        pane = std::make_unique<KyPuppeteerPane>();
        // Selected before getActiveLayer() is asked, so that the layer fetched is the prop's.
        kyScene->setPrimarySelection(prop);
        layer = pane->getActiveLayer();
        ASSERT_NE(layer, nullptr);
        view = layer->getView();
        view->resize(200, 200);
        // addPose() takes the prop's value as it is at the call, so X is set before each pose: 0
        // for the dot at 0, 10 for the dot at 100.
        prop->getXPosControl()->setValue(0.0f);
        layer->addPose(0, 0);
        prop->getXPosControl()->setValue(10.0f);
        layer->addPose(100, 0);
        // A frame is 160 ticks, so the play range ends three frames after 0 and a single timer
        // tick of 480 crosses the whole of it.
        kyScene->setTimeStep(160);
        kyScene->setAnimRange(KyTimeRange(0, 480));
        kyScene->setPlayRange(KyTimeRange(0, 480));
        kyScene->setTime(0);
        // Every tick takes 100 ms: 480 ticks of scene time.
        layer->setClock([] { return qint64(100); });
    }

    // The pane goes while the core is still up. The layer and view pointers lead into the pane and
    // must not be used after this.
    void TearDown() override { pane.reset(); }

    void mouse(QEvent::Type type, const QPoint& at)
    {
        // The held buttons are those still down after the event, so a release carries none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }

    // Press, a move to the point, ticks, release.
    void drag(const QPoint& to, int ticks)
    {
        // A pixel is one canvas unit here, so a drag to x 100 ends right on the second pose, where
        // X blends to 10.
        mouse(QEvent::MouseButtonPress, QPoint(0, 0));
        mouse(QEvent::MouseMove, to);
        // The number of calls, not the real time that passes, decides how far the scene gets.
        for (int i = 0; i < ticks; ++i)
            layer->timerUpdate();
        mouse(QEvent::MouseButtonRelease, to);
    }

    QList<KyTime> pointKeyTimes() const
    {
        QList<KyTime> times;
        for (const KyPointKey* key : layer->getDragPoint()->getKeys())
            times << key->getTime();
        return times;
    }

    KyAppTestCore core;
    KyNode* prop = nullptr;
    std::unique_ptr<KyPuppeteerPane> pane;
    KyPuppeteerLayer* layer = nullptr;
    KyPuppeteerLayerView* view = nullptr;
};

// The first tick goes from 0 to 480, the end of the range, and is keyed. The next would reach 960,
// which is outside, so the other four ticks add nothing: the scene stays at 480 while the record
// time rests at 481, one past the end.
TEST_F(KyPuppeteerRecordingCase, WithoutExtendFramesTheLastFrameIsKeyedAndThenNothing)
{
    pane->setExtendFrames(false);
    pane->setMode(2);
    drag(QPoint(100, 0), 5);
    EXPECT_EQ(pointKeyTimes(), (QList<KyTime>{480})) << "the last frame, once";
    EXPECT_EQ(kyScene->getTime(), 480);
    EXPECT_EQ(layer->getRecordTime(), 481);
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 480));
    EXPECT_FLOAT_EQ(prop->getXPosControl()->getRawValue(480), 10.0f);
}

// Extend Frames is not set here, so the case also relies on the pane starting with it on. The last
// tick reaches 1440, and both ranges end at 1440 + 160 = 1600.
TEST_F(KyPuppeteerRecordingCase, WithExtendFramesTheRangesGrowAStepAhead)
{
    pane->setMode(2);
    drag(QPoint(100, 0), 3);
    // 480, 960 and 1440 recorded; each time the ranges reach one step beyond.
    EXPECT_EQ(pointKeyTimes(), (QList<KyTime>{480, 960, 1440}));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 1600));
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 1600));
    EXPECT_EQ(kyScene->getTime(), 1440);
}

TEST_F(KyPuppeteerRecordingCase, PreviewOutsideThePlayRangeMovesThePointOnly)
{
    pane->setMode(1);
    kyScene->setTime(1000);
    // X may already have keys from SetUp(), so the count is compared with itself rather than with
    // zero.
    const int keys = prop->getXPosControl()->getNumKeys();
    drag(QPoint(100, 0), 3);
    EXPECT_EQ(layer->getDragPoint()->getX(), 100.0f);
    EXPECT_TRUE(pointKeyTimes().isEmpty());
    EXPECT_EQ(prop->getXPosControl()->getNumKeys(), keys);
    EXPECT_EQ(kyScene->getTime(), 1000);
}

TEST_F(KyPuppeteerRecordingCase, ADragIsOneUndoStepInPreviewAndRecord)
{
    for (int mode : {1, 2}) {
        pane->setMode(mode);
        kyScene->setTime(160);
        prop->getXPosControl()->setValue(3.0f);
        // Counted after setValue(), so that an undo item of that call is not taken for one of the
        // drag.
        const int steps = kyUndoStack->getNumUndoItems();
        drag(QPoint(100, 0), 2);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1) << mode;
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteering"));
        EXPECT_FALSE(layer->hasOpenHold());
        ASSERT_TRUE(kyUndoStack->undo());
        // A recording moves the scene time on, so the scene goes back to the frame where 3 was set
        // before X is read. The same undo must also have taken away the drag point's key there.
        kyScene->setTime(160);
        EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), 3.0f) << mode;
        EXPECT_EQ(layer->getDragPoint()->findKey(160), nullptr);
    }
}

TEST_F(KyPuppeteerRecordingCase, ScrubbingFollowsTheKeysAndFillsFormOneStep)
{
    pane->setMode(1);
    // setKey() stores the point's current position, so setPosition() goes first. x runs from 0 at
    // time 0 to 100 at 480, which makes 33.3 at 160 and 66.7 at 320.
    layer->getDragPoint()->setPosition(0.0f, 0.0f);
    layer->getDragPoint()->setKey(0);
    layer->getDragPoint()->setPosition(100.0f, 0.0f);
    layer->getDragPoint()->setKey(480);
    const int steps = kyUndoStack->getNumUndoItems();
    for (KyTime time : {160, 320}) {
        kyScene->setTime(time);
        EXPECT_FLOAT_EQ(layer->getDragPoint()->getX(), 100.0f * float(time) / 480.0f);
        EXPECT_TRUE(layer->hasOpenHold());
    }
    // With the point at x 66.7 the poses' values 0 and 10 blend to 6.67.
    EXPECT_NEAR(prop->getXPosControl()->getRawValue(320), 10.0f * 320.0f / 480.0f, 1e-3);
    // The fills' step closes 500 ms after the last one.
    QElapsedTimer waited;
    waited.start();
    // The step is closed by a timer, which needs the event loop to run. The limit of 3 seconds
    // turns a step that stays open into a failed check instead of an endless loop.
    while (layer->hasOpenHold() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(layer->hasOpenHold());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteer Fill Frames"));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(pointKeyTimes(), (QList<KyTime>{0, 480}));

    // The point follows its keys with Fill Frames off too: 240 is halfway to 480, so x is 50, yet
    // no undo step is opened.
    pane->setFillFrames(false);
    kyScene->setTime(240);
    EXPECT_FLOAT_EQ(layer->getDragPoint()->getX(), 50.0f);
    EXPECT_FALSE(layer->hasOpenHold()) << "without Fill Frames nothing is filled";
}

// The layer is deleted while the step of its fills is still open. The count may grow by one, so
// the deletion has to close that step and add none of its own. After deleteLayer() the layer
// pointer is dead, and the checks go through the undo stack alone.
TEST_F(KyPuppeteerRecordingCase, DeletingALayerWithAnOpenFillKeepsTheFillsAsOneStep)
{
    pane->setMode(1);
    layer->getDragPoint()->setKey(0);
    layer->getDragPoint()->setPosition(100.0f, 0.0f);
    layer->getDragPoint()->setKey(480);
    const int steps = kyUndoStack->getNumUndoItems();
    kyScene->setTime(160);
    ASSERT_TRUE(layer->hasOpenHold());
    pane->deleteLayer();
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Puppeteer Fill Frames"));
    EXPECT_TRUE(kyUndoStack->undo()) << "its items do nothing once the layer is gone";
    EXPECT_TRUE(kyUndoStack->redo());
}

namespace {

// One second at 4800 samples per second (one a tick), 16-bit mono.
QString kyWriteSecond(const QString& path)
{
    // 9600 bytes are 4800 samples of two bytes each, so a sample number and a scene time in ticks
    // are the same number.
    KyTestWav wav;
    wav.channels = 1;
    wav.samplesPerSecond = 4800;
    wav.dataBytes = 9600;
    return wav.write(path) ? path : QString();
}

} // namespace

TEST_F(KyPuppeteerRecordingCase, PlayAudioStartsTheClipAtTheSceneTimeAndTheDragGoesOnWithoutADevice)
{
    auto* clip = new KyWinAudioClip;
    KyTSharedPointer<KyAudioClip> held(clip);
    ASSERT_EQ(clip->openFile(kyWriteSecond(KyTestHome::path() + QStringLiteral("/second.wav"))), 0u);
    kyScene->setAudio(clip, 3);
    pane->setMode(1);
    kyScene->setTime(160);
    // In place before the press, because it is the press that starts the clip and may bring the
    // warning.
    KyMessageCatcher catcher(true);
    mouse(QEvent::MouseButtonPress, QPoint(0, 0));
    EXPECT_EQ(clip->getCurrentPosition(), 160 + 160 * 3) << "the scene time and three frames of the start";
    EXPECT_TRUE(clip->isPlaying());
    if (!kyTestHasAudioOutput()) {
        EXPECT_TRUE(catcher.hasWarning(
            QStringLiteral("No audio output device: playback of \"%1\" is skipped").arg(clip->getFilename())))
            << catcher.all().join(u'\n').toStdString();
    }
    mouse(QEvent::MouseMove, QPoint(100, 0));
    layer->timerUpdate();
    mouse(QEvent::MouseButtonRelease, QPoint(100, 0));
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FLOAT_EQ(prop->getXPosControl()->getRawValue(160), 10.0f) << "the drag went on";

    // Position 0 is one that a start would change: at scene time 160 the clip would be put to 640
    // as above.
    pane->setPlayAudio(false);
    clip->setCurrentPosition(0);
    drag(QPoint(50, 0), 1);
    EXPECT_EQ(clip->getCurrentPosition(), 0) << "Play Audio off leaves the clip alone";
    kyScene->setAudio(nullptr);
}

TEST_F(KyPuppeteerRecordingCase, ARecordKeepsTheKeysOfEveryChannelWhoseBlendIsNoFiniteValue)
{
    // The second pose holds an endless height and bend, as a damaged preset may: the height and
    // the bend blend to no finite value, the sideways position to one.
    KyFloatProperty* bend = qobject_cast<KyFloatProperty*>(prop->findProperty(QStringLiteral("Bend")));
    ASSERT_NE(bend, nullptr);
    const float endless = std::numeric_limits<float>::infinity();
    // Pose 1 is the one at x 100, where the drag ends, and its node data 0 is the prop's. X stays
    // 10 there, so one channel of the same position still blends to a usable value.
    KyPuppeteerNodeData* second = layer->getPose(1)->getNodeData(0);
    ASSERT_NE(second, nullptr);
    second->setPos(KyVec3(10.0f, endless, 0.0f));
    second->setPropertyValue(bend, endless);
    layer->getPose(0)->getNodeData(0)->setPropertyValue(bend, 0.0);
    // The pose data was changed directly, so the layer has to work out anew which properties it
    // drives. Without the flag the bend would not be blended at all, and its keys would survive
    // for the wrong reason.
    layer->updateNodeFlags(nullptr);
    ASSERT_TRUE(layer->getPropertyFlags().value(0));

    KyFloatProperty* x = prop->getXPosControl();
    KyFloatProperty* y = prop->getYPosControl();
    // Both times lie between 0 and 480, so the first tick of the recording passes over them.
    for (KyTime t : {160, 320}) {
        x->setValue(t, 1.0f);
        y->setValue(t, t == 160 ? 7.0f : 8.0f);
        bend->setValue(t, t == 160 ? 0.25f : 0.5f);
    }
    kyScene->setTime(0);
    pane->setMode(2);
    KyMessageCatcher catcher;
    drag(QPoint(100, 0), 2);
    EXPECT_EQ(pointKeyTimes(), (QList<KyTime>{480, 960}));

    // The position that blends is recorded over what was there; the others keep their keys.
    const auto keyTimes = [](const KyFloatProperty* property) {
        QList<KyTime> times;
        for (int i = 0; i < property->getNumKeys(); ++i)
            times << property->getKeyTime(i);
        return times;
    };
    // The key at 0 comes from SetUp(). Those at 160 and 320 were passed over by the tick to 480
    // and are gone.
    EXPECT_EQ(keyTimes(x), (QList<KyTime>{0, 480, 960}));
    EXPECT_FLOAT_EQ(x->getRawValue(960), 10.0f);
    EXPECT_EQ(keyTimes(y), (QList<KyTime>{160, 320}));
    EXPECT_FLOAT_EQ(y->getRawValue(160), 7.0f);
    EXPECT_FLOAT_EQ(y->getRawValue(320), 8.0f);
    EXPECT_EQ(keyTimes(bend), (QList<KyTime>{160, 320}));
    EXPECT_FLOAT_EQ(bend->getRawValue(320), 0.5f);
    for (int i = 0; i < bend->getNumKeys(); ++i)
        EXPECT_TRUE(std::isfinite(bend->getKeyValue(i)));

    // Said once for the whole drag.
    QStringList said;
    // Filtered by text, so that other warnings do not count. Two ticks with two failing channels
    // must still give a single message.
    for (const QString& warning : catcher.warnings()) {
        if (warning.contains(QLatin1String("no finite value")))
            said << warning;
    }
    EXPECT_EQ(said.size(), 1) << said.join(u'\n').toStdString();

    // The drag is one step, which gives the keys back as they were.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(keyTimes(x), (QList<KyTime>{0, 160, 320}));
    EXPECT_EQ(keyTimes(y), (QList<KyTime>{160, 320}));
}
