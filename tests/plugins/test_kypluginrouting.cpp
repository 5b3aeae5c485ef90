// Routing of the registered factories to the managers by base class, the lookups that keep the
// built-in classes first, and the script object factory over the plug-in's classes.
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kybase.h"
#include "base/kyclassfactory.h"
#include "base/kyplugin.h"
#include "base/kyscriptownership.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "general/kyscriptcontext.h"
#include "general/kyscriptengine.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "render/kyrendermgr.h"

#include "kyplugintestsupport.h"
#include "kytesthome.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that the core hands each registered class factory to the manager of its base class, and
// that built-in classes win over plug-in classes of the same name or identifier. start() installs
// the routing plug-in and starts the core with or without an interface; the expect helpers then
// compare the managers' class lists with a table for the plug-in's classes and with fixed name
// lists for the core's own. Later tests create the plug-in's classes from scripts and follow who
// owns the objects. The routing checks go through the managers by number, so the order of the
// values matters.
enum KyPluginRoutingManager {
    KyRouteImport,
    KyRouteExport,
    KyRouteImage,
    KyRouteMultiMedia,
    KyRouteSaveFilter,
    KyRouteRender,
    KyRouteViewport,
    KyRoutePane,
    KyRouteAction,
    KyRouteNone
};

// Maps a manager's number to its list of classes. Any number without a case, KyRouteNone included,
// gives the action list, so callers have to stop before KyRouteNone.
const QList<const KyClassFactory*>& kyPluginRoutingList(int manager)
{
    switch (manager) {
    case KyRouteImport: return KyImportMgr::getClasses();
    case KyRouteExport: return KyExportMgr::getClasses();
    case KyRouteImage: return KyImageMgr::getClasses();
    case KyRouteMultiMedia: return KyMultiMediaMgr::getClasses();
    case KyRouteSaveFilter: return KySaveFilterMgr::getClasses();
    case KyRouteRender: return KyRenderMgr::getClasses();
    case KyRouteViewport: return KyViewportMgr::getClasses();
    case KyRoutePane: return KyPaneMgr::getClasses();
    default: return KyActionMgr::getClasses();
    }
}

// One class of the plug-in and the single manager that should receive it, or KyRouteNone if no
// manager should.
struct KyPluginRoutingCase
{
    const char* className;
    KyPluginRoutingManager manager;
    // True for a class that is routed only when the core runs with an interface.
    bool interface;
};

// Of the twenty rows, twelve are routed in every core, five only with an interface, and the last
// three never. Those three derive straight from QObject, so no base class leads them to a manager.
const KyPluginRoutingCase kyPluginRoutingCases[] = {
    {"KyTestRouteImporter", KyRouteImport, false},
    {"KyTestRouteExporter", KyRouteExport, false},
    {"KyTestRouteImageImporter", KyRouteImage, false},
    {"KyTestRouteImageExporter", KyRouteImage, false},
    {"KyTestRouteImageLayer", KyRouteImage, false},
    {"KyTestRouteImageBlend", KyRouteImage, false},
    {"KyTestRouteImageManip", KyRouteImage, false},
    {"KyTestRouteTexturePicker", KyRouteImage, false},
    {"KyTestRouteVideoExporter", KyRouteMultiMedia, false},
    {"KyTestRouteAudioImporter", KyRouteMultiMedia, false},
    {"KyTestRouteSaveFilter", KyRouteSaveFilter, false},
    {"KyTestRouteRenderer", KyRouteRender, false},
    {"KyTestRouteView", KyRouteViewport, true},
    {"KyTestRouteViewTool", KyRouteViewport, true},
    {"KyTestRouteDrawStyle", KyRouteViewport, true},
    {"KyTestRoutePane", KyRoutePane, true},
    {"KyTestRouteAction", KyRouteAction, true},
    {"KyTestRouteUnmatched", KyRouteNone, false},
    {"KyTestRouteSameId", KyRouteNone, false},
    {"KyTestRouteNothing", KyRouteNone, false},
};

} // namespace

