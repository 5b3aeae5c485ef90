// Levels added to props and figures, the rules by which the handlers switch them, their sections
// in a scene file, and what a core without an interface does with them.
#include "kyapptestcore.h"
#include "kydynlodtestmesh.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kydynlodaction.h"
#include "kydynlodhandler.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "base/kytclassfactory.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscriptengine.h"
#include "properties/kyenumproperty.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kygeometry.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyshape.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Its first group, 11215869, is also what kyHandlerDefinitions() compares with, so the two must be
// changed together.
const KyGUID kyHandlerId = KyGUID::fromString(QStringLiteral("11215869-29F8-4e77-8EF5-2A12EAE449DB"));

// Files name the handler by this identifier; the test's own classes answer it, as the plug-in's do
// in a core that loaded it.
void kyDynLodKnowHandlers()
{
    // Static because the registry is given its address and the factory has to outlive the call.
    // SetUp() runs this for every test, so the lookup below keeps an identifier that is already
    // known from being registered again.
    static const KyTClassFactory<KyDynLodHandler> factory(kyHandlerId);
    if (!KyCoreFactories::findClassFactory(kyHandlerId))
        KyCoreFactories::addClassFactory(&factory);
}

// Writes the mesh with objText()'s default scale, so a level file meets its base when the
// importer's default scale is applied. Returns an empty path when the file cannot be opened, which
// addLodLevel() answers with an empty label.
QString kyWriteObj(const QString& name, const KyDynLodTestMesh& mesh)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(mesh.objText().toUtf8());
    return path;
}

// A null property gives an empty list, so the result of a failed cast can be passed in and shows
// up as a mismatch instead of a crash.
QStringList kyItems(const KyEnumProperty* property)
{
    QStringList items;
    for (int i = 0; property && i < property->getNumItems(); ++i)
        items << property->getItem(i);
    return items;
}

// Null while the node still shows an ordinary shape, so it also tells whether the node was
// converted. The node must have an object.
KyMRMShape* kyMRM(const KyNode* node)
{
    return qobject_cast<KyMRMShape*>(node->getObject()->getCurrentShape());
}

// Two rows of three unit squares: the base of the props.
KyDynLodTestMesh kyStrip()
{
    // The squares start at x = 0, 1 and 2 and form a row from 0 to 3. joined() does not merge
    // corners, so the mesh has 12 vertices, with two at every inner corner.
    return KyDynLodTestMesh::joined({KyDynLodTestMesh::square(0), KyDynLodTestMesh::square(1), KyDynLodTestMesh::square(2)});
}

// The same strip as one quad over its ends.
KyDynLodTestMesh kyStripLow()
{
    KyDynLodTestMesh low;
    // These four points coincide with the outermost corners of kyStrip(), so every vertex of the
    // level finds a base vertex at its own position.
    low.vertices = {KyVec3(0, 0, 0), KyVec3(3, 0, 0), KyVec3(3, 1, 0), KyVec3(0, 1, 0)};
    low.faces = {{{0, 1, 2, 3}, 0, {}}};
    return low;
}

} // namespace

// Fixture with a running core, the action under test and the script engine that reaches the action
// as "lod". The action is declared after the core, so it is destroyed while the core still exists.
class KyDynLodLevelCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
        QDir().mkpath(folder);
        // The plug-in is copied before core.init(), so that it is already in the folder when the
        // core starts.
        ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), folder + QStringLiteral("/kypz3importer.so")));
        ASSERT_TRUE(core.init());
        // Comes after core.init(), so that a factory the core has registered itself is found and
        // kept.
        kyDynLodKnowHandlers();
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        action.init();
        js = kyScriptEngine->getInterpreter();
        js->globalObject().setProperty(QStringLiteral("lod"), js->newQObject(&action));
        // The action is a member of the fixture. A parentless object wrapped by newQObject() would
        // otherwise belong to the script engine, whose garbage collector could delete it.
        QJSEngine::setObjectOwnership(&action, QJSEngine::CppOwnership);
    }

    // The OBJ importer asks for its options first; the answer accepts them.
    QString addFile(KyNode* node, const QString& path, const QString& label)
    {
        KyMessageService::queueAnswer(1);
        return action.addLodLevel(node, path, label);
    }

    // Evaluates code in the core's own engine and returns the result as text. Variables stay alive
    // between calls, which a later test uses to keep a handler in "h". A script error fails the
    // test but does not end it.
    QString script(const QString& code)
    {
        const QJSValue result = js->evaluate(code);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    }

    KyAppTestCore core;
    KyDynLodAction action;
    QJSEngine* js = nullptr;
};

