// Spline evaluation as the deformer evaluates its falloff curve: once per vertex, so a clean curve
// must cost little more than a piecewise-linear lookup over the same points, and a curve edited
// between evaluations pays one recomputation. The 3D spline's evaluation by length and its sampled
// nearest point are measured alongside.
#include "base/ky3dspline.h"
#include "base/kyline3.h"
#include "base/kynaturalspline.h"

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void kyBenchFillSpline(KyNaturalSpline& spline, int n)
{
    for (int i = 0; i < n; ++i)
        spline.insertPoint(float(i) / float(n - 1), float((i * 37) % 11) / 10.0f);
}

void BM_NaturalSplineValue(benchmark::State& state)
{
    KyNaturalSpline spline;
    kyBenchFillSpline(spline, int(state.range(0)));
    spline.getValue(0.5f);
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.getValue(x));
        x += 0.0009765625f;
        if (x > 1.0f)
            x = 0.0f;
    }
}
BENCHMARK(BM_NaturalSplineValue)->Arg(4)->Arg(16)->Arg(64);

// The peer: linear interpolation between the same points, found by binary search.
void BM_LinearInterpolationPeer(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<float> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        xs[i] = float(i) / float(n - 1);
        ys[i] = float((i * 37) % 11) / 10.0f;
    }
    float x = 0.0f;
    for (auto _ : state) {
        const auto hi = std::max<std::ptrdiff_t>(1, std::min<std::ptrdiff_t>(
            n - 1, std::lower_bound(xs.begin(), xs.end(), x) - xs.begin()));
        const float f = (x - xs[hi - 1]) / (xs[hi] - xs[hi - 1]);
        benchmark::DoNotOptimize(ys[hi - 1] + f * (ys[hi] - ys[hi - 1]));
        x += 0.0009765625f;
        if (x > 1.0f)
            x = 0.0f;
    }
}
BENCHMARK(BM_LinearInterpolationPeer)->Arg(4)->Arg(16)->Arg(64);

// An edit before every evaluation: the recomputation with its sampled extremes.
void BM_NaturalSplineEditThenValue(benchmark::State& state)
{
    KyNaturalSpline spline;
    kyBenchFillSpline(spline, int(state.range(0)));
    float y = 0.0f;
    for (auto _ : state) {
        spline.setY(1, y);
        benchmark::DoNotOptimize(spline.getValue(0.3f));
        y = y > 0.9f ? 0.0f : y + 0.01f;
    }
}
BENCHMARK(BM_NaturalSplineEditThenValue)->Arg(4)->Arg(16)->Arg(64);

Ky3DSpline* kyBenchMake3DSpline(int n)
{
    auto* spline = new Ky3DSpline;
    for (int i = 2; i < n; ++i)
        spline->insertPoint(KyVec3(float(i % 3), float(i), float(i % 2)), -1);
    return spline;
}

void BM_3DSplineByLength(benchmark::State& state)
{
    std::unique_ptr<Ky3DSpline> spline(kyBenchMake3DSpline(int(state.range(0))));
    float u = 0.0f;
    int segment = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline->interpolate(u, &segment));
        u += 0.0009765625f;
        if (u >= 1.0f)
            u = 0.0f;
    }
}
BENCHMARK(BM_3DSplineByLength)->Arg(2)->Arg(16)->Arg(64);

void BM_3DSplineNearestToLine(benchmark::State& state)
{
    std::unique_ptr<Ky3DSpline> spline(kyBenchMake3DSpline(int(state.range(0))));
    const KyLine3 line(KyVec3(-5.0f, 3.0f, 1.0f), KyVec3(5.0f, 3.5f, -1.0f));
    int segment = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(spline->nearestPoint(line, &segment));
}
BENCHMARK(BM_3DSplineNearestToLine)->Arg(2)->Arg(16);

} // namespace

// The 3D spline runs have no peer: they are measured alongside, without a target.
int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_NaturalSplineValue", "BM_LinearInterpolationPeer"},
                                {"BM_NaturalSplineEditThenValue", "BM_NaturalSplineValue"}});
}
