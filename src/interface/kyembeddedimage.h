#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QImage>

class QString;
class QWidget;

// One picture of the library's built-in image table: its 32-bit pixels, row by row, compressed
// in Qt's form (a 4-byte big-endian length and a zlib stream).
struct KyEmbeddedImage
{
    const char* name;
    int width;
    int height;
    bool alpha;
    unsigned int length;
    const unsigned char* data;
};

// The table, ended by an entry without a name: "splashimage" and "aboutimage" (640 x 480) and
// "kavlogo" (151 x 55).
extern KYCORE_EXPORT const KyEmbeddedImage kyEmbeddedImageTable[];

// The picture of exactly that name; a null image for a name that is not in the table.
KYCORE_EXPORT QImage kyFindEmbeddedImage(const QString& name);
// The table entry of that name, or null.
KYCORE_EXPORT const KyEmbeddedImage* kyFindEmbeddedImageEntry(const QString& name);
// Makes the named picture a window's fixed size and background, the window centred on (x, y)
// (halves rounded toward zero); a missing picture gives a window of 0 x 0.
KYCORE_EXPORT void kyShowEmbeddedPicture(QWidget* window, const QString& name, int x, int y);
