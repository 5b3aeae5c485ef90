// The polygon sorter: the tree it files polygons into, with the splits, the order it finds for an
// eye, the materials and vertex layouts it draws with, what blending it in that order looks like
// on Mesa, and a tree as deep as it has faces on a thread with a small stack.
#include "kyglfixture.h"
#include "kymessagecatcher.h"

#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "opengl/kybspface.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kypolysorter.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtCore/QThread>

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// One face of a test mesh: its corners, each with its own normal and UV.
struct KyCorner
{
    KyVec3 position;
    KyVec3 normal = KyVec3(0.0f, 0.0f, 1.0f);
    std::array<float, 2> uv = {0.0f, 0.0f};
};
using KyFace = std::vector<KyCorner>;

// A mesh of the faces, each corner a vertex and a UV of its own, all in material group 0.
KyTSharedPointer<KyPolyMesh> kyMesh(const std::vector<KyFace>& faces)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->beginEdit(false);
    mesh->activateMaterial(0);
    int next = 0;
    for (const KyFace& face : faces) {
        for (const KyCorner& corner : face) {
            mesh->addVertex(corner.position.x, corner.position.y, corner.position.z);
            mesh->getUVs()->appendPnt2Value(corner.uv.data());
        }
        mesh->startFace();
        for (size_t k = 0; k < face.size(); ++k)
            mesh->addFaceEdge(next + int(k), next + int(k));
        mesh->finishFace();
        next += int(face.size());
    }
    mesh->finishEdit();
    auto vertices = std::make_shared<std::vector<int>>();
    auto normals = std::make_shared<std::vector<KyPnt3>>();
    for (const KyFace& face : faces) {
        for (const KyCorner& corner : face) {
            vertices->push_back(int(vertices->size()));
            normals->push_back(KyPnt3(corner.normal.x, corner.normal.y, corner.normal.z));
        }
    }
    mesh->setVertexNormals(vertices, normals);
    return mesh;
}

// A square of side 2 × half about (0, 0, z), facing +Z (counter-clockwise seen from there).
KyFace kySquare(float z, float half = 1.0f)
{
    return {{KyVec3(-half, -half, z)}, {KyVec3(half, -half, z)}, {KyVec3(half, half, z)}, {KyVec3(-half, half, z)}};
}

// Writes down each time its state is set and unset while drawing, by name.
class KyRecordingMaterial : public KyMaterial
{
public:
    KyRecordingMaterial(const QString& name, QStringList* calls, QColor color = Qt::white, double opacity = 0.5)
        : m_name(name), m_calls(calls), m_color(color), m_opacity(opacity)
    {
    }
    QColor getDiffuseColor() const override { return m_color; }
    double getBaseOpacity() const override { return m_opacity; }
    bool isOpaque() const override { return false; }

protected:
    void setGLMat(const KyDrawStyle& style) const override
    {
        if (m_calls)
            *m_calls << QStringLiteral("set ") + m_name;
        KyMaterial::setGLMat(style);
    }
    void unsetGLMat(const KyDrawStyle& style) const override
    {
        if (m_calls)
            *m_calls << QStringLiteral("unset ") + m_name;
        KyMaterial::unsetGLMat(style);
    }

private:
    QString m_name;
    QStringList* m_calls;
    QColor m_color;
    double m_opacity;
};

void kyAdd(KyPolySorter& sorter, const std::vector<KyFace>& faces, KyMaterial* material)
{
    const KyTSharedPointer<KyPolyMesh> mesh = kyMesh(faces);
    sorter.addPolygons(mesh.getPointer(), mesh->getMaterialGroup(0), material);
}

// The sorted faces' z at their first corner, in order.
std::vector<float> kySortedDepths(const KyPolySorter& sorter)
{
    std::vector<float> depths;
    for (int i = 0; i < sorter.getNumSorted(); ++i)
        depths.push_back(sorter.getSorted(i)->positions[2]);
    return depths;
}

std::vector<float> kyValues(const float* values, int count)
{
    return std::vector<float>(values, values + count);
}

} // namespace

TEST(KyPolySorter, AnEmptySorterSortsToNothing)
{
    KyPolySorter sorter;
    sorter.doSort(KyVec3(0, 0, 10));
    EXPECT_EQ(sorter.getNumPolygons(), 0);
    EXPECT_EQ(sorter.getNumSorted(), 0);
    EXPECT_EQ(sorter.getSorted(0), nullptr);
}

