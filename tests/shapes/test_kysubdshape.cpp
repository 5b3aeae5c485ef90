// The subdivision shapes without drawing: what they send the renderer, the props' levels and
// their manipulation state, the figure's joined mesh and object, the conversion of props and
// figures, and the question asked before a conversion.
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"
#include "kyshapetestobjects.h"
#include "kysubdtestmeshes.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "interface/kysubdundowarning.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyintproperty.h"
#include "render/kyrendersettings.h"
#include "rigging/kyweld.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdprop.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>

namespace {

// Starts the application core without running an interface. If init fails, the fatal assertion in
// SetUp keeps the test body from running.
class KySubDShapeCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

// Writes down the primitives: "points <patches>" or "polygon <corners>", and the st pairs of
// every single polygon.
class KySubDRecorder : public KyTestRenderer
{
public:
    // Only the number of polygons is written down, so a test sees how patches were grouped but not
    // their order or their corners.
    void KiPointsPolygonsV(int npolys, int*, int*, int, char**, char**) override
    {
        events << QStringLiteral("points %1").arg(npolys);
    }
    void KiPolygonV(int nverts, int n, char** tokens, char** values) override
    {
        events << QStringLiteral("polygon %1").arg(nverts);
        for (int i = 0; i < n; ++i) {
            if (QByteArray(tokens[i]) == "st") {
                // The st values are two floats per corner, so a quad gives a vector of 8: s0, t0,
                // s1, t1 and so on.
                const auto* st = reinterpret_cast<const float*>(values[i]);
                singleST.push_back(std::vector<float>(st, st + 2 * nverts));
            }
        }
    }
    QStringList events;
    std::vector<std::vector<float>> singleST;
};

// A row of n unit quads along x, UV = (x / n, y) per vertex.
KyTSharedPointer<KyTestSubDMesh> kyQuadRow(int n)
{
    // The lower row gets the vertices 0 to n and the upper row n + 1 to 2n + 1. UVs are added in
    // the same order, so a vertex and its UV share one index.
    std::vector<KyVec3> points;
    std::vector<std::array<float, 2>> uvs;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x <= n; ++x) {
            points.push_back(KyVec3(float(x), float(y), 0.0f));
            uvs.push_back({float(x) / float(n), float(y)});
        }
    }
    std::vector<KyTestPatch> patches;
    for (int x = 0; x < n; ++x) {
        // Corners run counter-clockwise from the lower left. With n = 2, quad 1 has the vertices
        // 1, 2, 5, 4.
        const std::array<int, 4> c = {x, x + 1, n + 2 + x, n + 1 + x};
        // The same four indices serve as vertices and as UVs, so neighbouring quads agree on the
        // UV at a shared vertex and the row has no seam.
        patches.push_back({c, c});
    }
    return kyTestSubDMesh(points, patches, uvs);
}

// One prop with its own recorder. The events pile up over calls to render, so each case makes a
// new run.
struct KySubDRenderRun
{
    KySubDRecorder renderer;
    KySubDProp prop;

    QStringList render(const KySubDMesh* mesh)
    {
        KyRenderSettings settings(&renderer, nullptr);
        prop.render(settings, mesh, nullptr);
        return renderer.events;
    }
};

