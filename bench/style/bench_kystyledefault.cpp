// Loading the shipped Default definition into a style (unpacking, PNG decoding, colour
// expressions, pixel operations and compositing), against decoding the same PNG layers alone, the
// floor that no load can go below. Start-up and every change of an interface colour pay the load.
#include "kybenchpeers.h"
#include "kybenchstylecore.h"

#include "base/kyapp.h"
#include "fileio/kyblockfile.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"

#include <QtCore/QList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>
#include "kytreepaths.h"

namespace {

class KyBenchDefaultStyle : public KyStyle
{
public:
    KyBenchDefaultStyle() : KyStyle(nullptr) {}
};

QString kyBenchDefaultPath()
{
    return QString::fromUtf8(KY_BENCH_DEFAULT_STYLE);
}

// The PNG data of every layer of the file, unpacked once.
QList<QByteArray>& kyBenchLayers()
{
    static QList<QByteArray> layers;
    return layers;
}

void kyBenchCollectLayers(KyBlockFile& file)
{
    while (const unsigned long id = file.readBlockHeader()) {
        unsigned short index = 0;
        unsigned char count = 0;
        QByteArray packed;
        if (id == KyStyleDefinition::PixmapBlock) {
            file.readUShort(index);
            file.readUChar(count);
            kyBenchCollectLayers(file);
        } else if (id == KyStyleDefinition::LayerBlock) {
            file.readByteArray(packed);
            kyBenchLayers().append(qUncompress(packed));
        }
        file.skipBlock();
    }
}

void BM_LoadDefaultStyle(benchmark::State& state)
{
    const QString path = kyBenchDefaultPath();
    for (auto _ : state) {
        KyBenchDefaultStyle style;
        const unsigned int result = KyStyleDefinition(path).loadFromFile(&style);
        if (result != 0)
            state.SkipWithError("the Default definition did not load");
        benchmark::DoNotOptimize(result);
    }
}

void BM_DecodeDefaultLayers(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QByteArray& png : std::as_const(kyBenchLayers())) {
            QImage image;
            if (!image.loadFromData(png, "PNG"))
                state.SkipWithError("a layer is no PNG");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

} // namespace

BENCHMARK(BM_DecodeDefaultLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDefaultStyle)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const KyBenchStyleCore core(argv[0]);
    if (!core.app())
        return 1;
    KyBlockFile file(kyBenchDefaultPath());
    unsigned long version = 0;
    if (!file.open(0) || file.readBlockHeader() != KyStyleDefinition::FileId || !file.readULong(version)) {
        std::fprintf(stderr, "bench_styledefault: no compiled Default definition in the build's home\n");
        return 1;
    }
    kyBenchCollectLayers(file);
    file.close();
    if (kyBenchLayers().isEmpty()) {
        std::fprintf(stderr, "bench_styledefault: the Default definition has no layers\n");
        return 1;
    }
    return kyBenchRunWithPeers(argc, argv, {{"BM_LoadDefaultStyle", "BM_DecodeDefaultLayers"}});
}