TEST(KyPolySorter, TwoParallelQuadsAreSortedFartherFirstFromEitherSide)
{
    struct Case
    {
        const char* what;
        float first, second;
        float eye;
        std::vector<float> order;
    };
    const Case cases[] = {
        {"near one filed first, eye in front", 0.0f, -10.0f, 50.0f, {-10.0f, 0.0f}},
        {"far one filed first, eye in front", -10.0f, 0.0f, 50.0f, {-10.0f, 0.0f}},
        {"near one filed first, eye behind", 0.0f, -10.0f, -50.0f, {0.0f, -10.0f}},
        {"far one filed first, eye behind", -10.0f, 0.0f, -50.0f, {0.0f, -10.0f}},
        {"eye between them", 0.0f, -10.0f, -5.0f, {0.0f, -10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));
        KyPolySorter sorter;
        kyAdd(sorter, {kySquare(c.first), kySquare(c.second)}, material.getPointer());
        sorter.doSort(KyVec3(0.0f, 0.0f, c.eye));
        EXPECT_EQ(sorter.getNumPolygons(), 2);
        EXPECT_EQ(kySortedDepths(sorter), c.order);
        // Sorting again for another eye rebuilds the order from the tree.
        sorter.doSort(KyVec3(0.0f, 0.0f, -c.eye));
        EXPECT_EQ(sorter.getNumSorted(), 2);
        EXPECT_EQ(kySortedDepths(sorter).front(), c.order.back());
    }
}

