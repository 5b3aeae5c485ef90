// The plug-in as a core loads it: its description, its factories in order and their classes, and
// in a core with its main window the pane, its options menu, its actions and the Reset Pose button.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyelementdata.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtQml/QJSEngine>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Puts the library into the test home's plugins folder and its content into a Posivex folder
// beside it. This has to run before a core starts, since the core finds the plug-in there. The
// function returns void because the ASSERT macros leave with a plain return.
void kyPosivexInstall()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), folder + QStringLiteral("/kyposivex.so")));
    const QDir content(QString::fromUtf8(KY_POSIVEX_CONTENT));
    QDir().mkpath(folder + QStringLiteral("/Posivex"));
    // Only files directly in the content folder are copied; entryList does not go into subfolders.
    for (const QString& file : content.entryList(QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(content.filePath(file), folder + QStringLiteral("/Posivex/") + file));
}

// Returns the first state line that sets the flag, with its leading tab and without the newline,
// or a null string when no line has it. Callers therefore compare with the tab included.
QString kyStateLine()
{
    KyScript script(nullptr);
    emit kyApp->saveStateScript(&script);
    const QStringList lines = script.getCode().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("o_posivexPane.setUseMDS")))
            return line;
    }
    return QString();
}

// Runs body in a core with its main window and the plug-in loaded, with the window and the pane,
// on the X server the tests run under, as a user's program runs: the window is painted whenever
// events go through, also during a scene load.
void kyPosivexInMainWindow(const std::function<void(KyMainWindow*, KyPane*)>& body)
{
    kyPosivexInstall();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Qt reads this variable when the application object is created, so it must be set before the
    // core exists. Without a DISPLAY the platform stays as the test run chose it.
    if (qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Declared before the core, the guard is destroyed after it, so the variable is put back only
    // once the core is gone, also when the function is left early.
    const auto restore = qScopeGuard([&]() { qputenv("QT_QPA_PLATFORM", platform); });
    // If the core never called the function passed to run, none of the checks in it could fail.
    // The flag turns that case into a failure.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        // The plug-in's own classes, which the test's copies cannot cast to: reached by name.
        KyPane* pane = window->getPaneMgr()->findPane("Posivex");
        ASSERT_NE(pane, nullptr);
        body(window, pane);
    }));
    EXPECT_TRUE(ran);
}

} // namespace

