// The script interface as scripts use it, through the engine: the script forms beside the slots
// that fill references, the errors of a wrong argument, the shorter forms on every class that
// inherits them, the 3D value types, who owns what a script is handed or makes, and the overload a
// script's argument reaches.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "base/kysimpleelementdata.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "render/kylayeredimage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

// What code gives, as text; a failed run gives its error message.
QString kyInterfaceRun(const QString& code)
{
    KyScript script;
    script.setCode(QStringLiteral("App.log('=' + (function() {\n%1\n})());").arg(code));
    KyMessageCatcher catcher;
    kyApp->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    if (!script.execute())
        return script.errorMessage();
    kyApp->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines().mid(before);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('=')))
            return line.mid(1);
    }
    return QStringLiteral("<nothing logged>");
}

// The collector runs and what it let go of is deleted.
void kyInterfaceCollect()
{
    kyScriptEngine->getInterpreter()->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class KyScriptInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // A layered image of two colour layers, as the file format has it.
    QString writeLayeredImage(const QString& name)
    {
        const QString path = KyAppTest::home() + QLatin1Char('/') + name;
        KyTestHome::writeFile(path, "<KAVStudioLayeredImage><Version>1.1</Version><Size Width=\"4\" Height=\"2\"/><Layers>"
                                    "<KyImageColorLayer><Color>#102030</Color></KyImageColorLayer>"
                                    "<KyImageColorLayer><Color>#405060</Color></KyImageColorLayer>"
                                    "</Layers></KAVStudioLayeredImage>");
        return path;
    }

    QString writePng(const QString& name, QRgb colour)
    {
        const QString path = KyAppTest::home() + QLatin1Char('/') + name;
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
        return path;
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyScriptInterfaceTest, ScriptFormsReturnWhatTheReferenceFormsFillIn)
{
    const QString ksi = KyApp::scriptLiteral(writeLayeredImage(QStringLiteral("two.ksi")));
    const QString copy = KyApp::scriptLiteral(KyAppTest::home() + QStringLiteral("/copy.ksi"));
    const QString png = KyApp::scriptLiteral(writePng(QStringLiteral("red.png"), qRgb(200, 10, 20)));
    struct Case
    {
        const char* code;
        QString expected;
    };
    const Case cases[] = {
        {"var b = new KyPoserBinding(); b.setJointAngles(1, 0.5, 0.25, -0.5, 1);"
         "return JSON.stringify([b.getJointAngles(1), b.getJointAngles(7)]);",
         QStringLiteral("[[0.5,0.25,-0.5,1],[0,0,0,0]]")},
        {"var b = new KyPoserBinding(); b.setBulgePosLeft(2, 0.5); b.setBulgeNegRight(2, -0.25);"
         "return JSON.stringify(b.getBulgeValues(2));",
         QStringLiteral("[0.5,0,0,-0.25]")},
        {"var s = new KyNaturalSpline(); s.insertPoint(0, 0.25); s.insertPoint(1, 0.75);"
         "return JSON.stringify(s.getMinMax());",
         QStringLiteral("[0.25,0.75]")},
        {"var p = new KyFloatProperty('Bend', true, false, 0); p.setValue(10, 1); p.setValue(20, 2);"
         "return JSON.stringify([p.isKey(10), p.isKey(15), p.getKeyIndexRange(p.getKeyRange())]);",
         QStringLiteral("[{\"index\":0,\"isKey\":true},{\"index\":1,\"isKey\":false},{\"count\":2,\"start\":0}]")},
        {"var p = new KyFloatProperty(); p.setLabel('Bend'); var s = new KyPropertySettings();"
         "p.getAttributes(s); var t = new KyPropertySettings(); t.setStringValue('Label', 'Twist');"
         "p.setAttributes(t); return s.getStringValue('Label') + ' ' + p.getLabel();",
         QStringLiteral("Bend Twist")},
        {"var n = new KyNode(); return JSON.stringify([n.isPropertyNameUnique('XRotate'),"
         "n.isPropertyNameUnique('XRotate', true), n.isPropertyNameUnique('Spin'), n.isDataItemNameUnique('Notes')]);",
         QStringLiteral("[{\"isUnique\":false,\"name\":\"XRotate\"},{\"isUnique\":true,\"name\":\"XRotate2\"},"
                        "{\"isUnique\":true,\"name\":\"Spin\"},{\"isUnique\":true,\"name\":\"Notes\"}]")},
        // The JPEG exporter keeps no options; the OBJ importer's are the Poser importer tests'.
        {"var o = new KyFileIOSettings(); new KyJpegExporter().getDefaultOptions(o);"
         "var p = new KyFileIOSettings(); var asked = new KyJpegExporter().getOptions(p, false);"
         "return [o.getNumValues(), asked, p.getNumValues()].join();",
         QStringLiteral("0,true,0")},
        {"var image = new KyLayeredImage(); var loaded = App.getImageMgr().loadLayeredImage(@KSI@, image);"
         "var saved = App.getImageMgr().saveLayeredImage(@COPY@, image); var again = new KyLayeredImage();"
         "var reread = new KyKSIImporter().loadLayeredImage(@COPY@, again);"
         "return [loaded, image.getLayerCount(), saved, reread, again.getLayerCount()].join();",
         QStringLiteral("0,2,0,0,2")},
        {"var r = App.getImageMgr().loadImage(@PNG@); var w = App.getImageMgr().loadImage(@PNG@ + '.none', -1);"
         "var i = new KyPngImporter().loadImage(@PNG@, new KyFileIOSettings());"
         "return [r.error, typeof r.image, w.error != 0, i.error].join();",
         QStringLiteral("0,object,true,0")},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code)
                                 .replace(QStringLiteral("@KSI@"), ksi)
                                 .replace(QStringLiteral("@COPY@"), copy)
                                 .replace(QStringLiteral("@PNG@"), png);
        EXPECT_EQ(kyInterfaceRun(code), c.expected) << c.code;
    }
}