TEST(KyPolySorter, ATriangleAcrossAPlaneIsCutIntoABackTriangleAndAFrontQuad)
{
    KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));
    KyPolySorter sorter;
    // Distances -1, +1, +1 from the plane z = 0 of the square filed first.
    const KyFace triangle = {{KyVec3(0, 0, -1), KyVec3(1, 0, 0), {0.0f, 0.0f}},
                             {KyVec3(1, 0, 1), KyVec3(0, 1, 0), {1.0f, 0.0f}},
                             {KyVec3(0, 1, 1), KyVec3(0, 0, 1), {0.0f, 1.0f}}};
    // Triangles are filed before quads: the square comes in a call of its own, first.
    kyAdd(sorter, {kySquare(0.0f, 5.0f)}, material.getPointer());
    kyAdd(sorter, {triangle}, material.getPointer());
    EXPECT_EQ(sorter.getNumPolygons(), 3);
    // Seen from in front: the piece behind, the square, the piece in front.
    sorter.doSort(KyVec3(0, 0, 50));
    ASSERT_EQ(sorter.getNumSorted(), 3);
    const KyBSPFace* back = sorter.getSorted(0);
    const KyBSPFace* front = sorter.getSorted(2);
    ASSERT_EQ(back->numPoints, 3);
    ASSERT_EQ(front->numPoints, 4);
    // The cut runs through the middles of the edges from the corner behind (t = 0.5): from the
    // last corner to the first, and from the first to the second.
    EXPECT_EQ(kyValues(back->positions, 9), (std::vector<float>{0, 0.5f, 0, 0, 0, -1, 0.5f, 0, 0}));
    EXPECT_EQ(kyValues(back->normals, 9), (std::vector<float>{0.5f, 0, 0.5f, 1, 0, 0, 0.5f, 0.5f, 0}));
    EXPECT_EQ(kyValues(back->uvs, 6), (std::vector<float>{0, 0.5f, 0, 0, 0.5f, 0}));
    EXPECT_EQ(kyValues(front->positions, 12), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0, 1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(kyValues(front->normals, 12), (std::vector<float>{0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(kyValues(front->uvs, 8), (std::vector<float>{0, 0.5f, 0.5f, 0, 1, 0, 0, 1}));
    // Both pieces keep the plane of the triangle they were cut from.
    // (p1 - p0) x (p2 - p1) = (1, 0, 2) x (-1, 1, 0) = (-2, -2, 1), of length 3.
    for (const KyBSPFace* piece : {back, front}) {
        EXPECT_FLOAT_EQ(piece->normal[0], -2.0f / 3.0f);
        EXPECT_FLOAT_EQ(piece->normal[1], -2.0f / 3.0f);
        EXPECT_FLOAT_EQ(piece->normal[2], 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(piece->d, -1.0f / 3.0f);
    }
    // The square's own plane.
    EXPECT_EQ(kyValues(sorter.getSorted(1)->normal, 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(sorter.getSorted(1)->d, 0.0f);
}

TEST(KyPolySorter, PointsNearAPlaneCountAsOnItAndDecideTheSide)
{
    struct Case
    {
        const char* what;
        std::array<float, 3> distances;
        int polygons;
        // Where the triangle comes in the order seen from in front: before the square (behind it)
        // or after it.
        bool behind;
    };
    const Case cases[] = {
        {"all within 0.01 above", {0.005f, 0.01f, 0.009f}, 2, true},
        {"all within 0.01 below", {-0.005f, -0.01f, 0.0f}, 2, true},
        {"one on the plane between one behind and one in front", {-1.0f, 0.0f, 1.0f}, 2, false},
        {"all in front", {0.5f, 1.0f, 2.0f}, 2, false},
        {"all behind", {-0.5f, -1.0f, -2.0f}, 2, true},
        {"across between neighbours", {-1.0f, 1.0f, 0.0f}, 3, true},
        {"across between the last and the first only", {1.0f, 0.0f, -1.0f}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));
        KyPolySorter sorter;
        const KyFace triangle = {{KyVec3(0, 0, c.distances[0])}, {KyVec3(1, 0, c.distances[1])},
                                 {KyVec3(0, 1, c.distances[2])}};
        // Triangles are filed before quads: the square comes in a call of its own, first.
        kyAdd(sorter, {kySquare(0.0f, 5.0f)}, material.getPointer());
        kyAdd(sorter, {triangle}, material.getPointer());
        EXPECT_EQ(sorter.getNumPolygons(), c.polygons);
        sorter.doSort(KyVec3(0, 0, 50));
        ASSERT_EQ(sorter.getNumSorted(), c.polygons);
        // The square is the one face that starts at x = -5.
        int square = -1;
        for (int i = 0; i < sorter.getNumSorted(); ++i)
            if (sorter.getSorted(i)->positions[0] == -5.0f)
                square = i;
        ASSERT_GE(square, 0);
        // Behind it the triangle (or a piece of it) comes first.
        EXPECT_EQ(square > 0, c.behind);
    }
}

TEST(KyPolySorter, NullArgumentsAreWarnedAboutAndAddNothing)
{
    KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));
    const KyTSharedPointer<KyPolyMesh> mesh = kyMesh({kySquare(0.0f)});
    const KyTSharedPointer<KyPolyMesh> bare = kyMesh({kySquare(0.0f)});
    bare->setUVList(nullptr);
    ASSERT_EQ(bare->getUVs(), nullptr);
    struct Case
    {
        const KyPolyMesh* mesh;
        const KyFaceGroup* faces;
        const KyMaterial* material;
        const char* warning;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "NULL mesh pointer passed to KyPolySorter::addPolygons()"},
        {mesh.getPointer(), nullptr, nullptr, "NULL faces pointer passed to KyPolySorter::addPolygons()"},
        {mesh.getPointer(), mesh->getMaterialGroup(0), nullptr, "NULL material pointer passed to KyPolySorter::addPolygons()"},
        {bare.getPointer(), bare->getMaterialGroup(0), material.getPointer(),
         "NULL uv map pointer passed to KyPolySorter::addPolygons()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        KyPolySorter sorter;
        KyMessageCatcher catcher;
        sorter.addPolygons(c.mesh, c.faces, c.material);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(sorter.getNumPolygons(), 0);
    }
}

TEST(KyPolySorter, DegenerateFacesNeverCrashAndShortPiecesStillEnterTheTree)
{
    KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));
    {
        // First points on a line: a plane with no normal, on which everything lies.
        KyPolySorter sorter;
        const KyFace line = {{KyVec3(0, 0, 0)}, {KyVec3(1, 0, 0)}, {KyVec3(2, 0, 0)}, {KyVec3(1, 1, 0)}};
        kyAdd(sorter, {line, kySquare(1.0f), kySquare(-1.0f)}, material.getPointer());
        sorter.doSort(KyVec3(0, 0, 10));
        EXPECT_EQ(sorter.getNumSorted(), 3);
        EXPECT_EQ(kyValues(sorter.getSorted(2)->normal, 3), (std::vector<float>{0, 0, 0}));
    }
    {
        // A corner that is no number: the piece behind the square gets only two points.
        KyPolySorter sorter;
        const float nan = std::nanf("");
        const KyFace broken = {{KyVec3(0, 0, -1)}, {KyVec3(1, 0, 1)}, {KyVec3(nan, 0, 0)}};
        KyMessageCatcher catcher;
        kyAdd(sorter, {kySquare(0.0f, 5.0f)}, material.getPointer());
        kyAdd(sorter, {broken}, material.getPointer());
        EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Not enough pnts for new face!"))) << catcher.all().join('\n').toStdString();
        EXPECT_EQ(sorter.getNumPolygons(), 3);
        sorter.doSort(KyVec3(0, 0, 10));
        ASSERT_EQ(sorter.getNumSorted(), 3);
        EXPECT_EQ(sorter.getSorted(0)->numPoints, 2);
    }
}

namespace {

// The tree as its rules state it, one recursive step at a time: the faces in a list, the children
// by their places in it.
struct KyModelFace
{
    std::vector<float> positions, normals, uvs;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float d = 0.0f;
    quint32 material = 0;
    int front = -1, back = -1;

    int count() const { return int(positions.size() / 3); }
    float distance(const float* p) const { return normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2] - d; }
};

class KyModelTree
{
public:
    void add(const KyFace& corners, quint32 material)
    {
        KyModelFace face;
        face.material = material;
        for (const KyCorner& c : corners) {
            face.positions.insert(face.positions.end(), {c.position.x, c.position.y, c.position.z});
            face.normals.insert(face.normals.end(), {c.normal.x, c.normal.y, c.normal.z});
            face.uvs.insert(face.uvs.end(), {c.uv[0], c.uv[1]});
        }
        KyBSPFace plane;
        plane.numPoints = quint16(face.count());
        plane.positions = face.positions.data();
        plane.computePlane();
        std::copy(plane.normal, plane.normal + 3, face.normal);
        face.d = plane.d;
        m_faces.push_back(face);
        if (m_faces.size() > 1)
            insert(int(m_faces.size()) - 1, 0);
    }
    std::vector<const KyModelFace*> sort(const KyVec3& eye) const
    {
        std::vector<const KyModelFace*> order;
        if (!m_faces.empty())
            walk(0, eye, order);
        return order;
    }

private:
    void insert(int f, int n)
    {
        const KyModelFace& node = m_faces[size_t(n)];
        float m = 0.0f;
        bool front = false;
        for (int i = 0; i < m_faces[size_t(f)].count(); ++i) {
            const float s = node.distance(&m_faces[size_t(f)].positions[size_t(3 * i)]);
            if ((s < -0.01f && m > 0.0f) || (s > 0.01f && m < 0.0f)) {
                split(f, n);
                return;
            }
            if (s < -0.01f) {
                m = s;
            } else if (s > 0.01f) {
                m = s;
                front = true;
            } else {
                m = 0.0f;
            }
        }
        place(f, n, front);
    }
    void place(int f, int n, bool front)
    {
        const int child = front ? m_faces[size_t(n)].front : m_faces[size_t(n)].back;
        if (child < 0)
            (front ? m_faces[size_t(n)].front : m_faces[size_t(n)].back) = f;
        else
            insert(f, child);
    }
    void split(int f, int n)
    {
        const KyModelFace face = m_faces[size_t(f)];
        const KyModelFace& node = m_faces[size_t(n)];
        KyModelFace pieces[2];
        for (KyModelFace& piece : pieces) {
            piece.material = face.material;
            std::copy(face.normal, face.normal + 3, piece.normal);
            piece.d = face.d;
        }
        const auto put = [&](KyModelFace& piece, const KyVec3& p, const KyVec3& normal, float u, float v) {
            piece.positions.insert(piece.positions.end(), {p.x, p.y, p.z});
            piece.normals.insert(piece.normals.end(), {normal.x, normal.y, normal.z});
            piece.uvs.insert(piece.uvs.end(), {u, v});
        };
        const int count = face.count();
        const auto vec = [](const std::vector<float>& values, int i) { return KyVec3(values[size_t(3 * i)], values[size_t(3 * i + 1)], values[size_t(3 * i + 2)]); };
        const KyVec3 planeNormal(node.normal[0], node.normal[1], node.normal[2]);
        float previous = node.distance(&face.positions[size_t(3 * (count - 1))]);
        for (int i = 0; i < count; ++i) {
            const int a = i == 0 ? count - 1 : i - 1;
            const float s = node.distance(&face.positions[size_t(3 * i)]);
            if ((s < 0.0f && previous > 0.0f) || (s > 0.0f && previous < 0.0f)) {
                const KyVec3 A = vec(face.positions, a), B = vec(face.positions, i);
                const float t = (node.d - planeNormal.dot(A)) / planeNormal.dot(B - A);
                const KyVec3 na = vec(face.normals, a), nb = vec(face.normals, i);
                const KyVec3 normal(na.x + (nb.x - na.x) * t, na.y + (nb.y - na.y) * t, na.z + (nb.z - na.z) * t);
                const float* ua = &face.uvs[size_t(2 * a)];
                const float* ub = &face.uvs[size_t(2 * i)];
                for (KyModelFace& piece : pieces)
                    put(piece, A + (B - A) * t, normal, ua[0] + (ub[0] - ua[0]) * t, ua[1] + (ub[1] - ua[1]) * t);
            }
            const float* uv = &face.uvs[size_t(2 * i)];
            if (s >= 0.0f)
                put(pieces[0], vec(face.positions, i), vec(face.normals, i), uv[0], uv[1]);
            if (s <= 0.0f)
                put(pieces[1], vec(face.positions, i), vec(face.normals, i), uv[0], uv[1]);
            previous = s;
        }
        // The back piece takes the face's place; the front one comes at the end.
        m_faces[size_t(f)] = pieces[1];
        m_faces.push_back(pieces[0]);
        const int front = int(m_faces.size()) - 1;
        place(front, n, true);
        place(f, n, false);
    }
    void walk(int n, const KyVec3& eye, std::vector<const KyModelFace*>& order) const
    {
        const KyModelFace& node = m_faces[size_t(n)];
        const auto child = [&](int c) {
            if (c >= 0)
                walk(c, eye, order);
        };
        const float e[3] = {eye.x, eye.y, eye.z};
        const float s = node.distance(e);
        if (node.front < 0 && node.back < 0) {
            order.push_back(&node);
        } else if (s > 0.0f) {
            child(node.back);
            order.push_back(&node);
            child(node.front);
        } else if (s < 0.0f) {
            child(node.front);
            order.push_back(&node);
            child(node.back);
        } else {
            child(node.front);
            child(node.back);
            order.push_back(&node);
        }
    }

    std::vector<KyModelFace> m_faces;
};

// Flat convex polygons of 3 to 6 corners at random places, sizes and slants in a box of side 10,
// each corner with a normal and a UV of its own: most cut through many planes filed before them.
std::vector<KyFace> kyRandomFaces(std::mt19937& random, int count)
{
    std::uniform_real_distribution<float> box(-5.0f, 5.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> corners(3, 6);
    std::vector<KyFace> faces;
    for (int f = 0; f < count; ++f) {
        const KyVec3 centre(box(random), box(random), box(random));
        KyVec3 u(unit(random), unit(random), unit(random));
        KyVec3 v(unit(random), unit(random), unit(random));
        u.normalize();
        v = v - u * u.dot(v);
        v.normalize();
        const float radius = 0.5f + 0.75f * (unit(random) + 1.0f);
        const int n = corners(random);
        KyFace face;
        for (int k = 0; k < n; ++k) {
            const float angle = 2.0f * float(M_PI) * float(k) / float(n);
            KyCorner corner;
            corner.position = centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
            corner.normal = KyVec3(unit(random), unit(random), unit(random));
            corner.uv = {unit(random), unit(random)};
            face.push_back(corner);
        }
        faces.push_back(face);
    }
    return faces;
}

} // namespace

// The tree and the order of random polygons against the rules stated one step at a time, for
// sorters made one after another (each new one may take over the memory of those gone) and for
// eyes on every side, one of them on the first face's plane.
TEST(KyPolySorter, RandomPolygonsGiveTheTreeAndOrderOfTheRules)
{
    std::mt19937 random(2027);
    KyTSharedPointer<KyMaterial> first(new KyRecordingMaterial(QStringLiteral("first"), nullptr));
    KyTSharedPointer<KyMaterial> second(new KyRecordingMaterial(QStringLiteral("second"), nullptr));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<KyFace> calls[2] = {kyRandomFaces(random, 150 + 100 * round), kyRandomFaces(random, 60)};
        KyModelTree model;
        auto sorter = std::make_unique<KyPolySorter>();
        for (quint32 call = 0; call < 2; ++call) {
            kyAdd(*sorter, calls[call], (call == 0 ? first : second).getPointer());
            // A call files its group's triangles, then its quads, then the larger polygons.
            for (int corners : {3, 4, 0})
                for (const KyFace& face : calls[call])
                    if (corners == 0 ? face.size() > 4 : int(face.size()) == corners)
                        model.add(face, call);
        }
        const KyFace& root = calls[0][0];
        const std::vector<KyVec3> eyes = {KyVec3(0, 0, 40), KyVec3(-30, 20, -10), KyVec3(1, -2, 3), root[1].position};
        for (const KyVec3& eye : eyes) {
            const std::vector<const KyModelFace*> expected = model.sort(eye);
            sorter->doSort(eye);
            ASSERT_EQ(sorter->getNumSorted(), int(expected.size()));
            EXPECT_EQ(sorter->getNumPolygons(), int(expected.size()));
            // The cuts must have made many pieces for the case to say much.
            EXPECT_GT(expected.size(), 3 * calls[0].size());
            for (size_t i = 0; i < expected.size(); ++i) {
                const KyBSPFace* face = sorter->getSorted(int(i));
                const KyModelFace& want = *expected[i];
                ASSERT_EQ(face->numPoints, want.count()) << i;
                ASSERT_EQ(kyValues(face->positions, 3 * face->numPoints), want.positions) << i;
                ASSERT_EQ(kyValues(face->normals, 3 * face->numPoints), want.normals) << i;
                ASSERT_EQ(kyValues(face->uvs, 2 * face->numPoints), want.uvs) << i;
                ASSERT_EQ(kyValues(face->normal, 3), kyValues(want.normal, 3)) << i;
                ASSERT_EQ(face->d, want.d) << i;
                ASSERT_EQ(face->materialIndex, want.material) << i;
            }
        }
        sorter.reset();
    }
}

