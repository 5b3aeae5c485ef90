// The Puppeteer pane on the offscreen platform: a tab widget per non-bone node with its placeholder
// layer, following the selection and the node list, the add dialog's proposal, the placeholder's
// removal, the mode on clearing, the options and their configuration lines, and the options menu.
#include "kyapptestcore.h"
#include "kypuppeteerscene.h"
#include "kytesthome.h"

#include "kypuppeteerelementdata.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace KyPuppeteerScene;

// Runs a KyPuppeteerPane against a small live scene and reads the result back from its layer
// groups, the tab widgets it keeps per node. The scene is filled before the pane is built; the
// tests then change the selection, the node list or a file's content through kyScene, or call the
// pane directly. Text dialogs are replaced by the static queues of KyMessageService: an answer
// must be queued before the call that asks for it, and the requests made can be inspected
// afterwards. The fixture empties both queues so that no test sees another's dialogs.
class KyPuppeteerPaneCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body but still run TearDown, where
        // resetting the empty pane pointer does nothing.
        ASSERT_TRUE(core.init());
        figure = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
        prop = addProp(QStringLiteral("Ball"));
        camera = new KyBasicCamera;
        camera->setObjectName(QStringLiteral("Cam"));
        kyScene->addNode(camera);
        light = new KyDistantLight;
        light->setObjectName(QStringLiteral("Sun"));
        kyScene->addNode(light);
        // Built after the nodes are in the scene, so a test that finds their groups shows that
        // nodes already present are covered, not just those added later.
        pane = std::make_unique<KyPuppeteerPane>();
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
    }

    // Runs before the fixture's members are destroyed, so the pane goes while core still stands.
    // Declaring pane after core gives the same order, since members are destroyed in reverse.
    void TearDown() override { pane.reset(); }

    KyAppTestCore core;
    // Plain pointers the fixture does not delete. A test that clears the scene or removes a node
    // must not go on using them.
    KySkeleton* figure = nullptr;
    KyNode* prop = nullptr;
    KyNode* camera = nullptr;
    KyNode* light = nullptr;
    std::unique_ptr<KyPuppeteerPane> pane;
};

TEST_F(KyPuppeteerPaneCase, EveryNonBoneNodeGetsATabWidgetWithAnEmptyLayer1AndData)
{
    // The null entry asks for the group that belongs to no node. The casts give the braced list
    // one element type, without which it would not compile.
    for (KyNode* node : {static_cast<KyNode*>(nullptr), static_cast<KyNode*>(figure), prop, camera, light}) {
        KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(node);
        ASSERT_NE(group, nullptr) << (node ? node->getName().toStdString() : "null");
        // Fatal rather than EXPECT, because the next lines read tab and layer 0.
        ASSERT_EQ(group->count(), 1);
        EXPECT_EQ(group->tabText(0), QStringLiteral("Layer 1"));
        EXPECT_EQ(group->getLayer(0)->getNumPoses(), 0);
        EXPECT_EQ(group->getLayer(0)->getTitle(), QStringLiteral("Layer 1"));
        // The group without a node has nothing to carry a data item, so this part is left out for
        // null.
        if (node) {
            auto* data = qobject_cast<KyPuppeteerElementData*>(node->findDataItem(QStringLiteral("PuppeteerData")));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->getNode(), node);
        }
    }
    // A bone gets neither a group nor a data item, and asking for its group gives null rather than
    // the figure's. Going from bone to figure happens on selection instead.
    for (const char* name : {"hip", "chest"}) {
        KyBone* bone = figure->findBone(QString::fromLatin1(name));
        EXPECT_EQ(pane->getLayerGroupByNode(bone), nullptr);
        EXPECT_EQ(bone->findDataItem(QStringLiteral("PuppeteerData")), nullptr);
    }
}