// Starts a core with the routing plug-in as its only one and holds the checks that the tests
// share. The helpers only read the static lists of KyApp and the managers, so they are of use only
// after start().
class KyPluginRoutingFixture : public ::testing::Test
{
protected:
    void start(bool gui)
    {
        KyPluginTestSupport::install(KyTestHome::path(), {QStringLiteral("route.so")});
        // The last argument makes a slave core and is always the opposite of the interface flag.
        app = std::make_unique<KyApp>(m_argc, m_argv, gui, !gui);
        ASSERT_TRUE(app->init(gui, QString()));
        ASSERT_EQ(app->getNumPlugins(), 1);
    }
    // Ends the application while the argument members still exist. It does no harm after a test
    // that has already reset the pointer.
    void TearDown() override { app.reset(); }

    // The factory of a class of the routing plug-in (all of them come after the built-in ones).
    static const KyClassFactory* pluginFactory(const char* className)
    {
        // Searches from the end because a name can occur twice: "KyScript" is both a built-in
        // class and one of the plug-in's, and from the back the plug-in's comes first. An unknown
        // name gives null.
        for (int i = KyApp::getNumClassFactories() - 1; i >= 0; --i) {
            const KyClassFactory* factory = KyApp::getClassFactory(i);
            if (qstrcmp(factory->className(), className) == 0)
                return factory;
        }
        return nullptr;
    }

    // Checks each table row against all the managers, so a class that reaches a second manager
    // fails as well as one that misses its own.
    void expectRouted(bool gui)
    {
        for (const KyPluginRoutingCase& c : kyPluginRoutingCases) {
            const KyClassFactory* factory = pluginFactory(c.className);
            ASSERT_NE(factory, nullptr) << c.className;
            // The condition reads as "(gui or not an interface class)". Without an interface
            // KyTestRoutePane is expected nowhere, while KyTestRouteRenderer still belongs to the
            // render manager.
            const int expected = gui || !c.interface ? c.manager : KyRouteNone;
            for (int manager = KyRouteImport; manager < KyRouteNone; ++manager) {
                // Counting, rather than testing for presence, also catches a factory that was
                // handed over twice.
                EXPECT_EQ(kyPluginRoutingList(manager).count(factory), manager == expected ? 1 : 0)
                    << c.className << " manager " << manager;
            }
        }
    }

    // What each manager received of the core's own classes (those up to its movie writer, the
    // last of them), in the order received.
    static QStringList builtInRouted(int manager)
    {
        // Finds the index of the last class to consider. Factories behind it, the plug-in's among
        // them, are left out of the result. If the name were missing, the search would stop at the
        // final factory and include everything.
        int last = 0;
        while (last < KyApp::getNumClassFactories() - 1 &&
               qstrcmp(KyApp::getClassFactory(last)->className(), "KyAviExporter") != 0)
            ++last;
        QStringList names;
        // The outer loop runs over the manager's list, so the names come out in the order in which
        // the manager received them. The inner loop only tests whether the factory lies within the
        // core's range.
        for (const KyClassFactory* factory : kyPluginRoutingList(manager)) {
            for (int i = 0; i <= last; ++i) {
                if (KyApp::getClassFactory(i) == factory)
                    names << QString::fromLatin1(factory->className());
            }
        }
        return names;
    }