// Draws with a context of Mesa's into the fixture's frame buffer; with interface the OpenGL object
// knows the driver's extensions, multitexturing among them.
class KyPolySorterGL : public KyGLFixture
{
protected:
    bool needsApplicationCore() const override { return true; }
};

class KyPolySorterMultitextureGL : public KyPolySorterGL
{
protected:
    bool needsInterface() const override { return true; }
};

namespace {

// What a draw of the sorter leaves as the current normal, texture coordinate of units 0 and 1
// and colour, after all four were set to values that no face has.
struct KyLeftOver
{
    std::array<float, 3> normal;
    std::array<float, 2> uv0, uv1;
    std::array<float, 4> color;
};

KyLeftOver kyDrawAndRead(QOpenGLFunctions_2_1* gl, const KyPolySorter& sorter, int shadeStyle, int pass)
{
    gl->glNormal3f(0.0f, 1.0f, 0.0f);
    gl->glMultiTexCoord2f(GL_TEXTURE0, 9.0f, 9.0f);
    gl->glMultiTexCoord2f(GL_TEXTURE1, 9.0f, 9.0f);
    gl->glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(shadeStyle));
    style->setPass(pass);
    sorter.draw(*style);
    KyLeftOver left;
    float values[4];
    gl->glGetFloatv(GL_CURRENT_NORMAL, values);
    left.normal = {values[0], values[1], values[2]};
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGetFloatv(GL_CURRENT_TEXTURE_COORDS, values);
    left.uv0 = {values[0], values[1]};
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glGetFloatv(GL_CURRENT_TEXTURE_COORDS, values);
    left.uv1 = {values[0], values[1]};
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGetFloatv(GL_CURRENT_COLOR, values);
    left.color = {values[0], values[1], values[2], values[3]};
    return left;
}

