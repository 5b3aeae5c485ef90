// Fuzz target of the block file. Each input is written to a file and walked by a reader that
// enters every block it meets and reads values of kinds chosen from the bytes it has read so far,
// leaving blocks early or late. Besides the sanitizers' findings, an input fails when a string or
// byte array comes back longer than the file, when blocks nest deeper than the file has headers
// for, or when a value written to a block file does not read back the same.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: nested blocks holding
// every kind of value, and a damaged file holding blocks of id 0.
#include "fileio/kyblockfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cstdlib>
#include <cstring>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    KyBlockFile file(folder + QStringLiteral("/seed_style.blk"));
    if (!file.open(1))
        return;
    file.startBlock(0x4B595344);
    file.startBlock(0x48454144);
    file.writeString(QStringLiteral("Gr\u00FCn style"));
    file.writeInt(-3);
    file.writeULong(0xDEADBEEFul);
    file.endBlock();
    for (int k = 0; k < 3; ++k) {
        file.startBlock(0x4954454D);
        file.writeChar(char(k));
        file.writeShort(short(-k));
        file.writeFloat(0.5f * float(k));
        file.writeDouble(1.0 / (k + 1));
        file.startBlock(0x4E455354);
        file.endBlock();
        file.endBlock();
    }
    file.startBlock(0x50524556);
    file.writeByteArray(QByteArray(64, '\x7F'));
    file.endBlock();
    file.endBlock();
    file.close();

    // Blocks with id 0 inside a block that claims more than the file holds: a reader that entered
    // them while reporting no block lost count of its depth.
    QFile zeroIds(folder + QStringLiteral("/seed_zero_ids.blk"));
    if (zeroIds.open(QIODevice::WriteOnly))
        zeroIds.write(QByteArray::fromHex("4b595344000000c548fc6a00") + QByteArray(46, '\0') +
                      QByteArray::fromHex("20737579fffffffffffddeadbeef4954454d00000017000000000000003ff0db"
                                          "505245560000004400000040") +
                      QByteArray(75, '\x7F'));
}

// Walks the file; false when the reader broke one of its promises.
bool kyFuzzWalk(const QString& path, qint64 size)
{
    KyBlockFile file(path);
    if (!file.open(0))
        return true;
    quint32 choice = 0x9E3779B9u;
    int depth = 0;
    int failures = 0;
    // Every successful read takes a byte at least; a skip may go back to a block's end, so the
    // walk is bounded by steps, not by position.
    for (qint64 step = 0; step < 8 * size + 64 && failures < 16; ++step) {
        choice = choice * 1664525u + 1013904223u;
        bool ok = false;
        switch ((choice >> 24) % 12) {
        case 0:
        case 1:
            if (file.readBlockHeader() != 0) {
                ok = true;
                if (++depth > size / 8 + 1)
                    return false;
            }
            break;
        case 2:
            ok = file.skipBlock();
            if (ok)
                --depth;
            break;
        case 3: {
            char c;
            ok = file.readChar(c);
            choice ^= quint8(c);
            break;
        }
        case 4: {
            short s;
            ok = file.readShort(s);
            choice ^= quint16(s);
            break;
        }
        case 5: {
            int i;
            ok = file.readInt(i);
            choice ^= quint32(i);
            break;
        }
        case 6: {
            unsigned long u;
            ok = file.readULong(u);
            break;
        }
        case 7: {
            float f;
            ok = file.readFloat(f);
            break;
        }
        case 8: {
            double d;
            ok = file.readDouble(d);
            break;
        }
        case 9:
        case 10: {
            QString text;
            ok = file.readString(text);
            if (text.size() > size)
                return false;
            break;
        }
        default: {
            QByteArray bytes;
            ok = file.readByteArray(bytes);
            if (bytes.size() > size)
                return false;
            break;
        }
        }
        failures = ok ? 0 : failures + 1;
    }
    return file.close() && depth >= 0;
}

// The input as values of a block file written and read back.
bool kyFuzzRoundTrip(const QString& path, const uint8_t* data, size_t size)
{
    const QString copy = path + QStringLiteral(".out");
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    // Never 0, which no block may have.
    const unsigned long id = (size & 0xFFFFFFu) + 1;
    double d = 0;
    if (size >= 8)
        std::memcpy(&d, data, 8);
    {
        KyBlockFile out(copy);
        if (!out.open(1))
            return true;
        if (!out.startBlock(id) || !out.writeByteArray(raw) || !out.writeString(text) || !out.writeDouble(d) ||
            !out.endBlock() || !out.close())
            return false;
    }
    KyBlockFile in(copy);
    if (!in.open(0))
        return false;
    QByteArray rawBack;
    QString textBack;
    double dBack = 0;
    if (in.readBlockHeader() != id)
        return false;
    if (!in.readByteArray(rawBack) || !in.readString(textBack) || !in.readDouble(dBack) || !in.skipBlock())
        return false;
    QString latin;
    for (QChar c : text)
        latin.append(c.unicode() < 0x100 ? c : QChar(u'?'));
    return rawBack == raw && textBack == latin && std::memcmp(&d, &dBack, 8) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("blk"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    if (!kyFuzzWalk(path, qint64(size)) || !kyFuzzRoundTrip(path, data, size))
        std::abort();
    return 0;
}
