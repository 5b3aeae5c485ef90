// Posing a figure: its welds and its bones' transforms after every change, and the weld pairs
// found once per topology.
//
// The figure has 80 bones in 20 chains of 4; each bone's mesh is an open tube of three rings, its
// top ring lying on the next bone's bottom ring, so the figure has 60 seams of 40 to 200 border
// vertices each. A cloth of the same 80 bones follows it.
//
// BM_WeldApply: after every bone turned (and its mesh was built again, outside the timing), the
// skeleton's 60 welds each move their vertices, weigh the seam's faces and give both sides of
// every pair one normal; the meshes make their other normals when they are first read, once a
// pose however many seams they have, which BM_WeldApplyAndNormals adds. Peer BM_WeldApplyPeer: a loop over
// flat arrays that copies the same welded positions and sums the same number of precomputed face
// normals per pair. Wanted: within 3x, with no allocation per weld or per frame. Under
// `taskset -c 2-14` on a 15-core machine shared with other builds (load average 21 to 35), nine
// interleaved repetitions: medians of 2.19 to 2.84, no allocation; with the normals read once a
// pose (BM_WeldApplyAndNormals), 6.3 to 8.7 times the peer, which computes none beyond the seams.
//
// BM_BoneTransforms: after every body bone's rotation changed, the world transforms of the 80 body
// bones and the 80 following cloth bones. Peer BM_BoneTransformsPeer: a flat-array loop composing
// the same local rotations and translations parent by parent, once for each of the 160 bones.
// Wanted: within 4x. BM_BoneTransformsFloor is the least the transforms can do while the values
// live in the bones' properties (below): on one core, medians of five, 12.5 to 12.9 us, 5.0 to
// 5.1 times the peer, which makes its turns outside the timing and follows no bone; the transforms
// 30.0 to 31.9 us, 2.3 to 2.5 times the floor.
//
// BM_WeldMapBuild: the pairs of two meshes of 5,000 border vertices each, half of them paired.
// Peer BM_WeldMapSearch: the plain search in ascending order, every target border vertex against
// every welded one, with each pair's faces found by a scan of all faces. Wanted: at least 20x
// faster, with the same map (checked before timing).
//
// BM_BoundaryVertices: the border of one bone-sized open grid (12,544 vertices, 12,321 quads),
// which every weld asks of both its meshes. Peer BM_BoundaryVerticesPeer: every face side as one
// 64-bit key, sorted with std::sort, and the vertices of the keys that occur once. Wanted: faster
// than the peer, with the same vertices (checked before timing).
#include "base/kyquat.h"
#include "base/kytsharedpointer.h"
#include "base/kytsortedarray.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyweld.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"
#include "shapes/kypolyweldmap.h"

#include "kybenchallocations.h"
#include "kybenchcore.h"
#include "kybenchgrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kyBenchChains = 20;
constexpr int kyBenchChainLength = 4;
constexpr int kyBenchRings = 3;

int kyBenchRingSize(int chain)
{
    return 40 + (chain * 37) % 161;
}

// An open tube of rings of n vertices from height y to y + 1 about (x, ., 0): ring r holds vertices
// r * n to r * n + n - 1.
KyPolyMesh* kyBenchTube(int n, float x, float y)
{
    auto* mesh = new KyPolyMesh;
    for (int r = 0; r < kyBenchRings; ++r) {
        for (int j = 0; j < n; ++j) {
            const float a = 6.2831853f * float(j) / float(n);
            mesh->addVertex(x + std::cos(a), y + float(r) / float(kyBenchRings - 1), std::sin(a));
        }
    }
    mesh->beginEdit();
    for (int r = 0; r + 1 < kyBenchRings; ++r) {
        for (int j = 0; j < n; ++j) {
            const int k = (j + 1) % n;
            mesh->startFace();
            for (int v : {r * n + j, r * n + k, (r + 1) * n + k, (r + 1) * n + j})
                mesh->addFaceEdge(v, 0);
            mesh->finishFace();
        }
    }
    mesh->finishEdit();
    return mesh;
}

// A figure of tubes welded ring to ring, and, with cloth set, a cloth of the same bones following
// it. The scene owns the nodes.
struct KyBenchFigure
{
    KySkeleton* skeleton = new KySkeleton;
    std::vector<KyBone*> bones;
    std::vector<std::unique_ptr<KyWeld>> welds;

