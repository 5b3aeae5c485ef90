/*
 * Loads an image through a subclass's read() and reports how it went. The forms without options
 * ask for them first, and the script forms wrap the code and the image in a map; all of them end
 * in the overload that takes settings. That one runs read() between startIO() and finishIO(), with
 * exceptions caught so that both are reached.
 */
#include "fileio/kyimageimporter.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyfileiocatch.h"
#include "general/kyscriptargument.h"

#include <QtCore/QDir>

KyImageImporter::KyImageImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyImageImporter::~KyImageImporter() = default;

unsigned int KyImageImporter::loadImage(const QString& filename, QImage& image)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return loadImage(filename, image, options);
}

QVariantMap KyImageImporter::loadImage(const QString& filename)
{
    QImage image;
    const unsigned int code = loadImage(filename, image);
    return loadAnswer(code, image);
}

QVariantMap KyImageImporter::loadImage(const QString& filename, const QVariant& options)
{
    // An unusable settings object gives an empty map, without even an "error" entry, so a script
    // has to tell that apart from a load that failed with a code.
    auto* settings = KyScriptArgument::object<KyFileIOSettings>(options, this, "KyImageImporter::loadImage");
    if (!settings)
        return QVariantMap();
    QImage image;
    const unsigned int code = loadImage(filename, image, *settings);
    return loadAnswer(code, image);
}

QVariantMap KyImageImporter::loadAnswer(unsigned int code, const QImage& image)
{
    // The image is included on failure too, holding whatever read() left in it, so "error" has to
    // be looked at first.
    return {{QStringLiteral("error"), code}, {QStringLiteral("image"), image}};
}

unsigned int KyImageImporter::loadImage(const QString& filename, QImage& image,
                                        const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty file name passed to KyImageImporter::loadImage()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const QString path = QDir::toNativeSeparators(filename);
    startIO();
    // Carries what read() threw out of the catch, so that it can be reported afterwards with the
    // texts for images.
    KyFileIOThrown thrown;
    const unsigned int result = kyFileIOCatch([&] { return read(path, image, options); }, thrown);
    reportThrown(thrown, tr("Error occured while loading image. See the log file for details."),
                 QStringLiteral("Error loading image: "), tr("Unknown error occured while loading image"));
    finishIO();
    // A loaded image is only logged: the status line would flicker with every texture.
    if (result != 0)
        reportResult(result, QString(), tr("Failed to load image: ") + path);
    else if (kyApp)
        kyApp->log(QStringLiteral("Loaded image %1").arg(getShortFileName(path)));
    return result;
}
