// The Poser importer's channels and animation: what each channel kind drives and what its block
// sets, the channel groups, the keys of plain and transform channels, the play-range question,
// joint parameters, morph targets and their deltas, value operations and linked parameters,
// deformer channels, the movie information with its sound, and a figure whose dial drives a morph.
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymatrix4.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "fileio/kyaudioclip.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QProcess>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include "kytreepaths.h"

namespace {

// Factor between Poser lengths and scene units. The tests multiply translations, morph offsets,
// twist end points and joint matrices by it, so initValue 1 on a translate channel must give a
// default of 243.84. Scales, angles and plain value dials are compared without it.
constexpr float kyChannelUnits = 243.84f;

// Every test writes small Poser texts, passes them one after another to the same importer, and
// then inspects kyScene. The scene keeps what earlier imports in the same test made, so names
// within a test must differ wherever node() is to find the newer node. GoogleTest builds a new
// fixture object for each test, so the importer carries nothing over from one test to the next.
class KyPz3ChannelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a core that
        // failed to start.
        ASSERT_TRUE(core.init());
        // The message service is static, so answers queued or boxes recorded by an earlier test
        // would otherwise be used or counted in this one.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        KyPz3Test::usePoserFolder();
        KyPz3Test::writeMan();
        KyPz3Test::writeBall();
        QByteArray grid;
        // Lays 20 vertices in four rows of five: i = 7 gives x = 7 % 5 = 2 and y = 7 / 5 = 1. The
        // morph test relies on this count of 20 for its mismatch cases.
        for (int i = 0; i < 20; ++i)
            grid += "v " + QByteArray::number(i % 5) + " " + QByteArray::number(i / 5) + " 0\n";
        grid += "g head\n";
        // Each quad takes four successive vertices, and OBJ counts from 1, so i = 4 writes "f 5 6
        // 7 8". The five faces together use each vertex exactly once. They come after "g head",
        // which puts them all in the group that importGrid names for its head actor.
        for (int i = 0; i < 20; i += 4)
            grid += "f " + QByteArray::number(i + 1) + " " + QByteArray::number(i + 2) + " " + QByteArray::number(i + 3) + " " +
                    QByteArray::number(i + 4) + "\n";
        KyPz3Test::writeContent(QStringLiteral("Runtime/Geometries/grid/grid.obj"), grid);
    }

    unsigned int importText(const QString& name, const QByteArray& text)
    {
        // The extension in the name matters as much as the text: props and figures are imported as
        // pp2, cr2 or pz3, while the pz2 and hd2 texts are poses that key what the scene already
        // has.
        return importer.import(KyPz3Test::write(name, text));
    }

    // The first node of the scene with that label or object name.
    static KyNode* node(const char* name)
    {
        // With two nodes of one name the earlier in the scene's list is returned, so a test that
        // imports a second figure must go through lastFigure() to reach the newer bones.
        const QString text = QString::fromLatin1(name);
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            KyNode* n = it.next();
            if (n->getLabel() == text || n->objectName() == text)
                return n;
        }
        return nullptr;
    }

    static KyFloatProperty* floatProperty(const KyNode* owner, const char* name)
    {
        // Gives null for a null owner, for an unknown name and for a property of another type, so
        // callers check the result before using it. The lookup goes by the channel's internal
        // name: a dial read as "B" and labelled "Bee" is still found as "B".
        return owner ? qobject_cast<KyFloatProperty*>(owner->findProperty(QString::fromLatin1(name))) : nullptr;
    }

    static KySkeleton* lastFigure()
    {
        // Walks to the end of the skeleton list and takes the last entry for the figure just
        // imported. This holds as long as new figures are appended. Without any figure the result
        // is null.
        KySkeleton* last = nullptr;
        QListIterator<KySkeleton*> it = kyScene->skeletonListIterator();
        while (it.hasNext())
            last = it.next();
        return last;
    }

    static KyMorph* morphOf(const KyNode* owner, const char* name)
    {
        // Each step may yield null, for a node without an object, a name no modifier bears or a
        // modifier that is no morph, and qobject_cast passes a null through, so the caller has a
        // single result to check.
        const KyObject* object = owner ? owner->getObject() : nullptr;
        return object ? qobject_cast<KyMorph*>(object->findModifier(QString::fromLatin1(name))) : nullptr;
    }

    static int modifierIndex(const KyNode* owner, const KyModifier* modifier)
    {
        // Position in the object's modifier stack, or -1 when the modifier is not on it. Unlike
        // morphOf, this needs an owner that has an object.
        const KyObject* object = owner->getObject();
        for (int i = 0; i < object->getNumModifiers(); ++i) {
            if (object->getModifier(i) == modifier)
                return i;
        }
        return -1;
    }

    // The log grows over the whole test, so a count covers all imports made so far. A test that
    // expects the same message from several imports has to compare the counts before and after.
    static int reports(const QString& text) { return int(KyPz3Test::logLinesContaining(text).size()); }

    // A figure of one actor, head, over 20 vertices, with the extra bodies appended after it.
    unsigned int importGrid(const QString& name, const QByteArray& extra, const QByteArray& before = {})
    {
        // The head actor is declared first with an empty body and described in a second block,
        // with its parent and geometry group; the figure block then names the root. The extra text
        // follows the figure block and opens actor head again to add channels. The before text
        // goes ahead of everything, which is where the test puts its morphBinaryFile line.
        return importText(name, before + "figureResFile :Runtime:Geometries:grid:grid.obj\nactor BODY:1\n{\n}\n"
                                          "actor head:1\n{\n}\nactor head:1\n{\nparent BODY:1\ngeomHandlerGeom 13 head\n}\n"
                                          "figure\n{\nroot BODY:1\n}\n" + extra);
    }

    // A man figure with the extra bodies appended after it.
    unsigned int importMan(const QByteArray& extra, const QByteArray& figureExtra = {})
    {
        // The two extras land in different places: figureExtra is handed to manFigure, for lines
        // such as linkParms, while extra follows the finished figure and reopens its actors by
        // name.
        return importText(QStringLiteral("man.cr2"), KyPz3Test::manFigure(1, {}, figureExtra) + extra);
    }

    // Declared before the importer, so C++ destroys it after the importer. Both are constructed
    // before SetUp() calls init(), so the importer exists before the core has started.
    KyAppTestCore core;
    KyPz3Probe importer;
};

} // namespace