    KyBenchFigure(bool withMeshes, KySkeleton* follow)
    {
        kyScene->addNode(skeleton);
        for (int c = 0; c < kyBenchChains; ++c) {
            KyNode* parent = skeleton;
            for (int k = 0; k < kyBenchChainLength; ++k) {
                auto* bone = new KyBone;
                bone->setObjectName(QStringLiteral("c%1b%2").arg(c).arg(k));
                bone->setOrigin(KyVec3(float(c) * 10.0f, float(k), 0));
                bone->setEndPoint(KyVec3(float(c) * 10.0f, float(k) + 1.0f, 0));
                parent->addNodeChild(bone);
                kyScene->addNode(bone);
                if (withMeshes) {
                    auto* object = new KyObject;
                    // Welds pair polygon shapes only.
                    auto* shape = new KyPolyShape;
                    shape->setPolyMesh(kyBenchTube(kyBenchRingSize(c), float(c) * 10.0f, float(k)));
                    object->addShape(shape);
                    bone->setObject(object);
                }
                if (withMeshes && k > 0) {
                    welds.push_back(std::make_unique<KyWeld>(bone, static_cast<KyBone*>(parent)));
                    skeleton->addWeld(welds.back().get());
                }
                bones.push_back(bone);
                parent = bone;
            }
        }
        if (follow)
            skeleton->setFollowTarget(follow);
    }
    ~KyBenchFigure()
    {
        for (const auto& weld : welds)
            skeleton->removeWeld(weld.get());
        kyScene->removeNode(skeleton);
    }
    // Every bone turns a little, differently each time.
    void pose(int i) const
    {
        for (size_t b = 0; b < bones.size(); ++b)
            bones[b]->getXRotControl()->setValue(float((i + int(b)) % 7) * 3.0f - 9.0f);
    }
    void build() const
    {
        for (KyBone* bone : bones) {
            bone->update(false);
            bone->finalize(false);
        }
    }
};

void BM_WeldApply(benchmark::State& state)
{
    KyBenchFigure figure(true, nullptr);
    int i = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        figure.pose(++i);
        figure.build();
        state.ResumeTiming();
        const long long before = kyBenchAllocations.load();
        for (const auto& weld : figure.welds)
            weld->update(false);
        allocations = kyBenchAllocations.load() - before;
    }
    // Those of the last frame: the first builds the weld pairs.
    state.counters["allocations"] = double(allocations);
}

// BM_WeldApply, and then every welded mesh's normals read once, as the first draw of the pose reads
// them: what the pose's normals cost in all, beside what the welds alone cost.
void BM_WeldApplyAndNormals(benchmark::State& state)
{
    KyBenchFigure figure(true, nullptr);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        figure.pose(++i);
        figure.build();
        state.ResumeTiming();
        for (const auto& weld : figure.welds)
            weld->update(false);
        for (const KyBone* bone : figure.bones) {
            const auto* mesh = static_cast<const KyPolyMesh*>(bone->getObject()->getCachedGeom());
            benchmark::DoNotOptimize(mesh->getNormalsPtr());
        }
    }
}

// The same pairs as flat arrays: each seam's welded and target positions and normals, and each
// pair's face normals, precomputed.
struct KyBenchFlatSeam
{
    std::vector<KyPnt3> weldedPoints, targetPoints, weldedNormals, targetNormals;
    std::vector<int> welded, target, faceStart;
    std::vector<KyVec3> faceNormals;
};

