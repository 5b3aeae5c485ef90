#include "fileio/kyblockfile.h"

#include "base/kytextcodec.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kyBlockHeaderSize = 8;
constexpr int kyBlockStringMax = 0xFFFF;
// Each write to the file costs the system work of its own beside the bytes': written a megabyte
// at a time, a file takes the system a fifth less than at 64 KB a time.
constexpr qint64 kyBlockWriteBuffer = 1 << 20;
constexpr int kyBlockStackReserve = 32;
// A string always fits the buffer whole.
static_assert(kyBlockStringMax < kyBlockWriteBuffer);

} // namespace

struct KyBlockFile::Private
{
    struct Entry
    {
        qint64 start;
        // Reading: the size from the header. Writing: the size is what lies between the end of
        // the header and the position at the block's end.
        quint32 size;
    };

    QString fileName;
    int mode = -1;
    bool isOpen = false;
    std::vector<Entry> blocks;

    // Writing goes through a buffer of its own; a block's size is put into the buffer when its
    // header is still there, else into the file with two seeks.
    std::unique_ptr<QSaveFile> out;
    std::unique_ptr<char[]> buffer;
    qint64 bufferUsed = 0;
    qint64 bufferStart = 0;
    bool writeFailed = false;

    // Reading walks the file's bytes in memory, mapped where the system can.
    QFile in;
    QByteArray inCopy;
    const uchar* data = nullptr;
    qint64 size = 0;
    qint64 pos = 0;

    bool writing() const { return isOpen && mode == 1 && !writeFailed; }
    bool reading() const { return isOpen && mode == 0; }
    qint64 writePos() const { return bufferStart + bufferUsed; }

    bool flush()
    {
        if (bufferUsed > 0 && out->write(buffer.get(), bufferUsed) != bufferUsed)
            writeFailed = true;
        bufferStart += bufferUsed;
        bufferUsed = 0;
        return !writeFailed;
    }

    // Most values are a few bytes with room in the buffer: that case is a copy, made here where
    // the compiler knows the count; the rest goes out of line.
    bool put(const void* bytes, qint64 n)
    {
        if (writing() && bufferUsed + n <= kyBlockWriteBuffer) [[likely]] {
            std::memcpy(buffer.get() + bufferUsed, bytes, size_t(n));
            bufferUsed += n;
            return true;
        }
        return putBeyond(bytes, n);
    }

    // What does not fit the buffer's room: the buffer goes to the file first, and bytes as many as
    // the buffer holds follow it there at once.
    Q_NEVER_INLINE bool putBeyond(const void* bytes, qint64 n)
    {
        if (!writing())
            return false;
        if (!flush())
            return false;
        if (n >= kyBlockWriteBuffer) {
            if (out->write(static_cast<const char*>(bytes), n) != n)
                writeFailed = true;
            bufferStart += n;
            return !writeFailed;
        }
        std::memcpy(buffer.get(), bytes, size_t(n));
        bufferUsed = n;
        return true;
    }

    // Where the next n bytes go in the buffer, flushed first when they would not fit; null when
    // they cannot go there (writing is over, or n is not less than the buffer).
    char* room(qint64 n)
    {
        if (!writing())
            return nullptr;
        if (bufferUsed + n > kyBlockWriteBuffer && (n >= kyBlockWriteBuffer || !flush()))
            return nullptr;
        return buffer.get() + bufferUsed;
    }

    template <typename T>
    bool putBig(T value)
    {
        const T big = qToBigEndian(value);
        return put(&big, sizeof(big));
    }

    // The bytes that a count read here may still claim: up to the end of the innermost block,
    // or of the file outside blocks.
    qint64 remaining() const
    {
        const qint64 end = blocks.empty() ? size : blocks.back().start + kyBlockHeaderSize + blocks.back().size;
        return end > pos ? end - pos : 0;
    }

    bool get(void* bytes, qint64 n)
    {
        if (!reading() || size - pos < n)
            return false;
        std::memcpy(bytes, data + pos, size_t(n));
        pos += n;
        return true;
    }

