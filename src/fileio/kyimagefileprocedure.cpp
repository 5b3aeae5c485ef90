/*
 * Holds the steps shared by image loading and saving: one runs a callback and turns its exceptions
 * into a code, the other two read and write a file with Qt. The reader and writer report failure
 * by their return code alone and show no message, which leaves that to the caller.
 */
#include "fileio/kyimagefileprocedure.h"

#include "base/kyapp.h"

#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

unsigned int kyRunImageFileStep(const std::function<unsigned int()>& step, const QString& logPrefix,
                                const QString& detailsText, const QString& unknownText,
                                const std::function<void(const QString&)>& report)
{
    // Both kinds of thrown text end here: the user sees the general message, and the text itself
    // goes to the log.
    const auto thrownText = [&](const QString& text) {
        report(detailsText);
        if (kyApp)
            kyApp->log(logPrefix + text);
        return 0x65u;
    };
    try {
        return step();
    } catch (const QString& text) {
        return thrownText(text);
    } catch (const char* text) {
        return thrownText(QString::fromUtf8(text));
    } catch (...) {
        report(unknownText);
        return 0x65u;
    }
}

unsigned int kyReadImageFile(const QString& filename, QImage& image)
{
    QImageReader reader(filename);
    // A file with a misleading extension, such as a PNG named "a.jpg", still loads.
    reader.setDecideFormatFromContent(true);
    if (!reader.read(&image)) {
        image = QImage();
        return 0x62;
    }
    return 0;
}

unsigned int kyWriteImageFile(const QString& filename, const QImage& image, const char* format, int quality)
{
    QSaveFile file(filename);
    // A file that cannot be made is told apart from a format that failed: the render names it.
    if (!file.open(QIODevice::WriteOnly))
        return 0x200;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        // Drops the partly written temporary file, so the file already at that name stays as it
        // was.
        file.cancelWriting();
        return 0x62;
    }
    return file.commit() ? 0 : 0x62;
}
