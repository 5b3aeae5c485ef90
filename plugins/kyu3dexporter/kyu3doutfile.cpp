/*
 * Collects the materials and textures that the encoded nodes ask for and writes them behind the
 * nodes. Each request looks in a cache first; a miss reserves a unique name, builds the block and
 * queues it in Private::resources, while the PNG bytes of a texture go into continuation blocks.
 * write() empties that queue into the base file's declarations, so all nodes must be encoded
 * before it is called. Names are given out even for textures that fail to load, and the returned
 * flag tells the two cases apart.
 */
#include "kyu3doutfile.h"

#include "kymatresource.h"
#include "kyu3dio.h"
#include "u3dheaderblock.h"
#include "u3dmodifierchain.h"
#include "u3dtexturecontinuation.h"
#include "u3dtexturedeclaration.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kytsharedpointer.h"
#include "render/kyimagemgr.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"

#include <QtCore/QBuffer>
#include <QtCore/QList>
#include <QtGui/QImage>

#include <memory>

namespace {

// Tells which channels of the texture one image supplies: a colour image fills these three, an
// opacity image the alpha channel alone.
constexpr quint8 kyColorChannels =
    U3DTextureDeclaration::RedChannel | U3DTextureDeclaration::GreenChannel | U3DTextureDeclaration::BlueChannel;
constexpr quint8 kyAlphaChannels = U3DTextureDeclaration::AlphaChannel;

// The texture's image as read, or null when it cannot be read or is empty.
QImage loadTexture(const KyTexture* texture)
{
    QImage image;
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    const QString file = texture->getFilename();
    // A result of 0 from loadImage() means success. Each failure ends in a warning and a null
    // image, which the callers test, so one bad texture does not stop the export.
    if (!images || images->loadImage(file, image, -1) != 0 || image.isNull() || image.width() <= 0 || image.height() <= 0) {
        if (kyApp)
            kyApp->warning(QStringLiteral("Could not load texture image for U3D export: %1").arg(file));
        return QImage();
    }
    return image;
}

// U3D's images run bottom to top.
QByteArray toPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The second argument flips the image vertically, so its top row is stored last.
    image.mirrored(false, true).save(&buffer, "PNG");
    return bytes;
}

} // namespace

struct KyU3DOutFile::Private
{
    struct KyU3DMaterialEntry
    {
        // Held by shared pointer because lookup compares addresses: the object must outlive the
        // entry, or a new one at the same address would match it.
        KyTSharedPointer<KyMaterial> material;
        U3DString name;
    };

    // A texture, or a pair of them, and the name it is carried under.
    struct KyU3DImageEntry
    {
        // The colour cache sets only this pointer, the opacity cache only the next one, and the
        // pair cache both.
        KyTSharedPointer<KyTexture> color;
        KyTSharedPointer<KyTexture> opacity;
        U3DString name;
        // Stays false after a failed load. The entry is cached all the same, so a broken texture
        // is tried, and warned about, once per cache entry and not at each use.
        bool loaded = false;
    };

    QList<KyU3DMaterialEntry> materials;
    QList<KyU3DImageEntry> colors;
    QList<KyU3DImageEntry> opacities;
    QList<KyU3DImageEntry> pairs;
    // Raw but owning: blocks stay here until write() hands them over.
    QList<U3DBlock*> resources;