TEST(KyPosivexPlugin, ACoreLoadsItWithItsDescriptionAndFactoriesInOrder)
{
    // The list is compared as a whole, so one more exported function, or the same two in another
    // order, fails the test.
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_POSIVEX_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyPosivexInstall();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // With exactly one plug-in loaded, index 0 is certain to be this one.
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Posivex"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("Product Page<br><a href='%1/KinetropeREADME.htm'>Product ReadMe</a>")
                  .arg(kyApp->getDocumentationPath().toHtmlEscaped()))
        << "without a web site the product page is plain text";
    // The rows are compared with the factories by position, so their order is part of the check. A
    // row with a null text has its class, identifier and base checked but creates no object in the
    // loop.
    const struct
    {
        const char* className;
        KyGUID id;
        const char* base;
        const char* text;
        const char* description;
    } expected[] = {
        {"Posivex", KyGUID::fromString(QStringLiteral("A88B36C5-EE72-4634-818B-B3CABF75308F")), "KyPane", nullptr, nullptr},
        {"PosivexPaneAction", KyGUID::fromString(QStringLiteral("A04487CA-560E-4fa7-94BC-E06A4CAEB722")), "KyPaneAction", nullptr, nullptr},
        {"PosivexPinAction", KyGUID::fromString(QStringLiteral("3AF0CAEA-65B8-415e-80D3-736C632D4DC9")), "KyAction", "Toggle Pins",
         "Toggle the pins of all selected figure nodes"},
        {"PosivexUnPinAction", KyGUID::fromString(QStringLiteral("38E6FE50-E5BE-44ce-A440-9033C3A0BC9B")), "KyAction", "Clear Pins",
         "Remove all the pins of the selected figure"},
        {"PosivexDrawStyle", KyGUID::fromString(QStringLiteral("A1DF90F5-1551-4135-9062-D055B496753C")), "KyAction", "Use Manipulation Draw Style",
         "Enable or disable the use of the 'Manipulation Draw Style' in Posivex"},
        {"KyEasyPosingTool", KyGUID::fromString(QStringLiteral("75EA195C-8BB1-4b3d-86C5-E9279E293717")), "KyTransformTool", nullptr, nullptr},
        {"KyEasyPosingToolAction", KyGUID::fromString(QStringLiteral("05273A13-438E-4f0b-A270-80ABF6EFBA25")), "KyViewToolAction", nullptr, nullptr},
        {"KyEasyPoseData", KyGUID::fromLegacyClassID(2837), "KyElementData", nullptr, nullptr},
    };
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    // This has to stop the test on a mismatch: the loop runs over the factories and indexes the
    // table with the same number, so one factory too many would read past its end.
    ASSERT_EQ(factories.size(), int(std::size(expected)));
    for (int i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(factories.at(i)->className(), expected[i].className);
        EXPECT_EQ(factories.at(i)->classID(), expected[i].id);
        EXPECT_TRUE(factories.at(i)->inherits(expected[i].base));
        // A factory given an argument it does not take returns null and no half-made object; the
        // same factories make their objects when called without arguments.
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
        if (!expected[i].text)
            continue;
        // Nothing else takes over the created action, so the smart pointer deletes it at the end
        // of each pass. The cast goes to the shared base KyAction; the plug-in's own class is
        // known here only by its name.
        std::unique_ptr<QObject> made(factories.at(i)->createInstance());
        auto* action = qobject_cast<KyAction*>(made.get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(expected[i].text));
        EXPECT_EQ(action->getDescription(), QLatin1String(expected[i].description));
        EXPECT_EQ(action->getActionGroup(), QStringLiteral("Posivex"));
    }
    // Scenes with Kinetrope data read it through this factory: data named as the scene file
    // names it, with the stiffness a bone has before any file gives it one.
    std::unique_ptr<QObject> data(factories.last()->createInstance());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->objectName(), QStringLiteral("Kinetrope"));
    // Starting from 0 shows that the 25 really comes from the call. The object is the last
    // factory's, which the table above has just confirmed to be the pose data.
    float stiffness = 0.0f;
    ASSERT_TRUE(QMetaObject::invokeMethod(data.get(), "getStiffness", Q_RETURN_ARG(float, stiffness)));
    EXPECT_FLOAT_EQ(stiffness, 25.0f);
}

