/*
 * Keeps the registries of image classes, loads and saves image files through them, and tracks the
 * program's textures. Factories are sorted into one list per base class, and lookups make a fresh
 * object from a factory that the caller then owns. Textures are listed by path and move from a
 * queue, after a short wait, to the active renderer, staying pending until it reports back. OpenGL
 * names of removed textures are collected until a context is current. A timer can also refresh the
 * textures at intervals through a posted event.
 */
#include "render/kyimagemgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kytclasslist.h"
#include "base/kytsharedpointer.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimageexporter.h"
#include "fileio/kyimageimporter.h"
#include "fileio/kyksiimporter.h"
#include "fileio/kylayeredimageexporter.h"
#include "fileio/kylayeredimageimporter.h"
#include "general/kyscriptargument.h"
#include "opengl/kyopengl.h"
#include "render/kyalphablend.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyimageblend.h"
#include "render/kyimagelayer.h"
#include "render/kyimagemanip.h"
#include "render/kylayeredimage.h"
#include "render/kytexture.h"
#include "render/kytexturepicker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <QtCore/QMetaMethod>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>

#include <QtGui/QOpenGLFunctions>

#include <new>
#include <vector>

namespace {

// Tags of the registries' lists (the lists live in this file, so every library reaches the core's).
struct KyImageMgrAll;
struct KyImageMgrImporters;
struct KyImageMgrExporters;
struct KyImageMgrLayers;
struct KyImageMgrBlends;
struct KyImageMgrManips;
struct KyImageMgrPickers;

// The tag type alone selects the list, which is why the tags need no definition.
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
    // A factory that made an object of another class would leak it here; when it made nothing, the
    // delete has no effect.
    if (!typed)
        delete object;
    return typed;
}

// Compares the full class name, case included, and makes an object from the first match. The
// caller owns the result; an unknown name gives null without a warning.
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

// Descriptions are instance methods, so a temporary object is made just to ask it. An empty string
// comes back when no object could be made.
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
    // This value stands if the call cannot be made, so such an importer counts as not recognizing
    // the file. The direct connection is needed because a queued call cannot return a value.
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

// Picks the importer for a load and sets the code to return if there is none: 0x60 for an index
// past the end, 0x62 when no importer was found or made. A negative index means choosing by file
// name. The caller owns the importer.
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

// Same contract as kyChooseImporter(), except that a negative index matches the file's extension
// instead of asking each candidate about the file.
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

// The waits of the shipped program; tests shorten them.
int kyPrepWaitMs = 5000;
// Both waits are in milliseconds and are read when a timer is started, so a change does not affect
// a timer already running.
int kyRefreshPeriodMs = 10000;

// Lies in Qt's range for custom events, which starts at 1000; event() recognizes the posted
// refresh by it.
constexpr QEvent::Type kyRefreshEvent = QEvent::Type(1013);

QString kyImageKey(const QString& path)
{
    // Works on the text alone, without touching the disk: "a//b/../c.png" becomes "a/c.png".
    // Letter case is kept.
    return QDir::cleanPath(path);
}

} // namespace

// The state of the manager. The texture lists and maps hold plain pointers and own nothing, so
// removeImage() has to take a texture out of every one of them.
struct KyImageMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QList<KyTexture*> images;
    // The listed textures by cleaned path, and by that path in small letters for the lookup of
    // names whose case differs (in creation order).
    QHash<QString, KyTexture*> byPath;
    QHash<QString, QList<KyTexture*>> byLowerPath;
    // Textures waiting for the timer. They move to the pending list when handed to the renderer
    // and leave that when it reports them prepared.
    QList<KyTexture*> prepQueue;
    QList<KyTexture*> pending;
    // Grows as needed: any number of textures may go between two paints of a viewport.
    std::vector<GLuint> releasedTextureNames;
    QString imageOpenPath;
    QString imageSavePath;
    QTimer prepTimer;
    // The id from startTimer(), or -1 while no refresh timer runs.
    int autoRefreshTimer = -1;
    bool autoRefresh = false;
    // True from posting a refresh event until it is delivered, so that at most one is waiting.
    bool refreshPosted = false;

    void index(KyTexture* texture, const QString& name)
    {
        const QString key = kyImageKey(name);
        // A second texture with the same path replaces the first in this map, but both stay in the
        // small-letter list. So "/t/A.png" and "/t/a.png" have two entries here and share one list
        // below.
        byPath.insert(key, texture);
        byLowerPath[key.toLower()].append(texture);
    }
    // The name must be the one the texture was indexed under; after a rename that is the old one,
    // not what getFilename() returns.
    void unindex(KyTexture* texture, const QString& name)
    {
        const QString key = kyImageKey(name);
        auto it = byPath.find(key);
        // The entry may by now belong to a newer texture of the same path, which must keep it.
        if (it != byPath.end() && it.value() == texture)
            byPath.erase(it);
        auto lower = byLowerPath.find(key.toLower());
        if (lower == byLowerPath.end())
            return;
        QList<KyTexture*>& sameLetters = lower.value();
        sameLetters.removeOne(texture);
        // Another texture of the same cleaned path (made through another spelling) takes over;
        // it is among those of the same path in small letters, in creation order.
        if (!byPath.contains(key)) {
            for (KyTexture* other : std::as_const(sameLetters)) {
                if (kyImageKey(other->getFilename()) == key) {
                    byPath.insert(key, other);
                    break;
                }
            }
        }
        // Empty lists are dropped because findImage() takes the first element of any list it
        // finds. The reference above is not used after this.
        if (sameLetters.isEmpty())
            byLowerPath.erase(lower);
    }
};