// Most cases use initValue and read the property's default, because that shows which property a
// channel reached without needing keys or evaluation.
TEST_F(KyPz3ChannelsTest, ChannelKindsAndTheirBlocks)
{
    // Rotate channels Y, X, Z give YXZ; a fourth is reported; a later block changes nothing.
    ASSERT_EQ(importText(QStringLiteral("spin.pp2"),
                         "prop box\n{\nchannels\n{\nrotateY yrot\n{\nkeys\n{\nk 0 10\n}\n}\nrotateX xrot\n{\n}\n"
                         "rotateZ zrot\n{\n}\nrotateX again\n{\n}\n}\n}\n"
                         "prop box\n{\nchannels\n{\nrotateZ z2\n{\nkeys\n{\nk 1 5\n}\n}\n}\n}\nprop after\n{\n}\n"),
              KY_NO_ERROR);
    KyNode* box = node("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getRotationOrder().getValue(), int(KyRotationOrder::YXZ));
    EXPECT_EQ(reports(QStringLiteral("Too many rotational degrees of freedom specified")), 1);
    // The following prop is only found if the parser left the refused fourth rotation and the
    // repeated box block at the right closing brace. Several cases below end with such a prop for
    // the same reason.
    EXPECT_NE(node("after"), nullptr);

    struct Case
    {
        const char* name;
        const char* text;
        const char* label;
        // The property, found on the node of that label, and its expected default.
        std::function<KyFloatProperty*(KyNode*)> property;
        float expected;
    };
    const auto xPos = [](KyNode* n) { return n->getXPosControl(); };
    const auto yPos = [](KyNode* n) { return n->getYPosControl(); };
    const auto zPos = [](KyNode* n) { return n->getZPosControl(); };
    // All cases are imported into one scene, so each needs its own label. The last two share one
    // text because a case can look at one property only: k shows that the translateY nested in the
    // unknown block was skipped, k2 that the translateX after the block was still read.
    const Case cases[] = {
        {"t.pp2", "prop t\n{\nchannels\n{\ntranslateY ytran\n{\ninitValue 1\n}\n}\n}\n", "t", yPos, kyChannelUnits},
        // A camera takes only its dolly channels; a spot light every one, another light none.
        {"c.pp2", "camera CAM\n{\nchannels\n{\ntranslateX xtran\n{\ninitValue 1\n}\n}\n}\n", "CAM", xPos, 0.0f},
        {"d.pp2", "camera CAM2\n{\nchannels\n{\ntranslateZ dollyZ\n{\ninitValue 1\n}\n}\n}\n", "CAM2", zPos, kyChannelUnits},
        {"s.pp2", "light SPOT\n{\nlightType 1\nchannels\n{\ntranslateX xtran\n{\ninitValue 1\n}\n}\n}\n", "SPOT", xPos, kyChannelUnits},
        {"l.pp2", "light SUN\n{\nchannels\n{\ntranslateX xtran\n{\ninitValue 1\n}\n}\n}\n", "SUN", xPos, 0.0f},
        {"u.pp2", "prop u\n{\nchannels\n{\nscale s\n{\ninitValue 2\n}\n}\n}\n", "u", [](KyNode* n) { return n->getScaleControl(); }, 2.0f},
        {"y.pp2", "prop y\n{\nchannels\n{\nscaleY s\n{\ninitValue 3\n}\n}\n}\n", "y", [](KyNode* n) { return n->getYScaleControl(); }, 3.0f},
        {"py.pp2", "prop py\n{\nchannels\n{\npropagatingScaleY s\n{\ninitValue 4\n}\n}\n}\n", "py", [](KyNode* n) { return n->getYScaleControl(); }, 4.0f},
        // An unknown kind skips its whole block, nested channel lines too.
        {"k.pp2", "prop k\n{\nchannels\n{\nnoSuchKind a\n{\ntranslateY y\n{\ninitValue 1\n}\n}\ntranslateX x\n{\ninitValue 1\n}\n}\n}\n", "k", yPos, 0.0f},
        {"k2.pp2", "prop k2\n{\nchannels\n{\nnoSuchKind a\n{\ntranslateY y\n{\ninitValue 1\n}\n}\ntranslateX x\n{\ninitValue 1\n}\n}\n}\n", "k2", xPos, kyChannelUnits},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(importText(QString::fromLatin1(c.name), c.text), KY_NO_ERROR) << c.text;
        KyNode* made = node(c.label);
        ASSERT_NE(made, nullptr) << c.label;
        // An expected 0 means the channel was refused, since an accepted translation with
        // initValue 1 would read 243.84. Scales carry no unit: initValue 2 stays 2.
        EXPECT_FLOAT_EQ(float(c.property(made)->getDefaultValue()), c.expected) << c.text;
    }
    // The lightType line is what makes SPOT a spot light, and with it a light whose translate
    // channels are accepted.
    EXPECT_TRUE(qobject_cast<KySpotLight*>(node("SPOT")));

    // "scaleQ" names no scale but its block is a channel body: a value operation there has no
    // channel and stops the parse.
    ASSERT_EQ(importText(QStringLiteral("q.pp2"), "prop q\n{\nchannels\n{\nscaleQ s\n{\nvalueOpDeltaAdd\n}\n}\n}\n"),
              KY_OPERATION_FAILED);
    EXPECT_EQ(reports(QStringLiteral("No current channel for valueOp")), 1);

    // Limits, sensitivity, visibility, value parameters, groups and point-at targets.
    ASSERT_EQ(importText(QStringLiteral("dials.pp2"),
                         "prop dials\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\nchannels\n{\n"
                         "valueParm A\n{\nforceLimits 1\nmin -10000\ntrackingScale 0\nhidden 1\n}\n"
                         "valueParm B\n{\nmin -10000\nforceLimits 1\ntrackingScale 0.5\nname Bee\n}\n"
                         "valueParm C\n{\npointAtTarget box\n}\n"
                         "geomChan g\n{\nhidden 0\n}\n"
                         "groups\n{\ngroupNode Transforms\n{\ncollapsed 1\nparmNode B\nparmNode A\n}\n}\n}\n}\n"
                         "prop later\n{\n}\n"),
              KY_NO_ERROR);
    KyNode* dials = node("dials");
    ASSERT_NE(dials, nullptr);
    KyFloatProperty* a = floatProperty(dials, "A");
    KyFloatProperty* b = floatProperty(dials, "B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isUserProperty());
    EXPECT_TRUE(a->canAnimate());
    // The order of the lines decides. Dial A has forceLimits 1 first and min -10000 after it, and
    // ends unclamped; dial B has the same two lines the other way round and ends clamped. An
    // importer that collected the values and applied them at the end of the block would fail one
    // of these two checks.
    EXPECT_FALSE(a->isClamped());
    EXPECT_TRUE(b->isClamped());
    // A trackingScale of 0 is ignored and leaves the sensitivity of a newly made property, which
    // is why the expected value is read from one. The 0.5 of dial B is taken as it stands.
    EXPECT_DOUBLE_EQ(a->getSensitivity(), KyFloatProperty().getSensitivity());
    EXPECT_FLOAT_EQ(float(b->getSensitivity()), 0.5f);
    EXPECT_TRUE(a->isHidden());
    // The name line changes the label only. The dial is still looked up as B, and the parmNode
    // line also refers to it as B.
    EXPECT_EQ(b->getLabel(), QStringLiteral("Bee"));
    // The alternate-geometry selector keeps the visibility its object gives it.
    ASSERT_EQ(importText(QStringLiteral("plain.pp2"), "prop plain\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n"
                                                      "channels\n{\ngeomChan g\n{\nhidden 1\n}\n}\n}\nprop bare\n{\n"
                                                      "objFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n}\n"),
              KY_NO_ERROR);
    ASSERT_TRUE(dials->getObject() && node("plain")->getObject() && node("bare")->getObject());
    // True means hidden here, because the value comes from isHidden(). It is taken from an object
    // with no geomChan block, as the state the other two must still have although one block says
    // hidden 0 and the other hidden 1.
    const bool shown = node("bare")->getObject()->getGeometryControl()->isHidden();
    EXPECT_EQ(dials->getObject()->getGeometryControl()->isHidden(), shown);
    EXPECT_EQ(node("plain")->getObject()->getGeometryControl()->isHidden(), shown);
    // Dial C is a plain value parameter, so its pointAtTarget is reported and passed over. The
    // import goes on, as the prop after it shows.
    EXPECT_EQ(reports(QStringLiteral("Wrong channel type for pointAtTarget")), 1);
    EXPECT_NE(node("later"), nullptr);
    EXPECT_EQ(a->getPath(), QStringLiteral("/General/Transforms"));
    EXPECT_EQ(b->getPath(), QStringLiteral("/General/Transforms"));
    // The two lookups write the same group differently: getPath() gives a leading slash,
    // findChild() is asked without one.
    KyPropertyGroup* group = dials->getPropertyGroups()->findChild(QStringLiteral("General/Transforms"));
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->getNumProperties(), 2);
    // The group follows its parmNode lines, B and then A, and not the order in which the channels
    // were read.
    EXPECT_EQ(group->getProperty(0), b);
    EXPECT_EQ(group->getProperty(1), a);
    EXPECT_TRUE(group->getCollapsed());

    // A point-at channel takes the node the target names.
    ASSERT_EQ(importText(QStringLiteral("aim.pp2"), "prop mark\n{\n}\nprop aim\n{\nchannels\n{\npointAtParm p\n{\n"
                                                    "pointAtTarget mark\n}\n}\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(node("aim")->getPointAtControl()->getNode(), node("mark"));

    // A value that is not there ends the import.
    ASSERT_EQ(importText(QStringLiteral("bad.pp2"), "prop bad\n{\nchannels\n{\ntranslateY y\n{\ninitValue\n}\n}\n}\n"),
              KY_OPERATION_FAILED);
    EXPECT_EQ(reports(QStringLiteral("No value specified on line 7")), 1);
}

TEST_F(KyPz3ChannelsTest, KeysOfPlainAndTransformChannels)
{
    // Key times are stored in ticks, frame times time step. With a step of 160, frame 5 lies at
    // tick 800. The step is set here so that the expected times do not depend on the scene's
    // starting value.
    kyScene->setTimeStep(160);
    // The interpolation line after a key is its own; a key without one is a spline key. A line
    // too short for a key is dropped alone.
    ASSERT_EQ(importText(QStringLiteral("k.pp2"), "prop k\n{\nchannels\n{\ntranslateY y\n{\nkeys\n{\n"
                                                  "k 0 1\nlin\nk 3\nk 5 2\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    KyFloatProperty* y = node("k")->getYPosControl();
    // The short "k 3" line disappears without taking its neighbours along, so the keys of frames 0
    // and 5 remain. The "lin" line belongs to frame 0 only and does not carry on to frame 5.
    ASSERT_EQ(y->getNumKeys(), 2);
    EXPECT_EQ(y->getKeyTime(0), 0);
    EXPECT_EQ(y->getKeyTime(1), 5 * 160);
    EXPECT_FLOAT_EQ(float(y->getKeyValue(1)), 2.0f * kyChannelUnits);
    EXPECT_EQ(y->getKeyInterpolationType(0), KyFloatProperty::LINEAR_INTERP);
    EXPECT_EQ(y->getKeyInterpolationType(1), KyFloatProperty::TCB_INTERP);
    EXPECT_EQ(reports(QStringLiteral("Not enough values specified to define a key on line 11")), 1);

    // Keys out of order and twice at a frame end sorted, one a frame.
    ASSERT_EQ(importText(QStringLiteral("o.pp2"), "prop o\n{\nchannels\n{\nvalueParm v\n{\nkeys\n{\n"
                                                  "k 9 1\nk 2 2\nk 9 3\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    KyFloatProperty* v = floatProperty(node("o"), "v");
    // Frame 9 is given twice, with 1 and then with 3. One key remains for it and the later value
    // wins, while frame 2 moves ahead of it.
    ASSERT_EQ(v->getNumKeys(), 2);
    EXPECT_EQ(v->getKeyTime(0), 2 * 160);
    EXPECT_FLOAT_EQ(float(v->getKeyValue(1)), 3.0f);
    // Here a key without an interpolation line is linear, although the translation above gave a
    // spline key in the same situation. The kind of channel decides, as the morph at the end of
    // this test shows as well.
    EXPECT_EQ(v->getKeyInterpolationType(0), KyFloatProperty::LINEAR_INTERP);

    // A key whose time does not fit the time line is dropped, with one warning for the channel.
    ASSERT_EQ(importText(QStringLiteral("far.pp2"), "prop far\n{\nchannels\n{\nvalueParm f\n{\nkeys\n{\n"
                                                    "k 99999999999 1\nk 20000000 2\nk 1 3\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    KyFloatProperty* f = floatProperty(node("far"), "f");
    // Two keys are out of reach in different ways. 99999999999 is too large for a 32-bit frame
    // number. 20000000 fits as a number, but times the step of 160 it makes 3,200,000,000 ticks,
    // above the signed 32-bit limit of 2,147,483,647. Only the key of frame 1 stays.
    ASSERT_EQ(f->getNumKeys(), 1);
    EXPECT_EQ(f->getKeyTime(0), 160);
    EXPECT_EQ(reports(QStringLiteral("lies beyond the time line")), 1);

    // Light colours: each component × 255, clamped.
    ASSERT_EQ(importText(QStringLiteral("lit.pp2"), "light LIT\n{\nchannels\n{\nkdGreen g\n{\nkeys\n{\n"
                                                    "k 0 0.5\nk 1 1.2\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    auto* color = qobject_cast<KyColorProperty*>(node("LIT")->findProperty(QStringLiteral("Color")));
    ASSERT_NE(color, nullptr);
    // 0.5 × 255 is 127.5 and becomes 127, so the product is cut and not rounded. 1.2 × 255 is 306
    // and is held at 255; without that, the excess would run into the neighbouring component of
    // the packed colour.
    EXPECT_EQ(QColor::fromRgba(QRgb(color->getValue(0))).green(), 127);
    EXPECT_EQ(QColor::fromRgba(QRgb(color->getValue(160))).green(), 255);
    // A colour's default takes the component; its limits are no limits of the colour word.
    ASSERT_EQ(importText(QStringLiteral("dim.pp2"), "light DIM\n{\nchannels\n{\nkdRed r\n{\ninitValue 0.2\nmin 0\nmax 1\n}\n"
                                                    "kdBlue b\n{\ninitValue 7\n}\n}\n}\n"),
              KY_NO_ERROR);
    auto* dim = qobject_cast<KyColorProperty*>(node("DIM")->findProperty(QStringLiteral("Color")));
    ASSERT_NE(dim, nullptr);
    const QColor dimmed = QColor::fromRgba(QRgb(dim->getDefaultValue()));
    // 0.2 × 255 gives 51 for red, and blue's 7 is held at 255. No channel names green, so it must
    // keep its 255 while the other components of the same word are changed.
    EXPECT_EQ(dimmed.red(), 51);
    EXPECT_EQ(dimmed.green(), 255);
    EXPECT_EQ(dimmed.blue(), 255);
    EXPECT_EQ(dimmed.alpha(), 255);
    // The min 0 and max 1 of the red channel describe one component. Put on the property, they
    // would hold the whole packed colour between 0 and 1.
    EXPECT_FALSE(dim->isClamped());

    // Version-3 dolly keys in the camera's frame; the lens after the import.
    auto* ortho = new KyBasicCamera(KyCamera::ORTHO_CAMERA, false);
    // The camera is in the scene before the import so that the "camera OCAM" block keys this
    // orthographic camera instead of making a new one. PCAM has no such node and is made by the
    // import.
    KyPz3Test::addNode(ortho, QStringLiteral("OCAM"));
    ASSERT_FALSE(ortho->isPerspective());
    // Both cameras get the same body, so the differences checked below come from the kind of
    // camera alone.
    const QByteArray camera = "\n{\nchannels\n{\ntranslateZ dollyZ\n{\nkeys\n{\nk 0 1.0\n}\n}\n"
                              "focal f\n{\nkeys\n{\nk 0 40\n}\n}\n}\n}\n";
    ASSERT_EQ(importText(QStringLiteral("cams.pp2"), "version\n{\nnumber 3\n}\ncamera PCAM" + camera + "camera OCAM" + camera),
              KY_NO_ERROR);
    auto* perspective = qobject_cast<KyBasicCamera*>(kyScene->findCamera(QStringLiteral("PCAM")));
    ASSERT_NE(perspective, nullptr);
    ASSERT_EQ(perspective->getZPosControl()->getNumKeys(), 1);
    // In a version 3 file the dolly value of a perspective camera changes sign and is shifted: 1.0
    // becomes -243.84 + 277.98 = 34.14. The orthographic camera gets 360 from the same key.
    EXPECT_NEAR(perspective->getZPosControl()->getKeyValue(0), -243.84 + 277.98, 1e-3);
    ASSERT_EQ(ortho->getZPosControl()->getNumKeys(), 1);
    EXPECT_FLOAT_EQ(float(ortho->getZPosControl()->getKeyValue(0)), 360.0f);
    ASSERT_EQ(perspective->getFocalLengthChannel()->getNumKeys(), 1);
    // The focal key of 40 is scaled to 40 × 1.4626 = 58.504 on the perspective camera, while the
    // orthographic one has 50 whatever the file says.
    EXPECT_NEAR(perspective->getFocalLengthChannel()->getKeyValue(0), 40 * 1.4626, 1e-3);
    EXPECT_FLOAT_EQ(float(ortho->getFocalLengthChannel()->getKeyValue(0)), 50.0f);

    // A morph keyed with splines keys linearly.
    ASSERT_EQ(importMan("actor head:1\n{\nchannels\n{\ntargetGeom Smile\n{\nkeys\n{\nk 0 0\nspl\nk 10 1\nspl\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    KyMorph* smile = morphOf(lastFigure()->findBone(QStringLiteral("head")), "Smile");
    ASSERT_NE(smile, nullptr);
    ASSERT_EQ(smile->getValueChannel()->getNumKeys(), 2);
    EXPECT_EQ(smile->getValueChannel()->getKeyInterpolationType(0), KyFloatProperty::LINEAR_INTERP);
    EXPECT_EQ(smile->getValueChannel()->getKeyInterpolationType(1), KyFloatProperty::LINEAR_INTERP);
}

TEST_F(KyPz3ChannelsTest, EveryKeysBlockSetsItsKeysAtItsOwnTimeStep)
{
    // Dials keyed block after block, with a frame rate between them that changes the time step,
    // and a pose file cut inside its last keys block: every key read lands on its own dial at the
    // step of its block, in the order read; the key whose interpolation never came stays out, as
    // it did when each key was set at once. (A prop file cut inside a prop leaves that prop out,
    // so the cut pose keys a prop made before.)
    kyScene->setTimeStep(160);
    QByteArray text = "prop d\n{\nchannels\n{\n";
    for (int dial = 0; dial < 3; ++dial) {
        text += "valueParm v" + QByteArray::number(dial) + "\n{\nkeys\n{\n";
        // Each dial's values lie in their own hundred, so a key that lands on the wrong dial shows
        // up. For dial 1 and k = 3 the line reads "k 6 103.25", expected at tick 6 × 160 = 960.
        for (int k = 0; k < 40; ++k)
            text += "k " + QByteArray::number(k * 2) + " " + QByteArray::number(dial * 100 + k) + ".25\n";
        text += "}\n}\n";
    }
    // The frame rate follows prop d in the same file. Keys held back and timed only at the end of
    // the import would come out at the new step of 80, half of what the loop below expects.
    text += "}\n}\nmovieInfo\n{\nframesPerSec 60\n}\nprop e\n{\nchannels\n{\nvalueParm w\n{\n}\n}\n}\n";
    ASSERT_EQ(importText(QStringLiteral("dials.pp2"), text), KY_NO_ERROR);
    ASSERT_NE(node("e"), nullptr);
    // A pose works on the selection, so prop e has to be selected before the cut file is imported.
    kyScene->setPrimarySelection(node("e"));
    ASSERT_EQ(importText(QStringLiteral("cut.pz2"), "prop e\n{\nchannels\n{\nvalueParm w\n{\nkeys\n{\nk 1 5\nk 3 6\nk 4 7\n"),
              KY_NO_ERROR);
    for (int dial = 0; dial < 3; ++dial) {
        SCOPED_TRACE(dial);
        KyFloatProperty* v = floatProperty(node("d"), QByteArray("v" + QByteArray::number(dial)).constData());
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->getNumKeys(), 40);
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(v->getKeyTime(k), k * 2 * 160);
            EXPECT_FLOAT_EQ(float(v->getKeyValue(k)), float(dial * 100 + k) + 0.25f);
        }
    }
    ASSERT_EQ(kyScene->getTimeStep(), 4800 / 60);
    KyFloatProperty* w = floatProperty(node("e"), "w");
    ASSERT_NE(w, nullptr);
    // The file gives three keys and stops after the third. A key is complete once the line after
    // it has been seen, so frames 1 and 3 are kept, at ticks 80 and 240, and frame 4 is not.
    ASSERT_EQ(w->getNumKeys(), 2);
    EXPECT_EQ(w->getKeyTime(0), 1 * 80);
    EXPECT_EQ(w->getKeyTime(1), 3 * 80);
    EXPECT_FLOAT_EQ(float(w->getKeyValue(1)), 6.0f);
}

TEST_F(KyPz3ChannelsTest, TransformKeysOfOneFrameShareARecord)
{
    // Arguments are the field, the frame, the value and the interpolation code. The first two
    // calls share frame 4 and must end in one record; the third opens a new one for frame 6.
    importer.addKey(KyPZ3Importer::XRot, 4, 30.0f, 2);
    importer.addKey(KyPZ3Importer::YTrans, 4, 0.5f, 3);
    importer.addKey(KyPZ3Importer::YTrans, 6, 1.0f, 1);
    const std::vector<KyPZ3Importer::Pz3Key> records = importer.transformKeys();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].frame, 4);
    // One bit for each field that was keyed. The mask is what tells a keyed field from one still
    // holding the value of a new record, such as the uniform scale of 1 below.
    EXPECT_EQ(records[0].mask, (1u << KyPZ3Importer::XRot) | (1u << KyPZ3Importer::YTrans));
    EXPECT_FLOAT_EQ(records[0].values[KyPZ3Importer::XRot], 30.0f);
    EXPECT_FLOAT_EQ(records[0].values[KyPZ3Importer::YTrans], 0.5f);
    EXPECT_EQ(records[0].codes[KyPZ3Importer::YTrans], 3);
    // Untouched fields keep a new record's values.
    EXPECT_FLOAT_EQ(records[0].values[KyPZ3Importer::UniformScale], 1.0f);
    EXPECT_EQ(records[1].mask, 1u << KyPZ3Importer::YTrans);
}

// The figure has a right hand only, so the left-hand pose has to be turned over to it. The test
// then goes on to the play range and the limits with the same hand, whose keys build up from
// import to import.
TEST_F(KyPz3ChannelsTest, PosesShiftMirrorAndAskForFrames)
{
    kyScene->setTimeStep(160);
    ASSERT_EQ(importText(QStringLiteral("hands.cr2"), "actor BODY:1\n{\n}\nactor rHand:1\n{\n}\nactor rHand:1\n{\n"
                                                      "parent BODY:1\n}\nfigure\n{\nroot BODY:1\n}\n"),
              KY_NO_ERROR);
    KySkeleton* figure = lastFigure();
    KyBone* hand = figure->findBone(QStringLiteral("rHand"));
    ASSERT_NE(hand, nullptr);
    kyScene->setPrimarySelection(figure);
    kyScene->setAnimRange(KyTimeRange(0, 30 * 160));
    kyScene->setPlayRange(KyTimeRange(0, 30 * 160));
    kyScene->setTime(12 * 160);

    // A left-hand pose on the right hand: Y and Z change sign, X does not; applied at frame 12.
    KyMessageService::queueAnswer(0);
    ASSERT_EQ(importText(QStringLiteral("fist.hd2"), "actor lHand\n{\nchannels\n{\nrotateX x\n{\nkeys\n{\nk 0 10\n}\n}\n"
                                                     "rotateY y\n{\nkeys\n{\nk 0 20\n}\n}\nrotateZ z\n{\nkeys\n{\nk 0 30\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    ASSERT_EQ(hand->getXRotControl()->getNumKeys(), 1);
    // A pose starts at the current time: its frame 0 lands on frame 12, tick 1920.
    EXPECT_EQ(hand->getXRotControl()->getKeyTime(0), 12 * 160);
    EXPECT_FLOAT_EQ(float(hand->getXRotControl()->getKeyValue(0)), 10.0f);
    EXPECT_FLOAT_EQ(float(hand->getYRotControl()->getKeyValue(0)), -20.0f);
    EXPECT_FLOAT_EQ(float(hand->getZRotControl()->getKeyValue(0)), -30.0f);

    // The play-range question of a pose whose keys run past the range.
    const QByteArray pose = "actor rHand\n{\nchannels\n{\nrotateX x\n{\nkeys\n{\nk 0 1\nk 40 2\n}\n}\n}\n}\n";
    const QByteArray inside = "actor rHand\n{\nchannels\n{\nrotateX x\n{\nkeys\n{\nk 0 1\n}\n}\n}\n}\n";
    // The last key of the long pose falls on frame 12 + 40 = 52, past a play range of 30, so one
    // question is expected. Answer 0 extends the range to 52, answer 1 leaves it at 30, and no
    // queued answer works like 0. The short pose ends on frame 12, inside the range, and must ask
    // nothing.
    struct Case
    {
        const QByteArray* text;
        std::optional<int> answer;
        int asked;
        int animEnd;
        int playEnd;
    };
    // At frame 12, the last key is frame 52; the animation range is longer than the play range.
    const Case cases[] = {{&pose, 1, 1, 60, 30}, {&pose, 0, 1, 60, 52}, {&inside, std::nullopt, 0, 60, 30},
                          {&pose, std::nullopt, 1, 60, 52}};
    for (const Case& c : cases) {
        // Both ranges are set back for each case, since an earlier case may have stretched the
        // play range to 52, where the same pose would no longer reach past the end.
        kyScene->setAnimRange(KyTimeRange(0, 60 * 160));
        kyScene->setPlayRange(KyTimeRange(0, 30 * 160));
        // An answer that was queued but not used would otherwise reach the question of the next
        // case.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        if (c.answer)
            KyMessageService::queueAnswer(*c.answer);
        ASSERT_EQ(importText(QStringLiteral("wave.pz2"), *c.text), KY_NO_ERROR);
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::MessageBox, QStringLiteral("Add Frames to Play Range?")), c.asked);
        EXPECT_EQ(kyScene->getAnimRange().getEnd(), c.animEnd * 160);
        EXPECT_EQ(kyScene->getPlayRange().getEnd(), c.playEnd * 160);
    }
    // A shorter animation range is extended too.
    kyScene->setAnimRange(KyTimeRange(0, 30 * 160));
    KyMessageService::queueAnswer(0);
    ASSERT_EQ(importText(QStringLiteral("wave.pz2"), pose), KY_NO_ERROR);
    // The animation range was cut to 30 frames, shorter than the pose, so it has to grow to the
    // last key at frame 52, tick 8320. In the cases above it had 60 frames and stayed as it was.
    EXPECT_EQ(kyScene->getAnimRange().getEnd(), 52 * 160);

    // Without an interface the limits stay and nothing is asked.
    ASSERT_EQ(importText(QStringLiteral("far.pz2"), "actor rHand\n{\nchannels\n{\nrotateX x\n{\nmin -180\nmax 180\n"
                                                    "forceLimits 1\nkeys\n{\nk 0 200\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    // The key value of 200 lies above the forced maximum of 180, which is what brings the limits
    // into question. The clamp is still on afterwards.
    EXPECT_TRUE(hand->getXRotControl()->isClamped());
    EXPECT_EQ(importer.limitsAnswer(), 2);
}

TEST_F(KyPz3ChannelsTest, JointParameters)
{
    // This prop exists so that "otherActor ball" further down names a node that is in the scene
    // but is no bone.
    ASSERT_EQ(importText(QStringLiteral("ball.pp2"), "prop ball\n{\n}\n"), KY_NO_ERROR);
    // The blocks are arranged in pairs: one parameter name read twice with different axes, twists
    // with and without otherActor, and curves on bones with and without a twist. The sphereMatsRaw
    // rows are broken up on purpose by a blank line, braces and a word.
    const QByteArray extra =
        "actor hip:1\n{\nchannels\n{\njointX bend\n{\nangles 0 90 -90 0\ncenter 1 2 3\n}\njointZ bend\n{\n}\n"
        "twistZ tw\n{\nstartPt 0.1\n}\ncurve cz\n{\n}\n}\n}\n"
        "actor chest:1\n{\nchannels\n{\ntwistX tw_a\n{\nstartPt 0.1\n}\ntwistX tw_b\n{\nendPt 0.2\n"
        "otherActor head:1\notherActor hip:1\nangles 1 2 3 4\nsphereMatsRaw\n{\n1 2 3 4\n\n5 6 7 8\n}\n{\nshort\n"
        "9 10 11 12\n13 14 15 16\n17 18 19 20\n21 22 23 24\n25 26 27 28\n29 30 31 32\nflipped\n}\n"
        "twistX tw_c\n{\notherActor ball\n}\ncurve cx\n{\n}\n}\n}\n"
        "actor head:1\n{\nchannels\n{\ncurve none\n{\nflipped\n}\n}\n}\n";
    ASSERT_EQ(importMan(extra), KY_NO_ERROR);
    KySkeleton* figure = lastFigure();
    KyBone* hip = figure->findBone(QStringLiteral("hip"));
    KyBone* chest = figure->findBone(QStringLiteral("chest"));
    KyBone* head = figure->findBone(QStringLiteral("head"));
    KyPoserJoint* hipJoint = KyPZ3Importer::getPoserJoint(hip);
    KyPoserJoint* chestJoint = KyPZ3Importer::getPoserJoint(chest);
    ASSERT_NE(hipJoint, nullptr);
    ASSERT_NE(chestJoint, nullptr);

    int bends = 0;
    for (int i = 0; i < hipJoint->getNumParams(); ++i)
        bends += hipJoint->getParam(i)->getName() == QStringLiteral("bend") ? 1 : 0;
    // jointX and jointZ both carry the name "bend". The second block updates the first parameter
    // instead of adding another: the axis becomes Z while the angles read under jointX remain.
    EXPECT_EQ(bends, 1);
    auto* bend = qobject_cast<KyPoserBendParam*>(hipJoint->findJointParam(QStringLiteral("bend")));
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->getDriver(), hip);
    EXPECT_EQ(bend->getAxis(), KyPoserJointParam::Z);
    EXPECT_TRUE(bend->applyAngles());
    float angles[4] = {};
    bend->getAngles(angles[0], angles[1], angles[2], angles[3]);
    EXPECT_EQ(angles[0], 0.0f);
    // The file gives degrees and the parameter holds radians: 90 × 0.01745329 is about 1.5708. The
    // comparison is exact, so the importer has to convert with this same float constant; a more
    // precise one could differ in the last bit.
    EXPECT_EQ(angles[1], 90.0f * 0.01745329f);
    EXPECT_EQ(angles[2], -90.0f * 0.01745329f);
    EXPECT_EQ(angles[3], 0.0f);
    auto* zCurve = qobject_cast<KyPoserCurve*>(hipJoint->findJointParam(QStringLiteral("cz")));
    ASSERT_NE(zCurve, nullptr);
    // A curve depends on a twist parameter of its bone. The hip has a twistZ and its curve reads
    // axis 3, the chest has a twistX and its curve reads 5, and the head has no twist, so its
    // curve is reported and not made.
    EXPECT_EQ(int(zCurve->getAxis()), 3);

    auto* a = qobject_cast<KyPoserTwistParam*>(chestJoint->findJointParam(QStringLiteral("tw_a")));
    auto* b = qobject_cast<KyPoserTwistParam*>(chestJoint->findJointParam(QStringLiteral("tw_b")));
    auto* c = qobject_cast<KyPoserTwistParam*>(chestJoint->findJointParam(QStringLiteral("tw_c")));
    ASSERT_TRUE(a && b && c);
    // Without an otherActor line a twist has no driver and applies no blend. With one, as in tw_b,
    // it has both.
    EXPECT_EQ(a->getDriver(), nullptr);
    EXPECT_FALSE(a->applyBlend());
    EXPECT_FLOAT_EQ(a->getStart(), 0.1f * kyChannelUnits);
    // The block names head:1 and then hip:1, and the first otherActor line stays in force.
    EXPECT_EQ(b->getDriver(), head);
    EXPECT_TRUE(b->applyBlend());
    EXPECT_FLOAT_EQ(b->getEnd(), 0.2f * kyChannelUnits);
    // The rows after the matrices are still the block's.
    EXPECT_TRUE(b->isFlipped());
    EXPECT_TRUE(b->applyMatrices());
    KyMatrix4 first;
    KyMatrix4 second;
    b->getMatrices(first, second);
    // The 32 numbers of the file run from 1 to 32, sixteen for each matrix, and every element is
    // scaled, the last row and column too. So second[0] is 17 × 243.84 = 4145.28.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(first[i], float(i + 1) * kyChannelUnits) << i;
        EXPECT_FLOAT_EQ(second[i], float(i + 17) * kyChannelUnits) << i;
    }
    EXPECT_EQ(c->getDriver(), nullptr);
    EXPECT_EQ(reports(QStringLiteral("No bone found for otherActor")), 1);
    auto* xCurve = qobject_cast<KyPoserCurve*>(chestJoint->findJointParam(QStringLiteral("cx")));
    ASSERT_NE(xCurve, nullptr);
    EXPECT_EQ(int(xCurve->getAxis()), 5);
    EXPECT_EQ(KyPZ3Importer::getPoserJoint(head)->findJointParam(QStringLiteral("none")), nullptr);
    EXPECT_EQ(reports(QStringLiteral("No twist parameter found for bone when adding curve!")), 1);
    // The "angles" line stands inside the twist block of tw_b. Angles belong to bend parameters,
    // so the line is reported while the rest of the block still takes effect.
    EXPECT_EQ(reports(QStringLiteral("Wrong type of joint parameter for tag 'angles' on line")), 1);
}

TEST_F(KyPz3ChannelsTest, MorphTargetsAndDeltas)
{
    // The binary morph files are made by a script, so the test needs python3 at this path.
    // waitForFinished() is false both when the program cannot start and when it takes longer than
    // a minute; the exit code then covers errors in the script itself.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString::fromUtf8(KY_POSER_TEST_SOURCE_DIR) + QStringLiteral("/scripts/binmorph_fixtures.py"),
                  KyTestHome::path() + QStringLiteral("/poser/Runtime/Geometries/grid")});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    // Morphs come before and after the joint channel on purpose, since the joint separates the two
    // groups in the modifier stack. The morph "far" names vertices outside the mesh, and "counted"
    // claims a vertex count of 7 for a mesh of 20.
    const QByteArray extra =
        "actor head:1\n{\nchannels\n{\ntargetGeom A\n{\nindexes 1\ndeltas\n{\nd 12 0.001 0 -0.002\n}\n}\n}\n}\n"
        "actor head:1\n{\nchannels\n{\ntargetGeom B\n{\n}\ntargetGeom A\n{\n}\ntargetGeom smile\n{\nuseBinaryMorph\n}\n}\n}\n"
        "actor head:1\n{\nchannels\n{\njointX j\n{\nflipped\n}\n"
        "targetGeom far\n{\nindexes 1\ndeltas\n{\nd 100000 1 1 1\nd -1 1 1 1\n}\n}\n"
        "targetGeom counted\n{\nindexes 1\nnumbDeltas 7\ndeltas\n{\nd 1 1 1 1\n}\n}\ntargetGeom C\n{\n}\n}\n}\n";
    ASSERT_EQ(importGrid(QStringLiteral("grid.cr2"), extra), KY_NO_ERROR);
    EXPECT_EQ(reports(QStringLiteral("No binary morph file for useBinaryMorph on line")), 1);
    KyBone* head = lastFigure()->findBone(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);
    KyMorph* a = morphOf(head, "A");
    KyMorph* b = morphOf(head, "B");
    KyMorph* c = morphOf(head, "C");
    ASSERT_TRUE(a && b && c);
    int morphsNamedA = 0;
    for (int i = 0; i < head->getObject()->getNumModifiers(); ++i)
        morphsNamedA += head->getObject()->getModifier(i)->getName() == QStringLiteral("A") ? 1 : 0;
    // A is read again in the second block with an empty body. That finds the existing morph, adds
    // no second one, and leaves the delta it already holds.
    EXPECT_EQ(morphsNamedA, 1);
    const int joint = modifierIndex(head, KyPZ3Importer::getPoserJoint(head));
    // Morphs read before the joint channel stand ahead of the joint. C, read after it, is placed
    // directly behind the joint and so comes before "far", although the file lists "far" first.
    EXPECT_EQ(modifierIndex(head, a), 0);
    EXPECT_EQ(modifierIndex(head, b), 1);
    EXPECT_EQ(modifierIndex(head, c), joint + 1);
    KyMorphDeltas* deltas = a->getDeltas();
    ASSERT_EQ(deltas->getNumDeltas(), 1);
    EXPECT_EQ(deltas->getDeltaIndex(0), 12);
    const KyVec3 offset = deltas->getDeltaVec(0);
    // Offsets are lengths and are scaled like translations: 0.001 × 243.84 = 0.24384.
    EXPECT_FLOAT_EQ(offset.x, 0.001f * kyChannelUnits);
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    EXPECT_FLOAT_EQ(offset.z, -0.002f * kyChannelUnits);

    // Morphs that do not fit the mesh keep their place and dial and move nothing.
    const int vertices = head->getObject()->getCurrentShape()->getGeometry()->getNumVertices();
    ASSERT_EQ(vertices, 20);
    EXPECT_EQ(reports(QStringLiteral("Could not load 2 morph(s) because of vertex count mismatches")), 1);
    KyMorph* far = morphOf(head, "far");
    KyMorph* counted = morphOf(head, "counted");
    ASSERT_TRUE(far && counted);
    EXPECT_EQ(far->getDeltas()->getNumDeltas(), 0);
    EXPECT_EQ(counted->getDeltas()->getNumDeltas(), 0);
    EXPECT_GT(modifierIndex(head, far), joint);
    EXPECT_EQ(reports(QStringLiteral("Invalid vert index passed to KyMorphDeltas::addDelta()")), 1);
    kyScene->update();
    const KyVertexMesh* before = head->getObject()->getCachedGeom();
    ASSERT_NE(before, nullptr);
    // The rest positions are copied by value, since the next update computes the cached mesh anew
    // and the comparison needs the state before both dials were turned up.
    QList<KyVec3> rest;
    for (int i = 0; i < before->getNumVertices(); ++i)
        rest.append(before->getVertex(i));
    far->getValueChannel()->setValue(1.0f);
    counted->getValueChannel()->setValue(1.0f);
    kyScene->update();
    const KyVertexMesh* after = head->getObject()->getCachedGeom();
    ASSERT_EQ(after->getNumVertices(), rest.size());
    for (int i = 0; i < after->getNumVertices(); ++i)
        EXPECT_LT((after->getVertex(i) - rest.at(i)).length(), 1e-5f) << i;

    // The binary morph file gives the deltas the file's own morph does not hold.
    ASSERT_EQ(importGrid(QStringLiteral("bin.cr2"), "actor head:1\n{\nchannels\n{\ntargetGeom smile\n{\nuseBinaryMorph\n}\n}\n}\n",
                         "morphBinaryFile :Runtime:Geometries:grid:three.pz2d\n"),
              KY_NO_ERROR);
    KyMorph* loaded = morphOf(lastFigure()->findBone(QStringLiteral("head")), "smile");
    ASSERT_NE(loaded, nullptr);
    // The text has no deltas of its own for this morph; both come from the file named by the
    // morphBinaryFile line ahead of the figure. The same useBinaryMorph line without that file was
    // only reported in the first import.
    ASSERT_EQ(loaded->getDeltas()->getNumDeltas(), 2);
    EXPECT_EQ(loaded->getDeltas()->getDeltaIndex(0), 12);
    EXPECT_NEAR(loaded->getDeltas()->getDeltaVec(0).z, -0.5 * kyChannelUnits, 1e-3);

    // A pose keys the morphs the figure has and makes none.
    KySkeleton* figure = lastFigure();
    kyScene->setPrimarySelection(figure);
    // Counted before the pose, so that a morph made for the unknown name "missing" would show as
    // one modifier more.
    const int modifiers = figure->findBone(QStringLiteral("head"))->getObject()->getNumModifiers();
    ASSERT_EQ(importText(QStringLiteral("smile.pz2"), "actor head\n{\nchannels\n{\ntargetGeom smile\n{\nkeys\n{\nk 0 0.5\n}\n}\n"
                                                      "targetGeom missing\n{\nkeys\n{\nk 0 1\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(figure->findBone(QStringLiteral("head"))->getObject()->getNumModifiers(), modifiers);
    EXPECT_EQ(loaded->getValueChannel()->getNumKeys(), 1);

    // A delta line short of an offset ends the import.
    ASSERT_EQ(importGrid(QStringLiteral("short.cr2"), "actor head:1\n{\nchannels\n{\ntargetGeom D\n{\ndeltas\n{\nd 1 0.5 0.5\n}\n}\n}\n}\n"),
              KY_OPERATION_FAILED);
    // "d 1 0.5 0.5" gives an index and two offsets where three are needed. Such a line fails the
    // import, whereas a key line that is too short is only dropped.
    EXPECT_EQ(reports(QStringLiteral("Insufficient delta values supplied")), 1);
}

TEST_F(KyPz3ChannelsTest, ValueOperationsAndLinkedParameters)
{
    // An operation is spread over several lines: the operation, two lines that name the owner, the
    // source channel, and for valueOpDeltaAdd a deltaAddDelta line with the scalar. The reader
    // goes by position, so the order of these lines and of the channels is part of what is tested.
    const QByteArray text =
        "prop box\n{\nchannels\n{\n"
        // Happy is read later: a place-holder first, kept in its place before the link to Early.
        "valueParm Early\n{\n}\n"
        "valueParm Driven\n{\nvalueOpDeltaAdd\nbox\nbox\nHappy\ndeltaAddDelta 0.5\n"
        "valueOpDeltaAdd\nbox\nbox\nEarly\ndeltaAddDelta 2\n}\n"
        // Without its scalar line the operation takes the next line and scalar 1.
        "valueParm Swallowed\n{\nvalueOpTimes\nbox\nbox\nEarly\nvalueOpDeltaAdd\nbox\nbox\nEarly\ninitValue 0.7\n}\n"
        // Read twice, one link.
        "valueParm Twice\n{\nvalueOpPlus\nbox\nbox\nEarly\nvalueOpPlus\nbox\nbox\nEarly\n}\n"
        "translateY ty\n{\nvalueOpDeltaAdd\nbox\nbox\nEarly\ndeltaAddDelta 0.1\n}\n"
        "valueParm Happy\n{\nname Joy\nvalueOpDeltaAdd\nbox\nbox\nty\ndeltaAddDelta 0.1\n}\n"
        "valueParm Loop\n{\nname Loop\nvalueOpDeltaAdd\nbox\nbox\nDriven\ndeltaAddDelta 1\n}\n"
        "valueParm Driven\n{\nname Driven\nvalueOpDeltaAdd\nbox\nbox\nLoop\ndeltaAddDelta 1\n}\n"
        // X waits for Y, which meanwhile takes X as its source: the retry would close a loop.
        "valueParm X\n{\nname X\nvalueOpDeltaAdd\nbox\nbox\nY\ndeltaAddDelta 1\n}\n"
        "valueParm Y\n{\nname Y\nvalueOpDeltaAdd\nbox\nbox\nX\ndeltaAddDelta 1\n}\n"
        // Empty lines name no source, as the lines past the end of a file do.
        "valueParm End\n{\nvalueOpDeltaAdd\nbox\n\n\n}\n"
        "}\n}\n";
    // Past the end of the file the lines are empty, and the prop the file ended in is left out.
    ASSERT_EQ(importText(QStringLiteral("end.pp2"), "prop end\n{\nchannels\n{\nvalueParm End\n{\nvalueOpDeltaAdd\nbox\n"),
              KY_NO_ERROR);
    EXPECT_EQ(node("end"), nullptr);
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("The file end.pp2 ends inside the block \"prop end\"")).size(), 1);
    ASSERT_EQ(importText(QStringLiteral("box.pp2"), text), KY_NO_ERROR);
    KyNode* box = node("box");
    ASSERT_NE(box, nullptr);
    KyFloatProperty* early = floatProperty(box, "Early");
    KyFloatProperty* happy = floatProperty(box, "Happy");
    KyFloatProperty* driven = floatProperty(box, "Driven");
    ASSERT_TRUE(early && happy && driven);
    // Happy comes first although it was read long after Early: its place-holder kept index 0 until
    // the channel existed. Driven's second block, which names Loop, must not add a third
    // controller.
    ASSERT_EQ(driven->getNumControllers(), 2);
    auto* filled = qobject_cast<KyERCLink*>(driven->getController(0));
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->objectName(), QStringLiteral("Imported ERC Control"));
    EXPECT_EQ(filled->getProperty(), happy);
    EXPECT_EQ(filled->getType(), KyERCLink::ERCDeltaAdd);
    EXPECT_DOUBLE_EQ(filled->getScalar(), 0.5);
    EXPECT_EQ(qobject_cast<KyERCLink*>(driven->getController(1))->getProperty(), early);

    KyFloatProperty* swallowed = floatProperty(box, "Swallowed");
    ASSERT_EQ(swallowed->getNumControllers(), 2);
    auto* times = qobject_cast<KyERCLink*>(swallowed->getController(0));
    EXPECT_EQ(times->getType(), KyERCLink::ERCMultiply);
    // valueOpTimes has no scalar line and ends after its source. The valueOpDeltaAdd after it does
    // expect one and takes "initValue 0.7" in its place, so its scalar is 1 and the dial's default
    // stays 0.
    EXPECT_DOUBLE_EQ(qobject_cast<KyERCLink*>(swallowed->getController(1))->getScalar(), 1.0);
    EXPECT_DOUBLE_EQ(swallowed->getDefaultValue(), 0.0);
    EXPECT_EQ(floatProperty(box, "Twice")->getNumControllers(), 1);

    // Poser units between a translation and a dial.
    auto* toTranslation = qobject_cast<KyERCLink*>(box->getYPosControl()->getController(0));
    ASSERT_NE(toTranslation, nullptr);
    // The source is a plain dial and the target a translation, so the scalar is multiplied: 0.1
    // becomes 24.384. In the opposite direction, from ty to Happy, it is divided and becomes about
    // 0.00041.
    EXPECT_NEAR(toTranslation->getScalar(), 0.1 * 243.84, 1e-3);
    auto* toDial = qobject_cast<KyERCLink*>(happy->getController(0));
    ASSERT_NE(toDial, nullptr);
    EXPECT_NEAR(toDial->getScalar(), 0.1 / 243.84, 1e-6);

    // Loop drives Driven's sources' target: refused, with the owner's and the channels' names.
    EXPECT_EQ(reports(QStringLiteral("Attempted to create circular ERC: box:Driven => box:Loop")), 1);
    EXPECT_EQ(driven->getNumControllers(), 2);
    EXPECT_EQ(reports(QStringLiteral("Attempted to create circular ERC: box:X => box:Y")), 1);
    // Y did not exist when X asked for it, so X had to wait. When Y was read it took X as its
    // source at once, and the later attempt for X is the one refused. Which of the two links
    // survives therefore follows from the reading order.
    EXPECT_EQ(floatProperty(box, "X")->getNumControllers(), 0);
    EXPECT_EQ(floatProperty(box, "Y")->getNumControllers(), 1);
    // A place-holder that found nothing is gone.
    KyFloatProperty* end = floatProperty(box, "End");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getNumControllers(), 0);

    // The cycle test ends on sources that loop among themselves.
    KyFloatProperty p;
    KyFloatProperty q;
    KyFloatProperty target;
    p.insertController(new KyERCLink(&q, 1.0, 0.0), -1);
    q.insertController(new KyERCLink(&p, 1.0, 0.0), -1);
    // p and q drive each other, so a search through the sources of p comes back to p without
    // meeting the target. It has to end there with false; a plain walk along the sources would go
    // on for ever. In the second call q is itself a source of p, which gives true.
    EXPECT_FALSE(KyPZ3Importer::wouldCreateCycle(&p, &target));
    EXPECT_TRUE(KyPZ3Importer::wouldCreateCycle(&p, &q));

    // Linked parameters: the ERC-driven one stays the master.
    const QByteArray figureExtra = "linkParms hip:1\nfree\nchest:1\ndrivenByErc\n"
                                   "linkParms hip:1\nplain1\nchest:1\nplain2\n"
                                   "linkParms hip:1\nnothing\nchest:1\nplain2\n"
                                   "linkParms hip:1\nback\nchest:1\nforth\n";
    const QByteArray extra =
        "actor hip:1\n{\nchannels\n{\nvalueParm free\n{\n}\nvalueParm plain1\n{\n}\nvalueParm back\n{\n"
        "valueOpDeltaAdd\nFigure 1\nchest:1\nforth\ndeltaAddDelta 1\n}\n}\n}\n"
        "actor chest:1\n{\nchannels\n{\nvalueParm drivenByErc\n{\nvalueOpDeltaAdd\nFigure 1\nhead:1\nsrc\ndeltaAddDelta 1\n}\n"
        "valueParm plain2\n{\n}\nvalueParm forth\n{\n}\n}\n}\n"
        "actor head:1\n{\nchannels\n{\nvalueParm src\n{\n}\n}\n}\n";
    ASSERT_EQ(importMan(extra, figureExtra), KY_NO_ERROR);
    KySkeleton* figure = lastFigure();
    KyBone* hip = figure->findBone(QStringLiteral("hip"));
    KyBone* chest = figure->findBone(QStringLiteral("chest"));
    EXPECT_EQ(floatProperty(hip, "free")->getLinkProperty(), floatProperty(chest, "drivenByErc"));
    EXPECT_EQ(floatProperty(chest, "plain2")->getLinkProperty(), floatProperty(hip, "plain1"));
    EXPECT_EQ(reports(QStringLiteral("Could not find property \"nothing\" on node \"hip\" for linkParms")), 1);
    EXPECT_EQ(reports(QStringLiteral("Attempted to create a circular link: ")), 1);
    EXPECT_EQ(floatProperty(chest, "forth")->getLinkProperty(), nullptr);
}

TEST_F(KyPz3ChannelsTest, DeformersEndToEnd)
{
    // The names point both ways: mBase names Magnet before it has been read, and Magnet names the
    // base and zone read before it. The ball asks for "Magnet:2" and must still be given the node
    // Magnet.
    const QByteArray text =
        "sphereZoneProp mZone\n{\nchannels\n{\nscale s\n{\ninitValue 10\n}\n}\nnewFalloffCurve\nfalloffCpt 0 1\nfalloffCpt 1 1\nendFalloffCurve\n}\n"
        "baseProp mBase\n{\ndeformerProp Magnet\n}\n"
        "magnetDeformerProp Magnet\n{\nbaseProp mBase\naddZone mZone\nchannels\n{\ntranslateY ty\n{\ninitValue 0.5\n}\n}\n}\n"
        "magnetDeformerProp Second\n{\n}\n"
        "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\nchannels\n{\n"
        "deformerPropChan Magnet\n{\ninitValue 0.25\nname Pull\ndeformerProp Magnet:2\n}\n"
        "deformerPropChan Second\n{\ndeformerProp Second\n}\n}\n}\n";
    ASSERT_EQ(importText(QStringLiteral("magnet.pz3"), text), KY_NO_ERROR);
    auto* field = qobject_cast<KyWarpField*>(node("Magnet"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getBase(), node("mBase"));
    EXPECT_EQ(field->getZone(), node("mZone"));
    KyNode* ball = node("ball");
    ASSERT_NE(ball, nullptr);
    const KyObject* object = ball->getObject();
    ASSERT_GE(object->getNumModifiers(), 2);
    // The modifiers stand in the order in which the ball's channels are read, Magnet and then
    // Second.
    auto* first = qobject_cast<KyWarpFieldModifier*>(object->getModifier(0));
    auto* second = qobject_cast<KyWarpFieldModifier*>(object->getModifier(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getName(), QStringLiteral("Magnet"));
    EXPECT_EQ(first->getWarpField(), field);
    EXPECT_EQ(second->getName(), QStringLiteral("Second"));
    EXPECT_EQ(second->getWarpField(), node("Second"));
    EXPECT_EQ(first->getValueChannel()->getLabel(), QStringLiteral("Pull"));
    // The block says initValue 0.25, yet the dial keeps the default of a newly made modifier; only
    // the label is taken over. The expected value is read from such a modifier so that it is not
    // written out here.
    EXPECT_DOUBLE_EQ(first->getValueChannel()->getDefaultValue(), KyWarpFieldModifier().getValueChannel()->getDefaultValue());

    // The rest shape is taken with the dial at 0 and compared with the shape at 1, so the
    // difference is the deformer's doing alone. The magnet is shifted by 0.5 × 243.84 = 121.92
    // units, which makes a largest movement above 1 a modest demand.
    first->getValueChannel()->setValue(0.0f);
    kyScene->update();
    QList<KyVec3> rest;
    for (int i = 0; i < object->getCachedGeom()->getNumVertices(); ++i)
        rest.append(object->getCachedGeom()->getVertex(i));
    first->getValueChannel()->setValue(1.0f);
    kyScene->update();
    float moved = 0.0f;
    for (int i = 0; i < rest.size(); ++i)
        moved = qMax(moved, (object->getCachedGeom()->getVertex(i) - rest.at(i)).length());
    EXPECT_GT(moved, 1.0f);

    // A pose skips a deformer its actor lacks.
    kyScene->setPrimarySelection(ball);
    ASSERT_EQ(importText(QStringLiteral("other.pz2"), "prop ball\n{\nchannels\n{\ndeformerPropChan Third\n{\nname T\n}\n}\n}\n"),
              KY_NO_ERROR);
    EXPECT_EQ(object->findModifier(QStringLiteral("Third")), nullptr);
}

TEST_F(KyPz3ChannelsTest, MovieInformationAndSound)
{
    struct Rate
    {
        const char* value;
        KyTime step;
        bool warned;
    };
    // The step is 4800 divided by the rate, cut to a whole number: 4800 / 7 is 685.7 and gives
    // 685. The rates 0, -5 and 5000 are refused with a warning and leave the step of the row
    // before, so the order of the rows matters. 4800 is the highest rate with a step of at least
    // 1.
    const Rate rates[] = {{"24", 200, false}, {"7", 685, false}, {"0", 685, true}, {"-5", 685, true},
                          {"5000", 685, true}, {"1", 4800, false}, {"4800", 1, false}};
    for (const Rate& r : rates) {
        KyMessageService::clearRequests();
        // The same warning is expected from several rows, so only the increase over the count so
        // far says anything about this one.
        const int before = reports(QStringLiteral("Invalid framesPerSec value"));
        ASSERT_EQ(importText(QStringLiteral("m.pz3"), QByteArray("movieInfo\n{\nframesPerSec ") + r.value + "\n}\nprop after\n{\n}\n"),
                  KY_NO_ERROR);
        EXPECT_EQ(kyScene->getTimeStep(), r.step) << r.value;
        EXPECT_EQ(reports(QStringLiteral("Invalid framesPerSec value")) - before, r.warned ? 1 : 0) << r.value;
        EXPECT_NE(node("after"), nullptr);
    }

    kyScene->setAnimRange(KyTimeRange(0, 100));
    kyScene->setPlayRange(KyTimeRange(0, 100));
    ASSERT_EQ(importText(QStringLiteral("e.pz3"), "movieInfo\n{\nframesPerSec 24\nloopEnd 10\n}\nprop after\n{\n}\n"),
              KY_NO_ERROR);
    // loopEnd without a loopStart leaves the ranges alone.
    EXPECT_EQ(kyScene->getPlayRange().getEnd(), 100);
    ASSERT_EQ(importText(QStringLiteral("l.pz3"), "movieInfo\n{\nframesPerSec 24\ncurrentFrame 8\nframesPerSec 30\n"
                                                  "loopStart 10\nloopEnd 10\n}\nprop after\n{\n}\n"),
              KY_NO_ERROR);
    // Each line uses the frame rate in force when it is read. currentFrame comes while the rate is
    // 24, so frame 8 lies at 8 × 200 = 1600. The loop frames follow the change to 30 and use a
    // step of 160.
    EXPECT_EQ(kyScene->getTime(), 8 * 200);
    // The end frame belongs to the loop, so start 10 and end 10 span one frame, from tick 1600 to
    // 1760, and not an empty range.
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(10 * 160, 11 * 160));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(10 * 160, 11 * 160));

    // A 3-second track of 16-bit samples.
    const QString wav = KyTestHome::path() + QStringLiteral("/poser/Runtime/Sounds/three.wav");
    const QString other = KyTestHome::path() + QStringLiteral("/poser/Runtime/Sounds/one.wav");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, sys, wave\n"
                                 "for path, seconds in ((sys.argv[1], 3), (sys.argv[2], 1)):\n"
                                 "    os.makedirs(os.path.dirname(path), exist_ok=True)\n"
                                 "    w = wave.open(path, 'wb')\n"
                                 "    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)\n"
                                 "    w.writeframes(b'\\x01\\x00' * 8000 * seconds)\n"
                                 "    w.close()\n"),
                  wav, other});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    ASSERT_EQ(importText(QStringLiteral("s.pz3"), "movieInfo\n{\nframesPerSec 30\nloopStart 0\nsoundFile :Runtime:Sounds:three.wav\n}\nprop after\n{\n}\n"),
              KY_NO_ERROR);
    KyAudioClip* clip = kyScene->getAudio();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getLength(), 3 * 4800);
    // There is a loopStart but no loopEnd, so the sound sets the end: 3 seconds are 14400 ticks,
    // which is 90 frames of 160.
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 90 * 160));

    struct Answer
    {
        std::optional<int> answer;
        bool replaced;
    };
    const QByteArray replace = "movieInfo\n{\nframesPerSec 30\nloopStart 0\nsoundFile :Runtime:Sounds:one.wav\n}\nprop after\n{\n}\n";
    // The answer that replaces the clip comes last, because the two cases before it expect the
    // 3-second clip to be still in place. Leaving the question unanswered keeps the clip, just as
    // answer 0 does.
    for (const Answer& a : {Answer{0, false}, Answer{std::nullopt, false}, Answer{1, true}}) {
        KyAudioClip* present = kyScene->getAudio();
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        if (a.answer)
            KyMessageService::queueAnswer(*a.answer);
        ASSERT_EQ(importText(QStringLiteral("r.pp2"), replace), KY_NO_ERROR);
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::MessageBox, QStringLiteral("Replace Audio File")), 1);
        EXPECT_EQ(kyScene->getAudio() != present, a.replaced);
        // The length shows which file is held, 4800 ticks for the one-second clip against 14400,
        // and the play range has to go with the clip that stays, 30 frames or 90.
        EXPECT_EQ(kyScene->getAudio()->getLength(), a.replaced ? 4800 : 3 * 4800);
        EXPECT_EQ(kyScene->getPlayRange().getEnd(), (a.replaced ? 30 : 90) * 160);
    }
}

