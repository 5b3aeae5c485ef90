// What the Poser importer does with material blocks and their maps, where a dropped file's items
// are placed, and a pose file applied to the selected figure as one undo step.
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyboolproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "rigging/kyposerjoint.h"
#include "shapes/kyshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a started application core, a Poser folder with the figure, prop and picture
// files written afresh, and one importer. The helpers write a text as a file, import it and find
// the result in the global scene by label, so a test must clear the scene before it loads a second
// item of the same label.
class KyPz3MaterialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        poser = KyPz3Test::usePoserFolder();
        KyPz3Test::writeMan();
        KyPz3Test::writeBall();
        KyPz3Test::writeContent(QStringLiteral("Runtime/Geometries/props/plain.obj"),
                                "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl default\nf 1 2 3\n");
        // The picture files behind the map names in the tests. missing.png is left out on purpose,
        // and skin exists only as a .jpg although blocks also ask for skin.bum and skin.tif.
        for (const char* image : {"skin.jpg", "mask.png", "chrome.png", "other.png"}) {
            QImage pixels(4, 4, QImage::Format_RGB32);
            pixels.fill(Qt::gray);
            const QString path = poser + QStringLiteral("/Runtime/Textures/") + QString::fromLatin1(image);
            // QImage::save() does not create folders, so the path has to exist before the picture
            // is written.
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(pixels.save(path));
        }
    }

    // The drop options hold a pointer to a node of the scene and stay set between imports. They
    // are taken off here because the core, a fixture member, is destroyed only after TearDown.
    void TearDown() override { kyApp->getContentMgr()->setContentDropOptions(nullptr); }

    // The extension in the name decides what kind of Poser file the text is read as. Figures are
    // found later under the file's base name, body.cr2 as "body", and props under the name in
    // their prop line.
    unsigned int importText(const QString& name, const QByteArray& text)
    {
        return importer.import(KyPz3Test::write(name, text));
    }

    static KyNode* node(const char* label) { return kyScene->findNodeByLabel(QString::fromLatin1(label)); }

    // The ball prop's material of that name after importing the block's lines into it.
    KyDefaultMaterial* ballMaterial(const QByteArray& lines, const char* name = "red")
    {
        // The closing brace follows the lines directly, so every block passed in has to end with a
        // newline.
        const QByteArray text = "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\nmaterial " +
                                QByteArray(name) + "\n{\n" + lines + "}\n}\n";
        // Without the clear, node("ball") could find the prop of an earlier call. A material
        // returned before must therefore not be used after the next call.
        kyScene->clear();
        // A fatal assertion returns without a value and cannot stand in a function that returns a
        // pointer. The failure is recorded here, and the caller's null check ends the test.
        EXPECT_EQ(importText(QStringLiteral("m.pp2"), text), KY_NO_ERROR) << lines.constData();
        KyNode* ball = node("ball");
        if (!ball || !ball->getObject())
            return nullptr;
        return qobject_cast<KyDefaultMaterial*>(ball->getObject()->getShape(0)->findMaterial(QString::fromLatin1(name)));
    }

    // The mode is a plain number cast to the enum, so the tests name modes by value. The options
    // stay in force for every later import until the next call or TearDown: one drop(0, chest)
    // covers both the shirt and the ball.
    void drop(int mode, KyNode* target, const KyVec3& point = KyVec3(0, 0, 0))
    {
        auto* options = new KyContentDropOptions;
        options->setDropMode(KyContentDropOptions::DropMode(mode));
        options->setDropTarget(target);
        options->setDropPoint(point);
        kyApp->getContentMgr()->setContentDropOptions(options);
    }

    KySkeleton* loadBody()
    {
        // The hand is declared by an empty block first and filled in by a second one, which hangs
        // it on the chest. It takes the same geometry group as the head, so both bones carry the
        // material "skin" that the pose test needs to find shared.
        const QByteArray hand = "actor lHand:1\n{\n}\nactor lHand:1\n{\nparent chest:1\norigin 0.2 0.5 0\n"
                                "orientation 0 0 0\ngeomHandlerGeom 13 head\n}\n";
        EXPECT_EQ(importText(QStringLiteral("body.cr2"), KyPz3Test::manFigure() + hand), KY_NO_ERROR);
        return qobject_cast<KySkeleton*>(node("body"));
    }

    // Declared first and so destroyed last: the importer goes away while the core still exists.
    KyAppTestCore core;
    KyPz3Probe importer;
    QString poser;
};

} // namespace