KyImageMgr::KyImageMgr(KyAppSettingsMgr* settings)
    : d(std::make_unique<Private>())
{
    d->settings = settings;
    // Without settings the manager still works: the save folder falls back to the documents folder
    // and automatic refresh stays off.
    if (settings) {
        d->imageOpenPath = settings->getStringValue(QStringLiteral("/ImageOpenDir"), QString());
        d->imageSavePath = settings->getStringValue(QStringLiteral("/ImageSaveDir"), kyDocumentsFolder());
        d->autoRefresh = settings->getBoolValue(QStringLiteral("/ImageRefresh"), false);
    } else {
        d->imageSavePath = kyDocumentsFolder();
    }
    if (d->autoRefresh)
        d->autoRefreshTimer = startTimer(kyRefreshPeriodMs);
    // One pass per wait; addImageToPrepCue() starts the timer again when more textures arrive.
    d->prepTimer.setSingleShot(true);
    connect(&d->prepTimer, &QTimer::timeout, this, &KyImageMgr::startImagePrep);
    // Renderers are connected when the application announces its start, not here.
    if (kyApp)
        connect(kyApp, &KyApp::starting, this, &KyImageMgr::appStarted);
}

KyImageMgr::~KyImageMgr()
{
    // The two folders are written back only here, while the refresh switch is stored as soon as it
    // changes.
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
    // The first matching base class decides the list, so a factory lands in one registry at most.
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
    // The combined list takes a factory only if its own list accepted it, which keeps the two in
    // step.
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

// On a bad index or a failed creation both output arguments keep their old contents, so callers
// should pass them in empty.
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
    // Cleared only once an importer exists, so the extensions replace what the caller had and are
    // not added to it.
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

// Asks the importers in list order and returns the first that recognizes the file. Each candidate
// is a new object, deleted again unless it is chosen; the caller owns the one returned.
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
            // One importer that cannot be made does not stop the search.
            continue;
        }
        if (kyRecognizes(importer.get(), filename))
            return importer.release();
    }
    return nullptr;
}

// Chooses by extension alone, so the file need not exist yet. With two exporters for one
// extension, the earlier in the list wins.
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

// Same search as findExporter(), but the answer is a position that the save methods accept as
// exporterIdx. The -1 for no match would make them search by name again.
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

// Adds one filter per importer and, on request, one that joins all their extensions.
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
        // The combined entry becomes the default only if no importer's description matched; having
        // just been added, it is the last one.
        if (filter.getDefaultFilter() < 0)
            filter.setDefaultFilter(filter.getNumFilters() - 1);
    }
}

void KyImageMgr::makeExportFileFilter(KyFileFilter& filter, const QString& defaultFilter)
{
    // The filter asks for each exporter's extension and description through this callback.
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
    // Unlike the other descriptions, a picker that cannot be made throws here instead of giving an
    // empty string.
    if (!picker)
        throw QString(QStringLiteral("Out of Memory"));
    return kyObjectDescription(picker.get());
}

// Makes a new layer on every call, owned by the caller, or gives null for a class name that is not
// registered. The next two methods do the same for blends and manipulators.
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

// Also a new object per call, so asking twice for one index gives two independent layers.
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
    // Made directly, not through the registry, so layers get a blend even before any factory is
    // registered. The result is never null: a failed allocation throws. The caller owns it.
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

// Returns 0 for success or an error code. When no importer is found, the image is left untouched.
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

// The exporter is chosen as in kyChooseExporter(), so a negative index goes by the extension. An
// exception while writing becomes 0x65.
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
    // An importer for flat images may well recognize the file; it then gives the same 0x62 as no
    // importer at all.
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

