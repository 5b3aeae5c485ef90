#pragma once

#include <QtCore/QString>

#include <functional>

// The guarded middle of every image load and save: runs the read or write and turns what it
// throws into 0x65, a message for the user (report) and a log line. A thrown text (QString or
// C string) is logged after logPrefix ("Error loading image: "); anything else gets unknownText.
unsigned int kyRunImageFileStep(const std::function<unsigned int()>& step, const QString& logPrefix,
                                const QString& detailsText, const QString& unknownText,
                                const std::function<void(const QString&)>& report);

class QImage;

// Reads an image file with the toolkit's readers, the format taken from the content; 0x62 (and a
// null image) when it does not load.
unsigned int kyReadImageFile(const QString& filename, QImage& image);
// Writes through a temporary file renamed over the old one, so a failed write leaves the old
// file; 0x62 when the writer or the rename fails.
unsigned int kyWriteImageFile(const QString& filename, const QImage& image, const char* format, int quality);