TEST_F(KyScriptInterfaceTest, ImagesHeldAsValuesGoThroughTheManipulatorsAndBlends)
{
    const QString png = KyApp::scriptLiteral(writePng(QStringLiteral("dark.png"), qRgb(10, 20, 30)));
    const QJSValue value = KyScript::evaluate(QStringLiteral(
        "var image = App.getImageMgr().loadImage(%1).image;"
        "var invert = new KyInvertManip(); invert.setOn(true);"
        "[invert.manipulate(image), new KyAddBlend().blendImage(image, image), image]").arg(png));
    const QImage inverted = value.property(0).toVariant().value<QImage>();
    const QImage added = value.property(1).toVariant().value<QImage>();
    const QImage original = value.property(2).toVariant().value<QImage>();
    ASSERT_EQ(inverted.size(), QSize(3, 2));
    ASSERT_EQ(added.size(), QSize(3, 2));
    EXPECT_EQ(QColor(inverted.pixel(1, 1)), QColor(245, 235, 225));
    EXPECT_EQ(QColor(added.pixel(1, 1)), QColor(20, 40, 60));
    // The script's own image is a value: it stays as it was.
    EXPECT_EQ(QColor(original.pixel(1, 1)), QColor(10, 20, 30));
}

TEST_F(KyScriptInterfaceTest, AWrongArgumentOfAScriptFormIsAnErrorThatNamesTheSlot)
{
    struct Case
    {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"App.getImageMgr().loadLayeredImage('a.ksi', 5)", "Wrong type of item in call to KyImageMgr::loadLayeredImage()"},
        {"App.getImageMgr().loadLayeredImage('a.ksi', new KyNode())", "Wrong type of item in call to KyImageMgr::loadLayeredImage()"},
        {"App.getImageMgr().saveLayeredImage('a.ksi', null)", "NULL pointer passed to KyImageMgr::saveLayeredImage()"},
        {"new KyFloatProperty().getAttributes('settings')", "Wrong type of item in call to KyProperty::getAttributes()"},
        {"new KyFloatProperty().setAttributes(new KyFileIOSettings())", "Wrong type of item in call to KyProperty::setAttributes()"},
        {"new KyJpegExporter().getDefaultOptions(new KyPropertySettings())", "Wrong type of item in call to KyFileIO::getDefaultOptions()"},
        {"new KyInvertManip().manipulate(3)", "Wrong type of item in call to KyImageManip::manipulate()"},
        {"new KyAddBlend().blendImage(new KyNode(), 1)", "Wrong type of item in call to KyImageBlend::blendImage()"},
        {"new KyNode().isPropertyNameUnique(new KyNode())", "Wrong type of item in call to KyElement::isPropertyNameUnique()"},
        {"new KyPngImporter().loadImage('a.png', {})", "Wrong type of item in call to KyImageImporter::loadImage()"},
    };
    for (const Case& c : cases) {
        KyScript script;
        script.setCode(QString::fromLatin1(c.code));
        KyMessageCatcher catcher;
        EXPECT_FALSE(script.execute()) << c.code;
        EXPECT_EQ(script.errorMessage(), QStringLiteral("TypeError: ") + QLatin1String(c.message)) << c.code;
    }
    // The engine goes on as before, and a run that catches the error sees it.
    EXPECT_EQ(kyInterfaceRun(QStringLiteral(
                  "try { new KyInvertManip().manipulate(3); } catch (e) { return e instanceof TypeError; }")),
              QStringLiteral("true"));
}

