// The Parameters pane in the test process: what its caption says of the selection, which editors
// its list holds, when it refreshes, and its options menu and settings.
#include "kypropertiespane.h"
#include "kyshowhiddenpropaction.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscriptengine.h"
#include "interface/kypanesettings.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kypropertylistview.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QJSEngine>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the refresh events that reach the pane, whoever posted them.
class KyRefreshCounter : public QObject
{
public:
    // Counting starts here, so a test that wants to begin at zero first delivers what is already
    // posted. Qt drops the filter when the counter is destroyed, and each test declares its
    // counter after the pane, so the counter goes first.
    explicit KyRefreshCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type))
            ++count;
        // False passes the event on to the pane. True would swallow it, and the captions and
        // editors checked after each count would never change.
        return false;
    }
};

// The scene takes the node, so no test deletes it; clearing the scene at the end of the test gets
// rid of it.
KyNode* kyAddNode(const QString& label)
{
    auto* node = new KyNode;
    node->setLabel(label);
    kyScene->addNode(node);
    return node;
}

// The path and the hidden flag are set after the property has joined the node. On a node the pane
// already shows, one call therefore makes several changes in a row, and the tests expect a single
// refresh that reads the finished property. The label also forms the internal name: "Scale"
// becomes "TestScale".
KyFloatProperty* kyAddFloat(KyNode* node, const QString& label, const QString& path, bool hidden = false)
{
    // A name of its own: a node may have a property of that label already.
    auto* prop = new KyFloatProperty(QStringLiteral("Test") + label, true, true, 1.0f);
    prop->setLabel(label);
    node->addProperty(prop);
    prop->setPath(path);
    prop->setHidden(hidden);
    return prop;
}

// The editors of the list that edit prop; the list empties the editors it keeps for reuse, and
// an editor in a closed group is hidden but still in the list.
QList<KyPropertyWgt*> kyEditorsOf(const KyPropertiesPane& pane, const KyProperty* prop)
{
    QList<KyPropertyWgt*> editors;
    // findChildren searches the whole depth of the tree, so editors nested inside groups and
    // sub-groups are found as well.
    for (KyPropertyWgt* editor : pane.getListView()->widget()->findChildren<KyPropertyWgt*>()) {
        // One editor can hold the like properties of several nodes, so all of its properties are
        // compared, not just the first.
        for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();) {
            if (it.next() == prop)
                editors << editor;
        }
    }
    return editors;
}

// Editors in use: each holds at least one property.
int kyShownEditors(const KyPropertiesPane& pane)
{
    // Widgets kept for reuse hold no property and add 0, so the result can be 0 while the list
    // still owns editor widgets.
    int shown = 0;
    for (KyPropertyWgt* editor : pane.getListView()->widget()->findChildren<KyPropertyWgt*>())
        shown += editor->getNumProperties() > 0 ? 1 : 0;
    return shown;
}

// Everything is deselected before the nodes are selected one by one, so one call can change the
// selection several times. An empty list leaves nothing selected.
void kySelectOnly(const QList<KyNode*>& nodes)
{
    kyScene->selectAllNodes(false);
    for (KyNode* node : nodes)
        node->select(true);
}

// A running core with an empty scene and a pane of the test's own.
void kyRunPane(const std::function<void(KyPropertiesPane&)>& body)
{
    // Set inside the callback, so a run that succeeds without ever calling it still fails the
    // test.
    bool ran = false;
    KyAppTestCore core;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyPropertiesPane pane;
        pane.resize(300, 400);
        // Delivers whatever building and resizing the pane posted, so that the body does not count
        // it as its own.
        QCoreApplication::sendPostedEvents();
        body(pane);
        // The scene is emptied while the pane still exists, and the next line delivers any refresh
        // this posts before the pane goes. An ASSERT that fails in the body returns from the body
        // alone, so this cleanup still runs.
        kyScene->clear();
        QCoreApplication::sendPostedEvents();
    }));
    EXPECT_TRUE(ran);
}

