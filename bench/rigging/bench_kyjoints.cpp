// The joint system's hot paths against their peers in the same run.
//
// Kernels: one rotator pass over a 100,000-vertex mesh with three weighted axes, own driver and
// other driver, plain and with bulges (BM_JointKernel/0 to /3), against the naive version that
// builds each vertex's rotation from its weighted Euler angles with the toolkit's quaternions
// (BM_JointNaive, target: at least 10 times slower) and against a loop that only reads and writes
// the same array (BM_ReadWriteLoop, target: the kernels within 8 times of it).
//
// Weights: a bend with its spheres and a twist recomputing their maps over the same mesh
// (BM_BendWeights, BM_TwistWeights) against a loop of one atan2 per vertex (target: within 4).
//
// Figure: a generated figure of 80 bones in a tree, 940 vertices each (75,200 in all), every bone
// with a joint of three bends, a twist and the parent's and children's parameters. Each iteration
// turns every bone anew and re-deforms every mesh: the origin-shifted copy, the joint, the world
// transform. BM_FigureJoints/<threads> prepares each bone's joint passes on this thread, one bone
// after the other, while a pool's workers already deform the bones prepared (they touch flat
// arrays only); the pose is done when every mesh is, and before timing every thread count is
// checked to give one thread's meshes bit for bit. BM_FigurePrepare is the part of it that stays
// on this thread (the poses set and the passes prepared), whose share of one thread's time bounds
// what more threads can gain. BM_FigureObjectBuild is the object's
// own build of the same meshes through node updates, one thread; BM_FigureStream reads every rest
// array and writes every deformed array once; BM_FigureLinearBlend skins the same vertices with up
// to four influences from the same weights and recomputes the 80 bone matrices per iteration.
// Targets: BM_FigureJoints/1 at 60 poses per second or more, 4 threads at least twice the rate of
// one (the ratio lines to BM_FigureJoints/1 print each thread count's time over one thread's).
//
// One run of `build/bench/bin/bench_kyjoints --benchmark_min_time=0.5` under `taskset -c 2-14` on
// a 15-core machine shared with other builds (load average 8 to 14):
//   BM_FigureJoints/1 1.65 ms (607 poses/s), /2 0.889 ms, /4 0.522 ms (1916 poses/s), /8 0.526 ms;
//   FigureJoints / FigureJoints/1: 0.54 (2 threads), 0.32 (4 threads), 0.32 (8 threads): the
//   poses themselves, set through the bones' properties on one thread (about 0.3 ms), bound the
//   rate from 4 threads on.
//   BM_FigureObjectBuild 1.72 ms; BM_FigureStream 0.069 ms; BM_FigureLinearBlend 0.693 ms.
//   FigureJoints / FigureStream: 24 (1 thread), 13, 7.6, 7.6 (8 threads);
//   FigureJoints / FigureLinearBlend: 2.4 (1 thread), 1.3, 0.75, 0.76 (8 threads).
//   JointKernel / JointNaive: 0.02, 0.05, 0.03, 0.05; JointKernel / ReadWriteLoop: 4.0, 10.1, 4.1, 11.2.
//   BendWeights / Atan2Loop: 4.05; TwistWeights / Atan2Loop: 0.53.
// With the machine busier than its cores (load average 21 to 35 on 15) the same pair gives
// medians from 0.52 to 0.78 over nine interleaved repetitions, and BM_FigurePrepare, the part that
// stays on one thread, 0.15 to 0.16 of one thread's time, which bounds 4 threads at about 2.7
// times the rate of one.
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposerjointpass.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyweightmap.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include "kybenchcore.h"
#include "kybenchshape.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

class KyBenchMesh : public KyVertexMesh
{
public:
    KyBenchMesh() = default;
    KyBenchMesh(const KyBenchMesh& other, bool share)
        : KyVertexMesh(other, share)
    {
    }
    KyVertexMesh* getModifiableGeom(bool share) const override { return new KyBenchMesh(*this, share); }
};

