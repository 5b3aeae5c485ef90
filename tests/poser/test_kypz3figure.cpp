// Poser figures assembled in the scene: the skeleton, bones, shapes and vectors of a figure file
// over its referenced OBJ, the labels of repeated figures, the figure block (welds, IK chains,
// goals, conforming, linked parameters), a core without interface, and the saved scene seen from
// outside.
#include "kypz3nodeitem.h"
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kymessageservice.h"
#include "base/kysourcefiledata.h"
#include "base/kyundostack.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyposeriktargetflag.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyskeletonproperty.h"
#include "render/kydefaultmaterial.h"
#include "rigging/kyposerikchain.h"
#include "rigging/kyposerikchains.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyweld.h"
#include "shapes/kyshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Factor from the file's coordinates to the scene's. A file value of 2 is expected in the scene as
// 2 * 243.84 = 487.68.
constexpr float kyUnits = 243.84f;

// Each test runs on a fresh fixture object, so scene, importer and counters start anew. The
// helpers return snapshots of the scene, which a test has to fetch again after every import.
class KyPz3FigureTest : public ::testing::Test
{
protected:
    // A failed core start is fatal here, and the test body is then not run. The recorded answers
    // and requests are cleared so that a test sees only the messages it caused itself.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        KyPz3Test::usePoserFolder();
        manPath = KyPz3Test::writeMan();
    }

    // Keeps the order of the scene's own iterator. The tests rely on a newly loaded figure coming
    // last, as they reach it by last() or by its index.
    static QList<KySkeleton*> skeletons()
    {
        QList<KySkeleton*> list;
        QListIterator<KySkeleton*> it = kyScene->skeletonListIterator();
        while (it.hasNext())
            list.append(it.next());
        return list;
    }

    static QList<KyBone*> bonesOf(const KySkeleton* skeleton)
    {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        return bones;
    }

    // Counts the modifiers that cast to a Poser joint. A node without an object gives 0, since the
    // loop condition tests the object before asking it for its modifiers.
    static int jointsOf(const KyNode* node)
    {
        int joints = 0;
        const KyObject* object = node->getObject();
        for (int i = 0; object && i < object->getNumModifiers(); ++i)
            joints += qobject_cast<KyPoserJoint*>(object->getModifier(i)) ? 1 : 0;
        return joints;
    }

    // Compares each axis by itself, in scene units, and without stopping the test, so one run
    // shows every axis that is off.
    static void expectNear(const KyVec3& got, const KyVec3& want, const char* what)
    {
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
    }

    // Writes the text under the given name and imports it, returning the importer's result. The
    // name matters: its base name can become the figure's label, and its extension decides between
    // figure and scene rules, as with cr2 and pz3.
    unsigned int importText(const QString& name, const QByteArray& text)
    {
        return importer.import(KyPz3Test::write(name, text));
    }

    // Declared first and so destroyed last: the importer goes away while the core still exists.
    KyAppTestCore core;
    // One importer serves all imports of a test, and its read counter and parameter links are
    // looked at after the import.
    KyPz3Probe importer;
    QString manPath;
};

} // namespace

