/*
 * Writes a clip as one AVI file: a header, then for each frame a JPEG chunk and, with sound, the
 * PCM blocks that belong to that frame, then an index. The size of the header, the sound and the
 * index is summed before encoding starts, so a movie that cannot fit fails early, and the growing
 * JPEG total is checked before each frame goes out. Totals and largest chunks are known only after
 * the last frame, so they are gathered in a layout and the header is written over the first one at
 * the end.
 */
#include "fileio/kyaviexporter.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kywavefile.h"

#include <QtCore/QBuffer>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cstring>

namespace {

// The whole file less the RIFF form's own eight bytes must fit its 32-bit length.
constexpr qint64 kyAviLimit = qint64(0xFFFFFFFFu) + 8;
constexpr quint32 kyAviHasIndex = 0x10;
constexpr quint32 kyAviKeyFrame = 0x10;
constexpr int kyAviJpegQuality = 95;

void kyAviPut32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void kyAviPut16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void kyAviPutTag(QByteArray& out, const char* tag)
{
    out.append(tag, 4);
}

// A chunk holding body; lists hold their type first.
QByteArray kyAviChunk(const char* tag, const QByteArray& body)
{
    QByteArray out;
    kyAviPutTag(out, tag);
    kyAviPut32(out, quint32(body.size()));
    out += body;
    // The length field leaves out the padding byte, while the next chunk has to start at an even
    // offset: a body of 5 bytes is stored with length 5 and takes 8 + 5 + 1 = 14 bytes.
    if (body.size() & 1)
        out.append('\0');
    return out;
}

QByteArray kyAviList(const char* type, const QByteArray& body)
{
    // The type counts as part of the body, so a list around 100 bytes has the length 104.
    QByteArray typed(type, 4);
    return kyAviChunk("LIST", typed + body);
}

// What the header says of the movie; the sizes are only known at the end, so it is written twice
// with the same length.
struct KyAviLayout
{
    int width = 0;
    int height = 0;
    int rate = 30;
    quint32 frames = 0;
    quint32 maxVideoChunk = 0;
    quint32 maxAudioChunk = 0;
    quint32 maxBytesPerSecond = 0;
    // Null for a movie without sound; otherwise it points to the WAV that write() holds, which has
    // to outlive the layout's use.
    const KyWaveFile* wave = nullptr;
    quint32 audioBlocks = 0;
    qint64 riffSize = 0;
    qint64 moviSize = 0;
};

// rate / scale gives the stream's units per second: 30 / 1 for video frames, 176400 / 4 = 44100
// blocks for 16-bit stereo sound. A sampleSize of 0 says that the units differ in size, as JPEG
// frames do.
QByteArray kyAviStreamHeader(const char* type, const char* handler, quint32 scale, quint32 rate, quint32 length,
                             quint32 bufferSize, quint32 sampleSize, int width, int height)
{
    QByteArray strh;
    kyAviPutTag(strh, type);
    kyAviPutTag(strh, handler);
    kyAviPut32(strh, 0);  // flags
    kyAviPut16(strh, 0);  // priority
    kyAviPut16(strh, 0);  // language
    kyAviPut32(strh, 0);  // initial frames
    kyAviPut32(strh, scale);
    kyAviPut32(strh, rate);
    kyAviPut32(strh, 0);  // start
    kyAviPut32(strh, length);
    kyAviPut32(strh, bufferSize);
    kyAviPut32(strh, 0xFFFFFFFFu);  // quality: the default
    kyAviPut32(strh, sampleSize);
    kyAviPut16(strh, 0);
    kyAviPut16(strh, 0);
    kyAviPut16(strh, quint16(width));
    kyAviPut16(strh, quint16(height));
    return kyAviChunk("strh", strh);
}

// Everything before the first frame, ending with the "movi" list's head.
QByteArray kyAviHeader(const KyAviLayout& m)
{
    QByteArray avih;
    // Microseconds per frame, rounded to the nearest: a rate of 24 gives 1000012 / 24 = 41667.
    kyAviPut32(avih, quint32((1000000 + m.rate / 2) / m.rate));
    kyAviPut32(avih, m.maxBytesPerSecond);
    kyAviPut32(avih, 0);  // padding granularity
    kyAviPut32(avih, kyAviHasIndex);
    kyAviPut32(avih, m.frames);
    kyAviPut32(avih, 0);  // initial frames
    kyAviPut32(avih, m.wave ? 2 : 1);
    kyAviPut32(avih, std::max(m.maxVideoChunk, m.maxAudioChunk));
    kyAviPut32(avih, quint32(m.width));
    kyAviPut32(avih, quint32(m.height));
    avih.append(16, '\0');

    QByteArray bitmap;
    kyAviPut32(bitmap, 40);
    kyAviPut32(bitmap, quint32(m.width));
    kyAviPut32(bitmap, quint32(m.height));
    kyAviPut16(bitmap, 1);   // planes
    kyAviPut16(bitmap, 24);  // bits per pixel
    kyAviPutTag(bitmap, "MJPG");
    kyAviPut32(bitmap, quint32(qint64(m.width) * m.height * 3));
    bitmap.append(16, '\0');
    QByteArray streams =
        kyAviList("strl", kyAviStreamHeader("vids", "MJPG", 1, quint32(m.rate), m.frames, m.maxVideoChunk, 0,
                                            m.width, m.height)
                              + kyAviChunk("strf", bitmap));
    if (m.wave) {
        const KyWaveFile& w = *m.wave;
        QByteArray format;
        kyAviPut16(format, 1);  // PCM
        kyAviPut16(format, quint16(w.getChannels()));
        kyAviPut32(format, quint32(w.getSamplesPerSecond()));
        kyAviPut32(format, quint32(w.getAvgBytesPerSecond()));
        kyAviPut16(format, quint16(w.getBlockAlign()));
        kyAviPut16(format, quint16(w.getBitsPerSample()));
        kyAviPut16(format, 0);
        streams += kyAviList("strl", kyAviStreamHeader("auds", "\0\0\0\0", quint32(w.getBlockAlign()),
                                                       quint32(w.getAvgBytesPerSecond()), m.audioBlocks,
                                                       m.maxAudioChunk, quint32(w.getBlockAlign()), 0, 0)
                                         + kyAviChunk("strf", format));
    }

    QByteArray out;
    kyAviPutTag(out, "RIFF");
    kyAviPut32(out, quint32(m.riffSize));
    kyAviPutTag(out, "AVI ");
    out += kyAviList("hdrl", kyAviChunk("avih", avih) + streams);
    kyAviPutTag(out, "LIST");
    kyAviPut32(out, quint32(m.moviSize));
    kyAviPutTag(out, "movi");
    return out;
}

// The sound of one frame: blocks [first, end) of the movie's time line, where the WAV's block 0
// lies at offset. Outside the WAV is silence.
void kyAviAudio(const KyWaveFile& wave, qint64 first, qint64 end, qint64 offset, QByteArray& out)
{
    const qint64 align = wave.getBlockAlign();
    // 8-bit PCM is unsigned with its middle at 0x80, wider samples are signed around 0. Filling
    // first leaves silence wherever the copy below does not reach.
    out.fill(wave.getBitsPerSample() == 8 ? char(0x80) : '\0', (end - first) * align);
    const qint64 blocks = wave.getDataSize() / align;
    // With first 0, end 1470 and offset 1000, blocks 1000 to 1469 are copied from the WAV's blocks
    // 0 to 469, and the first 1000 stay silent.
    const qint64 from = std::max(first, offset);
    const qint64 to = std::min(end, offset + blocks);
    if (from < to)
        std::memcpy(out.data() + (from - first) * align, wave.getData().constData() + (from - offset) * align,
                    size_t((to - from) * align));
}

struct KyAviIndexEntry
{
    bool audio;
    // Counted from the "movi" type to the chunk's head; the size leaves out the head and the
    // padding byte.
    quint32 offset;
    quint32 size;
};

} // namespace

