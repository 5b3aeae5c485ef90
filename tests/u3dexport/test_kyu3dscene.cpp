// Scenes exported whole through the exporter with its dialog accepted, and read back by the
// decoder: meshes, figures, names, nodes, lights, views and the order of the blocks.
#include "kyapptestcore.h"
#include "kyexportmesh.h"
#include "kyobjexporttestsupport.h"
#include "kytesthome.h"
#include "kyu3dtestsupport.h"

#include "base/kyapp.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "shapes/kygeometry.h"
#include "rigging/kyweld.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"
#include "base/kysubdpatch.h"
#include "elements/kyobject.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <memory>

#include <cmath>

using namespace KyObjExportTest;
using namespace KyU3DTest;

namespace {

// A light of no kind the writer knows, lit in a colour of its own.
class KyU3DOtherLight : public KyLight
{
public:
    // Everything but the colour and the on state is a stub. The light test reads back only the
    // kind, attenuation, intensity, spot angle and colour of this light, so the focal and clipping
    // values just have to exist.
    void create(const KyRenderSettings&, const QString&) const override {}
    void setShadowTransform(const KyRenderSettings&, const KyCamera*) const override {}
    void setGLShadow(int, int, int*) override {}
    void unsetGLShadow() override {}
    // Full green alone comes back as {0, 1, 0, 1}, so neither a swapped channel nor a default
    // white could pass for it.
    QColor getDiffuseColor() const override { return QColor(0, 255, 0); }
    bool isOn() const override { return true; }
    void setGL(int, int, const QRect&, int, int, bool) override {}
    void setFocalDistance(double) override {}
    void setFocalLength(double) override {}
    void setProjection(const KyRenderSettings&, float, float) const override {}
    double getFocalDistance() const override { return 1.0; }
    double getFocalLength() const override { return 50.0; }
    double getNearClippingPlane() const override { return 1.0; }
    double getFarClippingPlane() const override { return 100.0; }
    void reset() override {}
    void aimAt(const KyVec3&) override {}
    void frame(const KyBox3&, float) override {}

protected:
    void setGLLighting(const KyDrawStyle&, int, int) override {}
    void unsetGLLighting(const KyDrawStyle&) override {}
};

// Googletest builds a new fixture object for each test, so each one starts with its own core.
// SetUp asserts rather than expects, because a failed init then skips the test body, which relies
// on kyScene and kyApp.
class KyU3DScene : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // Name and label get the same text, and the shape is given before the node enters the scene.
    // The pointer is returned for tests that go on to hide or convert the prop. Duplicate names
    // are allowed here, and the naming test depends on that.
    KyNode* addProp(const QString& name, KyPolyMesh* m, const std::vector<KyMaterial*>& materials)
    {
        auto* node = new KyNode;
        node->setName(name.toUtf8().constData());
        node->setLabel(name);
        giveShape(node, m, materials);
        kyScene->addNode(node);
        return node;
    }

    // The scene's own default camera is left out unless a test asks for cameras.
    QJsonObject exported(bool lights = true, bool cameras = false)
    {
        // The path is fixed, so a second export in the same test writes over the first. The
        // decoded object is returned by value and stays usable after that.
        const QString path = KyTestHome::path() + QStringLiteral("/scene.u3d");
        // An ASSERT cannot be used in a function that returns a value, so a failed export is
        // recorded here and decoding still goes on. The caller then sees missing blocks as further
        // failures.
        EXPECT_EQ(exportScene(path, lights, cameras), 0u);
        return decode(path);
    }

    KyAppTestCore core;
};

// A missing block, field or key comes out as an empty array, since Qt's JSON conversions give
// empty values for the wrong type. A test that loops over the result should therefore check its
// size first, or the loop may check nothing.
QJsonArray fieldArray(const QJsonObject& block, const char* key)
{
    return block["fields"].toObject()[QLatin1String(key)].toArray();
}

// Flattens the faces into one run of position indices, three for a triangle, in file order. Faces
// {0, 1, 2} and {1, 2, 3} give 0, 1, 2, 1, 2, 3. Comparing the flat list checks the winding and
// the order of the faces as well as the indices.
std::vector<int> positionsOf(const QJsonObject& base)
{
    std::vector<int> out;
    for (const QJsonValue& f : fieldArray(base, "faces"))
        for (const QJsonValue& c : f.toObject()["corners"].toArray())
            out.push_back(c.toObject()["position"].toInt());
    return out;
}

} // namespace