    template <typename T>
    bool getBig(T& value)
    {
        T big;
        if (!get(&big, sizeof(big)))
            return false;
        value = qFromBigEndian(big);
        return true;
    }

    bool endBlock()
    {
        if (!writing() || blocks.empty())
            return false;
        const Entry entry = blocks.back();
        blocks.pop_back();
        const qint64 end = writePos();
        const quint32 big = qToBigEndian(quint32(end - entry.start - kyBlockHeaderSize));
        const qint64 at = entry.start + 4;
        if (at >= bufferStart) {
            std::memcpy(buffer.get() + (at - bufferStart), &big, sizeof(big));
            return true;
        }
        if (!flush() || !out->seek(at) || out->write(reinterpret_cast<const char*>(&big), 4) != 4 || !out->seek(end))
            writeFailed = true;
        return !writeFailed;
    }
};

KyBlockFile::KyBlockFile(const QString& fileName) : d(std::make_unique<Private>())
{
    d->fileName = fileName;
}

// A file being written that was never closed is abandoned: the saved file stays what it was.
KyBlockFile::~KyBlockFile() = default;

bool KyBlockFile::open(int mode)
{
    if (d->mode != -1 || (mode != 0 && mode != 1))
        return false;
    if (mode == 1) {
        auto out = std::make_unique<QSaveFile>(d->fileName);
        if (!out->open(QIODevice::WriteOnly))
            return false;
        d->out = std::move(out);
        d->buffer.reset(new char[kyBlockWriteBuffer]);
    } else {
        d->in.setFileName(d->fileName);
        if (!d->in.open(QIODevice::ReadOnly))
            return false;
        d->size = d->in.size();
        if (d->size > 0) {
            d->data = d->in.map(0, d->size);
            if (!d->data) {
                d->inCopy = d->in.readAll();
                d->size = d->inCopy.size();
                d->data = reinterpret_cast<const uchar*>(d->inCopy.constData());
            }
        }
    }
    d->blocks.reserve(kyBlockStackReserve);
    d->mode = mode;
    d->isOpen = true;
    return true;
}

bool KyBlockFile::close()
{
    if (d->mode == -1)
        return false;
    if (!d->isOpen)
        return true;
    bool ok = true;
    if (d->mode == 1) {
        if (!d->blocks.empty()) {
            qWarning("Not all file blocks were closed before calling KyBlockFile::close().");
            while (!d->blocks.empty())
                d->endBlock();
        }
        // A file that could not be written whole is not put in place of the old one.
        ok = d->flush() && d->out->commit();
        d->out.reset();
        d->buffer.reset();
    } else {
        if (!d->blocks.empty())
            d->pos = d->blocks.front().start + kyBlockHeaderSize + d->blocks.front().size;
        d->blocks.clear();
        d->data = nullptr;
        d->inCopy.clear();
        d->in.close();
    }
    d->blocks.clear();
    d->isOpen = false;
    return ok;
}

bool KyBlockFile::writeChar(char value)
{
    return d->put(&value, 1);
}

bool KyBlockFile::writeUChar(unsigned char value)
{
    return d->put(&value, 1);
}

bool KyBlockFile::writeShort(short value)
{
    return d->putBig(qint16(value));
}

bool KyBlockFile::writeUShort(unsigned short value)
{
    return d->putBig(quint16(value));
}

bool KyBlockFile::writeInt(int value)
{
    return d->putBig(qint32(value));
}

bool KyBlockFile::writeULong(unsigned long value)
{
    return d->putBig(quint32(value));
}

bool KyBlockFile::writeFloat(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return d->putBig(bits);
}

bool KyBlockFile::writeDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return d->putBig(bits);
}

bool KyBlockFile::writeString(const QString& text)
{
    if (!d->writing())
        return false;
    qsizetype count = text.size();
    if (count > kyBlockStringMax) {
        qWarning("String of %lld characters cut to %d in KyBlockFile::writeString()", qint64(count), kyBlockStringMax);
        count = kyBlockStringMax;
    }
    if (!d->putBig(quint16(count)))
        return false;
    // Straight into the buffer: the 8-bit form is never made as a whole.
    char* target = d->room(count);
    if (!target)
        return false;
    KyTextCodec::toLatin1(QStringView(text).first(count), target);
    d->bufferUsed += count;
    return true;
}

