// A preset of N property lines made through KyScript::addLine, as the save filters make them
// (BM_PresetLines), against the same lines appended to one std::string (BM_StringLines). Wanted:
// within 2x of the peer, and linear from 1,000 to 100,000 lines; the program prints the time per
// line of each size after the ratios.
#include "kybenchcore.h"

#include "kypresetgenerator.h"

#include "general/kyscript.h"

#include <QtCore/QStringList>

#include <map>
#include <string>

namespace {

QStringList kyLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("setNumericProperty( \"Channel %1\", [ %2 ] );").arg(i).arg(KyPresetGenerator::number(i * 0.37));
    return lines;
}

std::map<int, double>& kyNsPerLine()
{
    static std::map<int, double> perLine;
    return perLine;
}

void BM_PresetLines(benchmark::State& state)
{
    const QStringList lines = kyLines(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        KyScript script;
        for (const QString& line : lines)
            script.addLine(line, 4);
        size = script.getCode().size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["lines"] = double(lines.size());
    state.counters["ns/line"] = benchmark::Counter(double(lines.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StringLines(benchmark::State& state)
{
    const QStringList lines = kyLines(int(state.range(0)));
    std::vector<std::string> utf8;
    for (const QString& line : lines)
        utf8.push_back(line.toStdString());
    for (auto _ : state) {
        std::string text;
        for (const std::string& line : utf8) {
            text.append(4, '\t');
            text += line;
            text += '\n';
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["lines"] = double(lines.size());
    state.counters["ns/line"] = benchmark::Counter(double(lines.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PresetLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_PresetLines", "BM_StringLines"}});
}
