// The plug-in library as a core loads it, and its action: where it stands and what it is enabled
// for.
#include "kyapptestcore.h"
#include "kydynlodtestmesh.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include "kydynlodaction.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "shapes/kysubdprop.h"
#include "shapes/kysubdshape.h"

#include <QtCore/QDir>
#include <QtQml/QJSValue>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies the built library into the plugins folder of the test home. Call it before the core
// starts, since the plug-ins are loaded then. It returns void because ASSERT_TRUE needs that, and
// a failed copy ends only this helper, not the calling test.
void kyDynLodInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    // Creates missing parent folders as well and does no harm when the folder exists.
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_DYNLOD_PLUGIN), folder + QStringLiteral("/kydynlod.so")));
}

} // namespace

TEST(KyDynLodPlugin, TheLibraryExportsItsTwoEntryPointsAndDescribesItself)
{
    // The whole list is compared, so one more exported function fails the test as surely as a
    // missing one.
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_DYNLOD_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyDynLodInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Fatal, because getPlugin(0) below needs a plug-in to be there.
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Dynamic LOD"));
    EXPECT_EQ(plugin->getVersion(), 0x00060101ul);
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("0.6.1.1"));
    EXPECT_FALSE(plugin->getAuthor().isEmpty());
    const QString description =
        QStringLiteral("Provides Mesh LOD (Level of Detail) options with user defined Dynamic Settings.");
    EXPECT_EQ(plugin->getDescription(), description);
    const QString listing = KyAppTest::pluginListing(QStringLiteral("Dynamic LOD"));
    EXPECT_TRUE(listing.contains(QStringLiteral("0.6.1.1"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(description)) << listing.toStdString();

    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    // Fatal, as the loop below indexes both entries. Their order counts too: the action comes
    // first, then the handler.
    ASSERT_EQ(factories.size(), 2);
    const struct
    {
        const char* className;
        const char* id;
        const char* base;
    } expected[] = {{"KyDynLodAction", "6DB1D4AA-8E46-47b6-98DF-E95F6BCF62FF", "KyEditAction"},
                    {"KyDynLodHandler", "11215869-29F8-4e77-8EF5-2A12EAE449DB", "KyElementData"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].className);
        const KyClassFactory* factory = factories.at(i);
        EXPECT_STREQ(factory->className(), expected[i].className);
        // The class is also identified by its GUID, so the id is pinned here along with the name.
        EXPECT_EQ(factory->classID(), KyGUID::fromString(QString::fromLatin1(expected[i].id)));
        EXPECT_TRUE(factory->inherits(expected[i].base));
        // Neither class can be made with arguments: even a single value must give null. The call
        // without arguments below is the one that creates an object, and the test then owns it.
        EXPECT_EQ(factory->createInstance(QJSValueList{QJSValue(1)}), nullptr);
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr);
        // The name the factory reports must be that of the object's real class, read from its Qt
        // meta object.
        EXPECT_STREQ(made->metaObject()->className(), expected[i].className);
    }
}

TEST(KyDynLodPlugin, TheActionStandsInTheEditMenu)
{
    kyDynLodInstallPlugin();
    // A failed ASSERT inside the lambda returns from the lambda only. The flag shows at the end
    // that the core called it at all, since otherwise no check in it would have run.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        // The manager finds actions by class name, not by the text shown in the menu.
        KyAction* action = window->getActionMgr()->findAction(QStringLiteral("KyDynLodAction"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Add Level of Detail..."));
        EXPECT_EQ(action->getActionGroup(), QStringLiteral("Edit"));
        // The ampersand is part of the path: it marks the menu's keyboard mnemonic in Qt.
        EXPECT_EQ(action->getDefaultMenuPath(), QStringLiteral("&Edit"));
        EXPECT_EQ(action->getDescription(),
                  QStringLiteral("Provides Mesh LOD (Level of Detail) options with user defined Dynamic Settings."));
        EXPECT_FALSE(action->isEnabled()) << "nothing is selected";
    }));
    EXPECT_TRUE(ran);
}

