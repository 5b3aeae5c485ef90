// The path of every software render: a 1920 × 1080 frame arriving as 64 × 64 buckets through
// render data events into the image render handler, which saves it as PNG through the image
// manager (BM_HandlerDelivery), against the same buckets copied into one image with memcpy and
// one QImageWriter PNG save (BM_MemcpyAndWriter). Wanted: within 1.3 times. The last line of the
// output is the ratio.
#include "kybenchcore.h"

#include "render/kyimagerenderhandler.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderdataevent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kyWidth = 1920;
constexpr int kyHeight = 1080;
constexpr int kyBucket = 64;

// A rendered-looking frame: smooth gradients with some detail, so the PNG encoder does real work.
const std::vector<KyRenderData>& kyBuckets()
{
    static const std::vector<KyRenderData> buckets = []() {
        std::vector<KyRenderData> out;
        for (int y0 = 0; y0 < kyHeight; y0 += kyBucket) {
            for (int x0 = 0; x0 < kyWidth; x0 += kyBucket) {
                const int w = std::min(kyBucket, kyWidth - x0);
                const int h = std::min(kyBucket, kyHeight - y0);
                KyRenderData data(x0, y0, w, h);
                unsigned char* p = data.data();
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x, p += 4) {
                        const int gx = x0 + x;
                        const int gy = y0 + y;
                        p[0] = (unsigned char)(gx * 255 / kyWidth);
                        p[1] = (unsigned char)(gy * 255 / kyHeight);
                        p[2] = (unsigned char)(((gx / 7) ^ (gy / 5)) & 0x3F);
                        p[3] = 255;
                    }
                }
                out.push_back(data);
            }
        }
        return out;
    }();
    return buckets;
}

QString kyOutput(const char* name)
{
    static QTemporaryDir folder;
    return folder.filePath(QLatin1String(name));
}

void BM_HandlerDelivery(benchmark::State& state)
{
    const std::vector<KyRenderData>& buckets = kyBuckets();
    const QString path = kyOutput("handler.png");
    for (auto _ : state) {
        KyImageRenderHandler handler(QSize(kyWidth, kyHeight), 0, path);
        handler.beginRender();
        handler.beginFrame(0);
        for (const KyRenderData& bucket : buckets)
            QCoreApplication::postEvent(&handler, new KyRenderDataEvent(bucket));
        QCoreApplication::sendPostedEvents(&handler, KyRenderDataEvent::Type);
        handler.finishFrame();
        handler.finishRender();
    }
}

void BM_MemcpyAndWriter(benchmark::State& state)
{
    const std::vector<KyRenderData>& buckets = kyBuckets();
    const QString path = kyOutput("writer.png");
    for (auto _ : state) {
        QImage frame(kyWidth, kyHeight, QImage::Format_ARGB32);
        for (const KyRenderData& bucket : buckets) {
            const size_t rowBytes = size_t(bucket.getWidth()) * 4;
            for (int y = 0; y < bucket.getHeight(); ++y)
                std::memcpy(frame.scanLine(bucket.getY() + y) + size_t(bucket.getX()) * 4,
                            bucket.data() + y * rowBytes, rowBytes);
        }
        QImageWriter writer(path, "PNG");
        benchmark::DoNotOptimize(writer.write(frame));
    }
}

BENCHMARK(BM_HandlerDelivery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyAndWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_HandlerDelivery", "BM_MemcpyAndWriter"}});
}
