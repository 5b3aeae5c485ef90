/*
 * Gives the scene's materials unique names, writes them as a material library and produces the
 * image files it refers to. The constructor fixes the names, so the mesh statements and the
 * library agree on them. Writing the library also records each map it mentions in one of two
 * lists, which copyMaps and convertMaps then work through; write must therefore succeed before
 * either is called. Materials are held by plain pointer and must outlive the library object, while
 * textures are kept alive by the lists.
 */
#include "kyobjmateriallibrary.h"

#include "kyobjnumber.h"

#include "base/kyapp.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileio.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>

#include <functional>

namespace {

// A map to write: its texture (held while the library lives) and the file name it gets.
struct KyObjMapEntry
{
    KyTSharedPointer<KyTexture> texture;
    QString source;
    QString name;
};

// Scales 0 to 255 down to 0 to 1, so 51 becomes 0.2. Alpha is ignored, and the line feed is left
// to the caller.
void kyObjAppendColor(QByteArray& out, const QColor& c)
{
    kyObjAppendNumber(out, float(c.red()) / 255.0f);
    out.append(' ');
    kyObjAppendNumber(out, float(c.green()) / 255.0f);
    out.append(' ');
    kyObjAppendNumber(out, float(c.blue()) / 255.0f);
}

// The first of name, name_1, name_2, … that taken does not hold, before the extension.
QString kyObjFreeFileName(const QString& name, const QList<KyObjMapEntry>& taken)
{
    auto isTaken = [&](const QString& candidate) {
        for (const KyObjMapEntry& e : taken)
            if (e.name == candidate)
                return true;
        return false;
    };
    if (!isTaken(name))
        return name;
    const QFileInfo info(name);
    // Just the last extension is split off: if "wood.v2.jpg" is taken, "wood.v2_1.jpg" is tried
    // next, then "wood.v2_2.jpg".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n) + suffix;
        if (!isTaken(candidate))
            return candidate;
    }
}

} // namespace

struct KyObjMaterialLibrary::Private
{
    // Runs parallel to materials: the name at an index belongs to the material at the same index,
    // so both must be appended to together.
    QStringList names;
    QList<KyMaterial*> materials;
    bool collectMaps = false;
    bool convertMaps = false;
    QList<KyObjMapEntry> collected;
    QList<KyObjMapEntry> converted;
    QString folder;
    // Index of the image manager's "tif" exporter, or -1 if it has none; converted maps are then
    // PNG files.
    int tifExporter = -1;

    // Each distinct source file gets its own entry, so two maps of one short name in different
    // folders are both written, the second under a numbered name.
    QString entryFor(QList<KyObjMapEntry>& list, KyTexture* texture, const QString& extension)
    {
        const QString source = texture->getFilename();
        for (const KyObjMapEntry& e : std::as_const(list))
            if (e.source == source)
                return e.name;
        // The copy's name is the one the library's line gives: a line feed cannot stand in either.
        const QString name = kyObjFreeFileName(
            KyFileIO::changeFileExtension(KyFileIO::tokenName(KyFileIO::getShortFileName(source), false), extension), list);
        // The extension is changed before the name is compared, so wood.png and wood.bmp, both
        // turned into wood.jpg, end up as wood.jpg and wood_1.jpg.
        list.append({KyTSharedPointer<KyTexture>(texture), source, name});
        return name;
    }

    QString collectedPath(KyTexture* texture)
    {
        // The map is recorded even when maps are not collected, so the list and its count cover
        // these maps either way; it is for the caller to decide whether copyMaps runs.
        const QString name = entryFor(collected, texture, QStringLiteral("jpg"));
        if (collectMaps)
            return QStringLiteral("Maps/%1").arg(name);
        // Written bare: readers take the rest of the line as the path, blanks included.
        const QString source = texture->getFilename();
        return KyFileIO::tokenName(QStringLiteral("%1/%2").arg(KyFileIO::getFilePath(source), KyFileIO::getShortFileName(source)),
                                   false);
    }

    // The path is relative whether or not maps are collected. The extension follows tifExporter,
    // as does the format convertMaps saves in, and the two must stay in step.
    QString convertedPath(KyTexture* texture)
    {
        return QStringLiteral("ConvertedMaps/")
               + entryFor(converted, texture, tifExporter >= 0 ? QStringLiteral("tif") : QStringLiteral("png"));
    }