TEST_F(KyPz3FigureTest, AFigureFileBuildsASkeletonOfBonesOverItsGeometry)
{
    // Taken before the import and compared again near the end of the checks, to show that loading
    // a figure leaves the undo stack as it was.
    const int stepsBefore = kyUndoStack->getNumItems();
    // A blue material and an origin far from the head's real one, so that either shows plainly if
    // it lands on the wrong node or is applied when it must not be.
    const QByteArray head = "\tmaterial skin\n\t\t{\n\t\tKdColor 0 0 1 1\n\t\t}\n\torigin 9 9 9\n";
    // The head's body alone carries a material of its own and an origin after its orientation.
    QByteArray text = KyPz3Test::manFigure();
    // The block goes in right behind the line that names the head's group. Were that line not in
    // the text, nothing would be inserted and the head would have no material of its own, which
    // the material checks below would report.
    text.replace("geomHandlerGeom 13 head\n", "geomHandlerGeom 13 head\n" + head);
    const QString file = KyPz3Test::write(QStringLiteral("outfit.cr2"), "{\n" + text + "}\n");
    ASSERT_EQ(importer.import(file), KY_NO_ERROR);
    // Three bones take their faces from the same OBJ, yet it is read from disk once.
    EXPECT_EQ(importer.geometryReads(), 1);

    const QList<KySkeleton*> figures = skeletons();
    ASSERT_EQ(figures.size(), 1);
    KySkeleton* figure = figures.first();
    // The internal name and the label have different sources: the name comes from the figure's
    // content, while the label is the base name of outfit.cr2.
    EXPECT_EQ(figure->objectName().toStdString(), "man_300");
    EXPECT_EQ(figure->getLabel().toStdString(), "outfit");
    auto* source = qobject_cast<KySourceFileData*>(figure->findDataItem(QStringLiteral("SourceFileData")));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getSourceFilePath(), file);
    auto* geometry = qobject_cast<KyGeomSourceFileData*>(figure->findDataItem(QStringLiteral("GeomSourceFileData")));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->getSourceFilePath(), manPath);
    EXPECT_TRUE(geometry->getGroupName().isEmpty());

    // One bone an actor but BODY, each with its object, its joint and its group's faces.
    const QList<KyBone*> bones = bonesOf(figure);
    ASSERT_EQ(bones.size(), 3);
    // BODY becomes the skeleton itself and not a bone, which is why the hip's expected parent is
    // man_300. The face counts differ for the head, so a mix-up of its group with another's is
    // noticed.
    const struct
    {
        const char* name;
        int faces;
        const char* parent;
    } expected[] = {{"hip", 2, "man_300"}, {"chest", 2, "hip"}, {"head", 3, "chest"}};
    for (const auto& want : expected) {
        KyBone* bone = figure->findBone(QString::fromLatin1(want.name));
        ASSERT_NE(bone, nullptr) << want.name;
        ASSERT_NE(bone->getObject(), nullptr) << want.name;
        EXPECT_EQ(bone->getObject()->objectName().toStdString(), want.name);
        EXPECT_EQ(jointsOf(bone), 1) << want.name;
        ASSERT_EQ(bone->getObject()->getNumShapes(), 1) << want.name;
        const KyShape* shape = bone->getObject()->getShape(0);
        // A shape is named after figure and bone together, for example man_300_hip, while the
        // object carries the bone's plain name.
        EXPECT_EQ(shape->objectName().toStdString(), std::string("man_300_") + want.name);
        EXPECT_EQ(KyObjTest::summary(shape).numFaces(), want.faces) << want.name;
        ASSERT_NE(bone->getNodeParent(), nullptr) << want.name;
        EXPECT_EQ(bone->getNodeParent()->objectName().toStdString(), want.parent);
    }

    // The vectors in scene units, set when the orientation was read.
    const KyBone* hip = figure->findBone(QStringLiteral("hip"));
    expectNear(hip->getOrigin(), KyVec3(0, 0.4f * kyUnits, 0), "hip origin");
    expectNear(hip->getEndPoint(), KyVec3(0, 0.5f * kyUnits, 0), "hip end point");
    // The file gives degrees and the quaternion wants radians, so 10 degrees become about 0.1745.
    const KyQuat want(KyRotationOrder(KyRotationOrder::XYZ), KyVec3(10, 20, 30) * 0.01745329f);
    const KyQuat got = hip->getOrientation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1 and not the components one by one.
    EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1.0, 1e-5);
    // Guards against a comparison in which both sides are the identity. The expected w lies
    // between 0.94 and 0.96 in size, well away from 1.
    EXPECT_GT(std::fabs(got.w - 1.0), 1e-3) << "not the identity";
    const KyBone* headBone = figure->findBone(QStringLiteral("head"));
    // Had the inserted origin been applied, each axis would read 9 * 243.84 = 2194.56 here.
    expectNear(headBone->getOrigin(), KyVec3(0, 0.6f * kyUnits, 0), "an origin after the orientation is not applied");
    expectNear(headBone->getEndPoint(), KyVec3(0, 0.7f * kyUnits, 0.1f * kyUnits), "head end point");

    // The figure's material is shared; the head's body gave the head its own.
    const auto* figureSkin = qobject_cast<KyDefaultMaterial*>(hip->getObject()->getShape(0)->findMaterial(QStringLiteral("skin")));
    const auto* headSkin = qobject_cast<KyDefaultMaterial*>(headBone->getObject()->getShape(0)->findMaterial(QStringLiteral("skin")));
    ASSERT_NE(figureSkin, nullptr);
    ASSERT_NE(headSkin, nullptr);
    // Compares pointers, not colours: the head must hold a separate material object, while the
    // chest further down must hold the very same one as the hip.
    EXPECT_NE(figureSkin, headSkin);
    EXPECT_EQ(figureSkin->getDiffuseColor(), QColor(255, 127, 0));
    EXPECT_EQ(headSkin->getDiffuseColor(), QColor(0, 0, 255));
    EXPECT_EQ(figure->findBone(QStringLiteral("chest"))->getObject()->getShape(0)->findMaterial(QStringLiteral("skin")),
              figureSkin);

    // The figure loaded is the one selection, so that the panes and tools work on it next.
    EXPECT_EQ(kyScene->getPrimarySelection(), figure);
    // The primary selection alone would not show whether other nodes stayed selected, so the list
    // is walked to its end.
    QListIterator<KyNode*> selected = kyScene->selectedNodeListIterator();
    ASSERT_TRUE(selected.hasNext());
    EXPECT_EQ(selected.next(), figure);
    EXPECT_FALSE(selected.hasNext());
    EXPECT_EQ(kyUndoStack->getNumItems(), stepsBefore);

    // The same file again: a second figure of the same name under the next free label.
    ASSERT_EQ(importer.import(file), KY_NO_ERROR);
    // Names may repeat in a scene but labels may not: both figures are man_300, and the second
    // label gets a number because "outfit" is taken.
    ASSERT_EQ(skeletons().size(), 2);
    EXPECT_EQ(skeletons().at(1)->objectName().toStdString(), "man_300");
    EXPECT_EQ(skeletons().at(1)->getLabel().toStdString(), "outfit (2)");
    EXPECT_EQ(bonesOf(skeletons().at(1)).size(), 3);
}