// Each case changes a fresh row of 1000 quads and compares the primitives sent. Hidden patches
// drop out of the count, and a patch whose UVs clash with its neighbour's leaves the shared
// primitive.
TEST_F(KySubDShapeCase, RenderSendsSeamlessPatchesAsOnePrimitiveAndSeamPatchesOnTheirOwn)
{
    struct Case
    {
        const char* name;
        std::function<void(KyTestSubDMesh&)> change;
        QStringList events;
    };
    const Case cases[] = {
        {"seamless", [](KyTestSubDMesh&) {}, {QStringLiteral("points 1000")}},
        {"hidden patches", [](KyTestSubDMesh& m) {
             m.getPatchesPtr()[0].flags |= KySubDPatch::HiddenFlag;
             m.getPatchesPtr()[999].flags |= KySubDPatch::HiddenFlag;
         },
         {QStringLiteral("points 998")}},
        // Patch 1 names other UV values at its corners on vertices patch 0 has fixed.
        {"seam", [](KyTestSubDMesh& m) {
             // Corners 0 and 3 are the vertices 1 and 1002, which patch 0 uses with their own UVs.
             // Naming value 2002 there gives both vertices a second UV, which one value per vertex
             // cannot hold.
             KySubDPatch& p = m.getPatchesPtr()[1];
             p.uvs[0] = p.uvs[3] = 2002;
             p.uvs[1] = p.uvs[2] = 2003;
         },
         {QStringLiteral("points 999"), QStringLiteral("polygon 4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row of 1000 quads has 2 * 1001 = 2002 UVs, numbered 0 to 2001. The two values appended
        // below therefore become 2002 and 2003, the indices the seam case uses.
        KyTSharedPointer<KyTestSubDMesh> mesh = kyQuadRow(1000);
        const float seamUV[2][2] = {{0.25f, 0.75f}, {0.5f, 0.125f}};
        mesh->getUVs()->appendPnt2Value(seamUV[0]);
        mesh->getUVs()->appendPnt2Value(seamUV[1]);
        c.change(*mesh);
        KySubDRenderRun run;
        // Needed for any output, as groups without a material are skipped.
        run.prop.addMaterial(new KyTestMaterial);
        EXPECT_EQ(run.render(mesh), c.events);
        // Only the seam case expects two events, so only there is a single polygon's st list
        // checked. Corner 0 has UV (0.25, 0.75) and is sent as (0.25, 1 - 0.75) = (0.25, 0.25).
        if (c.events.size() == 2) {
            ASSERT_EQ(run.renderer.singleST.size(), 1u);
            // t is 1 - v at every corner.
            EXPECT_EQ(run.renderer.singleST[0], (std::vector<float>{0.25f, 0.25f, 0.5f, 0.875f, 0.5f, 0.875f,
                                                                     0.25f, 0.25f}));
        }
    }
}

// The three quads are put into the groups 0, 1 and 2, but the prop gets just two materials. Groups
// 0 and 1 each send one primitive of one patch, and the quad of group 2 is left out.
TEST_F(KySubDShapeCase, MaterialGroupsWithoutAMaterialAreNotRendered)
{
    KyTSharedPointer<KyTestSubDMesh> mesh = kyQuadRow(3);
    mesh->getPatchesPtr()[1].material = 1;
    mesh->getPatchesPtr()[2].material = 2;
    KySubDRenderRun run;
    run.prop.addMaterial(new KyTestMaterial);
    // Group 2 has no material at all.
    run.prop.addMaterial(new KyTestMaterial);
    EXPECT_EQ(run.render(mesh), (QStringList{QStringLiteral("points 1"), QStringLiteral("points 1")}));
}

// Runs the same checks on both level controls, then uses the clamped values they are left with to
// test hasMultipleLOD.
TEST_F(KySubDShapeCase, PropLevelsAreClampedAnimatableControls)
{
    KySubDProp prop;
    struct Level
    {
        KyIntProperty* control;
        const char* name;
        const char* label;
        int max;
    };
    const Level levels[] = {{prop.getInteractiveLevelControl(), "IALevel", "Viewport Level", 2},
                            {prop.getRenderLevelControl(), "RLevel", "Render Level", 3}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.name);
        ASSERT_NE(l.control, nullptr);
        EXPECT_EQ(l.control->objectName(), QLatin1String(l.name));
        EXPECT_EQ(l.control->getLabel(), QLatin1String(l.label));
        EXPECT_EQ(l.control->getPath(), QStringLiteral("/General/Subdivision"));
        EXPECT_EQ(l.control->getValue(), 1);
        EXPECT_TRUE(l.control->canAnimate());
        EXPECT_EQ(prop.findProperty(QLatin1String(l.name)), l.control);
        // 5 lies above both limits, so the viewport control ends at 2 and the render control at 3.
        // The checks after the loop start from these values.
        l.control->setValue(5);
        EXPECT_EQ(l.control->getValue(), l.max);
    }
    // Viewport 2, render 3.
    EXPECT_TRUE(prop.hasMultipleLOD());
    // The value 3 is clamped to 2, so the viewport level still differs from the render level of 3.
    prop.getInteractiveLevelControl()->setValue(3);
    EXPECT_TRUE(prop.hasMultipleLOD());
    // Both levels are now 2, which leaves a single level of detail.
    prop.getRenderLevelControl()->setValue(2);
    EXPECT_FALSE(prop.hasMultipleLOD());
}

// A node whose object shows the shape.
KyNode* kyNodeWith(KyShape* shape, KyNode* node = new KyNode)
{
    // Gives the node a new object and, unless shape is null, puts the shape on it. The default
    // node is created anew in each call, and the caller has to delete the node it gets back.
    auto* object = new KyObject;
    node->setObject(object);
    if (shape)
        object->addShape(shape);
    return node;
}

// The flag passed to update and finalize chooses between the render build (true) and the viewport
// build (false). This core has no interface, so the viewport build stays at the base mesh although
// the viewport level is 1 by default.
TEST_F(KySubDShapeCase, APropSubdividesRendersToTheRenderLevelAndNeverTheViewportsWithoutAnInterface)
{
    auto* prop = new KySubDProp;
    prop->setSubDMesh(kyTestSubDFaces(kyTestCubePoints(), kyTestCubeFaces()));
    prop->getRenderLevelControl()->setValue(3);
    std::unique_ptr<KyNode> node(kyNodeWith(prop));
    node->update(true);
    node->getObject()->finalize(*node, true);
    // Each pass turns a quad into four, so level 3 makes 4 * 4 * 4 = 64 patches from each of the
    // cube's 6 faces.
    EXPECT_EQ(qobject_cast<KySubDMesh*>(node->getObject()->getCachedGeom())->getNumPatches(), 6 * 64);
    // Drops the geometry cached by the render build, so the count below comes from the viewport
    // build.
    node->getObject()->invalidateCache();
    node->update(false);
    node->getObject()->finalize(*node, false);
    EXPECT_EQ(qobject_cast<KySubDMesh*>(node->getObject()->getCachedGeom())->getNumPatches(), 6);
    // The stored mesh keeps its base patches.
    EXPECT_EQ(prop->getSubDMesh()->getNumPatches(), 6);
}

// Without a mesh both getters give null. With one, getModifiableGeom hands out a separate copy
// that can be changed without touching the stored mesh.
TEST_F(KySubDShapeCase, AShapeWithoutAMeshHasNoWorkingCopy)
{
    KySubDShape shape;
    EXPECT_EQ(shape.getModifiableGeom(false), nullptr);
    EXPECT_EQ(shape.getGeometry(), nullptr);
    KyTSharedPointer<KyTestSubDMesh> mesh = kyQuadRow(2);
    shape.setSubDMesh(mesh);
    KyTSharedPointer<KyVertexMesh> copy(shape.getModifiableGeom(false));
    ASSERT_NE(copy.getPointer(), nullptr);
    EXPECT_NE(copy.getPointer(), static_cast<KyVertexMesh*>(mesh.getPointer()));
    EXPECT_EQ(qobject_cast<KySubDMesh*>(copy.getPointer())->getNumPatches(), 2);
}

// Two patches with different materials show which UV list the working copy gets: the mesh's own,
// one of its sets as it is, or a new list that takes each patch's values from the set its material
// names.
TEST_F(KySubDShapeCase, TheWorkingMeshFollowsTheUVSetsTheMaterialsChoose)
{
    // Two quads in materials 0 and 1, and two UV sets "a" and "b" of one value per vertex.
    const auto mesh = [] {
        KyTSharedPointer<KyTestSubDMesh> m = kyQuadRow(2);
        m->getPatchesPtr()[1].material = 1;
        for (const char* label : {"a", "b"}) {
            auto* set = new KyVertexMap(KyMap::FLOAT2_MAP);
            set->setLabel(QLatin1String(label));
            // A row of two quads has 6 vertices. Set "a" has u = 0 throughout and set "b" has u =
            // 0.5, while v is 0.1 times the vertex number in both.
            for (int v = 0; v < 6; ++v)
                set->appendPnt2Vec(KyVec3(label[0] == 'a' ? 0.0f : 0.5f, 0.1f * float(v), 0));
            m->addUVSet(set);
        }
        return m;
    };
    // The UVs of patch 1's first corner (vertex 1) in the shape's working copy.
    const auto corner = [](const KySubDShape& shape) {
        KyTSharedPointer<KyVertexMesh> copy(shape.getModifiableGeom(false));
        auto* subd = qobject_cast<KySubDMesh*>(copy.getPointer());
        return std::make_pair(subd->getUVs(), subd->getUVs()->getPnt2Vec(subd->getPatch(1).uvs[0]));
    };
    struct Case
    {
        const char* name;
        std::vector<const char*> sets;
        // The UV list of the copy: the mesh's own, set "b", or a list of its own.
        int list;
        float u;
    };
    // Patch 1 is in material 1, so the second name decides its corner. In the last case the sets
    // differ between materials, and neither can serve as the list for the whole mesh.
    const Case cases[] = {
        {"no materials", {}, 0, 1.0f / 2.0f},
        {"all choose b", {"b", "b"}, 1, 0.5f},
        {"a and b", {"a", "b"}, 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KySubDShape shape;
        KyTSharedPointer<KyTestSubDMesh> m = mesh();
        shape.setSubDMesh(m);
        for (const char* set : c.sets) {
            auto* material = new KyTestMaterial;
            material->setActiveUVSetName(QLatin1String(set));
            shape.addMaterial(material);
        }
        const auto [list, uv] = corner(shape);
        // Holds only the two lists that exist beforehand. Case 2 has no entry here and is checked
        // by being none of the mesh's three lists.
        const KyMap* expectedList[] = {m->getUVs(), m->getUVSet(1)};
        if (c.list < 2)
            EXPECT_EQ(list, expectedList[c.list]);
        else
            EXPECT_TRUE(list != m->getUVs() && list != m->getUVSet(0) && list != m->getUVSet(1));
        // u is 0.5 in each case and would be 0 if set "a" had been taken. v tells the other two
        // apart: vertex 1 has 0 in the mesh's own UVs and 0.1 in set "b".
        EXPECT_FLOAT_EQ(uv.x, c.u);
        EXPECT_FLOAT_EQ(uv.y, c.list == 0 ? 0.0f : 0.1f);
    }
}

// setPointer takes a section number and the object for it. An object of the wrong type must throw
// and leave the earlier binding in place, and a null mesh must unbind the old one.
TEST_F(KySubDShapeCase, FileSectionsBindTheMeshAndRebindTheLevels)
{
    KySubDProp prop;
    KyTSharedPointer<KyTestSubDMesh> mesh = kyQuadRow(1);
    prop.setPointer(nullptr, 0x82, 0, mesh);
    EXPECT_EQ(prop.getSubDMesh(), mesh.getPointer());
    KyTestMaterial wrong;
    EXPECT_ANY_THROW(prop.setPointer(nullptr, 0x82, 0, &wrong));
    EXPECT_EQ(prop.getSubDMesh(), mesh.getPointer());
    // A prop whose file names no mesh has none to work on.
    prop.setPointer(nullptr, 0x82, 0, nullptr);
    EXPECT_EQ(prop.getModifiableGeom(false), nullptr);

    int changes = 0;
    // Counts the requests for a rebuild, so the loop can tell which controls the prop still
    // listens to.
    QObject::connect(&prop, &KyShape::geomChanged, [&] { ++changes; });
    struct Section
    {
        short id;
        std::function<KyIntProperty*()> control;
    };
    const Section sections[] = {{0x90, [&] { return prop.getInteractiveLevelControl(); }},
                                {0x91, [&] { return prop.getRenderLevelControl(); }}};
    for (const Section& s : sections) {
        SCOPED_TRACE(s.id);
        QPointer<KyIntProperty> old = s.control();
        // The replacement has the name of the control it stands in for, but the getters must
        // return it because it was bound, as the next check shows.
        auto* read = new KyIntProperty(old->objectName(), true, false, 1);
        prop.setPointer(nullptr, s.id, 0, read);
        EXPECT_EQ(s.control(), read);
        EXPECT_ANY_THROW(prop.setPointer(nullptr, s.id, 0, &wrong));
        // Taken after the binding, so that a signal sent by setPointer itself does not count
        // below.
        const int before = changes;
        // Only the bound viewport level asks for a rebuild.
        old->setValue(2);
        EXPECT_EQ(changes, before);
        read->setValue(2);
        EXPECT_EQ(changes, before + (s.id == 0x90 ? 1 : 0));
        // A QObject parent deletes its children, so from here on the prop cleans up the property
        // made above.
        read->setParent(&prop);
    }
    EXPECT_FALSE(prop.hasMultipleLOD());
}

// Each attempt to add or remove a shape or modifier returns 0x61 and changes nothing: the object
// keeps its figure as its one shape and has no modifiers.
TEST_F(KySubDShapeCase, TheFigureObjectTakesNoShapeOrModifier)
{
    auto* figure = new KySubDFigure;
    KySubDFigureObject object(figure);
    EXPECT_EQ(object.getNumShapes(), 1);
    EXPECT_EQ(object.getShape(0), figure);
    EXPECT_EQ(object.getFigure(), figure);
    auto* other = new KyTestShape;
    EXPECT_EQ(object.addShape(other), 0x61u);
    EXPECT_EQ(object.removeShape(0), 0x61u);
    EXPECT_EQ(object.removeAllShapes(), 0x61u);
    auto* modifier = new KyTestModifier;
    EXPECT_EQ(object.addModifier(modifier), 0x61u);
    EXPECT_EQ(object.removeModifier(modifier), 0x61u);
    EXPECT_EQ(object.getNumShapes(), 1);
    EXPECT_EQ(object.getShape(0), figure);
    EXPECT_EQ(object.getNumModifiers(), 0);
    EXPECT_EQ(object.getModifier(0), nullptr);
    // No skeleton has been given to the figure yet, so there is no joined mesh to return or to
    // copy.
    EXPECT_EQ(figure->getGeometry(), nullptr);
    EXPECT_EQ(figure->getModifiableGeom(false), nullptr);
    // The object refused these two, so they still belong to the test.
    delete other;
    delete modifier;
}

// A polygon shape of the built mesh with one material.
KyPolyShape* kyShapeOf(KyPolyMeshBuild& b)
{
    // Ends the editing of the mesh before the shape gets it, so callers must have added their
    // faces by now.
    b.mesh->finishEdit();
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(b.mesh);
    shape->addMaterial(new KyTestMaterial);
    return shape;
}

// A polygon shape with one quad at x offset x, in material 0.
KyPolyShape* kyQuadShape(float x)
{
    // A unit quad from x to x + 1. Shapes made for neighbouring offsets touch along an edge, but
    // each has its own four vertices.
    KyPolyMeshBuild b(std::vector<KyVec3>{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}});
    b.face({0, 1, 2, 3});
    return kyShapeOf(b);
}

// A skeleton with a chain of bones, one for each given shape and in that order. The destructor
// deletes just the skeleton, the root of the chain.
struct KySubDTestFigure
{
    KySkeleton* skeleton = new KySkeleton;
    std::vector<KyBone*> bones;

    explicit KySubDTestFigure(const std::vector<KyShape*>& shapes)
    {
        // The skeleton gets an object with a shape of its own. A conversion later replaces that
        // object with the figure object.
        kyNodeWith(new KyTestShape, skeleton);
        KyNode* parent = skeleton;
        for (KyShape* shape : shapes) {
            auto* bone = new KyBone;
            kyNodeWith(shape, bone);
            // Each bone hangs below the one before it: skeleton, bones[0], bones[1] and so on.
            // Conversion walks down this chain, so the order of the shapes decides where it stops.
            parent->addNodeChild(bone);
            bones.push_back(bone);
            parent = bone;
        }
    }
    ~KySubDTestFigure() { delete skeleton; }
    // Looks the shape up anew at each call. After a conversion it returns the new shape, while
    // pointers kept from before refer to the replaced one.
    KyShape* shapeOf(int bone) const { return bones[size_t(bone)]->getObject()->getShape(0); }
};

// Conversion begins at the figure's first bone even though bones[1] is passed. It stops at the odd
// shape with 0x62 and keeps the two bones already done; the last bone stays as it was although it
// could be converted.
TEST_F(KySubDShapeCase, ConvertingABoneConvertsTheFigureUpToTheFirstShapeThatIsNoPolygonShape)
{
    auto* odd = new KyTestShape;
    auto* last = kyQuadShape(3);
    KySubDTestFigure figure({kyQuadShape(0), kyQuadShape(1), odd, last});
    EXPECT_EQ(KySubDShape::convertToSubD(figure.bones[1], 1), 0x62u);
    for (int i : {0, 1}) {
        auto* shape = qobject_cast<KySubDShape*>(figure.shapeOf(i));
        ASSERT_NE(shape, nullptr) << i;
        // Bones get the plain KySubDShape. The prop subclass with its own level controls is for
        // nodes outside a figure.
        EXPECT_EQ(qobject_cast<KySubDProp*>(shape), nullptr);
        ASSERT_NE(shape->getSubDMesh(), nullptr);
        EXPECT_EQ(shape->getSubDMesh()->getNumPatches(), 1);
        EXPECT_EQ(shape->getNumMaterials(), 1);
    }
    EXPECT_EQ(figure.shapeOf(2), odd);
    EXPECT_EQ(figure.shapeOf(3), last);
    auto* object = qobject_cast<KySubDFigureObject*>(figure.skeleton->getObject());
    ASSERT_NE(object, nullptr);
    // The joined mesh holds the two converted bones.
    KySubDMesh* joined = object->getFigure()->getWSGeom(figure.skeleton);
    ASSERT_NE(joined, nullptr);
    // Each bone adds one quad with 4 vertices and forms a face group. The quads touch at x = 1,
    // but without a weld their vertices stay apart, which makes 8.
    EXPECT_EQ(joined->getNumPatches(), 2);
    EXPECT_EQ(joined->getNumVertices(), 8);
    EXPECT_EQ(joined->getNumFaceGroups(), 2);
}

// A plain node is converted on its own and returns 0. A bone that has no skeleton above it returns
// 0x53 and keeps its polygon shape.
TEST_F(KySubDShapeCase, ConvertingAPropGivesASubdivisionPropAndABoneWithoutSkeletonIsRefused)
{
    std::unique_ptr<KyNode> node(kyNodeWith(kyQuadShape(0)));
    EXPECT_EQ(KySubDShape::convertToSubD(node.get(), 2), 0u);
    auto* prop = qobject_cast<KySubDProp*>(node->getObject()->getShape(0));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->getSubDMesh()->getNumPatches(), 1);
    // The level argument seeds nothing.
    EXPECT_EQ(prop->getInteractiveLevelControl()->getValue(), 1);
    std::unique_ptr<KyNode> loose(kyNodeWith(kyQuadShape(0), new KyBone));
    EXPECT_EQ(KySubDShape::convertToSubD(loose.get(), 1), 0x53u);
    EXPECT_NE(qobject_cast<KyPolyShape*>(loose->getObject()->getShape(0)), nullptr);
}

// Hiding a bone sets the hidden flag on its patches in the joined mesh. The flag has to pass to
// the patches made by subdivision and has to be set again when the joined mesh is rebuilt.
TEST_F(KySubDShapeCase, AHiddenBoneStaysHiddenAtEveryLevelAndAfterARebuild)
{
    KySubDTestFigure figure({kyQuadShape(0), kyQuadShape(1)});
    ASSERT_EQ(KySubDShape::convertToSubD(figure.skeleton, 1), 0u);
    auto* object = qobject_cast<KySubDFigureObject*>(figure.skeleton->getObject());
    ASSERT_NE(object, nullptr);
    KySubDFigure* shape = object->getFigure();
    figure.bones[1]->setVisible(false);
    // Counts the hidden patches by face group. The group is used as an index into two counters,
    // which fits because the figure has two bones of one group each.
    const auto hiddenPerBone = [](KySubDMesh* mesh) {
        std::array<int, 2> hidden = {0, 0};
        for (int p = 0; p < mesh->getNumPatches(); ++p) {
            const KySubDPatch patch = mesh->getPatch(p);
            if (patch.flags & KySubDPatch::HiddenFlag)
                ++hidden[patch.faceGroup];
        }
        return hidden;
    };
    for (const char* step : {"first build", "rebuild after new UVs"}) {
        SCOPED_TRACE(step);
        KySubDMesh* joined = shape->getWSGeom(figure.skeleton);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(hiddenPerBone(joined), (std::array<int, 2>{0, 1}));
        // Subdivision works on a copy, so the joined mesh keeps its two base patches for the next
        // round.
        KyTSharedPointer<KyVertexMesh> copy(joined->getModifiableGeom(false));
        auto* level2 = qobject_cast<KySubDMesh*>(copy.getPointer());
        level2->subdivideCatmullClark(2);
        // Two passes make 4 * 4 = 16 patches from the one quad of the hidden bone, and each must
        // have taken over the flag.
        EXPECT_EQ(hiddenPerBone(level2), (std::array<int, 2>{0, 16}));
        // Announces new UVs on the first bone, so that getWSGeom has to build the mesh again in
        // the next round. The signal comes last because the first round tests the first build.
        emit qobject_cast<KySubDShape*>(figure.shapeOf(0))->uvsChanged();
    }
}

// The first bone has two materials, but its mesh uses only group 0. Counting materials instead of
// groups would give group 1 the first bone's second material.
TEST_F(KySubDShapeCase, TheFigureTakesEachMaterialFromItsBone)
{
    auto* first = kyQuadShape(0);
    first->addMaterial(new KyTestMaterial);
    auto* second = kyQuadShape(1);
    KySubDTestFigure figure({first, second});
    ASSERT_EQ(KySubDShape::convertToSubD(figure.skeleton, 1), 0u);
    KySubDFigure* shape = qobject_cast<KySubDFigureObject*>(figure.skeleton->getObject())->getFigure();
    // Before the first build there is no bone to ask.
    EXPECT_EQ(shape->getLocalMaterial(0), nullptr);
    // Called only for its effect: it builds the joined mesh, and with it the table of which bone
    // and which local group each joined group came from.
    shape->getWSGeom(figure.skeleton);
    // The first bone's mesh has one material group, so group 1 is the second bone's group 0.
    EXPECT_EQ(shape->getLocalMaterial(0), figure.shapeOf(0)->getMaterial(0));
    EXPECT_EQ(shape->getLocalMaterial(1), figure.shapeOf(1)->getMaterial(0));
    // The two bones have one group each, so 2 is past the end and gives null.
    EXPECT_EQ(shape->getLocalMaterial(2), nullptr);
}

// A polygon shape of a strip of two quads from y0 to y0 + 1, whose lower row lies lift higher;
// extra vertices come first and no face uses them.
KyPolyShape* kyStripShape(float y0, float lift, const std::vector<KyVec3>& extra = {})
{
    // The extra vertices shift the strip's numbers by base. Its lower row is base to base + 2 and
    // its upper row base + 3 to base + 5.
    std::vector<KyVec3> points = extra;
    const int base = int(points.size());
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 3; ++x)
            points.push_back({float(x), y0 + float(row) + (row == 0 ? lift : 0.0f), 0});
    }
    KyPolyMeshBuild b(points);
    // Both quads run counter-clockwise and share the edge from base + 1 to base + 4.
    b.face({base, base + 1, base + 4, base + 3});
    b.face({base + 1, base + 2, base + 5, base + 4});
    return kyShapeOf(b);
}

