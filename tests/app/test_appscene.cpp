// The scene as the application makes it: time, clearing, the import manager's signals and its
// contribution to the configuration script.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "elements/kybackdrop.h"
#include "elements/kyscene.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"

#include <gtest/gtest.h>

namespace {

// The scene's signals as text, in order.
class KyAppSceneRecorder : public KyAppSignalRecorder
{
public:
    // Turns each signal into a line in `seen`, so one list shows both which signals came and in
    // what order. The connections have context() as their receiver object and end when that object
    // goes, which matters because the functions hold a pointer to the recorder.
    explicit KyAppSceneRecorder(KyScene* scene)
    {
        // The handler asks the scene for its time while the signal is being sent. "changing 480
        // from 0" therefore proves that the old time was still current; a scene that stored the
        // new time first would give "from 480".
        QObject::connect(scene, &KyScene::timeChanging, context(), [this, scene](KyTime t) {
            seen << QStringLiteral("changing %1 from %2").arg(t).arg(scene->getTime());
        });
        QObject::connect(scene, &KyScene::timeChanged, context(), [this](KyTime t) { seen << QStringLiteral("changed %1").arg(t); });
        QObject::connect(scene, &KyScene::timeStepChanged, context(), [this](KyTime t) { seen << QStringLiteral("step %1").arg(t); });
        QObject::connect(scene, &KyScene::drawnDataChanged, context(), [this]() { seen << QStringLiteral("drawn"); });
        QObject::connect(scene, &KyScene::sceneClearStarting, context(), [this]() { seen << QStringLiteral("clearing"); });
        QObject::connect(scene, &KyScene::sceneCleared, context(), [this]() { seen << QStringLiteral("cleared"); });
        QObject::connect(scene, &KyScene::sceneLoadStarting, context(), [this]() { seen << QStringLiteral("load starting"); });
        QObject::connect(scene, &KyScene::sceneLoaded, context(), [this]() { seen << QStringLiteral("loaded"); });
    }
};

} // namespace

TEST(KyAppScene, TimeChangesSignalWhileTheOldTimeIsStillCurrent)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The global pointer is checked before anything goes through it.
    ASSERT_NE(kyScene, nullptr);
    EXPECT_EQ(kyScene->getTime(), 0);
    EXPECT_EQ(kyScene->getTimeStep(), 160);
    // Made after init(), so whatever the scene signals during start-up is not in the record.
    KyAppSceneRecorder recorder(kyScene);
    // A call and the exact signals it must cause. An empty list means that the call has to stay
    // silent.
    struct Step
    {
        std::function<void()> call;
        QStringList seen;
    };
    // The steps run on one scene and build on each other. The second setTime(480) changes nothing
    // and so signals nothing, the same holds for the second setTimeStep(200), and clear() starts
    // from 480, which is why it reports "changing 0 from 480".
    const Step steps[] = {
        {[]() { kyScene->setTime(480); },
         {QStringLiteral("changing 480 from 0"), QStringLiteral("changed 480"), QStringLiteral("drawn")}},
        {[]() { kyScene->setTime(480); }, {}},
        {[]() { kyScene->setTimeStep(200); }, {QStringLiteral("step 200"), QStringLiteral("drawn")}},
        {[]() { kyScene->setTimeStep(200); }, {}},
        // Updating brings the nodes up to date; only invalidating asks for a redraw.
        {[]() { kyScene->update(); }, {}},
        {[]() { kyScene->invalidate(); }, {QStringLiteral("drawn")}},
        // The default camera goes with the rest and a new one comes last, each redrawn.
        {[]() { kyScene->clear(); },
         {QStringLiteral("clearing"), QStringLiteral("drawn"), QStringLiteral("changing 0 from 480"),
          QStringLiteral("changed 0"), QStringLiteral("drawn"), QStringLiteral("cleared"), QStringLiteral("drawn"),
          QStringLiteral("drawn")}},
    };
    for (const Step& step : steps) {
        step.call();
        EXPECT_EQ(recorder.take(), step.seen);
    }
    // Set up just before the faulty call, so that the one warning it holds belongs to that call.
    KyMessageCatcher catcher;
    // A step of 0 is refused with a warning. The step stays at the 200 set above, and no signal is
    // sent.
    kyScene->setTimeStep(0);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Invalid time step 0 passed to KyScene::setTimeStep()")});
    EXPECT_EQ(kyScene->getTimeStep(), 200);
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST(KyAppScene, ChangedFlagIsSetByMarkChangedAndResetByClear)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_FALSE(kyScene->isChanged());
    // 160 differs from the starting time of 0, so this is a real change and the flag still stays
    // down.
    kyScene->setTime(160);
    EXPECT_FALSE(kyScene->isChanged()) << "time changes do not mark the scene";
    kyScene->markChanged();
    EXPECT_TRUE(kyScene->isChanged());
    // Clearing changes the scene as well, yet leaves it unmarked.
    kyScene->clear();
    EXPECT_FALSE(kyScene->isChanged());
}

TEST(KyAppScene, ImportsOfTheImportManagerAreTheScenesLoads)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_NE(kyScene->getBackdrop(), nullptr);
    EXPECT_EQ(kyScene->getBackdrop()->parent(), kyScene);
    KyAppSceneRecorder recorder(kyScene);
    // The manager's signals are sent by hand and no file is read. What the recorder gets from the
    // scene shows that the scene passes them on as its own load signals.
    emit core->getImportMgr()->fileImportStarting();
    emit core->getImportMgr()->fileImported();
    // The backdrop is a child of the scene, and its redraw request comes out as the scene's own.
    emit kyScene->getBackdrop()->drawnDataChanged();
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("load starting"), QStringLiteral("loaded"), QStringLiteral("drawn")}));
}

TEST(KyAppScene, SceneAddsItsTimeStepToTheConfigurationScript)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Another value than the initial 160, so the line in the script must come from the scene's
    // current state.
    kyScene->setTimeStep(320);
    KyScript script;
    // Sends the signal by which the contributions to the configuration script are collected. The
    // receivers append to the script passed along, so its code can be read as soon as the signal
    // returns.
    emit core->saveStateScript(&script);
    // The text is compared to the letter, with the banner, the blank lines and the spaces inside
    // the parentheses, but may stand anywhere in the script, since others contribute too.
    EXPECT_TRUE(script.getCode().contains(QLatin1String(
        "/*********************************************************************/\n// Scene State:\n\nScene.setTimeStep( 320 );\n\n")))
        << script.getCode().toStdString();
}
