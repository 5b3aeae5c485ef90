// The plug-in library as the core loads it from a home's "plugins" folder: its exports, its
// description and its two factories on their way to the import manager.
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyplugin.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscriptengine.h"
#include "fileio/kyimporter.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"
#include "shapes/kyvertexmesh.h"

#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kypz3testsupport.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include "kytreepaths.h"

namespace {

// Puts the built plug-in library into the test home's "plugins" folder under a fixed name. Call it
// before the core's init(), as both the loading and the importing tests do, since the core has its
// plug-ins once init() is through.
void kyPz3InstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), folder + QStringLiteral("/kypz3importer.so")));
}

} // namespace

TEST(KyPz3Plugin, TheLibraryExportsItsTwoEntryPointsUnmangled)
{
    // The whole list is compared, order included, so one more exported function in the plug-in
    // fails here just as a missing one does.
    const QStringList exported = kyExportedFunctions(QString::fromUtf8(KY_PZ3_PLUGIN));
    EXPECT_EQ(exported, (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}))
        << "the classes stay hidden";

    // Loaded directly, without a core. Looking the function up by its plain name works only while
    // it is exported unmangled; the cast gives the untyped pointer its signature back.
    QLibrary library(QString::fromUtf8(KY_PZ3_PLUGIN));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto version = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x02000000);
}

TEST(KyPz3Plugin, ACoreLoadsItAndRoutesBothImporters)
{
    kyPz3InstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // This stops the test on any other count, because getPlugin(0) is used right below.
    ASSERT_EQ(core->getNumPlugins(), 1);
    EXPECT_EQ(core->getNumFailedPlugins(), 0);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Poser Importers"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.1.0"));
    // The path is that of the copy in the home, not the one the library was built at.
    EXPECT_EQ(plugin->getFilename(), KyTestHome::path() + QStringLiteral("/plugins/kypz3importer.so"));
    EXPECT_FALSE(plugin->getAuthor().isEmpty());
    // The text is compared character for character, so a change to the plug-in's description has
    // to be made here as well.
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral(
                  "Provides the ability to import Poser format assets (pz3, pz2, cr2, lt2, cm2, pp2, fc2, hd2, hr2 - "
                  "and thier compressed counterparts). Additionally provides the ability import the ascii Wavefront "
                  "Object (.obj) format.<br><br>When used by the Poser importer, the OBJ importer provides no "
                  "options. When executed normally, the OBJ importer provides options for adjusting scale, swapping "
                  "the orientation of the Y and Z axes (to compenstate for applications that assume the +Z axis is "
                  "up), and reading (or not) group/UV/material/material library statements. Normals are ignored, as "
                  "KAV Studio dynamically calculates them. Vertex statements are always read. In the material "
                  "library file (.mtl), map paths are supported as relative as well as absolute paths (paths with "
                  "spaces should be enclosed by quotes).<br><br>OBJ supported keywords:<br>v, vt, g, f, usemtl, "
                  "mtllib<br><br>MTL supported keywords:<br>newmtl, Ni, Ns, Ka, Kd, Ks, Km, Tr, d, map_Ka, map_Kd, "
                  "map_Ks, map_bump, map_D, map_refl"));

    // The iterator's factories are gathered in a list so that they can be addressed by index.
    // Their order counts: the checks below expect the Poser factory at 0 and the OBJ factory at 1.
    QList<const KyClassFactory*> factories;
    QListIterator<KyClassFactory*> it = plugin->getFactories();
    while (it.hasNext())
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 2);
    EXPECT_STREQ(factories.at(0)->className(), "KyPZ3Importer");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromString(QStringLiteral("532A7500-9953-4382-AD93-44DF0FC0BA55")));
    EXPECT_STREQ(factories.at(1)->className(), "KyObjImporter");
    EXPECT_EQ(factories.at(1)->classID(), KyGUID::fromString(QStringLiteral("A1F0724F-A554-4544-8767-B107CC3C78F6")));
    EXPECT_TRUE(factories.at(1)->inherits("KyGeometryImporter"));
    // Pointers are compared: the lookup by class ID must give the plug-in's very factory object,
    // and the import manager must list each one exactly once, so a double registration fails too.
    EXPECT_EQ(KyApp::findClassFactory(factories.at(0)->classID()), factories.at(0));
    EXPECT_EQ(KyImportMgr::getClasses().count(factories.at(0)), 1);
    EXPECT_EQ(KyImportMgr::getClasses().count(factories.at(1)), 1);

    QJSEngine engine;
    // Neither factory takes constructor arguments. A list handed over gives null even when it is
    // empty; only the call without a list makes an importer.
    const QJSValueList arguments{QJSValue(1), QJSValue(QStringLiteral("a"))};
    const char* const descriptions[] = {"Poser Files", "Wavefront Object"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(factories.at(i)->createInstance(arguments), nullptr) << i;
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList()), nullptr) << i;
        // The unique_ptr owns the new object and deletes it at the end of each round; importer is
        // just a typed view of the same object and must not be deleted.
        std::unique_ptr<QObject> made(factories.at(i)->createInstance());
        auto* importer = qobject_cast<KyImporter*>(made.get());
        ASSERT_NE(importer, nullptr) << i;
        EXPECT_EQ(importer->getDescription(), QString::fromLatin1(descriptions[i]));
    }

    // The manager finds them by extension, the Poser one for every Poser kind, in any case.
    std::unique_ptr<KyImporter> poser(KyImportMgr::findImporter(QStringLiteral("/x/Walk.P2Z")));
    // The importer found belongs to the caller, hence the unique_ptr. The capitals in "P2Z" and
    // "OBJ" check that case does not matter.
    ASSERT_NE(poser, nullptr);
    EXPECT_STREQ(poser->metaObject()->className(), "KyPZ3Importer");
    std::unique_ptr<KyImporter> obj(KyImportMgr::findImporter(QStringLiteral("/x/Model.OBJ")));
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(obj->metaObject()->className(), "KyObjImporter");
    // The valid indices are 0 and 1, so index 2 is the first one past the end and gives an empty
    // string.
    EXPECT_EQ(obj->getNumExtensions(), 2);
    EXPECT_EQ(obj->getExtension(1), QStringLiteral("obz"));
    EXPECT_EQ(obj->getExtension(2), QString());
    // The only dot is in the folder name "a.b". The file "c" has no extension, so no importer may
    // be found for it.
    EXPECT_EQ(KyImportMgr::findImporter(QStringLiteral("/x/a.b/c")), nullptr);
}