// The joined mesh of a two-bone figure whose second bone may be welded onto the first.
struct KySubDWeldedFigure
{
    // Members are destroyed in reverse order, so the weld goes before the figure whose bones it
    // points to.
    KySubDTestFigure figure;
    std::unique_ptr<KyWeld> weld;
    KySubDFigure* shape = nullptr;

    KySubDWeldedFigure(KyShape* first, KyShape* second, bool welded)
        : figure({first, second})
    {
        if (welded) {
            // The first argument is the bone being welded and the second its target, so vertices
            // of bones[1] are replaced by those of bones[0]. The weld is in place before the
            // figure is converted and joined.
            weld = std::make_unique<KyWeld>(figure.bones[1], figure.bones[0]);
            figure.skeleton->addWeld(weld.get());
        }
        // An ASSERT cannot be used in a constructor because it returns from the function. A failed
        // conversion therefore leaves shape null, and the tests check it before use.
        EXPECT_EQ(KySubDShape::convertToSubD(figure.skeleton, 1), 0u);
        auto* object = qobject_cast<KySubDFigureObject*>(figure.skeleton->getObject());
        shape = object ? object->getFigure() : nullptr;
    }
    // The vertices that patches of both bones use.
    static std::set<int> shared(const KySubDMesh& mesh)
    {
        // Sets hold their elements in order, as set_intersection requires. The & 1 keeps the group
        // within the two entries.
        std::set<int> used[2];
        for (int p = 0; p < mesh.getNumPatches(); ++p) {
            const KySubDPatch patch = mesh.getPatch(p);
            used[patch.faceGroup & 1].insert(std::begin(patch.verts), std::end(patch.verts));
        }
        std::set<int> both;
        std::set_intersection(used[0].begin(), used[0].end(), used[1].begin(), used[1].end(),
                              std::inserter(both, both.end()));
        return both;
    }
};

