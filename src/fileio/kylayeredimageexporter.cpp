/*
 * Common save path of the layered-image exporters. The script overloads unpack their QVariant
 * arguments, the two-argument form gathers the options, and they end in the overload that takes
 * typed options, which has runSave() call the subclass's layered write().
 */
#include "fileio/kylayeredimageexporter.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "general/kyscriptargument.h"
#include "render/kylayeredimage.h"

KyLayeredImageExporter::KyLayeredImageExporter(const QString& extension)
    : KyImageExporter(extension)
{
}

KyLayeredImageExporter::~KyLayeredImageExporter() = default;

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const KyLayeredImage& image)
{
    KyFileIOSettings options;
    // When getOptions() returns false the save ends with 0x64 before runSave() is reached.
    if (!getOptions(options, showOptions()))
        return 0x64;
    return saveLayeredImage(filename, image, options);
}

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const KyLayeredImage& image,
                                                      const KyFileIOSettings& options)
{
    // The lambda holds image and options by reference, so it must not be kept beyond this call.
    return runSave(filename, "Empty filename passed to KyLayeredImageExporter::saveLayeredImage()",
                   [&](const QString& path) { return write(path, image, options); });
}

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const QVariant& image)
{
    auto* source = KyScriptArgument::object<KyLayeredImage>(image, this, "KyLayeredImageExporter::saveLayeredImage");
    return source ? saveLayeredImage(filename, *source) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const QVariant& image,
                                                      const QVariant& options)
{
    KyLayeredImage* source = nullptr;
    KyFileIOSettings* settings = nullptr;
    if (!KyScriptArgument::objects(image, options, this, "KyLayeredImageExporter::saveLayeredImage", source, settings))
        return KY_ILLEGAL_ARGUMENT;
    return saveLayeredImage(filename, *source, *settings);
}

// A flat image has no layers to store, so this inherited form refuses with 0x62 and writes
// nothing, unless a subclass overrides it.
unsigned int KyLayeredImageExporter::write(const QString&, const QImage&, const KyFileIOSettings&)
{
    return 0x62;
}