QJSValue kyScriptOn(KyPropertiesPane& pane, const QString& code)
{
    // Comes before newQObject because the JavaScript engine otherwise takes ownership of an object
    // without a parent and may delete it, and this pane lives on the stack.
    KyScriptOwnership::keep(&pane);
    QJSEngine* js = kyScriptEngine->getInterpreter();
    // The global stays set after the call; the next call replaces it with its own pane.
    js->globalObject().setProperty(QStringLiteral("pane"), js->newQObject(&pane));
    // A script that throws does not stop the test: evaluate returns the error as its value, and
    // the caller has to look at it.
    return js->evaluate(code);
}

} // namespace

TEST(KyPropertiesPane, IsBuiltWithItsTitleLabelsAndList)
{
    kyRunPane([](KyPropertiesPane& pane) {
        EXPECT_EQ(pane.objectName(), QStringLiteral("Parameters"));
        EXPECT_EQ(pane.minimumSize(), QSize(200, 150));
        KyPropertyListView* list = pane.findChild<KyPropertyListView*>(QStringLiteral("PropertiesList"));
        // The lookup by object name, which code outside the plug-in uses, and the accessor must
        // give the same list. It is an ASSERT because the pointer is used right after.
        ASSERT_EQ(list, pane.getListView());
        EXPECT_EQ(list->minimumSize(), QSize(200, 150));
        QStringList texts;
        // Direct children only, so that labels inside the list's editors stay out. They come in
        // the order they were added to the pane: the fixed caption first, then the name.
        for (QLabel* label : pane.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts << label->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Selected Item:"), QStringLiteral("<None>")}));
        EXPECT_EQ(pane.getOptionsMenuVersion(), 2);
    });
}

TEST(KyPropertiesPane, TheCaptionNamesTheSelection)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        KyNode* ball = kyAddNode(QStringLiteral("Ball"));
        auto* jane = new KySkeleton;
        jane->setLabel(QStringLiteral("Jane"));
        auto* hand = new KyBone;
        hand->setLabel(QStringLiteral("Left Hand"));
        // The bone is tied to its skeleton from both sides, and both nodes then join the scene so
        // that either can be selected. The case for the hand expects the skeleton's label in front
        // of the bone's own.
        hand->setParent(jane);
        jane->addNodeChild(hand);
        kyScene->addNode(jane);
        kyScene->addNode(hand);
        const struct
        {
            QList<KyNode*> selected;
            const char* caption;
        } cases[] = {
            {{}, "<None>"},
            {{box}, "Box"},
            {{hand}, "Jane : Left Hand"},
            {{jane}, "Jane"},
            {{box, ball}, "<Multiple>"},
        };
        // The cases run one after another on the same pane, so each also checks that nothing of
        // the previous selection remains. With box and ball the name gives way to "<Multiple>",
        // yet editors are still expected.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            kySelectOnly(c.selected);
            pane.refresh();
            EXPECT_EQ(pane.getNameLabel()->text(), QString::fromLatin1(c.caption));
            if (c.selected.isEmpty())
                EXPECT_EQ(kyShownEditors(pane), 0);
            else
                EXPECT_GT(kyShownEditors(pane), 0);
        }

        // A shown node renamed: its label change posts the refresh that reads the caption again.
        kySelectOnly({box});
        pane.refresh();
        box->setLabel(QStringLiteral("Crate"));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Crate"));
    });
}

TEST(KyPropertiesPane, LikePropertiesOfTwoSelectedNodesShareOneEditor)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* first = kyAddNode(QStringLiteral("First"));
        KyNode* second = kyAddNode(QStringLiteral("Second"));
        // Label and path agree while the nodes differ, which is what lets the two properties share
        // an editor.
        KyFloatProperty* a = kyAddFloat(first, QStringLiteral("Scale"), QStringLiteral("/Transform"));
        KyFloatProperty* b = kyAddFloat(second, QStringLiteral("Scale"), QStringLiteral("/Transform"));
        kySelectOnly({first, second});
        pane.refresh();
        const QList<KyPropertyWgt*> editors = kyEditorsOf(pane, a);
        ASSERT_EQ(editors.size(), 1);
        // Both lookups must return the same single widget; two separate editors that look alike
        // would fail here.
        EXPECT_EQ(kyEditorsOf(pane, b), editors);
        EXPECT_EQ(editors.first()->getNumProperties(), 2);
    });
}

