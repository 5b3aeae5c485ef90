// The program with its interface runs scripts, the engine's collector going over what they left
// between the steps: they read what the application, the scene and the main window hand out (by
// name, and through every argument-less getter three levels down), make one object of each kind
// that some slot stores, read those back, make the same and drop them, and make one object of every
// class scripts can make and drop it; then the program ends as a user ends it. A second delete ends the run through the
// sanitizer, a leak its exit code; a step that does not give what it should makes the exit code 1.
#include "kygldriver.h"
#include "kysanitizedhome.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtQml/QJSEngine>

#include <cstdio>
#include <cstdlib>

namespace {

int kyFailures = 0;

// Everything no script refers to any more goes now.
void kyCollect()
{
    for (int i = 0; i < 2; ++i) {
        kyScriptEngine->getInterpreter()->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs one step; its last expression must give expected (or, with contains, hold it).
void kyStep(const char* what, const QString& code, const QString& expected, bool contains = false)
{
    KyScript script;
    script.setCode(code);
    const bool ran = script.execute();
    const QString result = script.result().toString();
    const bool ok = ran && (contains ? result.contains(expected) : result == expected);
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) {
        std::fprintf(stderr, "  gave \"%s\"%s%s\n", result.toLocal8Bit().constData(), ran ? "" : ", failed: ",
                     ran ? "" : script.errorMessage().toLocal8Bit().constData());
        ++kyFailures;
    }
    kyCollect();
}

const char* const kyReadContent = R"JS(
var content = App.getContentMgr(), seen = [];
for (var i = 0; i < content.getNumContentDirectories(); ++i) {
    var root = content.getContentDirectory(i);
    seen.push(root.label);
    for (var folder = root.getFirstFolder(); folder; folder = folder.getNext())
        seen.push(folder.fullPath);
    for (var file = root.getFirstFile(); file; file = file.getNext())
        seen.push(file.name + ' in ' + file.getFolder().label);
}
App.getContentMgr().getContentDirectory(0).fullPath;
seen.join('|')
)JS";

const char* const kyReadInterface = R"JS(
var panes = MainWindow.getPaneMgr(), menus = 0;
for (var i = 0; i < panes.getNumPanes(); ++i)
    if (panes.getPane(i).getOptionsMenu()) ++menus;
for (var i = 0; i < panes.getNumPaneGroups(); ++i)
    panes.getPaneGroup(i).objectName;
for (var i = 0; i < panes.getNumLayouts(); ++i)
    panes.getLayout(i).objectName;
for (var i = 0; i < panes.getNumToolBars(); ++i)
    panes.getToolBar(i).objectName;
var actions = MainWindow.getActionMgr(), known = 0;
for (var i = 0; i < actions.getNumActions(); ++i)
    if (actions.getAction(i).className()) ++known;
(menus > 0) + ' ' + (known == actions.getNumActions() && known > 0)
)JS";

const char* const kyReadViews = R"JS(
var views = MainWindow.getViewportMgr(), cameras = 0, tools = 0;
for (var i = 0; i < views.getNumViewports(); ++i) {
    var view = views.getViewport(i).get3DViewport();
    if (view && view.getCamera() && view.getCamera().getHeadlight()) ++cameras;
}
for (var i = 0; i < views.getNumTools(); ++i) {
    views.getTool(i).objectName;
    views.getTool(i).getOptionsMenu();
    ++tools;
}
for (var i = 0; i < views.getNumViewCameras(); ++i)
    views.getViewCamera(i).getHeadlight().objectName;
for (var i = 0; i < Scene.getNumCameras(); ++i)
    Scene.getCamera(i).getHeadlight().objectName;
for (var i = 0; i < Scene.getNumLights(); ++i)
    Scene.getLight(i).objectName;
var picking = views.findTool('KyPickTool');
(cameras > 0) + ' ' + (tools > 0) + ' ' + (picking ? picking.className() : 'none')
)JS";

const char* const kyReadServices = R"JS(
var options = App.getRenderOptions(), renderers = App.getRenderMgr();
var images = App.getImageMgr(), named = [];
for (var i = 0; i < images.getNumImages(); ++i)
    named.push(images.getImage(i).objectName);
App.getCurrentAuthor();
[options.className(), renderers.className(), App.getImportMgr().className()].join(' ')
)JS";

// Every argument-less getter of what the three globals hand out, three levels down: what C++ keeps
// and hands out this way is never collected, whichever getter handed it.
const char* const kyReadEverything = R"JS(
var seen = [], calls = 0;
var walk = function(object, depth) {
    if (!object || typeof object !== 'object' || depth > 3 || seen.indexOf(object) >= 0)
        return;
    seen.push(object);
    for (var key in object) {
        if (!/^get[A-Z]/.test(key) || typeof object[key] !== 'function')
            continue;
        var value;
        try { value = object[key](); } catch (error) { continue; }
        ++calls;
        if (Array.isArray(value))
            value.forEach(function(item) { walk(item, depth + 1); });
        else
            walk(value, depth + 1);
    }
};
walk(App, 0); walk(Scene, 0); walk(MainWindow, 0);
(calls > 200) + ' ' + (seen.length > 50)
)JS";