    // The core's built-in classes that reach a manager, in Order.
    void expectBuiltInsRouted(bool gui)
    {
        // Lists are compared as a whole, by length and order, so a new built-in class has to be
        // added at the place where the manager receives it, not just anywhere.
        const QStringList images = {
            "KyOpacityManip", "KyInvertManip",  "KyRotateManip",   "KyFlipManip",     "KyOffsetManip",
            "KyScaleManip",   "KyImageFileLayer", "KyImageColorLayer", "KyJpegImporter", "KyJpegExporter",
            "KyPngImporter",  "KyPngExporter",  "KyKSIImporter",   "KyKSIExporter",   "KyAlphaBlend",
            "KyAddBlend",     "KySubtractBlend", "KyMultiplyBlend", "KyTextureClear",  "KyTextureBrowser"};
        // The whole catalogue's actions, Orders 85 to 269, the time-line actions among them.
        const QStringList actions = {
            "KyNewAction", "KyOpenAction", "KyMergeAction", "KySaveAction", "KySaveAsSceneAction",
            "KyImportAction", "KyExportAction", "KyExitAction", "KyUndoAction", "KyRedoAction",
            "KyDeleteAction", "KyDeleteAllLightsAction", "KyDeleteAllCamerasAction", "KyBackdropAction",
            "KyAudioAction", "KyPreferencesAction", "KyCustomizeAction", "KySelectLayoutAction",
            "KySaveLayoutAction", "KyDeleteLayoutAction", "KySelectStyleAction", "KySaveStyleAction",
            "KyDeleteStyleAction", "KyCustomColorsAction", "KyRenderSettingsAction", "KyRenderAction",
            "KySaveLastRenderAction", "KySingleViewAction", "KySideBySideAction", "KyTopAndBottomAction",
            "KyFourViewsAction", "Ky2Right1LeftAction", "Ky2Top1BottomAction", "Ky2Left1RightAction",
            "Ky2Bottom1TopAction", "Ky3Right1LeftAction", "Ky3Top1BottomAction", "Ky3Left1RightAction",
            "Ky3Bottom1TopAction", "KyNewCameraAction", "KyNewPointLightAction", "KyNewDistantLightAction",
            "KyNewSpotlightAction", "KyNewNodeAction", "KyKavStudioHelpAction",
            "KyKavStudioOnlineHelpAction", "KyAboutKavStudioAction", "KyAboutHardwareAction",
            "KyAboutPluginsAction", "KyReportABugAction", "KyKAVWebSiteAction", "KyFrequentQuestionsAction",
            "KyKAVTutorialsAction", "KyKAVForumsAction", "KyKAVGalleriesAction", "KyQuickStartAction",
            "KyAlwaysOnTopAction", "KyFrameCameraAction", "KyAimCameraAction", "KyResetCameraAction",
            "KyMemorizeFigureAction", "KyMemorizeFigurePoseAction", "KyMemorizeFigureMorphsAction",
            "KyMemorizeSelectedItemsAction", "KyMemorizeTransformsAction", "KyRestoreFigureAction",
            "KyRestoreFigurePoseAction", "KyRestoreFigureMorphsAction", "KyRestoreSelectedItemsAction",
            "KyRestoreTransformsAction", "KyZeroFigureAction", "KyZeroFigurePoseAction",
            "KyZeroFigureMorphsAction", "KyZeroSelectedItemsAction", "KyZeroTransformsAction",
            "KyClearKeysFigureAction", "KyClearKeysFigurePoseAction", "KyClearKeysFigureMorphsAction",
            "KyClearKeysSelectedItemsAction", "KyClearKeysTransformsAction", "KySymmetryAction",
            "KyMoveToFloorAction", "KyLockNodeAction", "KyUnlockNodeAction", "KyLockMorphsAction",
            "KyUnlockMorphsAction", "KyLockTransformsAction", "KyUnlockTransformsAction", "KyLimitsOnAction",
            "KyLimitsOffAction", "KyPerspectiveViewAction", "KyFrontViewAction", "KyBackViewAction",
            "KyLeftViewAction", "KyRightViewAction", "KyTopViewAction", "KyBottomViewAction",
            "KyNextToolAction", "KyPreviousToolAction", "KyPickToolAction", "KyRotateToolAction",
            "KyTranslateToolAction", "KyScaleToolAction", "KyMaterialPickToolAction", "KyPointAtAction",
            "KyCopyAction", "KyPasteAction", "KyWhatsThisAction", "KyRefreshImagesAction",
            "KyAutoRefreshImagesAction", "KySkipToPlayrangeStartAction", "KySkipToPrevKeyAction",
            "KyPrevFrameAction", "KyPlayToggleAction", "KyNextFrameAction", "KySkipToNextKeyAction",
            "KySkipToPlayrangeEndAction", "KyAddKeysAction", "KyDeleteKeysAction", "KyLoopToggleAction",
            "KyTimePaneAdvancedViewAction", "KyShaderPaneAction", "KyContentPaneAction", "KyViewPaneAction",
            "KyScenePaneAction", "KyTimePaneAction", "KyCirranePaneAction", "KyHelpPaneAction",
            "KyRenderPaneAction", "KyHPInvertSelectionAction", "KyHPShowFiguresAction",
            "KyHPShowObjectsAction", "KyHPShowLightsAction", "KyHPShowCamerasAction",
            "KyHPShowWarpFieldsAction", "KyHPShowHiddenAction", "KyHPNoSortAction", "KyHPSortAscendAction",
            "KyHPSortDescendAction", "KyHPExpandAllAction", "KyHPExpandSelectedAction", "KyHPCloseAllAction",
            "KyHPCloseSelectedAction", "KyHPTogglePIPAction", "KyHPSelectAllAction",
            "KyHPSelectCamerasAction", "KyHPSelectFiguresAction", "KyHPSelectObjectsAction",
            "KyHPSelectLightsAction", "KyHPSelectWarpFieldsAction", "KyLPFolderListAction",
            "KyLPFolderTreeAction", "KyLPCategoryViewAction", "KyLPLargeIconAction", "KyLPSmallIconAction",
            "KyLPDeleteSelectedAction", "KyLPContentSearchAction", "KyLPShowFileTooltipAction",
            "KySPHideListAction", "KySPListOnSideAction", "KySPListOnTopAction", "KySPNoSortAction",
            "KySPSortAscendAction", "KySPSortDescendAction", "KySPExpandAllAction", "KySPCloseAllAction",
            "KyWireBoxStyleAction", "KySolidBoxStyleAction", "KyWireframeStyleAction",
            "KyLitWireframeStyleAction", "KyHiddenLineStyleAction", "KyWireShadedStyleAction",
            "KySmoothShadedStyleAction", "KyWireTexturedStyleAction", "KyTexturedStyleAction",
            "KyActivityAction0", "KyActivityAction1", "KyActivityAction2", "KyActivityAction3",
            "KyActivityAction4", "KyActivityAction5", "KyActivityAction6", "KyActivityAction7",
            "KyActivityAction8", "KyActivityAction9"};
        const QStringList panes = {
            "KyShaderPane", "KyLibraryPane", "KyCameraPane", "KyHierarchyPane", "KyTimePane",
            "KyCirranePane", "KyHelpPane", "KyRenderSettingsPane"};
        // These are class names and compared exactly. Note the capital F in "KyWireFrameStyle",
        // where the action for it is called "KyWireframeStyleAction".
        const QStringList styles = {"KyWireBoxStyle",      "KySolidBoxStyle",   "KyWireFrameStyle",
                                    "KyLitWireFrameStyle", "KyHiddenLineStyle", "KyWireShadedStyle",
                                    "KySmoothShadedStyle", "KyWireTexturedStyle", "KyTexturedStyle",
                                    "KyCartoonStyle"};
        const QStringList none;
        // Indexed by the manager's number, so the entries follow the enum from import to action,
        // and a manager added there needs an entry here. Without an interface the last three, for
        // viewport, panes and actions, are expected to be empty.
        const QStringList expected[] = {none, none, images, {"KyWavImporter", "KyAviExporter"}, none, none,
                                        gui ? styles : none, gui ? panes : none,
                                        gui ? actions : none};
        // Walks all the managers, the empty ones too, so a built-in class that turns up at the
        // wrong manager is also noticed.
        for (int manager = KyRouteImport; manager < KyRouteNone; ++manager)
            EXPECT_EQ(builtInRouted(manager), expected[manager]) << "manager " << manager;
    }

