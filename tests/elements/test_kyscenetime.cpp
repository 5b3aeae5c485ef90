// The scene's clock: time, stepping, the play and animation ranges, time edits, the time selection
// and playback.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytestaudiooutput.h"
#include "kytesthome.h"
#include "kytestwav.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kywinaudioclip.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QTimer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Gives a range as text, such as "(100, 200)", the form in which the selection lists and the
// recorded signals are compared.
QString kyTestRange(const KyTimeRange& r)
{
    return QStringLiteral("(%1, %2)").arg(r.start).arg(r.end);
}

// Keeps the ranges in the order in which the scene's iterator gives them, so a comparison with
// this list checks their sorting as well as their ends.
QStringList kyTestSelection()
{
    QStringList ranges;
    QListIterator<KyTimeRange> it = kyScene->selectedTimeRangeListIterator();
    while (it.hasNext())
        ranges << kyTestRange(it.next());
    return ranges;
}

// What the scene's time signals said, in order.
class KyTimeRecorder : public KyAppSignalRecorder
{
public:
    // All the signals append to the one list seen, which is what lets a test check their order
    // across kinds, for instance that a play range change is reported before the time it moves.
    KyTimeRecorder()
    {
        QObject::connect(kyScene, &KyScene::timeChanged, context(), [this](KyTime t) { seen << QStringLiteral("time %1").arg(t); });
        QObject::connect(kyScene, &KyScene::playRangeChanged, context(),
                         [this](const KyTimeRange& r) { seen << "play " + kyTestRange(r); });
        QObject::connect(kyScene, &KyScene::animRangeChanged, context(),
                         [this](const KyTimeRange& r) { seen << "anim " + kyTestRange(r); });
        QObject::connect(kyScene, &KyScene::timeSelectionChanged, context(), [this]() { seen << QStringLiteral("selection"); });
        QObject::connect(kyScene, &KyScene::playbackStarted, context(), [this]() { seen << QStringLiteral("started"); });
        QObject::connect(kyScene, &KyScene::playbackFinished, context(), [this]() { seen << QStringLiteral("finished"); });
    }

    // The times set, without the other signals.
    QList<KyTime> times() const
    {
        // Works back from the recorded text: "time 160" loses its first five characters and
        // becomes 160. Entries of other signals are passed over, and the order stays.
        QList<KyTime> result;
        for (const QString& s : seen) {
            if (s.startsWith(QLatin1String("time ")))
                result << s.mid(5).toInt();
        }
        return result;
    }
};

// Stands in for a sound clip and writes down the calls that playback makes on it, so their order
// can be checked without any audio device.
class KyTestClip : public KyAudioClip
{
public:
    void setCurrentPosition(KyTime position) override { calls << QStringLiteral("position %1").arg(position); }
    void setRate(double rate) override { calls << QStringLiteral("rate %1").arg(rate); }
    // Far longer than the play range of 320 to 1280 in the test that uses it, so the clip's own
    // end does not come into play there.
    KyTime getLength() const override { return 48000; }
    KyTime getCurrentPosition() const override { return 0; }
    double getRate() const override { return 1.0; }
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void reset() override { calls << QStringLiteral("reset"); }
    unsigned int openFile(const QString&) override { return KY_OPERATION_FAILED; }

    QStringList calls;
};