TEST_F(KyScriptInterfaceTest, TheShorterFormsOfABaseWorkOnEveryClassThatInheritsThem)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"var m = new KyPolyMesh(); m.beginEdit(); m.addVertex(0, 0, 0); m.addVertex(1, 0, 0); m.addVertex(1, 1, 0);"
         "m.startFace(); m.addFaceEdge(0, 0); m.addFaceEdge(1, 0); m.addFaceEdge(2, 0); m.finishFace(); m.finishEdit();"
         "return m.getNumTris();",
         "1"},
        {"var m = new KySubDMesh(); m.beginEdit(); m.cancelEdit(); return m.isEmpty();", "true"},
        {"var m = new KyMRMMesh(); m.beginEdit(); m.finishEdit(); return m.getFacetSetName(0);", "Base"},
        // The mesh keeps no vertex selection; each form tells its listeners.
        {"var m = new KyPolyMesh(); var told = 0; m.vertexSelectionChanged.connect(function() { ++told; });"
         "m.selectAllVertices(); m.selectAllVertices(false); return told;",
         "2"},
        {"var m = new KyPolyMesh(); m.addVertex(0, 0, 0); var map = m.vertexMapFromImage(@IMAGE@);"
         "return map.className();",
         "KyVertexMap"},
        // The mesh keeps no face selection; both forms are there to be called.
        {"var m = new KyPolyMesh(); m.selectAllFaces(); m.selectAllFaces(false); return typeof m.selectAllFaces;",
         "function"},
        {"var s = new KyPolyShape(); var a = new KyDefaultMaterial(); var b = new KyDefaultMaterial(); a.setName('a');"
         "b.setName('b'); return [s.insertMaterial(a), s.addMaterial(b), s.insertMaterial(b), s.findMaterialIndex('b'),"
         "s.findMaterialIndex(a), s.getNumMaterials()].join();",
         "0,0,80,1,0,2"},
        {"var s = new KySkeleton(); s.update(); s.update(true); return s.className();", "KySkeleton"},
    };
    const QString image = QStringLiteral("App.getImageMgr().loadImage(%1).image")
                              .arg(KyApp::scriptLiteral(writePng(QStringLiteral("map.png"), qRgb(128, 128, 128))));
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code).replace(QStringLiteral("@IMAGE@"), image);
        EXPECT_EQ(kyInterfaceRun(code), QLatin1String(c.expected)) << c.code;
    }
}

TEST_F(KyScriptInterfaceTest, ValueTypesAreReadAndWrittenByTheNamesOfTheirMembers)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"var v = new KyVec3(1, 2, 3); v.y = 5; return [v.x, v.y, v.z].join();", "1,5,3"},
        {"var q = new KyQuat(0, 0, 0, 1); q.x = 0.5; return [q.x, q.y, q.z, q.w].join();", "0.5,0,0,1"},
        {"var m = new KyPolyMesh(); m.addVertex(1, 2, 3); m.addVertex(-1, 4, 0); var v = m.getVertex(1);"
         "var b = m.getBoundingBox(); return [v.x, v.y, v.z, b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z].join();",
         "-1,4,0,-1,2,0,1,4,3"},
        // A corner read is a copy; it is written back whole.
        {"var b = new KyPolyMesh().getBoundingBox(); b.min = new KyVec3(-5, 0, 0); b.max = new KyVec3(5, 1, 2);"
         "return [b.min.x, b.max.z].join();",
         "-5,2"},
        // A value a script built arrives as the value type wherever a slot takes one.
        {"var n = new KyNode(); n.setOrigin(new KyVec3(1, 2, 3)); var o = n.getOrigin();"
         "var m = new KyNode(); m.setLocalPos(new KyVec3(4, 5, 6)); var t = m.getWSTransform();"
         "return [o.x, o.y, o.z, t.get(3, 0), t.get(3, 1), t.get(3, 2), t.get(0, 0), t.get(9, 9)].join();",
         "1,2,3,4,5,6,1,0"},
        {"var t = new KyNode().getWSTransform(); t.set(3, 1, 7); t.set(5, 5, 9); return t.get(3, 1);", "7"},
        {"var m = new KyPoserBinding().getInnerMatrix(0); m.set(2, 3, 8);"
         "return [m.get(0, 0), m.get(3, 3), m.get(2, 3), m.get(4, 0)].join();",
         "1,1,8,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyInterfaceRun(QString::fromLatin1(c.code)), QLatin1String(c.expected)) << c.code;
}

