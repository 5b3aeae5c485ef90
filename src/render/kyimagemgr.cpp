#include "render/kyimagemgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyfileiosettings.h"
#include "base/kytclasslist.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimageexporter.h"
#include "fileio/kyimageimporter.h"
#include "fileio/kyksiimporter.h"
#include "fileio/kylayeredimageexporter.h"
#include "fileio/kylayeredimageimporter.h"
#include "render/kyalphablend.h"
#include "render/kyimageblend.h"
#include "render/kyimagelayer.h"
#include "render/kyimagemanip.h"
#include "render/kylayeredimage.h"
#include "render/kytexture.h"
#include "render/kytexturepicker.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>

#include <new>

namespace {

// Tags of the registries' lists (the lists live in this file, so every library reaches the core's).
struct KyImageMgrAll;
struct KyImageMgrImporters;
struct KyImageMgrExporters;
struct KyImageMgrLayers;
struct KyImageMgrBlends;
struct KyImageMgrManips;
struct KyImageMgrPickers;

template <class Tag>
QList<const KyClassFactory*>& kyList()
{
    return KyTClassList<Tag>::list();
}

// A fresh object of the factory at index, of the class the list holds; null when the index is
// out of range (with the warning) or the factory makes nothing.
template <class T, class Tag>
T* kyMake(int index, const char* rangeWarning)
{
    const QList<const KyClassFactory*>& list = kyList<Tag>();
    if (index < 0 || index >= list.size()) {
        if (rangeWarning)
            qWarning("%s", rangeWarning);
        return nullptr;
    }
    QObject* object = list.at(index)->createInstance();
    T* typed = qobject_cast<T*>(object);
    if (!typed)
        delete object;
    return typed;
}

template <class T, class Tag>
T* kyFindByName(const QString& className)
{
    const QList<const KyClassFactory*>& list = kyList<Tag>();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (QLatin1String(list.at(i)->className()) == className)
            return kyMake<T, Tag>(int(i), nullptr);
    }
    return nullptr;
}

template <class T, class Tag>
QString kyDescription(int index, const char* rangeWarning)
{
    std::unique_ptr<T> object(kyMake<T, Tag>(index, rangeWarning));
    return object ? object->getDescription() : QString();
}

// The image importers' questions go through their slots, which every importer answers whichever
// class in its chain declares them.
bool kyRecognizes(QObject* importer, const QString& filename)
{
    bool result = false;
    QMetaObject::invokeMethod(importer, "recognize", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                              Q_ARG(QString, filename));
    return result;
}

int kyNumExtensions(QObject* importer)
{
    int result = 0;
    QMetaObject::invokeMethod(importer, "getNumExtensions", Qt::DirectConnection, Q_RETURN_ARG(int, result));
    return result;
}

QString kyExtension(QObject* importer, int index)
{
    QString result;
    QMetaObject::invokeMethod(importer, "getExtension", Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                              Q_ARG(int, index));
    return result;
}

QString kyObjectDescription(QObject* object)
{
    QString result;
    QMetaObject::invokeMethod(object, "getDescription", Qt::DirectConnection, Q_RETURN_ARG(QString, result));
    return result;
}

KyImageImporter* kyChooseImporter(const QString& filename, int index, const char* rangeWarning, unsigned int& code)
{
    code = 0;
    if (index >= KyImageMgr::getNumImporters()) {
        qWarning("%s", rangeWarning);
        code = 0x60;
        return nullptr;
    }
    KyImageImporter* importer = index >= 0 ? kyMake<KyImageImporter, KyImageMgrImporters>(index, nullptr)
                                           : KyImageMgr::findImporter(filename);
    if (!importer)
        code = 0x62;
    return importer;
}

KyImageExporter* kyChooseExporter(const QString& filename, int index, const char* rangeWarning, unsigned int& code)
{
    code = 0;
    if (index >= KyImageMgr::getNumExporters()) {
        qWarning("%s", rangeWarning);
        code = 0x60;
        return nullptr;
    }
    KyImageExporter* exporter = index >= 0 ? kyMake<KyImageExporter, KyImageMgrExporters>(index, nullptr)
                                           : KyImageMgr::findExporter(filename);
    if (!exporter)
        code = 0x62;
    return exporter;
}

void kyStatusLine(const QString& text)
{
    if (kyApp)
        kyApp->statusLine(text, true);
}

QString kyDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

} // namespace

struct KyImageMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QList<KyTexture*> images;
    QString imageOpenPath;
    QString imageSavePath;
};

KyImageMgr::KyImageMgr(KyAppSettingsMgr* settings)
    : d(std::make_unique<Private>())
{
    d->settings = settings;
    if (settings) {
        d->imageOpenPath = settings->getStringValue(QStringLiteral("/ImageOpenDir"), QString());
        d->imageSavePath = settings->getStringValue(QStringLiteral("/ImageSaveDir"), kyDocumentsFolder());
    } else {
        d->imageSavePath = kyDocumentsFolder();
    }
}

