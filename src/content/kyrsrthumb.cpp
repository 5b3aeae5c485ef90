/*
 * Decodes a thumbnail by searching a file for marker values and then unpacking the pixel rows
 * behind them. load() opens the file and readRsrFile() drives the search; readDirectBits() then
 * reads the pixel map block, two rectangles and a mode, in that order, before the rows.
 * readPixMapBlock() leaves the packing and the pixel form in the private data, where
 * readPixData(), unpackBytes() and setScanLine() pick them up, so it has to run first. A failed
 * read ends the step it happens in, and the false result travels up to load().
 */
#include "content/kyrsrthumb.h"

#include "base/kyapp.h"
#include "content/kyrsrthumbfileio.h"
#include "fileio/kyfileio.h"

#include <cstring>
#include <vector>

namespace {

// Opcodes and values of the picture format that the reader looks for.
const quint16 kyRsrHeaderOpcode = 0x0C00;
const quint16 kyRsrDirectBitsOpcode = 0x009A;
const int kyRsrHeaderBytes = 24;
const quint16 kyRsrDirectPixelType = 16;

// Falls back to a Qt warning when there is no application object, so the reader also works without
// one.
void kyRsrLog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace

struct KyRsrThumb::Private
{
    // Allocated by readPixData() and filled from the top, so after a bad row it holds the rows
    // decoded so far above cleared ones.
    QImage image;
    // Taken from the pixel map block. rowBytes only decides how wide the count before each row is;
    // the length of a row follows from the image width.
    int rowBytes = 0;
    int packType = 0;
    int pixelSize = 0;
    int componentCount = 0;
    int componentSize = 0;
    // Both allocated once per image: the unpacked row and the longest packed form of it.
    std::vector<uchar> row;
    std::vector<uchar> packed;
};

KyRsrThumb::KyRsrThumb() : d(std::make_unique<Private>()) {}

KyRsrThumb::~KyRsrThumb() = default;

QImage KyRsrThumb::getImage() const
{
    return d->image;
}

bool KyRsrThumb::load(const QString& path)
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyRsrThumb::load()");
        return false;
    }
    // Only the pixel form is reset here. The image of an earlier load stays until readPixData()
    // allocates a new one, so a caller has to go by the returned value.
    d->pixelSize = 0;
    d->componentCount = 0;
    KyRsrThumbFileIO file;
    if (!file.open(path))
        return false;
    const bool result = readRsrFile(file);
    file.close();
    return result;
}

bool KyRsrThumb::readRsrFile(KyRsrThumbFileIO& file)
{
    // The version opcode 0x0011 with the version 0x02FF, byte by byte.
    static const quint8 version[] = {0x00, 0x11, 0x02, 0xFF};
    // After a mismatch the byte itself may start the pattern again. With 00 00 11 02 FF the second
    // 00 breaks the match but counts as a new first byte, so the pattern is still found.
    int matched = 0;
    while (matched < 4) {
        quint8 byte = 0;
        if (!file.readByte(&byte))
            return false;
        if (byte == version[matched])
            ++matched;
        else
            matched = byte == version[0] ? 1 : 0;
    }
    // From here the search goes in 16-bit steps counted from the end of the version, so an opcode
    // is only found at an even distance from it.
    quint16 word = 0;
    do {
        if (!file.readShort(&word))
            return false;
    } while (word != kyRsrHeaderOpcode);
    if (!readHeader(file))
        return false;
    do {
        if (!file.readShort(&word))
            return false;
    } while (word != kyRsrDirectBitsOpcode);
    return readDirectBits(file);
}

bool KyRsrThumb::readHeader(KyRsrThumbFileIO& file)
{
    // Stepped over as a block, so that a word inside the header that happens to equal the
    // direct-bits opcode is not taken for it.
    return file.skip(kyRsrHeaderBytes);
}

