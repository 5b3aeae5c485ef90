#include "opengl/kypolysorter.h"

#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "opengl/kybspface.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "render/kymaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <xmmintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// A point is on a plane within this distance.
const float kySorterEpsilon = 0.01f;

// The pieces of a split, gathered here: kept from split to split so that a split allocates only
// the two faces it makes. Splits never run at the same time (everything runs on the GUI thread).
struct KySplitPiece
{
    KyTArray<KyVec3> positions{8};
    KyTArray<KyVec3> normals{8};
    KyTArray<KyVec3> uvs{8};

    void clear()
    {
        positions.clear();
        normals.clear();
        uvs.clear();
    }
    void add(const float* p, const float* n, const float* uv)
    {
        positions.append(KyVec3(p[0], p[1], p[2]));
        normals.append(KyVec3(n[0], n[1], n[2]));
        uvs.append(KyVec3(uv[0], uv[1], 0.0f));
    }
    void add(const KyVec3& p, const KyVec3& n, const KyVec3& uv)
    {
        positions.append(p);
        normals.append(n);
        uvs.append(uv);
    }
};

KySplitPiece kyFrontPiece;
KySplitPiece kyBackPiece;

// A face of the tree as the walks down it read it: its plane and its children, by their places in
// the sorter's list of these. The tree of a large frame holds hundreds of thousands of faces and a
// filing visits dozens of them one after another, each where the one before points: packed here,
// two to a cache line, rather than among the faces' other fields, more of the tree stays in the
// caches.
struct KyPlaneNode
{
    explicit KyPlaneNode(KyBSPFace* f)
        : normal{f->normal[0], f->normal[1], f->normal[2]}
        , d(f->d)
        , face(f)
    {
    }
    // n · p − d, as the face's own.
    float distance(const float* p) const { return normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2] - d; }

    float normal[3];
    float d;
    int front = -1;
    int back = -1;
    KyBSPFace* face;
};

// What sorters that have gone leave for those to come: the blocks their faces lay in and the
// lists they walked. A frame takes a new sorter, and a frame of hair fills some eighty megabytes
// of them; given back to the system, every page of the next frame's would be faulted in anew. As
// the renderer's cache keeps its blocks, so this keeps them for the life of the process: at most
// what the largest frame needed. Sorters may live on any thread.
struct KySorterSpares
{
    std::mutex lock;
    std::vector<std::unique_ptr<KyBSPFace[]>> faceBlocks;
    std::vector<std::unique_ptr<float[]>> floatBlocks;
    std::vector<KyPlaneNode> nodes;
    std::vector<KyBSPFace*> sorted;

    // Never destroyed: a sorter that some static object keeps may go after the statics of this
    // file.
    static KySorterSpares& instance()
    {
        static KySorterSpares* const spares = new KySorterSpares;
        return *spares;
    }

    // One of the spare blocks, or null.
    template <typename T>
    std::unique_ptr<T[]> take(std::vector<std::unique_ptr<T[]>>& blocks)
    {
        const std::lock_guard<std::mutex> locked(lock);
        if (blocks.empty())
            return nullptr;
        std::unique_ptr<T[]> block = std::move(blocks.back());
        blocks.pop_back();
        return block;
    }
    // The larger list's storage stays, emptied.
    template <typename T>
    static void keepLarger(std::vector<T>& kept, std::vector<T>& given)
    {
        if (given.capacity() > kept.capacity()) {
            given.clear();
            kept.swap(given);
        }
    }
};

// Where a sorter's faces and their corners live: faces made one after another lie side by side, so
// that a walk down a deep tree reads memory in order. Nothing is given back before the sorter goes.
class KyFacePool
{
public:
    KyFacePool() = default;
    KyFacePool(const KyFacePool&) = delete;
    KyFacePool& operator=(const KyFacePool&) = delete;
    ~KyFacePool()
    {
        KySorterSpares& spares = KySorterSpares::instance();
        const std::lock_guard<std::mutex> locked(spares.lock);
        for (auto& block : m_faceBlocks)
            spares.faceBlocks.push_back(std::move(block));
        for (auto& block : m_floatBlocks)
            if (block.size == kyFloatsPerBlock)
                spares.floatBlocks.push_back(std::move(block.floats));
    }