TEST_F(KyU3DScene, AnEmptySceneWritesTheHeaderOnlyAndTheProgressStepsOncePerNode)
{
    QList<int> started;
    QList<int> steps;
    // Both signals are collected in order of arrival, so the lists show how often progress was
    // started and stepped as well as the values passed.
    QObject::connect(kyApp, &KyApp::progressStarting, [&](int total) { started << total; });
    QObject::connect(kyApp, &KyApp::progressUpdate, [&](int current) { steps << current; });
    // Even the scene's own camera goes, so that nothing at all is left.
    while (kyScene->getNumNodes() > 0)
        ASSERT_TRUE(kyScene->removeNode(kyScene->nodeListIterator().next()));
    // Lights and cameras are both switched on, so the empty result comes from the empty scene and
    // not from the switches.
    const QJsonObject file = exported(true, true);
    EXPECT_EQ(outline(file), QStringList{QStringLiteral("header")});
    // Over no steps the progress is announced in the log but never started or stepped.
    core->flushLogBuffer();
    // The log line is the only trace of progress for an empty scene, and it has to appear exactly
    // once. The buffer is flushed first so that the line can be found.
    EXPECT_TRUE(KyAppTest::logLines().filter(QStringLiteral("Saving to U3D...")).size() == 1);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    // A figure's bones step too, though only the figure is written.
    started.clear();
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    addFigure(&hip, &chest);
    // Only the hip gets a shape. The chest stays empty, yet it still counts as a step below.
    giveShape(hip, quad(0, 0), {material(QStringLiteral("Skin"))});
    exported();
    // One start with a total of 3: the figure, the hip and the chest. The scene's own camera was
    // removed above and adds nothing. The list of steps needs no clearing, because it was just
    // shown to be empty.
    EXPECT_EQ(started, QList<int>{3});
    EXPECT_EQ(steps, (QList<int>{1, 2, 3}));
}

