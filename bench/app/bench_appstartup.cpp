// Start-to-quit time of KavStudio (a run-once script quits it as soon as its loop runs, no
// plug-ins) against the bare Qt program; the medians of the runs and their ratio are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include "kytreepaths.h"

namespace fs = std::filesystem;

namespace {

// A fresh home folder with the program linked in, its run-once script and its own settings.
struct KyBenchHome
{
    fs::path root;

    KyBenchHome()
    {
        char pattern[] = "/tmp/kybench-XXXXXX";
        root = mkdtemp(pattern);
        for (const char* folder : {"plugins", "temp/render", "scripts", "resources/RunOnce", "content", "config"})
            fs::create_directories(root / folder);
        fs::create_hard_link(KY_BENCH_KAVSTUDIO, root / "KavStudio");
    }
    ~KyBenchHome() { fs::remove_all(root); }

    void armQuit() const
    {
        std::ofstream(root / "resources/RunOnce/quit.ks") << "App.quit();\n";
    }
};

// Seconds from start to exit of one run; negative when the run failed.
double kyBenchRun(const std::string& program, const fs::path& config)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("KY_MESSAGE_ANSWERS", "", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double kyBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToQuitAgainstBareQt(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (the suite runs under xvfb-run)");
        return;
    }
    // A connection of this process's own for the whole measurement: a server without "-noreset"
    // starts over whenever its last client leaves, so each program would otherwise meet a server
    // starting over (or refusing it while it does) after the one before it ended.
    Display* const keep = XOpenDisplay(nullptr);
    if (!keep) {
        state.SkipWithError("the X display cannot be opened");
        return;
    }
    KyBenchHome home;
    const int runs = int(state.range(0));
    std::vector<double> kav;
    std::vector<double> bare;
    for (auto _ : state) {
        kav.clear();
        bare.clear();
        for (int i = 0; i < runs; ++i) {
            home.armQuit();
            fs::remove_all(home.root / "config");
            // The start-up wizard's questions switched off, should its plug-in ever be loaded here.
            fs::create_directories(home.root / "config/KAV");
            std::ofstream(home.root / "config/KAV/Studio.ini")
                << "[Wizard]\nDontShowStartupWizardDlg=true\nDontShowNewContentDlg=true\n";
            const double k = kyBenchRun((home.root / "KavStudio").string(), home.root / "config");
            const double b = kyBenchRun(KY_BENCH_BARE, home.root / "config");
            if (k < 0 || b < 0) {
                state.SkipWithError("a program did not end with exit code 0");
                XCloseDisplay(keep);
                return;
            }
            kav.push_back(k);
            bare.push_back(b);
        }
        state.SetIterationTime(kyBenchMedian(kav));
    }
    XCloseDisplay(keep);
    const double kavMedian = kyBenchMedian(kav);
    const double bareMedian = kyBenchMedian(bare);
    state.counters["kavstudio_ms"] = kavMedian * 1000;
    state.counters["bare_qt_ms"] = bareMedian * 1000;
    // The target is at most 1.5.
    state.counters["ratio"] = kavMedian / bareMedian;
}

} // namespace

BENCHMARK(BM_StartToQuitAgainstBareQt)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