class KySceneTimeFixture : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running. The tests count on both ranges being
    // 0 to 4800, which is 30 frames of 160 ticks.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        ASSERT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 4800));
        ASSERT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 4800));
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KySceneTimeFixture, TimeIsStoredAsSetAndSteppingKeepsToThePlayRange)
{
    KyTimeRecorder recorder;
    kyScene->setTime(0);
    EXPECT_TRUE(recorder.take().isEmpty()) << "the current time again changes nothing";
    {
        // The hold is accepted although nothing changed within it, which must leave the undo stack
        // empty and not add an empty record.
        KyUndoStackHold hold;
        kyScene->setTime(0);
        hold.accept(QStringLiteral("Nothing"));
    }
    EXPECT_FALSE(kyUndoStack->hasItems());

    kyScene->setTime(9000);
    EXPECT_EQ(kyScene->getTime(), 9000) << "setTime itself does not clamp";
    // 9000 / 160 is 56.25, and the frame is the whole part, 56.
    EXPECT_EQ(kyScene->getFrame(), 56);

    struct Case
    {
        KyTime from;
        int frames;
        bool forward;
        KyTime expected;
    };
    // Each step is frames times 160 ticks, then held within 0 and 4800: 4700 + 160 gives 4860 and
    // ends at 4800. A negative count turns the direction round, so -2 forward from 480 gives 160.
    const Case cases[] = {
        {4800, 1, true, 4800},  // at the play end it stays there
        {4700, 1, true, 4800},  // past the end it stops at the end
        {320, 2, true, 640},
        {320, 1, false, 160},
        {100, 1, false, 0},     // below the start it stops at the start
        {480, -2, true, 160},
    };
    for (const Case& c : cases) {
        kyScene->setTime(c.from);
        kyScene->stepTime(c.frames, c.forward);
        EXPECT_EQ(kyScene->getTime(), c.expected) << c.from << " by " << c.frames;
    }
    kyScene->setTime(0);
    // Without arguments the step is one frame forward.
    kyScene->stepTime();
    EXPECT_EQ(kyScene->getTime(), 160);
    kyScene->setFrame(7);
    EXPECT_EQ(kyScene->getTime(), 7 * 160);
}

TEST_F(KySceneTimeFixture, StepsAndFramesNeverOverflowTheTimeType)
{
    const KyTime maxTime = std::numeric_limits<KyTime>::max();
    const KyTime minTime = std::numeric_limits<KyTime>::min();
    // The animation range has to be widened first, because the play range is fitted into it and
    // would otherwise be cut to 0 to 4800.
    kyScene->setAnimRange(KyTimeRange(minTime, maxTime));
    kyScene->setPlayRange(KyTimeRange(minTime, maxTime));
    kyScene->setTime(maxTime - 100);
    // The step is 1000 * 160 = 160000 ticks with only 100 left before the largest value. Plain
    // addition would overflow, so the result must stop at the limit.
    kyScene->stepTime(1000, true);
    EXPECT_EQ(kyScene->getTime(), maxTime);
    kyScene->setTime(minTime + 100);
    kyScene->stepTime(1000, false);
    EXPECT_EQ(kyScene->getTime(), minTime);
    // The product is 3,200,000,000, above the largest KyTime of 2,147,483,647, so here the
    // multiplication itself must not be done in that type.
    kyScene->setFrame(20000000);
    EXPECT_EQ(kyScene->getTime(), maxTime) << "20 million frames of 160 ticks lie past the time line";
    kyScene->setFrame(-20000000);
    EXPECT_EQ(kyScene->getTime(), minTime);
}

TEST_F(KySceneTimeFixture, RangesAreOrderedAndThePlayRangeFitsTheAnimationRange)
{
    KyTimeRecorder recorder;
    kyScene->setPlayRange(KyTimeRange(200, 100));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(100, 200));
    // The time was 0, below the new start of 100, so it moves to 100. The range is reported first
    // and the time after it.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("play (100, 200)"), QStringLiteral("time 100")}))
        << "the time moves into the new play range";

    kyScene->setAnimRange(KyTimeRange(100, 0));
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 100));
    recorder.take();
    kyScene->setPlayRange(KyTimeRange(200, 300));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(100, 200));

    // Narrowing the animation range to end before the play start puts the play range onto it.
    kyScene->setAnimRange(KyTimeRange(0, 4800));
    kyScene->setPlayRange(KyTimeRange(1000, 2000));
    kyScene->setTime(1500);
    recorder.take();
    kyScene->setAnimRange(KyTimeRange(0, 500));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 500));
    // Each change follows from the one before: the new animation range replaces the play range,
    // and the time goes from 1500 to 500, the nearest end of that range.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("anim (0, 500)"), QStringLiteral("play (0, 500)"),
                                            QStringLiteral("time 500")}));
    kyScene->setAnimRange(KyTimeRange(0, 500));
    EXPECT_TRUE(recorder.take().isEmpty());

    // Each range change is undoable on its own.
    {
        // One hold gathers both changes, so a single undo takes them back together and a single
        // redo restores them. The animation range comes first, since a play range up to 9600 would
        // not fit into 0 to 500.
        KyUndoStackHold hold;
        kyScene->setAnimRange(KyTimeRange(0, 9600));
        kyScene->setPlayRange(KyTimeRange(100, 9600));
        hold.accept(QStringLiteral("Ranges"));
    }
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 500));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 500));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 9600));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(100, 9600));
}