void BM_WeldApplyPeer(benchmark::State& state)
{
    std::vector<KyBenchFlatSeam> seams;
    {
        KyBenchFigure figure(true, nullptr);
        figure.pose(1);
        figure.build();
        for (const auto& weld : figure.welds)
            weld->update(false);
        for (const auto& weld : figure.welds) {
            const KyPolyWeldMap& map = weld->getPolyWeld()->getWeldMap();
            KyBenchFlatSeam seam;
            const int weldedCount = weld->getWeldBone()->getObject()->getCachedGeom()->getNumVertices();
            const int targetCount = weld->getTargetBone()->getObject()->getCachedGeom()->getNumVertices();
            seam.weldedPoints.assign(size_t(weldedCount), KyPnt3(1, 2, 3));
            seam.targetPoints.assign(size_t(targetCount), KyPnt3(3, 2, 1));
            seam.weldedNormals.resize(size_t(weldedCount));
            seam.targetNormals.resize(size_t(targetCount));
            for (int p = 0; p < map.count(); ++p) {
                seam.welded.push_back(map[p].weldedVertex);
                seam.target.push_back(map[p].targetVertex);
                seam.faceStart.push_back(int(seam.faceNormals.size()));
                for (int f = 0; f < map[p].faces.count(); ++f)
                    seam.faceNormals.push_back(KyVec3(0.1f * float(f), 1, 0.2f));
            }
            seam.faceStart.push_back(int(seam.faceNormals.size()));
            seams.push_back(std::move(seam));
        }
    }
    for (auto _ : state) {
        for (KyBenchFlatSeam& seam : seams) {
            const size_t pairs = seam.welded.size();
            for (size_t p = 0; p < pairs; ++p) {
                seam.weldedPoints[size_t(seam.welded[p])] = seam.targetPoints[size_t(seam.target[p])];
                KyVec3 sum(0, 0, 0);
                for (int f = seam.faceStart[p]; f < seam.faceStart[p + 1]; ++f)
                    sum += seam.faceNormals[size_t(f)];
                sum.normalize();
                seam.weldedNormals[size_t(seam.welded[p])] = KyPnt3(sum);
                seam.targetNormals[size_t(seam.target[p])] = KyPnt3(sum);
            }
            benchmark::DoNotOptimize(seam.weldedNormals.data());
            benchmark::DoNotOptimize(seam.weldedPoints.data());
        }
        benchmark::ClobberMemory();
    }
}

void BM_BoneTransforms(benchmark::State& state)
{
    KyBenchFigure body(false, nullptr);
    KyBenchFigure cloth(false, body.skeleton);
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        body.pose(++i);
        state.ResumeTiming();
        for (const KyBenchFigure* figure : {&body, &cloth}) {
            for (const KyBone* bone : figure->bones) {
                bone->getWSTransform(pos, rot, scale);
                benchmark::DoNotOptimize(pos);
                benchmark::DoNotOptimize(rot);
            }
        }
    }
}

// The least the same transforms can do while their values live in the bones' properties: each
// body bone's ten values read through its properties at the scene time (as every transform of a
// turned bone must read them), its turn made from its angle, and everything else on flat arrays:
// the peer's composition for all 160 bones and, for each cloth bone, its followed bone's turn and
// the end-point rotation towards the followed bone's child.
void BM_BoneTransformsFloor(benchmark::State& state)
{
    KyBenchFigure body(false, nullptr);
    KyBenchFigure cloth(false, body.skeleton);
    const size_t n = body.bones.size();
    std::vector<KyVec3> localPos(n), wsPos(n), clothPos(n), mine(n), theirs(n);
    std::vector<KyQuat> localRot(n), wsRot(n), clothRot(n);
    std::vector<int> parent(n);
    for (size_t b = 0; b < n; ++b) {
        const KyBone* bone = body.bones[b];
        const KyNode* up = bone->getNodeParent();
        parent[b] = up == body.skeleton ? -1 : int(b) - 1;
        mine[b] = cloth.bones[b]->getEndPoint() - cloth.bones[b]->getOrigin();
        theirs[b] = bone->getEndPoint() - bone->getOrigin();
    }
    const KyVec3 xAxis(1, 0, 0);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        body.pose(++i);
        state.ResumeTiming();
        const KyTime t = kyScene->getTime();
        for (size_t b = 0; b < n; ++b) {
            const KyBone* bone = body.bones[b];
            float values[10];
            int v = 0;
            for (const KyFloatProperty* p : {bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(),
                                             bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(),
                                             bone->getScaleControl(), bone->getXScaleControl(),
                                             bone->getYScaleControl(), bone->getZScaleControl()})
                values[v++] = float(p->getValue(t));
            localPos[b] = KyVec3(values[0], values[1] + (parent[b] < 0 ? 0.0f : 1.0f), values[2]);
            localRot[b] = KyQuat(xAxis, values[3] * 0.017453292f);
            const int p = parent[b];
            if (p < 0) {
                wsRot[b] = localRot[b];
                wsPos[b] = localPos[b];
                clothRot[b] = localRot[b];
                clothPos[b] = localPos[b];
                continue;
            }
            KyQuat r = localRot[b];
            r *= wsRot[size_t(p)];
            wsRot[b] = r;
            wsPos[b] = wsRot[size_t(p)].multVec(localPos[b]) + wsPos[size_t(p)];
            // The cloth bone: the followed bone's turn below its own parent, then towards the end.
            KyQuat c = localRot[b];
            c *= clothRot[size_t(p)];
            const KyVec3 pos = clothRot[size_t(p)].multVec(localPos[b]) + clothPos[size_t(p)];
            KyVec3 towards = wsRot[b].multVec(theirs[b]) + wsPos[b] - pos;
            towards = KyQuat(-c.x, -c.y, -c.z, c.w).multVec(towards);
            KyQuat end = mine[b].getRotationTo(towards);
            end *= c;
            clothRot[b] = end;
            clothPos[b] = pos;
        }
        benchmark::DoNotOptimize(wsPos.data());
        benchmark::DoNotOptimize(clothRot.data());
        benchmark::ClobberMemory();
    }
}