// A scene read while the pane is open: the pane gives each node it hears of an empty item, but the
// one the file saved is the node's afterwards; the empty one is freed, and no item is left that
// belongs to nobody. (The layers it brings back are the plug-in test's, with a pane in a window.)
TEST_F(KyPuppeteerPaneCase, ANodeReadFromAFileKeepsItsSavedDataAndTheEmptyOneGoes)
{
    ASSERT_NE(pane->addLayer(prop, QStringLiteral("Walk")), nullptr);
    const QString path = KyTestHome::path() + QStringLiteral("/walk.kav");
    ASSERT_EQ(kyScene->saveScene(path), 0u);
    kyScene->clear();
    // A QPointer turns null when its object is destroyed, which lets the test tell a freed item
    // from one merely detached from the node; a plain pointer would dangle.
    QList<QPointer<QObject>> made;
    // Qt calls slots in the order they were connected, so connections the pane made while being
    // constructed run before this one, and the lambda finds the empty item already in place.
    QObject::connect(kyScene, &KyScene::nodeAdded, pane.get(), [&made](KyNode* node) {
        if (node->getName() == QLatin1String("Ball"))
            made << node->findDataItem(QStringLiteral("PuppeteerData"));
    });
    ASSERT_EQ(kyScene->loadScene(path, KyScene::OpenNew), 0u);
    // Looked up by name because loading makes a new node; prop refers to the one from before
    // clear().
    KyNode* ball = kyScene->findNode(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.first().isNull()) << "the pane's empty item is freed";
    auto* data = qobject_cast<KyPuppeteerElementData*>(ball->findDataItem(QStringLiteral("PuppeteerData")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getOwner(), ball);
    EXPECT_EQ(data->getNode(), ball);
    // The saved item is the sole one left: a count of 2 would mean that the empty item had stayed
    // beside it.
    EXPECT_EQ(ball->getNumDataItems(), 1);
}

TEST_F(KyPuppeteerPaneCase, SelectingABoneShowsItsFiguresTabWidget)
{
    // Selecting the prop first makes another group active, so the check on the figure below cannot
    // pass on leftover state.
    kyScene->setPrimarySelection(prop);
    EXPECT_EQ(pane->getActiveLayerGroup(), pane->getLayerGroupByNode(prop));
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("chest")));
    EXPECT_EQ(pane->getActiveLayerGroup(), pane->getLayerGroupByNode(figure));
    EXPECT_EQ(pane->getActiveLayer(), pane->getLayerGroupByNode(figure)->getLayer(0));
}

TEST_F(KyPuppeteerPaneCase, TheAddDialogProposesTheFirstFreeNumber)
{
    kyScene->setPrimarySelection(prop);
    KyPuppeteerLayerGroup* group = pane->getActiveLayerGroup();
    // Leaves a gap on purpose: the titles are now "Layer 1" and "Layer 3". Numbering by count
    // would propose "Layer 3", which is taken, while the first free number is 2.
    ASSERT_NE(pane->addLayer(prop, QStringLiteral("Layer 3")), nullptr);
    EXPECT_EQ(pane->addLayer(prop, QString()), nullptr) << "an empty title adds nothing";
    KyMessageService::queueTextAnswer(QStringLiteral("Walk"));
    pane->addLayer();
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    // Exactly one request also shows that the overload taking a title never asks, not even when
    // the title is empty.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().caption, QStringLiteral("Puppeteer"));
    EXPECT_EQ(asked.first().text, QStringLiteral("Enter a name for the layer:"));
    EXPECT_EQ(asked.first().defaultText, QStringLiteral("Layer 2"));
    // The tabs are now Layer 1, Layer 3 and Walk: a new layer is appended at index 2 and becomes
    // the active one.
    ASSERT_EQ(group->count(), 3);
    EXPECT_EQ(group->tabText(2), QStringLiteral("Walk"));
    EXPECT_EQ(pane->getActiveLayer()->getTitle(), QStringLiteral("Walk"));

    pane->addLayer(); // nothing queued: cancelled
    EXPECT_EQ(group->count(), 3);
    KyMessageService::queueTextAnswer(QStringLiteral("Run"));
    // Renaming acts on the active layer, which is still "Walk" because the cancelled call changed
    // nothing. The tab text and the layer's own title are separate and must both follow.
    pane->renameLayer();
    EXPECT_EQ(group->tabText(2), QStringLiteral("Run"));
    EXPECT_EQ(group->getLayer(2)->getTitle(), QStringLiteral("Run"));
}

TEST_F(KyPuppeteerPaneCase, TheDefaultLayerGoesOnlyWhileUntouched)
{
    struct Case {
        const char* what;
        bool rename;
        bool pose;
        int left;
    };
    // One round without changes and one for each change alone, so either a new name or a single
    // pose must be enough to keep the layer.
    const Case cases[] = {{"untouched", false, false, 0}, {"renamed", true, false, 1}, {"with a pose", false, true, 1}};
    for (const Case& c : cases) {
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(prop);
        // Each round starts from no tabs, as the rounds that keep their layer would otherwise pass
        // it on to the next.
        group->deleteAllLayers();
        EXPECT_EQ(group->count(), 0);
        EXPECT_EQ(pane->getActiveLayer(), nullptr);
        pane->clearLayer(); // nothing to act on
        // Given an empty title, the group adds its placeholder, unlike the pane's addLayer with a
        // node, which adds nothing.
        group->addLayer(QString());
        if (c.rename)
            group->renameCurrentLayer(QStringLiteral("Mine"));
        if (c.pose)
            group->getLayer(0)->addPose(3, 4);
        // In the first round the count drops from 1 to 0; in the other two it stays at 1.
        pane->deleteEmptyDefaultLayer(prop);
        EXPECT_EQ(group->count(), c.left) << c.what;
    }
}