// The first strip ends at y = 1, where the second begins, raised by lift. A weld joins vertices
// only within its tolerance: 0.00005 is still joined and 0.0002 is not.
TEST_F(KySubDShapeCase, WeldedBonesShareTheirSeamInTheJoinedMeshAtEveryLevel)
{
    struct Case
    {
        const char* name;
        bool welded;
        float lift; // of the second bone's seam row
        bool seamless;
    } const cases[] = {
        {"welded", true, 0.0f, true},
        {"welded within the tolerance", true, 0.00005f, true},
        {"welded but apart by more than the tolerance", true, 0.0002f, false},
        {"not welded", false, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KySubDWeldedFigure f(kyStripShape(0, 0), kyStripShape(1, c.lift), c.welded);
        ASSERT_NE(f.shape, nullptr);
        KySubDMesh* joined = f.shape->getWSGeom(f.figure.skeleton);
        ASSERT_NE(joined, nullptr);
        // Every position is kept, also those of welded vertices that no patch uses any more.
        EXPECT_EQ(joined->getNumVertices(), 12);
        // The seam is the upper row of the first strip, vertices 3, 4 and 5. The second bone's
        // patches must name these instead of their own 6, 7 and 8.
        EXPECT_EQ(KySubDWeldedFigure::shared(*joined), (c.seamless ? std::set<int>{3, 4, 5} : std::set<int>{}));
        // Level 0 checks the joined mesh itself. The higher levels show that the passes treat the
        // seam as the inside of one surface and do not open it.
        for (int level = 0; level <= 2; ++level) {
            SCOPED_TRACE(level);
            KyTSharedPointer<KyVertexMesh> copy(joined->getModifiableGeom(false));
            auto* mesh = qobject_cast<KySubDMesh*>(copy.getPointer());
            ASSERT_NE(mesh, nullptr);
            mesh->subdivideCatmullClark(level);
            const KyPnt3* points = mesh->getVerticesPtr();
            const int numEdges = mesh->getNumEdges();
            ASSERT_GT(numEdges, 0);
            const KySubDEdge* edges = mesh->getEdgesPtr();
            // The limit of 0.01 takes in the largest lift of 0.0002, but is far smaller than the
            // distance between two rows of vertices at level 2.
            const auto onSeam = [&](int v) { return std::fabs(points[v].y - 1.0f) < 0.01f; };
            int seamBorders = 0;
            for (int e = 0; e < numEdges; ++e) {
                // A negative side2 means that only one patch uses the edge, which makes it a
                // border. Both ends must lie on the seam, so the outer sides of the strips, which
                // meet the seam at one end only, are not counted.
                if (edges[e].side2 < 0 && onSeam(edges[e].lowVert) && onSeam(edges[e].highVert))
                    ++seamBorders;
            }
            if (c.seamless)
                EXPECT_EQ(seamBorders, 0);
            else
                EXPECT_GT(seamBorders, 0);
        }
    }
}

TEST_F(KySubDShapeCase, AWeldTakesTheFirstCoincidentVertexOfItsTarget)
{
    // Vertex 0 of the first bone lies in a higher grid cell than the strip's middle seam vertex
    // (vertex 5) and comes first; both are within the tolerance of the second bone's middle seam
    // vertex.
    KySubDWeldedFigure f(kyStripShape(0, 0, {{1.00009f, 1, 0}}), kyStripShape(1, 0), true);
    // The extra vertex is 0, so the first strip has 1 to 6 with its seam at 4, 5, 6. The second
    // bone's own vertices are 7 to 12, with its seam at 7, 8, 9, and together that makes 13.
    ASSERT_NE(f.shape, nullptr);
    KySubDMesh* joined = f.shape->getWSGeom(f.figure.skeleton);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->getNumVertices(), 13);
    // Of the second bone's seam, the outer vertices meet the strip and the middle one vertex 0.
    EXPECT_EQ(KySubDWeldedFigure::shared(*joined), (std::set<int>{4, 6}));
    // The second bone's 8 becomes 0 and not 5, although 5 lies exactly on it and 0 is 0.00009
    // away: the lowest number wins, not the nearest vertex. The first bone still uses 5, so the
    // middle of the seam is not shared.
    std::set<int> second;
    for (int p = 0; p < joined->getNumPatches(); ++p) {
        const KySubDPatch patch = joined->getPatch(p);
        if (patch.faceGroup == 1)
            second.insert(std::begin(patch.verts), std::end(patch.verts));
    }
    EXPECT_EQ(second, (std::set<int>{0, 4, 6, 10, 11, 12}));
}