TEST_F(KyPz3ChannelsTest, AFigureDialDrivesAMorph)
{
    // Smile is read before the dial that drives it, so its link has to be completed after Happy
    // exists. Happy runs from 0 at frame 0 to 1 at frame 30.
    const QByteArray extra =
        "actor head:1\n{\nchannels\n{\ntargetGeom Smile\n{\nindexes 1\ndeltas\n{\nd 1 0.01 0 0\nd 5 0 0.02 -0.01\n}\n"
        "valueOpDeltaAdd\nFigure 1\nBODY:1\nHappy\ndeltaAddDelta 0.5\n}\n}\n}\n"
        "actor BODY:1\n{\nchannels\n{\nvalueParm Happy\n{\nkeys\n{\nk 0 0\nk 30 1\n}\n}\n}\n}\n";
    kyScene->setTimeStep(160);
    ASSERT_EQ(importMan(extra), KY_NO_ERROR);
    KySkeleton* figure = lastFigure();
    KyBone* head = figure->findBone(QStringLiteral("head"));
    // The channel is written under actor BODY, but the dial is found on the figure itself and not
    // on a bone.
    KyFloatProperty* happy = floatProperty(figure, "Happy");
    KyMorph* smile = morphOf(head, "Smile");
    ASSERT_TRUE(happy && smile);
    KyMorphDeltas* deltas = smile->getDeltas();
    ASSERT_EQ(deltas->getNumDeltas(), 2);
    // The mesh's own vertex of each delta.
    const int moved[2] = {deltas->getDeltaIndex(0), deltas->getDeltaIndex(1)};
    const KyVec3 offsets[2] = {KyVec3(0.01f, 0.0f, 0.0f) * kyChannelUnits, KyVec3(0.0f, 0.02f, -0.01f) * kyChannelUnits};

    // At frame 0 Happy is 0 and the morph has no effect, which makes this the rest shape for
    // check().
    kyScene->setTime(0);
    kyScene->update();
    QList<KyVec3> rest;
    for (int i = 0; i < head->getObject()->getCachedGeom()->getNumVertices(); ++i)
        rest.append(head->getObject()->getCachedGeom()->getVertex(i));

    // Expects the scene to stand at frame 15. Halfway between its linear keys Happy is 0.5, and
    // the scalar of 0.5 makes the morph's dial 0.25, so each vertex must have moved by a quarter
    // of its offset. The check runs once after the import and again after the undo.
    const auto check = [&] {
        EXPECT_NEAR(happy->getValue(), 0.5, 1e-6);
        EXPECT_NEAR(smile->getValueChannel()->getValue(), 0.25, 1e-6);
        kyScene->update();
        const KyVertexMesh* mesh = head->getObject()->getCachedGeom();
        for (int k = 0; k < 2; ++k) {
            const KyVec3 shift = mesh->getVertex(moved[k]) - rest.at(moved[k]);
            EXPECT_NEAR(shift.x, 0.25f * offsets[k].x, 1e-3) << k;
            EXPECT_NEAR(shift.y, 0.25f * offsets[k].y, 1e-3) << k;
            EXPECT_NEAR(shift.z, 0.25f * offsets[k].z, 1e-3) << k;
        }
    };
    kyScene->setTime(15 * 160);
    check();

    kyScene->setPrimarySelection(figure);
    kyScene->setTime(0);
    ASSERT_EQ(importText(QStringLiteral("joy.pz2"), "actor BODY\n{\nchannels\n{\nvalueParm Happy\n{\nkeys\n{\nk 0 1\n}\n}\n}\n}\n"),
              KY_NO_ERROR);
    EXPECT_NEAR(happy->getValue(), 1.0, 1e-6);
    // The pose replaced Happy's key at frame 0 by 1, which would leave the dial at 1 at frame 15
    // as well. Only if the undo brings back the old key does the second check() find 0.5 again.
    kyUndoStack->undo();
    kyScene->setTime(15 * 160);
    check();
}