    std::unique_ptr<KyApp> app;

private:
    // The arguments are members so that they outlast start() and stay valid while the application
    // runs.
    int m_argc = 1;
    char m_name[16] = "test_plugins";
    char* m_argv[2] = {m_name, nullptr};
};


// With an interface seventeen classes must each reach one manager, and three must reach none.
TEST_F(KyPluginRoutingFixture, EachBaseReachesItsManagerWithAnInterface)
{
    start(true);
    expectRouted(true);
}

// Here the five interface classes join the three unmatched ones in reaching no manager, while the
// other twelve are routed as before.
TEST_F(KyPluginRoutingFixture, ASlaveCoreRoutesNoInterfaceClass)
{
    start(false);
    expectRouted(false);
}

TEST_F(KyPluginRoutingFixture, EachManagerReceivesItsBuiltInClassesInOrder)
{
    start(true);
    expectBuiltInsRouted(true);
}

// The image and multimedia lists must come out the same as with an interface; only viewport, pane
// and action classes are held back.
TEST_F(KyPluginRoutingFixture, ASlaveCoreHandsNoBuiltInInterfaceClassToAManager)
{
    start(false);
    expectBuiltInsRouted(false);
}

TEST_F(KyPluginRoutingFixture, BuiltInClassesAreFoundFirst)
{
    start(false);
    const KyClassFactory* byName = KyApp::findClassFactory(QStringLiteral("KyScript"));
    ASSERT_NE(byName, nullptr);
    // The name cannot tell the two classes called KyScript apart, so the address of the
    // meta-object decides. The header included here declares the core's class.
    EXPECT_EQ(byName->metaObject(), &KyScript::staticMetaObject);
    // The lookup is case-sensitive.
    EXPECT_EQ(KyApp::findClassFactory(QStringLiteral("kyscript")), nullptr);
    // The plug-in's KyTestRouteSameId is registered under 128 as well, so this shows which of the
    // two the identifier finds.
    const KyClassFactory* byId = KyApp::findClassFactory(KyGUID::fromLegacyClassID(128));
    EXPECT_EQ(byId, byName);

    // The plug-in's classes of the same name and identifier are registered all the same.
    const KyClassFactory* sameName = pluginFactory("KyScript");
    ASSERT_NE(sameName, nullptr);
    // Losing the lookup does not remove a factory: the plug-in's KyScript is still in the
    // registry, as a second entry.
    EXPECT_NE(sameName, byName);
    const KyClassFactory* sameId = pluginFactory("KyTestRouteSameId");
    ASSERT_NE(sameId, nullptr);
    EXPECT_EQ(sameId->classID(), KyGUID::fromLegacyClassID(128));
    // Its own name is unique, so the class that loses by identifier can still be found by name.
    EXPECT_EQ(KyApp::findClassFactory(QStringLiteral("KyTestRouteSameId")), sameId);
}