    KyBSPFace* newFace(int numPoints)
    {
        if (m_facesUsed == kyFacesPerBlock || m_faceBlocks.empty()) {
            KySorterSpares& spares = KySorterSpares::instance();
            std::unique_ptr<KyBSPFace[]> block = spares.take(spares.faceBlocks);
            if (!block)
                block.reset(new (std::nothrow) KyBSPFace[kyFacesPerBlock]);
            if (!block)
                throw QString(QStringLiteral("Out of Memory"));
            m_faceBlocks.push_back(std::move(block));
            m_facesUsed = 0;
        }
        KyBSPFace* face = &m_faceBlocks.back()[m_facesUsed++];
        // A block a sorter before this one used holds its faces still.
        *face = KyBSPFace();
        face->numPoints = quint16(numPoints);
        if (numPoints > 0) {
            float* corners = newFloats(size_t(numPoints) * 8);
            face->positions = corners;
            face->normals = corners + size_t(numPoints) * 3;
            face->uvs = corners + size_t(numPoints) * 6;
        }
        return face;
    }

private:
    static constexpr int kyFacesPerBlock = 4096;
    static constexpr size_t kyFloatsPerBlock = 65536;

    struct FloatBlock
    {
        std::unique_ptr<float[]> floats;
        size_t size;
    };

    float* newFloats(size_t count)
    {
        if (m_floatBlocks.empty() || m_floatsUsed + count > m_floatBlocks.back().size) {
            // Only a polygon of more than 8,192 corners needs a block of its own size.
            const size_t size = std::max(kyFloatsPerBlock, count);
            std::unique_ptr<float[]> floats;
            if (size == kyFloatsPerBlock) {
                KySorterSpares& spares = KySorterSpares::instance();
                floats = spares.take(spares.floatBlocks);
            }
            if (!floats)
                floats.reset(new (std::nothrow) float[size]);
            if (!floats)
                throw QString(QStringLiteral("Out of Memory"));
            m_floatBlocks.push_back({std::move(floats), size});
            m_floatsUsed = 0;
        }
        float* floats = m_floatBlocks.back().floats.get() + m_floatsUsed;
        m_floatsUsed += count;
        return floats;
    }

    std::vector<std::unique_ptr<KyBSPFace[]>> m_faceBlocks;
    int m_facesUsed = 0;
    std::vector<FloatBlock> m_floatBlocks;
    size_t m_floatsUsed = 0;
};

// A piece's corners as a face lays them out: n positions, then n normals, then n UVs.
void kyLayOut(const KySplitPiece& piece, float* corners)
{
    const int n = piece.positions.count();
    float* positions = corners;
    float* normals = corners + 3 * n;
    float* uvs = corners + 6 * n;
    for (int i = 0; i < n; ++i) {
        const KyVec3& p = piece.positions.getValues()[i];
        const KyVec3& normal = piece.normals.getValues()[i];
        const KyVec3& uv = piece.uvs.getValues()[i];
        positions[3 * i] = p.x;
        positions[3 * i + 1] = p.y;
        positions[3 * i + 2] = p.z;
        normals[3 * i] = normal.x;
        normals[3 * i + 1] = normal.y;
        normals[3 * i + 2] = normal.z;
        uvs[2 * i] = uv.x;
        uvs[2 * i + 1] = uv.y;
    }
}