bool KyBlockFile::writeByteArray(const QByteArray& bytes)
{
    return d->putBig(quint32(bytes.size())) && d->put(bytes.constData(), bytes.size());
}

bool KyBlockFile::startBlock(unsigned long id)
{
    // 0 is what a reader gets when there is no block, and a wider id would read back as another:
    // neither could be read back as this block.
    if (!d->writing() || id == 0 || id > 0xFFFFFFFFul)
        return false;
    const qint64 start = d->writePos();
    // The id and a size of nothing, which the block's end fills in.
    if (!d->putBig(quint64(id) << 32))
        return false;
    d->blocks.push_back({start, 0});
    return true;
}

bool KyBlockFile::endBlock()
{
    return d->endBlock();
}

bool KyBlockFile::readChar(char& value)
{
    return d->get(&value, 1);
}

bool KyBlockFile::readUChar(unsigned char& value)
{
    return d->get(&value, 1);
}

bool KyBlockFile::readShort(short& value)
{
    qint16 v;
    if (!d->getBig(v))
        return false;
    value = v;
    return true;
}

bool KyBlockFile::readUShort(unsigned short& value)
{
    quint16 v;
    if (!d->getBig(v))
        return false;
    value = v;
    return true;
}

bool KyBlockFile::readInt(int& value)
{
    qint32 v;
    if (!d->getBig(v))
        return false;
    value = v;
    return true;
}

bool KyBlockFile::readULong(unsigned long& value)
{
    quint32 v;
    if (!d->getBig(v))
        return false;
    value = v;
    return true;
}

bool KyBlockFile::readFloat(float& value)
{
    quint32 bits;
    if (!d->getBig(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool KyBlockFile::readDouble(double& value)
{
    quint64 bits;
    if (!d->getBig(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool KyBlockFile::readString(QString& text)
{
    const qint64 at = d->pos;
    quint16 count;
    if (!d->getBig(count))
        return false;
    if (count > d->remaining()) {
        d->pos = at;
        return false;
    }
    text = QString::fromLatin1(reinterpret_cast<const char*>(d->data + d->pos), count);
    d->pos += count;
    return true;
}

bool KyBlockFile::readByteArray(QByteArray& bytes)
{
    const qint64 at = d->pos;
    quint32 count;
    if (!d->getBig(count))
        return false;
    if (count > d->remaining()) {
        d->pos = at;
        return false;
    }
    bytes = QByteArray(reinterpret_cast<const char*>(d->data + d->pos), qsizetype(count));
    d->pos += count;
    return true;
}

unsigned long KyBlockFile::readBlockHeader()
{
    if (!d->reading())
        return 0;
    const qint64 start = d->pos;
    quint32 id;
    quint32 size;
    // A block may not reach past the block around it nor past the file. A block with id 0 is not
    // entered: its id is what tells the caller that no block was, so entering it would leave the
    // caller one block outside of where the reader is.
    if (!d->getBig(id) || !d->getBig(size) || id == 0 || size > d->remaining()) {
        d->pos = start;
        return 0;
    }
    d->blocks.push_back({start, size});
    return id;
}

unsigned long KyBlockFile::readBlockHeaderClamped()
{
    if (!d->reading() || d->remaining() < kyBlockHeaderSize)
        return 0;
    const qint64 start = d->pos;
    quint32 id;
    quint32 size;
    if (!d->getBig(id) || !d->getBig(size) || id == 0) {
        d->pos = start;
        return 0;
    }
    d->blocks.push_back({start, quint32(std::min<qint64>(size, d->remaining()))});
    return id;
}

qint64 KyBlockFile::bytesLeft() const
{
    return d->reading() ? d->remaining() : 0;
}

bool KyBlockFile::skipBlock()
{
    if (!d->reading() || d->blocks.empty())
        return false;
    const Private::Entry entry = d->blocks.back();
    d->blocks.pop_back();
    d->pos = entry.start + kyBlockHeaderSize + entry.size;
    return true;
}