KyImageMgr::~KyImageMgr()
{
    if (d->settings) {
        d->settings->setStringValue(QStringLiteral("/ImageOpenDir"), d->imageOpenPath);
        d->settings->setStringValue(QStringLiteral("/ImageSaveDir"), d->imageSavePath);
    }
}

// ---- registries ----

void KyImageMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    bool added = false;
    if (factory->inherits("KyImageImporter"))
        added = KyTClassList<KyImageMgrImporters>::add(factory);
    else if (factory->inherits("KyImageExporter"))
        added = KyTClassList<KyImageMgrExporters>::add(factory);
    else if (factory->inherits("KyImageLayer"))
        added = KyTClassList<KyImageMgrLayers>::add(factory);
    else if (factory->inherits("KyImageBlend"))
        added = KyTClassList<KyImageMgrBlends>::add(factory);
    else if (factory->inherits("KyImageManip"))
        added = KyTClassList<KyImageMgrManips>::add(factory);
    else if (factory->inherits("KyTexturePicker"))
        added = KyTClassList<KyImageMgrPickers>::add(factory);
    else {
        qWarning("Attempted to add an unknown class type %s to KyImageMgr", factory->className());
        return;
    }
    if (added)
        KyTClassList<KyImageMgrAll>::add(factory);
}

const QList<const KyClassFactory*>& KyImageMgr::getClasses()
{
    return kyList<KyImageMgrAll>();
}

int KyImageMgr::getNumImporters()
{
    return int(kyList<KyImageMgrImporters>().size());
}

int KyImageMgr::getNumExporters()
{
    return int(kyList<KyImageMgrExporters>().size());
}

int KyImageMgr::getNumLayers()
{
    return int(kyList<KyImageMgrLayers>().size());
}

int KyImageMgr::getNumBlendModes()
{
    return int(kyList<KyImageMgrBlends>().size());
}

int KyImageMgr::getNumManipulators()
{
    return int(kyList<KyImageMgrManips>().size());
}

int KyImageMgr::getNumTexturePickers()
{
    return int(kyList<KyImageMgrPickers>().size());
}

void KyImageMgr::getImporterInfo(int index, QStringList& extensions, QString& description)
{
    if (index < 0 || index >= getNumImporters()) {
        qWarning("Importer index out of range in KyImageMgr::getImporterInfo()");
        return;
    }
    std::unique_ptr<KyImageImporter> importer(kyMake<KyImageImporter, KyImageMgrImporters>(index, nullptr));
    if (!importer) {
        qDebug("Failed to create importer from class type in KyImageMgr::getImporterInfo()");
        return;
    }
    extensions.clear();
    const int count = kyNumExtensions(importer.get());
    for (int i = 0; i < count; ++i)
        extensions.append(kyExtension(importer.get(), i));
    description = kyObjectDescription(importer.get());
}

void KyImageMgr::getExporterInfo(int index, QString& extension, QString& description)
{
    if (index < 0 || index >= getNumExporters()) {
        qWarning("Exporter index out of range in KyImageMgr::getExporterInfo()");
        return;
    }
    std::unique_ptr<KyImageExporter> exporter(kyMake<KyImageExporter, KyImageMgrExporters>(index, nullptr));
    if (!exporter) {
        qDebug("Failed to create exporter from class type in KyImageMgr::getExporterInfo()");
        return;
    }
    extension = exporter->getExtension();
    description = exporter->getDescription();
}

KyImageImporter* KyImageMgr::findImporter(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::findImporter()");
        return nullptr;
    }
    for (int i = 0; i < getNumImporters(); ++i) {
        std::unique_ptr<KyImageImporter> importer(kyMake<KyImageImporter, KyImageMgrImporters>(i, nullptr));
        if (!importer) {
            qDebug("Failed to create importer in KyImageMgr::findImporter()");
            continue;
        }
        if (kyRecognizes(importer.get(), filename))
            return importer.release();
    }
    return nullptr;
}

KyImageExporter* KyImageMgr::findExporter(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::findExporter()");
        return nullptr;
    }
    const QString extension = KyFileIO::getFileExtension(filename);
    for (int i = 0; i < getNumExporters(); ++i) {
        std::unique_ptr<KyImageExporter> exporter(kyMake<KyImageExporter, KyImageMgrExporters>(i, nullptr));
        if (!exporter) {
            qDebug("Failed to create exporter from class type in KyImageMgr::findExporter()");
            continue;
        }
        if (exporter->getExtension() == extension)
            return exporter.release();
    }
    return nullptr;
}

