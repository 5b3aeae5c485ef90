// The polygon shape without drawing: its mesh and undo, the working mesh of the materials' UV
// sets, its file section, the bump vectors built from its object's mesh, and what it sends the
// renderer.
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"
#include "kypolyshapetestaccess.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestrenderer.h"

#include "base/kystorable.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrendersettings.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sets up a new application core for each test. The tests below use the undo stack and the scene,
// so they must run inside this fixture.
class KyPolyShapeCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

// Builds a UV list whose indices are the positions in uvs. The map is new and not yet held by
// anything, so the caller has to hand it on, as kyMesh() does with setUVList().
KyMap* kyUVList(const std::vector<std::pair<float, float>>& uvs)
{
    auto* map = new KyMap(KyMap::FLOAT2_MAP);
    for (const auto& uv : uvs) {
        const float value[2] = {uv.first, uv.second};
        map->appendPnt2Value(value);
    }
    return map;
}

// One face for kyMesh(). Entry i of uvs is the UV index of corner i of verts. An empty uvs gives
// the face no UV indices.
struct KyFace
{
    std::vector<int> verts;
    std::vector<int> uvs;
    int material = 0;
};

// A mesh of those points, UV list and faces; UV set 0 is made from them.
KyTSharedPointer<KyPolyMesh> kyMesh(const std::vector<KyVec3>& points, const std::vector<std::pair<float, float>>& uvs,
                                    const std::vector<KyFace>& faces)
{
    // The UV list goes in before the faces and finishEdit() comes last, since UV set 0 is made
    // from both. With no UVs given, the builder's mesh keeps the list it started with.
    KyPolyMeshBuild b(points);
    if (!uvs.empty())
        b.mesh->setUVList(kyUVList(uvs));
    for (const KyFace& f : faces)
        b.face(f.verts, f.uvs, f.material);
    b.mesh->finishEdit();
    return b.mesh;
}

// A node whose object shows the shape, its world-space mesh built.
KyNode* kyNodeWith(KyPolyShape* shape)
{
    // The caller gets a plain pointer and must give it an owner, either a unique_ptr or the scene.
    // The shape is attached before update(), because the update is what builds the object's mesh
    // from it.
    auto* node = new KyNode();
    auto* object = new KyObject();
    node->setObject(object);
    object->addShape(shape);
    node->update(false);
    return node;
}

TEST_F(KyPolyShapeCase, SetPolyMeshUndoesAndFollowsTheMesh)
{
    KyPolyShape shape;
    int changes = 0;
    // Counts the signal the shape sends when its geometry changes, both for a newly set mesh and
    // for changes made to the mesh it holds.
    QObject::connect(&shape, &KyShape::geomChanged, [&]() { ++changes; });
    const KyTSharedPointer<KyPolyMesh> a = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const KyTSharedPointer<KyPolyMesh> b = kyTestPolyMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}});

    shape.setPolyMesh(a);
    EXPECT_EQ(shape.getPolyMesh(), a.getPointer());
    EXPECT_EQ(shape.getGeometry(), a.getPointer());
    EXPECT_EQ(changes, 1);
    shape.setPolyMesh(a);
    EXPECT_EQ(changes, 1) << "the same mesh again changes nothing";

    // Only the change made between beginHold() and accept() is the step that is undone and redone
    // here: undo leads back to a, which was set before the hold.
    kyUndoStack->beginHold();
    shape.setPolyMesh(b);
    kyUndoStack->accept(QStringLiteral("Mesh"));
    EXPECT_EQ(shape.getPolyMesh(), b.getPointer());
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(shape.getPolyMesh(), a.getPointer());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(shape.getPolyMesh(), b.getPointer());

    // Only the current mesh's changes reach the shape.
    changes = 0;
    // After the redo the shape holds b. Mesh a was its mesh earlier, so this shows that the shape
    // stopped listening to it.
    emit a->topologyChanged();
    EXPECT_EQ(changes, 0);
    emit b->topologyChanged();
    emit b->uvListChanged();
    EXPECT_EQ(changes, 2);

    // A null mesh is allowed, and the shape then reports no geometry to modify either.
    shape.setPolyMesh(nullptr);
    EXPECT_EQ(shape.getPolyMesh(), nullptr);
    EXPECT_EQ(shape.getModifiableGeom(false), nullptr);
}