TEST_F(KyDynLodLevelCase, AFirstLevelOnAPropFromAScriptConvertsItsShape)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    const QString low = kyWriteObj(QStringLiteral("low.obj"), kyStripLow());
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(script(QStringLiteral("lod.addLodLevel(Scene.findNode('plank'), '%1', 'low')").arg(low)),
              QStringLiteral("low"));
    KyMRMShape* shape = kyMRM(prop);
    ASSERT_NE(shape, nullptr);
    KyMRMMesh* mesh = shape->getMRMMesh();
    ASSERT_EQ(mesh->getNumFacetSets(), 2);
    EXPECT_EQ(mesh->getFacetSetName(0), QStringLiteral("Base"));
    EXPECT_EQ(mesh->getFacetSetName(1), QStringLiteral("low"));
    // The new level is shown at once: the base is facet set 0, the added level is set 1.
    EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
    EXPECT_EQ(mesh->getNumQuads(), 1) << "the level's one quad, on the base's corner vertices";
    KyEnumProperty* control = shape->getMRMControl();
    EXPECT_EQ(control->getLabel(), QStringLiteral("Level of Detail Settings"));
    EXPECT_EQ(kyItems(control), (QStringList{QStringLiteral("Edit Dynamic Settings..."), QStringLiteral("Use Dynamic Settings"),
                                             QStringLiteral("Base"), QStringLiteral("low")}));
    // Two entries stand before the levels in the list, so an item's number is the facet set plus
    // 2: set 1 is item 3.
    EXPECT_EQ(control->getValue(), 3);
    KyDynLodHandler* handler = action.findLodHandler(prop);
    ASSERT_NE(handler, nullptr);
    // Adding a level leaves dynamic switching off; the handler merely records the level shown.
    EXPECT_EQ(handler->getActive(), 0);
    EXPECT_EQ(handler->getCurrentLevel(), 1);
    EXPECT_EQ(handler->getLodNode(), prop);

    // A second level keeps the one handler and adds one facet set.
    KyDynLodTestMesh half = kyStripLow();
    // Pulls the right edge in to x = 2, where the strip has vertices too, so this level also
    // matches the base.
    half.vertices[1] = KyVec3(2, 0, 0);
    half.vertices[2] = KyVec3(2, 1, 0);
    EXPECT_EQ(addFile(prop, kyWriteObj(QStringLiteral("half.obj"), half), QStringLiteral("half")),
              QStringLiteral("half"));
    // The same shape pointer shows that the prop is converted once. A second conversion would lose
    // the first level and the handler.
    EXPECT_EQ(kyMRM(prop), shape);
    EXPECT_EQ(mesh->getNumFacetSets(), 3);
    EXPECT_EQ(action.findLodHandler(prop), handler);
    EXPECT_EQ(control->getValue(), 4);
    EXPECT_EQ(handler->getCurrentLevel(), 2);

    // A file that cannot be read adds nothing.
    EXPECT_EQ(addFile(prop, KyTestHome::path() + QStringLiteral("/none.obj"), QStringLiteral("x")), QString());
    // An empty path is refused in the same way as an unreadable file, with an empty label as the
    // result.
    EXPECT_EQ(action.addLodLevel(prop, QString(), QStringLiteral("x")), QString());
    EXPECT_EQ(mesh->getNumFacetSets(), 3);
}