// Seen from a script: a figure and a prop imported through the import manager, the vertex of a
// bone's mesh before and after the bone bends, a prop's world box, and the OBJ importer's options.
TEST(KyPz3Plugin, ScriptsReadTheVerticesOfABendingBoneAndTheBoxOfAProp)
{
    kyPz3InstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyPz3Test::usePoserFolder();
    KyPz3Test::writeMan();
    KyPz3Test::writeBall();
    const QString figure = KyPz3Test::write(QStringLiteral("man.cr2"), "{\n" + KyPz3Test::manFigure() + "}\n");
    // The prop file holds no vertices, just a runtime path to ball.obj, so the mesh has to be in
    // place before the script imports the prop.
    const QString prop = KyPz3Test::write(QStringLiteral("ball.pp2"),
                                          "{\nprop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n}\n}\n");
    // The paths go in as script literals, so that quotes or backslashes in them cannot break the
    // code. Each update(false) comes before the mesh or box is read. The bounds start at plus and
    // minus infinity, so the first vertex sets all six. The closing JSON.stringify is the value of
    // the whole script, which carries everything back as one string.
    const QString code = QStringLiteral(R"JS(
var imports = App.getImportMgr();
var read = [imports.readFile(@FIGURE@), imports.readFile(@PROP@)];
var chest = Scene.findNode('man_300').findBone('chest');
chest.update(false);
var before = chest.getObject().getCachedGeom().getVertex(0);
chest.getXRotControl().setValue(30);
chest.update(false);
var after = chest.getObject().getCachedGeom().getVertex(0);
var ball = Scene.findNode('ball');
ball.update(false);
var box = ball.getWSBoundingBox(), mesh = ball.getObject().getCachedGeom();
var low = [Infinity, Infinity, Infinity], high = [-Infinity, -Infinity, -Infinity];
for (var i = 0; i < mesh.getNumVertices(); ++i) {
    var v = mesh.getVertex(i), xyz = [v.x, v.y, v.z];
    for (var k = 0; k < 3; ++k) {
        low[k] = Math.min(low[k], xyz[k]);
        high[k] = Math.max(high[k], xyz[k]);
    }
}
var options = new KyFileIOSettings();
imports.findImporterByClassName('KyObjImporter').getDefaultOptions(options);
JSON.stringify({read: read, before: [before.x, before.y, before.z], after: [after.x, after.y, after.z],
                box: [box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z], vertices: low.concat(high),
                preset: options.getStringValue('Preset'), scale: options.getFloatValue('Scale')})
)JS")
                             .replace(QStringLiteral("@FIGURE@"), KyApp::scriptLiteral(figure))
                             .replace(QStringLiteral("@PROP@"), KyApp::scriptLiteral(prop));
    // A script that throws gives an error object instead of a string, so the check below stops the
    // test and prints the error's text.
    const QJSValue result = KyScript::evaluate(code);
    ASSERT_TRUE(result.isString()) << result.toString().toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(result.toString().toUtf8()).object();
    // Zero is the result of a successful import, one for the figure and one for the prop.
    EXPECT_EQ(seen.value(QStringLiteral("read")).toArray(), (QJsonArray{0, 0}));

    // The vertex moved with the bone, to where the program's own mesh has it.
    const QJsonArray before = seen.value(QStringLiteral("before")).toArray();
    const QJsonArray after = seen.value(QStringLiteral("after")).toArray();
    ASSERT_EQ(after.size(), 3);
    // The shifts on the three axes are added without sign, so opposite ones cannot cancel: 0.2,
    // -0.6 and 0.5 make 1.3 and pass. A limit of one whole scene unit is far above rounding.
    double moved = 0;
    for (int k = 0; k < 3; ++k)
        moved += std::fabs(after.at(k).toDouble() - before.at(k).toDouble());
    EXPECT_GT(moved, 1.0);
    KyNode* skeleton = kyScene->findNode(QStringLiteral("man_300"));
    ASSERT_NE(skeleton, nullptr);
    KyBone* chest = static_cast<KySkeleton*>(skeleton)->findBone(QStringLiteral("chest"));
    ASSERT_NE(chest, nullptr);
    // The same vertex is read straight from the scene. Script numbers are doubles, so they are
    // brought back to float before being compared with the mesh's float coordinates.
    const KyVec3 held = chest->getObject()->getCachedGeom()->getVertex(0);
    EXPECT_FLOAT_EQ(float(after.at(0).toDouble()), held.x);
    EXPECT_FLOAT_EQ(float(after.at(1).toDouble()), held.y);
    EXPECT_FLOAT_EQ(float(after.at(2).toDouble()), held.z);

    // The ball's box has the corners of its vertices: one unit each way, in scene units.
    const QJsonArray box = seen.value(QStringLiteral("box")).toArray();
    // Both arrays hold the low corner first and the high corner after it, so equal indices mean
    // the same side and axis.
    const QJsonArray vertices = seen.value(QStringLiteral("vertices")).toArray();
    ASSERT_EQ(box.size(), 6);
    ASSERT_EQ(vertices.size(), 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(box.at(k).toDouble(), vertices.at(k).toDouble(), 1e-3) << k;
        // At 8 feet to the unit and 30.48 cm to the foot, one unit is 8 x 30.48 = 243.84. Indices
        // 0 to 2 are therefore -243.84 and indices 3 to 5 are +243.84.
        EXPECT_NEAR(box.at(k).toDouble(), k < 3 ? -243.84 : 243.84, 1e-2) << k;
    }
    // These are the importer's defaults, asked for without reading a file; the scale is the factor
    // behind the ball's corners above.
    EXPECT_EQ(seen.value(QStringLiteral("preset")).toString(), QStringLiteral("Cirrane (1 unit = 8ft)"));
    EXPECT_NEAR(seen.value(QStringLiteral("scale")).toDouble(), 243.84, 1e-4);
}

