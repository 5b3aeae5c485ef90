// Index lists, vertex groups and the face groups' lists and edge queries over face records.
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "kymessagecatcher.h"
#include "kyshapestestclasses.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kyindexlist.h"
#include "shapes/kyvertexgroup.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int> kyTestIndices(const KyIndexList& list)
{
    return std::vector<int>(list.getIndicesPtr(), list.getIndicesPtr() + list.count());
}

// The array parameter ties the number of corners to the record's size. Only the vertex indices are
// set; the other edge fields stay as the record's construction left them.
template <int N>
KyTFaceRecord<N> kyTestFace(const int (&corners)[N])
{
    KyTFaceRecord<N> face;
    for (int i = 0; i < N; ++i)
        face.edges[i].vertIdx = corners[i];
    return face;
}

KyTriangle kyTestTri(int a, int b, int c)
{
    KyTriangle t;
    // The cast assigns the face record part of the triangle alone, so anything the triangle type
    // adds keeps its constructed value.
    static_cast<KyTFaceRecord<3>&>(t) = kyTestFace<3>({a, b, c});
    return t;
}

std::vector<int> kyTestSorted(const KyTSortedArray<int>& a)
{
    std::vector<int> out;
    for (int i = 0; i < a.count(); ++i)
        out.push_back(a[i]);
    return out;
}

} // namespace