TEST_F(KySceneTimeFixture, ScriptsSetTheRangesByTheirTwoEnds)
{
    QJSEngine engine;
    // QJSEngine::newQObject() lets the engine own an object without a parent unless its ownership
    // was settled before, so this call has to come first; otherwise garbage collection could
    // delete the scene.
    KyScriptOwnership::keep(kyScene);
    engine.globalObject().setProperty(QStringLiteral("Scene"), engine.newQObject(kyScene));
    // evaluate() returns the value of the last expression, here the array, whose elements are read
    // below by index: 1 is the animation end, 2 and 3 are the play ends.
    const QJSValue result = engine.evaluate(QStringLiteral(
        "Scene.setAnimRange(0, 9600); Scene.setPlayRange(3200, 1600);"
        "var a = Scene.getAnimRange(); var p = Scene.getPlayRange(); [a.start, a.end, p.start, p.end]"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 9600));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(1600, 3200)) << "the ends are ordered as for a range";
    EXPECT_EQ(result.property(1).toInt(), 9600);
    EXPECT_EQ(result.property(2).toInt(), 1600);
    EXPECT_EQ(result.property(3).toInt(), 3200);

    // The play range still fits the animation range, as it does for a range value.
    ASSERT_FALSE(engine.evaluate(QStringLiteral("Scene.setPlayRange(-160, 20000)")).isError());
    // Each end is cut separately: -160 becomes 0 and 20000 becomes 9600.
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 9600));
}

TEST_F(KySceneTimeFixture, ATimeEditIsOneUndoRecordOrNone)
{
    kyScene->setTime(480);
    {
        KyUndoStackHold hold;
        // Within an edit the values take effect at once but are not recorded one by one; the state
        // at the end is compared with that at the beginning. Time and play range both return here,
        // to 480 and (0, 4800).
        kyScene->beginTimeEdit();
        EXPECT_TRUE(kyScene->isTimeEditing());
        kyScene->setTime(800);
        kyScene->setTime(960);
        kyScene->setTime(480);
        kyScene->setPlayRange(KyTimeRange(0, 2400));
        kyScene->setPlayRange(KyTimeRange(0, 4800));
        kyScene->finishTimeEdit();
        EXPECT_FALSE(kyScene->isTimeEditing());
        hold.accept(QStringLiteral("Scrub back"));
    }
    EXPECT_FALSE(kyUndoStack->hasItems()) << "a drag that ends where it began pushes nothing";

    {
        KyUndoStackHold hold;
        kyScene->beginTimeEdit();
        kyScene->beginTimeEdit();
        // Seven times are set, from 640 to 1600, and then a play range. All of it becomes one
        // record, so undo goes straight back to 480 and not to the step before, 1440.
        for (KyTime t = 640; t <= 1600; t += 160)
            kyScene->setTime(t);
        kyScene->setPlayRange(KyTimeRange(160, 4800));
        kyScene->finishTimeEdit();
        EXPECT_FALSE(kyScene->isTimeEditing()) << "a second begin opens no second edit";
        hold.accept(QStringLiteral("Scrub"));
    }
    ASSERT_EQ(kyUndoStack->getNumItems(), 1);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getTime(), 480);
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 4800));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyScene->getTime(), 1600);
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(160, 4800));

    // The time step is recorded even inside an edit; a bad one is refused.
    {
        KyUndoStackHold hold;
        kyScene->beginTimeEdit();
        kyScene->setTimeStep(200);
        kyScene->finishTimeEdit();
        hold.accept(QStringLiteral("Step"));
    }
    KyMessageCatcher catcher;
    // The refused call leaves the 200 in place and adds no record, which is why the one undo below
    // still leads from 200 back to 160.
    kyScene->setTimeStep(0);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Invalid time step 0 passed to KyScene::setTimeStep()")});
    EXPECT_EQ(kyScene->getTimeStep(), 200);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getTimeStep(), 160);
}