// A cylinder of rings along the segment from a to b.
KyBenchMesh* kyBenchCylinder(const KyVec3& a, const KyVec3& b, int rings, int around, float radius)
{
    auto* mesh = new KyBenchMesh();
    KyVec3 axis = b - a;
    KyVec3 u = std::fabs(axis.y) > 0.9f * axis.length() ? KyVec3(1, 0, 0) : KyVec3(0, 1, 0);
    KyVec3 v = axis.cross(u);
    v.normalize();
    u = v.cross(axis);
    u.normalize();
    KyPnt3* points = mesh->setVertexArray(rings * around);
    for (int r = 0; r < rings; ++r) {
        const float t = -0.1f + 1.2f * float(r) / float(rings - 1);
        for (int k = 0; k < around; ++k) {
            const float angle = 6.2831853f * float(k) / float(around);
            const KyVec3 p = a + axis * t + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
            points[r * around + k] = KyPnt3(p);
        }
    }
    return mesh;
}

KyPoserBendParam* kyBenchBend(KyBone* driver, KyPoserJointParam::ParamAxis axis, bool bulges)
{
    auto* bend = new KyPoserBendParam(driver, axis);
    bend->setApplyAngles(true);
    bend->setAngles(-2.2f, -0.8f, 0.6f, 2.0f);
    bend->setApplyBulges(bulges);
    bend->setBulges(0.02f, 0.03f, -0.01f, 0.02f);
    return bend;
}

// The figure and its flat arrays: per bone its rest positions moved by minus its origin and the
// deformed array the evaluation writes.
struct KyBenchFigure
{
    std::vector<KyBone*> bones;
    std::vector<KyPoserJoint*> joints;
    std::vector<int> parents;
    std::vector<std::vector<KyPnt3>> rest;
    std::vector<std::vector<KyPnt3>> deformed;
    std::vector<std::vector<KyPoserJointPass>> passes;
    std::vector<KyMatrix3> world;
    std::vector<std::unique_ptr<KyPoserJointParam>> params;
    std::mt19937 random{80};
    int vertices = 0;

    int addBone(int parent, const KyVec3& direction, float length)
    {
        auto* bone = new KyBone();
        bone->setObjectName(QStringLiteral("bone%1").arg(bones.size()));
        kyScene->addNode(bone);
        const KyVec3 origin = parent < 0 ? KyVec3(0, 1, 0) : bones[size_t(parent)]->getEndPoint();
        if (parent >= 0)
            bones[size_t(parent)]->addNodeChild(bone);
        KyVec3 d = direction;
        d.normalize();
        bone->setOrigin(origin);
        bone->setEndPoint(origin + d * length);
        bone->setOrientation(KyQuat(0.02 * double(bones.size() % 5), 0.01, -0.03, 1.0, true));
        auto* object = new KyObject();
        bone->setObject(object);
        object->addShape(new KyBenchShape(kyBenchCylinder(origin, origin + d * length, 20, 47, 0.04f + 0.2f * length)));
        bones.push_back(bone);
        parents.push_back(parent);
        return int(bones.size()) - 1;
    }