TEST_F(KyPolyShapeCase, TheWorkingMeshCarriesTheMaterialsUVSets)
{
    // Two triangles in two material groups; UV set "B" moves every UV to (0.5, 0.5).
    const KyTSharedPointer<KyPolyMesh> mesh =
        kyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
               {{{0, 1, 2}, {0, 1, 2}, 0}, {{1, 3, 2}, {1, 3, 2}, 1}});
    // The added set below must become the second one, so the mesh has to have exactly its base set
    // at this point.
    ASSERT_EQ(mesh->getNumUVSets(), 1);
    auto* other = new KyVertexMap(KyMap::FLOAT2_MAP);
    other->setLabel(QStringLiteral("B"));
    // A UV set made by hand has one value for each of the four vertices.
    for (int v = 0; v < 4; ++v) {
        const float half[2] = {0.5f, 0.5f};
        other->appendPnt2Value(half);
    }
    mesh->addUVSet(other);

    KyPolyShape* shape = new KyPolyShape();
    shape->setPolyMesh(mesh);
    const KyTSharedPointer<KyTestMaterial> first = new KyTestMaterial(), second = new KyTestMaterial();
    // The order of the materials matters: the first goes with the faces of group 0, the second
    // with group 1.
    shape->addMaterial(first);
    shape->addMaterial(second);
    std::unique_ptr<KyNode> node(kyNodeWith(shape));
    KyObject* object = node->getObject();

    // Looks up the UV of a face's first corner through the mesh's own UV list, so it gives the
    // same answer however the working mesh numbers its values. On the base set face 0 starts at
    // vertex 0, UV (0, 0), and face 1 at vertex 1, UV (1, 0).
    auto firstUV = [&](const KyGeometry* geom, int face) {
        const auto* m = qobject_cast<const KyPolyMesh*>(geom);
        const KyTriangle tri = m->getTri(face);
        const float* uv = m->getUVs()->getPnt2Value(tri.edges[0].uvwIdx);
        return std::make_pair(uv[0], uv[1]);
    };
    ASSERT_NE(object->getCachedGeom(), nullptr);
    // With nothing to change, the working mesh is the shape's mesh itself and not a copy.
    EXPECT_EQ(KyPolyShapeTestAccess::working(*shape), mesh.getPointer()) << "every material on the base set";

    struct Case
    {
        const char* what;
        QString firstSet, secondSet;
        std::pair<float, float> face0, face1;
    };
    // The cases run in order on one shape, and each sets both names, so nothing is left over from
    // the case before. In the second case one mesh carries two sets at once: face 0 keeps the base
    // UVs while face 1 takes those of "B". A label that no set has falls back to the base set.
    const Case cases[] = {
        {"both on B", QStringLiteral("B"), QStringLiteral("B"), {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"only the second on B", QString(), QStringLiteral("B"), {0.0f, 0.0f}, {0.5f, 0.5f}},
        {"a label no set has", QStringLiteral("none"), QString(), {0.0f, 0.0f}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first->setActiveUVSetName(c.firstSet);
        second->setActiveUVSetName(c.secondSet);
        // The material's change dropped the working mesh and the object's mesh with it.
        EXPECT_EQ(KyPolyShapeTestAccess::working(*shape), nullptr);
        // The working mesh is built again only when the object's mesh is, so the update has to
        // come before the UVs are read.
        node->update(false);
        const KyGeometry* built = object->getCachedGeom();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(firstUV(built, 0), c.face0);
        EXPECT_EQ(firstUV(built, 1), c.face1);
    }
    // The shape's own mesh keeps its UVs.
    EXPECT_EQ(firstUV(mesh, 0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(shape->getPolyMesh(), mesh.getPointer());
}

TEST_F(KyPolyShapeCase, TheMeshSectionNamesTheMeshAndRefusesAnotherClass)
{
    KyPolyShape shape;
    const KyTSharedPointer<KyPolyMesh> mesh = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // Hands the shape its mesh the way a file section does, by the section id and a pointer. 0x82
    // is also the last section that the round trip below finds for the shape.
    shape.setPointer(nullptr, 0x82, 0, mesh);
    EXPECT_EQ(shape.getPolyMesh(), mesh.getPointer());
    KyTestMaterial wrong;
    // A material is not a polygon mesh. The call must throw, and the next line checks that the
    // mesh set before is still in place.
    EXPECT_ANY_THROW(shape.setPointer(nullptr, 0x82, 0, &wrong));
    EXPECT_EQ(shape.getPolyMesh(), mesh.getPointer());
    // Null is not an error: it leaves the shape without a mesh.
    shape.setPointer(nullptr, 0x82, 0, nullptr);
    EXPECT_EQ(shape.getPolyMesh(), nullptr);
}

TEST_F(KyPolyShapeCase, AShapeAndItsMeshRoundTrip)
{
    kyTestUseWalker();
    // Four material groups on a shape of one material: loading puts three "default" ones in front.
    auto* shape = new KyPolyShape();
    shape->setObjectName(QStringLiteral("body"));
    shape->setPolyMesh(kyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {},
                              {{{0, 1, 2}, {}, 0}, {{1, 3, 2}, {}, 1}, {{0, 2, 3}, {}, 2}, {{0, 3, 1}, {}, 3}}));
    auto* skin = new KyTestMaterial();
    skin->setObjectName(QStringLiteral("skin"));
    shape->addMaterial(skin);
    // Declared outside the block so that the objects read from the file outlive the writer, which
    // ends with the block.
    KyTestFileRoot root;
    {
        KyTestFileRoot writer;
        writer.owned.append(shape);
        const QString path = KyPropertyTestFiles::path(QStringLiteral("polyshape.kav"));
        // Gives the shape and its mesh their file names, so it has to come before the write.
        shape->setStorablePaths(QStringLiteral("shapes/"));
        ASSERT_EQ(KyPropertyTestFiles::write(path, {shape}), 0u);
        QString error;
        const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<QList<int>> sections = KyPropertyTestFiles::sectionsOfClass(walked, 32);
        ASSERT_EQ(sections.size(), 1);
        ASSERT_GE(sections[0].size(), 3);
        // Only the last three sections are compared, because those of the base classes come first.
        // Their order is part of the format being checked.
        EXPECT_EQ(sections[0].mid(sections[0].size() - 3), QList<int>({0x83, 0x80, 0x82}));
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    }
    auto* read = root.readAt<KyPolyShape>(0);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getPolyMesh(), nullptr);
    EXPECT_EQ(read->getPolyMesh()->getNumTris(), 4);
    // The mesh has four material groups and the file one material, so 4 - 1 = 3 default ones are
    // added. They go in front, which moves "skin" from index 0 to index 3.
    ASSERT_EQ(read->getNumMaterials(), 4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(read->getMaterial(i), nullptr);
        EXPECT_EQ(read->getMaterial(i)->objectName(), QStringLiteral("default")) << i;
        EXPECT_NE(qobject_cast<KyDefaultMaterial*>(read->getMaterial(i)), nullptr) << i;
    }
    EXPECT_EQ(read->getMaterial(3)->objectName(), QStringLiteral("skin"));
    EXPECT_EQ(KyPolyShapeTestAccess::working(*read), nullptr) << "the working mesh waits for the first copy";
}

TEST_F(KyPolyShapeCase, StorablePathsPutTheMeshUnderTheShapesEscapedName)
{
    KyPolyShape shape;
    // As a folder name, \"..\" would lead out of the shape's folder, so it must be escaped.
    shape.setObjectName(QStringLiteral(".."));
    const KyTSharedPointer<KyPolyMesh> mesh = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    shape.setPolyMesh(mesh);
    // The paths are built from the names, so the mesh is named before setStorablePaths() is
    // called.
    mesh->setObjectName(QStringLiteral("m"));
    shape.setStorablePaths(QStringLiteral("objects/o/"));
    const QString file = mesh->getFullFilename();
    EXPECT_TRUE(file.contains(QStringLiteral("/objects/o/"))) << file.toStdString();
    EXPECT_FALSE(file.contains(QStringLiteral("/../"))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/m.") + mesh->getExtension())) << file.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Bump vectors

const float* kyBumpOf(const KyPolyShape& shape, int vertex)
{
    // Each vertex has six floats: the s vector in 0 to 2 and the t vector in 3 to 5. Null means
    // that the vectors are not built.
    const float* bump = KyPolyShapeTestAccess::bump(shape);
    return bump ? bump + 6 * vertex : nullptr;
}

// Each case is one polygon in one material group, and the vectors of one of its vertices are
// compared with values worked out by hand. The s vector points to where u falls along the line of
// constant v, and t does the same for v along constant u. A line that meets no edge of the polygon
// gives a zero vector.
TEST_F(KyPolyShapeCase, BumpVectorsFollowTheFallOfUAndV)
{
    struct Case
    {
        const char* what;
        std::vector<KyVec3> points;
        std::vector<std::pair<float, float>> uvs;
        std::vector<int> corners;
        int vertex;
        KyVec3 s, t;
    };
    // A 40-corner polygon: through its first 32 corners vertex 0's lines of constant u and v
    // (0.5) meet no edge; the corners after them would bring an edge across v = 0.5.
    std::vector<KyVec3> ring;
    std::vector<std::pair<float, float>> ringUVs;
    std::vector<int> ringCorners;
    // Forty points on the unit circle. Apart from vertex 0 they have u = 0.9, so no edge between
    // them crosses u = 0.5. For v, corners 1 to 31 go from 0.61 to 0.91 and the rest have 0.1, so
    // the edge from corner 31 to 32 is the one that would cross v = 0.5.
    for (int k = 0; k < 40; ++k) {
        const float a = float(k) / 40.0f * 6.2831853f;
        ring.push_back(KyVec3(std::cos(a), std::sin(a), 0.0f));
        ringUVs.push_back(k == 0 ? std::make_pair(0.5f, 0.5f)
                                 : std::make_pair(0.9f, k < 32 ? 0.6f + 0.01f * float(k) : 0.1f));
        ringCorners.push_back(k);
    }
    const std::vector<KyVec3> triangle = {{0, 0, 0}, {1, -1, 0}, {1, 1, 0}};
    // In the triangle, v = 0.5 meets the far edge halfway, at (1, 0, 0), where u is 0.9. Seen from
    // vertex 0 with u = 0.5, u falls the other way, so s is (-1, 0, 0). The far edge has u = 0.9
    // throughout, so the line u = 0.5 misses it and t is zero. The second case raises u by 1 and
    // expects no vectors.
    const Case cases[] = {
        {"the triangle's first vertex", triangle, {{0.5f, 0.5f}, {0.9f, 0.1f}, {0.9f, 0.9f}}, {0, 1, 2}, 0,
         {-1, 0, 0}, {0, 0, 0}},
        {"u above 1 everywhere", triangle, {{1.5f, 0.5f}, {1.9f, 0.1f}, {1.9f, 0.9f}}, {0, 1, 2}, 0, {0, 0, 0},
         {0, 0, 0}},
        {"the first 32 corners only", ring, ringUVs, ringCorners, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One UV for each point, so the UV indices are the same as the vertex indices.
        std::vector<int> uvIdx(c.corners);
        KyPolyShape* shape = new KyPolyShape();
        shape->setPolyMesh(kyMesh(c.points, c.uvs, {{c.corners, uvIdx, 0}}));
        shape->addMaterial(new KyTestMaterial());
        std::unique_ptr<KyNode> node(kyNodeWith(shape));
        // The vectors are built from the object's mesh, so the node has to be updated first, which
        // kyNodeWith() does.
        shape->cacheBumpMapData();
        const float* st = kyBumpOf(*shape, c.vertex);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(KyPolyShapeTestAccess::numBump(*shape), int(c.points.size()));
        const float expected[6] = {c.s.x, c.s.y, c.s.z, c.t.x, c.t.y, c.t.z};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(st[k], expected[k], 1e-5f) << "component " << k;
        // The other corners of the polygon still take part.
        if (c.points.size() == 40)
            EXPECT_NE(kyBumpOf(*shape, 1)[3], 0.0f);
    }
}

TEST_F(KyPolyShapeCase, BumpVectorsAreBuiltOnceUntilFreed)
{
    KyPolyShape* shape = new KyPolyShape();
    shape->setPolyMesh(kyMesh({{0, 0, 0}, {1, -1, 0}, {1, 1, 0}}, {{0.5f, 0.5f}, {0.9f, 0.1f}, {0.9f, 0.9f}},
                              {{{0, 1, 2}, {0, 1, 2}, 0}}));
    shape->addMaterial(new KyTestMaterial());

    // Without an object there is no geometry to build from.
    shape->cacheBumpMapData();
    // The call is harmless at this stage and builds nothing. It must not count as the one build
    // either, since the call after the node is made has to work.
    EXPECT_EQ(KyPolyShapeTestAccess::bump(*shape), nullptr);

    std::unique_ptr<KyNode> node(kyNodeWith(shape));
    shape->cacheBumpMapData();
    const float* built = KyPolyShapeTestAccess::bump(*shape);
    ASSERT_NE(built, nullptr);
    shape->cacheBumpMapData();
    // Comparing the pointers shows that the array was kept, where comparing the values would also
    // pass for a rebuilt one.
    EXPECT_EQ(KyPolyShapeTestAccess::bump(*shape), built) << "a second call builds nothing";

    // Built vectors stay as they were when the geometry changes; a free and a build follow it.
    node->getObject()->getCachedGeom()->scale(KyVec3(-1, 1, 1));
    shape->cacheBumpMapData();
    // The object's mesh has just been mirrored in x, but the call finds vectors already built and
    // returns, so s still points along -x.
    EXPECT_FLOAT_EQ(kyBumpOf(*shape, 0)[0], -1.0f);
    shape->freeBumpMapCache();
    EXPECT_EQ(KyPolyShapeTestAccess::bump(*shape), nullptr);
    shape->cacheBumpMapData();
    ASSERT_NE(KyPolyShapeTestAccess::bump(*shape), nullptr);
    // Mirrored, the far edge runs from (-1, -1, 0) to (-1, 1, 0) and v = 0.5 meets it at (-1, 0,
    // 0). The fall of u is then along +x, so s.x turns from -1 to 1.
    EXPECT_FLOAT_EQ(kyBumpOf(*shape, 0)[0], 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Renderer output

// Keeps every polygon primitive with its values, and the materials' set-up and tear-down, in
// the order they came.
class KyPrimRenderer : public KyTestRenderer
{
public:
    // One recorded primitive. With shared set, verts holds the vertex indices of its faces one
    // after another and counts says how many belong to each. Without it there is a single polygon
    // whose values are already in corner order, and verts stays empty.
    struct Prim
    {
        bool shared = false;
        std::vector<int> counts, verts;
        std::vector<float> P, N, st;
        int numPrimVerts = 0;
    };

    void KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values) override
    {
        Prim prim;
        prim.shared = true;
        prim.counts.assign(nverts, nverts + npolys);
        // The call does not pass the length of verts. It is the sum of the corner counts, for
        // example 3 quads give 12 indices.
        int corners = 0;
        for (int c : prim.counts)
            corners += c;
        prim.verts.assign(verts, verts + corners);
        // The number of vertices is not passed either, so it is taken as the highest index used
        // plus one, or 0 when there are no corners. The value arrays are then read for that many
        // vertices.
        prim.numPrimVerts = prim.verts.empty() ? 0 : *std::max_element(prim.verts.begin(), prim.verts.end()) + 1;
        take(prim, prim.numPrimVerts, n, tokens, values);
        events << QStringLiteral("points %1").arg(npolys);
        prims.push_back(prim);
    }
    void KiPolygonV(int nverts, int n, char** tokens, char** values) override
    {
        Prim prim;
        prim.counts = {nverts};
        prim.numPrimVerts = nverts;
        // Here the values come one for each corner, so the corner count is also the number of
        // vertices to read.
        take(prim, nverts, n, tokens, values);
        events << QStringLiteral("polygon %1").arg(nverts);
        prims.push_back(prim);
    }

    std::vector<Prim> prims;
    // The materials write to this list too, which puts their set-up and tear-down in one order
    // with the primitives between them.
    QStringList events;

private:
    // Copies the values, because the test reads them after the render call has returned. tokens[i]
    // names the array in values[i]: P and N have three floats a vertex and st has two. Other
    // tokens are passed over.
    static void take(Prim& prim, int numVerts, int n, char** tokens, char** values)
    {
        for (int i = 0; i < n; ++i) {
            const auto* v = reinterpret_cast<const float*>(values[i]);
            const QByteArray token(tokens[i]);
            if (token == "P")
                prim.P.assign(v, v + 3 * numVerts);
            else if (token == "N")
                prim.N.assign(v, v + 3 * numVerts);
            else if (token == "st")
                prim.st.assign(v, v + 2 * numVerts);
        }
    }
};

// Writes its set-up and tear-down to a list it does not own, so that list has to outlive any
// rendering with this material.
class KyRenderMaterial : public KyTestMaterial
{
public:
    KyRenderMaterial(QStringList* events, const QString& name) : m_events(events) { setObjectName(name); }
    void setRender(const KyRenderSettings&) override { *m_events << QStringLiteral("set ") + objectName(); }
    void unsetRender(const KyRenderSettings&) override { *m_events << QStringLiteral("unset ") + objectName(); }

private:
    QStringList* m_events;
};

struct KyRenderRun
{
    // Declared before the shape and so destroyed after it, because the shape's materials point to
    // the renderer's event list.
    KyPrimRenderer renderer;
    std::unique_ptr<KyPolyShape> shape = std::make_unique<KyPolyShape>();

    // Names the materials m0, m1 and so on in the order they are added, and those names appear in
    // the events.
    void addMaterials(int n)
    {
        for (int i = 0; i < n; ++i)
            shape->addMaterial(new KyRenderMaterial(&renderer.events, QStringLiteral("m%1").arg(i)));
    }
    void render(const KyTSharedPointer<KyPolyMesh>& mesh)
    {
        KyRenderSettings settings(&renderer, nullptr);
        // The mesh is passed to render() directly and is not set on the shape, so a test can
        // render it without a node or an object.
        shape->render(settings, mesh, nullptr);
    }
};

// The corners of a primitive as "x y z" positions, in the order they are drawn.
QStringList kyCorners(const KyPrimRenderer::Prim& prim)
{
    QStringList out;
    // A shared primitive is drawn through its indices. A single polygon has none, so the order 0,
    // 1, 2 up to its last corner stands in for them and both kinds can be compared the same way.
    const std::vector<int> order = prim.shared ? prim.verts : [&] {
        std::vector<int> all(size_t(prim.numPrimVerts));
        for (int i = 0; i < prim.numPrimVerts; ++i)
            all[size_t(i)] = i;
        return all;
    }();
    for (int v : order)
        out << QStringLiteral("%1 %2 %3").arg(prim.P[3 * v]).arg(prim.P[3 * v + 1]).arg(prim.P[3 * v + 2]);
    return out;
}

TEST_F(KyPolyShapeCase, ASmoothSeamlessMeshGoesOutAsOnePrimitivePerGroup)
{
    // A 3 × 3 grid of quads, rows in two material groups, its UVs one per vertex.
    std::vector<KyVec3> points;
    std::vector<std::pair<float, float>> uvs;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            points.push_back(KyVec3(float(x), float(y), 0.0f));
            uvs.push_back({x / 3.0f, y / 3.0f});
        }
    }
    std::vector<KyFace> faces;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Vertices run along x in rows of four, so v + 4 is the vertex above v. Quad (1, 1)
            // has v = 5 and the corners 5, 6, 10, 9.
            const int v = y * 4 + x;
            const std::vector<int> corners = {v, v + 1, v + 5, v + 4};
            // The bottom row of three quads is group 0 and the two rows above are group 1. The UV
            // indices are the vertex indices, so no vertex needs two UVs.
            faces.push_back({corners, corners, y == 0 ? 0 : 1});
        }
    }
    const KyTSharedPointer<KyPolyMesh> mesh = kyMesh(points, uvs, faces);
    KyRenderRun run;
    run.addMaterials(2);
    run.render(mesh);
    EXPECT_EQ(run.renderer.events, QStringList({"set m0", "points 3", "unset m0", "set m1", "points 6", "unset m1"}));
    ASSERT_EQ(run.renderer.prims.size(), 2u);
    // Each primitive brings just the vertices its faces use: one row of quads touches 2 * 4 = 8,
    // two rows touch 3 * 4 = 12. The line of vertices between the groups goes out in both, so the
    // sum is 20 for a mesh of 16.
    EXPECT_EQ(run.renderer.prims[0].numPrimVerts, 8);
    EXPECT_EQ(run.renderer.prims[1].numPrimVerts, 12);
    for (const auto& prim : run.renderer.prims) {
        EXPECT_LE(prim.numPrimVerts, mesh->getNumVertices());
        EXPECT_EQ(prim.counts, std::vector<int>(prim.counts.size(), 4));
        // Each primitive vertex carries its mesh vertex's UV, with v turned over.
        for (int v = 0; v < prim.numPrimVerts; ++v) {
            // The grid spans 0 to 3, which makes a vertex's UV (x / 3, y / 3). Vertex (3, 1) has
            // UV (1, 1/3) and goes out as st (1, 2/3).
            EXPECT_FLOAT_EQ(prim.st[2 * v], prim.P[3 * v] / 3.0f);
            EXPECT_FLOAT_EQ(prim.st[2 * v + 1], 1.0f - prim.P[3 * v + 1] / 3.0f);
        }
    }
}

TEST_F(KyPolyShapeCase, FacesThatDisagreeGoOutOnTheirOwn)
{
    // The cube: eight shared vertices, one normal per face, stored top, bottom, then the sides.
    const std::vector<KyVec3> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<std::vector<int>> sides = {{4, 5, 6, 7}, {3, 2, 1, 0}, {0, 1, 5, 4},
                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<KyFace> cubeFaces;
    for (const auto& s : sides)
        cubeFaces.push_back({s, {0, 0, 0, 0}, 0});
    const KyTSharedPointer<KyPolyMesh> box = kyMesh(cube, {{0.25f, 0.75f}}, cubeFaces);
    // The normal indices are changed in place after the mesh is finished, so each quad q uses
    // normal q at its four corners. Without this step the faces would not disagree at their shared
    // vertices.
    KyQuad* quads = box->getQuadsPtr();
    ASSERT_EQ(box->getNumQuads(), 6);
    for (int q = 0; q < 6; ++q) {
        for (KyHalfEdge& c : quads[q].edges)
            c.normIdx = q;
    }
    {
        KyRenderRun run;
        run.addMaterials(1);
        run.render(box);
        // The top fixes vertices 4 to 7 with normal 0 and the bottom fixes 0 to 3 with normal 1.
        // They have no vertex in common, so both fit in the shared primitive. Each side then needs
        // two vertices of each with a normal of its own, so the four sides go out as single
        // polygons.
        EXPECT_EQ(run.renderer.events, QStringList({"set m0", "points 2", "polygon 4", "polygon 4", "polygon 4",
                                                    "polygon 4", "unset m0"}));
        ASSERT_EQ(run.renderer.prims.size(), 5u);
        // The top is stored first, so its four corners lead the shared primitive.
        EXPECT_EQ(kyCorners(run.renderer.prims[0]).mid(0, 4), QStringList({"0 0 1", "1 0 1", "1 1 1", "0 1 1"}));
        // The first side, vertices 0, 1, 5 and 4, keeps the order of its corners.
        EXPECT_EQ(kyCorners(run.renderer.prims[1]), QStringList({"0 0 0", "1 0 0", "1 0 1", "0 0 1"}));
        // UV (0.25, 0.75) goes out as st (0.25, 0.25), shared or not.
        for (const auto& prim : run.renderer.prims) {
            for (size_t k = 0; k < prim.st.size(); k += 2) {
                EXPECT_FLOAT_EQ(prim.st[k], 0.25f);
                EXPECT_FLOAT_EQ(prim.st[k + 1], 0.25f);
            }
        }
    }

    // A pentagon whose first vertex a triangle fixed with another UV: a fan of three triangles.
    const std::vector<KyVec3> pentagon = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {-1, -1, 0}};
    // The triangle comes first and fixes vertices 0, 5 and 4 with UV 1. The pentagon wants UV 0 at
    // vertices 0 and 4, so it cannot join the shared primitive.
    const KyTSharedPointer<KyPolyMesh> fan =
        kyMesh(pentagon, {{0, 0}, {1, 1}}, {{{0, 5, 4}, {1, 1, 1}, 0}, {{0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0}});
    KyRenderRun run;
    run.addMaterials(3);
    run.render(fan);
    // Materials beyond the mesh's groups get their set-up and tear-down with nothing between.
    EXPECT_EQ(run.renderer.events, QStringList({"set m0", "points 1", "polygon 3", "polygon 3", "polygon 3", "unset m0",
                                                "set m1", "unset m1", "set m2", "unset m2"}));
    ASSERT_EQ(run.renderer.prims.size(), 4u);
    // Five corners give 5 - 2 = 3 triangles around the pentagon's first vertex: 0 1 2, 0 2 3 and 0
    // 3 4. The cube's quads went out whole, so splitting is expected only for the larger face.
    EXPECT_EQ(kyCorners(run.renderer.prims[1]), QStringList({"0 0 0", "1 0 0", "2 1 0"}));
    EXPECT_EQ(kyCorners(run.renderer.prims[2]), QStringList({"0 0 0", "2 1 0", "1 2 0"}));
    EXPECT_EQ(kyCorners(run.renderer.prims[3]), QStringList({"0 0 0", "1 2 0", "0 1 0"}));
}

TEST_F(KyPolyShapeCase, OnlyPolygonMeshesAreRendered)
{
    KyRenderRun run;
    run.addMaterials(1);
    KyRenderSettings settings(&run.renderer, nullptr);
    KyTestVertexMesh* points = kyTestMesh({{0, 0, 0}});
    // Holds the mesh for the length of the test.
    const KyTSharedPointer<KyVertexMesh> hold(points);
    run.shape->render(settings, points, nullptr);
    // Not even the material is set up, so the class of the mesh is checked before anything goes to
    // the renderer.
    EXPECT_TRUE(run.renderer.events.isEmpty());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// In a scene file

// A prop as a user's scene holds it: node, object and shape of that name, and a mesh "geometry"
// of count vertices joined in a fan of triangles.
KyNode* kyProp(const QString& name, int count)
{
    // A fan around vertex 0 has count - 2 triangles: 4 vertices give (0, 1, 2) and (0, 2, 3). The
    // tests recognise a mesh by its vertex count, so props to be told apart need different counts.
    KyPolyMeshBuild b(count);
    for (int i = 1; i + 1 < count; ++i)
        b.face({0, i, i + 1});
    b.mesh->finishEdit();
    // The mesh's file takes its name from this, as in plain/plain/geometry.kso.
    b.mesh->setObjectName(QStringLiteral("geometry"));
    auto* shape = new KyPolyShape();
    shape->setObjectName(name);
    shape->setPolyMesh(b.mesh);
    KyNode* node = kyNodeWith(shape);
    node->setObjectName(name);
    node->setLabel(name);
    node->getObject()->setObjectName(name);
    return node;
}

// The vertex counts of the meshes of the scene's props, in node order.
std::vector<int> kyPropVertexCounts()
{
    // Nodes without an object, a shape or a polygon mesh are passed over, so other nodes in the
    // scene do not disturb the result. Only an object's first shape is looked at, which is enough
    // for what kyProp() builds.
    std::vector<int> counts;
    for (int i = 0; i < kyScene->getNumNodes(); ++i) {
        const KyObject* object = kyScene->getNode(i)->getObject();
        const auto* shape = object && object->getNumShapes() > 0 ? qobject_cast<KyPolyShape*>(object->getShape(0)) : nullptr;
        if (shape && shape->getPolyMesh())
            counts.push_back(shape->getPolyMesh()->getNumVertices());
    }
    return counts;
}

// Saves a new scene of those props into file and empties the scene again, so that nothing of it
// stays in memory.
unsigned int kySavePropScene(const QString& file, const std::vector<std::pair<QString, int>>& props)
{
    kyScene->clear();
    for (const auto& [name, count] : props)
        kyScene->addNode(kyProp(name, count));
    // The result is kept across the clearing, so the caller still sees whether the save worked,
    // with 0 for success.
    const unsigned int result = kyScene->saveScene(file);
    kyScene->clear();
    return result;
}

// The assets below the content folder, relative to it.
QStringList kyContentAssets()
{
    const QString content = QDir::cleanPath(KyAppTest::home() + QStringLiteral("/content"));
    QStringList files;
    for (QDirIterator it(content, {QStringLiteral("*.kso")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        files << QDir(content).relativeFilePath(it.next());
    // The directory iterator promises no order, so the list is sorted before tests compare it.
    files.sort();
    return files;
}

// Two unrelated scenes, each with its own prop "plain", saved one after the other in either
// order: neither save changes what the other scene reads back.
TEST_F(KyPolyShapeCase, OneScenesSaveNeverChangesWhatAnotherSceneReads)
{
    const QString content = QDir::cleanPath(KyAppTest::home() + QStringLiteral("/content"));
    // The scene files lie in folders of their own, but both scenes store their meshes under the
    // same content folder, where the two props named \"plain\" would want the same file.
    const QString a = KyPropertyTestFiles::path(QStringLiteral("one/a.kav"));
    const QString b = KyPropertyTestFiles::path(QStringLiteral("two/b.kav"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(a).path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(b).path()));
    const QString plain = QStringLiteral("plain");
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A, then B" : "B, then A");
        // Each order starts without the assets of the one before, otherwise the second pass would
        // find two files already there. removeRecursively() also returns true when the folder does
        // not exist yet, as may be the case the first time.
        ASSERT_TRUE(QDir(content + QStringLiteral("/plain")).removeRecursively());
        if (aFirst) {
            // The counts 4 and 7 mark whose mesh is read back.
            ASSERT_EQ(kySavePropScene(a, {{plain, 4}}), 0u);
            ASSERT_EQ(kySavePropScene(b, {{plain, 7}}), 0u);
        } else {
            ASSERT_EQ(kySavePropScene(b, {{plain, 7}}), 0u);
            ASSERT_EQ(kySavePropScene(a, {{plain, 4}}), 0u);
        }
        // The first save takes geometry.kso. The second finds that name in use by another scene's
        // mesh and takes geometry2.kso, whichever scene it is.
        EXPECT_EQ(kyContentAssets(), QStringList({QStringLiteral("plain/plain/geometry.kso"),
                                                  QStringLiteral("plain/plain/geometry2.kso")}));
        for (const auto& [file, count] : {std::pair{a, 4}, std::pair{b, 7}}) {
            // The scene is emptied before each load, so the meshes come from the files and not
            // from the scene loaded before.
            kyScene->clear();
            ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u) << file.toStdString();
            EXPECT_EQ(kyPropVertexCounts(), std::vector<int>({count})) << file.toStdString();
        }
        kyScene->clear();
    }

    // The same scene saved again, also under another name, writes its own assets again and no
    // new ones.
    ASSERT_TRUE(QDir(content + QStringLiteral("/plain")).removeRecursively());
    kyScene->addNode(kyProp(plain, 5));
    ASSERT_EQ(kyScene->saveScene(a), 0u);
    const QStringList once = kyContentAssets();
    ASSERT_EQ(once, QStringList({QStringLiteral("plain/plain/geometry.kso")}));
    const KyNode* node = kyScene->findNode(plain);
    ASSERT_NE(node, nullptr);
    const KyObject* object = node->getObject();
    KyPolyMesh* mesh = qobject_cast<KyPolyShape*>(object->getShape(0))->getPolyMesh();
    // A fifth vertex became a sixth, which gives the mesh on disk and the one in memory different
    // counts. The edit has to be closed with finishEdit() before the change is checked and saved.
    mesh->beginEdit();
    mesh->addVertex(9.0f, 9.0f, 9.0f);
    mesh->finishEdit();
    ASSERT_TRUE(mesh->hasChanged());
    ASSERT_EQ(kyScene->saveScene(a), 0u);
    // Saving under another name also reuses the mesh's file, because the mesh in memory is already
    // tied to it.
    ASSERT_EQ(kyScene->saveScene(b), 0u);
    EXPECT_EQ(kyContentAssets(), once);
    kyScene->clear();
    ASSERT_EQ(kyScene->loadScene(b, KyScene::OpenNew), 0u);
    // Scene b was never saved with this mesh before, yet it reads 5 + 1 = 6 vertices from the one
    // asset, so the edited mesh was written over the old one.
    EXPECT_EQ(kyPropVertexCounts(), std::vector<int>({6})) << "the second save replaced the scene's own asset";
    kyScene->clear();
}

// Props without names would all be named by the same empty names: each keeps a file of its own.
TEST_F(KyPolyShapeCase, UnnamedMeshesStayApart)
{
    const QString file = KyPropertyTestFiles::path(QStringLiteral("unnamed.kav"));
    kyScene->clear();
    for (const int count : {4, 7}) {
        KyNode* node = kyProp(QString(), count);
        // kyProp() names the mesh \"geometry\" in any case, so that name has to be taken away
        // afterwards.
        qobject_cast<KyPolyShape*>(node->getObject()->getShape(0))->getPolyMesh()->setObjectName(QString());
        kyScene->addNode(node);
    }
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    kyScene->clear();
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    std::vector<int> counts = kyPropVertexCounts();
    // Sorted, so the check is about both meshes coming back and not about the order of the nodes.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, std::vector<int>({4, 7}));
    kyScene->clear();
}

// A name longer than a file name may be, or one that escapes to more than that, still saves: its
// file and folder names are shortened, apart from each other, and the object keeps its name.
TEST_F(KyPolyShapeCase, EveryNameCanBeSaved)
{
    const QString content = QDir::cleanPath(KyAppTest::home() + QStringLiteral("/content"));
    const QString file = KyPropertyTestFiles::path(QStringLiteral("long.kav"));
    const QString zs(300, QLatin1Char('Z'));
    // Short enough as it stands, but a slash cannot be part of a file name and has to be escaped,
    // which makes the name longer.
    const QString slashes(70, QLatin1Char('/'));
    // Alike in their first 250 characters: shortened, they must still differ.
    const QString zsToo = QString(299, QLatin1Char('Z')) + QLatin1Char('Y');
    // Different counts for the three props, so a file shared by two of them would show when the
    // scene is read back.
    ASSERT_EQ(kySavePropScene(file, {{zs, 4}, {slashes, 5}, {zsToo, 6}}), 0u);
    const QStringList assets = kyContentAssets();
    EXPECT_EQ(assets.size(), 3) << assets.join(' ').toStdString();
    // Folders are checked along with files, since the names of objects and shapes become folders.
    // The limit of 255 is counted in bytes, hence the UTF-8 size and not the number of characters.
    for (QDirIterator it(content, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString entry = QFileInfo(it.next()).fileName();
        EXPECT_LE(entry.toUtf8().size(), 255) << entry.toStdString();
    }
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    EXPECT_EQ(kyPropVertexCounts(), std::vector<int>({4, 5, 6}));
    for (const auto& [name, count] : {std::pair{zs, 4}, std::pair{slashes, 5}, std::pair{zsToo, 6}}) {
        // The lookup uses the full name. The long names differ only in their last character, so a
        // name cut short in the scene would not be found or would find the wrong node.
        const KyNode* node = kyScene->findNode(name);
        ASSERT_NE(node, nullptr) << count;
        ASSERT_NE(node->getObject(), nullptr);
        EXPECT_EQ(node->getObject()->objectName(), name);
        EXPECT_EQ(node->getObject()->getShape(0)->objectName(), name);
    }
    kyScene->clear();
}

TEST_F(KyPolyShapeCase, ASceneKeepsItsMeshesUVSetsAndWorldModifiers)
{
    // Not const, because the test has to let go of this pointer before it loads the scene again.
    KyTSharedPointer<KyPolyMesh> mesh =
        kyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
               {{{0, 1, 2}, {0, 1, 2}, 0}, {{1, 3, 2}, {1, 3, 2}, 0}});
    auto* extra = new KyVertexMap(KyMap::FLOAT2_MAP);
    extra->setObjectName(QStringLiteral("B"));
    extra->setLabel(QStringLiteral("B"));
    for (int v = 0; v < 4; ++v) {
        // The u value differs for each vertex, 0, 0.25, 0.5 and 0.75, so a set that came back in
        // another order or with the base UVs would be noticed.
        const float uv[2] = {0.25f * v, 0.5f};
        extra->appendPnt2Value(uv);
    }
    mesh->addUVSet(extra);
    mesh->setObjectName(QStringLiteral("tile"));
    auto* shape = new KyPolyShape();
    shape->setObjectName(QStringLiteral("body"));
    shape->setPolyMesh(mesh);
    KyNode* node = kyNodeWith(shape);
    node->setObjectName(QStringLiteral("Tile"));
    node->setLabel(QStringLiteral("Tile"));
    kyScene->addNode(node);
    for (const char* name : {"wind", "gravity"}) {
        auto* world = new KyTestWSModifier();
        world->setObjectName(QString::fromLatin1(name));
        ASSERT_EQ(kyScene->addWSModifier(world), 0u);
    }

    const QString scene = KyPropertyTestFiles::path(QStringLiteral("tile.kav"));
    ASSERT_EQ(kyScene->saveScene(scene), 0u);
    const QString content = QDir::cleanPath(KyAppTest::home() + QStringLiteral("/content"));
    QStringList written;
    // The search covers the whole home folder and not just content, so a mesh file written in the
    // wrong place is found and fails the check.
    for (QDirIterator it(KyAppTest::home(), {QStringLiteral("*.kso"), QStringLiteral("*.ksv")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = QDir::cleanPath(it.next());
        EXPECT_TRUE(file.startsWith(content + QLatin1Char('/'))) << file.toStdString();
        written << QFileInfo(file).suffix();
    }
    EXPECT_TRUE(written.contains(QStringLiteral("kso"))) << written.join(' ').toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("ksv"))) << written.join(' ').toStdString();

    // The path is taken while the mesh is still held, for the lookup after the scene is emptied.
    const QString meshFile = mesh->getFullFilename();
    // This has to come before the find() below: the test's own pointer would keep the mesh in
    // memory, and the load could then be answered without reading the file.
    mesh = nullptr;
    kyScene->clear();
    ASSERT_EQ(KyStorable::find(meshFile), nullptr) << "cleared: the mesh is read again from its file";
    ASSERT_EQ(kyScene->loadScene(scene, KyScene::OpenNew), 0u);
    KyNode* loaded = kyScene->findNode(QStringLiteral("Tile"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->getObject(), nullptr);
    ASSERT_EQ(loaded->getObject()->getNumShapes(), 1);
    auto* loadedShape = qobject_cast<KyPolyShape*>(loaded->getObject()->getShape(0));
    ASSERT_NE(loadedShape, nullptr);
    const KyPolyMesh* loadedMesh = loadedShape->getPolyMesh();
    ASSERT_NE(loadedMesh, nullptr);
    EXPECT_EQ(loadedMesh->getNumTris(), 2);
    EXPECT_EQ(loadedMesh->getNumVertices(), 4);
    // The base set at index 0 and the added one at index 1.
    ASSERT_EQ(loadedMesh->getNumUVSets(), 2);
    const KyVertexMap* set = loadedMesh->getUVSet(1);
    EXPECT_EQ(set->getLabel(), QStringLiteral("B"));
    ASSERT_EQ(set->getNumValues(), 4);
    // Vertex 3 was given 0.25 * 3 = 0.75.
    EXPECT_FLOAT_EQ(set->getPnt2Value(3)[0], 0.75f);
    EXPECT_FLOAT_EQ(set->getPnt2Value(3)[1], 0.5f);

    // Checked before the two lookups by index that follow, which rely on both modifiers being
    // there.
    ASSERT_EQ(kyScene->getNumWSModifiers(), 2) << "the world-space modifiers came back, in their order";
    EXPECT_EQ(kyScene->getWSModifier(0)->objectName(), QStringLiteral("wind"));
    EXPECT_EQ(kyScene->getWSModifier(1)->objectName(), QStringLiteral("gravity"));
    EXPECT_NE(qobject_cast<KyTestWSModifier*>(kyScene->getWSModifier(0)), nullptr);
}
