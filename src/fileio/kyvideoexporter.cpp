/*
 * Saves a movie clip through one path, whichever way it is called. The script forms unpack their
 * QVariants, the form without options obtains them, and the calls meet in the form that takes
 * both, which settles the file name and runs the subclass's write() between startIO() and
 * finishIO(). The outcome comes back as an error code and is also reported to the user as a
 * message.
 */
#include "fileio/kyvideoexporter.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyfileiocatch.h"
#include "general/kyscriptargument.h"

#include <QtCore/QDir>

KyVideoExporter::KyVideoExporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyVideoExporter::KyVideoExporter(const QString& extension)
    : m_extension(extension)
{
}

KyVideoExporter::~KyVideoExporter() = default;

QString KyVideoExporter::getExtension() const
{
    return m_extension;
}

unsigned int KyVideoExporter::saveClip(const QString& filename, const QVariant& clip)
{
    // Null ends the call here, before the options are asked for.
    auto* source = KyScriptArgument::object<KyVideoClip>(clip, this, "KyVideoExporter::saveClip");
    return source ? saveClip(filename, *source) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyVideoExporter::saveClip(const QString& filename, const QVariant& clip, const QVariant& options)
{
    KyVideoClip* source = nullptr;
    KyFileIOSettings* settings = nullptr;
    // Both pointers are dereferenced below, so the call goes on only when both objects were found.
    if (!KyScriptArgument::objects(clip, options, this, "KyVideoExporter::saveClip", source, settings))
        return KY_ILLEGAL_ARGUMENT;
    return saveClip(filename, *source, *settings);
}

unsigned int KyVideoExporter::saveClip(const QString& filename, const KyVideoClip& clip)
{
    KyFileIOSettings options;
    // False counts as a cancel: nothing has been started yet, so no save message appears either.
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return saveClip(filename, clip, options);
}

unsigned int KyVideoExporter::saveClip(const QString& filename, const KyVideoClip& clip,
                                       const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyVideoExporter::saveClip()");
        return KY_ILLEGAL_ARGUMENT;
    }
    QString path = QDir::toNativeSeparators(filename);
    // As the image exporters do: another extension in any case is replaced, the same one kept.
    if (getFileExtension(path) != m_extension)
        path = changeFileExtension(path, m_extension);
    startIO();
    KyFileIOThrown thrown;
    // A throw from write() ends up in thrown instead of leaving this method, so finishIO() below
    // still closes what startIO() began.
    unsigned int result = kyFileIOCatch([&] { return write(path, clip, options); }, thrown);
    // After a throw the returned code is not used; the failure code set here also selects the
    // failure message below.
    if (thrown.kind != KyFileIOThrown::Nothing) {
        error(kyFileIOThrownMessage(thrown, tr("Unknown error occured while attempting to save video clip")));
        result = KY_OPERATION_FAILED;
    }
    finishIO();
    if (result == KY_NO_ERROR)
        info(tr("Saved Movie file: ") + path);
    else
        info(tr("Save failed for Movie file: ") + path);
    return result;
}
