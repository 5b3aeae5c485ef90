// Layered images and image files, each beside its peer in the same run. The last lines of the
// output are the ratios to the peers.
//
// BM_AlphaBlend: the alpha blend of two 4096 x 4096 images (the source's alpha random), against
// QPainter's SourceOver of the same images (BM_PainterSourceOver). Wanted: within 3 times.
// BM_FlattenFourLayers: flattening four such layers, against four such QPainter passes onto a
// white image (BM_PainterFourPasses). Wanted: within 4 times. The results differ by the formulas:
// this compares speed only. The toolkit paints large images on its thread pool, and so do the
// blends, so these pairs are timed by the clock, not by the processor time of one thread.
// BM_ManagerLoadPng and BM_ManagerLoadJpeg: the image manager's loadImage, choosing the importer
// by the name, of a 4096 x 4096 PNG and JPEG, against QImageReader::read of the same files
// (BM_ReaderPng, BM_ReaderJpeg). Wanted: within 1.1 times.
#include "kybenchcore.h"

#include "base/kyapp.h"
#include "render/kyimagelayer.h"
#include "render/kyalphablend.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>


namespace {

constexpr int kySide = 4096;

// Smooth colours with a little noise, so the files compress like pictures, and random alpha.
QImage kyPicture(unsigned int seed)
{
    QImage image(kySide, kySide, QImage::Format_ARGB32);
    quint32 state = seed * 2654435761u + 1u;
    for (int y = 0; y < kySide; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kySide; ++x) {
            // xorshift: noise enough, and quick to make at this size.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const quint32 noise = state;
            row[x] = (noise & 0xff000000u) | (quint32((x >> 4) + (noise & 7)) & 0xff) << 16
                     | (quint32((y >> 4) + ((noise >> 3) & 7)) & 0xff) << 8 | (quint32((x + y) >> 5) & 0xff);
        }
    }
    return image;
}

const QImage& kySource()
{
    static const QImage image = kyPicture(1);
    return image;
}

QImage kyDest()
{
    static const QImage image = kyPicture(2);
    return image.copy();
}

// A layer whose pixels are always there, so the flattening is measured without any file.
class KyBenchLayer : public KyImageLayer
{
public:
    explicit KyBenchLayer(const QImage& image)
        : m_image(image)
    {
    }
    QImage getImageData() override { return m_image; }
    QSize getSize() override { return m_image.size(); }
    QString getDescription() const override { return QStringLiteral("bench"); }

private:
    QImage m_image;
};

void kyPixels(benchmark::State& state, int passes)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * passes * kySide * kySide);
}

void BM_AlphaBlend(benchmark::State& state)
{
    QImage dest = kyDest();
    const QImage& src = kySource();
    KyAlphaBlend blend;
    for (auto _ : state) {
        blend.blendImage(dest, src);
        benchmark::DoNotOptimize(dest.constBits());
    }
    kyPixels(state, 1);
}

void BM_PainterSourceOver(benchmark::State& state)
{
    QImage dest = kyDest();
    const QImage& src = kySource();
    for (auto _ : state) {
        QPainter painter(&dest);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, src);
        painter.end();
        benchmark::DoNotOptimize(dest.constBits());
    }
    kyPixels(state, 1);
}

void BM_FlattenFourLayers(benchmark::State& state)
{
    KyLayeredImage image(QSize(kySide, kySide));
    for (unsigned int i = 0; i < 4; ++i)
        image.addLayer(new KyBenchLayer(i == 0 ? kySource() : kyPicture(10 + i)));
    for (auto _ : state) {
        const QImage flat = image.getFlattenedImage();
        benchmark::DoNotOptimize(flat.constBits());
    }
    kyPixels(state, 4);
}

void BM_PainterFourPasses(benchmark::State& state)
{
    QList<QImage> layers;
    for (unsigned int i = 0; i < 4; ++i)
        layers << (i == 0 ? kySource() : kyPicture(10 + i));
    for (auto _ : state) {
        QImage flat(kySide, kySide, QImage::Format_ARGB32);
        flat.fill(0xffffffffu);
        QPainter painter(&flat);
        for (const QImage& layer : std::as_const(layers))
            painter.drawImage(0, 0, layer);
        painter.end();
        benchmark::DoNotOptimize(flat.constBits());
    }
    kyPixels(state, 4);
}

const QString& kyFile(const char* format)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> files;
    const QString key = QLatin1String(format);
    if (!files.contains(key)) {
        const QString path = folder.path() + QStringLiteral("/picture.") + key.toLower();
        // A light compression keeps the set-up short; reading is what is measured.
        kySource().save(path, format, key == QLatin1String("PNG") ? 90 : -1);
        files.insert(key, path);
    }
    return files[key];
}

void kyManagerLoad(benchmark::State& state, const char* format)
{
    const QString& path = kyFile(format);
    KyImageMgr* images = kyApp->getImageMgr();
    for (auto _ : state) {
        QImage image;
        if (images->loadImage(path, image, -1) != 0 || image.isNull())
            state.SkipWithError("the manager did not load the file");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void kyReaderLoad(benchmark::State& state, const char* format)
{
    const QString& path = kyFile(format);
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("the reader did not load the file");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ManagerLoadPng(benchmark::State& state) { kyManagerLoad(state, "PNG"); }
void BM_ReaderPng(benchmark::State& state) { kyReaderLoad(state, "PNG"); }
void BM_ManagerLoadJpeg(benchmark::State& state) { kyManagerLoad(state, "JPG"); }
void BM_ReaderJpeg(benchmark::State& state) { kyReaderLoad(state, "JPG"); }

BENCHMARK(BM_AlphaBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PainterSourceOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlattenFourLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PainterFourPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManagerLoadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderJpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_AlphaBlend", "BM_PainterSourceOver"},
                             {"BM_FlattenFourLayers", "BM_PainterFourPasses"},
                             {"BM_ManagerLoadPng", "BM_ReaderPng"},
                             {"BM_ManagerLoadJpeg", "BM_ReaderJpeg"}});
}