    void build()
    {
        int spine = -1;
        std::vector<int> spineBones;
        for (int i = 0; i < 20; ++i)
            spineBones.push_back(spine = addBone(spine, KyVec3(0, 1, 0.05f * float(i % 3)), 0.05f));
        int head = spine;
        for (int i = 0; i < 4; ++i)
            head = addBone(head, KyVec3(0, 1, 0.1f), 0.06f);
        for (const float side : {-1.0f, 1.0f}) {
            int arm = addBone(spineBones[17], KyVec3(side, 0.1f, 0), 0.12f);
            arm = addBone(arm, KyVec3(side, -0.2f, 0), 0.28f);
            arm = addBone(arm, KyVec3(side, -0.1f, 0.1f), 0.26f);
            const int hand = addBone(arm, KyVec3(side, 0, 0), 0.08f);
            for (int f = 0; f < 5; ++f) {
                int finger = hand;
                for (int j = 0; j < 3; ++j)
                    finger = addBone(finger, KyVec3(side, 0, 0.02f * float(f - 2)), 0.03f);
            }
            int leg = addBone(spineBones[0], KyVec3(0.2f * side, -1, 0), 0.45f);
            leg = addBone(leg, KyVec3(0, -1, 0.05f), 0.42f);
            const int foot = addBone(leg, KyVec3(0, -0.3f, 1), 0.12f);
            for (int t = 0; t < 5; ++t)
                addBone(foot, KyVec3(0.03f * float(t - 2), 0, 1), 0.04f);
        }
        // Every bone's joint: three bends and a twist of its own, the parent's bend and the
        // children's bends.
        for (size_t b = 0; b < bones.size(); ++b) {
            auto* joint = new KyPoserJoint();
            bones[b]->getObject()->addModifier(joint);
            joints.push_back(joint);
            const auto add = [&](KyPoserJointParam* p) {
                params.emplace_back(p);
                joint->addJointParam(p);
            };
            add(kyBenchBend(bones[b], KyPoserJointParam::X, true));
            add(kyBenchBend(bones[b], KyPoserJointParam::Y, false));
            add(kyBenchBend(bones[b], KyPoserJointParam::Z, true));
            add(new KyPoserTwistParam(bones[b], KyPoserJointParam::Y, -0.2f, 0.3f));
            if (parents[b] >= 0)
                add(kyBenchBend(bones[size_t(parents[b])], KyPoserJointParam::X, false));
            for (size_t c = 0; c < bones.size(); ++c) {
                if (parents[c] == int(b))
                    add(kyBenchBend(bones[c], KyPoserJointParam::Z, false));
            }
        }
        rest.resize(bones.size());
        deformed.resize(bones.size());
        passes.resize(bones.size());
        world.resize(bones.size());
        for (size_t b = 0; b < bones.size(); ++b) {
            const KyGeometry* geometry = bones[b]->getObject()->getCurrentShape()->getGeometry();
            const KyVec3 origin = bones[b]->getOrigin();
            for (int i = 0; i < geometry->getNumVertices(); ++i)
                rest[b].push_back(KyPnt3(geometry->getVerticesPtr()[i].toVec3() - origin));
            deformed[b].resize(rest[b].size());
            passes[b].reserve(8);
            vertices += int(rest[b].size());
        }
    }

    void pose()
    {
        std::uniform_real_distribution<float> degrees(-40.0f, 40.0f);
        for (KyBone* bone : bones) {
            bone->getXRotControl()->setValue(0, degrees(random));
            bone->getYRotControl()->setValue(0, degrees(random));
            bone->getZRotControl()->setValue(0, degrees(random));
        }
    }

    // A bone's joint passes and world transform, read on this thread.
    void prepare(size_t b)
    {
        if (!joints[b]->prepareApply(*bones[b], passes[b]))
            std::abort();
        world[b] = bones[b]->getWSTransform();
    }
    void prepare()
    {
        for (size_t b = 0; b < bones.size(); ++b)
            prepare(b);
    }

    // One bone's mesh: the copy, the joint, the world transform, on flat arrays only.
    void deform(size_t b)
    {
        const std::vector<KyPnt3>& from = rest[b];
        std::vector<KyPnt3>& to = deformed[b];
        const int n = int(from.size());
        std::copy(from.begin(), from.end(), to.begin());
        for (const KyPoserJointPass& pass : passes[b])
            pass.run(to.data(), n);
        const KyMatrix3& m = world[b];
        const float* r = m.getValue();
        for (KyPnt3& p : to) {
            const float x = p.x, y = p.y, z = p.z;
            p = KyPnt3(x * r[0] + y * r[3] + z * r[6] + r[9], x * r[1] + y * r[4] + z * r[7] + r[10],
                       x * r[2] + y * r[5] + z * r[8] + r[11]);
        }
    }
};