QVariantMap KyImageMgr::loadImage(const QString& filename)
{
    return loadImage(filename, -1);
}

// A script cannot receive the image through a reference argument, so code and image come back
// together in one map.
QVariantMap KyImageMgr::loadImage(const QString& filename, int importerIdx)
{
    QImage image;
    const unsigned int code = loadImage(filename, image, importerIdx);
    return KyImageImporter::loadAnswer(code, image);
}

unsigned int KyImageMgr::loadLayeredImage(const QString& filename, const QVariant& image)
{
    return loadLayeredImage(filename, image, -1);
}

unsigned int KyImageMgr::loadLayeredImage(const QString& filename, const QVariant& image, int importerIdx)
{
    // A script value that is not a layered image gives null here and ends in KY_ILLEGAL_ARGUMENT
    // without touching the file.
    auto* target = KyScriptArgument::object<KyLayeredImage>(image, this, "KyImageMgr::loadLayeredImage");
    return target ? loadLayeredImage(filename, *target, importerIdx) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyImageMgr::saveLayeredImage(const QString& filename, const QVariant& image)
{
    return saveLayeredImage(filename, image, -1);
}

unsigned int KyImageMgr::saveLayeredImage(const QString& filename, const QVariant& image, int exporterIdx)
{
    auto* source = KyScriptArgument::object<KyLayeredImage>(image, this, "KyImageMgr::saveLayeredImage");
    return source ? saveLayeredImage(filename, *source, exporterIdx) : KY_ILLEGAL_ARGUMENT;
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
    // As for loading, an exporter for flat images cannot take layers and counts as not found.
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
    // An empty path is refused, so the last useful folder is kept.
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
    // Asking again for a path returns the listed texture. findImage() also warns about an empty
    // path, which then fails the file test below.
    if (KyTexture* listed = findImage(fullPath))
        return listed;
    if (!QFileInfo(fullPath).isFile())
        return nullptr;
    if (KyFileIO::getFileExtension(fullPath) == QLatin1String("ksi")) {
        // Layer files that moved are located before the texture reads them.
        KyFileIO::resetUserFindFile();
        // Set by the search when a layer file was found in another place. Only then is the layered
        // image updated, and this must happen before the texture is made from it.
        bool changed = false;
        KyKSIImporter::findLayerImageFiles(fullPath, &changed);
        if (changed)
            KyKSIImporter::updateLayeredImage(fullPath, true);
    }
    auto* texture = new (std::nothrow) KyTexture(fullPath);
    if (!texture)
        throw QString(QStringLiteral("Out of Memory"));
    return texture;
}

// Looks in three steps: the path as given, its cleaned form, then its small-letter form. It only
// searches the list and never makes a texture.
KyTexture* KyImageMgr::findImage(const QString& fullPath) const
{
    if (fullPath.isEmpty()) {
        qWarning("Empty path passed to KyImageMgr::findImage()");
        return nullptr;
    }
    // Keys are clean paths, so a path found as given is its own clean form: the usual lookup of
    // a path the scene already names costs one hash probe, without cleaning it first.
    if (KyTexture* asGiven = d->byPath.value(fullPath))
        return asGiven;
    const QString key = kyImageKey(fullPath);
    if (key != fullPath) {
        if (KyTexture* exact = d->byPath.value(key))
            return exact;
    }
    // A file that exists under exactly this name is a file of its own where case matters, so it
    // must not get another's texture. With "/t/Wood.png" listed, "/t/wood.png" finds it only if no
    // such file exists.
    if (d->byLowerPath.isEmpty() || QFileInfo::exists(fullPath))
        return nullptr;
    const auto lower = d->byLowerPath.constFind(key.toLower());
    // Several names may differ only in case; the one at the front of the list is taken.
    return lower == d->byLowerPath.constEnd() ? nullptr : lower.value().constFirst();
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

// Lists the texture, indexes it and queues it for the renderer. Its file name must be set before
// the call, because the index is built from it.
void KyImageMgr::addImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::addImage()");
        return;
    }
    d->images.append(texture);
    d->index(texture, texture->getFilename());
    addImageToPrepCue(texture);
    emit imageListChanged();
}