TEST(KyPropertiesPane, SelectionBurstsAndTreeChangesPostOneRefresh)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        KyNode* ball = kyAddNode(QStringLiteral("Ball"));
        QCoreApplication::sendPostedEvents();
        KyRefreshCounter refreshes(&pane);
        // Odd turns select the box, so the last one, i = 9, leaves the box selected. The ten calls
        // make at least ten selection changes, but just one event may reach the pane.
        for (int i = 0; i < 10; ++i)
            kySelectOnly({i % 2 ? box : ball});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 1);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Box"));

        // A property added to the shown node gets its editor from the one refresh that follows.
        KyFloatProperty* added = kyAddFloat(box, QStringLiteral("Added"), QStringLiteral("/Extra"));
        QCoreApplication::sendPostedEvents();
        // The counter is not reset: one refresh from the burst and one for the new property make
        // 2.
        EXPECT_EQ(refreshes.count, 2);
        EXPECT_EQ(kyEditorsOf(pane, added).size(), 1);

        // Whoever posts the refresh event, the pane refreshes.
        kySelectOnly({});
        QCoreApplication::sendPostedEvents();
        kySelectOnly({ball});
        // This event comes on top of the one the pane posts for the selection, so the caption is
        // checked here and not the count.
        QCoreApplication::postEvent(&pane, new KyPrivateRefreshEvent);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Ball"));
    });
}

TEST(KyPropertiesPane, NothingRefreshesWhileASceneLoadsAndOnceAfterIt)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        QCoreApplication::sendPostedEvents();
        KyRefreshCounter refreshes(&pane);
        // The signal is emitted by hand to put the pane in its loading state; no file is read.
        emit kyScene->sceneLoadStarting();
        kySelectOnly({box});
        kyAddFloat(box, QStringLiteral("Loaded"), QStringLiteral("/Extra"));
        // Even a direct call must do nothing during a load, which is why the caption below still
        // reads "<None>".
        pane.refresh();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 0);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("<None>"));
        // The end of the load brings a single refresh, which catches up with the selection and the
        // property added in the meantime.
        emit kyScene->sceneLoaded();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 1);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Box"));
    });
}

TEST(KyPropertiesPane, BeforeTheApplicationRunsSelectionChangesPostNothing)
{
    KyAppTestCore core;
    // Initialised but not run: the scene exists while isRunning() is still false, the state this
    // test is about.
    ASSERT_TRUE(core.init());
    ASSERT_FALSE(kyApp->isRunning());
    KyNode* box = kyAddNode(QStringLiteral("Box"));
    box->select(true);
    {
        // Made with the box selected: the first resize fills the list.
        KyPropertiesPane pane;
        // Its count must still be 0 after the list has filled, which shows that the first fill
        // comes without a refresh event.
        KyRefreshCounter refreshes(&pane);
        EXPECT_EQ(kyShownEditors(pane), 0);
        pane.resize(300, 400);
        pane.show();
        QCoreApplication::sendPostedEvents();
        EXPECT_GT(kyShownEditors(pane), 0);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Box"));

        KyNode* ball = kyAddNode(QStringLiteral("Ball"));
        kySelectOnly({ball});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 0);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Box"));
        // A direct call works before the application runs; it is the posting on selection changes
        // that waits for it.
        pane.refresh();
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Ball"));
    }
    // Here the pane has already gone with its block, so the box and the ball are removed with
    // nothing showing them.
    kyScene->clear();
}

TEST(KyPropertiesPane, ADeletedShownNodeLeavesTheListAtOnce)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        KyFloatProperty* scale = kyAddFloat(box, QStringLiteral("Scale"), QStringLiteral("/Transform"));
        kySelectOnly({box});
        pane.refresh();
        ASSERT_EQ(kyEditorsOf(pane, scale).size(), 1);
        KyRefreshCounter refreshes(&pane);
        int freed = 0;
        // Outside an undo step the scene frees the node it removes.
        QObject::connect(box, &QObject::destroyed, &refreshes, [&]() { ++freed; });
        // After this line box and scale point to freed memory; the rest of the test must not touch
        // them.
        kyScene->removeNode(box);
        // Without the deletion the checks below would prove nothing, so the test stops here if the
        // node is still alive.
        ASSERT_EQ(freed, 1);
        // Before the refresh arrives the list holds nothing of the freed node, also when painted.
        EXPECT_EQ(kyShownEditors(pane), 0);
        pane.show();
        // repaint() paints at once, before the posted refresh is delivered, so the list is drawn
        // in the state between the removal and the refresh.
        pane.repaint();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(refreshes.count, 1);
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("<None>"));
        EXPECT_EQ(kyShownEditors(pane), 0);

        // A scene cleared while a refresh is pending: the refresh shows the empty scene.
        KyNode* ball = kyAddNode(QStringLiteral("Ball"));
        kySelectOnly({ball});
        pane.refresh();
        kySelectOnly({});
        kySelectOnly({ball});
        kyScene->clear();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("<None>"));
        EXPECT_EQ(kyShownEditors(pane), 0);
    });
}