int KyImageMgr::findExporterIndex(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::findExporterIndex()");
        return -1;
    }
    const QString extension = KyFileIO::getFileExtension(filename);
    for (int i = 0; i < getNumExporters(); ++i) {
        std::unique_ptr<KyImageExporter> exporter(kyMake<KyImageExporter, KyImageMgrExporters>(i, nullptr));
        if (exporter && exporter->getExtension() == extension)
            return i;
    }
    return -1;
}

void KyImageMgr::makeImportFileFilter(KyFileFilter& filter, const QString& defaultFilter, bool allFormats)
{
    QStringList all;
    for (int i = 0; i < getNumImporters(); ++i) {
        QStringList extensions;
        QString description;
        getImporterInfo(i, extensions, description);
        filter.newFilter(description);
        filter.addExtensions(extensions);
        all += extensions;
        if (description == defaultFilter)
            filter.setDefaultFilter(i);
    }
    if (allFormats) {
        filter.newFilter(tr("All Formats"));
        filter.addExtensions(all);
        if (filter.getDefaultFilter() < 0)
            filter.setDefaultFilter(filter.getNumFilters() - 1);
    }
}

void KyImageMgr::makeExportFileFilter(KyFileFilter& filter, const QString& defaultFilter)
{
    filter.addWriterFilters(getNumExporters(), [](int i, QString& extension, QString& description) {
        getExporterInfo(i, extension, description);
    }, defaultFilter);
}

QString KyImageMgr::getLayerDescription(int index)
{
    return kyDescription<KyImageLayer, KyImageMgrLayers>(index, "Index out of range in KyImageMgr::getLayerDescription()");
}

QString KyImageMgr::getBlendModeDescription(int index)
{
    return kyDescription<KyImageBlend, KyImageMgrBlends>(index,
                                                         "Index out of range in KyImageMgr::getBlendModeDescription()");
}

QString KyImageMgr::getManipulatorDescription(int index)
{
    return kyDescription<KyImageManip, KyImageMgrManips>(
        index, "Index out of range in KyImageMgr::getManipulatorDescription()");
}

QString KyImageMgr::getTexturePickerDescription(int index)
{
    if (index < 0 || index >= getNumTexturePickers()) {
        qWarning("Index out of range in KyImageMgr::getTexturePickerDescription()");
        return QString();
    }
    std::unique_ptr<KyTexturePicker> picker(kyMake<KyTexturePicker, KyImageMgrPickers>(index, nullptr));
    if (!picker)
        throw QString(QStringLiteral("Out of Memory"));
    return kyObjectDescription(picker.get());
}

KyImageLayer* KyImageMgr::findLayer(const QString& className)
{
    return kyFindByName<KyImageLayer, KyImageMgrLayers>(className);
}

KyImageBlend* KyImageMgr::findBlendMode(const QString& className)
{
    return kyFindByName<KyImageBlend, KyImageMgrBlends>(className);
}

KyImageManip* KyImageMgr::findManipulator(const QString& className)
{
    return kyFindByName<KyImageManip, KyImageMgrManips>(className);
}

KyImageLayer* KyImageMgr::getLayer(int index)
{
    return kyMake<KyImageLayer, KyImageMgrLayers>(index, "Index out of range in KyImageMgr::getLayer()");
}

KyImageBlend* KyImageMgr::getBlendMode(int index)
{
    return kyMake<KyImageBlend, KyImageMgrBlends>(index, "Index out of range in KyImageMgr::getBlendMode()");
}

KyImageManip* KyImageMgr::getManipulator(int index)
{
    return kyMake<KyImageManip, KyImageMgrManips>(index, "Index out of range in KyImageMgr::getManipulator()");
}

KyTexturePicker* KyImageMgr::getTexturePicker(int index)
{
    return kyMake<KyTexturePicker, KyImageMgrPickers>(index, "Index out of range in KyImageMgr::getTexturePicker()");
}

KyImageBlend* KyImageMgr::getDefaultBlendMode()
{
    auto* blend = new (std::nothrow) KyAlphaBlend;
    if (!blend)
        throw QString(QStringLiteral("Out of Memory"));
    return blend;
}

// ---- image files ----

unsigned int KyImageMgr::loadImage(const QString& filename, QImage& image)
{
    return loadImage(filename, image, -1);
}

unsigned int KyImageMgr::loadImage(const QString& filename, QImage& image, int importerIdx)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::loadImage()");
        return 0x60;
    }
    unsigned int code = 0;
    std::unique_ptr<KyImageImporter> importer(
        kyChooseImporter(filename, importerIdx, "Importer index out of range in KyImageMgr::loadImage()", code));
    if (!importer)
        return code;
    try {
        code = importer->loadImage(filename, image);
    } catch (...) {
        kyStatusLine(tr("Error occured while attempting to load image"));
        image = QImage();
        return 0x65;
    }
    return code;
}