TEST_F(KyPz3FigureTest, LaterFiguresOfAFileAreCalledAfterTheResource)
{
    ASSERT_EQ(importText(QStringLiteral("pair.cr2"), KyPz3Test::manFigure(1) + KyPz3Test::manFigure(2)), KY_NO_ERROR);
    // Both read the one geometry file.
    EXPECT_EQ(importer.geometryReads(), 1);
    const QList<KySkeleton*> figures = skeletons();
    ASSERT_EQ(figures.size(), 2);
    // Only the first figure of a cr2 takes the file's label. The second falls back to the base
    // name of its geometry resource.
    EXPECT_EQ(figures.at(0)->getLabel().toStdString(), "pair");
    EXPECT_EQ(figures.at(1)->getLabel().toStdString(), "man");
    EXPECT_EQ(figures.at(1)->objectName().toStdString(), "man_300");
    // Each figure's members are its own.
    EXPECT_EQ(figures.at(1)->findBone(QStringLiteral("chest"))->getNodeParent(), figures.at(1)->findBone(QStringLiteral("hip")));

    // In a scene file the resource names both figures.
    ASSERT_EQ(importText(QStringLiteral("pair.pz3"), KyPz3Test::manFigure(1) + KyPz3Test::manFigure(2)), KY_NO_ERROR);
    // The label "man" was given out to the second figure of pair.cr2, so the two new ones continue
    // with (2) and (3).
    ASSERT_EQ(skeletons().size(), 4);
    EXPECT_EQ(skeletons().at(2)->getLabel().toStdString(), "man (2)");
    EXPECT_EQ(skeletons().at(3)->getLabel().toStdString(), "man (3)");
}