    QImage prepare(const KyTexture* texture, bool resample, int maximum) const
    {
        QImage image = loadTexture(texture);
        // Only ever shrinks, and keeps the proportions: with a maximum of 1024, an image of 4096
        // by 1024 becomes 1024 by 256, and one of 800 by 600 passes unchanged.
        if (!image.isNull() && resample && (maximum < image.width() || maximum < image.height()))
            image = image.scaled(maximum, maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
};

KyU3DOutFile::KyU3DOutFile()
    : d(std::make_unique<Private>())
{
    getHeader()->addMetaData(U3DString(QByteArrayLiteral("CreatedBy")), U3DString(QByteArrayLiteral("KAV Studio U3D Exporter")));
}

KyU3DOutFile::~KyU3DOutFile()
{
    // Frees what write() has not handed over, for example when the target could not be opened.
    qDeleteAll(d->resources);
}

void KyU3DOutFile::addResource(U3DBlock* block)
{
    // Appending can throw when the list grows. Until release() the block belongs to this pointer
    // and would be deleted then.
    std::unique_ptr<U3DBlock> owned(block);
    d->resources.append(block);
    owned.release();
}

U3DString KyU3DOutFile::getMaterialResource(const KyMaterial* material)
{
    // Compared by address and not by name, so two materials with the same object name get a
    // resource each.
    for (const Private::KyU3DMaterialEntry& entry : d->materials)
        if (entry.material.getPointer() == material)
            return entry.name;
    const U3DString name = makeUniqueName(material->objectName() + QStringLiteral("_mat"));
    addResource(new KyMatResource(name, material));
    d->materials.append({const_cast<KyMaterial*>(material), name});
    return name;
}

bool KyU3DOutFile::getColorTexture(const KyTexture* texture, U3DString* name)
{
    return getSingleTexture(texture, false, name);
}

bool KyU3DOutFile::getOpacityTexture(const KyTexture* texture, U3DString* name)
{
    return getSingleTexture(texture, true, name);
}

bool KyU3DOutFile::getSingleTexture(const KyTexture* texture, bool opacity, U3DString* name)
{
    // The caches are separate because the declarations differ: a texture used both as colour and
    // as opacity is carried twice, under two names.
    QList<Private::KyU3DImageEntry>& cache = opacity ? d->opacities : d->colors;
    for (const Private::KyU3DImageEntry& entry : cache) {
        if ((opacity ? entry.opacity : entry.color).getPointer() == texture) {
            *name = entry.name;
            return entry.loaded;
        }
    }
    Private::KyU3DImageEntry entry;
    (opacity ? entry.opacity : entry.color) = const_cast<KyTexture*>(texture);
    entry.name = makeUniqueName(texture->objectName());
    QImage image = d->prepare(texture, resampleMaps, maxImageSize);
    // An opacity image is declared with its one alpha channel, so it is carried with one channel,
    // as the opacity of a colour and opacity pair is.
    if (opacity && !image.isNull())
        image = image.convertToFormat(QImage::Format_Grayscale8);
    if (!image.isNull()) {
        // Encoded before the declaration is filled, since the declaration states the PNG's size in
        // bytes.
        const QByteArray png = toPng(image);
        auto declaration = std::make_unique<U3DTextureDeclaration>(
            entry.name, quint32(image.width()), quint32(image.height()),
            opacity ? U3DTextureDeclaration::Alpha : U3DTextureDeclaration::Rgb);
        declaration->addImage({0x02, opacity ? kyAlphaChannels : kyColorChannels, quint32(png.size()), false});
        addContinuation(new U3DTextureContinuation(entry.name, 0, png));
        auto chain = std::make_unique<U3DModifierChain>(entry.name, U3DModifierChain::TextureResourceChain);
        // The chain takes over the declaration here, and addResource() takes over the chain.
        chain->addModifier(declaration.release());
        addResource(chain.release());
        entry.loaded = true;
    }
    // Reached after a failed load as well, which keeps the reserved name tied to this texture.
    cache.append(entry);
    *name = entry.name;
    return entry.loaded;
}

bool KyU3DOutFile::getColorOpacityTexture(const KyTexture* color, const KyTexture* opacity, U3DString* name)
{
    for (const Private::KyU3DImageEntry& entry : d->pairs) {
        // Both halves must match, so one colour texture with two different opacities makes two
        // entries.
        if (entry.color.getPointer() == color && entry.opacity.getPointer() == opacity) {
            *name = entry.name;
            return entry.loaded;
        }
    }
    Private::KyU3DImageEntry entry{const_cast<KyTexture*>(color), const_cast<KyTexture*>(opacity),
                          makeUniqueName(color->objectName()), false};
    const QImage image = d->prepare(color, resampleMaps, maxImageSize);
    // When the colour image is missing the opacity is not read at all. It bypasses prepare()
    // because its final size comes from the colour: if that was reduced to 1024 by 1024, an
    // opacity of 512 by 256 is stretched to the same.
    QImage alpha = image.isNull() ? QImage() : loadTexture(opacity);
    if (!image.isNull() && !alpha.isNull()) {
        // The opacity follows the colour image's size exactly, whatever the resample option.
        alpha = alpha.scaled(image.width(), image.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_Grayscale8);
        const QByteArray colorPng = toPng(image);
        const QByteArray alphaPng = toPng(alpha);
        auto declaration = std::make_unique<U3DTextureDeclaration>(entry.name, quint32(image.width()),
                                                                   quint32(image.height()), U3DTextureDeclaration::Rgba);
        declaration->addImage({0x02, kyColorChannels, quint32(colorPng.size()), false});
        declaration->addImage({0x02, kyAlphaChannels, quint32(alphaPng.size()), false});
        // The indices 0 and 1 follow the order of the addImage() calls above; swapping one without
        // the other would exchange colour and opacity.
        addContinuation(new U3DTextureContinuation(entry.name, 0, colorPng));
        addContinuation(new U3DTextureContinuation(entry.name, 1, alphaPng));
        auto chain = std::make_unique<U3DModifierChain>(entry.name, U3DModifierChain::TextureResourceChain);
        chain->addModifier(declaration.release());
        addResource(chain.release());
        entry.loaded = true;
    }
    d->pairs.append(entry);
    *name = entry.name;
    return entry.loaded;
}

unsigned int KyU3DOutFile::write(const QString& path)
{
    // Each early return below destroys this sink uncommitted, which drops the temporary file.
    KyU3DIO io(path);
    if (!io.isOpen())
        return KY_UNABLE_TO_OPEN_FILE;
    // The file owns the resources from here on, each taken from the queue as it is handed over.
    while (!d->resources.isEmpty())
        addDeclaration(d->resources.takeFirst());
    const unsigned int result = U3DFile::write(io);
    if (result != 0)
        return result;
    // The target is replaced only here, after all blocks were written without an error.
    return io.commit() ? 0 : kyWriteFailed;
}
