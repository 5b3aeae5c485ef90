// The Poser importer's top-level keywords and node bodies: which blocks make nodes, the version
// and document blocks, what stops a parse, and what a body does to props, hair, lights and
// cameras (hierarchy, visibility, light kind, subdivision, smart parents, alternate geometry,
// camera fix-up).
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kysourcefiledata.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Writes short Poser texts to files, imports them and checks what they leave in the scene, in the
// log and in the importer. SetUp() starts the core first, then prepares the Poser folder with the
// man and ball files that the texts refer to. Within a test the imports go into one scene through
// one importer, so nodes of an earlier text are still there unless the test clears them. The
// probe's mode, version, cameras and lights are read straight after the import they belong to.
class KyPz3BlocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // These calls are static, so answers and requests could otherwise pass from one test to
        // the next.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        KyPz3Test::usePoserFolder();
        KyPz3Test::writeMan();
        KyPz3Test::writeBall();
    }

    // The file name counts as much as the text: the tests expect hair from .hr2, a light set from
    // .lt2 and a whole scene from .pz3 to be treated differently from a .pp2 prop.
    unsigned int importText(const QString& name, const QByteArray& text)
    {
        return importer.import(KyPz3Test::write(name, text));
    }

    static KyNode* node(const char* label) { return kyScene->findNodeByLabel(QString::fromLatin1(label)); }

    // Walks to the end of the list, so after an import this is the figure added last. It is null
    // when the scene has no skeleton, which is why tests check it before using it.
    static KySkeleton* lastFigure()
    {
        KySkeleton* last = nullptr;
        QListIterator<KySkeleton*> it = kyScene->skeletonListIterator();
        while (it.hasNext())
            last = it.next();
        return last;
    }

    // The log is not emptied between imports, so a count covers everything the test has imported
    // so far.
    static QStringList reportsOf(const char* text) { return KyPz3Test::logLinesContaining(QString::fromLatin1(text)); }

    KyAppTestCore core;
    KyPz3Probe importer;
};

} // namespace