TEST_F(KyDynLodLevelCase, ALabelInUseOrAnEmptyOneIsAskedForAgain)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    const QString low = kyWriteObj(QStringLiteral("low.obj"), kyStripLow());
    ASSERT_EQ(addFile(prop, low, QStringLiteral("low")), QStringLiteral("low"));
    KyMRMMesh* mesh = kyMRM(prop)->getMRMMesh();

    // The cases run in order on one prop and build on each other: the second adds "far", which the
    // third then finds taken and sees among the existing names. A case without answers stands for
    // a cancelled prompt.
    const struct
    {
        const char* what;
        QString label;
        QStringList answers;
        QString result;
        QStringList prompts;
    } cases[] = {
        {"a taken label, cancelled", QStringLiteral("low"), {}, QString(),
         {QStringLiteral("That LOD level name already exists. Please enter a different name:\nExisting Names: Base, low")}},
        {"a taken label, then a free one", QStringLiteral("Base"), {QStringLiteral("far")}, QStringLiteral("far"),
         {QStringLiteral("That LOD level name already exists. Please enter a different name:\nExisting Names: Base, low")}},
        {"an empty label, then a taken one, then a free one", QString(), {QStringLiteral("far"), QStringLiteral("distant")},
         QStringLiteral("distant"),
         {QStringLiteral("Enter a name for the new mesh level:"),
          QStringLiteral("That LOD level name already exists. Please enter a different name:\nExisting Names: Base, low, far")}},
    };
    // The base and "low" exist already. The count stays at 2 after the cancelled case, then goes
    // to 3 and 4.
    int sets = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyMessageService::clearRequests();
        // The importer's options come first, then the names.
        KyMessageService::queueAnswer(1);
        for (const QString& answer : c.answers)
            KyMessageService::queueTextAnswer(answer);
        EXPECT_EQ(action.addLodLevel(prop, low, c.label), c.result);
        QStringList prompts;
        // The importer's options are recorded as requests as well, so the prompts for a name are
        // picked out by their caption.
        for (const KyMessageService::Request& r : KyMessageService::requests()) {
            if (r.caption == QStringLiteral("Add LOD Mesh Level"))
                prompts << r.text;
        }
        EXPECT_EQ(prompts, c.prompts);
        if (!c.result.isEmpty())
            ++sets;
        EXPECT_EQ(mesh->getNumFacetSets(), sets);
    }
}

TEST_F(KyDynLodLevelCase, AFigureLevelGivesEachBoneItsFaceGroupAndTheSkeletonAProperty)
{
    KySkeleton* figure = KyDynLodTestMesh::addFigure(
        QStringLiteral("Figure"), {{QStringLiteral("hip"), KyDynLodTestMesh::square(0)},
                                   {QStringLiteral("chest"), KyDynLodTestMesh::square(1)},
                                   {QStringLiteral("head"), KyDynLodTestMesh::square(2)}});
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    ASSERT_EQ(bones.size(), 3);
    // The imported figure has no group for the head.
    const KyDynLodTestMesh level = KyDynLodTestMesh::joined(
        {KyDynLodTestMesh::square(0, QStringLiteral("hip")), KyDynLodTestMesh::square(1, QStringLiteral("chest"))});
    const QString path = kyWriteObj(QStringLiteral("figure.obj"), level);
    // The level is added through the middle bone, not the skeleton, and still reaches the whole
    // figure.
    EXPECT_EQ(addFile(bones.at(1), path, QStringLiteral("low")), QStringLiteral("low"));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bones.at(i)->objectName().toStdString());
        KyMRMShape* shape = kyMRM(bones.at(i));
        ASSERT_NE(shape, nullptr);
        // The head is converted and gets a handler like the others, but keeps its base as the one
        // facet set.
        EXPECT_EQ(shape->getMRMMesh()->getNumFacetSets(), i < 2 ? 2 : 1);
        EXPECT_NE(KyDynLodHandler::handlerOf(shape), nullptr);
    }
    auto* property = qobject_cast<KyEnumProperty*>(figure->findProperty(QStringLiteral("mrmlevel")));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getPath(), QStringLiteral("/Mesh Resolution"));
    EXPECT_EQ(property->getLabel(), QStringLiteral("Level of Detail Settings"));
    EXPECT_EQ(kyItems(property), (QStringList{QStringLiteral("Edit Dynamic Settings..."), QStringLiteral("Use Dynamic Settings"),
                                              QStringLiteral("Base"), QStringLiteral("low")}));
    KyDynLodHandler* skeletonHandler = action.findLodHandler(figure);
    ASSERT_NE(skeletonHandler, nullptr);
    // Asking for a bone's handler leads to the skeleton's, so a figure is controlled from one
    // place. The handlers on the bones' shapes are reached through handlerOf().
    EXPECT_EQ(action.findLodHandler(bones.at(2)), skeletonHandler);
    EXPECT_EQ(figure->objectName(), QStringLiteral("Figure_mrm"));

    // Through the skeleton's property every bone follows; its own handler switches nothing.
    property->setValue(2);
    EXPECT_EQ(kyMRM(bones.at(0))->getMRMMesh()->getActiveFacetSetId(), 0);
    EXPECT_EQ(kyMRM(bones.at(1))->getMRMMesh()->getActiveFacetSetId(), 0);
    property->setValue(3);
    EXPECT_EQ(kyMRM(bones.at(0))->getMRMMesh()->getActiveFacetSetId(), 1);
    EXPECT_EQ(kyMRM(bones.at(1))->getMRMMesh()->getActiveFacetSetId(), 1);
    EXPECT_EQ(skeletonHandler->setCurrLodLevel(0), 0);
    EXPECT_EQ(kyMRM(bones.at(0))->getMRMMesh()->getActiveFacetSetId(), 1) << "the skeleton's handler changes no mesh";

    // A second level converts nothing: the name keeps its one suffix.
    EXPECT_EQ(addFile(figure, path, QStringLiteral("lower")), QStringLiteral("lower"));
    EXPECT_EQ(figure->objectName(), QStringLiteral("Figure_mrm"));
    // Base, low and lower. The bones' shapes gained a set and were not converted again.
    EXPECT_EQ(kyMRM(bones.at(0))->getMRMMesh()->getNumFacetSets(), 3);
    EXPECT_EQ(action.findLodHandler(figure), skeletonHandler);
}

