// A long operation's steps through the application object with the progress dialog shown,
// against the floor that every step stands on: letting an idle event queue through. The dialog
// moves its bar about 200 times per run and rewrites its time texts at most once a second, so the
// steps should cost little more than the event processing itself (target: at most 2).
#include "kybenchpeers.h"

#include "base/kyapp.h"
#include "interface/kyprogressoptions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kySteps = 1000000;

void BM_AppStepProgressWithDialog(benchmark::State& state)
{
    for (auto _ : state) {
        KyProgressOptions options(QStringLiteral("Benchmark"), kySteps, true, nullptr, true, true, true, true);
        kyApp->startProgress(options);
        for (int i = 0; i < kySteps; ++i)
            kyApp->stepProgress(1);
        kyApp->finishProgress();
    }
    state.SetItemsProcessed(state.iterations() * kySteps);
}

void BM_ProcessEventsIdle(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kySteps; ++i)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kySteps);
}

} // namespace

BENCHMARK(BM_ProcessEventsIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppStepProgressWithDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

// The application runs in a home folder and settings location of its own, and the benchmarks run
// once its run state is running, when its progress functions work.
int main(int argc, char** argv)
{
    // The steps are measured with the dialog on the X server's screen.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_appprogress needs an X display (the suite runs under xvfb-run)\n");
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid())
        return 1;
    setenv("KAVSTUDIO", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    setenv("KY_MESSAGE_ANSWERS", "", 1);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    int result = 1;
    KyApp app(appArgc, appArgv, true, true);
    QObject::connect(&app, &KyApp::setupWizardComplete, &app, [&]() {
        result = kyBenchRunWithPeers(argc, argv, {{"BM_AppStepProgressWithDialog", "BM_ProcessEventsIdle"}});
        app.quit();
    });
    if (!app.run(true))
        return 1;
    return result;
}