// Cuts face by the plane of node into the piece in front of it (kyFrontPiece) and the piece behind
// it (kyBackPiece).
void kySplit(const KyBSPFace& face, const KyPlaneNode& node)
{
    kyFrontPiece.clear();
    kyBackPiece.clear();
    const int n = face.numPoints;
    const KyVec3 planeNormal(node.normal[0], node.normal[1], node.normal[2]);
    float previous = node.distance(face.positions + 3 * (n - 1));
    for (int i = 0; i < n; ++i) {
        const int a = i == 0 ? n - 1 : i - 1;
        const float* pa = face.positions + 3 * a;
        const float* pb = face.positions + 3 * i;
        const float s = node.distance(pb);
        const auto crossing = [&]() {
            const KyVec3 A(pa[0], pa[1], pa[2]);
            const KyVec3 B(pb[0], pb[1], pb[2]);
            const float t = (node.d - planeNormal.dot(A)) / planeNormal.dot(B - A);
            const float* na = face.normals + 3 * a;
            const float* nb = face.normals + 3 * i;
            const float* ua = face.uvs + 2 * a;
            const float* ub = face.uvs + 2 * i;
            const KyVec3 p = A + (B - A) * t;
            const KyVec3 normal(na[0] + (nb[0] - na[0]) * t, na[1] + (nb[1] - na[1]) * t,
                                na[2] + (nb[2] - na[2]) * t);
            const KyVec3 uv(ua[0] + (ub[0] - ua[0]) * t, ua[1] + (ub[1] - ua[1]) * t, 0.0f);
            kyFrontPiece.add(p, normal, uv);
            kyBackPiece.add(p, normal, uv);
        };
        const float* normal = face.normals + 3 * i;
        const float* uv = face.uvs + 2 * i;
        if (s == 0.0f) {
            kyFrontPiece.add(pb, normal, uv);
            kyBackPiece.add(pb, normal, uv);
        } else if (s < 0.0f) {
            if (previous > 0.0f)
                crossing();
            kyBackPiece.add(pb, normal, uv);
        } else {
            if (previous < 0.0f)
                crossing();
            kyFrontPiece.add(pb, normal, uv);
        }
        previous = s;
    }
    // Each piece enters the tree however few corners it has.
    for (const KySplitPiece* piece : {&kyFrontPiece, &kyBackPiece})
        if (piece->positions.count() < 3)
            qDebug("Not enough pnts for new face!");
}

enum KySide { KyFront, KyBack, KyStraddles };

// Which side of node's plane face lies on. A sign change is seen only between consecutive points
// off the plane with none on it between them; the last and the first point are not compared.
KySide kyClassifyInOrder(const KyBSPFace& face, const KyPlaneNode& node)
{
    float m = 0.0f;
    bool front = false;
    for (int i = 0; i < face.numPoints; ++i) {
        const float s = node.distance(face.positions + 3 * i);
        if (s < -kySorterEpsilon) {
            if (m > 0.0f)
                return KyStraddles;
            m = s;
        } else if (s > kySorterEpsilon) {
            if (m < 0.0f)
                return KyStraddles;
            m = s;
            front = true;
        } else {
            m = 0.0f;
        }
    }
    return front ? KyFront : KyBack;
}

// A face's points four at a time, for the walk down the tree: each node's plane is tried on all
// of them at once. Only a face with points both in front of the plane and behind it needs the
// scan in order; without either kind it cannot straddle, and the side follows at once. The
// distances are the same sums in the same order as the scan's.
class KyFaceLanes
{
public:
    explicit KyFaceLanes(const KyBSPFace& face) : m_face(face)
    {
        const int n = face.numPoints;
        m_groups = (n + 3) / 4;
        // Triangles and quads, nearly every face, need no storage of their own.
        if (m_groups > kyInlineGroups) {
            m_more.resize(size_t(m_groups) * 3);
            m_lanes = m_more.data();
        }
        for (int g = 0; g < m_groups; ++g) {
            float x[4], y[4], z[4];
            for (int k = 0; k < 4; ++k) {
                // The last point again where the face runs out: it changes no side.
                const float* p = face.positions + 3 * std::min(4 * g + k, n - 1);
                x[k] = p[0];
                y[k] = p[1];
                z[k] = p[2];
            }
            m_lanes[size_t(g) * 3] = _mm_loadu_ps(x);
            m_lanes[size_t(g) * 3 + 1] = _mm_loadu_ps(y);
            m_lanes[size_t(g) * 3 + 2] = _mm_loadu_ps(z);
        }
    }