TEST_F(KyPz3FigureTest, TheFigureBlockWeldsChainsGoalsAndLinks)
{
    // Bending is off for the chest, on for the head.
    QByteArray text = KyPz3Test::manFigure(
        1, {},
        "\tweld chest:1\n\thip:1\n"
        "\tweld head:1\n\tchest:1\n"
        "\tinkyChain spine\n\t\t{\n\t\ton\n\t\tname Spine Chain\n\t\taddLink hip:1\n\t\taddLink chest:1\n"
        "\t\tgoal head:1\n\t\tlinkWeight 1 0.25\n\t\tlinkWeight 9 0.5\n\t\taddLink\n\t\t}\n"
        "\tlinkParms hip:1\n\tyrot\n\tchest:1\n\tzrot\n"
        "\tlinkParms nobody:1\n\tnot a channel\n"
        "\tsubdivision 0\n");
    // The words "actor chest:1" come more than once in the text, first where the actor is made and
    // later in its body. The search string runs on to the parent line to hit the body, where the
    // bend line belongs.
    text.replace("actor chest:1\n\t{\n\tname chest\n\tparent", "actor chest:1\n\t{\n\tname chest\n\tbend 0\n\tparent");
    ASSERT_EQ(importText(QStringLiteral("rig.cr2"), text), KY_NO_ERROR);
    KySkeleton* figure = skeletons().value(0);
    ASSERT_NE(figure, nullptr);
    KyBone* hip = figure->findBone(QStringLiteral("hip"));
    KyBone* chest = figure->findBone(QStringLiteral("chest"));
    KyBone* head = figure->findBone(QStringLiteral("head"));
    ASSERT_TRUE(hip && chest && head);
    // Also proves that the replacement above took effect. Without it the weld count below would be
    // tested on a chest that still bends.
    EXPECT_FALSE(KyPZ3Importer::getPoserJoint(chest)->bendingOn());

    // The chest does not bend: no weld, and its target line was taken with it.
    ASSERT_EQ(figure->getNumWelds(), 1);
    // The first line of a weld names the bone that is welded, the second its target.
    EXPECT_EQ(figure->getWeld(0)->getWeldBone(), head);
    EXPECT_EQ(figure->getWeld(0)->getTargetBone(), chest);

    // The chains are held in one data item on the skeleton, looked up by name.
    auto* chains = qobject_cast<KyPoserIKChains*>(figure->findDataItem(QStringLiteral("PoserIKChains")));
    ASSERT_NE(chains, nullptr);
    ASSERT_EQ(chains->getNumChains(), 1);
    const KyPoserIKChain* chain = chains->getChain(0);
    EXPECT_EQ(chain->objectName().toStdString(), "spine");
    EXPECT_EQ(chain->getLabel().toStdString(), "Spine Chain");
    EXPECT_TRUE(chain->getActive());
    // Three addLink lines stand in the block, but the one without a value adds no link, and the
    // goal is not counted as one.
    ASSERT_EQ(chain->getNumLinks(), 2);
    EXPECT_EQ(chain->getLink(0), hip);
    EXPECT_EQ(chain->getLink(1), chest);
    // Weights are addressed by a link index that starts at 0. The line "linkWeight 1 0.25" thus
    // changes the chest, the hip keeps its 1, and index 9 lies beyond the two links and changes
    // neither.
    EXPECT_FLOAT_EQ(chain->getLinkWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(chain->getLinkWeight(1), 0.25f);
    EXPECT_EQ(chain->getGoal(), head);
    // Being a goal marks the bone with its own data item. Its three translation controls are
    // checked next: each must rest at a default of 0 and have no keys.
    EXPECT_NE(head->findDataItem(QStringLiteral("PoserIKTarget")), nullptr);
    for (const KyFloatProperty* translation : {head->getXPosControl(), head->getYPosControl(), head->getZPosControl()}) {
        EXPECT_EQ(translation->getDefaultValue(), 0.0f);
        EXPECT_EQ(translation->getNumKeys(), 0);
    }
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("No value specified for addLink in inkyChain section")).size(), 1);

    // The link's three lines were taken; an unknown master takes none, so its lines were read as
    // figure-block lines.
    const QList<KyPZ3Importer::KyPz3LinkParm> links = importer.linkParms();
    // Two linkParms blocks were given, but the one for the unknown node leaves no entry, not even
    // a half-filled one.
    ASSERT_EQ(links.size(), 1);
    // The master and its channel come first, the driven node and its channel second. Nodes are
    // already resolved to bones, whereas channels are kept as names.
    EXPECT_EQ(links.at(0).firstNode, hip);
    EXPECT_EQ(links.at(0).firstChannel.toStdString(), "yrot");
    EXPECT_EQ(links.at(0).secondNode, chest);
    EXPECT_EQ(links.at(0).secondChannel.toStdString(), "zrot");
}

TEST_F(KyPz3FigureTest, WithoutARootAChainIsNotMadeAndItsLinesChangeNothing)
{
    QByteArray text = KyPz3Test::manFigure(1, {},
                                           "\tinkyChain lost\n\t\t{\n\t\ton\n\t\tname Lost\n\t\taddLink hip:1\n"
                                           "\t\tlinkWeight 0 0.5\n\t\t}\n");
    // Takes out the line that names the figure's root. If it no longer matched the text, the chain
    // would be made and the last check would fail.
    text.replace("\troot BODY:1\n", "");
    ASSERT_EQ(importText(QStringLiteral("rootless.cr2"), text), KY_NO_ERROR);
    const KySkeleton* figure = skeletons().value(0);
    ASSERT_NE(figure, nullptr);
    // Not just an empty set of chains: the data item itself is absent, so whoever looks it up must
    // allow for null.
    EXPECT_EQ(figure->findDataItem(QStringLiteral("PoserIKChains")), nullptr);
}