TEST_F(KyDynLodLevelCase, TheLevelPropertyAndTheScriptSlotsFollowTheRules)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    const QString low = kyWriteObj(QStringLiteral("low.obj"), kyStripLow());
    ASSERT_EQ(addFile(prop, low, QStringLiteral("low")), QStringLiteral("low"));
    KyMRMShape* shape = kyMRM(prop);
    KyMRMMesh* mesh = shape->getMRMMesh();
    KyEnumProperty* control = shape->getMRMControl();
    KyDynLodHandler* handler = action.findLodHandler(prop);
    ASSERT_NE(handler, nullptr);

    // "Use Dynamic Settings" in Simple mode shows the viewing level; a level switches them off.
    handler->setSimpleMeshIds(0, 1);
    control->setValue(1);
    EXPECT_EQ(handler->getActive(), 1);
    EXPECT_EQ(mesh->getActiveFacetSetId(), 0);
    EXPECT_EQ(handler->getCurrentLevel(), 0);
    // Picking a level by hand turns dynamic switching off again, so the choice is not overridden.
    control->setValue(3);
    EXPECT_EQ(handler->getActive(), 0);
    EXPECT_EQ(mesh->getActiveFacetSetId(), 1);

    EXPECT_EQ(handler->setCurrLodLevel(0), 0);
    EXPECT_EQ(mesh->getActiveFacetSetId(), 0);
    {
        KyMessageService::clearRequests();
        EXPECT_EQ(handler->setCurrLodLevel(5), 0) << "the mesh refuses the index and keeps its set";
        EXPECT_EQ(mesh->getActiveFacetSetId(), 0);
    }

    // Farthest first through the script slots, nearest first in the record.
    EXPECT_EQ(script(QStringLiteral("var h = lod.findLodHandler(Scene.findNode('plank')); h.setAdvancedDist(90, 70, 50);"
                                    "h.setAdvancedMeshIds(3, 2, 1); h.getAdvancedDist().join(',')")),
              QStringLiteral("90,70,50"));
    EXPECT_EQ(script(QStringLiteral("h.getAdvancedMeshIds().join(',')")), QStringLiteral("3,2,1"));
    const KyDynLodSettings* settings = handler->getSettings();
    EXPECT_EQ(settings->nearDistance, 50);
    EXPECT_EQ(settings->farDistance, 90);
    EXPECT_EQ(settings->nearMeshIdx, 1);
    EXPECT_EQ(settings->farMeshIdx, 3);
    int far = 0, middle = 0, near = 0;
    // This overload fills its arguments in the same order as the script slots, farthest first.
    handler->getAdvancedDist(far, middle, near);
    EXPECT_EQ((std::vector<int>{far, middle, near}), (std::vector<int>{90, 70, 50}));

    // A second handler is refused, and the shape keeps the first.
    auto* second = new KyDynLodHandler;
    // A shape holds one handler at most. The refused one is not taken over, so it is still the
    // caller's to delete.
    EXPECT_EQ(shape->addDataItem(second), 0x52u);
    delete second;
    EXPECT_EQ(KyDynLodHandler::handlerOf(shape), handler);
}