// ---------------------------------------------------------------------------------------------
// With the interface: manipulations and the warning dialog

class KySubDInterfaceCase : public ::testing::Test
{
protected:
    // For tests that need the main window or a dialog. Their bodies are passed to core.run, and
    // kyApp and its interface are used inside that call.
    KySubDInterfaceCase() : core({}, true, false) {}
    KyAppTestCore core;
};

// While a manipulation is going on, viewport builds skip the subdivision. The prop remembers that
// it skipped one and sends geomChanged at the end, so that the full level is built again.
TEST_F(KySubDInterfaceCase, DuringAManipulationThePropShowsItsBaseMeshUntilTheManipulationEnds)
{
    ASSERT_TRUE(core.run([&]() {
        KyViewportMgr* viewports = kyApp->getInterface()->getViewportMgr();
        auto* prop = new KySubDProp;
        prop->setSubDMesh(kyTestSubDFaces(kyTestCubePoints(), kyTestCubeFaces()));
        std::unique_ptr<KyNode> node(kyNodeWith(prop));
        int changes = 0;
        QObject::connect(prop, &KyShape::geomChanged, [&] { ++changes; });
        // Forces a new viewport build with each call. Without dropping the cache, the count could
        // come from the build before and hide a change of state.
        const auto viewportPatches = [&] {
            node->getObject()->invalidateCache();
            node->update(false);
            node->getObject()->finalize(*node, false);
            return qobject_cast<KySubDMesh*>(node->getObject()->getCachedGeom())->getNumPatches();
        };
        // With an interface the default viewport level of 1 is used: 6 faces * 4 = 24 patches.
        EXPECT_EQ(viewportPatches(), 24);
        viewports->startManipulation();
        EXPECT_EQ(viewportPatches(), 6);
        // Starting a manipulation sends no signal; up to here the builds were forced by the test.
        EXPECT_EQ(changes, 0);
        viewports->endManipulation();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(viewportPatches(), 24);
        // A manipulation that skipped nothing asks for no rebuild.
        viewports->startManipulation();
        // No build took place since the start, so the prop has skipped nothing and the count stays
        // at 1.
        viewports->endManipulation();
        EXPECT_EQ(changes, 1);
        // A changed viewport level asks for a rebuild at once. Level 0 means no pass, so the 6
        // base patches are shown.
        prop->getInteractiveLevelControl()->setValue(0);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(viewportPatches(), 6);
    }));
}