TEST_F(KyPz3FigureTest, MissingFigureBlockArgumentsStopTheParse)
{
    // Each keyword stands on its line without the argument it needs, paired with the message the
    // log must then hold.
    const struct
    {
        const char* line;
        const char* report;
    } cases[] = {
        {"weld", "No group name was specified for weld"},
        {"material", "No material name was specified"},
        {"conforming", "No conforming parameter was specified"},
        {"linkParms", "No master group name was specified for linkParms"},
    };
    for (const auto& c : cases) {
        const QByteArray text = KyPz3Test::manFigure(1, {}, QByteArray("\t") + c.line + "\n\tinkyChain after\n");
        // Counted anew for each case, as the state to return to is the one just before that
        // import.
        const int figures = int(skeletons().size());
        const int nodes = kyScene->getNumNodes();
        EXPECT_EQ(importText(QStringLiteral("stop.cr2"), text), KY_OPERATION_FAILED) << c.line;
        // At least one and not exactly one, because the log keeps lines from earlier cases; the
        // message about stop.cr2 can come once a round.
        EXPECT_GE(KyPz3Test::logLinesContaining(QString::fromLatin1(c.report)).size(), 1) << c.line;
        // Nothing of the figure stays: the scene is as it was.
        EXPECT_EQ(int(skeletons().size()), figures) << c.line;
        EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.line;
        EXPECT_GE(KyPz3Test::logLinesContaining(QStringLiteral("Nothing of stop.cr2 was kept")).size(), 1) << c.line;
    }
    // The chain's own lines only warn.
    ASSERT_EQ(importText(QStringLiteral("warn.cr2"),
                         KyPz3Test::manFigure(1, {}, "\tinkyChain\n\tinkyChain c\n\t\t{\n\t\tname\n\t\tgoal\n\t\tlinkWeight 1\n\t\t}\n")),
              KY_NO_ERROR);
    // Four incomplete lines, each with a warning of its own, and the import still succeeds. These
    // messages come from no earlier case, so exactly one of each is expected.
    for (const char* warning : {"No name was specified for inkyChain", "No value specified for name in inkyChain section",
                                "No goal specified for IK chain", "No values specified for linkWeight in inkyChain section"})
        EXPECT_EQ(KyPz3Test::logLinesContaining(QString::fromLatin1(warning)).size(), 1) << warning;
}

TEST_F(KyPz3FigureTest, AFileEndingInsideAWeldOrALinkIsAccepted)
{
    for (const char* tail : {"\tweld head:1\n", "\tlinkParms hip:1\n\tyrot\n"}) {
        const QByteArray text = KyPz3Test::manFigure(1, {}, tail);
        // Cut the figure block's closing brace, so that the file ends where the lines are expected.
        EXPECT_EQ(importText(QStringLiteral("cut.cr2"), text.left(text.size() - 3)), KY_NO_ERROR) << tail;
        // A weld whose target line never came is dropped and not left without a target.
        EXPECT_EQ(skeletons().last()->getNumWelds(), 0) << tail;
    }
    // Unlike the weld, a link cut off after its master is kept. Code that goes through the links
    // must expect a null second node.
    ASSERT_EQ(importer.linkParms().size(), 1);
    EXPECT_EQ(importer.linkParms().at(0).secondNode, nullptr);
}

