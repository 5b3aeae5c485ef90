// The Poser importer's hot paths, each beside its baseline in the same run:
//  - parseFloat over 10 million number tokens read from a generated file, against
//    std::from_chars<float> on the same tokens. Target: at most 1.0x its time, no allocation.
//  - The importer's line loop (comments, braces and unknown keywords through the mode machine) over
//    a generated 100 MB Poser text, against KyTextInputFile::getLine alone over the same file.
//    Target: within 1.2x.
// Both count their items (tokens, bytes), so the closing lines give each ratio to its peer.
// Measured on a 15-core machine shared with other builds (load average 20 to 34), under
// `taskset -c 2-14` with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true:
// parseFloat at 0.73 of from_chars's time (0.70 to 0.82) with no allocation; the line loop at
// medians of 1.12 to 1.25 of getLine's over four runs, single repetitions from 0.75 to 1.73. The
// loop's own part, the mode machine and the top-level keyword switch, is about a fifth of its time;
// the rest is getLine, which the loop calls as its peer does.
#include "kyparsefloat.h"
#include "kypz3importer.h"

#include "base/kyfileiosettings.h"
#include "fileio/kytextinputfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include "kybenchallocations.h"
#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The number tokens of a generated file of vertex lines, as the line reader delivers them: each
// ended by its NUL in one buffer, with the start of every token.
struct KyBenchNumbers
{
    std::vector<char> text;
    std::vector<unsigned int> starts;
    std::vector<unsigned int> lengths;
};

const KyBenchNumbers& kyBenchNumbers()
{
    static const KyBenchNumbers numbers = [] {
        const QString path = kyBenchDir().path() + QStringLiteral("/numbers.obj");
        constexpr int count = 10000000;
        {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            QByteArray block;
            unsigned int seed = 4711;
            char buffer[32];
            for (int i = 0; i < count; i += 3) {
                block += "v";
                for (int k = 0; k < 3; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    const int value = int((seed >> 7) % 4000000) - 2000000;
                    // Coordinates as modelling programs write them: six decimals, some with an exponent.
                    const int n = (seed & 0xF00) == 0 ? std::snprintf(buffer, sizeof buffer, " %.4e", value / 1e6)
                                                      : std::snprintf(buffer, sizeof buffer, " %.6f", value / 1e6);
                    block.append(buffer, n);
                }
                block += '\n';
                if (block.size() > (1 << 20)) {
                    out.write(block);
                    block.clear();
                }
            }
            out.write(block);
        }
        KyBenchNumbers n;
        n.text.reserve(size_t(count) * 11);
        n.starts.reserve(count + 3);
        n.lengths.reserve(count + 3);
        KyTextInputFile file(path, false, true);
        file.open();
        char* tokens[KyTextInputFile::maxTokens];
        while (!file.atEnd()) {
            int tokenCount = 0;
            file.getLine(tokens, tokenCount);
            for (int i = 1; i < tokenCount; ++i) {
                const size_t length = std::strlen(tokens[i]);
                n.starts.push_back(unsigned(n.text.size()));
                n.lengths.push_back(unsigned(length));
                n.text.insert(n.text.end(), tokens[i], tokens[i] + length + 1);
            }
        }
        return n;
    }();
    return numbers;
}

void BM_ParseFloat(benchmark::State& state)
{
    const KyBenchNumbers& numbers = kyBenchNumbers();
    const char* text = numbers.text.data();
    const size_t count = numbers.starts.size();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = kyBenchAllocations.load();
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i)
            sum += parseFloat(text + numbers.starts[i]);
        benchmark::DoNotOptimize(sum);
        allocations = kyBenchAllocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(count));
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_ParseFloat)->Unit(benchmark::kMillisecond);

void BM_FromCharsFloat(benchmark::State& state)
{
    const KyBenchNumbers& numbers = kyBenchNumbers();
    const char* text = numbers.text.data();
    const size_t count = numbers.starts.size();
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const char* begin = text + numbers.starts[i];
            float value = 0.0f;
            std::from_chars(begin, begin + numbers.lengths[i], value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(count));
}
BENCHMARK(BM_FromCharsFloat)->Unit(benchmark::kMillisecond);

// A figure file of 100 MB that holds nothing the frame hands on: comments, nested braces and
// keywords no block reader takes. (An "actor" line would reach the figure assembly, which the
// loading benchmark measures in a core.)
struct KyBenchPoserText
{
    QString path;
    qint64 size = 0;
};

const KyBenchPoserText& kyBenchPoserText()
{
    static const KyBenchPoserText text = [] {
        KyBenchPoserText t;
        t.path = kyBenchDir().path() + QStringLiteral("/loop.cr2");
        QFile out(t.path);
        out.open(QIODevice::WriteOnly);
        const QByteArray block = "* a comment line before the block\n"
                                 "unknownActor lShldr:1\n"
                                 "\t{\n"
                                 "\tstorageOffset 0 0.3487 0\n"
                                 "\tgeomHandlerGeom 13 lShldr\n"
                                 "\t\t{\n"
                                 "\t\tunknownKeyword \"Left Shoulder\" 1 2 3\n"
                                 "\t\t}\n"
                                 "\tdisplayMode USEPARENT\n"
                                 "\t}\n";
        QByteArray chunk;
        while (chunk.size() < (1 << 20))
            chunk += block;
        // An item keyword first, as a Poser file has one: the universe, which makes nothing.
        const QByteArray item = "actor UNIVERSE\n";
        out.write(item);
        t.size += item.size();
        while (t.size < 100LL * 1024 * 1024) {
            out.write(chunk);
            t.size += chunk.size();
        }
        return t;
    }();
    return text;
}

// The importer with its read open to the benchmark; it runs without a core.
class KyBenchImporter : public KyPZ3Importer
{
public:
    unsigned int run(const QString& path) { return read(path, KyFileIOSettings()); }
};

void BM_PoserLineLoop(benchmark::State& state)
{
    const KyBenchPoserText& text = kyBenchPoserText();
    KyBenchImporter importer;
    for (auto _ : state) {
        if (importer.run(text.path) != 0)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * text.size);
    state.SetBytesProcessed(state.iterations() * text.size);
}
BENCHMARK(BM_PoserLineLoop)->Unit(benchmark::kMillisecond);

void BM_TextInputGetLine(benchmark::State& state)
{
    const KyBenchPoserText& text = kyBenchPoserText();
    for (auto _ : state) {
        KyTextInputFile file(text.path, false, true);
        file.open();
        char* tokens[KyTextInputFile::maxTokens];
        long long total = 0;
        while (!file.atEnd()) {
            int count = 0;
            file.getLine(tokens, count);
            total += count;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * text.size);
    state.SetBytesProcessed(state.iterations() * text.size);
}
BENCHMARK(BM_TextInputGetLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_ParseFloat", "BM_FromCharsFloat"}, {"BM_PoserLineLoop", "BM_TextInputGetLine"}});
}
