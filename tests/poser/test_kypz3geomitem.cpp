// Geometry sources of Poser figures and props: one OBJ file read once, and the shapes that nodes
// get from it, whole or cut from a face group, with the materials of their scene item and the
// options the file was read with.
#include "kypz3geomitem.h"
#include "kypz3sceneitem.h"
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kygeomsourcefiledata.h"
#include "fileio/kyreadoptionsdata.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "properties/kyenumproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own core, its own Body.obj and an item already loaded from it, so the tests
// share no objects. The tests call createShape or createGroupShape on that item and compare the
// result with item.shape.
class KyPz3GeomItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // 2910 vertices; the hip's two triangles in "skin", the chest's quad in "skin" and its
        // triangle in "shirt", and a triangle outside both groups.
        QByteArray text = "mtllib Body.mtl\n";
        // The vertices all lie on the X axis, which is enough because the tests count faces and
        // materials and never look at the surface. Their number ends up in the shape names, so
        // changing 2910 here means changing each "Body_2910" below.
        for (int i = 0; i < 2910; ++i)
            text += "v " + QByteArray::number(i) + " 0 0\n";
        // OBJ indices start at 1. The bare "g" ends the chest group, so "hair" is a material of
        // the whole shape that no group shape may carry.
        text += "g hip\nusemtl skin\nf 1 2 3\nf 2 3 4\n"
                "g chest\nf 5 6 7 8\nusemtl shirt\nf 9 10 11\n"
                "g\nusemtl hair\nf 12 13 14\n";
        path = KyPz3Test::write(QStringLiteral("Runtime/Geometries/Body.obj"), text);
        // The red diffuse colour is there to be noticed: if the library were read, "skin" would no
        // longer have the default colour.
        KyPz3Test::write(QStringLiteral("Runtime/Geometries/Body.mtl"), "newmtl skin\nKd 1 0 0\n");
        item.load(path);
    }

    // The loaded source shape belongs to the test, not to the item. TearDown runs before the
    // members are destroyed, so the core still exists when the shape goes.
    void TearDown() override { delete item.shape; }

    // Gives null when the shape carries no such data item or one of another type.
    static const KyGeomSourceFileData* source(const KyShape* shape)
    {
        return qobject_cast<const KyGeomSourceFileData*>(shape->findDataItem(QStringLiteral("GeomSourceFileData")));
    }

    // Keeps the shape's own order, so a face's material number can be used as an index into the
    // list.
    static QStringList materialNames(const KyShape* shape)
    {
        QStringList names;
        for (int i = 0; i < shape->getNumMaterials(); ++i)
            names.append(shape->getMaterial(i)->objectName());
        return names;
    }

    // The core is declared first so that it is built before the item and destroyed after it.
    KyAppTestCore core;
    QString path;
    KyPz3GeomItem item;
};

} // namespace

TEST_F(KyPz3GeomItemTest, TheSourceIsNamedAfterItsFileAndVertices)
{
    ASSERT_NE(item.shape, nullptr);
    EXPECT_EQ(item.fileName, path);
    // The name is the file's base name, an underscore and the vertex count.
    EXPECT_EQ(item.shape->objectName().toStdString(), "Body_2910");
    // The library beside the file is not read: the material keeps its defaults.
    auto* skin = qobject_cast<KyDefaultMaterial*>(item.shape->findMaterial(QStringLiteral("skin")));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDiffuseColor(), KyDefaultMaterial().getDiffuseColor());

    // Loading a path that does not exist leaves the shape null, and createShape then gives the
    // node no object at all.
    KyPz3GeomItem missing;
    missing.load(KyTestHome::path() + QStringLiteral("/none.obj"));
    EXPECT_EQ(missing.shape, nullptr);
    KyNode node;
    KyPz3SceneItem scene;
    missing.createShape(&node, &scene, QStringLiteral("whole"));
    EXPECT_EQ(node.getObject(), nullptr) << "nothing to share";
}