KyBenchFigure* kyBenchFigure()
{
    static KyBenchFigure* figure = [] {
        auto* f = new KyBenchFigure();
        f->build();
        f->pose();
        // The weights are computed once, before timing; the split evaluation must give the
        // object's own build.
        f->prepare();
        for (size_t b = 0; b < f->bones.size(); ++b) {
            f->deform(b);
            f->bones[b]->update(false);
            const KyVertexMesh* built = f->bones[b]->getObject()->getCachedGeom();
            for (size_t i = 0; i < f->deformed[b].size(); ++i) {
                if ((built->getVertex(int(i)) - f->deformed[b][i].toVec3()).length() > 1e-4f) {
                    std::fprintf(stderr, "the split evaluation differs from the object's build at bone %zu\n", b);
                    std::abort();
                }
            }
        }
        return f;
    }();
    return figure;
}

// A pool that runs one job per bone over its workers and this thread. The caller readies the jobs
// one by one on its own thread (a bone's passes are prepared where its properties live) while
// the workers already run the jobs readied; a round ends when every job has run, whether or not
// every worker woke up for it. A job is claimed by its round and index in one word, so a worker
// that wakes late never runs a job of another round.
class KyBenchPool
{
public:
    explicit KyBenchPool(int threads)
    {
        for (int i = 1; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~KyBenchPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }

    // ready(i) runs on this thread, in order, before any thread runs job(i).
    void run(int jobs, const std::function<void(int)>& ready, const std::function<void(int)>& job)
    {
        std::uint64_t round;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            round = ++m_round;
            m_job = &job;
            m_jobs = jobs;
            m_ready.store(0, std::memory_order_relaxed);
            m_done.store(0, std::memory_order_relaxed);
            m_ticket.store(round << 32, std::memory_order_release);
        }
        m_wake.notify_all();
        for (int i = 0; i < jobs; ++i) {
            ready(i);
            m_ready.store(i + 1, std::memory_order_release);
        }
        take(round, jobs, job);
        for (int spins = 0; m_done.load(std::memory_order_acquire) < jobs; ++spins)
            kyBenchWait(spins);
    }

private:
    // A short spin, then the processor is offered to the other threads: on a machine busier than
    // its cores, a worker that holds a job may be waiting for one.
    static void kyBenchWait(int spins)
    {
        if (spins < 256) {
#if defined(__x86_64__)
            __builtin_ia32_pause();
#endif
            return;
        }
        std::this_thread::yield();
    }
    // Runs the round's jobs that are ready until none is left; false once the round is over.
    void take(std::uint64_t round, int jobs, const std::function<void(int)>& job)
    {
        for (int spins = 0;;) {
            std::uint64_t ticket = m_ticket.load(std::memory_order_acquire);
            const int index = int(ticket & 0xffffffffu);
            if ((ticket >> 32) != round || index >= jobs)
                return;
            if (index >= m_ready.load(std::memory_order_acquire)) {
                kyBenchWait(spins++);
                continue;
            }
            spins = 0;
            if (!m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel))
                continue;
            job(index);
            m_done.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    void work()
    {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int jobs;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
                if (m_stop)
                    return;
                seen = m_round;
                job = m_job;
                jobs = m_jobs;
            }
            take(seen, jobs, *job);
        }
    }

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void(int)>* m_job = nullptr;
    int m_jobs = 0;
    std::uint64_t m_round = 0;
    bool m_stop = false;
    // The round in the high half, the next job to claim in the low half.
    std::atomic<std::uint64_t> m_ticket{0};
    std::atomic<int> m_ready{0};
    std::atomic<int> m_done{0};
};