TEST_F(KyPz3MaterialsTest, MaterialLines)
{
    // Each row is a block imported into an empty scene with a check of the one value it should
    // change. Glossiness falls from 1 to 0.75 at exponent 50; a straight line would reach 0.4 at
    // 120, but the expected 0.5 shows that the fall levels off. Opacity is 1 - tMax held between 0
    // and 1, so 0.3 gives 0.7 and 2 gives 0, unless a transparency map is set, which leaves it at
    // 1.
    const struct
    {
        // The order of lines counts: reflectionStrength takes effect only when its map came
        // earlier in the block, and a later textureMap NO_MAP removes the map set before it.
        const char* lines;
        // Colour parts are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127.
        // Floats are compared exactly, except for the opacity 0.7, where the subtraction leaves a
        // rounding error.
        std::function<bool(const KyDefaultMaterial&)> holds;
        const char* what;
    } cases[] = {
        {"NsExponent 0\n", [](const KyDefaultMaterial& m) { return m.getGlossinessStrength() == 1.0f; }, "glossiness 1"},
        {"NsExponent 50\n", [](const KyDefaultMaterial& m) { return m.getGlossinessStrength() == 0.75f; }, "glossiness 0.75"},
        {"NsExponent 120\n", [](const KyDefaultMaterial& m) { return m.getGlossinessStrength() == 0.5f; }, "glossiness 0.5"},
        {"tMax 0.3\n", [](const KyDefaultMaterial& m) { return std::fabs(m.getBaseOpacity() - 0.7f) < 1e-6f; }, "opacity 0.7"},
        {"tMax -1\n", [](const KyDefaultMaterial& m) { return m.getBaseOpacity() == 1.0f; }, "opacity 1"},
        {"tMax 2\n", [](const KyDefaultMaterial& m) { return m.getBaseOpacity() == 0.0f; }, "opacity 0"},
        {"transparencyMap :Runtime:Textures:mask.png\ntMax 0.5\n",
         [](const KyDefaultMaterial& m) { return m.getOpacityMap() && m.getBaseOpacity() == 1.0f; }, "the map gives transparency"},
        {"KdColor 1 0.5 0 1\n", [](const KyDefaultMaterial& m) { return m.getDiffuseColor() == QColor(255, 127, 0); }, "diffuse"},
        {"KdColor 1.5 0 0 1\n", [](const KyDefaultMaterial& m) { return m.getDiffuseColor() == QColor(255, 0, 0); }, "clamped"},
        {"KdColor 1 0.5\n", [](const KyDefaultMaterial& m) { return m.getDiffuseColor() == KyDefaultMaterial().getDiffuseColor(); },
         "too few values"},
        {"KaColor 0.2 0.4 0.6 1\n",
         [](const KyDefaultMaterial& m) { return m.getAmbientStrength() == 0.15f && m.getAmbientColor() == QColor(51, 102, 153); },
         "ambient"},
        {"reflectionStrength 0.8\n", [](const KyDefaultMaterial& m) { return m.getReflectionStrength() == 0.0f; },
         "no reflection without its map"},
        {"reflectionMap :Runtime:Textures:chrome.png\nreflectionStrength 0.8\n",
         [](const KyDefaultMaterial& m) { return m.getReflectionStrength() == 0.8f; }, "reflection after its map"},
        {"bumpMap :Runtime:Textures:skin.bum\n",
         [](const KyDefaultMaterial& m) { return m.getBumpMap() && m.getBumpMap()->getFilename().endsWith(QLatin1String("/skin.jpg")); },
         "the bump map's picture"},
        {"bumpStrength 0.5\n",
         [](const KyDefaultMaterial& m) { return m.getBumpStrength() == 0.5f && m.getBumpMax() == 0.01f && m.getBumpMin() == -0.01f; },
         "bump strength"},
        {"textureMap :Runtime:Textures:other.png\ntextureMap NO_MAP\n", [](const KyDefaultMaterial& m) { return !m.getColorMap(); },
         "NO_MAP clears"},
        {"textureMap :Runtime:Textures:missing.png\n", [](const KyDefaultMaterial& m) { return !m.getColorMap(); },
         "a missing picture leaves no map"},
        {"shaderTree\n{\nKdColor 0 0 1 1\n}\nKdColor 0 1 0 1\n",
         [](const KyDefaultMaterial& m) { return m.getDiffuseColor() == QColor(0, 255, 0); }, "the shader tree is skipped"},
    };
    // The material belongs to the scene of this round, so it is checked before the next import
    // clears that scene.
    for (const auto& c : cases) {
        const KyDefaultMaterial* material = ballMaterial(c.lines);
        ASSERT_NE(material, nullptr) << c.what;
        EXPECT_TRUE(c.holds(*material)) << c.what;
    }
    // The log runs on over all the rows, and only "KdColor 1 0.5" has too few values, so exactly
    // one line is expected.
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Insufficient material color values were specified")).size(), 1);
    // Nothing was asked, a missing picture included: the one box is the first error's.
    for (const KyMessageService::Request& request : KyMessageService::requests())
        EXPECT_EQ(request.caption.toStdString(), "Error") << request.text.toStdString();

    // "Preview" names the prop's "default" when it has no "Preview".
    kyScene->clear();
    ASSERT_EQ(importText(QStringLiteral("preview.pp2"), "prop plain\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:plain.obj\n"
                                                        "material Preview\n{\nKdColor 0 1 0 1\n}\n}\n"),
              KY_NO_ERROR);
    // The one material in plain.obj is "default", so the green found there can only have come from
    // the Preview block.
    const KyMaterial* fallback = node("plain")->getObject()->getShape(0)->findMaterial(QStringLiteral("default"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getDiffuseColor(), QColor(0, 255, 0));
}

// The two blocks spell the path differently, one with colons and .jpg, the other as a Windows path
// with .tif. Only the base name "skin" is common to them, and that has to be enough to find the
// one picture on disk.
TEST_F(KyPz3MaterialsTest, ImagesOfOneNameShareATexture)
{
    ASSERT_EQ(importText(QStringLiteral("share.pp2"),
                         "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n"
                         "material red\n{\ntextureMap :Runtime:Textures:skin.jpg\n}\n"
                         "material blue\n{\ntextureMap C:\\Poser\\Runtime\\Textures\\skin.tif\n}\n}\n"),
              KY_NO_ERROR);
    const KyShape* shape = node("ball")->getObject()->getShape(0);
    const KyTexture* red = shape->findMaterial(QStringLiteral("red"))->getColorMap();
    ASSERT_NE(red, nullptr);
    // The pointers are compared, not the file names: two textures loaded from the same file would
    // fail here.
    EXPECT_EQ(shape->findMaterial(QStringLiteral("blue"))->getColorMap(), red);
    EXPECT_EQ(red->objectName().toStdString(), "skin");
    EXPECT_EQ(importer.textureCount(), 1);
}

TEST_F(KyPz3MaterialsTest, DropsPlaceWhatWasLoaded)
{
    KySkeleton* body = loadBody();
    ASSERT_NE(body, nullptr);
    KyBone* chest = body->findBone(QStringLiteral("chest"));
    ASSERT_NE(chest, nullptr);
    const QByteArray ball = "prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:props:ball.obj\n}\n";

    // Mode 0 onto a bone: clothing fits the bone's figure, a prop goes onto the bone.
    drop(0, chest);
    // This is the same figure text as the body's. Clothing follows the body through its follow
    // target and gets no node parent, while the prop imported next under the same options becomes
    // a child of the bone.
    ASSERT_EQ(importText(QStringLiteral("shirt.cr2"), KyPz3Test::manFigure()), KY_NO_ERROR);
    auto* shirt = qobject_cast<KySkeleton*>(node("shirt"));
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->getFollowTarget(), body);
    EXPECT_EQ(shirt->getNodeParent(), nullptr);
    ASSERT_EQ(importText(QStringLiteral("ball.pp2"), ball), KY_NO_ERROR);
    KyNode* onBone = node("ball");
    ASSERT_NE(onBone, nullptr);
    EXPECT_EQ(onBone->getNodeParent(), chest);
    // A prop dropped on a bone is expected at the bone's origin, so its local position is compared
    // with that origin and not with zero.
    const KyVec3 local = onBone->getLocalPos();
    const KyVec3 origin = chest->getOrigin();
    EXPECT_NEAR(local.x, origin.x, 1e-3f);
    EXPECT_NEAR(local.y, origin.y, 1e-3f);
    EXPECT_NEAR(local.z, origin.z, 1e-3f);

    // Mode 4: at the point, stood on the floor when the point is on it.
    const struct
    {
        float y;
        bool lifted;
    } places[] = {{0.00005f, true}, {0.0001f, false}};
    // The two heights lie on either side of the floor limit: 0.00005 still counts as on the floor,
    // 0.0001 no longer does.
    for (const auto& p : places) {
        kyScene->clear();
        drop(4, nullptr, KyVec3(5, p.y, 7));
        ASSERT_EQ(importText(QStringLiteral("ball.pp2"), ball), KY_NO_ERROR);
        KyNode* placed = node("ball");
        ASSERT_NE(placed, nullptr);
        // Only x and z are compared with the drop point, because standing the ball on the floor
        // changes its height.
        const KyVec3 at = placed->getWSPos();
        EXPECT_NEAR(at.x, 5.0f, 1e-3f);
        EXPECT_NEAR(at.z, 7.0f, 1e-3f);
        // The lowest point of the ball tells the cases apart. Lifted, it is at 0; otherwise the
        // ball's position is the drop point itself and its bottom lies 243.84 below, at about
        // -243.8399.
        const float bottom = placed->getWSBoundingBox().getMin().y;
        if (p.lifted)
            EXPECT_NEAR(bottom, 0.0f, 1e-2f) << p.y;
        else
            EXPECT_NEAR(bottom, p.y - 243.84f, 1e-2f) << p.y;
    }

    // Mode 3 places nothing; a prop with a smart parent keeps it.
    kyScene->clear();
    // The scene was cleared, so the earlier body and chest pointers are stale and both have to be
    // fetched again.
    body = loadBody();
    chest = body->findBone(QStringLiteral("chest"));
    drop(3, chest);
    ASSERT_EQ(importText(QStringLiteral("ball.pp2"), ball), KY_NO_ERROR);
    EXPECT_EQ(node("ball")->getNodeParent(), nullptr);
    EXPECT_EQ(node("ball")->getWSPos().y, 0.0f);
    // The smartparent line names a bone but no figure, so the body is selected as the figure to
    // look in.
    kyScene->setPrimarySelection(body);
    drop(2, chest);
    ASSERT_EQ(importText(QStringLiteral("smart.pp2"), "prop held\n{\nsmartparent head\n}\n"), KY_NO_ERROR);
    // The drop target was the chest, yet the prop hangs on the head: the file's own parent goes
    // before the target.
    EXPECT_EQ(node("held")->getNodeParent(), body->findBone(QStringLiteral("head")));
}