TEST_F(KyPz3GeomItemTest, GroupShapesHoldTheirGroupsFacesAndMaterials)
{
    KyPz3SceneItem scene;
    // The nodes are declared after the scene item and so are destroyed before it, while its
    // materials are still there.
    auto hip = std::make_unique<KyNode>();
    auto chest = std::make_unique<KyNode>();
    auto foot = std::make_unique<KyNode>();
    item.createGroupShape(hip.get(), QStringLiteral("hip"), &scene);
    item.createGroupShape(chest.get(), QStringLiteral("chest"), &scene);
    // The file has no group "lFoot". The call still has to make a shape, one that is labelled but
    // empty.
    item.createGroupShape(foot.get(), QStringLiteral("lFoot"), &scene);

    ASSERT_NE(hip->getObject(), nullptr);
    ASSERT_EQ(hip->getObject()->getNumShapes(), 1);
    const KyShape* hipShape = hip->getObject()->getShape(0);
    EXPECT_EQ(hipShape->objectName().toStdString(), "Body_2910_hip");
    EXPECT_EQ(hipShape->getLabel().toStdString(), "hip");
    const KyObjMeshSummary hipMesh = KyObjTest::summary(hipShape);
    EXPECT_EQ(hipMesh.tris.size(), 2u);
    EXPECT_EQ(hipMesh.quads.size(), 0u);
    // Only the material the group's faces use is carried over, not all three of the file.
    EXPECT_EQ(materialNames(hipShape), QStringList{QStringLiteral("skin")});
    ASSERT_NE(source(hipShape), nullptr);
    EXPECT_EQ(source(hipShape)->getSourceFilePath(), path);
    EXPECT_EQ(source(hipShape)->getGroupName().toStdString(), "hip");

    const KyShape* chestShape = chest->getObject()->getShape(0);
    EXPECT_EQ(chestShape->objectName().toStdString(), "Body_2910_chest");
    const KyObjMeshSummary chestMesh = KyObjTest::summary(chestShape);
    EXPECT_EQ(chestMesh.quads.size(), 1u);
    EXPECT_EQ(chestMesh.tris.size(), 1u);
    QStringList chestMaterials = materialNames(chestShape);
    // Sorted because only the set of names matters here, not the order in which the shape holds
    // them.
    chestMaterials.sort();
    EXPECT_EQ(chestMaterials, (QStringList{QStringLiteral("shirt"), QStringLiteral("skin")}));
    // Each face keeps its material.
    ASSERT_EQ(chestMesh.quads.size(), 1u);
    // The names are fetched again, since the sorted list no longer matches the material numbers of
    // the faces. An index out of range gives an empty name and fails the check.
    EXPECT_EQ(materialNames(chestShape).value(chestMesh.quads[0].material).toStdString(), "skin");
    EXPECT_EQ(materialNames(chestShape).value(chestMesh.tris[0].material).toStdString(), "shirt");
    // One name in one scene item is one material.
    EXPECT_EQ(chestShape->findMaterial(QStringLiteral("skin")), hipShape->findMaterial(QStringLiteral("skin")));
    // The materials are "skin", shared by hip and chest, and "shirt". "hair" is not among them
    // because no group shape needed it.
    EXPECT_EQ(scene.materials.count(), 2);

    const KyShape* footShape = foot->getObject()->getShape(0);
    EXPECT_EQ(footShape->getLabel().toStdString(), "lFoot");
    // A missing group leaves the geometry null, yet the source data still records which group was
    // asked for.
    EXPECT_EQ(footShape->getGeometry(), nullptr);
    EXPECT_EQ(footShape->getNumMaterials(), 0);
    EXPECT_EQ(source(footShape)->getGroupName().toStdString(), "lFoot");
}