TEST_F(KyU3DScene, VerticesTurnToZUpAndFacesBecomeTriangles)
{
    // A triangle, a quad and a pentagon over seven points.
    KyPolyMesh* m = mesh({{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.25f, 0.75f, 0}, {2, 2, 2}},
                         {{{0, 1, 2}, 0}, {{1, 2, 3, 4}, 0}, {{0, 1, 2, 3, 4}, 0}});
    // Both material slots of the test are plain here: all three faces use group 0, so one material
    // and one shading are enough.
    addProp(QStringLiteral("Shape"), m, {material(QStringLiteral("Skin"))});
    const QJsonObject file = exported();
    const QJsonObject declaration = blockNamed(file, QStringLiteral("clodDeclaration"), QStringLiteral("Shape"));
    const QJsonObject base = blockNamed(file, QStringLiteral("clodBase"), QStringLiteral("Shape"));
    ASSERT_FALSE(base.isEmpty());
    const QJsonObject d = declaration["fields"].toObject();
    // A face of n corners gives n - 2 triangles, so the triangle, quad and pentagon give 1, 2 and
    // 3, six in all.
    EXPECT_EQ(d["faceCount"].toInt(), 1 + 2 + 3);
    // Points 5 and 6 belong to no face, yet they are counted. Unused points are kept, so the
    // indices in the faces need no renumbering.
    EXPECT_EQ(d["positionCount"].toInt(), 7);
    // Both resolutions equal the point count, which leaves no range for a progressive mesh to
    // refine. The check for a single clodBase block at the end goes with this.
    EXPECT_EQ(d["minResolution"].toInt(), 7);
    EXPECT_EQ(d["maxResolution"].toInt(), 7);
    EXPECT_EQ(d["meshAttributes"].toInt(), 0);
    EXPECT_EQ(d["quality"].toArray(), (QJsonArray{300, 300, 300}));
    EXPECT_EQ(d["shadings"].toArray().size(), 1);
    EXPECT_EQ(d["boneCount"].toInt(), 0);

    const QJsonArray positions = fieldArray(base, "positions");
    // The turn to z-up maps (x, y, z) to (x, -z, y), so point 0 at (1, 2, 3) is written as (1, -3,
    // 2). Its three different values show up any swapped axis or wrong sign.
    EXPECT_EQ(positions[0].toArray(), (QJsonArray{1.0, -3.0, 2.0}));
    const QJsonArray uvs = fieldArray(base, "texCoords");
    // Each texture coordinate has four components, and the last two are zero. Point 5 lies at y
    // 0.75 while the second component read here is 0.25, which equals 1 - 0.75.
    EXPECT_EQ(uvs[5].toArray(), (QJsonArray{0.25, 0.25, 0.0, 0.0}));
    const QJsonArray normals = fieldArray(base, "normals");
    // This has to be an ASSERT, because the loop below runs over the normals in the file and
    // indexes the mesh's own array with the same counter.
    ASSERT_EQ(normals.size(), d["normalCount"].toInt());
    // Polygons are cut as a fan from their first corner. The quad 1, 2, 3, 4 becomes 1, 2, 3 and
    // 1, 3, 4. The pentagon becomes 0, 1, 2, then 0, 2, 3, then 0, 3, 4. The original winding is
    // kept.
    EXPECT_EQ(positionsOf(base), (std::vector<int>{0, 1, 2, 1, 2, 3, 1, 3, 4, 0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_TRUE(base["fields"].toObject()["flushed"].toBool());
    // The normals are the mesh's, turned as the vertices are.
    const float* n = m->getNormalsPtr();
    // The mesh stores three floats to a normal and the file keeps their order, so normal i starts
    // at 3 * i. The expected values follow the same (x, -z, y) mapping as the positions.
    for (int i = 0; i < normals.size(); ++i) {
        const QJsonArray v = normals[i].toArray();
        EXPECT_FLOAT_EQ(float(v[0].toDouble()), n[3 * i]);
        EXPECT_FLOAT_EQ(float(v[1].toDouble()), -n[3 * i + 2]);
        EXPECT_FLOAT_EQ(float(v[2].toDouble()), n[3 * i + 1]);
    }
    // One resolution only: a single continuation for the mesh, no progressive one.
    EXPECT_EQ(blocksOf(file, QStringLiteral("clodBase")).size(), 1);
}

TEST_F(KyU3DScene, EachMaterialGroupHasItsShadingAndItsShader)
{
    // One square cut into two triangles that share an edge, the first in group 0 and the second in
    // group 1, so the only thing that tells the faces apart is their material.
    KyPolyMesh* m = mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0}, {{0, 2, 3}, 1}});
    addProp(QStringLiteral("Two"), m, {material(QStringLiteral("A")), material(QStringLiteral("B"))});
    const QJsonObject file = exported();
    const QJsonArray shadings = blockNamed(file, QStringLiteral("clodDeclaration"), QStringLiteral("Two"))["fields"]
                                    .toObject()["shadings"].toArray();
    ASSERT_EQ(shadings.size(), 2);
    EXPECT_EQ(shadings[1].toObject()["originalId"].toInt(), 1);
    EXPECT_EQ(shadings[1].toObject()["layers"].toArray(), (QJsonArray{2}));
    const QJsonArray faces = fieldArray(blockNamed(file, QStringLiteral("clodBase"), QStringLiteral("Two")), "faces");
    // Each face carries the index of its own group. With the shader lists below in the same order,
    // shading 0 lines up with "A" and shading 1 with "B".
    EXPECT_EQ(faces[0].toObject()["shading"].toInt(), 0);
    EXPECT_EQ(faces[1].toObject()["shading"].toInt(), 1);
    const QJsonObject shading = blockNamed(file, QStringLiteral("shadingModifier"), QStringLiteral("Two"));
    // There is one list of shader names for each group, not one list for the whole mesh, which is
    // why each name sits in an array of its own.
    EXPECT_EQ(fieldArray(shading, "lists"), (QJsonArray{QJsonArray{QStringLiteral("A")}, QJsonArray{QStringLiteral("B")}}));
    EXPECT_EQ(shading["fields"].toObject()["chainIndex"].toInt(), 1);
    EXPECT_EQ(shading["fields"].toObject()["attributes"].toInt(), 15);
}