void kyBenchPoses(benchmark::State& state, int vertices)
{
    state.SetItemsProcessed(state.iterations() * vertices);
    state.counters["poses_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FigureJoints(benchmark::State& state)
{
    KyBenchFigure* f = kyBenchFigure();
    KyBenchPool pool(int(state.range(0)));
    const int bones = int(f->bones.size());
    const std::function<void(int)> ready = [f](int b) { f->prepare(size_t(b)); };
    const std::function<void(int)> job = [f](int b) { f->deform(size_t(b)); };
    // The pool gives what one thread gives, bit for bit.
    f->pose();
    for (int b = 0; b < bones; ++b) {
        f->prepare(size_t(b));
        f->deform(size_t(b));
    }
    const std::vector<std::vector<KyPnt3>> alone = f->deformed;
    pool.run(bones, ready, job);
    for (int b = 0; b < bones; ++b) {
        if (std::memcmp(alone[size_t(b)].data(), f->deformed[size_t(b)].data(), alone[size_t(b)].size() * sizeof(KyPnt3)) != 0) {
            std::fprintf(stderr, "bone %d deformed on %d threads differs from one thread's\n", b, int(state.range(0)));
            std::abort();
        }
    }
    for (auto _ : state) {
        f->pose();
        pool.run(bones, ready, job);
        benchmark::ClobberMemory();
    }
    kyBenchPoses(state, f->vertices);
}
BENCHMARK(BM_FigureJoints)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The part of a pose that stays on this thread: the poses set through the bones' properties and
// every bone's passes prepared, without the deformation. Its time over BM_FigureJoints/1's is the
// share no thread count spreads, which bounds the rate any number of threads can reach.
void BM_FigurePrepare(benchmark::State& state)
{
    KyBenchFigure* f = kyBenchFigure();
    for (auto _ : state) {
        f->pose();
        f->prepare();
        benchmark::ClobberMemory();
    }
    kyBenchPoses(state, f->vertices);
}
BENCHMARK(BM_FigurePrepare)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FigureObjectBuild(benchmark::State& state)
{
    KyBenchFigure* f = kyBenchFigure();
    for (auto _ : state) {
        f->pose();
        for (KyBone* bone : f->bones)
            bone->update(false);
        benchmark::DoNotOptimize(f->bones.back()->getObject()->getCachedGeom());
    }
    kyBenchPoses(state, f->vertices);
}
BENCHMARK(BM_FigureObjectBuild)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FigureStream(benchmark::State& state)
{
    KyBenchFigure* f = kyBenchFigure();
    for (auto _ : state) {
        for (size_t b = 0; b < f->bones.size(); ++b) {
            const KyPnt3* from = f->rest[b].data();
            KyPnt3* to = f->deformed[b].data();
            for (size_t i = 0, n = f->rest[b].size(); i < n; ++i)
                to[i] = from[i];
        }
        benchmark::ClobberMemory();
    }
    kyBenchPoses(state, f->vertices);
}
BENCHMARK(BM_FigureStream)->UseRealTime()->Unit(benchmark::kMillisecond);

// Linear-blend skinning of the same vertices: per vertex up to four (bone, weight) pairs taken
// from the joints' weights, and the bone matrices composed down the tree from the bones' angles.
void BM_FigureLinearBlend(benchmark::State& state)
{
    KyBenchFigure* f = kyBenchFigure();
    struct Influence
    {
        int bone[4];
        float weight[4];
    };
    std::vector<std::vector<Influence>> influences(f->bones.size());
    std::vector<KyVec3> origins;
    for (size_t b = 0; b < f->bones.size(); ++b) {
        origins.push_back(f->bones[b]->getOrigin());
        const KyPoserJoint* joint = f->joints[b];
        influences[b].resize(f->rest[b].size());
        for (size_t i = 0; i < f->rest[b].size(); ++i) {
            Influence& in = influences[b][i];
            float own = 1.0f;
            int k = 1;
            for (int p = 4; p < joint->getNumParams() && k < 4; ++p) {
                KyPoserJointParam* param = joint->getParam(p);
                const KyWeightMap* map = param->getWeights(*f->bones[b]);
                const float w = map->isEmpty() ? 0.0f : float(map->getWeights()[i]) / 65535.0f;
                if (w <= 0.0f)
                    continue;
                const auto it = std::find(f->bones.begin(), f->bones.end(), param->getDriver());
                in.bone[k] = int(it - f->bones.begin());
                in.weight[k] = w * 0.5f;
                own -= in.weight[k];
                ++k;
            }
            in.bone[0] = int(b);
            in.weight[0] = own;
            for (; k < 4; ++k) {
                in.bone[k] = int(b);
                in.weight[k] = 0.0f;
            }
        }
    }
    std::vector<float> matrices(f->bones.size() * 12);
    std::vector<KyQuat> rotations(f->bones.size());
    for (auto _ : state) {
        f->pose();
        // Each bone's matrix: its rotation about its origin after its parent's.
        for (size_t b = 0; b < f->bones.size(); ++b) {
            KyBone* bone = f->bones[b];
            KyQuat q(bone->getRotationOrder(),
                     KyVec3(float(bone->getXRotControl()->getValue()) * 0.01745329f, float(bone->getYRotControl()->getValue()) * 0.01745329f,
                            float(bone->getZRotControl()->getValue()) * 0.01745329f));
            if (f->parents[b] >= 0)
                q *= rotations[size_t(f->parents[b])];
            rotations[b] = q;
            const KyVec3 cx = q.multVec(KyVec3(1, 0, 0)), cy = q.multVec(KyVec3(0, 1, 0)), cz = q.multVec(KyVec3(0, 0, 1));
            float* m = &matrices[b * 12];
            const KyVec3 o = origins[b];
            const KyVec3 t = o - q.multVec(o);
            const float values[12] = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z, t.x, t.y, t.z};
            std::copy(values, values + 12, m);
        }
        for (size_t b = 0; b < f->bones.size(); ++b) {
            const KyPnt3* from = f->rest[b].data();
            KyPnt3* to = f->deformed[b].data();
            const Influence* in = influences[b].data();
            const KyVec3 o = origins[b];
            for (size_t i = 0, n = f->rest[b].size(); i < n; ++i) {
                const float x = from[i].x + o.x, y = from[i].y + o.y, z = from[i].z + o.z;
                float rx = 0, ry = 0, rz = 0;
                for (int k = 0; k < 4; ++k) {
                    const float* m = &matrices[size_t(in[i].bone[k]) * 12];
                    const float w = in[i].weight[k];
                    rx += w * (x * m[0] + y * m[3] + z * m[6] + m[9]);
                    ry += w * (x * m[1] + y * m[4] + z * m[7] + m[10]);
                    rz += w * (x * m[2] + y * m[5] + z * m[8] + m[11]);
                }
                to[i] = KyPnt3(rx, ry, rz);
            }
        }
        benchmark::ClobberMemory();
    }
    kyBenchPoses(state, f->vertices);
}
BENCHMARK(BM_FigureLinearBlend)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- One mesh of 100,000 vertices with three weighted axes ---------------------------------

constexpr int kyBenchVertices = 100000;

struct KyBenchKernelMesh
{
    std::vector<KyPnt3> points;
    std::vector<unsigned short> weights[3];
    std::vector<float> bulges[3];

    KyBenchKernelMesh()
    {
        std::mt19937 random(100);
        std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
        for (int i = 0; i < kyBenchVertices; ++i)
            points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        // Weights as bends give them: runs of rigid (65535) and still (0) vertices with ramps
        // between, differing per axis.
        for (int k = 0; k < 3; ++k) {
            weights[k].resize(kyBenchVertices);
            bulges[k].resize(kyBenchVertices);
            for (int i = 0; i < kyBenchVertices; ++i) {
                const int phase = (i / (40 + 17 * k)) % 4;
                const float ramp = float(i % (40 + 17 * k)) / float(40 + 17 * k);
                const float w = phase == 0 ? 0.0f : phase == 1 ? ramp : phase == 2 ? 1.0f : 1.0f - ramp;
                weights[k][i] = KyWeightMap::toStored(w);
                bulges[k][i] = (phase == 1 || phase == 3) ? 0.02f * w * (1.0f - w) : 0.0f;
            }
        }
    }

    KyPoserJointPass pass(int kind) const
    {
        KyPoserJointPass pass;
        pass.ownDriver = kind < 2;
        pass.kernel = kind % 2 ? KyPoserJointPass::Bulge : KyPoserJointPass::Plain;
        const KyQuat o(0.1, 0.2, -0.1, 0.96, true);
        const KyVec3 angles(0.6f, -0.4f, 0.3f);
        pass.order[0] = 2;
        pass.order[1] = 0;
        pass.order[2] = 1;
        for (int k = 0; k < 3; ++k) {
            pass.weights[k] = weights[k].data();
            pass.weightCount[k] = kyBenchVertices;
            pass.angle[k] = k == 0 ? angles.x : k == 1 ? angles.y : angles.z;
            pass.axisVector[k] = o.multVec(KyVec3(k == 0, k == 1, k == 2));
            if (pass.kernel == KyPoserJointPass::Bulge) {
                pass.bulgeWeights[k] = bulges[k].data();
                pass.bulgeCount[k] = kyBenchVertices;
                pass.bulgeFactor[k] = std::fabs(pass.angle[k]) / 6.2831855f;
            }
        }
        const KyQuat l(KyRotationOrder::ZXY, angles);
        pass.localRot[0] = l.x;
        pass.localRot[1] = l.y;
        pass.localRot[2] = l.z;
        pass.localRot[3] = l.w;
        pass.offset = KyVec3(0.1f, 0.5f, -0.2f);
        return pass;
    }
};

const KyBenchKernelMesh& kyBenchKernelMesh()
{
    static const KyBenchKernelMesh mesh;
    return mesh;
}

// 0 own driver plain, 1 own driver bulge, 2 other driver plain, 3 other driver bulge.
void BM_JointKernel(benchmark::State& state)
{
    const KyBenchKernelMesh& mesh = kyBenchKernelMesh();
    const KyPoserJointPass pass = mesh.pass(int(state.range(0)));
    std::vector<KyPnt3> points = mesh.points;
    for (auto _ : state) {
        pass.run(points.data(), kyBenchVertices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_JointKernel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same passes, each vertex turned by the quaternion of its weighted Euler angles built with
// the toolkit's types, the bulges added axis by axis.
void BM_JointNaive(benchmark::State& state)
{
    const KyBenchKernelMesh& mesh = kyBenchKernelMesh();
    const KyPoserJointPass pass = mesh.pass(int(state.range(0)));
    const KyQuat l(pass.localRot[0], pass.localRot[1], pass.localRot[2], pass.localRot[3]);
    const KyQuat back(-l.x, -l.y, -l.z, l.w);
    const KyQuat o(0.1, 0.2, -0.1, 0.96, true);
    const KyQuat oBack(-o.x, -o.y, -o.z, o.w);
    std::vector<KyPnt3> points = mesh.points;
    const KyVec3 c = pass.ownDriver ? KyVec3() : pass.offset;
    for (auto _ : state) {
        for (int i = 0; i < kyBenchVertices; ++i) {
            KyVec3 v = points[size_t(i)].toVec3() - c;
            float w[3];
            for (int k = 0; k < 3; ++k)
                w[k] = float(pass.weights[k][i] / 65535.0);
            if (pass.kernel == KyPoserJointPass::Plain) {
                // The weighted angles about the driver's axes: in its frame, composed in its order.
                const KyQuat q(KyRotationOrder::ZXY, KyVec3(w[0] * pass.angle[0], w[1] * pass.angle[1], w[2] * pass.angle[2]));
                KyQuat turn = oBack;
                turn *= q;
                turn *= o;
                v = turn.multVec(v);
            } else {
                for (int j = 0; j < 3; ++j) {
                    const int k = pass.order[j];
                    v = KyQuat(pass.axisVector[k], -w[k] * pass.angle[k]).multVec(v);
                    const float b = pass.bulgeWeights[k][i];
                    if (b != 0.0f) {
                        KyVec3 d = v;
                        (k == 0 ? d.x : k == 1 ? d.y : d.z) = 0.0f;
                        d.normalize();
                        v += d * (pass.bulgeFactor[k] * b);
                    }
                }
            }
            if (pass.ownDriver)
                v = back.multVec(v);
            points[size_t(i)] = KyPnt3(v + c);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_JointNaive)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ReadWriteLoop(benchmark::State& state)
{
    std::vector<KyPnt3> points = kyBenchKernelMesh().points;
    const float step = 1e-7f;
    for (auto _ : state) {
        for (KyPnt3& p : points)
            p = KyPnt3(p.x + step, p.y - step, p.z + step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(state.range(0)));
}
BENCHMARK(BM_ReadWriteLoop)->Arg(kyBenchVertices)->Unit(benchmark::kMillisecond);

// --- Weights over the same mesh -------------------------------------------------------------

struct KyBenchWeightNode
{
    KyBone* node = nullptr;

    KyBenchWeightNode()
    {
        node = new KyBone();
        kyScene->addNode(node);
        node->setOrientation(KyQuat(0.1, 0.2, -0.1, 0.96, true));
        auto* object = new KyObject();
        node->setObject(object);
        auto* mesh = new KyBenchMesh();
        KyPnt3* points = mesh->setVertexArray(kyBenchVertices);
        const std::vector<KyPnt3>& from = kyBenchKernelMesh().points;
        std::copy(from.begin(), from.end(), points);
        object->addShape(new KyBenchShape(mesh));
    }
};

KyBone* kyBenchWeightNode()
{
    static KyBenchWeightNode node;
    return node.node;
}

void BM_BendWeights(benchmark::State& state)
{
    KyBone* node = kyBenchWeightNode();
    KyPoserBendParam bend(node, KyPoserJointParam::Z);
    bend.setApplyAngles(true);
    bend.setAngles(-2.2f, -0.8f, 0.6f, 2.0f);
    bend.setApplyBulges(true);
    bend.setBulges(0.02f, 0.03f, -0.01f, 0.02f);
    bend.setApplyMatrices(true);
    KyMatrix4 inner, outer;
    inner(0, 0) = inner(1, 1) = inner(2, 2) = 0.5f;
    outer(0, 0) = outer(1, 1) = outer(2, 2) = 1.5f;
    bend.setMatrices(inner, outer);
    float flip = 0.0f;
    for (auto _ : state) {
        // A change of a zone makes the weights out of date; they are recomputed at the next read.
        bend.setDynamicB(-0.8f + (flip = 0.001f - flip));
        benchmark::DoNotOptimize(bend.getWeights(*node));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_BendWeights)->Unit(benchmark::kMillisecond);

void BM_TwistWeights(benchmark::State& state)
{
    KyBone* node = kyBenchWeightNode();
    KyPoserTwistParam twist(node, KyPoserJointParam::Y, -0.5f, 0.5f);
    float flip = 0.0f;
    for (auto _ : state) {
        twist.setStart(-0.5f + (flip = 0.001f - flip));
        benchmark::DoNotOptimize(twist.getWeights(*node));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_TwistWeights)->Unit(benchmark::kMillisecond);

void BM_Atan2Loop(benchmark::State& state)
{
    const std::vector<KyPnt3>& points = kyBenchKernelMesh().points;
    std::vector<float> out(points.size());
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            out[i] = std::atan2(points[i].y, points[i].x);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_Atan2Loop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_JointKernel", "BM_JointNaive"},
                             {"BM_JointKernel", "BM_ReadWriteLoop/100000"},
                             {"BM_BendWeights", "BM_Atan2Loop"},
                             {"BM_TwistWeights", "BM_Atan2Loop"},
                             {"BM_FigureJoints", "BM_FigureJoints/1/real_time"},
                             {"BM_FigurePrepare", "BM_FigureJoints/1/real_time"},
                             {"BM_FigureJoints", "BM_FigureStream/real_time"},
                             {"BM_FigureJoints", "BM_FigureLinearBlend/real_time"},
                             {"BM_FigureObjectBuild", "BM_FigureLinearBlend/real_time"}});
}