unsigned int KyImageMgr::saveImage(const QString& filename, const QImage& image)
{
    return saveImage(filename, image, -1);
}

unsigned int KyImageMgr::saveImage(const QString& filename, const QImage& image, int exporterIdx)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::saveImage()");
        return 0x60;
    }
    unsigned int code = 0;
    std::unique_ptr<KyImageExporter> exporter(
        kyChooseExporter(filename, exporterIdx, "Exporter index out of range in KyImageMgr::saveImage()", code));
    if (!exporter)
        return code;
    try {
        return exporter->saveImage(filename, image);
    } catch (...) {
        kyStatusLine(tr("Unknown error occured while saving image"));
        return 0x65;
    }
}

unsigned int KyImageMgr::loadLayeredImage(const QString& filename, KyLayeredImage& image)
{
    return loadLayeredImage(filename, image, -1);
}

unsigned int KyImageMgr::loadLayeredImage(const QString& filename, KyLayeredImage& image, int importerIdx)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::loadLayeredImage()");
        return 0x60;
    }
    unsigned int code = 0;
    std::unique_ptr<KyImageImporter> importer(kyChooseImporter(
        filename, importerIdx, "Importer index out of range in KyImageMgr::loadLayeredImage()", code));
    if (!importer)
        return code;
    auto* layered = qobject_cast<KyLayeredImageImporter*>(importer.get());
    if (!layered)
        return 0x62;
    try {
        return layered->loadLayeredImage(filename, image);
    } catch (...) {
        kyStatusLine(tr("Error occured while attempting to load layered image"));
        return 0x65;
    }
}

unsigned int KyImageMgr::saveLayeredImage(const QString& filename, const KyLayeredImage& image)
{
    return saveLayeredImage(filename, image, -1);
}

unsigned int KyImageMgr::saveLayeredImage(const QString& filename, const KyLayeredImage& image, int exporterIdx)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImageMgr::saveLayeredImage()");
        return 0x60;
    }
    unsigned int code = 0;
    std::unique_ptr<KyImageExporter> exporter(kyChooseExporter(
        filename, exporterIdx, "Exporter index out of range in KyImageMgr::saveLayeredImage()", code));
    if (!exporter)
        return code;
    auto* layered = qobject_cast<KyLayeredImageExporter*>(exporter.get());
    if (!layered)
        return 0x62;
    try {
        return layered->saveLayeredImage(filename, image);
    } catch (...) {
        kyStatusLine(tr("Unknown error occured while saving layered image"));
        return 0x65;
    }
}

void KyImageMgr::setImageOpenPath(const QString& path)
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyImageMgr::setImageOpenPath()");
        return;
    }
    d->imageOpenPath = path;
}

void KyImageMgr::setImageSavePath(const QString& path)
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyImageMgr::setImageSavePath()");
        return;
    }
    d->imageSavePath = path;
}

QString KyImageMgr::getImageOpenPath() const
{
    return d->imageOpenPath;
}

QString KyImageMgr::getImageSavePath() const
{
    return d->imageSavePath;
}

bool KyImageMgr::findLayerImageFiles(const QString& filename)
{
    return KyKSIImporter::findLayerImageFiles(filename, nullptr);
}

QString KyImageMgr::findLayerImageFile(const QString& path, bool askUser)
{
    return KyKSIImporter::findLayerImageFile(path, askUser, nullptr);
}

// ---- textures ----

KyTexture* KyImageMgr::getImage(const QString& fullPath)
{
    if (KyTexture* listed = findImage(fullPath))
        return listed;
    if (!QFileInfo(fullPath).isFile())
        return nullptr;
    auto* texture = new (std::nothrow) KyTexture(fullPath);
    if (!texture)
        throw QString(QStringLiteral("Out of Memory"));
    return texture;
}

KyTexture* KyImageMgr::findImage(const QString& fullPath) const
{
    for (KyTexture* texture : std::as_const(d->images)) {
        if (texture->getFilename().compare(fullPath, Qt::CaseInsensitive) == 0)
            return texture;
    }
    return nullptr;
}

int KyImageMgr::getNumImages() const
{
    return int(d->images.size());
}

KyTexture* KyImageMgr::getImage(int index) const
{
    if (index < 0 || index >= d->images.size()) {
        qWarning("Index out of range in KyImageMgr::getImage()");
        return nullptr;
    }
    return d->images.at(index);
}

void KyImageMgr::addImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::addImage()");
        return;
    }
    d->images.append(texture);
    emit imageListChanged();
}

void KyImageMgr::removeImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::removeImage()");
        return;
    }
    d->images.removeAll(texture);
    emit imageListChanged();
}
