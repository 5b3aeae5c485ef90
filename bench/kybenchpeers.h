#pragma once

// Benchmarks measured against a peer in the same run. The reporter below remembers each run's
// processor time and, once every benchmark has run, prints one line per pair: the benchmark's
// time over its peer's (above 1 is slower than the peer), so that a figure quoted anywhere is one
// command's output. With --benchmark_repetitions the line gives the median ratio and the range of
// the repetitions, each repetition set against the peer's repetition of the same number. For pairs
// compared per iteration the clock's ratio follows on the same line ("wall"): where a case waits
// on another process (the X server, a disk) the two part, and the user waits for the clock.
//
// The runs themselves are shown by the library's own reporter for the flags given
// (--benchmark_format, --benchmark_color, --benchmark_counters_tabular), and --benchmark_out
// writes its file as the library does. The ratio lines, and the notes a benchmark prints beside
// them (kyBenchNote), follow the console table on standard output; when standard output carries
// JSON or CSV they go to standard error instead, so that what a tool reads stays whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The suite runs every benchmark once as a smoke test (KY_BENCH_SMOKE set), to show that each case
// runs and its checks hold; only the figures of a run by hand are read. kyBenchSize gives the
// fixture's full size by hand and the smaller one in the suite, where building the full fixture
// would cost more than the cases themselves.
inline int kyBenchSize(int full, int smoke)
{
    static const bool inSuite = std::getenv("KY_BENCH_SMOKE") != nullptr;
    return inSuite ? smoke : full;
}

// Whether standard output carries the console table (and so takes the ratio lines and notes).
inline bool& kyBenchConsoleForm()
{
    static bool console = true;
    return console;
}

// A line of the benchmark's own beside the ratio lines, printf-style; the line end is added.
__attribute__((format(printf, 1, 2))) inline void kyBenchNote(const char* format, ...)
{
    FILE* out = kyBenchConsoleForm() ? stdout : stderr;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);
}

// subject names a benchmark, or a family of them ("BM_Read" stands for "BM_Read/100" too); peer
// names the benchmark it is set against: one of the same arguments as each subject, or, with
// arguments of its own ("BM_Chain/0"), that one for every subject.
struct KyBenchPeer
{
    std::string subject;
    std::string peer;
};

class KyBenchPeerReporter : public benchmark::BenchmarkReporter
{
public:
    // The library's display reporter for the flags given: it belongs to the library, which keeps
    // one for the whole process.
    explicit KyBenchPeerReporter(std::vector<KyBenchPeer> peers)
        : m_display(benchmark::CreateDefaultDisplayReporter())
        , m_peers(std::move(peers))
    {
        kyBenchConsoleForm() = dynamic_cast<benchmark::ConsoleReporter*>(m_display) != nullptr;
    }

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Where only the aggregates are reported, the medians stand for the repetitions.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations <= 0)
                continue;
            // Processor time, as the library's rates are, which another program's load disturbs
            // less than the clock: per item where the benchmark counts items, so that pairs doing
            // different amounts of work per iteration still compare; else per iteration.
            const auto items = run.counters.find("items_per_second");
            const bool perItem = items != run.counters.end() && items->second.value > 0;
            const double seconds = perItem ? 1.0 / items->second.value : run.cpu_accumulated_time / double(run.iterations);
            // The clock per iteration. A rate is per processor second or, for a case timed by the
            // clock, per second of the clock, and the run does not say which: so pairs compared
            // per item give no clock ratio (0 here) rather than a wrong one.
            const double wall = perItem ? 0.0 : run.real_accumulated_time / double(run.iterations);
            const std::string name = median ? run.run_name.str() : run.benchmark_name();
            if (median && m_seconds.count(name))
                continue;
            if (!m_seconds.count(name))
                m_order.push_back(name);
            m_seconds[name].push_back(seconds);
            m_wallSeconds[name].push_back(wall);
        }
        m_display->ReportRuns(runs);
    }

    void Finalize() override { m_display->Finalize(); }

    // The ratio lines, in the order of the pairs; a pair whose runs were filtered out gives none.
    void printRatios() const
    {
        for (const KyBenchPeer& pair : m_peers) {
            for (const std::string& name : m_order) {
                const std::vector<double>& subject = m_seconds.at(name);
                if (name != pair.subject && name.rfind(pair.subject + "/", 0) != 0)
                    continue;
                const bool fixedPeer = pair.peer.find('/') != std::string::npos;
                const std::string peerName = fixedPeer ? pair.peer : pair.peer + name.substr(pair.subject.size());
                const auto peer = m_seconds.find(peerName);
                if (peer == m_seconds.end() || peerName == name)
                    continue;
                const std::vector<double>& subjectWall = m_wallSeconds.at(name);
                const std::vector<double>& peerWall = m_wallSeconds.at(peerName);
                std::vector<double> ratios;
                std::vector<double> wallRatios;
                for (size_t i = 0; i < std::min(subject.size(), peer->second.size()); ++i) {
                    ratios.push_back(subject[i] / peer->second[i]);
                    if (subjectWall[i] > 0 && peerWall[i] > 0)
                        wallRatios.push_back(subjectWall[i] / peerWall[i]);
                }
                printRatio(name, peerName, ratios, wallRatios);
            }
        }
    }

private:
    // The median of the ratios and, over more than one repetition, their range.
    static std::string ratioText(std::vector<double> ratios)
    {
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        const double median = n % 2 ? ratios[n / 2] : 0.5 * (ratios[n / 2 - 1] + ratios[n / 2]);
        char text[96];
        if (n == 1)
            std::snprintf(text, sizeof text, "%.2f", median);
        else
            std::snprintf(text, sizeof text, "%.2f (%.2f to %.2f over %zu repetitions)", median, ratios.front(),
                          ratios.back(), n);
        return text;
    }

    static void printRatio(const std::string& name, const std::string& peer, const std::vector<double>& ratios,
                           const std::vector<double>& wallRatios)
    {
        if (ratios.empty())
            return;
        if (wallRatios.size() == ratios.size())
            kyBenchNote("ratio %s / %s: %s; wall %s", name.c_str(), peer.c_str(), ratioText(ratios).c_str(),
                        ratioText(wallRatios).c_str());
        else
            kyBenchNote("ratio %s / %s: %s", name.c_str(), peer.c_str(), ratioText(ratios).c_str());
    }

    benchmark::BenchmarkReporter* m_display;
    std::vector<KyBenchPeer> m_peers;
    // Seconds per item (or per iteration) of each run, by benchmark name, in repetition order;
    // the names in the order they ran.
    std::map<std::string, std::vector<double>> m_seconds;
    std::map<std::string, std::vector<double>> m_wallSeconds;
    std::vector<std::string> m_order;
};

// Runs the benchmarks named on the command line and prints the peers' ratios last.
inline int kyBenchRunWithPeers(int argc, char** argv, std::vector<KyBenchPeer> peers)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    KyBenchPeerReporter reporter(std::move(peers));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