// Answers the next modal dialog: ticks its box when asked, then presses the button.
void kyAnswerWarning(bool tick, const QString& button, QStringList* seen)
{
    // Must be called before the dialog is opened: the timer fires only once an event loop runs,
    // and that is the dialog's own loop while the caller is blocked. The list behind seen has to
    // live until then.
    QTimer::singleShot(0, [=]() {
        QWidget* dialog = QApplication::activeModalWidget();
        // The timer can fire before the dialog is up. It then queues itself again and writes
        // nothing down.
        if (!dialog) {
            kyAnswerWarning(tick, button, seen);
            return;
        }
        *seen << dialog->objectName() << QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height());
        for (auto* label : dialog->findChildren<QLabel*>())
            *seen << label->text();
        auto* box = dialog->findChild<QCheckBox*>();
        *seen << box->text() << (box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear"));
        for (auto* b : dialog->findChildren<QPushButton*>())
            *seen << b->text();
        // The box is set before the button is pressed, because the press ends the dialog and its
        // state is read then.
        box->setChecked(tick);
        for (auto* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == button)
                b->click();
        }
    });
}

// Only Yes with the box ticked turns the question off. The texts and the state of the box are
// collected first, so the whole dialog is compared in one list.
TEST_F(KySubDInterfaceCase, TheWarningAsksUntilTheUserAcceptsWithTheBoxTicked)
{
    ASSERT_TRUE(core.run([&]() {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        const QString key = QStringLiteral("ShowSubDUndoWarning");
        QStringList seen;
        // Queued first, since doSubDUndoWarning does not return until the dialog has been
        // answered.
        kyAnswerWarning(false, QStringLiteral("&Yes"), &seen);
        EXPECT_TRUE(KySubDShape::doSubDUndoWarning());
        EXPECT_EQ(seen, (QStringList{QStringLiteral("SubDUndoWarningDlg"), QStringLiteral("400x100"),
                                     QStringLiteral("The subdivision operation cannot be undone. If the model has "
                                                    "LOD, only the current level will be converted, other levels "
                                                    "will be lost. Do you want to continue?"),
                                     QStringLiteral("Do not show this warning again"), QStringLiteral("clear"),
                                     QStringLiteral("&Yes"), QStringLiteral("&Cancel")}));
        // Accepting with a clear box leaves the setting on, so the question comes again.
        EXPECT_TRUE(settings->getBoolValue(key, true));
        struct Answer
        {
            bool tick;
            const char* button;
            bool result;
            bool stillAsks;
        };
        // The order matters: the last answer switches the warning off, and no further dialog would
        // appear. The first one shows that a ticked box is ignored on Cancel.
        for (const Answer& a : {Answer{true, "&Cancel", false, true}, Answer{false, "&Cancel", false, true},
                                Answer{true, "&Yes", true, false}}) {
            SCOPED_TRACE(a.button);
            seen.clear();
            kyAnswerWarning(a.tick, QLatin1String(a.button), &seen);
            EXPECT_EQ(KySubDShape::doSubDUndoWarning(), a.result);
            EXPECT_EQ(settings->getBoolValue(key, true), a.stillAsks);
        }
        // Turned off: no dialog is shown, so no answer is waiting.
        seen.clear();
        // Without a dialog the answer counts as yes. If one did open here, nothing would press its
        // buttons and the call would not return.
        EXPECT_TRUE(KySubDShape::doSubDUndoWarning());
        EXPECT_TRUE(seen.isEmpty());
    }));
}

// Converts a figure while a progress display is already running and looks for its messages in the
// log. The redraw lock is checked too, as a lock left behind would keep the viewports from being
// drawn.
TEST_F(KySubDInterfaceCase, AFigureConversionReportsItsStepsInTheStatusLine)
{
    ASSERT_TRUE(core.run([&]() {
        KySubDTestFigure figure({kyQuadShape(0)});
        // The name is part of the first message, which makes it certain that the line found in the
        // log belongs to this figure.
        figure.skeleton->setName("Body");
        kyApp->startProgress(QStringLiteral("Loading"), 1);
        EXPECT_EQ(KySubDShape::convertToSubD(figure.skeleton, 1), 0u);
        kyApp->finishProgress();
        EXPECT_FALSE(kyApp->getInterface()->getViewportMgr()->isRedrawLocked());
        // Messages may still be in the buffer, so it is written out before the log is read.
        kyApp->flushLogBuffer();
        const QString log = KyAppTest::readLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Converting Body to SubD..."))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Finalizing figure..."))) << log.toStdString();
    }));
}

} // namespace
