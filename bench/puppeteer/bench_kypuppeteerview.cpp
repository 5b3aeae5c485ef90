// Painting a layer's canvas with 50 pose dots against filling the same 50 squares into the same
// pixmap with plain QPainter calls.
#include "kybenchpeers.h"

#include "kypuppeteerlayer.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpose.h"

#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Members are destroyed in reverse order, so the style, declared first, outlives the layer whose
// view uses it.
struct KyViewFixture
{
    std::unique_ptr<KyStyle> style;
    std::unique_ptr<KyPuppeteerLayer> layer;
    QPixmap target{320, 240};
};

KyViewFixture& kyViewFixture()
{
    // Built on the first call, not at program start, because a QPixmap and a widget need the
    // application to exist.
    static KyViewFixture fixture;
    if (fixture.layer)
        return fixture;
    fixture.style = std::make_unique<KyStyle>(QStringLiteral("Missing"), nullptr);
    fixture.layer = std::make_unique<KyPuppeteerLayer>();
    // Ten columns 13 apart and five rows 40 apart: pose 37 lies in column 7 and row 3, at (111,
    // 140). The last, at (137, 180), is still inside the 320 × 240 target.
    for (int i = 0; i < 50; ++i)
        fixture.layer->addPose(new KyPuppeteerPose(float(13 * (i % 10) + 20), float(40 * (i / 10) + 20), nullptr, false),
                               false);
    KyPuppeteerLayerView* view = fixture.layer->getView();
    // QWidget::setStyle does not take ownership, so the fixture keeps the style.
    view->setStyle(fixture.style.get());
    view->resize(fixture.target.size());
    return fixture;
}

// Stays 0 unless BM_PaintFiftyDots ran, which main uses to decide on its note.
double& kyPaintMs()
{
    static double ms = 0.0;
    return ms;
}

void BM_PaintFiftyDots(benchmark::State& state)
{
    KyViewFixture& fixture = kyViewFixture();
    KyPuppeteerLayerView* view = fixture.layer->getView();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // render paints the widget into the pixmap without showing it.
        view->render(&fixture.target);
        benchmark::ClobberMemory();
    }
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    kyPaintMs() = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_FillFiftySquares(benchmark::State& state)
{
    KyViewFixture& fixture = kyViewFixture();
    // The extent comes from the same style as the view's. With an extent of 7, a pose at x = 20
    // would fill columns 17 to 23.
    const int extent = fixture.style->pixelMetric(QStyle::PixelMetric(KyStyle::PoseDotExtent));
    for (auto _ : state) {
        QPainter painter(&fixture.target);
        for (const KyPuppeteerPose* pose : fixture.layer->getPoses())
            painter.fillRect(int(pose->getX()) - extent / 2, int(pose->getY()) - extent / 2, extent, extent, Qt::black);
        painter.end();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PaintFiftyDots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillFiftySquares)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    // Qt reads the platform when the application is constructed, so this must come first.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(appArgc, appArgv);
    const int result = kyBenchRunWithPeers(argc, argv, {{"BM_PaintFiftyDots", "BM_FillFiftySquares"}});
    if (kyPaintMs() > 0.0)
        kyBenchNote("painting a view with 50 dots: %.3f ms (wanted under 2, at most 3 times the plain fill)", kyPaintMs());
    // The static fixture outlives app, so the layer is let go while the application still exists.
    kyViewFixture().layer.reset();
    return result;
}