TEST(KyIndexList, AddKeepsASortedSetAndRemoveComponentRenumbers)
{
    KyIndexList list;
    for (int v : {9, 5, 2, 5, 9})
        list.addIndex(v);
    EXPECT_EQ(kyTestIndices(list), (std::vector<int>{2, 5, 9}));

    struct Case
    {
        int removed;
        bool found;
        std::vector<int> after;
    };
    // Removing a component drops its index if the list has it and lowers the greater ones by one
    // in either case. Removing 4 from 2, 5, 9 returns false and still gives 2, 4, 8, while
    // removing 10 changes nothing.
    const Case cases[] = {
        {5, true, {2, 8}},
        {4, false, {2, 4, 8}},
        {9, true, {2, 5}},
        {1, false, {1, 4, 8}},
        {10, false, {2, 5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        KyIndexList l;
        for (int v : {2, 5, 9})
            l.addIndex(v);
        EXPECT_EQ(l.removeComponent(c.removed), c.found);
        EXPECT_EQ(kyTestIndices(l), c.after);
    }

    // Removing an index, unlike removing a component, leaves the others as they are: 9 stays 9.
    EXPECT_TRUE(list.removeIndex(5));
    EXPECT_FALSE(list.removeIndex(5));
    EXPECT_EQ(kyTestIndices(list), (std::vector<int>{2, 9}));
    KyMessageCatcher catcher;
    // The list has two entries, so position 7 is out of range: the read warns and returns the
    // first entry.
    EXPECT_EQ(list.getIndex(7), 2);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyTSortedArray::operator[]")});

    // The returned pointer is the list's own storage for three entries. The caller fills it in
    // ascending order, since adding 5 afterwards finds its place by that order.
    int* fill = list.setCount(3);
    fill[0] = 1;
    fill[1] = 4;
    fill[2] = 6;
    list.addIndex(5);
    EXPECT_EQ(kyTestIndices(list), (std::vector<int>{1, 4, 5, 6}));
    // The copy has its own entries, so clearing the original does not touch it.
    const KyIndexList copy = list;
    list.clear();
    EXPECT_EQ(kyTestIndices(copy), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(list.count(), 0);
}

// A group read face by face gets its indices in order, a million of them for a large mesh: the
// list keeps one sorted set however its indices come, and its storage moves a few times as it
// fills rather than once per block.
TEST(KyIndexList, ALongListFilledInOrderMovesItsStorageRarely)
{
    KyIndexList list;
    constexpr int n = 100000;
    int moves = 0;
    const int* storage = nullptr;
    for (int i = 0; i < n; i += 2) {
        list.addIndex(i);
        // A changed address counts as one move, the first allocation included; growth in place
        // would not be seen. Storage that doubled from one entry would pass the 50000 even numbers
        // after 16 doublings, while growth by a fixed block would need far more moves.
        if (list.getIndicesPtr() != storage) {
            storage = list.getIndicesPtr();
            ++moves;
        }
    }
    EXPECT_LT(moves, 20) << "the storage grows by its size, not by one block";
    // The last again, then the odd ones from the top down, then some of each again.
    list.addIndex(n - 2);
    // 99999 still goes to the end, but the odd numbers after it land between two even ones, so
    // this loop tests insertion inside the list.
    for (int i = n - 1; i > 0; i -= 2)
        list.addIndex(i);
    for (int i : {0, 1, 50000, n - 1})
        list.addIndex(i);
    // The 50000 even and 50000 odd numbers make exactly n, as repeated ones add nothing. The
    // assertion also keeps the reads below in range.
    ASSERT_EQ(list.count(), n);
    bool ascending = true;
    for (int i = 0; i < n; ++i)
        ascending = ascending && list.getIndex(i) == i;
    // One flag gathers the result, so a wrong list gives a single failure instead of up to 100000.
    EXPECT_TRUE(ascending);
}

TEST(KyVertexGroup, AGroupWithoutOwnerWarnsAndExists)
{
    KyMessageCatcher catcher;
    // The catcher has to exist before the group, because the warning comes from the constructor. A
    // group without an owner still takes a name and indices.
    KyVertexGroup group(nullptr, QStringLiteral("hip"));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL owner specifed in KyVertexGroup::KyVertexGroup()")});
    EXPECT_EQ(group.objectName(), QStringLiteral("hip"));
    group.addIndex(3);
    EXPECT_EQ(group.count(), 1);

    // The mesh is declared before the groups that name it as owner, so it outlives them.
    KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
    KyVertexGroup owned(mesh.getPointer(), QStringLiteral("arm"));
    owned.addIndex(4);
    const KyVertexGroup copy(owned);
    EXPECT_EQ(copy.getOwner(), mesh.getPointer());
    EXPECT_EQ(copy.objectName(), QStringLiteral("arm"));
    EXPECT_EQ(kyTestIndices(copy), std::vector<int>{4});
}

TEST(KyFaceGroup, ListsAndRemovalsWithAndWithoutRenumbering)
{
    KyMessageCatcher catcher;
    KyFaceGroup group(nullptr, QStringLiteral("skin"));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL owner specifed in KyFaceGroup::KyFaceGroup()")});
    for (int t : {3, 7, 1})
        group.addTri(t);
    group.addQuad(2);
    group.addPoly(0);
    EXPECT_EQ(group.getNumFaces(), 5);
    // The argument is a position in the sorted list, not a triangle number: 3, 7, 1 are kept as 1,
    // 3, 7, so position 0 holds 1.
    EXPECT_EQ(group.getTri(0), 1);
    EXPECT_FALSE(group.removeTri(4));
    EXPECT_EQ(group.getNumTris(), 3);
    // With renumbering, taking out 3 turns 7 into 6 and leaves 1, 6. The later removal of 6
    // without it leaves 1 as it was.
    EXPECT_TRUE(group.removeTri(3, true));
    EXPECT_EQ(kyTestIndices(*group.getTrisList()), (std::vector<int>{1, 6}));
    EXPECT_TRUE(group.removeTri(6));
    EXPECT_EQ(kyTestIndices(*group.getTrisList()), std::vector<int>{1});

    group.setUseVBORendering(true);
    // The 4 does not create entries: after one append the group reports a count of 1.
    KyTArray<KyPrimIndexBuffer> buffers(4);
    buffers.append(KyPrimIndexBuffer());
    group.setPrimIndexBuffers(buffers);
    EXPECT_EQ(group.getPrimIndexBuffers().count(), 1);
    const KyFaceGroup copy(group);
    EXPECT_EQ(copy.objectName(), QStringLiteral("skin"));
    EXPECT_TRUE(copy.getUseVBORendering());
    // One triangle, one quad and one polygon are left at the time of the copy, and the copy keeps
    // them when the original is emptied.
    EXPECT_EQ(copy.getNumFaces(), 3);
    EXPECT_EQ(copy.getPrimIndexBuffers().count(), 0) << "a copy starts without index buffers";
    group.removeAllFaces();
    EXPECT_EQ(group.getNumFaces(), 0);
    EXPECT_EQ(copy.getNumFaces(), 3);
}

TEST(KyFaceGroup, EdgesCountTheFaceSidesOnThemAndFindTheBoundary)
{
    // The third triangle is in none of the groups, so its vertices 7, 8 and 9 must not turn up in
    // a result.
    const KyTriangle tris[] = {kyTestTri(0, 1, 2), kyTestTri(2, 1, 3), kyTestTri(7, 8, 9)};
    KyQuad quad;
    static_cast<KyTFaceRecord<4>&>(quad) = kyTestFace<4>({0, 1, 2, 3});
    KyHalfEdge pentagon[5];
    for (int i = 0; i < 5; ++i)
        pentagon[i].vertIdx = 10 + i;
    KyPolygon poly;
    // The polygon points at the local array, which therefore has to last as long as the polygon is
    // read.
    poly.edges = pentagon;
    poly.numEdges = 5;

    struct Case
    {
        const char* name;
        std::vector<int> tris;
        std::vector<int> quads;
        std::vector<int> polys;
        std::vector<std::vector<int>> edges; // vertex 1, vertex 2, count
        std::vector<int> boundary;
    };
    // Edges are listed with the smaller vertex first and in ascending order, so the pentagon's
    // closing side from 14 to 10 is (10, 14). Triangles 0, 1, 2 and 2, 1, 3 both have the side (1,
    // 2), which gets count 2. Vertices 1 and 2 are boundary vertices all the same, as they also
    // end sides counted once.
    const Case cases[] = {
        {"two triangles sharing (1, 2)",
         {0, 1},
         {},
         {},
         {{0, 1, 1}, {0, 2, 1}, {1, 2, 2}, {1, 3, 1}, {2, 3, 1}},
         {0, 1, 2, 3}},
        {"one quad", {}, {0}, {}, {{0, 1, 1}, {0, 3, 1}, {1, 2, 1}, {2, 3, 1}}, {0, 1, 2, 3}},
        {"a pentagon", {}, {}, {0}, {{10, 11, 1}, {10, 14, 1}, {11, 12, 1}, {12, 13, 1}, {13, 14, 1}},
         {10, 11, 12, 13, 14}},
    };
    // The record pairs an array with its length for triangles, quads and polygons in turn; a
    // group's indices are positions in these arrays.
    const KyFaceGroup::Faces faces{tris, 3, &quad, 1, &poly, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyFaceGroup group(nullptr, QStringLiteral("g"));
        for (int t : c.tris)
            group.addTri(t);
        for (int q : c.quads)
            group.addQuad(q);
        for (int p : c.polys)
            group.addPoly(p);
        KyTSortedArray<KyIndexedVertexPair> edges;
        group.getEdges(faces, edges);
        std::vector<std::vector<int>> got;
        for (int i = 0; i < edges.count(); ++i)
            got.push_back({edges[i].vertex1, edges[i].vertex2, edges[i].count});
        EXPECT_EQ(got, c.edges);
        KyTSortedArray<int> boundary;
        group.getBoundaryVertices(faces, boundary);
        EXPECT_EQ(kyTestSorted(boundary), c.boundary);
        // The two numbers agree because none of these shapes has an inner vertex. A new case with
        // one would need its own expected count.
        EXPECT_EQ(group.getNumVerts(faces), int(c.boundary.size()));
    }

    // The shared edge names the face of its run's first pair; a face group without faces leaves
    // the caller's list as it was.
    KyFaceGroup both(nullptr, QStringLiteral("g"));
    both.addTri(0);
    both.addTri(1);
    KyTSortedArray<KyIndexedVertexPair> edges;
    both.getEdges(faces, edges);
    ASSERT_EQ(edges.count(), 5);
    // Either triangle may be named for the shared edge, so the test must not rely on one of them.
    EXPECT_TRUE(edges[2].face == 0 || edges[2].face == 1);
    EXPECT_EQ(edges[3].face, 1) << "(1, 3) comes from the second triangle only";
    KyFaceGroup empty(nullptr, QStringLiteral("none"));
    empty.getEdges(faces, edges);
    EXPECT_EQ(edges.count(), 5);
    KyTSortedArray<int> vertices;
    // The 42 belongs to no face. It shows that the query merges into the caller's list instead of
    // replacing it.
    vertices.add(42);
    empty.getVertices(faces, vertices);
    EXPECT_EQ(kyTestSorted(vertices), std::vector<int>{42});
    both.getVertices(faces, vertices);
    EXPECT_EQ(kyTestSorted(vertices), (std::vector<int>{0, 1, 2, 3, 42}));
}

// A strip of quads whose corners come in no order: the group's vertices are each corner vertex
// once, ascending, with the entries the list held before.
TEST(KyFaceGroup, VerticesOfAGroupWhoseCornersComeInNoOrder)
{
    constexpr int quads = 300;
    std::vector<KyQuad> strip(quads);
    KyFaceGroup group(nullptr, QStringLiteral("strip"));
    std::set<int> expected{-5, -1, 100000};
    for (int i = 0; i < quads; ++i) {
        // The strip's bottom row counts up, its top row down, and every third quad is skipped.
        const int a = i;
        const int b = i + 1;
        // For quad 0 the corners a, b, c, d are 0, 1, 600, 601, and for quad 299 they are 299,
        // 300, 301, 302. The bottom row thus uses 0 to 300 and the top row 301 to 601, with no
        // number in both.
        const int c = 2 * quads + 1 - (i + 1);
        const int d = 2 * quads + 1 - i;
        // The record is filled even for a skipped quad, because the group's indices are positions
        // in this array.
        static_cast<KyTFaceRecord<4>&>(strip[size_t(i)]) = kyTestFace<4>({c, a, d, b});
        if (i % 3 == 2)
            continue;
        group.addQuad(i);
        expected.insert({a, b, c, d});
    }
    const KyFaceGroup::Faces faces{nullptr, 0, strip.data(), quads, nullptr, 0};
    KyTSortedArray<int> vertices;
    for (int v : {100000, -5, -1})
        vertices.add(v);
    group.getVertices(faces, vertices);
    EXPECT_EQ(kyTestSorted(vertices), std::vector<int>(expected.begin(), expected.end()));
    // The three entries put in beforehand are not the group's, so they are taken off. Most corners
    // of skipped quads are shared with kept neighbours; 300 and 301 belong to the skipped last
    // quad alone, which leaves 600 vertices.
    EXPECT_EQ(group.getNumVerts(faces), int(expected.size()) - 3);
}

TEST(KyIndexedVertexPair, OrderAndEqualityByTheVerticesOnly)
{
    // The constructor puts the smaller vertex first, so the two directions of one side give equal
    // pairs.
    KyIndexedVertexPair a(5, 2);
    EXPECT_EQ(a.vertex1, 2);
    EXPECT_EQ(a.vertex2, 5);
    EXPECT_EQ(a.count, 1);
    KyIndexedVertexPair b;
    b.setVerts(2, 5);
    b.count = 4;
    b.face = 9;
    // Count and face differ here and are ignored, which lets sides from different faces compare as
    // the same edge.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(KyIndexedVertexPair(1, 9) < a);
    // With equal first vertices the second decides: (2, 4) comes before (2, 5).
    EXPECT_TRUE(KyIndexedVertexPair(2, 4) < a);
}