TEST_F(KyDynLodLevelCase, ANodeOfAnotherKindIsRefused)
{
    // A light stands in for a node that is neither a prop nor part of a figure.
    auto* camera = new KyDistantLight;
    kyScene->addNode(camera);
    // The refused call does not take over the shape, so the pointer keeps it and frees it at the
    // end.
    std::unique_ptr<KyPolyShape> shape(kyStripLow().makeShape());
    // Calls the slot by name with two arguments, which selects the overload for a finished shape
    // and leaves out the label.
    QMetaObject::invokeMethod(&action, "addLodLevel", Q_ARG(KyNode*, camera), Q_ARG(KyPolyShape*, shape.get()));
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    const KyMessageService::Request request = KyMessageService::requests().at(0);
    EXPECT_EQ(request.caption, QStringLiteral("Unsupported node type"));
    EXPECT_EQ(request.text, QStringLiteral("Only primary prop-type nodes are supported in this version!"));
    // A single button makes it a notice: there is nothing to choose, and no answer has to be
    // queued.
    EXPECT_EQ(request.buttons.size(), 1);
}

namespace {

// What the native file's walker makes of a file.
QJsonObject kyWalk(const QString& path)
{
    // Runs the script named by the environment variable KY_DYNLOD_WALKER on the file and parses
    // its output as JSON. A timeout or a non-zero exit gives an object with the key "fault".
    // Callers test for the key and not for its text, which may be empty.
    QProcess walker;
    walker.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_DYNLOD_WALKER"), path});
    if (!walker.waitForFinished(30000) || walker.exitCode() != 0)
        return QJsonObject{{QStringLiteral("fault"), QString::fromUtf8(walker.readAllStandardError())}};
    return QJsonDocument::fromJson(walker.readAllStandardOutput()).object();
}

// The handlers' definitions in a walked file.
QList<QJsonObject> kyHandlerDefinitions(const QJsonObject& walked)
{
    QList<QJsonObject> found;
    for (const QJsonValue& value : walked.value(QStringLiteral("definitions")).toArray()) {
        // Read as a double because it holds any unsigned 32-bit number exactly. toInt() would give
        // 0 for class identifiers above the int range.
        const QJsonObject definition = value.toObject();
        if (definition.value(QStringLiteral("class")).toObject().value(QStringLiteral("data1")).toDouble() == 0x11215869)
            found << definition;
    }
    return found;
}

QJsonObject kySection(const QJsonObject& definition, int id)
{
    // Returns the first section with that id. Without one the object is empty, and its length then
    // reads as 0 and its raw text as empty.
    for (const QJsonValue& value : definition.value(QStringLiteral("sections")).toArray()) {
        if (value.toObject().value(QStringLiteral("id")).toInt() == id)
            return value.toObject();
    }
    return {};
}

} // namespace

