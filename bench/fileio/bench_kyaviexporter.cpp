// The last step of every movie render: the AVI writer over a clip of file frames with a sound
// track, against its limit, the same frames read and encoded as JPEG at the same quality into
// memory and written in one go. The difference is what the RIFF writing, the interleaving of the
// sound and the index cost.
#include "base/kyfileiosettings.h"
#include "fileio/kyaviexporter.h"
#include "fileio/kyvideoclip.h"
#include "fileio/kywinaudioclip.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kyBenchWidth = 640;
constexpr int kyBenchHeight = 480;
// Distinct pictures; longer movies name them again in turn.
constexpr int kyBenchDistinct = 30;

struct KyAviBenchFiles
{
    QTemporaryDir dir;
    QStringList frames;
    QString wav;

    KyAviBenchFiles()
    {
        for (int i = 0; i < kyBenchDistinct; ++i) {
            QImage image(kyBenchWidth, kyBenchHeight, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient sky(0, 0, 0, kyBenchHeight);
            sky.setColorAt(0, QColor(30, 50, 110));
            sky.setColorAt(1, QColor(210, 180, 130));
            painter.fillRect(image.rect(), sky);
            painter.setRenderHint(QPainter::Antialiasing);
            QRadialGradient ball(QPointF(100 + i * 12, 220), 120);
            ball.setColorAt(0, QColor(250, 245, 235));
            ball.setColorAt(1, QColor(140, 30, 20));
            painter.setBrush(ball);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(110 + i * 12, 240), 120, 120);
            painter.end();
            frames << dir.filePath(QStringLiteral("r%1.png").arg(i, 2, 10, QLatin1Char('0')));
            image.save(frames.last());
        }
        // Ten seconds of 22050 Hz 16-bit stereo, the most a 300-frame movie plays.
        wav = dir.filePath(QStringLiteral("track.wav"));
        const quint32 data = 22050 * 4 * 10;
        QByteArray bytes;
        const auto put = [&bytes](quint32 v, int n) {
            char b[4];
            qToLittleEndian(v, b);
            bytes.append(b, n);
        };
        bytes += "RIFF";
        put(36 + data, 4);
        bytes += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(2, 2);
        put(22050, 4);
        put(88200, 4);
        put(4, 2);
        put(16, 2);
        bytes += "data";
        put(data, 4);
        for (quint32 i = 0; i < data / 2; ++i)
            put(quint32(quint16(qint16((i * 37) % 20000 - 10000))), 2);
        QFile file(wav);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QString frame(int i) const { return frames.at(i % kyBenchDistinct); }
};

const KyAviBenchFiles& kyAviBenchFiles()
{
    static const KyAviBenchFiles files;
    return files;
}

// The movie writer with its sound track.
void BM_AviExport(benchmark::State& state)
{
    const KyAviBenchFiles& files = kyAviBenchFiles();
    const int n = int(state.range(0));
    KyVideoClip clip(kyBenchWidth, kyBenchHeight, 30);
    for (int i = 0; i < n; ++i)
        clip.appendFrameFile(files.frame(i));
    auto* audio = new KyWinAudioClip();
    if (audio->openFile(files.wav) != 0) {
        delete audio;
        state.SkipWithError("the sound track did not open");
        return;
    }
    clip.setAudio(audio, 0);
    KyAviExporter exporter;
    const KyFileIOSettings options;
    const QString movie = files.dir.filePath(QStringLiteral("movie.avi"));
    for (auto _ : state) {
        if (exporter.saveClip(movie, clip, options) != 0) {
            state.SkipWithError("the movie was not written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AviExport)->Arg(300)->Arg(10)->Unit(benchmark::kMillisecond);

// The limit: each frame read and encoded the same way into memory, and one buffered write.
void BM_JpegFramesIntoMemory(benchmark::State& state)
{
    const KyAviBenchFiles& files = kyAviBenchFiles();
    const int n = int(state.range(0));
    const QString out = files.dir.filePath(QStringLiteral("frames.bin"));
    for (auto _ : state) {
        QByteArray all;
        for (int i = 0; i < n; ++i) {
            QImageReader reader(files.frame(i));
            reader.setDecideFormatFromContent(true);
            const QImage image = reader.read();
            QBuffer buffer(&all);
            buffer.open(QIODevice::WriteOnly | QIODevice::Append);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(95);
            writer.write(image);
        }
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(all) != all.size()) {
            state.SkipWithError("the bytes were not written");
            return;
        }
        benchmark::DoNotOptimize(all.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JpegFramesIntoMemory)->Arg(300)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv, {{"BM_AviExport", "BM_JpegFramesIntoMemory"}});
}