// One object of each kind that a slot stores, given to its holder; the node goes into the scene.
const char* const kyMake = R"JS(
var node = new KyNode(); node.setName('@NAME@');
var object = new KyObject(); node.setObject(object);
var mesh = new KyPolyMesh(); mesh.beginEdit();
for (var i = 0; i < 4; ++i) mesh.addVertex(i % 2, i < 2 ? 0 : 1, 0);
mesh.startFace(); mesh.addFaceEdge(0, 0); mesh.addFaceEdge(1, 0); mesh.addFaceEdge(3, 0); mesh.addFaceEdge(2, 0);
mesh.finishFace(); mesh.finishEdit();
var shape = new KyPolyShape(); shape.setPolyMesh(mesh); object.addShape(shape);
var material = new KyDefaultMaterial(); material.setName('Paint'); shape.addMaterial(material);
var deltas = new KyMorphDeltas(); var morph = new KyMorph(); morph.setName('Bulge'); morph.setDeltas(deltas);
object.addModifier(morph);
var extra = new KyFloatProperty('Extra', true, true, 0.5); node.addProperty(extra);
@ADD@
[object.getNumShapes(), shape.getNumMaterials(), node.findProperty('Extra') === extra].join()
)JS";

const char* const kyReadMade = R"JS(
var node = Scene.findNode('Kept'), object = node.getObject(), shape = object.getShape(0);
[shape.getMaterial(0).objectName, object.getModifier(0).getDeltas() !== null, object.getModifier(0).objectName,
 node.findProperty('Extra').getValue(), shape.getPolyMesh().getNumQuads()].join()
)JS";

// What the issue's users hit: the deltas go with the morph, once, and exit does not touch them again.
const char* const kyMorphAndDeltas = R"JS(
var d = new KyMorphDeltas(); var m = new KyMorph(); m.setDeltas(d); var n = new KyMorph(d);
n.getDeltas() === d
)JS";

// One object of every class that scripts can make, each dropped at once: a class whose objects
// announce themselves somewhere when they are made must not be left there once they are gone.
const char* const kyMakeEveryClass = R"JS(
var names = [@NAMES@], made = 0, refused = [];
for (var i = 0; i < names.length; ++i) {
    try { if (eval('new ' + names[i] + '()')) ++made; } catch (error) { refused.push(names[i]); }
}
made + refused.length == names.length && made > 200
)JS";

void kySteps()
{
    kyKeepGLDriverLoaded();
    KyContentMgr* content = kyApp->getContentMgr();
    const QString library = QDir(kyApp->getHomePath()).filePath(QStringLiteral("library"));
    content->addContentDirectory(library);
    for (int i = 0; i < content->getNumContentDirectories(); ++i) {
        content->getContentDirectory(i)->loadFolders();
        content->getContentDirectory(i)->loadFiles();
    }
    kyCollect();
    kyStep("content folders", QString::fromLatin1(kyReadContent), QStringLiteral("/library/Figures"), true);
    kyStep("content files", QString::fromLatin1(kyReadContent), QStringLiteral("greet.ks in "), true);
    kyStep("panes, menus and actions", QString::fromLatin1(kyReadInterface), QStringLiteral("true true"));
    kyStep("viewports, cameras, lights and tools", QString::fromLatin1(kyReadViews),
           QStringLiteral("true true KyPickTool"));
    kyStep("every getter, three levels down", QString::fromLatin1(kyReadEverything), QStringLiteral("true true"));
    kyStep("render options and managers", QString::fromLatin1(kyReadServices),
           QStringLiteral("KyRenderOptions KyRenderMgr KyImportMgr"), true);
    const QString make = QString::fromLatin1(kyMake);
    kyStep("objects given to their holders",
           QString(make).replace(QStringLiteral("@NAME@"), QStringLiteral("Kept")).replace(QStringLiteral("@ADD@"),
                                                                                          QStringLiteral("Scene.addNode(node);")),
           QStringLiteral("1,1,true"));
    kyStep("what the holders kept", QString::fromLatin1(kyReadMade), QStringLiteral("Paint,true,Bulge,0.5,1"));
    kyStep("the same made and dropped",
           QString(make).replace(QStringLiteral("@NAME@"), QStringLiteral("Dropped")).replace(QStringLiteral("@ADD@"), QString()),
           QStringLiteral("1,1,true"));
    kyStep("a morph and its deltas", QString::fromLatin1(kyMorphAndDeltas), QStringLiteral("true"));
    kyStep("the views once more", QString::fromLatin1(kyReadViews), QStringLiteral("true true KyPickTool"));
    kyStep("every getter once more", QString::fromLatin1(kyReadEverything), QStringLiteral("true true"));
    QStringList names;
    for (int i = 0; i < KyApp::getNumClassFactories(); ++i) {
        const QString name = QString::fromLatin1(KyApp::getClassFactory(i)->className());
        if (!name.contains(QLatin1Char(':')))
            names << KyApp::scriptLiteral(name);
    }
    kyStep("one of every class, dropped", QString::fromLatin1(kyMakeEveryClass).replace(QStringLiteral("@NAMES@"), names.join(QLatin1Char(','))),
           QStringLiteral("true"));
    kyStep("every getter after them", QString::fromLatin1(kyReadEverything), QStringLiteral("true true"));
}

} // namespace

int main(int argc, char** argv)
{
    // The program's home is its folder, laid out as an installation.
    const QString home = kySanitizedHome(argv[0], {QStringLiteral("library/Figures")});
    QFile script(home + QStringLiteral("/library/greet.ks"));
    if (script.open(QIODevice::WriteOnly))
        script.write("App.log('hello');\n");
    script.close();

    bool ran = false;
    {
        KyApp app(argc, argv, true, false);
        QObject::connect(&app, &KyApp::setupWizardComplete, &app, [&app]() {
            kySteps();
            app.quit();
        });
        ran = app.run(true);
    }
    std::fprintf(stderr, "%s, %d failed steps\n", ran ? "ran" : "did not run", kyFailures);
    return ran && kyFailures == 0 ? 0 : 1;
}