TEST_F(KyScriptInterfaceTest, WhatAScriptMakesGoesWithItUnlessAHolderTakesIt)
{
    // Made and dropped: the collector deletes it.
    QPointer<QObject> dropped = KyScript::evaluate(QStringLiteral("new KyNode()")).toQObject();
    ASSERT_FALSE(dropped.isNull());
    kyInterfaceCollect();
    EXPECT_TRUE(dropped.isNull());

    // Given to the scene, a node is the scene's: it outlives the script, and the scene deletes it.
    QPointer<QObject> added = KyScript::evaluate(QStringLiteral(
        "var n = new KyNode(); n.setName('Held'); Scene.addNode(n); n")).toQObject();
    ASSERT_FALSE(added.isNull());
    EXPECT_FALSE(KyScriptOwnership::isScripts(added));
    kyInterfaceCollect();
    ASSERT_FALSE(added.isNull());
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Held")), added.data());
    kyScene->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(added.isNull());

    // A set of deltas held by a morph that the script dropped goes with the morph, once.
    QJSValue pair = KyScript::evaluate(QStringLiteral("var d = new KyMorphDeltas(); var m = new KyMorph(); m.setDeltas(d); [d, m]"));
    QPointer<QObject> deltas = pair.property(0).toQObject();
    QPointer<QObject> morph = pair.property(1).toQObject();
    ASSERT_FALSE(deltas.isNull());
    ASSERT_FALSE(morph.isNull());
    pair = QJSValue();
    kyInterfaceCollect();
    EXPECT_TRUE(morph.isNull());
    EXPECT_TRUE(deltas.isNull());
}

TEST_F(KyScriptInterfaceTest, WhatTheApplicationKeepsOutlivesEveryScriptThatWasHandedIt)
{
    const QString folder = KyAppTest::home() + QStringLiteral("/library");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Figures")));
    KyContentMgr* content = kyApp->getContentMgr();
    content->addContentDirectory(folder);
    const int index = content->getNumContentDirectories() - 1;
    KyContentFolder* root = content->getContentDirectory(index);
    ASSERT_NE(root, nullptr);
    root->loadFolders();
    QPointer<KyContentFolder> watchedRoot = root;
    QPointer<KyContentFolder> watchedChild = root->getFirstFolder();
    ASSERT_FALSE(watchedChild.isNull());
    kyInterfaceCollect();
    ASSERT_FALSE(watchedChild.isNull()) << "without any script";
    // Each run is handed the folders anew; the collector runs between them and leaves them be.
    for (int i = 0; i < 3; ++i) {
        const QJSValue path = KyScript::evaluate(QStringLiteral(
            "var root = App.getContentMgr().getContentDirectory(%1); root.fullPath + '|' + root.getFirstFolder().fullPath")
                                                     .arg(index));
        EXPECT_TRUE(path.toString().endsWith(QStringLiteral("/library/Figures"))) << path.toString().toStdString();
        kyInterfaceCollect();
    }
    ASSERT_FALSE(watchedRoot.isNull());
    ASSERT_FALSE(watchedChild.isNull());
    EXPECT_EQ(watchedChild->getFolderName(), QStringLiteral("Figures"));
    EXPECT_FALSE(KyScriptOwnership::isScripts(root));
    EXPECT_FALSE(KyScriptOwnership::isScripts(watchedChild));
}