TEST_F(KySceneTimeFixture, TimeSelectionSplitsMergesAndSelectsAll)
{
    KyTimeRecorder recorder;
    kyScene->selectRange(KyTimeRange(100, 400));
    // QListIterator holds its own copy of the list, so the deselection that follows must not show
    // in it. It is const here, and next() moves an iterator, hence the second copy below.
    const QListIterator<KyTimeRange> before = kyScene->selectedTimeRangeListIterator();
    kyScene->selectRange(KyTimeRange(200, 300), false);
    EXPECT_EQ(kyTestSelection(), QStringList({QStringLiteral("(100, 200)"), QStringLiteral("(300, 400)")}));
    QListIterator<KyTimeRange> copy = before;
    ASSERT_TRUE(copy.hasNext());
    EXPECT_EQ(copy.next(), KyTimeRange(100, 400)) << "a copy taken earlier keeps its ranges";

    // The later range is added before the earlier one, to show that the selection is kept sorted
    // by time and not by the order of the calls.
    kyScene->selectRange(KyTimeRange(600, 700));
    kyScene->selectRange(KyTimeRange(0, 50));
    EXPECT_EQ(kyTestSelection(), QStringList({QStringLiteral("(0, 50)"), QStringLiteral("(100, 200)"),
                                              QStringLiteral("(300, 400)"), QStringLiteral("(600, 700)")}));
    recorder.take();
    // 150 lies in (100, 200) and 350 in (300, 400), so the gap between them closes and the result
    // is (100, 400). The removal and the merge are reported as one signal.
    kyScene->selectRange(KyTimeRange(150, 350));
    EXPECT_EQ(kyTestSelection(), QStringList({QStringLiteral("(0, 50)"), QStringLiteral("(100, 400)"),
                                              QStringLiteral("(600, 700)")}))
        << "a range that bridges two merges all three";
    EXPECT_EQ(recorder.take(), QStringList{QStringLiteral("selection")});
    kyScene->selectRange(KyTimeRange(120, 130));
    // A reversed range is ignored here, unlike in setPlayRange() and setAnimRange(), which put the
    // ends in order.
    kyScene->selectRange(KyTimeRange(500, 400));
    EXPECT_TRUE(recorder.take().isEmpty()) << "a range already inside, or reversed, changes nothing";

    // Deselecting: the tail of one range and the head of another go, a range inside goes whole, a
    // range that only touches keeps its end.
    kyScene->selectRange(KyTimeRange(350, 650), false);
    // (100, 400) loses what lies after 350 and (600, 700) what lies before 650.
    EXPECT_EQ(kyTestSelection(), QStringList({QStringLiteral("(0, 50)"), QStringLiteral("(100, 350)"),
                                              QStringLiteral("(650, 700)")}));
    kyScene->selectRange(KyTimeRange(50, 60), false);
    EXPECT_EQ(kyTestSelection().first(), QStringLiteral("(0, 50)"));
    kyScene->selectRange(KyTimeRange(90, 360), false);
    EXPECT_EQ(kyTestSelection(), QStringList({QStringLiteral("(0, 50)"), QStringLiteral("(650, 700)")}));
    recorder.take();
    kyScene->selectRange(KyTimeRange(2000, 3000), false);
    EXPECT_TRUE(recorder.take().isEmpty());

    // The whole of time is a single range from -1 to the largest KyTime, and it takes in the
    // ranges selected before.
    kyScene->selectAllTime(true);
    EXPECT_EQ(kyTestSelection(), QStringList{QStringLiteral("(-1, 2147483647)")});
    kyScene->selectAllTime(true);
    kyScene->selectRange(KyTimeRange(10, 20));
    EXPECT_EQ(kyTestSelection(), QStringList{QStringLiteral("(-1, 2147483647)")}) << "adding a part keeps the whole";
    EXPECT_EQ(recorder.take(), QStringList{QStringLiteral("selection")});
    kyScene->selectAllTime(false);
    EXPECT_EQ(kyScene->getNumSelectedTimeRanges(), 0);
    kyScene->selectAllTime(false);
    // The first call empties the selection and is reported; the second finds it empty already and
    // stays silent.
    EXPECT_EQ(recorder.take(), QStringList{QStringLiteral("selection")});
}