TEST_F(KyPz3MaterialsTest, APoseChangesOnlyWhatIsThereAsOneStep)
{
    KySkeleton* body = loadBody();
    ASSERT_NE(body, nullptr);
    KyBone* hand = body->findBone(QStringLiteral("lHand"));
    ASSERT_NE(hand, nullptr);
    KyPoserJoint* joint = KyPZ3Importer::getPoserJoint(hand);
    ASSERT_NE(joint, nullptr);
    // The bend starts at 1, so that the pose's "bend 0" is a real change and the undo has
    // something to bring back.
    ASSERT_EQ(joint->getBendControl()->getValue(), 1);
    KyShape* handShape = hand->getObject()->getShape(0);
    // The hand and the head hold this same material object. The pose colours the hand only, so the
    // object itself must not be changed.
    KyMaterial* shared = handShape->findMaterial(QStringLiteral("skin"));
    ASSERT_NE(shared, nullptr);
    const QColor sharedColor = shared->getDiffuseColor();

    kyScene->setPrimarySelection(body);
    // Cleared after loading and selecting, so that whatever is on the stack at the end came from
    // the pose alone.
    kyUndoStack->clearAll();
    const int nodes = kyScene->getNumNodes();
    const int cameras = kyScene->getNumCameras();
    // Only the lHand block has its effects checked one by one. It is written without the ":1" of
    // the figure file and still has to reach the hand. "nosuch" and "noprop" match nothing in the
    // scene and must be passed over without an error.
    ASSERT_EQ(importText(QStringLiteral("p.pz2"), "{\nactor lHand\n\t{\n\tbend 0\n\tmaterial skin\n\t\t{\n"
                                                  "\t\tKdColor 0 1 0 1\n\t\t}\n\t}\n"
                                                  "actor nosuch\n\t{\n\tbend 0\n\t}\n"
                                                  "prop noprop\n\t{\n\thidden 1\n\t}\n"
                                                  "actor hip:1\n\t{\n\torientation 1 2 3\n\t}\n}\n"),
              KY_NO_ERROR);
    // A pose adds no nodes and no cameras, not even for the names it could not find.
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    EXPECT_EQ(kyScene->getNumCameras(), cameras);
    EXPECT_EQ(joint->getBendControl()->getValue(), 0);
    // The pose sets the current value and leaves the default alone, so a reset of the control
    // still leads back to 1.
    EXPECT_EQ(joint->getBendControl()->getDefaultValue(), 1);
    const KyMaterial* own = handShape->findMaterial(QStringLiteral("skin"));
    ASSERT_NE(own, nullptr);
    // The hand now has a material of its own under the same name. The shared one keeps its colour
    // and stays on the head.
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->getDiffuseColor(), QColor(0, 255, 0));
    EXPECT_EQ(shared->getDiffuseColor(), sharedColor);
    EXPECT_EQ(body->findBone(QStringLiteral("head"))->getObject()->getShape(0)->findMaterial(QStringLiteral("skin")), shared);

    // The bend and the material change are two edits but must come back with one undo.
    ASSERT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption().toStdString(), "\"p.pz2\"");
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(joint->getBendControl()->getValue(), 1);
    // Undo has to put back the very object that was there, not an equal copy, or the hand and the
    // head would no longer share it.
    EXPECT_EQ(handShape->findMaterial(QStringLiteral("skin")), shared);
}