    // Besides writing the line, this enters the texture in the list for its kind. A null texture
    // leaves no line and no entry.
    void mapLine(QByteArray& out, const char* keyword, KyTexture* texture, bool convert)
    {
        if (!texture)
            return;
        out.append(keyword);
        out.append(' ');
        out.append((convert ? convertedPath(texture) : collectedPath(texture)).toUtf8());
        out.append('\n');
    }

    void entry(QByteArray& out, KyMaterial* m, const QString& name);
    bool makeFolder(const QString& path) const;
    bool writeMaps(const QList<KyObjMapEntry>& list, const QString& subfolder,
                   const std::function<void(const QImage&, const QString&)>& save) const;
};

KyObjMaterialLibrary::KyObjMaterialLibrary()
    : d(std::make_unique<Private>())
{
    for (int i = 0, n = KyImageMgr::getNumExporters(); i < n; ++i) {
        QString extension, description;
        KyImageMgr::getExporterInfo(i, extension, description);
        if (extension == QLatin1String("tif")) {
            d->tifExporter = i;
            break;
        }
    }
    // Without a scene the lists stay empty, and write produces an empty file.
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        KyObject* object = node->getObject();
        KyShape* shape = object ? object->getCurrentShape() : nullptr;
        if (!shape)
            continue;
        for (int i = 0, n = shape->getNumMaterials(); i < n; ++i) {
            // A material shared by several shapes is entered once, at the first node in scene
            // order that uses it.
            KyMaterial* material = shape->getMaterial(i);
            if (!material || d->materials.contains(material))
                continue;
            // One word of its "newmtl" and "usemtl" statements, made so before names are compared.
            QString name = KyFileIO::tokenName(material->objectName(), true);
            // A second "Skin" on a node labelled "Shirt" becomes "Skin_Shirt", and another one
            // there "Skin_Shirt_1". The first keeps its plain name.
            if (d->names.contains(name)) {
                // A bone's material takes the figure's label; a bone without a skeleton uses its
                // own.
                KyNode* owner = qobject_cast<KyBone*>(node) && node->getSkeleton() ? node->getSkeleton() : node;
                const QString labelled = name + QLatin1Char('_') + KyFileIO::tokenName(owner->getLabel(), true);
                name = labelled;
                for (int k = 1; d->names.contains(name); ++k)
                    name = labelled + QLatin1Char('_') + QString::number(k);
            }
            d->names.append(name);
            d->materials.append(material);
        }
    }
}

KyObjMaterialLibrary::~KyObjMaterialLibrary() = default;

// Gives a null string for a material that was not found in the scene when this object was built,
// and for a null pointer.
QString KyObjMaterialLibrary::getMaterialName(const KyMaterial* material) const
{
    const int i = int(d->materials.indexOf(const_cast<KyMaterial*>(material)));
    return i >= 0 ? d->names.at(i) : QString();
}

int KyObjMaterialLibrary::getNumMaterials() const
{
    return int(d->materials.size());
}

// Appends one material's block to the text. A material of another type than KyDefaultMaterial gets
// just its opacity, diffuse colour and the maps for these two.
void KyObjMaterialLibrary::Private::entry(QByteArray& out, KyMaterial* m, const QString& name)
{
    auto* def = qobject_cast<KyDefaultMaterial*>(m);
    out.append("newmtl ").append(name.toUtf8()).append('\n');
    out.append("d ");
    kyObjAppendNumber(out, m->getBaseOpacity());
    out.append('\n');
    if (def) {
        out.append("Ns ");
        kyObjAppendNumber(out, def->getGlossinessStrength());
        out.append("\nNi ");
        kyObjAppendNumber(out, def->getIndexOfRefraction());
        out.append("\nKa ");
        kyObjAppendColor(out, def->getAmbientColor());
        out.append('\n');
    }
    out.append("Kd ");
    kyObjAppendColor(out, m->getDiffuseColor());
    out.append('\n');
    if (def) {
        out.append("Ks ");
        kyObjAppendColor(out, def->getSpecularColor());
        out.append("\nKm ");
        // The bump range scaled by its strength: strength 0.5 with limits -0.1 and 0.3 gives 0.5 *
        // 0.4 = 0.2.
        kyObjAppendNumber(out, float(def->getBumpStrength() * (def->getBumpMax() - def->getBumpMin())));
        out.append('\n');
        mapLine(out, "map_Ka", def->getAmbientColorMap(), false);
    }
    mapLine(out, "map_Kd", m->getColorMap(), false);
    // Opacity and bump maps alone can go to the converted list. A texture used for both colour and
    // opacity then gets two files, one in each folder.
    mapLine(out, "map_D", m->getOpacityMap(), convertMaps);
    if (def) {
        mapLine(out, "map_Ks", def->getSpecularColorMap(), false);
        mapLine(out, "map_refl", def->getReflectionMap(), false);
        mapLine(out, "map_Bump", def->getBumpMap(), convertMaps);
    }
    out.append('\n');
}