void BM_BoneTransformsPeer(benchmark::State& state)
{
    // Per bone: its local rotation and translation, its parent's index (-1 for a root).
    const size_t n = 2 * kyBenchChains * kyBenchChainLength;
    std::vector<KyQuat> localRot(n);
    std::vector<KyVec3> localPos(n);
    std::vector<int> parent(n);
    std::vector<KyQuat> wsRot(n);
    std::vector<KyVec3> wsPos(n);
    for (int b = 0; b < int(n); ++b) {
        const int k = b % kyBenchChainLength;
        parent[size_t(b)] = k == 0 ? -1 : b - 1;
        localPos[size_t(b)] = KyVec3(0, k == 0 ? 0.0f : 1.0f, 0);
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++i;
        for (int b = 0; b < int(n); ++b)
            localRot[size_t(b)] = KyQuat(KyVec3(1, 0, 0), float((i + b) % 7) * 0.05f);
        state.ResumeTiming();
        for (int b = 0; b < int(n); ++b) {
            const int p = parent[size_t(b)];
            if (p < 0) {
                wsRot[size_t(b)] = localRot[size_t(b)];
                wsPos[size_t(b)] = localPos[size_t(b)];
                continue;
            }
            KyQuat r = localRot[size_t(b)];
            r *= wsRot[size_t(p)];
            wsRot[size_t(b)] = r;
            wsPos[size_t(b)] = wsRot[size_t(p)].multVec(localPos[size_t(b)]) + wsPos[size_t(p)];
        }
        benchmark::DoNotOptimize(wsPos.data());
        benchmark::DoNotOptimize(wsRot.data());
        benchmark::ClobberMemory();
    }
}

// Two strips of 2,499 quads: the welded one's top row lies on the target's bottom row, so 2,500 of
// each mesh's 5,000 border vertices pair.
struct KyBenchStrips
{
    static constexpr int quads = 2499;
    KyTSharedPointer<KyPolyMesh> welded{strip(0.0f)};
    KyTSharedPointer<KyPolyMesh> target{strip(1.0f)};

    static KyPolyMesh* strip(float y)
    {
        auto* mesh = new KyPolyMesh;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i <= quads; ++i)
                mesh->addVertex(float(i) * 0.01f, y + float(row), 0.0f);
        mesh->beginEdit();
        for (int i = 0; i < quads; ++i) {
            mesh->startFace();
            for (int v : {i, i + 1, quads + 2 + i, quads + 1 + i})
                mesh->addFaceEdge(v, 0);
            mesh->finishFace();
        }
        mesh->finishEdit();
        return mesh;
    }
};

// The plain search: in ascending order, each target border vertex against every welded one, the
// first within the tolerance taken, its faces found by a scan.
void kyBenchPlainSearch(KyPolyMesh* welded, KyPolyMesh* target, KyPolyWeldMap& map)
{
    KyTSortedArray<int> w(16), t(16);
    welded->getBoundaryVertices(w);
    target->getBoundaryVertices(t);
    const KyPnt3* wp = welded->getVerticesPtr();
    const KyPnt3* tp = target->getVerticesPtr();
    const float tol = KyPolyWeldMap::tolerance;
    for (int i = 0; i < t.count(); ++i) {
        const KyPnt3& p = tp[t.getValues()[i]];
        for (int j = 0; j < w.count(); ++j) {
            const KyPnt3& q = wp[w.getValues()[j]];
            if (q.x - tol < p.x && p.x < q.x + tol && q.y - tol < p.y && p.y < q.y + tol && q.z - tol < p.z
                && p.z < q.z + tol) {
                KyVertexWeld weld(w.getValues()[j], t.getValues()[i]);
                KyPolyWeldMap::findFaces(weld, welded, target);
                map.append(weld);
                break;
            }
        }
    }
}