TEST_F(KyPuppeteerPaneCase, RemovingTheCurrentNodeShowsTheNodelessTabsAndClearingReturnsToEdit)
{
    kyScene->setPrimarySelection(prop);
    ASSERT_EQ(pane->getActiveLayerGroup(), pane->getLayerGroupByNode(prop));
    // Shown, but no longer selected: the scene would otherwise move the selection to another node,
    // which the pane follows.
    kyScene->selectAllNodes(false);
    // Deselecting alone leaves the prop's group showing, so the switch checked below comes from
    // the removal.
    ASSERT_EQ(pane->getActiveLayerGroup(), pane->getLayerGroupByNode(prop));
    kyScene->removeNode(prop);
    EXPECT_EQ(pane->getLayerGroupByNode(prop), nullptr);
    EXPECT_EQ(pane->getActiveLayerGroup(), pane->getLayerGroupByNode(nullptr));
    prop = nullptr;

    // Moves away from 0 first; otherwise the check after clearing would hold even if
    // sceneCleared() did nothing to the mode.
    pane->setMode(2);
    EXPECT_EQ(pane->mode(), 2);
    pane->sceneCleared();
    EXPECT_EQ(pane->mode(), 0);
}

TEST_F(KyPuppeteerPaneCase, TheOptionSettersSignalOnEveryCall)
{
    using Setter = void (KyPuppeteerPane::*)(bool);
    using Getter = bool (KyPuppeteerPane::*)() const;
    // Pairs each setter with its getter and signal so that one loop covers all three. QSignalSpy
    // looks the signal up by this string, so it has to match the declared signature.
    const struct {
        Setter set;
        Getter get;
        const char* signal;
    } options[] = {{&KyPuppeteerPane::setPlayAudio, &KyPuppeteerPane::playAudio, SIGNAL(playAudioChanged(bool))},
                   {&KyPuppeteerPane::setFillFrames, &KyPuppeteerPane::fillFrames, SIGNAL(fillFramesChanged(bool))},
                   {&KyPuppeteerPane::setExtendFrames, &KyPuppeteerPane::extendFrames, SIGNAL(extendFramesChanged(bool))}};
    for (const auto& option : options) {
        EXPECT_TRUE((pane.get()->*option.get)()) << "on after construction";
        QSignalSpy spy(pane.get(), option.signal);
        (pane.get()->*option.set)(true);
        (pane.get()->*option.set)(true);
        (pane.get()->*option.set)(false);
        // The options start on, so of the calls true, true, false just the last changes a value.
        // Three signals therefore mean one per call; a setter that signalled on change would give
        // 1.
        ASSERT_EQ(spy.count(), 3) << option.signal;
        EXPECT_EQ(spy.at(2).at(0).toBool(), false);
        EXPECT_FALSE((pane.get()->*option.get)());
    }
}

TEST_F(KyPuppeteerPaneCase, TheConfigurationLinesHoldTheOptions)
{
    // All three are on after construction, so switching them off shows that the script is written
    // from the present state rather than from fixed text.
    pane->setPlayAudio(false);
    pane->setFillFrames(false);
    pane->setExtendFrames(false);
    // Compared character by character: the tabs, the missing semicolons after the setter calls and
    // the closing blank line all count. The same text is searched for in the full script below.
    const QString lines = QStringLiteral("/*********************************************************************/\n"
                                         "// Puppeteer Tab State:\n\n"
                                         "var o_puppeteerPane = MainWindow.getPaneMgr().findPane( \"KyPuppeteerPane\" );\n"
                                         "if( o_puppeteerPane != undefined ) {\n"
                                         "\to_puppeteerPane.setPlayAudio( false )\n"
                                         "\to_puppeteerPane.setFillFrames( false )\n"
                                         "\to_puppeteerPane.setExtendFrames( false )\n"
                                         "}\n\n");
    KyScript script(nullptr);
    pane->saveStateScript(&script);
    EXPECT_EQ(script.getCode(), lines);

    // As the application writes its configuration script at exit, the pane answering its signal.
    const QString path = KyTestHome::path() + QStringLiteral("/StartupScript.ks");
    ASSERT_TRUE(kyApp->writeConfigScript(path));
    const QString written = QString::fromUtf8(KyTestHome::readFile(path));
    // A count of 1 shows that the pane answers once; a second connection would write the block
    // twice.
    EXPECT_EQ(written.count(QStringLiteral("// Puppeteer Tab State:")), 1);
    EXPECT_TRUE(written.contains(lines)) << written.toStdString();
}

TEST_F(KyPuppeteerPaneCase, TheOptionsMenuListsTheActionsInOrder)
{
    KyActionMenu menu;
    pane->buildOptionsMenu(&menu);
    QStringList entries;
    // Separators carry no action to compare, so each becomes "-"; that way the comparison covers
    // the grouping as well as the order.
    for (const KyActionMenuItem* item : menu.itemListIterator())
        entries << (item->type() == KyActionMenuItem::Separator ? QStringLiteral("-") : item->getAction());
    EXPECT_EQ(entries, optionsMenuEntries());
    EXPECT_EQ(pane->getOptionsMenuVersion(), 1);
}