bool KyObjMaterialLibrary::write(const QString& path, bool collectMaps, bool convertMaps)
{
    // QSaveFile replaces the target only on commit, so an early return leaves an existing library
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Kept for copyMaps and convertMaps, which put their folders beside the library.
    d->folder = KyFileIO::getFilePath(path);
    d->collectMaps = collectMaps;
    d->convertMaps = convertMaps;
    QByteArray text;
    // Building the text fills the map lists, before anything has reached the disk.
    for (int i = 0; i < d->materials.size(); ++i)
        d->entry(text, d->materials.at(i), d->names.at(i));
    if (file.write(text) != text.size() || !file.commit()) {
        // Forget the maps of a library that was not written, so that later calls to copyMaps and
        // convertMaps do nothing.
        d->collected.clear();
        d->converted.clear();
        return false;
    }
    return true;
}

int KyObjMaterialLibrary::getNumCollectedMaps() const
{
    return int(d->collected.size());
}

int KyObjMaterialLibrary::getNumConvertedMaps() const
{
    return int(d->converted.size());
}

bool KyObjMaterialLibrary::Private::makeFolder(const QString& path) const
{
    // mkpath creates missing parent folders too.
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    const QString message = QStringLiteral("Failed to create map folder: %1").arg(QDir::toNativeSeparators(path));
    if (kyApp) {
        kyApp->warning(message);
        kyApp->statusLine(message, false);
    }
    return false;
}

// Loads each recorded map and hands it to save with its target path. An empty list succeeds
// without creating a folder. The result is false only if the folder cannot be made; images that
// fail to load or save do not change it.
bool KyObjMaterialLibrary::Private::writeMaps(const QList<KyObjMapEntry>& list, const QString& subfolder,
                                              const std::function<void(const QImage&, const QString&)>& save) const
{
    if (list.isEmpty())
        return true;
    KyImageMgr* imageMgr = kyApp ? kyApp->getImageMgr() : nullptr;
    const QString target = folder + QLatin1Char('/') + subfolder;
    if (!makeFolder(target))
        return false;
    for (const KyObjMapEntry& e : list) {
        QImage image;
        // A map that does not load is left out; the library still names it.
        if (!imageMgr || imageMgr->loadImage(e.source, image, -1) != 0)
            continue;
        save(image, target + QLatin1Char('/') + e.name);
        // Maps that did not load take no progress step.
        if (kyApp)
            kyApp->stepProgress(1);
    }
    return true;
}

// The images are encoded anew rather than copied byte for byte, which matches the jpg extension
// they were given. The format is named because a save to a device has no file name to infer it
// from.
bool KyObjMaterialLibrary::copyMaps()
{
    return d->writeMaps(d->collected, QStringLiteral("Maps"), [](const QImage& image, const QString& path) {
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && image.save(&out, "JPEG"))
            out.commit();
    });
}

bool KyObjMaterialLibrary::convertMaps()
{
    const int tifExporter = d->tifExporter;
    return d->writeMaps(d->converted, QStringLiteral("ConvertedMaps"), [tifExporter](const QImage& loaded, const QString& path) {
        // Programs that read opacity and bump from alpha find the grey level there.
        const QImage source = loaded.convertToFormat(QImage::Format_RGB32);
        // Alpha is not premultiplied in this format, so the colours stay intact where alpha is
        // low.
        QImage image(source.size(), QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
                // Alpha is the plain average, rounded down: 200, 100, 0 gives 100.
                line[x] = qRgba(r, g, b, (r + g + b) / 3);
            }
        }
        if (tifExporter >= 0) {
            // kyApp needs no check here: writeMaps calls save only after an image was loaded
            // through its image manager.
            kyApp->getImageMgr()->saveImage(path, image, tifExporter);
            return;
        }
        // PNG stands in when there is no tif exporter, and it keeps the alpha channel. The file
        // appears only if encoding succeeded.
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG"))
            out.commit();
    });
}