TEST_F(KyU3DScene, NamesStayUniqueAcrossNodesShadersAndMaterials)
{
    // The material shares its name with two props, so a single word is wanted by two nodes and a
    // shader at once. The two "Skin" materials are separate objects and must not be merged because
    // their names match.
    KyMaterial* box = material(QStringLiteral("Box"));
    addProp(QStringLiteral("Box"), quad(0, 0), {box});
    addProp(QStringLiteral("Box"), quad(2, 0), {material(QStringLiteral("Skin"))});
    addProp(QStringLiteral("Other"), quad(4, 0), {material(QStringLiteral("Skin"))});
    const QJsonObject file = exported();
    // Nodes and shaders draw on one pool of names. The first prop takes "Box", its shader "Box_1",
    // so the second prop gets "Box_2". Materials add "_mat" before the number, hence "Skin_mat"
    // and "Skin_mat_1". The order matters too: a shader comes before the two chains of its prop,
    // the materials follow all props, and the geometry comes last, each piece behind a priority
    // one higher than the last.
    EXPECT_EQ(outline(file),
              (QStringList{QStringLiteral("header"), QStringLiteral("priorityUpdate:0"),
                           // The first prop: its shader took "Box_1" after the node took "Box".
                           QStringLiteral("litTexture:Box_1"), QStringLiteral("modifierChain:Box"),
                           QStringLiteral("modifierChain:Box"), QStringLiteral("litTexture:Skin"),
                           QStringLiteral("modifierChain:Box_2"), QStringLiteral("modifierChain:Box_2"),
                           QStringLiteral("litTexture:Skin_1"), QStringLiteral("modifierChain:Other"),
                           QStringLiteral("modifierChain:Other"), QStringLiteral("material:Box_mat"),
                           QStringLiteral("material:Skin_mat"), QStringLiteral("material:Skin_mat_1"),
                           QStringLiteral("priorityUpdate:1"), QStringLiteral("clodBase:Box"),
                           QStringLiteral("priorityUpdate:2"), QStringLiteral("clodBase:Box_2"),
                           QStringLiteral("priorityUpdate:3"), QStringLiteral("clodBase:Other")}));
    // Model nodes are listed in file order, so index 1 is the second prop, the one that had to be
    // renamed. Its node and its resource must both carry the new name, or the node would point at
    // the first prop's mesh.
    const QJsonObject node = blocksOf(file, QStringLiteral("modelNode"))[1].toObject()["fields"].toObject();
    EXPECT_EQ(node["name"].toString(), QStringLiteral("Box_2"));
    EXPECT_EQ(node["resource"].toString(), QStringLiteral("Box_2"));
    EXPECT_EQ(node["visibility"].toInt(), 3);
    const QJsonArray parents = node["parents"].toArray();
    ASSERT_EQ(parents.size(), 1);
    EXPECT_EQ(parents[0].toObject()["name"].toString(), QString());
    // The prop was never moved, so its matrix is the identity. The turn to z-up is already in the
    // vertices and must not appear here again, unlike for lights and cameras, whose matrices carry
    // it.
    EXPECT_EQ(parents[0].toObject()["transform"].toArray(),
              (QJsonArray{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // A shader refers to its material by the name the material finally got. The second "Skin"
    // shader must therefore follow the rename to "Skin_mat_1" and not the first material.
    EXPECT_EQ(blockNamed(file, QStringLiteral("litTexture"), QStringLiteral("Skin_1"))["fields"].toObject()["material"].toString(),
              QStringLiteral("Skin_mat_1"));
}

TEST_F(KyU3DScene, AHiddenPropIsWrittenAndAFigureIsOneWeldedModelOfItsVisibleBones)
{
    KyNode* hidden = addProp(QStringLiteral("Hidden"), quad(0, 0), {material(QStringLiteral("M"))});
    // Hiding works differently for the two kinds: a hidden prop is still exported, while a hidden
    // bone, set up below, drops out of its figure.
    hidden->setVisible(false);
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    KySkeleton* figure = addFigure(&hip, &chest);
    KyBone* head = addBone(figure, chest, QStringLiteral("head"));
    kyScene->addNode(head);
    giveShape(hip, quad(0, 0), {material(QStringLiteral("Skin"))});
    giveShape(chest, quad(0, 1), {material(QStringLiteral("Skin"))});
    giveShape(head, quad(0, 2), {material(QStringLiteral("Skin"))});
    // The head has a quad of its own, so a hidden bone that slipped through would raise the face
    // count from 4 to 6.
    head->setVisible(false);
    // The figure lists its welds but does not own them.
    const auto weld = std::make_unique<KyWeld>(chest, hip);
    // The weld must outlive both the export and the preparation below, because the figure holds
    // only the bare pointer. The local unique_ptr sees to that.
    figure->addWeld(weld.get());
    const QJsonObject file = exported();
    // The same preparation the OBJ writer makes, welded and without hidden bones.
    auto* prepared = new KyExportMesh;
    // The expected point count is computed here rather than written as a number, since it depends
    // on which points the weld joins. The count is copied out before the release, as the geometry
    // must not be touched afterwards.
    prepared->prepareFigure(figure, true, true, -1, -1);
    ASSERT_NE(prepared->getGeometry(), nullptr);
    const int points = prepared->getGeometry()->getNumVertices();
    prepared->release();
    QStringList models;
    for (const QJsonValue& v : blocksOf(file, QStringLiteral("modelNode")))
        models << v.toObject()["fields"].toObject()["name"].toString();
    // The bones do not appear as models of their own. The whole figure is a single node under its
    // own name, after the prop that was added before it.
    EXPECT_EQ(models, (QStringList{QStringLiteral("Hidden"), QStringLiteral("Figure")}));
    const QJsonObject d = blockNamed(file, QStringLiteral("clodDeclaration"), QStringLiteral("Figure"))["fields"].toObject();
    // Two quads of the visible bones: four triangles over the prepared points.
    EXPECT_EQ(d["faceCount"].toInt(), 4);
    EXPECT_EQ(d["positionCount"].toInt(), points);
    EXPECT_EQ(blockNamed(file, QStringLiteral("clodBase"), QStringLiteral("Figure"))["fields"].toObject()["faces"].toArray().size(), 4);
}

TEST_F(KyU3DScene, LightsAndViewsCarryTheirTurnedWorldTransformAndFixedValues)
{
    auto* spot = new KySpotLight;
    spot->setName("Spot");
    spot->getSpreadAngleControl()->setValue(30.0f);
    // Green 51 is a fifth of 255 and blue is zero, so the three channels differ and an exchange of
    // any two would be seen.
    spot->getDiffuseColorControl()->setColorValue(QColor(255, 51, 0));
    kyScene->addNode(spot);
    // Placed and turned, so that the whole transform is carried.
    spot->setWSPos(KyVec3(3, 4, 5));
    spot->getYRotControl()->setValue(40.0f);
    auto* point = new KyPointLight;
    point->setName("Point");
    kyScene->addNode(point);
    auto* distant = new KyDistantLight;
    distant->setName("Sun");
    // A light that is switched off is still written. Only its attributes tell: 6 in the table
    // below, against 7 for the lights left on.
    distant->getIlluminationControl()->setValue(int(KyDistantLight::Off));
    kyScene->addNode(distant);
    auto* other = new KyU3DOtherLight;
    other->setName("Other");
    kyScene->addNode(other);
    auto* camera = new KyBasicCamera;
    camera->setName("Cam");
    camera->setFocalLength(80);
    kyScene->addNode(camera);
    camera->setWSPos(KyVec3(0, 150, 400));
    camera->getXRotControl()->setValue(-10.0f);
    const QJsonObject file = exported(true, true);
    const QJsonObject plain = blockNamed(file, QStringLiteral("light"), QStringLiteral("Other"))["fields"].toObject();
    // An unknown kind of light falls back to type 0 and to an attenuation of three ones, where the
    // known kinds have 1, 0, 0. Its colour is still its own.
    EXPECT_EQ(plain["lightType"].toInt(), 0);
    EXPECT_EQ(plain["attenuation"].toArray(), (QJsonArray{1.0, 1.0, 1.0}));
    EXPECT_EQ(plain["intensity"].toDouble(), 1.0);
    EXPECT_EQ(plain["spotAngle"].toDouble(), 0.0);
    EXPECT_EQ(plain["color"].toArray(), (QJsonArray{0.0, 1.0, 0.0, 1.0}));

    struct Expected
    {
        const char* name;
        int type;
        double angle;
        int attributes;
    };
    // The three known kinds each have a type number of their own. Only the spot has an angle, the
    // 30 set above, passed on unchanged. The distant light is the one switched off, hence its 6.
    const Expected lights[] = {{"Spot", 3, 30.0, 7}, {"Point", 2, 0.0, 7}, {"Sun", 1, 0.0, 6}};
    for (const Expected& e : lights) {
        const QJsonObject l = blockNamed(file, QStringLiteral("light"), QLatin1String(e.name))["fields"].toObject();
        ASSERT_FALSE(l.isEmpty()) << e.name;
        EXPECT_EQ(l["lightType"].toInt(), e.type) << e.name;
        EXPECT_DOUBLE_EQ(l["spotAngle"].toDouble(), e.angle) << e.name;
        EXPECT_EQ(l["attenuation"].toArray(), (QJsonArray{1.0, 0.0, 0.0})) << e.name;
        EXPECT_EQ(l["attributes"].toInt(), e.attributes) << e.name;
        EXPECT_EQ(l["color"].toArray()[3].toDouble(), 1.0) << e.name;
    }
    const QJsonArray colour = blockNamed(file, QStringLiteral("light"), QStringLiteral("Spot"))["fields"].toObject()["color"].toArray();
    // Channels are written as fractions of 255, so 51 becomes 0.2. The values are narrowed to
    // float before the comparison, because a double read from the file would not match a float
    // result in its last digits.
    EXPECT_FLOAT_EQ(float(colour[0].toDouble()), 1.0f);
    EXPECT_FLOAT_EQ(float(colour[1].toDouble()), 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(float(colour[2].toDouble()), 0.0f);

    for (const char* name : {"Spot", "Point", "Sun", "Cam"}) {
        KyNode* node = kyScene->findNode(QLatin1String(name));
        const QString kind = QLatin1String(name) == QLatin1String("Cam") ? QStringLiteral("viewNode") : QStringLiteral("lightNode");
        const QJsonObject n = blockNamed(file, kind, QLatin1String(name))["fields"].toObject();
        ASSERT_FALSE(n.isEmpty()) << name;
        EXPECT_EQ(n["resource"].toString(), QLatin1String(name));
        const QJsonArray t = n["parents"].toArray()[0].toObject()["transform"].toArray();
        // The expected matrix is the node's world transform followed by a quarter turn about x,
        // 1.5707963 being 90 degrees in radians. The turn stands on the right because points are
        // row vectors here, with the translation in the last row. In the other order the node's
        // own rotation and position would not be turned.
        const KyMatrix3 m = node->getWSTransform() * KyMatrix3::xRotation(1.5707963f);
        if (QLatin1String(name) == QLatin1String("Cam"))
            EXPECT_FALSE(node->getWSTransform().isIdentity());
        if (QLatin1String(name) == QLatin1String("Spot")) {
            // The position (3, 4, 5) in the z-up world.
            EXPECT_NEAR(t[12].toDouble(), 3.0, 1e-5);
            EXPECT_NEAR(t[13].toDouble(), -5.0, 1e-5);
            EXPECT_NEAR(t[14].toDouble(), 4.0, 1e-5);
        }
        // The file holds sixteen numbers, row after row, while the matrix supplies three columns.
        // The fourth column must be 0, 0, 0, 1, which the line after the inner loop checks.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_FLOAT_EQ(float(t[4 * row + column].toDouble()), m.get(row, column)) << name;
            EXPECT_EQ(t[4 * row + 3].toDouble(), row == 3 ? 1.0 : 0.0) << name;
        }
    }
    const QJsonObject view = blockNamed(file, QStringLiteral("viewNode"), QStringLiteral("Cam"))["fields"].toObject();
    // The camera's focal length was set to 80, yet the view reads back a projection of 30, a near
    // plane of 1 and a far plane of 1000. Only the camera's placement is expected to follow the
    // scene.
    EXPECT_EQ(view["projection"].toDouble(), 30.0);
    EXPECT_EQ(view["near"].toDouble(), 1.0);
    EXPECT_EQ(view["far"].toDouble(), 1000.0);
    EXPECT_EQ(view["viewPort"].toArray(), (QJsonArray{1.0, 1.0, 0.0, 0.0}));
    EXPECT_EQ(view["attributes"].toInt(), 0);
    const QJsonObject resource = blockNamed(file, QStringLiteral("view"), QStringLiteral("Cam"))["fields"].toObject();
    // The size is asserted before the first pass is read, since indexing an empty array would end
    // the run instead of failing the test.
    ASSERT_EQ(resource["passes"].toArray().size(), 1);
    EXPECT_EQ(resource["passes"].toArray()[0].toObject()["fogMode"].toInt(), 1);
    // A light's node chain, then its resource, in scene order, after the scene's own camera.
    EXPECT_EQ(outline(file).mid(2, 2), (QStringList{QStringLiteral("modifierChain:Default Camera"), QStringLiteral("view:Default Camera")}));
    // Four lights with two entries each fill places 4 to 11, in the order they were added. The
    // light that is off and the one of unknown kind keep their places.
    EXPECT_EQ(outline(file).mid(4, 8),
              (QStringList{QStringLiteral("modifierChain:Spot"), QStringLiteral("light:Spot"), QStringLiteral("modifierChain:Point"),
                           QStringLiteral("light:Point"), QStringLiteral("modifierChain:Sun"), QStringLiteral("light:Sun"),
                           QStringLiteral("modifierChain:Other"), QStringLiteral("light:Other")}));
    // No length is given, so this takes all that is left and also proves that nothing follows the
    // last camera.
    EXPECT_EQ(outline(file).mid(12), (QStringList{QStringLiteral("modifierChain:Cam"), QStringLiteral("view:Cam")}));
}

// All three nodes ask for the name "Box", and the prop is added last. Had the skipped light or
// camera reserved it, the prop would come out with a number, as in the naming test.
TEST_F(KyU3DScene, WithLightsAndCamerasOffNoneIsWrittenNorNamed)
{
    auto* point = new KyPointLight;
    point->setName("Box");
    kyScene->addNode(point);
    auto* camera = new KyBasicCamera;
    camera->setName("Box");
    kyScene->addNode(camera);
    addProp(QStringLiteral("Box"), quad(0, 0), {material(QStringLiteral("M"))});
    const QJsonObject file = exported(false, false);
    EXPECT_TRUE(blocksOf(file, QStringLiteral("light")).isEmpty());
    EXPECT_TRUE(blocksOf(file, QStringLiteral("lightNode")).isEmpty());
    // This covers the scene's own default camera as well as the one added here.
    EXPECT_TRUE(blocksOf(file, QStringLiteral("viewNode")).isEmpty());
    // The prop still gets the plain name.
    EXPECT_FALSE(blockNamed(file, QStringLiteral("modelNode"), QStringLiteral("Box")).isEmpty());
}

TEST_F(KyU3DScene, ASubdivisionMeshWritesEachPatchAsTwoTriangles)
{
    KyNode* node = addProp(QStringLiteral("Ball"),
                           mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{{0, 1, 2, 3}, 0}, {{1, 4, 2}, 0}}),
                           {material(QStringLiteral("skin"))});
    // The conversion reports success as 0. Nothing after it makes sense without a subdivision
    // shape, so a failure ends the test here.
    ASSERT_EQ(KySubDShape::convertToSubD(node, 1), 0u);
    rebuild(node);
    // The cast gives null if the cached geometry is of another class. The node is rebuilt first so
    // that the cache holds the subdivided mesh, against which the file is compared.
    auto* cached = qobject_cast<KySubDMesh*>(node->getObject()->getCachedGeom());
    ASSERT_NE(cached, nullptr);
    const QJsonObject file = exported();
    const QJsonObject d = blockNamed(file, QStringLiteral("clodDeclaration"), QStringLiteral("Ball"))["fields"].toObject();
    // The counts come from the cached, subdivided mesh and not from the cage of five points and
    // two faces given above.
    EXPECT_EQ(d["faceCount"].toInt(), 2 * cached->getNumPatches());
    EXPECT_EQ(d["positionCount"].toInt(), cached->getNumVertices());
    EXPECT_EQ(d["shadings"].toArray().size(), 1);
    const QJsonObject base = blockNamed(file, QStringLiteral("clodBase"), QStringLiteral("Ball"));
    std::vector<int> expected;
    for (int k = 0; k < cached->getNumPatches(); ++k) {
        const KySubDPatch p = cached->getPatch(k);
        // A patch has four corners, a, b, c and d, and is cut into a, b, c and a, c, d. This is
        // the same fan from the first corner as for plain polygons.
        for (int c : {0, 1, 2, 0, 2, 3})
            expected.push_back(p.verts[c]);
    }
    EXPECT_EQ(positionsOf(base), expected);
    // The cage has a single material, so each triangle made from it must stay in shading 0.
    for (const QJsonValue& f : fieldArray(base, "faces"))
        EXPECT_EQ(f.toObject()["shading"].toInt(), 0);
}