TEST_F(KyPluginRoutingFixture, ScriptsCreateRegisteredClassesThatAreTheScriptsOwn)
{
    start(false);
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // The final "o" makes the new object the value of the script. The variable is global, so the
    // later call of o.hello() finds the same object in the engine.
    const QJSValue made = engine->evaluate(QStringLiteral("var o = new KyTestRouteUnmatched(); o.objectName = 'made'; o"));
    ASSERT_FALSE(made.isError()) << made.toString().toStdString();
    QObject* object = made.toQObject();
    ASSERT_NE(object, nullptr);
    // The class is declared only in the plug-in's source, so the test knows it by its
    // meta-object's name and cannot cast to it.
    EXPECT_STREQ(object->metaObject()->className(), "KyTestRouteUnmatched");
    // No parent: the interpreter deletes it once no script refers to it.
    EXPECT_EQ(object->parent(), nullptr);
    EXPECT_TRUE(KyScriptOwnership::isScripts(object));
    // The answer contains the name set by the script above, so both the property and the slot
    // reached the real object.
    EXPECT_EQ(engine->evaluate(QStringLiteral("o.hello()")).toString(), QStringLiteral("hello from made"));

    // The built-in class wins the name; its arguments reach the factory, which ignores them.
    const QJSValue script = engine->evaluate(QStringLiteral("new KyScript(1, 'two')"));
    ASSERT_NE(script.toQObject(), nullptr);
    EXPECT_STREQ(script.toQObject()->metaObject()->className(), "KyScript");
    EXPECT_EQ(script.toQObject()->parent(), nullptr);

    // A factory that makes nothing creates nothing, and the script hears of it.
    const QObjectList before = app->children();
    const QJSValue nothing = engine->evaluate(QStringLiteral("new KyTestRouteNothing()"));
    // The factory returns null, and the script must get an error that it can catch, a TypeError
    // that names the class.
    ASSERT_TRUE(nothing.isError());
    EXPECT_EQ(nothing.errorType(), QJSValue::TypeError);
    EXPECT_TRUE(nothing.toString().contains(QStringLiteral("KyTestRouteNothing"))) << nothing.toString().toStdString();
    EXPECT_EQ(app->children(), before);
}

