#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class KyRsrThumbFileIO;

// The thumbnail that Poser content keeps as a picture inside a resource file beside the content
// file. The reader does not walk the resource map: it looks for the picture's version-2 header and
// then for the first direct-colour pixel map, and decodes that into a 32-bit image.
class KYCORE_EXPORT KyRsrThumb
{
public:
    // Thumbnails are small; larger pictures are refused rather than read.
    static constexpr int maxSide = 1024;

    KyRsrThumb();
    ~KyRsrThumb();
    KyRsrThumb(const KyRsrThumb&) = delete;
    KyRsrThumb& operator=(const KyRsrThumb&) = delete;

    // Reads the thumbnail that belongs to a content file (the path of the content file itself).
    bool load(const QString& path);
    // Null until a load succeeded.
    QImage getImage() const;

private:
    bool readRsrFile(KyRsrThumbFileIO& file);
    bool readHeader(KyRsrThumbFileIO& file);
    bool readDirectBits(KyRsrThumbFileIO& file);
    bool readPixMapBlock(KyRsrThumbFileIO& file);
    bool readRect(KyRsrThumbFileIO& file, QRect& rect, int& width, int& height);
    bool readPixData(KyRsrThumbFileIO& file, int width, int height);
    bool unpackBytes(const uchar* packed, int count, uchar* row, int rowLength) const;
    void setScanLine(const uchar* row, int width, int y);

    struct Private;
    std::unique_ptr<Private> d;
};
