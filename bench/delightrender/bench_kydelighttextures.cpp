// The renderer's texture preparation: eight pictures of edge × edge pixels handed to the renderer
// at once, which runs the kit's texture tool on four of them at a time
// (BM_PrepareFourAtOnce), against the same eight handed over one at a time, each once the one
// before it is ready (BM_PrepareOneAtATime). Both count the clock, since the work is the
// children's: wanted, the four at once within a third of the time of one at a time on 4 cores and
// within 1 / 1.7 on 2. The renderer's start timer rests while four tools run: ticking on, it kept
// a core busy on the GUI thread and the four at once took 0.79 of the time of one at a time.
#include "kybenchcore.h"

#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <map>
#include <memory>
#include <vector>
#include "kytreepaths.h"

namespace {

constexpr int kyImages = 8;

// The pictures, made once a size: a gradient with a fine pattern, so that the JPEG holds some
// detail to decode.
const std::vector<KyTexture*>& kyTextures(int edge)
{
    static std::map<int, std::vector<KyTexture*>> made;
    std::vector<KyTexture*>& textures = made[edge];
    if (!textures.empty())
        return textures;
    const QString folder = kyApp->getTempPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    for (int i = 0; i < kyImages; ++i) {
        QImage picture(edge, edge, QImage::Format_RGB32);
        for (int y = 0; y < edge; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < edge; ++x)
                line[x] = qRgb((x * 255 / edge + i * 17) & 255, (y * 255 / edge) & 255, ((x ^ y) * 7 + i) & 255);
        }
        const QString file = folder + QStringLiteral("/p%1_%2.jpg").arg(edge).arg(i);
        picture.save(file, "JPEG", 90);
        textures.push_back(new KyTexture(file));
        textures.back()->ref();
    }
    return textures;
}

// Hands the pictures over, all at once or each after the one before is ready, and waits for the
// last; the textures made are removed afterwards, outside the time.
void kyPrepare(benchmark::State& state, bool oneAtATime)
{
    const std::vector<KyTexture*>& textures = kyTextures(int(state.range(0)));
    const QString tool = kyApp->getUtilitiesPath() + QStringLiteral("/tdlmake");
    QDir().mkpath(kyApp->getUtilitiesPath());
    if (!QFile::exists(tool))
        QFile::link(QString::fromUtf8(KY_HOME) + QStringLiteral("/bin/tdlmake"), tool);
    KyDelightRenderer renderer;
    QStringList made;
    QObject::connect(&renderer, &KyRenderer::imagePrepared,
                     [&made](const KyTexture*, const QString& file) { made.append(file); });
    const auto waitFor = [&made](qsizetype count) {
        while (made.size() < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    for (auto _ : state) {
        for (KyTexture* texture : textures) {
            renderer.prepareImage(texture, texture->getFilename());
            if (oneAtATime)
                waitFor(made.size() + 1);
        }
        waitFor(kyImages);
        state.PauseTiming();
        for (const QString& file : made)
            if (!QFile::remove(file))
                state.SkipWithError("the tool made no texture");
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kyImages);
}

void BM_PrepareFourAtOnce(benchmark::State& state)
{
    kyPrepare(state, false);
}

void BM_PrepareOneAtATime(benchmark::State& state)
{
    kyPrepare(state, true);
}

BENCHMARK(BM_PrepareFourAtOnce)->Arg(512)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareOneAtATime)->Arg(512)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_PrepareFourAtOnce", "BM_PrepareOneAtATime"}});
}