    KyFaceLanes(const KyFaceLanes&) = delete;
    KyFaceLanes& operator=(const KyFaceLanes&) = delete;

    KySide classify(const KyPlaneNode& node) const
    {
        const __m128 nx = _mm_set1_ps(node.normal[0]);
        const __m128 ny = _mm_set1_ps(node.normal[1]);
        const __m128 nz = _mm_set1_ps(node.normal[2]);
        const __m128 d = _mm_set1_ps(node.d);
        const __m128 above = _mm_set1_ps(kySorterEpsilon);
        const __m128 below = _mm_set1_ps(-kySorterEpsilon);
        int inFront = 0;
        int behind = 0;
        for (int g = 0; g < m_groups; ++g) {
            const __m128* lane = &m_lanes[size_t(g) * 3];
            const __m128 s = _mm_sub_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, lane[0]), _mm_mul_ps(ny, lane[1])), _mm_mul_ps(nz, lane[2])), d);
            inFront |= _mm_movemask_ps(_mm_cmpgt_ps(s, above));
            behind |= _mm_movemask_ps(_mm_cmplt_ps(s, below));
        }
        if (!inFront)
            return KyBack;
        if (!behind)
            return KyFront;
        return kyClassifyInOrder(m_face, node);
    }

private:
    static constexpr int kyInlineGroups = 2;

    const KyBSPFace& m_face;
    int m_groups = 0;
    __m128 m_inline[kyInlineGroups * 3];
    std::vector<__m128> m_more;
    __m128* m_lanes = m_inline;
};

// The per-corner values each draw path sends, before the position.
enum KyCornerData { KyPositionOnly = 0, KyWithNormal = 1, KyWithUV = 2, KyWithTwoUnits = 4 };

} // namespace

struct KyPolySorter::Private
{
    // A piece of the face being filed, waiting to be filed at node: its corners lie in loose from
    // offset on.
    struct LoosePiece
    {
        size_t offset;
        int numPoints;
        int node;
    };

    Private();
    ~Private();
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;

    // Files the face whose corners lie at the start of loose, with its plane and material.
    void file(const KyBSPFace& whole);
    // A face of the tree with the corners, plane and material of piece.
    KyBSPFace* newFace(const KyBSPFace& piece);
    KyBSPFace* newFace(const KySplitPiece& piece, const KyBSPFace& from);
    void attach(int parent, bool front, KyBSPFace* face);
    void addLoose(const KySplitPiece& piece, int node);

    template <int Data>
    void drawFaces(const KyDrawStyle& style) const;

    // Holds every face of the tree.
    KyFacePool pool;
    KyBSPFace* root = nullptr;
    // The tree's faces as the walks read them; the first is the root.
    std::vector<KyPlaneNode> nodes;
    int numFaces = 0;
    KyTArray<KyTSharedPointer<KyMaterial>> materials{8};
    std::vector<KyBSPFace*> sorted;
    bool multitexture = false;
    // The face being filed and the pieces cut from it, until each has its place in the tree: made
    // in the pool at once, every face or piece that is cut would leave its whole there for nothing
    // (over two in five of the faces made for a frame of hair). The pieces are taken last first,
    // so the last one's corners end the list.
    std::vector<float> loose;
    std::vector<LoosePiece> pending;
};

KyPolySorter::Private::Private()
{
    KySorterSpares& spares = KySorterSpares::instance();
    const std::lock_guard<std::mutex> locked(spares.lock);
    nodes.swap(spares.nodes);
    sorted.swap(spares.sorted);
}

KyPolySorter::Private::~Private()
{
    KySorterSpares& spares = KySorterSpares::instance();
    const std::lock_guard<std::mutex> locked(spares.lock);
    KySorterSpares::keepLarger(spares.nodes, nodes);
    KySorterSpares::keepLarger(spares.sorted, sorted);
}