TEST_F(KyPz3ChannelsTest, APoseReachesADeformerOfTheFollowedFigure)
{
    ASSERT_EQ(importMan({}), KY_NO_ERROR);
    KySkeleton* followed = lastFigure();
    ASSERT_EQ(importMan({}), KY_NO_ERROR);
    KySkeleton* clothes = lastFigure();
    // The same file imported twice has to give two separate figures, or the rest of the test would
    // fit a figure to itself.
    ASSERT_NE(followed, clothes);
    auto* field = new KyWarpField;
    KyPz3Test::addNode(field, QStringLiteral("Magnet"));
    // Hanging the deformer on the hip makes it part of the followed figure. The pose is applied to
    // the clothes, which have no deformer of that name.
    followed->findBone(QStringLiteral("hip"))->addNodeChild(field, false);
    kyScene->setPrimarySelection(clothes);
    const QByteArray pose = "magnetDeformerProp Magnet\n{\ndeformTarget chest\n}\n";
    KyBone* chest = clothes->findBone(QStringLiteral("chest"));

    // Not fitted to the figure that holds the deformer: nothing is made.
    ASSERT_EQ(importText(QStringLiteral("reach.pz2"), pose), KY_NO_ERROR);
    EXPECT_EQ(chest->getObject()->findModifier(QStringLiteral("Magnet")), nullptr);

    // Following is the only thing that changes between the two imports, so the modifier made by
    // the second one must come from searching the followed figure.
    clothes->setFollowTarget(followed);
    ASSERT_EQ(importText(QStringLiteral("reach.pz2"), pose), KY_NO_ERROR);
    auto* modifier = qobject_cast<KyWarpFieldModifier*>(chest->getObject()->findModifier(QStringLiteral("Magnet")));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->getWarpField(), field);
    // The new modifier goes to the front of the chest's stack.
    EXPECT_EQ(modifierIndex(chest, modifier), 0);
}