// The shade styles' paths: which of normal, unit 0 and unit 1 texture coordinates each sends.
void kyCheckPaths(QOpenGLFunctions_2_1* gl, bool multitexture)
{
    QStringList calls;
    KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), &calls, QColor(255, 0, 0), 1.0));
    KyPolySorter sorter;
    KyFace square = kySquare(0.0f);
    for (KyCorner& corner : square) {
        corner.normal = KyVec3(0.6f, 0.0f, 0.8f);
        corner.uv = {0.25f, 0.75f};
    }
    kyAdd(sorter, {square}, material.getPointer());
    sorter.doSort(KyVec3(0, 0, 10));
    enum Path { None, V, NV, NTV, NTTV };
    const Path textured = multitexture ? NTTV : NTV;
    struct Case
    {
        int shadeStyle;
        int pass;
        Path path;
    };
    const Case cases[] = {
        {KyDrawStyle::WIRE_BOX, 1, None},      {KyDrawStyle::SOLID_BOX, 1, None},
        {KyDrawStyle::WIREFRAME, 1, V},        {KyDrawStyle::LIT_WIREFRAME, 1, NV},
        {KyDrawStyle::HIDDEN_LINE, 2, V},      {KyDrawStyle::WIRE_SHADED, 1, NV},
        {KyDrawStyle::WIRE_SHADED, 2, V},      {KyDrawStyle::SMOOTH_SHADED, 1, NV},
        {KyDrawStyle::WIRE_TEXTURED, 1, textured}, {KyDrawStyle::WIRE_TEXTURED, 2, V},
        {KyDrawStyle::TEXTURED, 1, textured},  {KyDrawStyle::DEFAULT_SHADED, 1, textured},
        {KyDrawStyle::UNSHADED, 1, V},         {KyDrawStyle::PICK, 1, None},
        {12, 1, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("shade style %1 pass %2").arg(c.shadeStyle).arg(c.pass).toStdString());
        calls.clear();
        const KyLeftOver left = kyDrawAndRead(gl, sorter, c.shadeStyle, c.pass);
        const bool drawn = c.path != None;
        const bool normal = c.path == NV || c.path == NTV || c.path == NTTV;
        EXPECT_EQ(left.normal, normal ? (std::array<float, 3>{0.6f, 0.0f, 0.8f}) : (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(left.uv0, c.path >= NTV ? (std::array<float, 2>{0.25f, 0.75f}) : (std::array<float, 2>{9, 9}));
        EXPECT_EQ(left.uv1, c.path == NTTV ? (std::array<float, 2>{0.25f, 0.75f}) : (std::array<float, 2>{9, 9}));
        // A path sets the grey first, which the material's own colour then replaces; the scene
        // shader's style leaves the colour to its program.
        const std::array<float, 4> colour = !drawn ? std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}
                                          : c.shadeStyle == KyDrawStyle::DEFAULT_SHADED ? std::array<float, 4>{0.7f, 0.7f, 0.7f, 1.0f}
                                                                                        : std::array<float, 4>{1, 0, 0, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(left.color[size_t(i)], colour[size_t(i)], 0.002) << i;
        const QStringList expected = drawn && c.shadeStyle != KyDrawStyle::DEFAULT_SHADED
                                         ? QStringList{QStringLiteral("set m"), QStringLiteral("unset m")}
                                         : QStringList();
        EXPECT_EQ(calls, expected);
    }
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

TEST_F(KyPolySorterGL, EachShadeStyleDrawsItsPathAndWithoutMultitexturingOneUnit)
{
    ASSERT_FALSE(kyOGL && kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture")));
    kyCheckPaths(gl, false);
}

TEST_F(KyPolySorterMultitextureGL, TheTexturedStylesSendTheCoordinatesToBothUnits)
{
    ASSERT_TRUE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture")));
    kyCheckPaths(gl, true);
}

TEST_F(KyPolySorterGL, AnEmptySorterDrawsNothing)
{
    KyPolySorter sorter;
    sorter.doSort(KyVec3(0, 0, 10));
    const KyLeftOver left = kyDrawAndRead(gl, sorter, KyDrawStyle::SMOOTH_SHADED, 1);
    EXPECT_EQ(left.color, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    const QImage image = readBack();
    for (const QPoint p : {QPoint(0, 0), QPoint(kWidth / 2, kHeight / 2), QPoint(kWidth - 1, kHeight - 1)})
        EXPECT_EQ(image.pixel(p), qRgba(0, 0, 0, 0));
}

TEST_F(KyPolySorterGL, AMaterialIsSetOnceForConsecutiveFacesAndTheLastIsUnset)
{
    QStringList calls;
    KyTSharedPointer<KyMaterial> a(new KyRecordingMaterial(QStringLiteral("A"), &calls));
    KyTSharedPointer<KyMaterial> b(new KyRecordingMaterial(QStringLiteral("B"), &calls));
    KyPolySorter sorter;
    // Seen from in front, back to front: z -3 (A, filed third), -2 (B), then -1 and 0 (A, filed
    // first in one group).
    kyAdd(sorter, {kySquare(0.0f), kySquare(-1.0f)}, a.getPointer());
    kyAdd(sorter, {kySquare(-2.0f)}, b.getPointer());
    kyAdd(sorter, {kySquare(-3.0f)}, a.getPointer());
    sorter.doSort(KyVec3(0, 0, 10));
    ASSERT_EQ(kySortedDepths(sorter), (std::vector<float>{-3, -2, -1, 0}));
    const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
    sorter.draw(*style);
    EXPECT_EQ(calls, (QStringList{"set A", "unset A", "set B", "unset B", "set A", "unset A"}));
    // The materials live as long as the sorter that draws with them.
    EXPECT_GE(a->getRefCount(), 3);
}

TEST_F(KyPolySorterGL, TwoHalfTransparentQuadsBlendBackToFrontFromEitherSide)
{
    KyTSharedPointer<KyMaterial> red(new KyRecordingMaterial(QStringLiteral("red"), nullptr, QColor(255, 0, 0), 0.5));
    KyTSharedPointer<KyMaterial> blue(new KyRecordingMaterial(QStringLiteral("blue"), nullptr, QColor(0, 0, 255), 0.5));
    struct Case
    {
        const char* what;
        float eye;
        bool redFirst;
        QRgb expected;
    };
    // Red at z = 0 and blue at z = -1 over black: the nearer one covers half of what is behind.
    const Case cases[] = {
        {"from in front, red filed first", 5.0f, true, qRgb(128, 0, 64)},
        {"from in front, blue filed first", 5.0f, false, qRgb(128, 0, 64)},
        {"from behind, red filed first", -5.0f, true, qRgb(64, 0, 128)},
        {"from behind, blue filed first", -5.0f, false, qRgb(64, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyPolySorter sorter;
        if (c.redFirst) {
            kyAdd(sorter, {kySquare(0.0f, 3.0f)}, red.getPointer());
            kyAdd(sorter, {kySquare(-1.0f, 3.0f)}, blue.getPointer());
        } else {
            kyAdd(sorter, {kySquare(-1.0f, 3.0f)}, blue.getPointer());
            kyAdd(sorter, {kySquare(0.0f, 3.0f)}, red.getPointer());
        }
        sorter.doSort(KyVec3(0, 0, c.eye));
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_DEPTH_TEST);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gluPerspective(60.0, double(kWidth) / kHeight, 0.1, 100.0);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gluLookAt(0, 0, c.eye, 0, 0, 0, 0, 1, 0);
        const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        sorter.draw(*style);
        const QImage image = readBack();
        const QRgb centre = image.pixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(qRed(centre), qRed(c.expected), 2);
        EXPECT_NEAR(qGreen(centre), 0, 2);
        EXPECT_NEAR(qBlue(centre), qBlue(c.expected), 2);
    }
}

namespace {

// Files, sorts, draws and deletes the faces on a thread of its own with a small stack; the order
// comes back in depths.
class KyDeepTreeThread : public QThread
{
public:
    KyDeepTreeThread(const KyPolyMesh* mesh, KyMaterial* material, QOpenGLContext* context, QSurface* surface)
        : m_mesh(mesh), m_material(material), m_context(context), m_surface(surface)
    {
    }
    std::vector<float> depths;
    int polygons = 0;
    bool drawn = false;

protected:
    void run() override
    {
        auto* sorter = new KyPolySorter;
        sorter->addPolygons(m_mesh, m_mesh->getMaterialGroup(0), m_material);
        polygons = sorter->getNumPolygons();
        sorter->doSort(KyVec3(0.0f, 0.0f, 1.0e7f));
        depths = kySortedDepths(*sorter);
        if (m_context->makeCurrent(m_surface)) {
            const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
            sorter->draw(*style);
            auto* gl = KyOpenGL::currentFunctions21();
            drawn = gl && gl->glGetError() == GL_NO_ERROR;
            m_context->doneCurrent();
        }
        delete sorter;
        m_context->moveToThread(QCoreApplication::instance()->thread());
    }

private:
    const KyPolyMesh* m_mesh;
    KyMaterial* m_material;
    QOpenGLContext* m_context;
    QSurface* m_surface;
};

} // namespace

TEST(KyPolySorterDeep, AHundredThousandFacesEachInFrontOfTheLastNeedNoDeepStack)
{
    constexpr int count = 100000;
    std::vector<KyFace> faces;
    faces.reserve(count);
    // Each in front of all filed before it: every one goes down the front side to the bottom.
    for (int i = 0; i < count; ++i)
        faces.push_back(kySquare(float(i) * 0.1f));
    const KyTSharedPointer<KyPolyMesh> mesh = kyMesh(faces);
    KyTSharedPointer<KyMaterial> material(new KyRecordingMaterial(QStringLiteral("m"), nullptr));

    static int argc = 1;
    static char name[] = "test_opengl_gl";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    KyDeepTreeThread thread(mesh.getPointer(), material.getPointer(), &context, &surface);
    context.moveToThread(&thread);
    thread.setStackSize(256 * 1024);
    thread.start();
    ASSERT_TRUE(thread.wait(600000));
    EXPECT_EQ(thread.polygons, count);
    ASSERT_EQ(int(thread.depths.size()), count);
    // From far in front, the farthest first: in filing order.
    for (int i = 1; i < count; ++i)
        ASSERT_LT(thread.depths[size_t(i - 1)], thread.depths[size_t(i)]) << i;
    EXPECT_TRUE(thread.drawn);
}
