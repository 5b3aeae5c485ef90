// The action manager's start-up with 400 actions: making them with their default keys, building
// the default interface with every action placed by its defaults over 20 menus and 3 toolbars,
// and delivering the menus' rebuild events. Its peer makes 400 plain actions with the same keys
// and adds them to 20 menus and 3 toolbars directly. The program runs the memory commands'
// benchmark too (bench_kymemoryactions.cpp).
#include "kybenchactionclasses.h"
#include "kybenchcore.h"
#include "kybenchmemoryactions.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "interface/kypanemgr.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <memory>
#include <vector>

namespace {

constexpr int kyBenchActions = 400;

void BM_ActionMgrStartup(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        auto* panes = new KyPaneMgr(nullptr);
        panes->setParent(window.get());
        auto* mgr = new KyActionMgr(window.get(), panes);
        window->setMenuBar(mgr);
        mgr->init();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(mgr->actions().size());
        state.PauseTiming();
        for (int i = 0; i < mgr->getNumActions(); ++i)
            delete mgr->getAction(i);
        panes->removeAllToolBars();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchActions);
}

void BM_PlainMenusAndToolBars(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        std::vector<QMenu*> menus;
        for (int m = 0; m < KyBenchActionBase::menus; ++m) {
            QMenu* top = window->menuBar()->addMenu(QStringLiteral("Bench %1").arg(m));
            menus.push_back(top->addMenu(QStringLiteral("&Actions")));
        }
        std::vector<QToolBar*> bars;
        for (int b = 0; b < KyBenchActionBase::toolBars; ++b)
            bars.push_back(window->addToolBar(QStringLiteral("Bench Bar %1").arg(b)));
        for (int i = 0; i < kyBenchActions; ++i) {
            auto* action = new QAction(QStringLiteral("Bench %1").arg(i), window.get());
            action->setStatusTip(QStringLiteral("Benchmark action %1").arg(i));
            action->setShortcut(KyBenchActionBase::keyOf(i));
            window->addAction(action);
            menus[size_t(i % KyBenchActionBase::menus)]->addAction(action);
            bars[size_t(i % KyBenchActionBase::toolBars)]->addAction(action);
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(menus.size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchActions);
}

BENCHMARK(BM_ActionMgrStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMenusAndToolBars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyBenchRegisterActions();
    std::vector<KyBenchPeer> peers = {{"BM_ActionMgrStartup", "BM_PlainMenusAndToolBars"}};
    for (const KyBenchPeer& peer : kyBenchMemoryActionPeers())
        peers.push_back(peer);
    return kyBenchRunInCore(argc, argv, peers);
}