TEST_F(KyDynLodLevelCase, AReloadedSceneKeepsTheHandlersSectionsAndAppliesTheirLevel)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    ASSERT_EQ(addFile(prop, kyWriteObj(QStringLiteral("low.obj"), kyStripLow()), QStringLiteral("low")),
              QStringLiteral("low"));
    KyDynLodHandler* handler = action.findLodHandler(prop);
    ASSERT_NE(handler, nullptr);
    // Values that differ from the handler's defaults and mostly from each other, so that a field
    // written in the wrong place shows in the raw bytes below.
    handler->setDynLodType(1);
    handler->setManip(true, 1);
    handler->setSimpleMeshIds(1, 0);
    handler->setAdvancedDist(300, 200, 100);
    handler->setAdvancedMeshIds(1, 1, 0);
    // Shown at the base while the record says the level, which the reload must apply.
    kyMRM(prop)->getMRMMesh()->setActiveFacetSet(0);
    const QString file = KyTestHome::path() + QStringLiteral("/levels.kav");
    ASSERT_EQ(kyScene->saveScene(file), 0u);

    const QJsonObject walked = kyWalk(file);
    ASSERT_FALSE(walked.contains(QStringLiteral("fault"))) << walked.value(QStringLiteral("fault")).toString().toStdString();
    const QList<QJsonObject> handlers = kyHandlerDefinitions(walked);
    ASSERT_EQ(handlers.size(), 1);
    const QJsonObject state = kySection(handlers.at(0), 0x90);
    const QJsonObject settings = kySection(handlers.at(0), 0x91);
    // The length counts the two-byte id and three 32-bit numbers, 14 in all. The raw text leaves
    // out the id: 12 bytes, 24 hex digits.
    EXPECT_EQ(state.value(QStringLiteral("length")).toInt(), 2 + 3 * 4);
    // Format 1, inactive, level 1.
    EXPECT_EQ(state.value(QStringLiteral("raw")).toString(), QStringLiteral("010000000000000001000000"));
    // Ten 32-bit numbers and one single byte for the manipulation flag, plus the id: 43.
    EXPECT_EQ(settings.value(QStringLiteral("length")).toInt(), 2 + 10 * 4 + 1);
    // switchType, manipEnabled, manipMeshIdx, view, render, near, middle, far distances, then the
    // near, middle and far levels.
    EXPECT_EQ(settings.value(QStringLiteral("raw")).toString(),
              QStringLiteral("01000000" "01" "01000000" "01000000" "00000000" "64000000" "c8000000" "2c010000"
                             "00000000" "01000000" "01000000"));

    // Replaces the scene, so the node, shape and handler are looked up again; the pointers from
    // before the load are not used any more.
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    KyNode* loaded = kyScene->findNode(QStringLiteral("plank"));
    ASSERT_NE(loaded, nullptr);
    KyMRMShape* shape = kyMRM(loaded);
    ASSERT_NE(shape, nullptr);
    auto* again = KyDynLodHandler::handlerOf(shape);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLodNode(), loaded);
    EXPECT_EQ(again->getActive(), 0);
    EXPECT_EQ(again->getCurrentLevel(), 1);
    EXPECT_EQ(shape->getMRMMesh()->getActiveFacetSetId(), 1) << "the level is applied though inactive";
    EXPECT_EQ(again->getAdvancedDist(), (QVariantList{300, 200, 100}));
    EXPECT_EQ(again->getManip(), (QVariantList{true, 1}));
    EXPECT_EQ(again->getDynLodType(), 1);

    // Connected again: the level property switches the mesh.
    shape->getMRMControl()->setValue(2);
    EXPECT_EQ(shape->getMRMMesh()->getActiveFacetSetId(), 0);

    // Without an interface the settings entry shows nothing and puts the property back.
    KyMessageService::clearRequests();
    // Item 0 is an action and not a level, so it must not stay selected. The property returns to
    // item 2, the level shown before.
    shape->getMRMControl()->setValue(0);
    EXPECT_EQ(shape->getMRMControl()->getValue(), 2);
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
    // With dynamic switching on, the entry to return to is item 1, "Use Dynamic Settings", and not
    // a level.
    again->activateDynLod(true);
    shape->getMRMControl()->setValue(0);
    EXPECT_EQ(shape->getMRMControl()->getValue(), 1);
    EXPECT_EQ(again->openSettingsDialog(), 0);
}

TEST_F(KyDynLodLevelCase, ATakenLabelWithoutAnInterfaceAnswersAtOnce)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    std::unique_ptr<KyPolyShape> first(kyStripLow().makeShape());
    // On success the shape passes to the prop, hence release(). The refused second call below gets
    // a borrowed pointer, so the test still frees that shape.
    ASSERT_EQ(action.addLodLevel(prop, first.release(), QStringLiteral("low")), QStringLiteral("low"));
    std::unique_ptr<KyPolyShape> second(kyStripLow().makeShape());
    KyMessageService::clearRequests();
    EXPECT_EQ(action.addLodLevel(prop, second.get(), QStringLiteral("low")), QString());
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    // One prompt for a name is made, and with no answer queued it comes back empty. The call must
    // end there instead of asking again and again.
    EXPECT_EQ(KyMessageService::requests().at(0).kind, KyMessageService::Text);
    EXPECT_EQ(kyMRM(prop)->getMRMMesh()->getNumFacetSets(), 2);
}