KyBSPFace* KyPolySorter::Private::newFace(const KyBSPFace& piece)
{
    KyBSPFace* face = pool.newFace(piece.numPoints);
    if (piece.numPoints > 0)
        std::memcpy(face->positions, piece.positions, sizeof(float) * 8 * size_t(piece.numPoints));
    face->materialIndex = piece.materialIndex;
    std::copy(piece.normal, piece.normal + 3, face->normal);
    face->d = piece.d;
    return face;
}

KyBSPFace* KyPolySorter::Private::newFace(const KySplitPiece& piece, const KyBSPFace& from)
{
    KyBSPFace* face = pool.newFace(piece.positions.count());
    if (face->positions)
        kyLayOut(piece, face->positions);
    // A piece stays on the plane of the face it was cut from.
    face->materialIndex = from.materialIndex;
    std::copy(from.normal, from.normal + 3, face->normal);
    face->d = from.d;
    return face;
}

void KyPolySorter::Private::attach(int parent, bool front, KyBSPFace* face)
{
    (front ? nodes[size_t(parent)].face->front : nodes[size_t(parent)].face->back) = face;
    const int index = int(nodes.size());
    nodes.emplace_back(face);
    (front ? nodes[size_t(parent)].front : nodes[size_t(parent)].back) = index;
}

void KyPolySorter::Private::addLoose(const KySplitPiece& piece, int node)
{
    const int n = piece.positions.count();
    const size_t offset = loose.size();
    loose.resize(offset + 8 * size_t(n));
    kyLayOut(piece, loose.data() + offset);
    pending.push_back({offset, n, node});
}

void KyPolySorter::Private::file(const KyBSPFace& whole)
{
    if (!root) {
        root = newFace(whole);
        nodes.emplace_back(root);
        numFaces = 1;
        return;
    }
    // A piece filed into one child's subtree never meets the other's, so the order the pieces are
    // taken in changes nothing.
    pending.clear();
    pending.push_back({0, whole.numPoints, 0});
    KyBSPFace piece = whole;
    while (!pending.empty()) {
        const LoosePiece next = pending.back();
        pending.pop_back();
        const size_t n = size_t(next.numPoints);
        piece.numPoints = quint16(n);
        piece.positions = loose.data() + next.offset;
        piece.normals = piece.positions + 3 * n;
        piece.uvs = piece.positions + 6 * n;
        const KyFaceLanes lanes(piece);
        int node = next.node;
        while (true) {
            const KyPlaneNode& plane = nodes[size_t(node)];
            const KySide side = lanes.classify(plane);
            if (side == KyStraddles) {
                kySplit(piece, plane);
                // Each piece replaces the whole, which was counted already.
                ++numFaces;
                const int frontChild = plane.front;
                const int backChild = plane.back;
                // The pieces take the whole's place at the end of the list.
                loose.resize(next.offset);
                if (backChild < 0)
                    attach(node, false, newFace(kyBackPiece, piece));
                else
                    addLoose(kyBackPiece, backChild);
                if (frontChild < 0)
                    attach(node, true, newFace(kyFrontPiece, piece));
                else
                    addLoose(kyFrontPiece, frontChild);
                break;
            }
            const int child = side == KyFront ? plane.front : plane.back;
            if (child < 0) {
                attach(node, side == KyFront, newFace(piece));
                loose.resize(next.offset);
                break;
            }
            node = child;
        }
    }
    ++numFaces;
}

KyPolySorter::KyPolySorter()
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->multitexture = kyOGL && kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture"));
}

KyPolySorter::~KyPolySorter() = default;