TEST_F(KyPz3GeomItemTest, WholeShapesShareTheMeshButNotAcrossSceneItems)
{
    KyPz3SceneItem first;
    KyPz3SceneItem second;
    KyNode a;
    KyNode b;
    item.createShape(&a, &first, QStringLiteral("prop"));
    item.createShape(&b, &second, QStringLiteral("prop"));
    auto* shapeA = qobject_cast<KyPolyShape*>(a.getObject()->getShape(0));
    auto* shapeB = qobject_cast<KyPolyShape*>(b.getObject()->getShape(0));
    ASSERT_NE(shapeA, nullptr);
    ASSERT_NE(shapeB, nullptr);
    // Compares pointers: both shapes and the source use one mesh object, so a change made to the
    // mesh through one of them reaches the others.
    EXPECT_EQ(shapeA->getPolyMesh(), shapeB->getPolyMesh());
    EXPECT_EQ(shapeA->getPolyMesh(), qobject_cast<KyPolyShape*>(item.shape)->getPolyMesh());
    EXPECT_EQ(shapeA->objectName().toStdString(), "Body_2910");
    EXPECT_EQ(shapeA->getLabel().toStdString(), "prop");
    EXPECT_EQ(materialNames(shapeA), materialNames(item.shape));
    // The mesh is shared but the materials are not. Each scene item has its own "skin", so editing
    // one prop's material leaves the other alone.
    EXPECT_NE(shapeA->findMaterial(QStringLiteral("skin")), shapeB->findMaterial(QStringLiteral("skin")));
    // An empty group name marks a shape that stands for the whole file.
    EXPECT_TRUE(source(shapeA)->getGroupName().isEmpty());

    // A second shape on one node becomes its current geometry.
    KyPz3GeomItem other;
    const QString otherPath = KyPz3Test::write(QStringLiteral("Runtime/Geometries/Hat.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    other.load(otherPath);
    other.createShape(&a, &first, QStringLiteral("hat"));
    ASSERT_EQ(a.getObject()->getNumShapes(), 2);
    // The control holds the index of the shape in use, so 1 selects the hat, added after the body
    // at index 0.
    EXPECT_EQ(a.getObject()->getGeometryControl()->getValue(), 1);
    EXPECT_EQ(a.getObject()->getCurrentShape(), a.getObject()->getShape(1));
    // Hat.obj has no usemtl line, so its face gets a material named "default". Looking up
    // "Preview" must lead to the same object, not to a second one.
    EXPECT_NE(first.findMaterial(QStringLiteral("default")), nullptr);
    EXPECT_EQ(first.findMaterial(QStringLiteral("Preview")), first.findMaterial(QStringLiteral("default")));
    delete other.shape;
}

// A figure's geometry remembers the options it was read with, and every shape made from it too,
// so that a level of detail added later is read to line up with it.
TEST_F(KyPz3GeomItemTest, TheShapesMadeFromTheSourceKnowTheOptionsItWasReadWith)
{
    const KyReadOptionsData* read = KyReadOptionsData::find(item.shape);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getReader(), QByteArray("KyObjImporter"));
    EXPECT_FLOAT_EQ(float(read->getOptions().getFloatValue(QStringLiteral("Scale"))), 243.84f);
    // This agrees with the first test, where "skin" keeps its default colour although Body.mtl
    // lies beside the file.
    EXPECT_FALSE(read->getOptions().getBoolValue(QStringLiteral("IncludeMtllib"), true));
    KyPz3SceneItem scene;
    KyNode whole;
    KyNode hip;
    item.createShape(&whole, &scene, QStringLiteral("prop"));
    item.createGroupShape(&hip, QStringLiteral("hip"), &scene);
    // Whole shapes and group shapes come from different methods, so both are checked for the
    // copied options.
    for (const KyNode* node : {&whole, &hip}) {
        const KyReadOptionsData* copied = KyReadOptionsData::find(node->getObject()->getShape(0));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->getReader(), read->getReader());
        // Comparing the options as text covers all the settings they write out, not just the two
        // checked above.
        EXPECT_EQ(copied->getOptions().toString(), read->getOptions().toString());
        EXPECT_FALSE(copied->isPersistent()) << "not written with the scene";
    }
}
