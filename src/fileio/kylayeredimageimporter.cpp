/*
 * Runs the reading of a layered image around the read() that a subclass supplies. The
 * loadLayeredImage() overloads lead to the one that takes options: it refuses an empty name, calls
 * read() between startIO() and finishIO(), then logs the outcome and returns the code, 0 for
 * success. The script overloads first turn their variants into objects. The read() for a plain
 * image uses the same subclass reader and flattens what it gives.
 */
#include "fileio/kylayeredimageimporter.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyimagefileprocedure.h"
#include "general/kyscriptargument.h"
#include "render/kylayeredimage.h"

#include <QtCore/QDir>

KyLayeredImageImporter::KyLayeredImageImporter() = default;

KyLayeredImageImporter::~KyLayeredImageImporter() = default;

unsigned int KyLayeredImageImporter::loadLayeredImage(const QString& filename, KyLayeredImage& image)
{
    KyFileIOSettings options;
    // A false from getOptions() ends the load with 0x64 before the file is read or the image is
    // touched.
    if (!getOptions(options, showOptions()))
        return 0x64;
    return loadLayeredImage(filename, image, options);
}

unsigned int KyLayeredImageImporter::loadLayeredImage(const QString& filename, const QVariant& image)
{
    auto* target = KyScriptArgument::object<KyLayeredImage>(image, this, "KyLayeredImageImporter::loadLayeredImage");
    return target ? loadLayeredImage(filename, *target) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyLayeredImageImporter::loadLayeredImage(const QString& filename, const QVariant& image,
                                                      const QVariant& options)
{
    KyLayeredImage* target = nullptr;
    KyFileIOSettings* settings = nullptr;
    if (!KyScriptArgument::objects(image, options, this, "KyLayeredImageImporter::loadLayeredImage", target, settings))
        return KY_ILLEGAL_ARGUMENT;
    return loadLayeredImage(filename, *target, *settings);
}

unsigned int KyLayeredImageImporter::loadLayeredImage(const QString& filename, KyLayeredImage& image,
                                                      const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty file name passed to KyLayeredImageImporter::loadLayeredImage()");
        return 0x60;
    }
    // The native form serves the messages and the log; read() below gets the name as the caller
    // gave it.
    const QString path = QDir::toNativeSeparators(filename);
    const QString shortName = getShortFileName(path);
    startIO();
    const unsigned int code = kyRunImageFileStep(
        [&] { return read(filename, image, options); }, QStringLiteral("Error loading image: "),
        tr("Error occured while loading image. See the log file for details."),
        tr("Unknown error occured while loading image"), [this](const QString& text) { error(text); });
    // Runs before the code is looked at, so a failed read ends the I/O as a good one does.
    finishIO();
    if (code == 0) {
        if (kyApp)
            kyApp->log(QStringLiteral("Loaded image %1").arg(shortName));
    } else {
        info(tr("Failed to load image: ") + path);
        if (kyApp)
            kyApp->log(QLatin1Char('\t') + getErrorMessage(code));
    }
    return code;
}

unsigned int KyLayeredImageImporter::read(const QString& filename, QImage& image, const KyFileIOSettings& options)
{
    // Reading goes into a local layered image, so the caller's QImage is assigned only after a
    // code of 0.
    KyLayeredImage layered;
    const unsigned int code = read(filename, layered, options);
    if (code == 0)
        image = layered.getFlattenedImage(true);
    return code;
}