// Takes the texture out of every list and map, since a pointer left behind would dangle once it is
// destroyed. It must still have the file name it is indexed under.
void KyImageMgr::removeImage(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::removeImage()");
        return;
    }
    d->images.removeAll(texture);
    d->unindex(texture, texture->getFilename());
    d->prepQueue.removeAll(texture);
    d->pending.removeAll(texture);
    // The OpenGL objects can only be deleted with a current context, which may be missing here, so
    // their names are kept for deleteUnusedTextureObjects(). 0 is not a texture name.
    if (texture->getOGLIndex() > 0)
        d->releasedTextureNames.push_back(GLuint(texture->getOGLIndex()));
    if (texture->getOGLAlphaIndex() > 0)
        d->releasedTextureNames.push_back(GLuint(texture->getOGLAlphaIndex()));
    emit imageListChanged();
}

// To be called after the texture has its new name: the old entry is removed by oldName and the new
// one is made from getFilename(). A texture that is not listed is ignored.
void KyImageMgr::renameImage(KyTexture* texture, const QString& oldName)
{
    if (!d->images.contains(texture))
        return;
    d->unindex(texture, oldName);
    d->index(texture, texture->getFilename());
}

int KyImageMgr::getNumReleasedTextureNames() const
{
    return int(d->releasedTextureNames.size());
}

int KyImageMgr::getNumQueuedImages() const
{
    return int(d->prepQueue.size());
}

int KyImageMgr::getNumPendingImages() const
{
    return int(d->pending.size());
}

// Without a current context the names are kept and a later call deletes them.
void KyImageMgr::deleteUnusedTextureObjects()
{
    if (d->releasedTextureNames.empty())
        return;
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return;
    gl->glDeleteTextures(GLsizei(d->releasedTextureNames.size()), d->releasedTextureNames.data());
    // Cleared at once, because OpenGL may hand the same names out again and a second delete would
    // hit a live texture.
    d->releasedTextureNames.clear();
}

// ---- preparation for the renderer ----

void KyImageMgr::setWaitsForTesting(int prepWaitMs, int refreshPeriodMs)
{
    kyPrepWaitMs = prepWaitMs;
    kyRefreshPeriodMs = refreshPeriodMs;
}

void KyImageMgr::addImageToPrepCue(KyTexture* texture)
{
    if (!texture) {
        qWarning("NULL pointer passed to KyImageMgr::addImageToPrepCue()");
        return;
    }
    // Duplicates are not filtered: a texture queued twice is handed over twice and stands in the
    // pending list twice, and each report removes one entry.
    d->prepQueue.append(texture);
    // Each addition restarts the wait: a scene's burst of textures makes one pass.
    d->prepTimer.start(kyPrepWaitMs);
}

// Hands the queued textures to the active renderer. Without a renderer the queue is left as it is,
// for a later call.
void KyImageMgr::startImagePrep()
{
    KyRenderMgr* renderMgr = kyApp ? kyApp->getRenderMgr() : nullptr;
    KyRenderer* renderer = renderMgr ? renderMgr->getActiveRenderer() : nullptr;
    if (!renderer)
        return;
    // The active renderer may have been chosen after the start: its reports must reach us too.
    connect(renderer, &KyRenderer::imagePrepared, this, &KyImageMgr::imagePrepared, Qt::UniqueConnection);
    // The queue is emptied before the loop, so textures queued during the renderer's calls wait
    // for the next pass and do not disturb this one.
    const QList<KyTexture*> queue = std::exchange(d->prepQueue, {});
    for (KyTexture* texture : queue) {
        // A texture released by the renderer's call leaves every list on its way out.
        if (!d->images.contains(texture))
            continue;
        // Holds a reference, so the texture outlives the renderer's call even if its last other
        // user lets go.
        KyTSharedPointer<KyTexture> hold(texture);
        // Must come before prepareImage(): a renderer that reports back within the call would
        // otherwise find no pending entry, and the one added afterwards would never be removed.
        d->pending.append(texture);
        renderer->prepareImage(texture, texture->getFilename());
    }
}

void KyImageMgr::appStarted()
{
    KyRenderMgr* renderMgr = kyApp ? kyApp->getRenderMgr() : nullptr;
    if (!renderMgr)
        return;
    // An active renderer may already exist at the start; those added later are caught by the
    // second connection. The unique connection keeps a renderer met on both ways from reporting
    // twice.
    if (KyRenderer* renderer = renderMgr->getActiveRenderer())
        connect(renderer, &KyRenderer::imagePrepared, this, &KyImageMgr::imagePrepared, Qt::UniqueConnection);
    connect(renderMgr, &KyRenderMgr::rendererAdded, this, [this](KyRenderer* renderer) {
        connect(renderer, &KyRenderer::imagePrepared, this, &KyImageMgr::imagePrepared, Qt::UniqueConnection);
    });
}

