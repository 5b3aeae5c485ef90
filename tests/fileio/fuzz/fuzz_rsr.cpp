// Fuzz target of the resource-file thumbnail reader. Each input is written to a file and read as
// the thumbnail of a content file beside it. Besides the sanitizers' findings, an input fails when
// a thumbnail that loads is empty or larger than the reader allows.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: 32-bit pixel maps of three
// and four planes packed by byte, and a 16-bit one packed by word.
#include "content/kyrsrthumb.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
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

void kyFuzzPut16(QByteArray& b, quint16 v)
{
    const quint16 be = qToBigEndian(v);
    b.append(reinterpret_cast<const char*>(&be), 2);
}

// A picture of one direct-colour pixel map whose rows are each one literal run.
QByteArray kyFuzzPicture(int width, int height, int pack, int pixelSize, int components)
{
    const int rowLength = pixelSize == 32 ? width * components : width * 2;
    QByteArray b(4, '\0');
    b += QByteArray::fromHex("001102ff0c00") + QByteArray(24, '\x01');
    kyFuzzPut16(b, 0x009A);
    b += QByteArray::fromHex("000000ff");
    kyFuzzPut16(b, quint16(0x8000 | rowLength));
    for (int v : {0, 0, height, width, 0, pack})
        kyFuzzPut16(b, quint16(v));
    b += QByteArray(12, '\0');
    for (int v : {16, pixelSize, components, pixelSize == 32 ? 8 : 5})
        kyFuzzPut16(b, quint16(v));
    b += QByteArray(12, '\0');
    for (int i = 0; i < 2; ++i) {
        for (int v : {0, 0, height, width})
            kyFuzzPut16(b, quint16(v));
    }
    kyFuzzPut16(b, 0);
    const int unit = pack == 3 ? 2 : 1;
    for (int y = 0; y < height; ++y) {
        QByteArray row(1, char(rowLength / unit - 1));
        for (int i = 0; i < rowLength; ++i)
            row += char(i * 13 + y);
        if (rowLength > 250)
            kyFuzzPut16(b, quint16(row.size()));
        else
            b += char(row.size());
        b += row;
    }
    return b;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {{"four.rsr", kyFuzzPicture(8, 4, 4, 32, 4)},
                 {"three.rsr", kyFuzzPicture(30, 3, 4, 32, 3)},
                 {"words.rsr", kyFuzzPicture(6, 5, 3, 16, 3)}};
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("rsr"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    KyRsrThumb thumb;
    if (!thumb.load(path))
        return 0;
    const QImage image = thumb.getImage();
    if (image.isNull() || image.width() > KyRsrThumb::maxSide || image.height() > KyRsrThumb::maxSide)
        std::abort();
    return 0;
}
