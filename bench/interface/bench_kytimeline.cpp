// One paint of the time line, both strips 1280 pixels wide, into an offscreen image with the
// built-in look, over animation and play ranges of 1 000 and of 1 000 000 frames. The 1 000-frame
// paint is the peer. Target: the long range within 1.2 times the short one, since the tick rule
// bounds the marks by the width, and every paint under 4 ms, so that playback at 30 frames a
// second never waits on the time line.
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
#include <memory>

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
    for (auto _ : state) {
        for (int i = 0; i < paints; ++i) {
            QElapsedTimer clock;
            clock.start();
            image.fill(Qt::transparent);
            line->render(&image);
            longestMs = std::max(longestMs, double(clock.nsecsElapsed()) / 1e6);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * paints);
    state.counters["longest_ms"] = longestMs;
    kyBenchNote("BM_TimeLinePaint/%lld: longest paint %.3f ms (limit %.1f ms): %s", (long long)state.range(0),
                longestMs, kyBenchPaintLimitMs, longestMs < kyBenchPaintLimitMs ? "within" : "OVER");
}

BENCHMARK(BM_TimeLinePaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_TimeLinePaint/1000000", "BM_TimeLinePaint/1000"}});
}