TEST_F(KyPz3BlocksTest, TopLevelKeywordsAndTheModeMachine)
{
    // The universe makes no node; its block is read as top-level lines.
    ASSERT_EQ(importText(QStringLiteral("sky.pp2"), "actor UNIVERSE\n{\nprop inside\n{\n}\nfigure\n{\n"), KY_NO_ERROR);
    EXPECT_EQ(node("UNIVERSE"), nullptr);
    EXPECT_NE(node("inside"), nullptr);
    // The text ends inside the figure's open brace, so the mode shows where the parser stood at
    // the end. Braces left open do not make the import fail.
    EXPECT_EQ(importer.mode(), KyPZ3Importer::FigureBlock);

    // View and shadow cameras make nothing; another name makes a perspective camera, or reuses
    // the scene's camera of that name.
    auto* old = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
    KyPz3Test::addNode(old, QStringLiteral("OLD_CAM"));
    // Counted after OLD_CAM was added, so the one extra camera expected below can be just MY_CAM.
    const int cameras = kyScene->getNumCameras();
    ASSERT_EQ(importText(QStringLiteral("cams.pp2"), "camera SIDE_CAMERA\n{\nprop sideProp\n{\n}\n}\n"
                                                     "camera SHADOW_1\n{\n}\ncamera MY_CAM\n{\n}\ncamera OLD_CAM\n{\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(kyScene->getNumCameras(), cameras + 1);
    auto* made = qobject_cast<KyBasicCamera*>(kyScene->findCamera(QStringLiteral("MY_CAM")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isPerspective());
    // The reused camera is listed along with the new one, in the order of the file.
    EXPECT_EQ(importer.cameras(), (QList<KyBasicCamera*>{made, old}));
    EXPECT_EQ(kyScene->findCamera(QStringLiteral("SIDE_CAMERA")), nullptr);
    // The view camera's block was read in the top level.
    EXPECT_NE(node("sideProp"), nullptr);

    // Two blocks of one light name describe one new distant light.
    const int lights = kyScene->getNumLights();
    ASSERT_EQ(importText(QStringLiteral("lights.pp2"), "light Light 1\n{\n}\nlight Light 1\n{\n}\n"), KY_NO_ERROR);
    EXPECT_EQ(kyScene->getNumLights(), lights + 1);
    ASSERT_EQ(importer.lights().size(), 1);
    EXPECT_EQ(importer.lights().first()->objectName().toStdString(), "Light 1");
    EXPECT_TRUE(qobject_cast<KyDistantLight*>(importer.lights().first()));
    // A qobject_cast also succeeds for derived classes, so the cast to a distant light alone would
    // not rule out a spot light.
    EXPECT_FALSE(qobject_cast<KySpotLight*>(importer.lights().first()));

    // The second text has "number" without a value and falls back to version 4. As the same
    // importer has just read a 5, this also shows that the version does not carry over from one
    // import to the next.
    const struct
    {
        const char* text;
        float version;
        int reports;
    } versions[] = {{"version\n{\nnumber 5\n}\nprop v5\n{\n}\n", 5.0f, 0},
                    {"version\n{\nnumber\n}\nprop after\n{\n}\n", 4.0f, 1}};
    for (const auto& v : versions) {
        ASSERT_EQ(importText(QStringLiteral("v.pp2"), v.text), KY_NO_ERROR) << v.text;
        EXPECT_EQ(importer.version(), v.version) << v.text;
    }
    // Read once after both texts: the first adds no report and the second adds one.
    EXPECT_EQ(reportsOf("No version number specified").size(), 1);
    EXPECT_NE(node("after"), nullptr) << "the parse went on";

    // "}" pops as the line's first token only; a "*" line is passed over inside a block.
    const struct
    {
        const char* text;
        KyPZ3Importer::ParseMode mode;
    } braces[] = {{"actor hip:1\n{\n", KyPZ3Importer::NodeBody},
                  {"prop braced\n{\n} x\n", KyPZ3Importer::TopLevel},
                  {"prop braced\n{\nx }\n", KyPZ3Importer::NodeBody}};
    // After "} x" the body is closed and the extra word does no harm. In "x }" the brace is a mere
    // argument of an unknown word, so the body is still open when the text ends.
    for (const auto& b : braces) {
        ASSERT_EQ(importText(QStringLiteral("b.pp2"), b.text), KY_NO_ERROR) << b.text;
        EXPECT_EQ(importer.mode(), b.mode) << b.text;
    }
    // The star is tried both joined to the word and apart from it; if either line were read as
    // "hidden 1", the prop would be hidden.
    ASSERT_EQ(importText(QStringLiteral("star.pp2"), "prop starred\n{\n*hidden 1\n* hidden 1\n}\n"), KY_NO_ERROR);
    ASSERT_NE(node("starred"), nullptr);
    EXPECT_FALSE(node("starred")->isHidden());

    // A document's camera without a name is reported, and the parse goes on.
    ASSERT_EQ(importText(QStringLiteral("doc.pp2"), "doc\n{\nuseCamera\nuseCamera SHADOW_1\n}\nprop afterDoc\n{\n}\n"),
              KY_NO_ERROR);
    // The single report belongs to the bare useCamera line; the line naming a shadow camera adds
    // none.
    EXPECT_EQ(reportsOf("No active camera specified").size(), 1);
    EXPECT_NE(node("afterDoc"), nullptr);

    // "none" names no figure resource: noted without a line.
    ASSERT_EQ(importText(QStringLiteral("none.cr2"), "figureResFile none\nactor hip:1\n{\n}\n"), KY_NO_ERROR);
    const QStringList nulls = reportsOf("Null object found");
    ASSERT_EQ(nulls.size(), 1);
    EXPECT_FALSE(nulls.first().contains(QStringLiteral(" on line ")));
    ASSERT_NE(lastFigure(), nullptr);
    // The figure is made all the same, under this name.
    EXPECT_EQ(lastFigure()->objectName().toStdString(), "NULL_0");
}

// Each text has a sound prop before the faulty line and another after it. The first shows that
// finished nodes are taken back, the second that parsing does not go on.
TEST_F(KyPz3BlocksTest, MissingResourcesAndNamesStopTheParseAndKeepNothing)
{
    const struct
    {
        const char* text;
        const char* report;
    } cases[] = {
        {"prop early\n{\n}\nfigureResFile :Runtime:Geometries:gone.obj\nprop late\n{\n}\n", "Error loading figureResFile"},
        {"prop early\n{\n}\nactor\nprop late\n{\n}\n", "No actor part was specified"},
        {"prop early\n{\n}\nprop\nprop late\n{\n}\n", "No prop name was specified"},
        {"prop early\n{\ncastsShadow\n}\nprop late\n{\n}\n", "No shadow casting value was specified"},
        {"prop early\n{\nobjFileGeom 0 0\n}\nprop late\n{\n}\n", "No filename was specified"},
        {"prop early\n{\nhidden\n}\nprop late\n{\n}\n", "Insufficient Arguments"},
        {"prop early\n{\norigin 1 2\n}\nprop late\n{\n}\n", "Insufficient arguments for origin"},
        {"prop early\n{\nlightType\n}\nprop late\n{\n}\n", "No light type identifier was specified"},
    };
    for (const auto& c : cases) {
        // Clearing first gives each case the same start. The count is taken after it and compared
        // later, so it does not matter whether a cleared scene still holds nodes.
        kyScene->clear();
        const int nodes = kyScene->getNumNodes();
        const QString file = KyPz3Test::write(QStringLiteral("stop.pp2"), c.text);
        EXPECT_EQ(importer.import(file), KY_OPERATION_FAILED) << c.text;
        // The log grows from case to case, but each case has a report text of its own, so one line
        // is right every time.
        EXPECT_EQ(reportsOf(c.report).size(), 1) << c.text;
        // What came before the stop goes with the rest: the scene is as it was.
        EXPECT_EQ(node("early"), nullptr) << c.text;
        EXPECT_EQ(node("late"), nullptr) << c.text;
        EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.text;
    }
    // This line is written once per stopped import, so the eight cases leave eight of them.
    EXPECT_EQ(reportsOf("Nothing of stop.pp2 was kept").size(), int(std::size(cases)));
    // Bodies of unknown or no words are accepted.
    EXPECT_EQ(importText(QStringLiteral("words.pp2"), "prop quiet\n{\n\nfoo bar\nname\n}\n"), KY_NO_ERROR);
    EXPECT_EQ(reportsOf("No name specified").size(), 1);
}

TEST_F(KyPz3BlocksTest, PropsOfOneFileShareItsMeshButNotTheirMaterials)
{
    // The same geometry is named in three ways, with colons, with backslashes and through a string
    // resource. All three must lead to one file, or the read count below would be higher than 1.
    ASSERT_EQ(importText(QStringLiteral("balls.pp2"), "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n}\n"
                                                      "prop second\n{\nobjFileGeom 0 0 \\Runtime\\Geometries\\props\\ball.obj\n}\n"
                                                      "prop third\n{\nobjFileGeom 0 0 GetStringRes(1052,9)\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(importer.geometryReads(), 1);
    const KyPolyMesh* shared = nullptr;
    const KyMaterial* firstRed = nullptr;
    for (const char* name : {"ball", "second", "third"}) {
        KyNode* prop = node(name);
        ASSERT_NE(prop, nullptr) << name;
        // Comparing the meta objects asks for exactly KyNode; a qobject_cast would let a derived
        // class pass.
        EXPECT_EQ(prop->metaObject(), &KyNode::staticMetaObject);
        ASSERT_NE(prop->getObject(), nullptr) << name;
        EXPECT_EQ(prop->getObject()->objectName().toStdString(), "ball_8");
        auto* shape = qobject_cast<KyPolyShape*>(prop->getObject()->getShape(0));
        ASSERT_NE(shape, nullptr) << name;
        // The first prop sets the mesh and the material that the other two are compared with.
        if (!shared) {
            shared = shape->getPolyMesh();
            firstRed = shape->findMaterial(QStringLiteral("red"));
            ASSERT_NE(firstRed, nullptr);
        } else {
            EXPECT_EQ(shape->getPolyMesh(), shared) << name;
            // Each prop has a material object of its own under the same name, so changing the red
            // of one leaves the others as they are.
            EXPECT_NE(shape->findMaterial(QStringLiteral("red")), firstRed) << name;
        }
    }
}

TEST_F(KyPz3BlocksTest, HairGoesOnTheSelectedHeadAndParentsNeverLoop)
{
    ASSERT_EQ(importText(QStringLiteral("man.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    KySkeleton* figure = lastFigure();
    ASSERT_NE(figure, nullptr);
    // The hip is selected on purpose: the hair has to find the head of the selected figure, not
    // simply go below the selected bone.
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("hip")));
    ASSERT_EQ(importText(QStringLiteral("long.hr2"), "prop figureHair\n{\nparent UNIVERSE\n}\n"), KY_NO_ERROR);
    // The prop is called figureHair in the text, but the node bears the name of the file. Its
    // "parent UNIVERSE" line does not keep it from going onto the head.
    KyNode* hair = node("long");
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->getNodeParent(), figure->findBone(QStringLiteral("head")));

    // In a scene file the universe is the top.
    ASSERT_EQ(importText(QStringLiteral("scene.pz3"), "prop top\n{\nparent UNIVERSE\n}\n"), KY_NO_ERROR);
    ASSERT_NE(node("top"), nullptr);
    EXPECT_EQ(node("top")->getNodeParent(), nullptr);

    // A skeleton below its own bone, and props below each other, are refused where they stand.
    QByteArray text = KyPz3Test::manFigure();
    // The replacement works only while manFigure() holds exactly these lines, tabs included;
    // otherwise the text stays as it was and no loop is tried.
    text.replace("\tname BODY\n\tparent UNIVERSE\n", "\tname BODY\n\tparent chest:1\n");
    // The second "prop a" block opens the existing node again. At that point b is already below a,
    // so "parent b" would close a circle and is refused, while the earlier link from b to a stays.
    ASSERT_EQ(importText(QStringLiteral("loop.cr2"), text + "prop a\n{\n}\nprop b\n{\nparent a\n}\nprop a\n{\nparent b\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(lastFigure()->getNodeParent(), nullptr);
    // Refusing the parent must not harm the bone that was named: chest still belongs to its
    // figure.
    EXPECT_EQ(lastFigure()->findBone(QStringLiteral("chest"))->getSkeleton(), lastFigure());
    ASSERT_TRUE(node("a") && node("b"));
    EXPECT_EQ(node("a")->getNodeParent(), nullptr);
    EXPECT_EQ(node("b")->getNodeParent(), node("a"));
}

TEST_F(KyPz3BlocksTest, VisibilityAndSelectability)
{
    QByteArray text = KyPz3Test::manFigure();
    // The "off" takes the place of the parent line in the figure's BODY block, so it is read for
    // the skeleton itself.
    text.replace("\tname BODY\n\tparent UNIVERSE\n", "\tname BODY\n\toff\n");
    text += "prop hiddenProp\n{\nhidden 1\n}\nprop shownProp\n{\nhidden 0\noff\n}\n"
            "light dark\n{\noff\n}\nlight lit\n{\non\n}\n";
    ASSERT_EQ(importText(QStringLiteral("vis.cr2"), text), KY_NO_ERROR);
    KyNode* hidden = node("hiddenProp");
    KyNode* shown = node("shownProp");
    ASSERT_TRUE(hidden && shown);
    // The two words act on different things. "hidden 1" hides the node and sets its selectability
    // to 0, whereas "off" sets the visibility to 0 and leaves the prop selectable and not hidden.
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->getSelectabilityControl()->getDefaultValue(), 0);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->getSelectabilityControl()->getDefaultValue(), 1);
    EXPECT_EQ(shown->getVisibilityControl()->getDefaultValue(), 0);
    EXPECT_EQ(lastFigure()->getVisibilityControl()->getDefaultValue(), 1) << "a skeleton ignores on and off";
    const KyNode* dark = kyScene->findLight(QStringLiteral("dark"));
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getVisibilityControl()->getDefaultValue(), 1) << "a light ignores off";
}

TEST_F(KyPz3BlocksTest, ALightTypeTurnsTheLightIntoASpotInItsPlace)
{
    // The lightType line stands in the middle of the body, with smartparent and origin before it
    // and hidden after it. The checks can so tell whether both the earlier records and the later
    // lines reach the new light.
    const QByteArray text = "prop lamp\n{\n}\n"
                            "light first\n{\n}\n"
                            "light beam\n{\nsmartparent lamp\norigin 0 1 0\nlightType 1\nhidden 1\n}\n"
                            "light last\n{\nlightType 0\n}\n";
    ASSERT_EQ(importText(QStringLiteral("spot.pp2"), text), KY_NO_ERROR);
    const QList<KyLight*> lights = importer.lights();
    ASSERT_EQ(lights.size(), 3);
    EXPECT_EQ(lights.at(0)->objectName().toStdString(), "first");
    // The spot light takes the old light's place in the importer's list and stays second of three.
    auto* spot = qobject_cast<KySpotLight*>(lights.at(1));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->objectName().toStdString(), "beam");
    EXPECT_FALSE(qobject_cast<KySpotLight*>(lights.at(2))) << "other light types change nothing";
    // The rest of the body and the records of the old light went to the spot light.
    EXPECT_TRUE(spot->isHidden());
    // The smart parent was noted for the light that was replaced, so the note had to move to the
    // spot light for this to hold.
    EXPECT_EQ(spot->getNodeParent(), node("lamp"));
    EXPECT_EQ(kyScene->findLight(QStringLiteral("beam")), spot);
    // Counting by name shows that the replaced light is gone from the scene; a lookup by name
    // alone could not tell one from two.
    int beams = 0;
    QListIterator<KyLight*> it = kyScene->lightListIterator();
    while (it.hasNext())
        beams += it.next()->objectName() == QLatin1String("beam") ? 1 : 0;
    EXPECT_EQ(beams, 1);

    // In a light set the undo step keeps the replaced light: undoing brings back the scene's
    // lights as they were.
    kyUndoStack->clearAll();
    const int before = kyScene->getNumLights();
    ASSERT_EQ(importText(QStringLiteral("set.lt2"), "light beam\n{\nlightType 1\n}\n"), KY_NO_ERROR);
    // A light set replaces the scene's lights instead of adding to them: of the three or more
    // lights there were, one new one is left.
    EXPECT_EQ(kyScene->getNumLights(), 1);
    EXPECT_TRUE(qobject_cast<KySpotLight*>(kyScene->findLight(QStringLiteral("beam"))));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getNumLights(), before);
    // The same object returns, not a copy, so a pointer taken before the import is valid again as
    // the scene's light.
    EXPECT_EQ(kyScene->findLight(QStringLiteral("beam")), spot);
}

TEST_F(KyPz3BlocksTest, SubdivisionAndSmartParentsComeAfterTheFile)
{
    QByteArray text = KyPz3Test::manFigure(1, "\tsubdivision 1\n");
    // The second "prop ball" block comes last and says "parent other". A smart parent applied as
    // soon as its line was read would lose to it, so finding the ball below holder shows that
    // smart parents are set after the file.
    text += "prop holder\n{\n}\nprop other\n{\n}\n"
            "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\nsubdivision 2\nsmartparent holder\n}\n"
            "prop flat\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\nsubdivision 0\n}\n"
            "prop ball\n{\nparent other\n}\n";
    ASSERT_EQ(importText(QStringLiteral("subd.cr2"), text), KY_NO_ERROR);
    KyNode* ball = node("ball");
    ASSERT_NE(ball, nullptr);
    // The smart parent wins over the later "parent" line.
    EXPECT_EQ(ball->getNodeParent(), node("holder"));
    auto* subd = qobject_cast<KySubDShape*>(ball->getObject()->getCurrentShape());
    ASSERT_NE(subd, nullptr);
    // The level 0 leaves the plain shape in place; this prop differs from the ball in that and in
    // having no smart parent.
    EXPECT_FALSE(qobject_cast<KySubDShape*>(node("flat")->getObject()->getCurrentShape()));
    const KyBone* hip = lastFigure()->findBone(QStringLiteral("hip"));
    EXPECT_FALSE(qobject_cast<KySubDShape*>(hip->getObject()->getCurrentShape())) << "bones are not subdivided";
}

TEST_F(KyPz3BlocksTest, GenitalsOffSwitchesTheGenitalBoneToAnEmptyShape)
{
    // This geometry has a single triangle, by which the alternate shape is recognised below.
    KyPz3Test::writeContent(QStringLiteral("Runtime/Geometries/man/hipOff.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Blocks are opened again under the same name: the second genital block gives the bone its
    // parent and geometry, and the hip block adds an alternate shape to a bone the figure already
    // has.
    const QByteArray text = KyPz3Test::manFigure() +
                            "actor genital:1\n{\n}\nactor genital:1\n{\nparent hip:1\ngeomHandlerGeom 13 genital\n}\n"
                            "actor hip:1\n{\nalternateGeom\n\t{\n\tname Genitals Off\n"
                            "\tobjFile 1 :Runtime:Geometries:man:hipOff.obj\n\t}\n}\n";
    ASSERT_EQ(importText(QStringLiteral("gen.cr2"), text), KY_NO_ERROR);
    const KySkeleton* figure = lastFigure();
    const KyBone* hip = figure->findBone(QStringLiteral("hip"));
    const KyBone* genital = figure->findBone(QStringLiteral("genital"));
    ASSERT_TRUE(hip && genital);
    // Shape 0 is the bone's own and shape 1 the alternate from the alternateGeom block.
    ASSERT_EQ(hip->getObject()->getNumShapes(), 2);
    EXPECT_EQ(hip->getObject()->getShape(1)->getLabel().toStdString(), "Genitals Off");
    EXPECT_EQ(KyObjTest::summary(hip->getObject()->getShape(1)).numFaces(), 1);
    const KyObject* object = genital->getObject();
    ASSERT_EQ(object->getNumShapes(), 2);
    // The bone gets an empty shape at the same index and with the same label as the hip's
    // alternate, so the two lists match entry for entry.
    const KyShape* empty = object->getShape(1);
    EXPECT_EQ(empty->objectName().toStdString(), "genital_0");
    EXPECT_EQ(empty->getLabel().toStdString(), "Genitals Off");
    EXPECT_EQ(empty->getGeometry(), nullptr);
    const KyEnumProperty* control = object->getGeometryControl();
    EXPECT_TRUE(control->isHidden());
    // The hidden control has one controller, the link to the hip's geometry control. As both
    // objects keep the alternate at index 1, a scalar of 1 can carry the choice over without
    // conversion.
    ASSERT_EQ(control->getNumControllers(), 1);
    auto* link = qobject_cast<KyERCLink*>(control->getController(0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->objectName().toStdString(), "Genitals Off Link");
    EXPECT_EQ(link->getProperty(), hip->getObject()->getGeometryControl());
    EXPECT_EQ(link->getScalar(), 1.0);
}

TEST_F(KyPz3BlocksTest, CamerasAreFixedUpOnceTheFileWasRead)
{
    ASSERT_EQ(importText(QStringLiteral("man.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    const KyBone* hip = lastFigure()->findBone(QStringLiteral("hip"));
    struct Camera
    {
        const char* name;
        KyVec3 position;
    };
    // The positions are chosen for the distances: MAIN lies 500 from the origin, as 300 and 400
    // are the short sides of a right triangle with a long side of 500. POSE_CAMERA is measured to
    // the hip instead.
    const Camera placed[] = {{"POSE_CAMERA", KyVec3(0, 30, 400)}, {"MAIN", KyVec3(300, 0, 400)}};
    for (const Camera& c : placed) {
        auto* camera = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
        KyPz3Test::addNode(camera, QString::fromLatin1(c.name));
        camera->setLocalPos(c.position);
    }
    auto* main = qobject_cast<KyBasicCamera*>(kyScene->findCamera(QStringLiteral("MAIN")));
    // Two keys with different values show that the fix-up reaches every key of the channel and not
    // just one value.
    main->getFocalLengthChannel()->setValue(0, 35.0f);
    main->getFocalLengthChannel()->setValue(4800, 50.0f);
    // The bodies are empty, so whatever changes on the two cameras comes from the fix-up itself
    // and not from lines in the text.
    ASSERT_EQ(importText(QStringLiteral("cams.pp2"), "camera POSE_CAMERA\n{\n}\ncamera MAIN\n{\n}\n"), KY_NO_ERROR);
    auto* pose = qobject_cast<KyBasicCamera*>(kyScene->findCamera(QStringLiteral("POSE_CAMERA")));
    ASSERT_NE(pose, nullptr);
    const float toHip = (KyVec3(0, 30, 400) - hip->getWSPos()).length();
    EXPECT_NEAR(pose->getFocalDistance(), toHip, 1e-2);
    // The camera is about 401.1 from the origin. Were the hip there too, the check above would
    // pass for either point of reference and prove nothing.
    EXPECT_GT(std::fabs(toHip - KyVec3(0, 30, 400).length()), 1.0f) << "the hip is away from the origin";
    EXPECT_NEAR(main->getFocalDistance(), 500.0, 1e-2);
    ASSERT_EQ(main->getFocalLengthChannel()->getNumKeys(), 2);
    // Each key is multiplied by 1.4626: 35 becomes 51.191 and, at the second key, 50 becomes
    // 73.13.
    EXPECT_NEAR(main->getFocalLengthChannel()->getKeyValue(0), 35.0 * 1.4626, 1e-3);
    EXPECT_NEAR(main->getFocalLengthChannel()->getKeyValue(1), 50.0 * 1.4626, 1e-3);
}

TEST_F(KyPz3BlocksTest, WarpFieldPropsFindTheirParentsBasesAndZones)
{
    // The blocks are ordered so that every name refers to one already read: the field names the
    // zone, the base names the field, and the last prop names the base. The second falloffCpt line
    // has one number less than the first and must not stop the import.
    ASSERT_EQ(importText(QStringLiteral("warp.pp2"), "prop holder\n{\n}\n"
                                                     "sphereZoneProp zone\n{\nnewFalloffCurve\nfalloffCpt 0 1\nfalloffCpt 1\n}\n"
                                                     "magnetDeformerProp field\n{\nparent holder\naddZone zone\n"
                                                     "objFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n}\n"
                                                     "baseProp base\n{\ndeformerProp field\n}\n"
                                                     "magnetDeformerProp other\n{\nparent holder\nbaseProp base\n}\n"),
              KY_NO_ERROR);
    auto* field = qobject_cast<KyWarpField*>(node("field"));
    auto* base = qobject_cast<KyWarpFieldBase*>(node("base"));
    auto* zone = qobject_cast<KyWarpFieldZone*>(node("zone"));
    auto* other = qobject_cast<KyWarpField*>(node("other"));
    // All four casts are checked together, since the lines below follow these pointers.
    ASSERT_TRUE(field && base && zone && other);
    EXPECT_EQ(field->getZone(), zone);
    // A base names its field: the field goes below it.
    EXPECT_EQ(field->getBase(), base);
    EXPECT_EQ(field->getNodeParent(), base);
    EXPECT_EQ(other->getBase(), base);
    // A field that names its base itself keeps the parent it was given. The other one was moved
    // below its base because there the base named the field, and that overrode its "parent holder"
    // line.
    EXPECT_EQ(other->getNodeParent(), node("holder"));
    // Deformer props get no shape of their geometry.
    EXPECT_EQ(field->getObject(), nullptr);
    // The objFileGeom line makes no object here, but a data item is still found on the node.
    EXPECT_NE(field->findDataItem(QStringLiteral("GeomSourceFileData")), nullptr);
}