TEST(KyPz3Plugin, AnImportThatIsRefusedOrFailsChangesNothing)
{
    kyPz3InstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // What is there: lights and cameras that a scene file would replace, a node, an undo step.
    for (const char* name : {"Key", "Fill"}) {
        auto* light = new KyDistantLight;
        light->setObjectName(QString::fromLatin1(name));
        kyScene->addNode(light);
    }
    auto* camera = new KyBasicCamera;
    camera->setObjectName(QStringLiteral("Cam"));
    kyScene->addNode(camera);
    auto* box = new KyNode;
    box->setObjectName(QStringLiteral("Box"));
    kyScene->addNode(box);
    {
        // The hold turns the time change into one undo step with a known caption, which each case
        // below must find still on top. The inner block ends the hold before the first import.
        KyUndoStackHold hold;
        kyScene->setTime(320);
        hold.accept(QStringLiteral("Set Time"));
    }
    QByteArray noise;
    // The seed is fixed and the unsigned product wraps at 32 bits, so every run gets the same 4096
    // bytes. The top byte of each value is taken: the first value is 1749903380, and shifted by 24
    // bits that gives 104, the letter h.
    quint32 x = 4711;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        noise.append(char(x >> 24));
    }
    // 100 KB of closing braces, then blocks that never close: no file of any kind may take the
    // scene's lights or cameras away for it.
    QByteArray unclosed;
    // Ten lines of 3000 braces and a line end make 30010 bytes; the block opened after them, with
    // its name of 70000 letters, brings the text just over 100000. Both the outer brace and the
    // actor's brace stay open.
    for (int i = 0; i < 10; ++i)
        unclosed += QByteArray(3000, '}') + '\n';
    unclosed += "{\nactor x\n{\nname " + QByteArray(70000, 'A');
    struct Case
    {
        // The extension is part of the case: the same unclosed text is read as a scene, a light
        // set and a camera set, and the block named in the message differs accordingly.
        const char* name;
        QByteArray text;
        unsigned int result;
        // How the box of the failure begins, after the file's path where it names it.
        const char* box;
    } const cases[] = {
        {"unclosed.pz3", unclosed, KY_FILE_FORMAT_INVALID,
         "The file %1 is not a whole Poser file: it ends inside the block \"actor x\""},
        // In a light or camera set an actor is no item of its own: the block is the brace's.
        {"unclosed.lt2", unclosed, KY_FILE_FORMAT_INVALID,
         "The file %1 is not a whole Poser file: it ends inside the block \"{\""},
        {"unclosed.cm2", unclosed, KY_FILE_FORMAT_INVALID,
         "The file %1 is not a whole Poser file: it ends inside the block \"{\""},
        // Whole items before a block that does not close: still not a whole file.
        {"cut.cm2", "camera NEW_CAM\n{\n}\nlight Lamp\n{\n}\n{\ncamera LATE\n{\n", KY_FILE_FORMAT_INVALID,
         "The file %1 is not a whole Poser file: it ends inside the block \"camera LATE\""},
        {"stop.lt2", "light Lamp\n{\n}\nfigureResFile :Runtime:Geometries:gone.obj\n", KY_OPERATION_FAILED,
         "Error loading figureResFile on line 4 in %1"},
        {"garbage.pz3", noise, KY_FILE_FORMAT_INVALID, "The file %1 is not a Poser file: line "},
        {"stub.pz3", "{", KY_FILE_FORMAT_INVALID,
         "The file %1 is not a Poser file: it ends before its first actor, figure or prop"},
        {"garbage.cr2", noise, KY_FILE_FORMAT_INVALID, "The file %1 is not a Poser file: line "},
        // Read in part, then stopped: what it added goes, and the lights and cameras come back.
        {"late.pz3", "light Sun\n{\n}\ncamera NEW_CAM\n{\n}\nprop early\n{\n}\nfigureResFile :Runtime:Geometries:gone.obj\n",
         KY_OPERATION_FAILED, "Error loading figureResFile on line 10 in %1"},
    };
    // The path reaches the script as a global property of the shared interpreter rather than as
    // part of the code, so it needs no quoting. The property is removed after the last case.
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = KyTestHome::path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        ASSERT_TRUE(KyTestHome::writeFile(path, c.text));
        // The node pointers themselves are kept, so a node replaced by a new one of the same name
        // would show up as a change.
        QList<KyNode*> before;
        for (int i = 0; i < kyScene->getNumNodes(); ++i)
            before.append(kyScene->getNode(i));
        const int steps = kyUndoStack->getNumUndoItems();
        // Requests of the previous case are dropped, so that the count of boxes below is this
        // case's alone.
        KyMessageService::clearRequests();
        engine->globalObject().setProperty(QStringLiteral("importPath"), path);
        const QJSValue result = engine->evaluate(QStringLiteral("App.getImportMgr().readFile(importPath)"));
        // This has to come before the number is read: an error object converts to 0, which is also
        // the result of a successful import.
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        EXPECT_EQ(result.toUInt(), c.result);
        QList<KyNode*> after;
        for (int i = 0; i < kyScene->getNumNodes(); ++i)
            after.append(kyScene->getNode(i));
        // Lights and cameras given back rejoin the list at its end, as an undone deletion does.
        std::sort(before.begin(), before.end());
        // The order by address means nothing in itself; it only puts both lists into the same
        // order so that they compare as sets.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "no node removed or added";
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
        // The count alone would miss one step being swapped for another, so the caption of the top
        // step is compared too.
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Set Time"));
        // One box, naming the file and what is wrong.
        QStringList boxes;
        // Other kinds of request are passed over here; just the message boxes are counted.
        for (const KyMessageService::Request& request : KyMessageService::requests()) {
            if (request.kind == KyMessageService::MessageBox)
                boxes.append(request.text);
        }
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QString::fromLatin1(c.box).arg(path))) << boxes.first().toStdString();
        // Buffered lines have to be written out before the log is read back.
        core->flushLogBuffer();
        const QStringList log = KyAppTest::logLines();
        // A log entry must match as a whole. The file names differ from case to case, so lines
        // left by earlier cases cannot satisfy or spoil these checks.
        EXPECT_FALSE(log.contains(QStringLiteral("Imported: ") + QString::fromLatin1(c.name)));
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to import: ") + path));
    }
    engine->globalObject().deleteProperty(QStringLiteral("importPath"));
}