TEST_F(KyPz3FigureTest, AFigureOrPropCutShortIsRefusedOrLeavesOutItsUnfinishedBlock)
{
    // A whole figure first: a cut one must not become a second figure of stray bones.
    ASSERT_EQ(importText(QStringLiteral("man.cr2"), KyPz3Test::manFigure(1)), KY_NO_ERROR);
    const QByteArray figure = KyPz3Test::manFigure(1);
    const QByteArray prop = "version\n{\nnumber 4\n}\nprop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n"
                            "hidden 1\n}\n";
    // The uncut prop refers to this OBJ, so it has to exist before the cases run.
    KyPz3Test::writeBall();
    // Where each cut falls: a few bytes past the line that opens a block, the nth time it comes.
    const auto after = [](const QByteArray& text, const char* line, int nth) {
        // Starting at -1 makes the first search begin at 0, and each later one begins just behind
        // the last hit. For the prop, the line starts at byte 21 and is 10 long, so the cut is at
        // 21 + 10 + 4 = 35 and the text ends in "{" and "ob".
        qsizetype at = -1;
        for (int i = 0; i < nth; ++i)
            at = text.indexOf(line, at + 1);
        return at < 0 ? at : at + qsizetype(std::strlen(line)) + 4;
    };
    struct Case
    {
        const char* what;
        const char* name;
        QByteArray text;
        // The number of bytes kept from the start of the text; the full size means an uncut file.
        qsizetype cut;
        // Zero means success. A file that ends inside a block still succeeds if it got as far as
        // an actor or prop, even when nothing of it remains.
        unsigned int result;
        // The block the warning names; none for a file refused or read whole.
        const char* block;
        // The bones of the new figure, or no new figure (-1), or a new prop.
        int bones;
        bool newProp;
    };
    // Blocks finished before the cut stay and the unfinished one is left out. Cut where the head
    // is made, the figure has hip and chest, 2 bones; cut later in the chest's body, all 3 exist
    // already. Cut in BODY there is no figure to keep. A cut at byte 12 leaves "nu" as the last
    // line of the version block, with no actor or prop begun, and the file is refused.
    const Case cases[] = {
        {"before the first actor", "cut.cr2", figure, 30, KY_FILE_FORMAT_INVALID, nullptr, -1, false},
        {"in the actor that makes the figure", "cut.cr2", figure, after(figure, "actor BODY:1\n", 1), 0, "actor BODY:1", -1, false},
        {"in the actor that makes the head", "cut.cr2", figure, after(figure, "actor head:1\n", 1), 0, "actor head:1", 2, false},
        {"in the chest's body, named before", "cut.cr2", figure, after(figure, "actor chest:1\n", 2), 0, "actor chest:1", 3,
         false},
        {"in the figure block", "cut.cr2", figure, after(figure, "figure\n", 1), 0, "figure", 3, false},
        {"the whole figure", "whole.cr2", figure, figure.size(), 0, nullptr, 3, false},
        {"in the version block", "cut.pp2", prop, 12, KY_FILE_FORMAT_INVALID, nullptr, -1, false},
        {"in the prop", "cut.pp2", prop, after(prop, "prop ball\n", 1), 0, "prop ball", -1, false},
        {"the whole prop", "whole.pp2", prop, prop.size(), 0, nullptr, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A search line that is not found gives -1, which would otherwise pass unnoticed, since
        // left() returns the whole text for a negative length.
        ASSERT_GT(c.cut, 0);
        const int figures = int(skeletons().size());
        const int nodes = kyScene->getNumNodes();
        const int steps = kyUndoStack->getNumUndoItems();
        const QString ends = QStringLiteral("The file %1 ends inside the block").arg(QString::fromLatin1(c.name));
        // Several cases share the name cut.cr2 and the log keeps their warnings. Only the lines
        // added after this count belong to the current case.
        const qsizetype warnedBefore = KyPz3Test::logLinesContaining(ends).size();
        EXPECT_EQ(importText(QString::fromLatin1(c.name), c.text.left(c.cut)), c.result);
        const QStringList warned = KyPz3Test::logLinesContaining(ends).mid(warnedBefore);
        if (c.block) {
            ASSERT_EQ(warned.size(), 1);
            // Compares the beginning only, as the warning may go on after the block's name.
            EXPECT_TRUE(warned.first().startsWith(ends + QStringLiteral(" \"%1\"").arg(QString::fromLatin1(c.block))))
                << warned.first().toStdString();
        } else {
            EXPECT_TRUE(warned.isEmpty());
        }
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps) << "a figure or prop is no undo step";
        if (c.bones < 0) {
            EXPECT_EQ(int(skeletons().size()), figures);
        } else {
            ASSERT_EQ(int(skeletons().size()), figures + 1);
            // Counts the bones of the new figure alone; the whole figure loaded at the start keeps
            // its own.
            EXPECT_EQ(int(bonesOf(skeletons().last()).size()), c.bones);
        }
        if (c.result != 0)
            EXPECT_EQ(kyScene->getNumNodes(), nodes) << "a refused file adds nothing";
        // Holds for every case, in both directions: the prop must be there after the uncut file
        // and absent after all others. Removing it below keeps a found ball from counting for a
        // later case.
        EXPECT_EQ(kyScene->findNode(QStringLiteral("ball")) != nullptr, c.newProp);
        if (KyNode* ball = kyScene->findNode(QStringLiteral("ball")))
            kyScene->removeNode(ball);
    }
}