// What C++ makes and keeps without a parent (a mesh's groups, a data item, a menu's pop-up), reached
// by scripts through the slots that hand it out: the collector runs after every run and leaves it
// to its holder, which frees it once.
TEST_F(KyScriptInterfaceTest, WhatAHolderMakesAndKeepsOutlivesTheScriptsItWasHandedTo)
{
    // The mesh is a script's, given to the scene; its groups are made by the mesh itself.
    ASSERT_EQ(kyInterfaceRun(QStringLiteral(
                  "var mesh = new KyPolyMesh(); mesh.beginEdit();"
                  "for (var i = 0; i < 4; ++i) mesh.addVertex(i % 2, i < 2 ? 0 : 1, 0);"
                  "mesh.activateFaceGroup('Lid'); mesh.activateVertexGroup('Rim');"
                  "mesh.startFace(); mesh.addFaceEdge(0, 0); mesh.addFaceEdge(1, 0); mesh.addFaceEdge(3, 0);"
                  "mesh.addFaceEdge(2, 0); mesh.finishFace(); mesh.finishEdit();"
                  "var shape = new KyPolyShape(); shape.setPolyMesh(mesh); var object = new KyObject();"
                  "object.addShape(shape); var node = new KyNode(); node.setName('Crate'); node.setObject(object);"
                  "Scene.addNode(node); return [mesh.getNumFaceGroups(), mesh.getNumVertexGroups()].join();")),
              QStringLiteral("1,1"));
    KyNode* crate = kyScene->findNode(QStringLiteral("Crate"));
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->addDataItem(new KySimpleElementData("Notes", true)), 0u);
    KyActionMenu menu;
    const struct
    {
        const char* reach;
        QObject* context;
    } cases[] = {
        {"Scene.findNode('Crate').getObject().getShape(0).getPolyMesh().getFaceGroup(0)", nullptr},
        {"Scene.findNode('Crate').getObject().getShape(0).getPolyMesh().getActiveFaceGroup(0)", nullptr},
        {"Scene.findNode('Crate').getObject().getShape(0).getPolyMesh().getVertexGroup(0)", nullptr},
        {"Scene.findNode('Crate').getDataItem(0)", nullptr},
        {"Scene.findNode('Crate').findDataItem('Notes')", nullptr},
        {"getMenu()", &menu},
    };
    QList<QPointer<QObject>> handed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        QPointer<QObject> object = KyScript::evaluate(QString::fromLatin1(c.reach), c.context).toQObject();
        ASSERT_FALSE(object.isNull());
        EXPECT_FALSE(KyScriptOwnership::isScripts(object));
        kyInterfaceCollect();
        EXPECT_FALSE(object.isNull());
        handed << object;
    }
    // Handed out again and collected again, each is still whole.
    for (const auto& c : cases)
        EXPECT_FALSE(KyScript::evaluate(QStringLiteral("%1.objectName").arg(QLatin1String(c.reach)), c.context).isUndefined()) << c.reach;
    kyInterfaceCollect();
    // The holders free them, once.
    kyScene->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (qsizetype i = 0; i + 1 < handed.size(); ++i)
        EXPECT_TRUE(handed.at(i).isNull()) << cases[i].reach;
    EXPECT_EQ(handed.last().data(), menu.getMenu());
}

// A script hands a numeric or colour property (a material's Diffuse Strength and Diffuse Color) a
// texture and gets the texture's map, and a text and gets the map of that file; null removes the
// map and another object is refused. None of it asks the user to locate a file.
TEST_F(KyScriptInterfaceTest, SetMapWithATextureTakesTheTextureAndWithATextTheFile)
{
    const QString first = KyApp::scriptLiteral(writePng(QStringLiteral("first.png"), qRgb(10, 200, 20)));
    const QString second = KyApp::scriptLiteral(writePng(QStringLiteral("second.png"), qRgb(200, 20, 10)));
    KyMessageService::clearRequests();
    const QString code = QStringLiteral(
        "var m = new KyDefaultMaterial(); var t = App.getImageMgr().getImage(@FIRST@);"
        "var name = function(p) { var map = p.getMapValue(); return map ? map.getFilename().replace(/.*\\//, '') : 'none'; };"
        "var both = [m.getDiffuseStrengthControl(), m.getDiffuseColorControl()]; var out = [];"
        // The texture lives while a map holds it: every step is taken on both properties at once.
        "[t, @SECOND@, m, null].forEach(function(argument) {"
        "  both.forEach(function(p) { p.setMap(argument); });"
        "  both.forEach(function(p) { out.push(name(p)); });"
        "});"
        "return out.join();")
                             .replace(QStringLiteral("@FIRST@"), first)
                             .replace(QStringLiteral("@SECOND@"), second);
    EXPECT_EQ(kyInterfaceRun(code).toStdString(), "first.png,first.png,second.png,second.png,second.png,second.png,none,none");
    EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "no box, no locate-file dialog";
    EXPECT_FALSE(KyAppTest::readLog().contains(QStringLiteral("Could not find file"))) << KyAppTest::readLog().right(2000).toStdString();
}