TEST_F(KyDynLodLevelCase, ASkeletonsHandlerRebuildsTheLevelItemsAfterAReload)
{
    KySkeleton* figure = KyDynLodTestMesh::addFigure(
        QStringLiteral("Figure"), {{QStringLiteral("hip"), KyDynLodTestMesh::square(0)},
                                   {QStringLiteral("chest"), KyDynLodTestMesh::square(1)}});
    const KyDynLodTestMesh level = KyDynLodTestMesh::joined(
        {KyDynLodTestMesh::square(0, QStringLiteral("hip")), KyDynLodTestMesh::square(1, QStringLiteral("chest"))});
    ASSERT_EQ(addFile(figure, kyWriteObj(QStringLiteral("figure.obj"), level), QStringLiteral("low")), QStringLiteral("low"));
    const QString file = KyTestHome::path() + QStringLiteral("/figure.kav");
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    // One handler for the skeleton and one for each of its two bones.
    EXPECT_EQ(kyHandlerDefinitions(kyWalk(file)).size(), 3) << "the skeleton's and each bone's";
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    // The figure is saved under the name it got when it was converted, so it is looked up with the
    // suffix.
    auto* loaded = qobject_cast<KySkeleton*>(kyScene->findNode(QStringLiteral("Figure_mrm")));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(KyDynLodHandler::handlerOf(loaded), nullptr);
    // The same entries are expected on the skeleton and on each bone, which keeps an item number
    // meaning the same level on both.
    const QStringList items = {QStringLiteral("Edit Dynamic Settings..."), QStringLiteral("Use Dynamic Settings"),
                               QStringLiteral("Base"), QStringLiteral("low")};
    EXPECT_EQ(kyItems(qobject_cast<KyEnumProperty*>(loaded->findProperty(QStringLiteral("mrmlevel")))), items);
    QList<KyBone*> bones;
    loaded->getAllBones(bones);
    ASSERT_EQ(bones.size(), 2);
    for (KyBone* bone : bones) {
        ASSERT_NE(kyMRM(bone), nullptr);
        EXPECT_EQ(kyItems(kyMRM(bone)->getMRMControl()), items);
        EXPECT_NE(KyDynLodHandler::handlerOf(kyMRM(bone)), nullptr);
    }
}

TEST_F(KyDynLodLevelCase, ShortSectionsLeaveTheHandlersDefaults)
{
    KyNode* prop = kyStrip().addProp(QStringLiteral("plank"));
    ASSERT_EQ(addFile(prop, kyWriteObj(QStringLiteral("low.obj"), kyStripLow()), QStringLiteral("low")),
              QStringLiteral("low"));
    KyDynLodHandler* handler = action.findLodHandler(prop);
    // Type, distances and active state are all moved away from the defaults, so that the checks at
    // the end can tell defaults from restored values.
    handler->setDynLodType(1);
    handler->setAdvancedDist(300, 200, 100);
    handler->activateDynLod(true);
    const QString file = KyTestHome::path() + QStringLiteral("/short.kav");
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    const QList<QJsonObject> handlers = kyHandlerDefinitions(kyWalk(file));
    ASSERT_EQ(handlers.size(), 1);

    // Each section cut short, the bytes it loses made into a section nobody reads, so the file's
    // framing stays whole.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray data = in.readAll();
    in.close();
    // Splits one section into a shorter one with the same id and a filler. A section is a 4-byte
    // length, a 2-byte id and its content, and the length counts the id. For 0x90 with length 14
    // and 4 bytes kept, the first gets length 6 and the filler length 4: 10 + 8 = 18 bytes, as
    // before. More than 4 bytes must be cut to make room for the filler's own length field.
    const auto cut = [&](int id, int keep) {
        const QJsonObject section = kySection(handlers.at(0), id);
        const int offset = section.value(QStringLiteral("offset")).toInt();
        const int length = section.value(QStringLiteral("length")).toInt();
        ASSERT_GT(length - 2 - keep, 4);
        QByteArray patch;
        const auto put32 = [&](quint32 v) { patch.append(reinterpret_cast<const char*>(&v), 4); };
        const auto put16 = [&](quint16 v) { patch.append(reinterpret_cast<const char*>(&v), 2); };
        put32(quint32(2 + keep));
        put16(quint16(id));
        patch.append(data.mid(offset + 6, keep));
        const int rest = length - 2 - keep - 4;
        put32(quint32(rest));
        put16(0x7777);
        patch.append(QByteArray(rest - 2, '\0'));
        // The patch must be exactly as long as what it replaces. The enclosing lengths then stay
        // right, and the offset walked for the second section still holds after the first cut.
        ASSERT_EQ(patch.size(), 4 + length);
        data.replace(offset, patch.size(), patch);
    };
    cut(0x90, 4);
    // Length 43 with 10 bytes kept leaves 27 for the filler: 16 + 31 = 47, the original 4 + 43.
    cut(0x91, 10);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    out.close();
    // Makes sure the patched file is still well formed, so the checks after the load are about
    // short sections and not about a broken file.
    ASSERT_FALSE(kyWalk(file).contains(QStringLiteral("fault")));

    // The short reads answer the handler 0x202 and it keeps what it had; the scene around it loads.
    kyScene->clear();
    EXPECT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    KyNode* loaded = kyScene->findNode(QStringLiteral("plank"));
    ASSERT_NE(loaded, nullptr);
    KyDynLodHandler* again = KyDynLodHandler::handlerOf(kyMRM(loaded));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getActive(), 0);
    EXPECT_EQ(again->getCurrentLevel(), 0);
    // The 10 bytes kept still hold the saved type 1 in full, yet the type is 0: a section that
    // ends early is dropped as a whole, not applied as far as it goes.
    EXPECT_EQ(again->getDynLodType(), 0);
    EXPECT_EQ(again->getAdvancedDist(), (QVariantList{90, 70, 50}));
}

