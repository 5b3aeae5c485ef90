// Fuzz target of the sound-track reader. Each input is written to a file and opened as a WAV file.
// Besides the sanitizers' findings, an input fails when a file that opens claims more sample data
// than it holds, or sample data that is not whole blocks of a format that adds up.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: PCM files of 8 and 16 bits,
// mono and stereo, one with a chunk of its own before the data.
#include "fileio/kywavefile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include "kyfuzzstart.h"

#include <cstdlib>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

void kyFuzzPut32(QByteArray& b, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 4);
}

void kyFuzzPut16(QByteArray& b, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 2);
}

QByteArray kyFuzzWave(int channels, int bits, int frames, bool extraChunk)
{
    const int align = channels * bits / 8;
    QByteArray body("WAVE");
    body += "fmt ";
    kyFuzzPut32(body, 16);
    kyFuzzPut16(body, 1);
    kyFuzzPut16(body, quint16(channels));
    kyFuzzPut32(body, 22050);
    kyFuzzPut32(body, quint32(22050 * align));
    kyFuzzPut16(body, quint16(align));
    kyFuzzPut16(body, quint16(bits));
    if (extraChunk) {
        body += "LIST";
        kyFuzzPut32(body, 5);
        body += QByteArray("INFO", 4) + '\0' + '\0';
    }
    body += "data";
    kyFuzzPut32(body, quint32(frames * align));
    for (int i = 0; i < frames * align; ++i)
        body += char(i * 37);
    QByteArray file("RIFF");
    kyFuzzPut32(file, quint32(body.size()));
    return file + body;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {{"mono8.wav", kyFuzzWave(1, 8, 40, false)},
                 {"stereo16.wav", kyFuzzWave(2, 16, 30, false)},
                 {"chunk.wav", kyFuzzWave(2, 8, 20, true)}};
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("wav"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    KyWaveFile wave;
    if (wave.open(path) != 0) {
        if (wave.isOpen())
            std::abort();
        return 0;
    }
    const qint64 bytes = wave.getDataSize();
    if (bytes < 0 || bytes > qint64(size) || wave.getBlockAlign() <= 0 || wave.getChannels() <= 0 ||
        bytes % wave.getBlockAlign() != 0)
        std::abort();
    wave.close();
    return 0;
}