TEST_F(KyPz3FigureTest, NumbersThatAreNoFiniteValuesReadAsZeroWithOneWarningAFile)
{
    // The points reach the node with its orientation.
    const QByteArray text = "prop p\n{\norigin 1 2 3\nendPoint 1e40 nan 2\norientation 0 0 0\n}\n"
                            "prop q\n{\nendPoint inf 0 1e38\norientation 0 0 0\n}\n";
    ASSERT_EQ(importText(QStringLiteral("odd.pp2"), text), KY_NO_ERROR);
    KyNode* p = kyScene->findNode(QStringLiteral("p"));
    KyNode* q = kyScene->findNode(QStringLiteral("q"));
    ASSERT_TRUE(p && q);
    const KyVec3 pEnd = p->getEndPoint();
    const KyVec3 qEnd = q->getEndPoint();
    // 1e40 is beyond the range of a float and becomes 0, as does nan, while the valid 2 on the
    // same line is kept.
    EXPECT_FLOAT_EQ(pEnd.x, 0.0f);
    EXPECT_FLOAT_EQ(pEnd.y, 0.0f);
    EXPECT_FLOAT_EQ(pEnd.z, 2.0f * kyUnits);
    // 1e38 is finite, but not once it is in centimetres.
    EXPECT_FLOAT_EQ(qEnd.x, 0.0f);
    // 1e38 * 243.84 is about 2.4e40, above the largest float of about 3.4e38, so the test for a
    // finite value has to cover the scaled number.
    EXPECT_FLOAT_EQ(qEnd.z, 0.0f);
    // Four numbers are replaced in this file, yet one warning is expected. It names the first
    // place: the endPoint of p, the fourth line of the text.
    const QString path = KyTestHome::path() + QStringLiteral("/odd.pp2");
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("no finite value")),
              QStringList{QStringLiteral("A number that is no finite value was read as 0 on line 4 in ") + path});
}