TEST(KyPropertiesPane, ShowHiddenRebuildsOnceAndIsKeptInTheSettings)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        KyFloatProperty* secret = kyAddFloat(box, QStringLiteral("Secret"), QStringLiteral("/Hidden"), true);
        kySelectOnly({box});
        pane.refresh();
        EXPECT_TRUE(kyEditorsOf(pane, secret).isEmpty());

        QList<bool> changes;
        QObject::connect(&pane, &KyPropertiesPane::showingHiddenChanged, [&](bool on) { changes << on; });
        // A script error would come back as an object, which converts to true, so a failed call
        // cannot pass for "not showing".
        EXPECT_FALSE(kyScriptOn(pane, QStringLiteral("pane.showingHidden()")).toBool());
        // The second call changes nothing and must not signal, so the recorded changes stay at one
        // entry.
        kyScriptOn(pane, QStringLiteral("pane.showHidden(true); pane.showHidden(true);"));
        EXPECT_EQ(changes, QList<bool>{true});
        EXPECT_TRUE(pane.showingHidden());
        // No posted events are delivered in between: the list is rebuilt within the showHidden
        // call itself.
        EXPECT_EQ(kyEditorsOf(pane, secret).size(), 1);

        KyPaneSettings saved;
        pane.saveSettings(saved);
        // The fallback is the opposite of the expected value, here and in the later check, so a
        // missing entry fails instead of passing by chance.
        EXPECT_TRUE(saved.getBoolValue(QStringLiteral("ShowHidden"), false));
        kyScriptOn(pane, QStringLiteral("pane.toggleShowHidden()"));
        EXPECT_EQ(changes, (QList<bool>{true, false}));
        EXPECT_TRUE(kyEditorsOf(pane, secret).isEmpty());
        pane.saveSettings(saved);
        EXPECT_FALSE(saved.getBoolValue(QStringLiteral("ShowHidden"), true));

        KyPaneSettings restored;
        restored.setBoolValue(QStringLiteral("ShowHidden"), true);
        pane.restoreSettings(restored);
        EXPECT_TRUE(pane.showingHidden());
        EXPECT_EQ(kyEditorsOf(pane, secret).size(), 1);
        // Settings without the entry turn the option off, although it was on just before.
        pane.restoreSettings(KyPaneSettings());
        EXPECT_FALSE(pane.showingHidden());
    });
}

TEST(KyPropertiesPane, TheShowHiddenActionWarnsWithoutThePane)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyShowHiddenPropAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Show Hidden Properties"));
    EXPECT_EQ(action.getDescription(), QStringLiteral("Toggle the display of hidden properties in the Parameters tab"));
    EXPECT_EQ(action.getActionGroup(), QStringLiteral("Parameters"));
    EXPECT_TRUE(action.isCheckable());
    // Created before init() so that it is in place when the first warning is given.
    KyMessageCatcher catcher;
    action.init();
    EXPECT_TRUE(catcher.hasWarning(
        QStringLiteral("No KyPropertiesPane instance could be found in KyShowHiddenPropAction::init()")));
    catcher.clear();
    // Triggering goes through the action's own executeAction(), which must also cope with the
    // missing pane and names itself in its warning.
    action.trigger();
    EXPECT_TRUE(catcher.hasWarning(
        QStringLiteral("No KyPropertiesPane instance could be found in KyShowHiddenPropAction::executeAction()")));
}

