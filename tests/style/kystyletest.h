#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include "kyapptestcore.h"

#include <gtest/gtest.h>

// Helpers of the style tests: compiled style files written by the independent python writer
// (kystylewriter.py) from JSON descriptions, and images handed to the numpy reference of the pixel
// operations (kypixelops.py).
namespace KyStyleTest {

// Cases with an application object: a core without interface whose home is the test's.
class Fixture : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

// The style folder of the test's home ("<home>/resources/style"), made when missing.
QString styleFolder();
// Writes a compiled style file at path from a JSON description; the writer's complaint, or empty.
QString writeStyle(const QString& path, const QByteArray& description);
// The same into the style folder as "<name>.style".
QString writeNamedStyle(const QString& name, const QByteArray& description);
// A description of one fill of the colour expression for a primitive of the file id given.
QByteArray fillPrimitive(int fileId, const QString& expression, unsigned int flags = 0);

// Runs the numpy reference with the arguments (images as saved by saveRaw); its output image, or
// a null image with the complaint in error.
QImage pixelReference(const QStringList& arguments, const QString& output, QString* error);
// An image in the reference's raw form, and back.
bool saveRaw(const QImage& image, const QString& path);
QImage loadRaw(const QString& path);
// A 64 x 20 image for style sources whose pixel at (x, y) is RGBA(4x, 12y, 7, 255), so that a
// crop tells where it was cut.
QImage sourceStrip();
// An image of random pixels, with or without alpha.
QImage randomImage(int width, int height, bool alpha, unsigned int seed);

// Runs /usr/bin/python3 with a script of the test folder; its standard output, or empty with the
// complaint in error.
QString python(const QString& script, const QStringList& arguments, QString* error);

} // namespace KyStyleTest
