// The BVH reader's hot path beside its baseline in the same run: the motion lines of a generated
// file of 60 joints with six channels each (360 numbers a line), split into values by
// CBvhReader::motionValues, against std::from_chars<float> over the same lines with the same
// splitting at blanks. Target: within 1.3x. Both count their numbers, so the closing line gives
// the ratio to the peer. Measured under `taskset -c 2-14` with --benchmark_repetitions=5 on the
// shared 15-core machine: 1.25 of the peer's time (1.16 to 1.35 over two runs); the rest is the
// reader's wider set of blanks, its sign rule and the finite check. Writing the numbers straight
// into room made for them at once, rather than appending each: 1.10 to 1.17 on one core, three
// runs of three repetitions, against 1.19 to 1.35 before in turn with them.
#include "cbvhreader.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <vector>

namespace {

const std::vector<QByteArray>& kyBenchMotionLines()
{
    static const std::vector<QByteArray> lines = [] {
        std::vector<QByteArray> result;
        const int count = kyBenchSize(10000, 200);
        result.reserve(count);
        for (int frame = 0; frame < count; ++frame) {
            QByteArray line;
            for (int v = 0; v < 360; ++v)
                line += QByteArray::number(((frame * 31 + v * 17) % 36000) / 100.0 - 180.0, 'f', 6) + ' ';
            result.push_back(line);
        }
        return result;
    }();
    return lines;
}

void BM_BvhMotionValues(benchmark::State& state)
{
    const std::vector<QByteArray>& lines = kyBenchMotionLines();
    qint64 numbers = 0;
    for (auto _ : state) {
        for (const QByteArray& line : lines) {
            const QList<float> values = CBvhReader::motionValues(line);
            benchmark::DoNotOptimize(values.constData());
            numbers += values.size();
        }
    }
    if (numbers != qint64(state.iterations()) * qint64(lines.size()) * 360)
        state.SkipWithError("a motion line lost numbers");
    state.SetItemsProcessed(numbers);
}
BENCHMARK(BM_BvhMotionValues)->Unit(benchmark::kMillisecond);

void BM_FromCharsMotion(benchmark::State& state)
{
    const std::vector<QByteArray>& lines = kyBenchMotionLines();
    qint64 numbers = 0;
    std::vector<float> values;
    for (auto _ : state) {
        for (const QByteArray& line : lines) {
            values.clear();
            const char* p = line.constData();
            const char* const end = p + line.size();
            while (p < end) {
                while (p < end && *p == ' ')
                    ++p;
                const char* const start = p;
                while (p < end && *p != ' ')
                    ++p;
                float value = 0.0f;
                if (p > start) {
                    std::from_chars(start, p, value);
                    values.push_back(value);
                }
            }
            benchmark::DoNotOptimize(values.data());
            numbers += qint64(values.size());
        }
    }
    state.SetItemsProcessed(numbers);
}
BENCHMARK(BM_FromCharsMotion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv, {{"BM_BvhMotionValues", "BM_FromCharsMotion"}});
}