KyAviExporter::KyAviExporter()
    : KyVideoExporter(QStringLiteral("avi"))
{
}

KyAviExporter::~KyAviExporter() = default;

QString KyAviExporter::getDescription() const
{
    return tr("AVI Movie");
}

bool KyAviExporter::isFileExporter() const
{
    return true;
}

void KyAviExporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyAviExporter::write(const QString& filename, const KyVideoClip& clip, const KyFileIOSettings&)
{
    KyAviLayout m;
    m.rate = clip.getFrameRate();
    m.frames = quint32(clip.getNumFrames());
    m.width = clip.getWidth();
    m.height = clip.getHeight();
    // A clip of file frames made without a size takes its first frame's.
    QImage first;
    if ((m.width < 1 || m.height < 1) && m.frames > 0) {
        first = clip.getFrame(0);
        m.width = first.width();
        m.height = first.height();
    }

    KyWaveFile wave;
    const qint64 sampleRate = [&]() -> qint64 {
        // A sound track that cannot be opened as a WAV does not fail the export: the rate becomes
        // 0, m.wave stays null and the movie is written silent.
        if (!clip.getAudio() || wave.open(clip.getAudio()->getFilename()) != KY_NO_ERROR)
            return 0;
        m.wave = &wave;
        return wave.getSamplesPerSecond();
    }();
    // The sound ends with the last frame; its start time moves the WAV's first block.
    const auto audioBlockAt = [&](qint64 frame) { return frame * sampleRate / m.rate; };
    // Ticks become sample blocks. A negative start gives a negative offset, and kyAviAudio() then
    // begins inside the WAV.
    const qint64 audioOffset = qint64(clip.getAudioStartTime()) * sampleRate / kyTicksPerSecond;
    // Each frame's border is computed from the start of the movie, so rounding does not add up:
    // 44100 Hz at 24 frames per second puts borders at 1837, 3675, 5512 and 7350, giving runs of
    // 1837 or 1838 blocks.
    const qint64 audioBlocks = audioBlockAt(m.frames);
    const qint64 align = m.wave ? wave.getBlockAlign() : 0;

    // Known before any frame is encoded: the header, the sound and the index.
    qint64 fixedSize = kyAviHeader(m).size() + qint64(m.frames) * (8 + 16);
    for (quint32 i = 0; m.wave && i < m.frames; ++i) {
        // Has to count the same bytes as putChunk() writes, plus 16 for the index entry: 735
        // blocks of 8-bit mono take 8 + 735 + 1 + 16 = 760.
        const qint64 bytes = (audioBlockAt(i + 1) - audioBlockAt(i)) * align;
        if (bytes > 0)
            fixedSize += 8 + bytes + (bytes & 1) + 16;
    }
    fixedSize += 8;  // the index chunk's head
    const QString tooLarge = tr("The movie is too large for an AVI file: %1").arg(filename);
    if (fixedSize > kyAviLimit) {
        error(tooLarge);
        return KY_OPERATION_FAILED;
    }
    m.audioBlocks = quint32(audioBlocks);

    // Writes go to a temporary file that replaces the target at commit(), so a failed export
    // leaves an existing file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
        error(tr("Unable to open file \"%1\" for writing.").arg(filename));
        return KY_OPERATION_FAILED;
    }
    const auto fail = [&](const QString& message) {
        file.cancelWriting();
        error(message);
        return KY_OPERATION_FAILED;
    };
    // A placeholder: sizes, largest chunks and byte rate are still 0, but the length already
    // equals that of the final header.
    const QByteArray header = kyAviHeader(m);
    // Chunk offsets in the index count from the "movi" type.
    const qint64 moviStart = header.size() - 4;
    qint64 position = header.size();
    qint64 encodedSize = 0;
    QList<KyAviIndexEntry> index;
    index.reserve(qsizetype(m.frames) * 2);
    QByteArray chunkHead;
    QByteArray jpeg;
    QByteArray samples;
    bool written = file.write(header) == header.size();
    const auto putChunk = [&](const char* tag, const QByteArray& body, bool audio) {
        chunkHead.clear();
        kyAviPutTag(chunkHead, tag);
        kyAviPut32(chunkHead, quint32(body.size()));
        // The first chunk starts right after the "movi" type and so gets offset 4.
        index.append({audio, quint32(position - moviStart), quint32(body.size())});
        written = written && file.write(chunkHead) == 8 && file.write(body) == body.size()
                  && (!(body.size() & 1) || file.putChar('\0'));
        position += 8 + body.size() + (body.size() & 1);
    };

    for (quint32 i = 0; i < m.frames && written; ++i) {
        QImage image = (i == 0 && !first.isNull()) ? first : clip.getFrame(int(i));
        if (image.isNull()) {
            const KyFrame& frame = clip.frameAt(int(i));
            return fail(frame.isFile ? tr("Unable to read the movie frame %1").arg(frame.filename)
                                     : tr("The movie frame %1 holds no image").arg(i));
        }
        if (image.width() != m.width || image.height() != m.height)
            image = image.scaled(m.width, m.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kyAviJpegQuality);
        if (!writer.write(image))
            return fail(tr("Unable to encode the movie frame %1: %2").arg(i).arg(writer.errorString()));
        encodedSize += 8 + jpeg.size() + (jpeg.size() & 1);
        // Checked before the chunk goes out, which also keeps the 32-bit offsets and sizes in
        // putChunk() from wrapping.
        if (fixedSize + encodedSize > kyAviLimit)
            return fail(tooLarge);
        putChunk("00dc", jpeg, false);
        m.maxVideoChunk = std::max(m.maxVideoChunk, quint32(jpeg.size()));
        if (m.wave) {
            const qint64 from = audioBlockAt(i), to = audioBlockAt(i + 1);
            if (to > from) {
                kyAviAudio(wave, from, to, audioOffset, samples);
                putChunk("01wb", samples, true);
                m.maxAudioChunk = std::max(m.maxAudioChunk, quint32(samples.size()));
            }
        }
    }

    QByteArray idx;
    idx.reserve(index.size() * 16);
    for (const KyAviIndexEntry& entry : std::as_const(index)) {
        kyAviPutTag(idx, entry.audio ? "01wb" : "00dc");
        kyAviPut32(idx, kyAviKeyFrame);
        kyAviPut32(idx, entry.offset);
        kyAviPut32(idx, entry.size);
    }
    written = written && file.write(kyAviChunk("idx1", idx)) == idx.size() + 8;
    m.moviSize = position - moviStart;
    // The index chunk's head adds 8 and the RIFF form's own head takes 8 off: position 10000 with
    // two entries gives 10000 + 8 + 32 - 8 = 10032 in a file of 10040 bytes.
    m.riffSize = position + 8 + idx.size() - 8;
    // Counting at least one frame keeps the division defined for an empty clip. The rate stored is
    // the average over the whole movie, capped to 32 bits.
    const double seconds = double(std::max<quint32>(m.frames, 1)) / m.rate;
    m.maxBytesPerSecond = quint32(std::min<double>((position - header.size()) / seconds, 0xFFFFFFFFu));
    const QByteArray finalHeader = kyAviHeader(m);
    // Overwrites the placeholder in place; a longer header would run into the first frame.
    written = written && file.seek(0) && file.write(finalHeader) == finalHeader.size();
    if (!written || !file.commit())
        return fail(tr("Unable to write the file %1: %2").arg(filename, file.errorString()));
    return KY_NO_ERROR;
}
