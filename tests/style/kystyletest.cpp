/*
 * Moves data between the C++ tests and python scripts that run as child processes. A style
 * description is written as JSON beside its target, compiled by the writer script and removed
 * again. Images travel both ways in one raw layout: a nine-byte header, then four bytes per pixel.
 * Nothing here asserts; a failure comes back as text, as false or as a null image, which the
 * calling test has to check.
 */
#include "kystyletest.h"

#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <random>
#include "kytreepaths.h"

QString KyStyleTest::styleFolder()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/resources/style");
    QDir().mkpath(folder);
    return folder;
}

QString KyStyleTest::python(const QString& script, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QString::fromUtf8(KY_STYLE_TEST_DIR) + QLatin1Char('/') + script} + arguments);
    // A python that cannot be started ends here too, because waitForFinished() is then false.
    // Standard error is empty in that case and errorString() holds the reason.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
        return QString();
    }
    if (error)
        error->clear();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString KyStyleTest::writeStyle(const QString& path, const QByteArray& description)
{
    const QString json = path + QStringLiteral(".json");
    if (!KyTestHome::writeFile(json, description))
        return QStringLiteral("cannot write ") + json;
    QString error;
    // The script's standard output is dropped, since its result is the file at path. The JSON is
    // removed after a failure as well.
    python(QStringLiteral("kystylewriter.py"), {json, path}, &error);
    QFile::remove(json);
    return error;
}

QString KyStyleTest::writeNamedStyle(const QString& name, const QByteArray& description)
{
    return writeStyle(styleFolder() + QLatin1Char('/') + name + QStringLiteral(".style"), description);
}

QByteArray KyStyleTest::fillPrimitive(int fileId, const QString& expression, unsigned int flags)
{
    return QStringLiteral(R"({"kind": "primitive", "id": %1, "lists": [{"flags": %2, "ops": [{"type": "fill", "expr": "%3"}]}]})")
        .arg(fileId)
        .arg(flags)
        .arg(expression)
        .toUtf8();
}

bool KyStyleTest::saveRaw(const QImage& image, const QString& path)
{
    // The loop below reads scan lines as QRgb, which needs one of these two 32-bit formats with
    // unpremultiplied colours.
    const QImage argb = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray data(9, '\0');
    // Width and height are big-endian: 64 x 20 gives the bytes 00 00 00 40 and 00 00 00 14, then
    // the alpha byte.
    qToBigEndian<quint32>(quint32(argb.width()), data.data());
    qToBigEndian<quint32>(quint32(argb.height()), data.data() + 4);
    data[8] = argb.hasAlphaChannel() ? 1 : 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
            data.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p))).append(char(qAlpha(p)));
        }
    return KyTestHome::writeFile(path, data);
}

QImage KyStyleTest::loadRaw(const QString& path)
{
    const QByteArray data = KyTestHome::readFile(path);
    if (data.size() < 9)
        return QImage();
    const int w = int(qFromBigEndian<quint32>(data.constData()));
    const int h = int(qFromBigEndian<quint32>(data.constData() + 4));
    const bool alpha = data.at(8) != 0;
    // Widening w first does the product in qsizetype instead of int. A 64 x 20 image has to be
    // exactly 9 + 5120 = 5129 bytes long.
    if (data.size() != 9 + qsizetype(w) * h * 4)
        return QImage();
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + 9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(p[0], p[1], p[2], alpha ? p[3] : 255);
    return image;
}

QImage KyStyleTest::pixelReference(const QStringList& arguments, const QString& output, QString* error)
{
    // Without this, an output from an earlier run would be loaded as the result of a script that
    // failed.
    QFile::remove(output);
    python(QStringLiteral("kypixelops.py"), arguments + QStringList{output}, error);
    return loadRaw(output);
}

QImage KyStyleTest::randomImage(int width, int height, bool alpha, unsigned int seed)
{
    // The generator's sequence is fixed by the standard, so the same seed and size give the same
    // pixels on each run.
    std::mt19937 random(seed);
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = alpha ? QRgb(random()) : (QRgb(random()) | 0xff000000u);
    return image;
}

QImage KyStyleTest::sourceStrip()
{
    QImage image(64, 20, QImage::Format_ARGB32);
    // The largest values are 63 * 4 = 252 and 19 * 12 = 228, so no channel wraps and no two pixels
    // are alike.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 12, 7, 255));
    return image;
}
