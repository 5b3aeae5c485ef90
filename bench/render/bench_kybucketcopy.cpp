// Buckets into a frame. The last line of the output is the copy's ratio to its peer.
//
// copyToImage of the 64 × 64 RGBA buckets that tile a 4096 × 4096 frame, every bucket once an
// iteration (BM_CopyBucketsToImage), against one memcpy of the same bytes between two buffers of
// the frame's size (BM_MemcpyFrame). Wanted: within four times the memcpy. Measured on the
// development machine under load, medians of five repetitions: 1.59 to 2.57 times.
#include "render/kyrenderdata.h"

#include "kybenchpeers.h"

#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kyFrameSize = 4096;
constexpr int kyBucketSize = 64;
constexpr size_t kyFrameBytes = size_t(kyFrameSize) * kyFrameSize * 4;

void BM_CopyBucketsToImage(benchmark::State& state)
{
    std::vector<KyRenderData> buckets;
    std::vector<unsigned char> pixels(size_t(kyBucketSize) * kyBucketSize * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (unsigned char)(i * 7);
    for (int y = 0; y < kyFrameSize; y += kyBucketSize) {
        for (int x = 0; x < kyFrameSize; x += kyBucketSize)
            buckets.emplace_back(x, y, kyBucketSize, kyBucketSize, pixels.data());
    }
    QImage frame(kyFrameSize, kyFrameSize, QImage::Format_ARGB32);
    frame.fill(0);
    for (auto _ : state) {
        for (const KyRenderData& bucket : buckets)
            bucket.copyToImage(frame, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kyFrameBytes));
}

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<unsigned char> source(kyFrameBytes, 1);
    std::vector<unsigned char> target(kyFrameBytes, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kyFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kyFrameBytes));
}

BENCHMARK(BM_CopyBucketsToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv, {{"BM_CopyBucketsToImage", "BM_MemcpyFrame"}});
}
