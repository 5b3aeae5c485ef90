/*
 * Saves an image through a subclass's write(), with the file name, the progress of the operation
 * and the outcome handled here. The saveImage() forms differ in where the options come from, and
 * they meet in the one that passes write() to runSave(). That method corrects the name, runs the
 * step between startIO() and finishIO(), then logs the result.
 */
#include "fileio/kyimageexporter.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyimagefileprocedure.h"
#include "general/kyscriptargument.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

struct KyImageExporter::Private
{
    QString extension;
};

KyImageExporter::KyImageExporter(QObject* parent)
    : KyFileIO(parent)
    , d(std::make_unique<Private>())
{
}

KyImageExporter::KyImageExporter(const QString& extension)
    : d(std::make_unique<Private>())
{
    d->extension = extension;
}

KyImageExporter::~KyImageExporter() = default;

QString KyImageExporter::getExtension() const
{
    return d->extension;
}

unsigned int KyImageExporter::saveImage(const QString& filename, const QImage& image)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return 0x64;
    return saveImage(filename, image, options);
}

unsigned int KyImageExporter::saveImage(const QString& filename, const QImage& image, const QVariant& options)
{
    // Without a usable settings object nothing is written and the script gets KY_ILLEGAL_ARGUMENT.
    auto* settings = KyScriptArgument::object<KyFileIOSettings>(options, this, "KyImageExporter::saveImage");
    return settings ? saveImage(filename, image, *settings) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyImageExporter::saveImage(const QString& filename, const QImage& image, const KyFileIOSettings& options)
{
    return runSave(filename, "Empty filename passed to KyImageExporter::saveImage()",
                   [&](const QString& path) { return write(path, image, options); });
}

unsigned int KyImageExporter::runSave(const QString& filename, const char* emptyWarning,
                                      const std::function<unsigned int(const QString& path)>& writeStep)
{
    if (filename.isEmpty()) {
        qWarning("%s", emptyWarning);
        return 0x60;
    }
    QString path = QDir::toNativeSeparators(filename);
    const QString extension = getFileExtension(path);
    // With "jpg" as this exporter's extension, "a.png" loses "png" but keeps its point and becomes
    // "a.jpg"; "a" has no point yet, so one is added first.
    if (extension != d->extension) {
        if (extension.isEmpty())
            path += QLatin1Char('.');
        else
            path.chop(extension.size());
        path += d->extension;
    }
    startIO();
    // Exceptions from writeStep come back as a code, so finishIO() below still runs and closes
    // what startIO() opened.
    const unsigned int code = kyRunImageFileStep(
        [&] { return writeStep(path); }, QStringLiteral("Error saving image: "),
        tr("Error occured while saving image. See the log file for details."),
        tr("Unknown error occured while saving image"), [this](const QString& text) { error(text); });
    finishIO();
    if (code == 0) {
        if (kyApp)
            kyApp->log(tr("Saved image: ") + path);
    } else {
        // Shown for codes that write() returns as well as for thrown errors; the reason goes to
        // the log only, indented under this line.
        info(tr("Failed to save image: ") + path);
        if (kyApp)
            kyApp->log(QLatin1Char('\t') + getErrorMessage(code));
    }
    return code;
}