TEST(KyPosivexPlugin, ASceneWithKinetropeDataLoadsThroughItsLegacyIdentifier)
{
    kyPosivexInMainWindow([](KyMainWindow*, KyPane*) {
        ASSERT_EQ(kyApp->getNumPlugins(), 1);
        // The factory is looked up by its legacy identifier and not by its position, so this test
        // does not depend on the order of the factories.
        const KyClassFactory* poseData = nullptr;
        for (QListIterator<KyClassFactory*> it = kyApp->getPlugin(0)->getFactories(); it.hasNext();) {
            const KyClassFactory* factory = it.next();
            if (factory->classID() == KyGUID::fromLegacyClassID(2837))
                poseData = factory;
        }
        ASSERT_NE(poseData, nullptr);
        auto* skeleton = new KySkeleton;
        skeleton->setName("boxman_1");
        kyScene->addNode(skeleton);
        const struct
        {
            // One bone is pinned and the other is not, so a load that gave every bone the same
            // state would fail for one of them.
            const char* name;
            bool pinned;
        } bones[] = {{"boxHip", true}, {"boxChest", false}};
        for (const auto& b : bones) {
            auto* bone = new KyBone;
            bone->setName(b.name);
            skeleton->addNodeChild(bone);
            kyScene->addNode(bone);
            // The plug-in's own class, which the test's copy cannot cast to: driven by name.
            auto* data = qobject_cast<KyElementData*>(poseData->createInstance());
            ASSERT_NE(data, nullptr);
            ASSERT_TRUE(QMetaObject::invokeMethod(data, "setPinned", Q_ARG(bool, b.pinned)));
            bone->addDataItem(data);
        }
        const QString file = KyTestHome::path() + QStringLiteral("/pinned.kav");
        ASSERT_EQ(kyScene->saveScene(file), 0u);
        // The scene is emptied and checked to be empty before the load, so the bones found later
        // can only come from the file. The skeleton pointer from above is not used again; the
        // bones are looked up by name.
        kyScene->clear();
        ASSERT_EQ(kyScene->findNode(QStringLiteral("boxHip")), nullptr);
        // The load lets events through, which paint the window while the scene fills.
        ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
        for (const auto& b : bones) {
            SCOPED_TRACE(b.name);
            KyNode* bone = kyScene->findNode(QLatin1String(b.name));
            ASSERT_NE(bone, nullptr);
            QObject* data = bone->findDataItem(QStringLiteral("Kinetrope"));
            ASSERT_NE(data, nullptr);
            // The class name shows that the load made the plug-in's own data and not some general
            // element data that merely bears the same name.
            EXPECT_STREQ(data->metaObject()->className(), "KyEasyPoseData");
            // Starts as the opposite of the expected value, so a call that returned nothing would
            // be noticed for both bones.
            bool pinned = !b.pinned;
            ASSERT_TRUE(QMetaObject::invokeMethod(data, "isPinned", Q_RETURN_ARG(bool, pinned)));
            EXPECT_EQ(pinned, b.pinned);
        }
    });
}

TEST(KyPosivexPlugin, TheDrawStyleActionStartsOnAndKeepsInStepWithThePaneAndItsMenu)
{
    kyPosivexInMainWindow([](KyMainWindow* window, KyPane* pane) {
        KyAction* drawStyle = window->getActionMgr()->findAction(QStringLiteral("PosivexDrawStyle"));
        ASSERT_NE(drawStyle, nullptr);
        EXPECT_TRUE(drawStyle->isCheckable());
        EXPECT_TRUE(drawStyle->isEnabled());
        EXPECT_TRUE(drawStyle->isChecked());
        EXPECT_EQ(kyStateLine(), QStringLiteral("\to_posivexPane.setUseMDS( true );"));
        // The trigger goes the way of a user's click: the check mark flips, and the flag behind it
        // changes too, as the state line written by the pane shows.
        drawStyle->trigger();
        EXPECT_FALSE(drawStyle->isChecked());
        EXPECT_EQ(kyStateLine(), QStringLiteral("\to_posivexPane.setUseMDS( false );"));
        // A script sets the flag as the configuration script does; the check mark follows.
        const QJSValue set = kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getPaneMgr().findPane( \"Posivex\" ).setUseMDS( true );"));
        // The interpreter throws no C++ exception; a script error comes back as the returned
        // value, so it has to be asked for.
        EXPECT_FALSE(set.isError()) << set.toString().toStdString();
        EXPECT_TRUE(drawStyle->isChecked());
        // The options menu shows the action; building it sets the check mark from the flag.
        const auto holds = [](KyActionMenu* menu) {
            QStringList actions;
            // Compares the items by action name, since a menu item holds the name of its action
            // and not the action itself.
            for (int i = 0; i < menu->getNumItems(); ++i)
                actions << menu->getItem(i)->getAction();
            return actions.contains(QStringLiteral("PosivexDrawStyle"));
        };
        ASSERT_NE(pane->getOptionsMenu(), nullptr);
        EXPECT_TRUE(holds(pane->getOptionsMenu()));
        // setChecked moves the mark without triggering the action, so the flag stays true from the
        // script above and the two now disagree. Building a menu has to set the mark back to true.
        drawStyle->setChecked(false);
        KyActionMenu fresh;
        pane->buildOptionsMenu(&fresh);
        EXPECT_TRUE(holds(&fresh));
        EXPECT_TRUE(drawStyle->isChecked());
        kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("MainWindow.getPaneMgr().findPane( \"Posivex\" ).setUseMDS( false );"));
        EXPECT_FALSE(drawStyle->isChecked());
    });
}

