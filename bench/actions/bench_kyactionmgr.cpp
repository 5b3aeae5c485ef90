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
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtXml/QDomDocument>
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

// The interface file of a customised start-up: the 400 actions, 100 custom actions, the default
// menus with every action placed, and 10 pane menus and 5 tool menus of 8 entries each.
struct KyBenchInterfaceFile
{
    QTemporaryDir folder;
    std::unique_ptr<QMainWindow> window;
    KyActionMgr* mgr = nullptr;
    QString path;
    QByteArray bytes;

    KyBenchInterfaceFile()
    {
        window = std::make_unique<QMainWindow>();
        auto* panes = new KyPaneMgr(nullptr);
        panes->setParent(window.get());
        mgr = new KyActionMgr(window.get(), panes);
        window->setMenuBar(mgr);
        mgr->init();
        for (int i = 0; i < 100; ++i)
            mgr->addCustomAction(QStringLiteral("Custom %1").arg(i), QStringLiteral("A custom action"),
                                 QStringLiteral("scripts/custom%1.ks").arg(i), true);
        path = folder.filePath(QStringLiteral("actionmgr.ksx"));
        mgr->saveInterfaceFile(path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
        // Option menus of panes and tools this run has none of are read and passed over like any.
        const auto menus = [](const QByteArray& section, const QByteArray& tag, const QByteArray& owner, int count) {
            QByteArray text = "<" + section + ">";
            for (int m = 0; m < count; ++m) {
                text += "<" + tag + " Class=\"" + owner + QByteArray::number(m) + "\" Version=\"1\" Type=\"Custom\">";
                for (int e = 0; e < 8; ++e)
                    text += "<Action Class=\"KyBenchAction" + QByteArray::number(m * 8 + e) + "\"/>";
                text += "</" + tag + ">";
            }
            return text + "</" + section + ">";
        };
        const QByteArray options = menus("PaneMenus", "PaneMenu", "KyBenchPane", 10) +
                                   menus("ViewToolMenus", "ToolMenu", "KyBenchTool", 5);
        bytes.replace("<PaneMenus/>", QByteArray());
        bytes.replace("<ViewToolMenus/>", options);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    ~KyBenchInterfaceFile()
    {
        for (int i = 0; i < mgr->getNumActions(); ++i)
            delete mgr->getAction(i);
    }
};

// Made on first use and let go while the core still runs, since it holds a window.
std::unique_ptr<KyBenchInterfaceFile>& kyBenchInterfaceFileHolder()
{
    static std::unique_ptr<KyBenchInterfaceFile> file;
    return file;
}

KyBenchInterfaceFile& kyBenchInterfaceFile()
{
    std::unique_ptr<KyBenchInterfaceFile>& file = kyBenchInterfaceFileHolder();
    if (!file)
        file = std::make_unique<KyBenchInterfaceFile>();
    return *file;
}

void BM_LoadInterfaceFile(benchmark::State& state)
{
    KyBenchInterfaceFile& file = kyBenchInterfaceFile();
    if (!file.bytes.contains("<PaneMenu Class=\"KyBenchPane9\"") || !file.bytes.contains("<ToolMenu Class=\"KyBenchTool4\""))
        state.SkipWithError("the option menus are not in the interface file");
    for (auto _ : state) {
        const bool loaded = file.mgr->loadInterfaceFile(file.path);
        benchmark::DoNotOptimize(loaded);
        if (!loaded || file.mgr->getNumCustomActions() != 100) {
            state.SkipWithError("the interface file did not load whole");
            break;
        }
        // The menus' rebuilds wait for events, as at start-up; they are not the reading.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_ParseInterfaceFile(benchmark::State& state)
{
    KyBenchInterfaceFile& file = kyBenchInterfaceFile();
    QByteArray bytes = file.bytes;
    bytes.chop(1);
    for (auto _ : state) {
        QDomDocument doc;
        benchmark::DoNotOptimize(bool(doc.setContent(bytes)));
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

BENCHMARK(BM_ActionMgrStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInterfaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseInterfaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMenusAndToolBars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyBenchRegisterActions();
    std::vector<KyBenchPeer> peers = {{"BM_ActionMgrStartup", "BM_PlainMenusAndToolBars"},
                                      {"BM_LoadInterfaceFile", "BM_ParseInterfaceFile"}};
    for (const KyBenchPeer& peer : kyBenchMemoryActionPeers())
        peers.push_back(peer);
    return kyBenchRunInCore(argc, argv, peers, []() { kyBenchInterfaceFileHolder().reset(); });
}