void KyPolySorter::addPolygons(const KyPolyMesh* mesh, const KyFaceGroup* faces, const KyMaterial* material)
{
    const KyMap* uvMap = mesh ? mesh->getUVs() : nullptr;
    if (!mesh) {
        qWarning("NULL mesh pointer passed to KyPolySorter::addPolygons()");
        return;
    }
    if (!faces) {
        qWarning("NULL faces pointer passed to KyPolySorter::addPolygons()");
        return;
    }
    if (!material) {
        qWarning("NULL material pointer passed to KyPolySorter::addPolygons()");
        return;
    }
    if (!uvMap) {
        qWarning("NULL uv map pointer passed to KyPolySorter::addPolygons()");
        return;
    }
    const quint32 materialIndex = quint32(d->materials.count());
    // The list only keeps the material alive; the sorter changes nothing of it.
    d->materials.append(KyTSharedPointer<KyMaterial>(const_cast<KyMaterial*>(material)));

    const KyPnt3* positions = mesh->getVerticesPtr();
    const float* normals = mesh->getNormalsPtr();
    const int numVertices = mesh->getNumVertices();
    const float* uvs = uvMap->getPnt2ArrayPtr();
    const int numUVs = uvs ? uvMap->getNumValues() : 0;
    // Corners are copied as far as they name what the mesh holds; the rest read as zero, as the
    // shapes draw them.
    static const float zero[3] = {0.0f, 0.0f, 0.0f};
    const auto addFace = [&](const KyHalfEdge* corners, int count) {
        d->loose.resize(size_t(count) * 8);
        KyBSPFace face;
        face.materialIndex = materialIndex;
        face.numPoints = quint16(count);
        face.positions = d->loose.data();
        face.normals = face.positions + 3 * count;
        face.uvs = face.positions + 6 * count;
        for (int k = 0; k < count; ++k) {
            const KyHalfEdge& corner = corners[k];
            const bool vertex = positions && corner.vertIdx >= 0 && corner.vertIdx < numVertices;
            const bool normal = normals && corner.normIdx >= 0 && corner.normIdx < numVertices;
            const bool uv = corner.uvwIdx >= 0 && corner.uvwIdx < numUVs;
            const float* p = vertex ? &positions[corner.vertIdx].x : zero;
            const float* n = normal ? normals + 3 * qint64(corner.normIdx) : zero;
            const float* t = uv ? uvs + 2 * qint64(corner.uvwIdx) : zero;
            for (int i = 0; i < 3; ++i) {
                face.positions[3 * k + i] = p[i];
                face.normals[3 * k + i] = n[i];
            }
            face.uvs[2 * k] = t[0];
            face.uvs[2 * k + 1] = t[1];
        }
        face.computePlane();
        d->file(face);
    };
    const KyTriangle* tris = mesh->getTrisPtr();
    const int numTris = mesh->getNumTris();
    for (int i = 0; i < faces->getNumTris(); ++i) {
        const int index = faces->getTri(i);
        if (tris && index >= 0 && index < numTris)
            addFace(tris[index].edges, 3);
    }
    const KyQuad* quads = mesh->getQuadsPtr();
    const int numQuads = mesh->getNumQuads();
    for (int i = 0; i < faces->getNumQuads(); ++i) {
        const int index = faces->getQuad(i);
        if (quads && index >= 0 && index < numQuads)
            addFace(quads[index].edges, 4);
    }
    const KyPolygon* polys = mesh->getPolysPtr();
    const int numPolys = mesh->getNumPolys();
    for (int i = 0; i < faces->getNumPolys(); ++i) {
        const int index = faces->getPoly(i);
        if (polys && index >= 0 && index < numPolys && polys[index].edges)
            addFace(polys[index].edges, polys[index].numEdges);
    }
}

void KyPolySorter::doSort(const KyVec3& eye)
{
    if (!d->root)
        return;
    d->sorted.clear();
    d->sorted.reserve(size_t(d->numFaces));
    const std::vector<KyPlaneNode>& nodes = d->nodes;
    // The walk of the tree, with what a recursion would keep on its stack kept in a list: a node
    // to walk, or (flag set) a node to append.
    std::vector<std::pair<int, bool>> stack{{0, false}};
    const float e[3] = {eye.x, eye.y, eye.z};
    while (!stack.empty()) {
        auto [index, append] = stack.back();
        stack.pop_back();
        const KyPlaneNode& node = nodes[size_t(index)];
        if (append || (node.front < 0 && node.back < 0)) {
            d->sorted.push_back(node.face);
            continue;
        }
        const float s = node.distance(e);
        // Pushed in the reverse of the order they are taken in; the side facing the eye comes last.
        const auto walk = [&stack](int child) {
            if (child >= 0)
                stack.emplace_back(child, false);
        };
        if (s > 0.0f) {
            walk(node.front);
            stack.emplace_back(index, true);
            walk(node.back);
        } else if (s < 0.0f) {
            walk(node.back);
            stack.emplace_back(index, true);
            walk(node.front);
        } else {
            stack.emplace_back(index, true);
            walk(node.back);
            walk(node.front);
        }
    }
}