TEST_F(KyPluginRoutingFixture, TheScriptContextOffersErrorMessagesAndPersistence)
{
    start(false);
    KyScript script;
    script.setContext(new KyScriptContext);
    // Asks for an unknown code, a known one and success. Joined by bars they must give "Unknown
    // error|File Format Invalid|No error", which is looked for in the log as one line.
    script.setCode(QStringLiteral("App.log('messages ' + getErrorMessage(-1) + '|' + getErrorMessage(0x204)"
                                  " + '|' + getErrorMessage(0));"
                                  "var kept = new KyTestRouteUnmatched(); kept.objectName = 'kept';"
                                  "makePersistent(kept);"));
    ASSERT_TRUE(script.execute()) << script.errorMessage().toStdString();
    // The message may still be in the log buffer, and the check reads the log from the home
    // folder.
    app->flushLogBuffer();
    EXPECT_TRUE(KyPluginTestSupport::logLines(KyTestHome::path())
                    .contains(QStringLiteral("messages Unknown error|File Format Invalid|No error")));
    // The script's variable is not visible here, so the object is found by the name that the
    // script gave it, under the parent of persistent objects.
    QObject* kept = KyBase::persistentParent()->findChild<QObject*>(QStringLiteral("kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->parent(), KyBase::persistentParent());
    // The object must hang under the separate parent only, not directly under the application.
    EXPECT_FALSE(app->children().contains(kept));

    // The application's destructor deletes what was made persistent; the parent itself stays.
    QPointer<QObject> guard(kept);
    // Ends the application inside the test, since the checks below are about what its destructor
    // does. The reset in TearDown() then finds an empty pointer.
    app.reset();
    EXPECT_TRUE(guard.isNull());
    // Asks the parent again after the application is gone, so it must not depend on the
    // application's life.
    EXPECT_TRUE(KyBase::persistentParent()->children().isEmpty());
}

// Qt gives an object without a parent that an invokable method returns to the script side, unless
// its ownership was set before. For a plug-in description that would mean deleting an object that
// was never made with new.
TEST_F(KyPluginRoutingFixture, APluginHandedToAScriptStaysThePlugins)
{
    start(false);
    KyPlugin* plugin = app->getPlugin(0);
    ASSERT_NE(plugin, nullptr);
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // Repeats the hand-over with a collection after each round, so a later round would meet a
    // description deleted in an earlier one.
    for (int i = 0; i < 3; ++i) {
        const QJSValue handed = engine->evaluate(QStringLiteral("App.getPlugin(0)"));
        ASSERT_FALSE(handed.isError()) << handed.toString().toStdString();
        // The script must get the very object that the application holds, not a copy.
        EXPECT_EQ(handed.toQObject(), plugin);
        // The description is static in its library: collecting the script's wrapper must not
        // delete it.
        engine->collectGarbage();
    }
    // Called after all the collections, this uses the description once more through the script,
    // and the name must still match the one read directly.
    const QJSValue name = engine->evaluate(QStringLiteral("App.getPlugin(0).getName()"));
    ASSERT_FALSE(name.isError()) << name.toString().toStdString();
    EXPECT_EQ(name.toString(), plugin->getName());
}