TEST(KyPosivexPlugin, ThePinActionsDoNothingWhileAnotherToolIsActive)
{
    kyPosivexInMainWindow([](KyMainWindow* window, KyPane*) {
        auto* skeleton = new KySkeleton;
        kyScene->addNode(skeleton);
        auto* bone = new KyBone;
        skeleton->addNodeChild(bone);
        kyScene->addNode(bone);
        // The bone is selected so that the actions would have something to pin; that nothing
        // happens is then due to the active tool and not to an empty selection.
        bone->select(true);
        kyUndoStack->clearAll();
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports->getActiveTool(), nullptr);
        // The name is copied before the actions run, to show afterwards that neither of them
        // switched to another tool.
        const QString active = QLatin1String(viewports->getActiveTool()->metaObject()->className());
        for (const char* name : {"PosivexPinAction", "PosivexUnPinAction"}) {
            KyAction* action = window->getActionMgr()->findAction(QLatin1String(name));
            ASSERT_NE(action, nullptr) << name;
            action->trigger();
            // An empty history is the sign that the action did nothing: it was cleared just
            // before, and no step may appear after either action.
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << name;
            EXPECT_TRUE(bone->isSelected()) << name;
            EXPECT_EQ(QLatin1String(viewports->getActiveTool()->metaObject()->className()), active) << name;
        }
    });
}

TEST(KyPosivexPlugin, WhileKinetropeIsActiveThePinActionsPinAndFreeTheSelectedBones)
{
    kyPosivexInMainWindow([](KyMainWindow* window, KyPane*) {
        auto* skeleton = new KySkeleton;
        skeleton->setName("boxman_1");
        skeleton->setLabel(QStringLiteral("Boxman"));
        auto* bone = new KyBone;
        bone->setName("boxHip");
        bone->setLabel(QStringLiteral("Hip"));
        skeleton->addNodeChild(bone);
        // The figure added is selected: the pane has the tool build its model for it, which
        // gives the bone its pose data.
        kyScene->addNode(skeleton);
        kyScene->addNode(bone);
        kyScene->setPrimarySelection(bone);
        // Besides being the primary selection the bone gets its own selected flag, the state the
        // pin actions are meant to work on.
        bone->select(true);
        // The plug-in's own pose data, which the test's copy cannot cast to: asked by name.
        const auto pinned = [](KyNode* node) {
            QObject* data = node ? node->findDataItem(QStringLiteral("Kinetrope")) : nullptr;
            bool on = false;
            // EXPECT is used because the lambda returns a value, which ASSERT does not allow.
            // Missing data is thus recorded as a failure and cannot pass for an unpinned bone,
            // though false is returned.
            EXPECT_NE(data, nullptr);
            if (data)
                EXPECT_TRUE(QMetaObject::invokeMethod(data, "isPinned", Q_RETURN_ARG(bool, on)));
            return on;
        };
        // The pose data must already be there before the posing tool becomes active; selecting the
        // figure is enough to create it.
        EXPECT_FALSE(pinned(bone));
        KyViewportMgr* viewports = window->getViewportMgr();
        KyViewTool* kinetrope = viewports->findTool("KyEasyPosingTool");
        ASSERT_NE(kinetrope, nullptr);
        // The pin actions work only while this tool is active, so it is made active and checked
        // before they are triggered.
        viewports->setActiveTool(kinetrope);
        ASSERT_EQ(viewports->getActiveTool(), kinetrope);
        KyAction* pin = window->getActionMgr()->findAction(QStringLiteral("PosivexPinAction"));
        KyAction* unPin = window->getActionMgr()->findAction(QStringLiteral("PosivexUnPinAction"));
        ASSERT_NE(pin, nullptr);
        ASSERT_NE(unPin, nullptr);
        // The pin action toggles: the first trigger pins the bone and the second frees it. The
        // third pins it again so that the clear action has a pin to remove.
        pin->trigger();
        EXPECT_TRUE(pinned(bone));
        pin->trigger();
        EXPECT_FALSE(pinned(bone));
        pin->trigger();
        unPin->trigger();
        EXPECT_FALSE(pinned(bone));
    });
}