TEST_F(KySceneTimeFixture, PlayingEveryFrameStopsAtTheEndOrLoopsUntilPaused)
{
    kyScene->setPlayRange(KyTimeRange(0, 1600));
    kyScene->loopPlayback(false);
    KyTimeRecorder recorder;
    // play() returns only when playback is over, so the results can be checked right after it. The
    // range is ten frames long, and since the time is already 0, the first time reported is 160.
    kyScene->play(false);
    EXPECT_FALSE(kyScene->isPlaying());
    EXPECT_EQ(kyScene->getTime(), 1600);
    QList<KyTime> expected;
    for (KyTime t = 160; t <= 1600; t += 160)
        expected << t;
    EXPECT_EQ(recorder.times(), expected);
    EXPECT_EQ(recorder.seen.first(), QStringLiteral("started"));
    EXPECT_EQ(recorder.seen.count(QStringLiteral("started")), 1);
    EXPECT_EQ(recorder.seen.count(QStringLiteral("finished")), 1);
    EXPECT_EQ(recorder.seen.last(), QStringLiteral("finished"));

    recorder.take();
    kyScene->loopPlayback(true);
    kyScene->setTime(0);
    // The timer has to be set before play(), which does not return while it loops. It fires from
    // within playback, and pause() is then the only thing that ends the loop.
    QTimer::singleShot(100, kyScene, &KyScene::pause);
    kyScene->play(false);
    const QList<KyTime> times = recorder.times();
    EXPECT_GT(times.count(1600), 1) << "looping plays the range more than once in 100 ms";
    // The first pass reaches 1600 and the next time must be 0, not 160: looping shows the start
    // frame too. The two asserts make sure that both entries exist before they are read.
    const qsizetype end = times.indexOf(1600);
    ASSERT_GE(end, 0);
    ASSERT_LT(end + 1, times.size());
    EXPECT_EQ(times.at(end + 1), 0) << "after the end comes the start";
    EXPECT_EQ(recorder.seen.count(QStringLiteral("started")), 1);
    EXPECT_EQ(recorder.seen.count(QStringLiteral("finished")), 1);
}

