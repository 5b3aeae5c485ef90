#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QImage>

// A picture built into the program: width × height 32-bit ARGB words, stored little-endian
// (bytes B, G, R, A), compressed in the toolkit's form (a 4-byte big-endian length, then zlib).
struct KyEmbeddedImage
{
    const char* name;
    int width;
    int height;
    int alpha;
    int length;
    const unsigned char* data;
};

// The built-in pictures, ended by a record whose name is null.
KYCORE_EXPORT const KyEmbeddedImage* kyEmbeddedImages();

// The built-in picture of that exact name; a null image for a name the program has none of.
KYCORE_EXPORT QImage kyFindEmbeddedImage(const char* name);

// Starts painting the named picture on a thread of its own, so that the next kyFindEmbeddedImage()
// of that name finds it painted: the start paints the splash screen's picture while the toolkit
// sets itself up. A name the program has none of gives a null image there, as it would anyway.
KYCORE_EXPORT void kyPaintEmbeddedImageAhead(const char* name);
