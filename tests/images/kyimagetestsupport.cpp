/*
 * Makes images with known or repeatable pixels, turns pixels and XML into text or bytes that can
 * be compared, runs outside programs, and reads the application log from a given point. The log
 * functions work as a pair: a test calls mark before an action and passes the result to since
 * afterwards, and both flush the buffer first so that lines still waiting in it are counted on the
 * right side. The file writers work below the test's home and return the full path, ready to be
 * handed to a script or program.
 */
#include "kyimagetestsupport.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtXml/QDomElement>

#include <random>

namespace KyImageTest {

QImage randomImage(int width, int height, unsigned int seed, QImage::Format format)
{
    QImage image(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        // Pixels are written as whole 32-bit words, so the format must have four bytes per pixel.
        // One seed gives the same sequence on any platform, since the standard fixes the output of
        // mt19937.
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = quint32(random());
    }
    return image;
}

QImage filled(int width, int height, QRgb pixel, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(pixel);
    return image;
}

QString argb(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(qAlpha(pixel)).arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

QByteArray rawPixels(const QImage& image)
{
    // Copies width times four bytes of each row, which leaves out any padding at the row's end and
    // again requires a 32-bit format.
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

bool runProgram(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first. A
    // program that does not start or outlasts the 60 seconds also gives false.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool runPython(const QString& script, const QStringList& arguments, QString* output)
{
    const QString folder = qEnvironmentVariable("KY_IMAGE_SCRIPTS");
    return runProgram(QStringLiteral("/usr/bin/python3"), QStringList{folder + QLatin1Char('/') + script} + arguments,
                      output);
}

qsizetype mark()
{
    // Without an application there is no buffer to flush, and the log is read as it stands.
    if (kyApp)
        kyApp->flushLogBuffer();
    return KyAppTest::logLines().size();
}

QStringList since(qsizetype mark)
{
    if (kyApp)
        kyApp->flushLogBuffer();
    return KyAppTest::logLines().mid(mark);
}

int count(const QStringList& lines, const QString& line)
{
    return int(lines.count(line));
}

QString canonicalXml(const QDomElement& element)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        attributes << a.name() + QStringLiteral("=\"") + a.value() + QLatin1Char('"');
    }
    // Attribute order has no meaning in XML, so it is evened out, while children keep their order.
    // Nodes that are neither elements nor text, such as comments, are left out.
    attributes.sort();
    QString text = QLatin1Char('<') + element.tagName();
    for (const QString& a : std::as_const(attributes))
        text += QLatin1Char(' ') + a;
    text += QLatin1Char('>');
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            text += canonicalXml(child.toElement());
        else if (child.isText())
            text += child.toText().data();
    }
    return text + QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

QString writeFile(const QString& relativePath, const QByteArray& contents)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    KyTestHome::writeFile(path, contents);
    return path;
}

QString writePng(const QString& relativePath, const QImage& image)
{
    // The empty file is written for the sake of the path and its folders; save then replaces it
    // with the image.
    const QString path = writeFile(relativePath, QByteArray());
    image.save(path, "PNG");
    return path;
}

} // namespace KyImageTest