// The clock decides which frames are reached in real time, so no exact list can be expected. What
// holds is that each time is a multiple of 160 and that the last is the play start, 320, whereas
// play(false) stays at the end.
TEST_F(KySceneTimeFixture, RealTimePlaySetsWholeFramesAndEndsAtThePlayStart)
{
    kyScene->setPlayRange(KyTimeRange(320, 1280));
    kyScene->loopPlayback(false);
    auto* clip = new KyTestClip();
    kyScene->setAudio(clip, 3);
    KyTimeRecorder recorder;
    kyScene->play(true);
    EXPECT_FALSE(kyScene->isPlaying());
    EXPECT_EQ(kyScene->getTime(), 320);
    const QList<KyTime> times = recorder.times();
    ASSERT_GE(times.size(), 2);
    for (KyTime t : times)
        EXPECT_EQ(t % 160, 0) << t;
    EXPECT_EQ(times.last(), 320);
    EXPECT_EQ(clip->calls.first(), QStringLiteral("rate 1"));
    // The clip starts at frame 3 (480 ticks), so it is started from the time past that start.
    const qsizetype play = clip->calls.indexOf(QStringLiteral("play"));
    // indexOf() gives -1 if the clip was never played, and 0 would leave no call before it to look
    // at. The position has to be set directly before play().
    ASSERT_GT(play, 0);
    EXPECT_TRUE(clip->calls.at(play - 1).startsWith(QLatin1String("position "))) << clip->calls.join(',').toStdString();
    EXPECT_EQ(clip->calls.last(), QStringLiteral("pause"));

    // An empty play range plays nothing.
    kyScene->setPlayRange(KyTimeRange(640, 640));
    // The new range has moved the time from 320 to 640. Dropping those signals leaves only what
    // play() itself reports: a start and a finish, with no time between them.
    recorder.take();
    kyScene->play(true);
    EXPECT_EQ(recorder.seen, QStringList({QStringLiteral("started"), QStringLiteral("finished")}));
}

TEST(KySceneTime, PlaybackIsAManipulationAndEndsWhenTheLastWindowCloses)
{
    // This test makes its own core instead of using the fixture, because it needs other arguments
    // and the main window's viewports.
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyViewportMgr* viewports = core->getInterface()->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        // With looping on, playback would not reach an end by itself, so it can only be the signal
        // sent below that stops it.
        kyScene->loopPlayback(true);
        bool manipulating = false;
        // play() blocks, so the state during playback has to be read from a timer that fires
        // inside it and kept in manipulating until play() returns.
        QTimer::singleShot(50, &core.app(), [&]() {
            manipulating = viewports->isManipulation();
            // Sends the application's signal without closing a window. The direct connection makes
            // the call at once, inside the timer's function.
            QMetaObject::invokeMethod(&core.app(), "lastWindowClosed", Qt::DirectConnection);
        });
        kyScene->play(false);
        EXPECT_TRUE(manipulating);
        EXPECT_FALSE(viewports->isManipulation());
        EXPECT_FALSE(kyScene->isPlaying());
    }));
}

TEST_F(KySceneTimeFixture, WithoutAnAudioOutputTheSoundTrackWarnsAndTheTimeGoesOn)
{
    // With a real output the clip would simply play and the expected warning would not come, so
    // the test makes sense only without one.
    if (kyTestHasAudioOutput())
        GTEST_SKIP() << "this machine has an audio output";
    // A second of sound from frame 2 on, under a play range of a fifth of a second.
    KyTestWav wav;
    wav.dataBytes = 88200;
    const QString path = KyTestHome::path() + QStringLiteral("/track.wav");
    ASSERT_TRUE(wav.write(path));
    auto* clip = new KyWinAudioClip();
    ASSERT_EQ(clip->openFile(path), 0u);
    kyScene->setAudio(clip, 2);
    // The clip starts at frame 2, which is 320 ticks, so the range up to 960 leaves four frames in
    // which the time has to go on without sound.
    kyScene->setPlayRange(KyTimeRange(0, 960));
    kyScene->loopPlayback(false);
    KyTimeRecorder recorder;
    KyMessageCatcher catcher;
    kyScene->play(true);
    const QList<KyTime> times = recorder.times();
    ASSERT_GE(times.size(), 2);
    EXPECT_GT(*std::max_element(times.begin(), times.end()), 320) << "the time went past the clip's start";
    EXPECT_EQ(kyScene->getTime(), 0);
    EXPECT_EQ(recorder.seen.count(QStringLiteral("finished")), 1);
    // The list must match exactly, so the warning may come only once, though playback goes on for
    // several frames after the clip's start.
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("No audio output device: playback of \"%1\" is skipped").arg(path)});
    EXPECT_FALSE(clip->isPlaying()) << "the end of playback paused it";
}
