// Length changes of the windows of a dock column, as a divider drag or a layout restore makes
// them: N changes in one pass of the event loop, which the column gathers into one stretch
// update, against the naive peer that lets the column update after every change.
// Target: below the peer from 10 changes on, falling with N (one update against N).
#include "properties/kybenchcore.h"

#include "interface/kydockarea.h"
#include "interface/kydockwindow.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace {

struct KyBenchColumn
{
    KyDockArea area{nullptr, KyLeft};
    std::vector<std::unique_ptr<KyDockWindow>> windows;

    KyBenchColumn()
    {
        area.resize(250, 800);
        for (int i = 0; i < 4; ++i) {
            windows.push_back(std::make_unique<KyDockWindow>(nullptr, QStringLiteral("Bench%1").arg(i)));
            auto* content = new QWidget;
            content->setMinimumSize(50, 40);
            windows.back()->setWidget(content);
            windows.back()->dock(&area, false);
        }
        area.show();
        QCoreApplication::sendPostedEvents();
    }
    ~KyBenchColumn()
    {
        // The windows leave the column before it goes.
        windows.clear();
    }
};

void kyBenchLengthChanges(benchmark::State& state, bool everyChange)
{
    KyBenchColumn column;
    const int changes = int(state.range(0));
    int length = 100;
    for (auto _ : state) {
        for (int i = 0; i < changes; ++i) {
            length = length >= 400 ? 100 : length + 1;
            column.windows[std::size_t(i) % column.windows.size()]->setLength(length);
            if (everyChange)
                QCoreApplication::sendPostedEvents();
        }
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * changes);
}

void BM_DockColumnLengthChanges(benchmark::State& state)
{
    kyBenchLengthChanges(state, false);
}

void BM_DockColumnUpdateEveryChange(benchmark::State& state)
{
    kyBenchLengthChanges(state, true);
}

BENCHMARK(BM_DockColumnLengthChanges)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockColumnUpdateEveryChange)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_DockColumnLengthChanges", "BM_DockColumnUpdateEveryChange"}});
}