// A prop imported at a scale of its own (100 % rather than the importer's default) takes a level
// through the script's slot at that scale, without a dialog of the importer's options: every level
// vertex meets a base vertex and the level's box is the base's. The importer's remembered options
// have changed meanwhile, and stay out of it. (The menu command: the dialog cases.)
TEST_F(KyDynLodLevelCase, ALevelIsReadWithTheOptionsItsBaseMeshWasImportedWith)
{
    KyNode* prop = kyStrip().importProp(QStringLiteral("plank"), 1.0);
    ASSERT_NE(prop, nullptr);
    const KyBox3 baseBox = prop->getObject()->getCurrentShape()->getGeometry()->getBoundingBox();
    // The strip is 3 units wide. At the importer's default scale it would measure 3 x 243.84 =
    // 731.52.
    ASSERT_FLOAT_EQ(baseBox.getMax().x, 3.0f) << "imported at 100 %";
    // Set after the import, so the remembered scale and the prop's own differ. A level read with
    // the remembered one would come out 243.84 times too large and miss the base.
    KyDynLodTestMesh::rememberObjScale(243.84);

    // Created after the prop's import, so what it catches comes from adding the levels.
    KyMessageCatcher catcher;
    KyMessageService::clearRequests();
    // Level files written at the base's scale: their vertices are the base's.
    const QString low = KyTestHome::path() + QStringLiteral("/low.obj");
    ASSERT_TRUE(KyTestHome::writeFile(low, kyStripLow().objText(1.0).toUtf8()));
    // No answer is queued this time, unlike in addFile(), because no options dialog is expected.
    EXPECT_EQ(script(QStringLiteral("lod.addLodLevel(Scene.findNode('plank'), '%1', 'low')").arg(low)), QStringLiteral("low"));
    EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "no dialog of the importer's options";
    const KyMRMMesh* mesh = kyMRM(prop)->getMRMMesh();
    ASSERT_EQ(mesh->getNumQuads(), 1);
    // The level's quad spans the whole strip, so its box equals the base's if each corner was
    // matched to the right base vertex.
    EXPECT_EQ(KyDynLodTestMesh::levelBox(mesh).getMin(), baseBox.getMin());
    EXPECT_EQ(KyDynLodTestMesh::levelBox(mesh).getMax(), baseBox.getMax());
    EXPECT_TRUE(catcher.debugs().filter(QStringLiteral("Unmatched verts")).isEmpty())
        << catcher.debugs().join(QLatin1Char('\n')).toStdString();

    // A second level, after the shape became one of several levels, is read the same way.
    KyDynLodTestMesh half = kyStripLow();
    half.vertices[1] = KyVec3(2, 0, 0);
    half.vertices[2] = KyVec3(2, 1, 0);
    const QString halfFile = KyTestHome::path() + QStringLiteral("/half.obj");
    ASSERT_TRUE(KyTestHome::writeFile(halfFile, half.objText(1.0).toUtf8()));
    // Calls the action directly, since addFile() would queue an answer that nothing here takes.
    EXPECT_EQ(action.addLodLevel(prop, halfFile, QStringLiteral("half")), QStringLiteral("half"));
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
    // The new level is the active one and ends at x = 2, so the box is now that of "half" and no
    // longer the base's.
    EXPECT_EQ(KyDynLodTestMesh::levelBox(mesh).getMax(), KyVec3(2, 1, 0));
}