bool KyRsrThumb::readDirectBits(KyRsrThumbFileIO& file)
{
    if (!readPixMapBlock(file))
        return false;
    QRect source, destination;
    int width = 0, height = 0, ignoredWidth = 0, ignoredHeight = 0;
    quint16 mode = 0;
    // The image size comes from the source rectangle. The destination and the mode are read to
    // bring the file to the first row's count.
    if (!readRect(file, source, width, height) || !readRect(file, destination, ignoredWidth, ignoredHeight) ||
        !file.readShort(&mode))
        return false;
    return readPixData(file, width, height);
}

bool KyRsrThumb::readPixMapBlock(KyRsrThumbFileIO& file)
{
    quint32 baseAddress = 0;
    quint16 rowBytes = 0, version = 0, packType = 0, pixelType = 0, pixelSize = 0, count = 0, size = 0;
    if (!file.readLong(&baseAddress) || !file.readShort(&rowBytes) || !file.skip(8) || !file.readShort(&version) ||
        !file.readShort(&packType) || !file.skip(12) || !file.readShort(&pixelType) || !file.readShort(&pixelSize) ||
        !file.readShort(&count) || !file.readShort(&size) || !file.skip(12))
        return false;
    // The two top bits are not part of the length: 0x8190 gives 0x0190, which is 400.
    d->rowBytes = rowBytes & 0x3FFF;
    d->packType = packType;
    d->pixelSize = pixelSize;
    d->componentCount = count;
    d->componentSize = size;
    if (pixelType != kyRsrDirectPixelType)
        return false;
    return pixelSize == 32 || pixelSize == 16;
}

bool KyRsrThumb::readRect(KyRsrThumbFileIO& file, QRect& rect, int& width, int& height)
{
    quint16 top = 0, left = 0, bottom = 0, right = 0;
    if (!file.readShort(&top) || !file.readShort(&left) || !file.readShort(&bottom) || !file.readShort(&right))
        return false;
    // The file's right and bottom lie one past the last pixel, while QRect's corners are
    // inclusive. Left 0 and right 91 give a last column of 90 and a width of 91. Reversed edges
    // give a negative size, which readPixData() refuses.
    rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    width = int(right) - int(left);
    height = int(bottom) - int(top);
    return true;
}

bool KyRsrThumb::readPixData(KyRsrThumbFileIO& file, int width, int height)
{
    // A row length of 250 still has a one-byte count before each packed row; from 251 on the count
    // takes two bytes.
    const int countBytes = d->rowBytes > 250 ? 2 : 1;
    // Every row is at least its count: a size the file cannot hold is refused before anything is
    // allocated for it.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide ||
        qint64(height) * countBytes > file.bytesLeft())
        return false;
    d->image = QImage(width, height, QImage::Format_ARGB32);
    if (d->image.isNull())
        return false;
    // Rows that are never written show nothing rather than what the memory held: all of them for a
    // pixel form without a decoding, the rest of them when a row fails.
    const bool decoded = d->pixelSize == 16 || (d->pixelSize == 32 && (d->componentCount == 3 || d->componentCount == 4));
    if (!decoded)
        d->image.fill(0);
    // Clears row y and those below it, and returns false so that a failing row can leave the loop
    // in one statement.
    const auto clearFrom = [this, height](int y) {
        for (; y < height; ++y)
            std::memset(d->image.scanLine(y), 0, size_t(d->image.bytesPerLine()));
        return false;
    };
    const int rowLength = width * 4;
    d->row.assign(size_t(rowLength), 0);
    // Room for a row of literal runs, which cost one flag byte per 128 bytes at most. For a width
    // of 100 the row is 400 bytes and the buffer 400 + 3 + 1 = 404, enough for the four flags.
    d->packed.assign(size_t(rowLength + rowLength / 127 + 1), 0);
    const QString name = KyFileIO::getBaseFileName(file.getPath());
    for (int y = 0; y < height; ++y) {
        int count = 0;
        if (countBytes == 2) {
            quint16 value = 0;
            if (!file.readShort(&value))
                return clearFrom(y);
            count = value;
        } else {
            quint8 value = 0;
            if (!file.readByte(&value))
                return clearFrom(y);
            count = value;
        }
        // The count comes from the file and must be checked before the read, which would otherwise
        // run past the packed buffer.
        if (count > int(d->packed.size())) {
            kyRsrLog(QStringLiteral("Illegal packed scanline size read while loading rsr thumbnail for \"%1\"!").arg(name));
            return clearFrom(y);
        }
        if (!file.read(reinterpret_cast<char*>(d->packed.data()), count))
            return clearFrom(y);
        if (!unpackBytes(d->packed.data(), count, d->row.data(), rowLength)) {
            kyRsrLog(QStringLiteral("Error unpacking scanline bytes from rsr thumbnail for \"%1\"!").arg(name));
            return clearFrom(y);
        }
        setScanLine(d->row.data(), width, y);
    }
    return true;
}