TEST(KyPosivexPlugin, ResetPoseRestoresTheFigureThenItsMorphsEachOneStep)
{
    kyPosivexInMainWindow([](KyMainWindow*, KyPane* pane) {
        auto* skeleton = new KySkeleton;
        skeleton->setName(QStringLiteral("boxman_1").toUtf8().constData());
        skeleton->setLabel(QStringLiteral("Boxman"));
        kyScene->addNode(skeleton);
        auto* head = new KyBone;
        head->setLabel(QStringLiteral("Head"));
        skeleton->addNodeChild(head);
        kyScene->addNode(head);
        head->setObject(new KyObject);
        auto* smile = new KyMorph;
        smile->setLabel(QStringLiteral("ctrlSmile"));
        // The default of 0.1 differs from both 0 and the 0.8 set later, so the reset can be told
        // apart from a value simply set to zero or left alone.
        smile->getValueChannel()->setDefaultValue(0.1f);
        head->getObject()->addModifier(smile);
        kyScene->setPrimarySelection(head);
        // The body template's point for the head page leads to the head template, which has the
        // smile.
        auto* selector = pane->findChild<QWidget*>(QStringLiteral("BoneSelector"));
        ASSERT_NE(selector, nullptr);
        // Press and release are sent directly to the selector at (160, 20), where the installed
        // body template has its point for the head page. If that template is laid out anew, this
        // position has to follow.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(160, 20), QPointF(selector->mapToGlobal(QPoint(160, 20))), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(selector, &click);
        }
        head->getXRotControl()->setValue(40.0f);
        smile->getValueChannel()->setValue(0.8f);
        // Setting up the scene and changing the values may leave undo steps; without clearing them
        // the count of two below would not belong to the reset alone.
        kyUndoStack->clearAll();
        QPushButton* reset = nullptr;
        // The pane may hold several push buttons, so the right one is chosen by its text and not
        // by taking the first.
        for (QPushButton* button : pane->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Reset Pose"))
                reset = button;
        }
        ASSERT_NE(reset, nullptr);
        reset->click();
        EXPECT_FLOAT_EQ(head->getXRotControl()->getValue(), 0.0f) << "the figure's pose restored";
        EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.1f) << "the template's morph to its default";
        // Two steps are expected: one for the figure's pose, which takes the rotation from 40 to
        // 0, and one for the morphs, which takes the smile from 0.8 to 0.1.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
        // A single undo takes back the newest step. The smile returns to 0.8 while the rotation
        // stays at 0, which shows that the figure was restored first and the morphs after it.
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.8f);
        EXPECT_FLOAT_EQ(head->getXRotControl()->getValue(), 0.0f);
    });
}

TEST(KyPosivexPlugin, ThePaneActionShowsAndHidesThePane)
{
    kyPosivexInMainWindow([](KyMainWindow* window, KyPane* pane) {
        KyAction* action = window->getActionMgr()->findAction(QStringLiteral("PosivexPaneAction"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isCheckable());
        // Two passes cover both directions whatever the pane's state at the start: one trigger
        // shows it and the other hides it.
        for (int i = 0; i < 2; ++i) {
            // isVisibleTo asks whether the pane would show if the window did, so the answer does
            // not depend on the window itself being visible.
            const bool shown = pane->isVisibleTo(window);
            action->trigger();
            // The change need not be complete when trigger returns, so the test waits for it, up
            // to a limit. The check mark is compared only after that.
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return pane->isVisibleTo(window) != shown; }, 10000)) << i;
            EXPECT_EQ(action->isChecked(), pane->isVisibleTo(window)) << i;
        }
    });
}
