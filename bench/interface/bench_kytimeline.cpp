// One paint of the time line, both strips 1280 pixels wide, into an offscreen image with the
// built-in look, over animation and play ranges of 1 000 and of 1 000 000 frames. The 1 000-frame
// paint is the peer. Target: the long range within 1.2 times the short one, since the tick rule
// bounds the marks by the width, and every paint under 4 ms, so that playback at 30 frames a
// second never waits on the time line.
//
// A paint costs well under a tenth of a millisecond, so another program's burst of work on the
// machine moves a plain timing more than the two ranges differ. The figures are therefore the
// paint's own processor time, each batch of paints counting as its median paint, and the
// repetitions of both sizes run interleaved in random order unless the command line says
// otherwise. The 4 ms limit is checked against the longest paint's processor time. Printed beside
// it: the longest paint on the clock, with how often the system took the core away during it (on
// a busy machine a paint of a fifth of a millisecond can wait out another program's whole
// scheduler tick of 4 ms and so pass the limit on the clock), and the first paint of a fresh time
// line, which lays out its numbers.
#include "properties/kybenchcore.h"

#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "interface/kytimelinewgt.h"
#include "style/kystyle.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kyBenchWidth = 1280;
constexpr KyTime kyBenchStep = 160;
constexpr double kyBenchPaintLimitMs = 4.0;

// The built-in look, without a definition file.
class KyBenchTimeStyle : public KyStyle
{
public:
    KyBenchTimeStyle() : KyStyle(nullptr) {}
};

// How often the system has taken this thread off its core for another program so far.
long kyPreemptions()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// Processor time of this thread, in milliseconds.
double kyThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_TimeLinePaint(benchmark::State& state)
{
    static KyBenchTimeStyle* style = [] {
        auto* made = new KyBenchTimeStyle;
        QApplication::setStyle(made);
        return made;
    }();
    (void)style;
    const KyTime end = KyTime(state.range(0) * kyBenchStep);
    kyScene->setTimeStep(kyBenchStep);
    kyScene->setAnimRange(KyTimeRange(0, end));
    kyScene->setPlayRange(KyTimeRange(0, end));
    kyScene->setTime(end / 3);
    std::unique_ptr<KyTimeLineWgt> line(new KyTimeLineWgt(nullptr, "Timeline"));
    line->resize(kyBenchWidth, line->minimumHeight());
    QImage image(line->size(), QImage::Format_ARGB32_Premultiplied);
    // The suite's smoke run paints once per iteration; by hand a batch evens out the timer.
    const int paints = kyBenchSize(10, 1);
    double longestMs = 0.0;
    double longestWallMs = 0.0;
    double firstMs = -1.0;
    long longestWallPreemptions = 0;
    std::vector<double> batch(size_t(paints), 0.0);
    for (auto _ : state) {
        for (int i = 0; i < paints; ++i) {
            const long preempted = kyPreemptions();
            QElapsedTimer clock;
            clock.start();
            const double started = kyThreadMs();
            image.fill(Qt::transparent);
            line->render(&image);
            const double spent = kyThreadMs() - started;
            batch[size_t(i)] = spent;
            if (firstMs < 0.0)
                firstMs = spent;
            longestMs = std::max(longestMs, spent);
            const double wallMs = double(clock.nsecsElapsed()) / 1e6;
            if (wallMs > longestWallMs) {
                longestWallMs = wallMs;
                longestWallPreemptions = kyPreemptions() - preempted;
            }
        }
        benchmark::DoNotOptimize(image.constBits());
        std::nth_element(batch.begin(), batch.begin() + paints / 2, batch.end());
        state.SetIterationTime(double(paints) * batch[size_t(paints / 2)] / 1e3);
    }
    state.SetItemsProcessed(state.iterations() * paints);
    state.counters["longest_ms"] = longestMs;
    state.counters["longest_wall_ms"] = longestWallMs;
    state.counters["longest_wall_preemptions"] = double(longestWallPreemptions);
    state.counters["first_ms"] = firstMs;
    kyBenchNote("BM_TimeLinePaint/%lld: longest paint %.3f ms of processor time (limit %.1f ms): %s; on the clock "
                "%.3f ms, taken off its core %ld times meanwhile; first paint %.3f ms",
                (long long)state.range(0), longestMs, kyBenchPaintLimitMs,
                longestMs < kyBenchPaintLimitMs ? "within" : "OVER", longestWallMs, longestWallPreemptions, firstMs);
}

BENCHMARK(BM_TimeLinePaint)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Interleaved unless the command line asks otherwise: a later flag overrides this one.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    return kyBenchRunInCore(count, arguments.data(), {{"BM_TimeLinePaint/1000000/manual_time", "BM_TimeLinePaint/1000/manual_time"}});
}