bool KyRsrThumb::unpackBytes(const uchar* packed, int count, uchar* row, int rowLength) const
{
    int in = 0;
    int out = 0;
    switch (d->packType) {
    case 4: {
        // Run length by byte.
        while (in < count) {
            // The flag is signed: 2 copies the next 3 bytes as they are, and -3 repeats the next
            // byte 4 times.
            const int flag = qint8(packed[in++]);
            if (flag >= 0) {
                const int n = flag + 1;
                if (in + n > count || out + n > rowLength)
                    return false;
                std::memcpy(row + out, packed + in, size_t(n));
                in += n;
                out += n;
            } else {
                const int n = 1 - flag;
                if (in >= count || out + n > rowLength)
                    return false;
                std::memset(row + out, packed[in++], size_t(n));
                out += n;
            }
        }
        return true;
    }
    case 3: {
        // Run length by 16-bit word; the words are kept in the machine's order.
        int limit = rowLength;
        while (in < count) {
            const int flag = qint8(packed[in++]);
            // Each run lowers the limit by one. A 16-bit row fills only half of the buffer, so it
            // still fits: 100 pixels in 100 runs need 200 bytes, and the limit has then gone from
            // 400 to 300.
            --limit;
            const auto put = [&](uchar high, uchar low) {
                if (out + 2 > limit)
                    return false;
                // Low byte first, the order in which setScanLine() joins them again.
                row[out++] = low;
                row[out++] = high;
                return true;
            };
            if (flag >= 0) {
                const int n = flag + 1;
                if (in + 2 * n > count)
                    return false;
                for (int i = 0; i < n; ++i, in += 2) {
                    if (!put(packed[in], packed[in + 1]))
                        return false;
                }
            } else {
                // The same word is put n times, so the input moves on by its two bytes only after
                // the loop.
                const int n = 1 - flag;
                if (in + 2 > count)
                    return false;
                for (int i = 0; i < n; ++i) {
                    if (!put(packed[in], packed[in + 1]))
                        return false;
                }
                in += 2;
            }
        }
        return true;
    }
    default:
        // Other pack types are copied unchanged. The packed buffer is a little longer than a row,
        // so the count is capped at the row's length.
        std::memcpy(row, packed, size_t(qMin(count, rowLength)));
        return true;
    }
}

void KyRsrThumb::setScanLine(const uchar* row, int width, int y)
{
    auto* line = reinterpret_cast<QRgb*>(d->image.scanLine(y));
    // 32-bit rows hold one component after another, each width bytes long. With four, the first
    // plane is inverted into alpha: a stored 0 becomes 255, fully opaque.
    if (d->pixelSize == 32 && d->componentCount == 4) {
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(row[width + x], row[2 * width + x], row[3 * width + x], 255 - row[x]);
    } else if (d->pixelSize == 32 && d->componentCount == 3) {
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(row[x], row[width + x], row[2 * width + x], 255);
    } else if (d->pixelSize == 16) {
        for (int x = 0; x < width; ++x) {
            // Five bits per colour, moved to the top of each byte with the low three left 0. The
            // word 0x7C00 gives red 248, and 0x7FFF gives 248 for all three colours.
            const int w = row[2 * x] | (row[2 * x + 1] << 8);
            line[x] = qRgba((w >> 7) & 0xF8, (w >> 2) & 0xF8, (w << 3) & 0xF8, 255);
        }
    }
}