void KyImageMgr::imagePrepared(const KyTexture* image, const QString& tempName)
{
    // The signal carries a const pointer, while the lists and setTempFilename() need a non-const
    // one.
    auto* texture = const_cast<KyTexture*>(image);
    if (!texture || !d->pending.contains(texture)) {
        const QString file = image ? image->getFilename() : QString();
        qWarning("Image %s not found in the list in KyImageMgr::imagePrepared()", qPrintable(file));
        return;
    }
    // The name is stored before the entry goes, so a texture that is no longer pending has its
    // result; prepareAllImages() later checks that this file still exists.
    texture->setTempFilename(tempName);
    d->pending.removeOne(texture);
}

// Brings the textures up to date before a render and waits, with a progress display, until none is
// pending or the user cancels. The renderer argument is not used; the active one does the work.
void KyImageMgr::prepareAllImages(const KyRenderer*)
{
    for (KyTexture* texture : std::as_const(d->images)) {
        const QString temp = texture->getTempFilename();
        // Queues again the textures whose prepared file has disappeared. An empty name means there
        // is no such file to miss.
        if (!temp.isEmpty() && !QFileInfo::exists(temp))
            addImageToPrepCue(texture);
    }
    if (d->prepQueue.isEmpty() && d->pending.isEmpty())
        return;
    // The pass runs now, so the wait that the queueing may just have started is dropped.
    d->prepTimer.stop();
    startImagePrep();
    // Also counts textures still pending from earlier passes. With no active renderer and nothing
    // pending it is 0, and the loop below does not run.
    qsizetype n = d->pending.size();
    if (!kyApp)
        return;
    kyApp->startProgress(tr("Optimizing Images..."), int(n), false, false);
    while (n > 0) {
        // Lets the renderer's reports reach imagePrepared(), which shortens the pending list;
        // without this the loop could not end by itself. Each round handles events for at most
        // about 100 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        const qsizetype now = d->pending.size();
        if (now != n) {
            // Steps by the number finished since the last look: from 5 pending to 3 makes 2 steps.
            kyApp->stepProgress(int(n - now));
            n = now;
        }
        // Cancelling ends only the wait. The entries stay pending, so reports that come later are
        // still accepted.
        if (kyApp->progressIsCancelled())
            break;
    }
    kyApp->finishProgress();
}

// ---- refresh ----

void KyImageMgr::refresh()
{
    // A refresh may queue textures, never add or remove them; a copy keeps the walk safe anyway.
    const QList<KyTexture*> images = d->images;
    for (KyTexture* texture : images)
        texture->refresh();
}

void KyImageMgr::setAutoRefreshOn(bool onOff)
{
    // An unchanged value neither restarts the timer nor sends the signal.
    if (onOff == d->autoRefresh)
        return;
    d->autoRefresh = onOff;
    if (d->settings)
        d->settings->setBoolValue(QStringLiteral("/ImageRefresh"), onOff);
    if (onOff) {
        if (d->autoRefreshTimer < 0)
            d->autoRefreshTimer = startTimer(kyRefreshPeriodMs);
    } else if (d->autoRefreshTimer >= 0) {
        killTimer(d->autoRefreshTimer);
        // Reset so that switching on again starts a new timer, and so that no timer event matches
        // a dead id.
        d->autoRefreshTimer = -1;
    }
    emit autoRefreshChanged(onOff);
}

void KyImageMgr::toggleAutoRefresh()
{
    setAutoRefreshOn(!isAutoRefreshOn());
}

bool KyImageMgr::isAutoRefreshOn() const
{
    return d->autoRefresh;
}

void KyImageMgr::timerEvent(QTimerEvent* event)
{
    // Only the refresh timer is handled here; the preparation wait is a QTimer with its own
    // signal.
    if (event->timerId() != d->autoRefreshTimer) {
        QObject::timerEvent(event);
        return;
    }
    // Skips this tick if the application is not running or a refresh is still waiting, so slow
    // refreshes do not pile up in the event queue.
    if (!kyApp || !kyApp->isRunning() || d->refreshPosted)
        return;
    auto* refreshEvent = new (std::nothrow) QEvent(kyRefreshEvent);
    if (!refreshEvent)
        throw QString(QStringLiteral("Out of Memory"));
    d->refreshPosted = true;
    // Qt's event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, refreshEvent);
}

bool KyImageMgr::event(QEvent* event)
{
    // Everything else goes to QObject, timer events included, which it passes on to timerEvent().
    if (event->type() != kyRefreshEvent)
        return QObject::event(event);
    // Cleared before the refresh, so a timer tick that arrives while it runs can post the next
    // one.
    d->refreshPosted = false;
    refresh();
    return true;
}