template <int Data>
void KyPolySorter::Private::drawFaces(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    gl->glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    qint64 current = -1;
    for (const KyBSPFace* face : sorted) {
        if (qint64(face->materialIndex) != current) {
            if (current >= 0)
                materials[int(current)]->unsetGL(style);
            current = face->materialIndex;
            // An index outside the list is warned about and draws with the first material.
            materials[int(current)]->setGL(style);
        }
        gl->glBegin(GL_POLYGON);
        for (int k = 0; k < face->numPoints; ++k) {
            if constexpr ((Data & KyWithNormal) != 0)
                gl->glNormal3fv(face->normals + 3 * k);
            if constexpr ((Data & KyWithTwoUnits) != 0) {
                gl->glMultiTexCoord2fv(GL_TEXTURE0, face->uvs + 2 * k);
                gl->glMultiTexCoord2fv(GL_TEXTURE1, face->uvs + 2 * k);
            } else if constexpr ((Data & KyWithUV) != 0) {
                gl->glTexCoord2fv(face->uvs + 2 * k);
            }
            gl->glVertex3fv(face->positions + 3 * k);
        }
        gl->glEnd();
    }
    if (current >= 0)
        materials[int(current)]->unsetGL(style);
}

void KyPolySorter::draw(const KyDrawStyle& style) const
{
    if (d->sorted.empty())
        return;
    const bool laterPass = style.pass() > 1;
    switch (style.shadeStyle()) {
    case KyDrawStyle::WIREFRAME:
    case KyDrawStyle::HIDDEN_LINE:
    case KyDrawStyle::UNSHADED:
        drawV(style);
        break;
    case KyDrawStyle::LIT_WIREFRAME:
    case KyDrawStyle::SMOOTH_SHADED:
        drawNV(style);
        break;
    case KyDrawStyle::WIRE_SHADED:
        if (laterPass)
            drawV(style);
        else
            drawNV(style);
        break;
    case KyDrawStyle::WIRE_TEXTURED:
        if (laterPass)
            drawV(style);
        else if (d->multitexture)
            drawNTTV(style);
        else
            drawNTV(style);
        break;
    case KyDrawStyle::TEXTURED:
    case KyDrawStyle::DEFAULT_SHADED:
        if (d->multitexture)
            drawNTTV(style);
        else
            drawNTV(style);
        break;
    default:
        break;
    }
}

void KyPolySorter::drawV(const KyDrawStyle& style) const
{
    d->drawFaces<KyPositionOnly>(style);
}

void KyPolySorter::drawNV(const KyDrawStyle& style) const
{
    d->drawFaces<KyWithNormal>(style);
}

void KyPolySorter::drawNTV(const KyDrawStyle& style) const
{
    d->drawFaces<KyWithNormal | KyWithUV>(style);
}

void KyPolySorter::drawNTTV(const KyDrawStyle& style) const
{
    d->drawFaces<KyWithNormal | KyWithUV | KyWithTwoUnits>(style);
}

int KyPolySorter::getNumPolygons() const
{
    return d->numFaces;
}

int KyPolySorter::getNumSorted() const
{
    return int(d->sorted.size());
}

const KyBSPFace* KyPolySorter::getSorted(int index) const
{
    return index >= 0 && index < int(d->sorted.size()) ? d->sorted[size_t(index)] : nullptr;
}