TEST(KyDynLodPlugin, TheActionFollowsThePrimarySelection)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The action is created directly here, without the plug-in library. It is declared after the
    // core and so is destroyed before it.
    KyDynLodAction action;
    action.init();
    KyNode* prop = KyDynLodTestMesh::square(0).addProp(QStringLiteral("plank"));
    KySkeleton* figure = KyDynLodTestMesh::addFigure(
        QStringLiteral("Figure"), {{QStringLiteral("hip"), KyDynLodTestMesh::square(0)},
                                   {QStringLiteral("chest"), KyDynLodTestMesh::square(1)}});
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    // Fatal, because the table below takes bones.at(1).
    ASSERT_EQ(bones.size(), 2);
    auto* light = new KyDistantLight;
    kyScene->addNode(light);
    // A prop whose one shape is a subdivision shape, put together by hand. The action must refuse
    // it although it is a prop like the plank.
    auto* subdProp = new KyNode;
    subdProp->setObject(new KyObject);
    subdProp->getObject()->addShape(new KySubDProp);
    kyScene->addNode(subdProp);
    KySkeleton* subdFigure = KyDynLodTestMesh::addFigure(QStringLiteral("Smooth"),
                                                         {{QStringLiteral("hip"), KyDynLodTestMesh::square(0)}});
    // Converts the figure in place, and 0 means success. Without that check a failed conversion
    // would leave a polygon figure, for which the action is rightly enabled.
    ASSERT_EQ(KySubDShape::convertToSubD(subdFigure, 1), 0u);

    const struct
    {
        const char* what;
        KyNode* node;
        bool enabled;
    } cases[] = {{"a prop with a polygon shape", prop, true},  {"a figure", figure, true},
                 {"a bone of a polygon figure", bones.at(1), true}, {"a light", light, false},
                 {"a subdivision prop", subdProp, false},      {"a subdivision figure", subdFigure, false},
                 {"nothing selected", nullptr, false}};
    // Between the selection changes nothing is called on the action, so its state has to follow
    // the scene by itself. For the light, the prop is selected first and enables the action;
    // selecting the light must then disable it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Through a neighbour first, so each row's answer comes from its own selection.
        kyScene->setPrimarySelection(c.enabled ? light : prop);
        // Fatal, because a row that does not start from the opposite state would prove nothing
        // about the change.
        ASSERT_EQ(action.isEnabled(), !c.enabled);
        // Nothing stays selected that a cleared primary selection would fall back on.
        kyScene->selectAllNodes(false);
        // Null clears the primary selection, which is the last row's case.
        kyScene->setPrimarySelection(c.node);
        EXPECT_EQ(action.isEnabled(), c.enabled);
    }
}

// Runs the real program in a home of its own. The script in RunOnce imports one OBJ file, adds a
// second as a level and logs the results, and the test reads only the exit code and the log.
TEST(KyDynLodPlugin, ARunOnceScriptAddsALevelThroughTheActionTheManagerFinds)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("dynlod"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_DYNLOD_PLUGIN), home + QStringLiteral("/plugins/kydynlod.so")));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), home + QStringLiteral("/plugins/kypz3importer.so")));
    KyDynLodTestMesh base = KyDynLodTestMesh::joined({KyDynLodTestMesh::square(0), KyDynLodTestMesh::square(1)});
    KyDynLodTestMesh low;
    // A single quad, 2 wide and 1 high, replaces the two joined squares of the base.
    low.vertices = {KyVec3(0, 0, 0), KyVec3(2, 0, 0), KyVec3(2, 1, 0), KyVec3(0, 1, 0)};
    low.faces = {{{0, 1, 2, 3}, 0, {}}};
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/base.obj"), base.objText().toUtf8()));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/low.obj"), low.objText().toUtf8()));
    // One arg() call fills both places of %1 with the home folder. The script finds the imported
    // node as "base", the file's name without its ending, and its last line quits the program,
    // which would otherwise run on until the time limit.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/lod.ks"),
                          QStringLiteral("App.log(\"import \" + App.getImportMgr().readFile(\"%1/base.obj\", -1));\n"
                                         "var node = Scene.findNode(\"base\");\n"
                                         "var action = MainWindow.getActionMgr().findAction(\"KyDynLodAction\");\n"
                                         "App.log(\"level \" + action.addLodLevel(node, \"%1/low.obj\", \"low\"));\n"
                                         "var mesh = node.getObject().getCurrentShape().getMRMMesh();\n"
                                         "App.log(\"sets \" + mesh.getNumFacetSets() + \" \" + mesh.getFacetSetName(1) + "
                                         "\" active \" + mesh.getActiveFacetSetId());\n"
                                         "App.quit();\n")
                              .arg(home)
                              .toUtf8());
    // The OBJ importer's options, once for each file, accepted.
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=1\n1")});
    // Fatal, since the exit code and log of a program that was stopped say nothing about the
    // script.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The checks below look for whole lines, so a line with anything before or after the expected
    // text does not count.
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("import 0"))) << run.log.toStdString();
    // addLodLevel returns the name of the level it added, here the name passed in.
    EXPECT_TRUE(lines.contains(QStringLiteral("level low"))) << run.log.toStdString();
    // Two sets are the base and the level. The level stands at index 1 and is the active one, as
    // after a direct build.
    EXPECT_TRUE(lines.contains(QStringLiteral("sets 2 low active 1"))) << run.log.toStdString();
}