TEST_F(KyPz3FigureTest, ConformingClothingFollowsTheSelectedFigure)
{
    ASSERT_EQ(importText(QStringLiteral("body.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    KySkeleton* body = skeletons().value(0);
    ASSERT_NE(body, nullptr);
    KyContentMgr* content = kyApp->getContentMgr();
    // A mode of -1 stands for an import without any drop options; the other values are passed on
    // as the drop mode.
    const struct
    {
        int dropMode;
        bool follows;
    } cases[] = {{-1, true}, {0, true}, {3, true}, {2, false}};
    for (const auto& c : cases) {
        // Set again in each round because a loaded figure becomes the selection, and the next
        // shirt would otherwise follow the previous one. A bone is chosen on purpose: the shirt
        // must follow the skeleton it belongs to.
        kyScene->setPrimarySelection(body->findBone(QStringLiteral("chest")));
        if (c.dropMode >= 0) {
            auto* drop = new KyContentDropOptions;
            drop->setDropMode(KyContentDropOptions::DropMode(c.dropMode));
            content->setContentDropOptions(drop);
        }
        ASSERT_EQ(importText(QStringLiteral("shirt.cr2"), KyPz3Test::manFigure(1, {}, "\tconforming 1\n")), KY_NO_ERROR);
        // The options stay with the content manager across imports, so they are taken back before
        // the next case.
        content->setContentDropOptions(nullptr);
        KySkeleton* shirt = skeletons().last();
        EXPECT_EQ(shirt->getFollowTarget(), c.follows ? body : nullptr) << c.dropMode;
    }
    // "conforming 0" fits nothing, and in a scene file the line is ignored.
    kyScene->setPrimarySelection(body);
    ASSERT_EQ(importText(QStringLiteral("loose.cr2"), KyPz3Test::manFigure(1, {}, "\tconforming 0\n")), KY_NO_ERROR);
    EXPECT_EQ(skeletons().last()->getFollowTarget(), nullptr);
    // The figure loaded just before is still selected, so a target was available and the missing
    // follow is due to the file being a scene.
    ASSERT_EQ(importText(QStringLiteral("scene.pz3"), KyPz3Test::manFigure(1, {}, "\tconforming 1\n")), KY_NO_ERROR);
    EXPECT_EQ(skeletons().last()->getFollowTarget(), nullptr);
}

TEST_F(KyPz3FigureTest, TwoFiguresNeverFollowEachOther)
{
    ASSERT_EQ(importText(QStringLiteral("a.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    KySkeleton* a = skeletons().value(0);
    kyScene->setPrimarySelection(a);
    ASSERT_EQ(importText(QStringLiteral("b.cr2"), KyPz3Test::manFigure(1, {}, "\tconforming 1\n")), KY_NO_ERROR);
    KySkeleton* b = skeletons().value(1);
    // The precondition for the rest: b follows a, so letting a follow b would close a circle.
    ASSERT_EQ(b->getFollowTarget(), a);
    // A conforming figure that would make a follow its own follower is refused.
    kyScene->setPrimarySelection(b);
    // Set directly on the property and not through an import, so the refusal must come from the
    // property or the figure. The value does not take, and the existing follow of b is left alone.
    a->getFollowControl()->setValue(b);
    EXPECT_EQ(a->getFollowTarget(), nullptr);
    EXPECT_EQ(b->getFollowTarget(), a);
}

TEST_F(KyPz3FigureTest, ACoreWithoutInterfaceLoadsAFigureWithoutAsking)
{
    // The premise of the test: with no interface there is nobody to answer a question.
    ASSERT_EQ(kyApp->getInterface(), nullptr);
    const QByteArray text = "camera MY_CAM\n{\n}\ndoc\n{\nuseCamera MY_CAM\n}\n" + KyPz3Test::manFigure();
    ASSERT_EQ(importText(QStringLiteral("outfit.cr2"), text), KY_NO_ERROR);
    EXPECT_EQ(skeletons().size(), 1);
    EXPECT_EQ(bonesOf(skeletons().value(0)).size(), 3);
    EXPECT_NE(kyScene->findCamera(QStringLiteral("MY_CAM")), nullptr);
    // Every recorded request is a failure and is listed with its text. SetUp emptied the list, so
    // what stands here was asked during this test.
    for (const KyMessageService::Request& request : KyMessageService::requests())
        ADD_FAILURE() << request.caption.toStdString() << ": " << request.text.toStdString();
}

TEST_F(KyPz3FigureTest, TheSavedFigureReadsFromOutside)
{
    ASSERT_EQ(importText(QStringLiteral("outfit.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    const QString saved = KyTestHome::path() + QStringLiteral("/outfit.kav");
    ASSERT_EQ(kyScene->saveScene(saved), KY_NO_ERROR);

    QProcess python;
    // The walker's path comes from the environment. It reads the saved file in a separate process
    // and prints JSON, so the check does not depend on the application's own loader.
    python.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_FILEIO_WALKER"), saved});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject walked = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

    // Gives a class ID as the hex text of its 16 stored bytes. The first three fields are written
    // little-endian at offsets 0, 4 and 6, the last 8 bytes follow unchanged; a first field of
    // 0x11223344 thus starts the text with 44332211. An unknown class is reported and gives an
    // empty string, as a fatal assertion cannot be used in a lambda that returns a value.
    const auto hexOf = [](const char* className) {
        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(className));
        EXPECT_NE(factory, nullptr) << className;
        if (!factory)
            return QString();
        const KyGUID id = factory->classID();
        QByteArray raw(16, '\0');
        qToLittleEndian<quint32>(id.data1(), raw.data());
        qToLittleEndian<quint16>(id.data2(), raw.data() + 4);
        qToLittleEndian<quint16>(id.data3(), raw.data() + 6);
        std::memcpy(raw.data() + 8, id.data4(), 8);
        return QString::fromLatin1(raw.toHex());
    };
    const QString skeletonHex = hexOf("KySkeleton");
    const QString boneHex = hexOf("KyBone");
    int skeletonDefinitions = 0;
    int boneDefinitions = 0;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        // A missing key yields an empty object or string here and no error, so a definition
        // without a class simply does not match either ID.
        const QString hex = definition.toObject().value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString();
        skeletonDefinitions += hex == skeletonHex ? 1 : 0;
        boneDefinitions += hex == boneHex ? 1 : 0;
    }
    // One skeleton for the figure and one definition for each of hip, chest and head.
    EXPECT_EQ(skeletonDefinitions, 1);
    EXPECT_EQ(boneDefinitions, 3);
}