TEST(KyPropertiesPane, TheOptionsMenuHoldsThePoseCommandsInOrder)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyActionMenu menu;
        pane.buildOptionsMenu(&menu);
        // Each item as text: "-" a separator, a class name, or a sub-menu's title with its items.
        std::function<QString(const KyActionMenu*)> describe = [&](const KyActionMenu* m) {
            QStringList items;
            for (int i = 0; i < m->getNumItems(); ++i) {
                const KyActionMenuItem* item = m->getItem(i);
                switch (item->type()) {
                case KyActionMenuItem::Separator:
                    items << QStringLiteral("-");
                    break;
                case KyActionMenuItem::SubMenu:
                    // Sub-menus are described by the same function, giving for example
                    // "Limits[KyLimitsOnAction KyLimitsOffAction]". A lambda held in auto could
                    // not call itself this way, hence the std::function.
                    items << item->getSubMenuLabel() + QLatin1Char('[') + describe(item->getSubMenu()) +
                                 QLatin1Char(']');
                    break;
                default:
                    items << item->getAction();
                }
            }
            return items.join(QLatin1Char(' '));
        };
        // Counts the top level alone: six sub-menus, three actions and four separators.
        EXPECT_EQ(menu.getNumItems(), 13);
        // Each %1 takes the verb, so "Zero" gives KyZeroFigureAction, KyZeroFigurePoseAction and
        // so on. The title "Clear Animation" goes with the verb "ClearKeys".
        const auto five = [](const char* verb) {
            return QStringLiteral("Ky%1FigureAction Ky%1FigurePoseAction Ky%1FigureMorphsAction - "
                                  "Ky%1SelectedItemsAction Ky%1TransformsAction")
                .arg(QLatin1String(verb));
        };
        EXPECT_EQ(describe(&menu),
                  QStringLiteral("Memorize[%1] Restore[%2] Zero[%3] Clear Animation[%4] - "
                                 "Limits[KyLimitsOnAction KyLimitsOffAction] "
                                 "Lock[KyLockNodeAction KyUnlockNodeAction - KyLockMorphsAction KyUnlockMorphsAction - "
                                 "KyLockTransformsAction KyUnlockTransformsAction] - KySymmetryAction - "
                                 "KyMoveToFloorAction - KyShowHiddenPropAction")
                      .arg(five("Memorize"), five("Restore"), five("Zero"), five("ClearKeys")));
    });
}

TEST(KyPropertiesPane, PastTheEditorLimitTheRestIsLeftOutAndThePaneGoesOn)
{
    kyRunPane([](KyPropertiesPane& pane) {
        KyNode* crowd = kyAddNode(QStringLiteral("Crowd"));
        QList<KyFloatProperty*> props;
        // The labels differ, "Value 0" to "Value 599", so no two of these properties can share an
        // editor and 600 are asked for.
        for (int i = 0; i < 600; ++i)
            props << kyAddFloat(crowd, QStringLiteral("Value %1").arg(i), QStringLiteral("/Many"));
        kySelectOnly({crowd});
        pane.refresh();
        // A second refresh over the limit must not log the message again; the log check below
        // expects it exactly once.
        pane.refresh();
        int edited = 0;
        for (KyFloatProperty* prop : std::as_const(props))
            edited += kyEditorsOf(pane, prop).size();
        // The node's own float properties take editors of the same pool.
        EXPECT_LE(edited, 513);
        // A lower bound as well, so that a pane which gave up and showed few or no editors would
        // not pass.
        EXPECT_GT(edited, 400);
        // Writes out the buffered log first, so that the lines read next include the message.
        kyApp->flushLogBuffer();
        EXPECT_EQ(KyAppTest::logLines().count(QStringLiteral("Parameters list maximum size has been exceeded!")), 1);

        // The pane still follows the selection.
        KyNode* box = kyAddNode(QStringLiteral("Box"));
        KyFloatProperty* scale = kyAddFloat(box, QStringLiteral("Scale"), QStringLiteral("/Transform"));
        kySelectOnly({box});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(pane.getNameLabel()->text(), QStringLiteral("Box"));
        // Shows that the editors taken by the crowd are free again for the next selection.
        EXPECT_EQ(kyEditorsOf(pane, scale).size(), 1);
    });
}