void BM_WeldMapBuild(benchmark::State& state)
{
    KyBenchStrips strips;
    KyPolyWeldMap fast, plain;
    fast.generateWeldMap(strips.welded, strips.target);
    kyBenchPlainSearch(strips.welded, strips.target, plain);
    bool same = fast.count() == plain.count() && fast.count() == KyBenchStrips::quads + 1;
    for (int i = 0; same && i < fast.count(); ++i) {
        same = fast[i] == plain[i] && fast[i].faces.count() == plain[i].faces.count();
        for (int f = 0; same && f < fast[i].faces.count(); ++f)
            same = fast[i].faces.faces()[f] == plain[i].faces.faces()[f];
    }
    if (!same) {
        state.SkipWithError("the map differs from the plain search's");
        return;
    }
    for (auto _ : state) {
        KyPolyWeldMap map;
        map.generateWeldMap(strips.welded, strips.target);
        benchmark::DoNotOptimize(map.getValues());
    }
}

void BM_WeldMapSearch(benchmark::State& state)
{
    KyBenchStrips strips;
    for (auto _ : state) {
        KyPolyWeldMap map;
        kyBenchPlainSearch(strips.welded, strips.target, map);
        benchmark::DoNotOptimize(map.getValues());
    }
}

// A bone-sized open grid of 112 × 112 vertices and 111 × 111 quads: its border is the 444 vertices
// round its edge. A weld asks for the border of both its meshes.
KyTSharedPointer<KyPolyMesh> kyBenchBoneGrid()
{
    constexpr int side = 112;
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            mesh->addVertex(float(i), float(j), 0.0f);
    kyBenchGridQuads(*mesh, side);
    return mesh;
}

// The plain way: every face side as one 64-bit key of its two vertices, sorted, and both vertices
// of each key that occurs once.
std::vector<int> kyBenchPlainBorder(const KyPolyMesh& mesh)
{
    std::vector<uint64_t> keys;
    keys.reserve(size_t(mesh.getNumQuads()) * 4);
    const KyQuad* quads = mesh.getQuadsPtr();
    for (int q = 0; q < mesh.getNumQuads(); ++q)
        for (int c = 0; c < 4; ++c) {
            const auto a = uint32_t(quads[q].edges[c].vertIdx);
            const auto b = uint32_t(quads[q].edges[(c + 1) % 4].vertIdx);
            keys.push_back(uint64_t(std::min(a, b)) << 32 | std::max(a, b));
        }
    std::sort(keys.begin(), keys.end());
    std::vector<int> border;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        if (j - i == 1) {
            border.push_back(int(keys[i] >> 32));
            border.push_back(int(keys[i] & 0xffffffffu));
        }
        i = j;
    }
    std::sort(border.begin(), border.end());
    border.erase(std::unique(border.begin(), border.end()), border.end());
    return border;
}

void BM_BoundaryVerticesPeer(benchmark::State& state)
{
    const KyTSharedPointer<KyPolyMesh> mesh = kyBenchBoneGrid();
    for (auto _ : state) {
        std::vector<int> border = kyBenchPlainBorder(*mesh);
        benchmark::DoNotOptimize(border.data());
    }
}

void BM_BoundaryVertices(benchmark::State& state)
{
    const KyTSharedPointer<KyPolyMesh> mesh = kyBenchBoneGrid();
    KyTSortedArray<int> check(16);
    mesh->getBoundaryVertices(check);
    if (std::vector<int>(check.getValues(), check.getValues() + check.count()) != kyBenchPlainBorder(*mesh)
        || check.count() != 444) {
        state.SkipWithError("the border differs from the plain sort's");
        return;
    }
    for (auto _ : state) {
        KyTSortedArray<int> border(16);
        mesh->getBoundaryVertices(border);
        benchmark::DoNotOptimize(border.getValues());
    }
}

} // namespace

BENCHMARK(BM_BoundaryVerticesPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoundaryVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldApplyPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldApplyAndNormals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoneTransformsPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoneTransforms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoneTransformsFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldMapSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldMapBuild)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_WeldApply", "BM_WeldApplyPeer"},
                             {"BM_WeldApplyAndNormals", "BM_WeldApplyPeer"},
                             {"BM_BoneTransforms", "BM_BoneTransformsPeer"},
                             {"BM_BoneTransformsFloor", "BM_BoneTransformsPeer"},
                             {"BM_BoneTransforms", "BM_BoneTransformsFloor"},
                             {"BM_WeldMapBuild", "BM_WeldMapSearch"},
                             {"BM_BoundaryVertices", "BM_BoundaryVerticesPeer"}});
}
