#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class QDomElement;

// Helpers of the image tests.
namespace KyImageTest {

// A 32-bit ARGB image of random pixels (alpha included) from a fixed seed.
QImage randomImage(int width, int height, unsigned int seed, QImage::Format format = QImage::Format_ARGB32);
QImage filled(int width, int height, QRgb pixel, QImage::Format format = QImage::Format_ARGB32);
// The pixel as (a, r, g, b) text, for readable failures.
QString argb(QRgb pixel);
// The raw 32-bit words of an image, row after row.
QByteArray rawPixels(const QImage& image);

// Runs /usr/bin/python3 with one of the scripts beside the tests; output holds what it printed
// (standard output and error); true when it exited with 0.
bool runPython(const QString& script, const QStringList& arguments, QString* output);
// Runs a program; true when it exited with 0.
bool runProgram(const QString& program, const QStringList& arguments, QString* output);

// The application log from here on: mark() remembers how far it went, since() gives the lines
// written after the mark (the log buffer is flushed first).
qsizetype mark();
QStringList since(qsizetype mark);
int count(const QStringList& lines, const QString& line);

// An element as text with its attributes sorted by name, for comparing XML.
QString canonicalXml(const QDomElement& element);

// A file below the test's home, its folders made; returns the full path.
QString writeFile(const QString& relativePath, const QByteArray& contents);
QString writePng(const QString& relativePath, const QImage& image);

} // namespace KyImageTest
