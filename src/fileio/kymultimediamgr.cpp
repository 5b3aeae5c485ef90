/*
 * Keeps two lists of class factories, one for video exporters and one for audio importers, and
 * runs exports and imports through objects made from them. addClass() sorts a factory into its
 * list; the static getters and finders then make a new object whenever an extension, a description
 * or a worker is needed. An export or import picks its object by index or by file extension, calls
 * it, and on success keeps the file's folder. Those folders are read from the settings in the
 * constructor and written back in the destructor.
 */
#include "fileio/kymultimediamgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kytclasslist.h"
#include "fileio/kyaudioimporter.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyvideoexporter.h"
#include "general/kyscriptargument.h"

#include <memory>

namespace {

// Tags that need no definition: each only picks its own KyTClassList, so the two registries stay
// apart though both hold plain KyClassFactory pointers.
struct KyMultiMediaVideo;
struct KyMultiMediaAudio;

// The constructor reads and the destructor writes under these keys, so a changed key loses the
// folder stored under the old one.
const QString kyMultiMediaVideoKey = QStringLiteral("/VideoExportDir");
const QString kyMultiMediaAudioKey = QStringLiteral("/AudioImportDir");

// The object of the factory at index, of the class T; null for a bad index (with the message) or
// a factory that makes nothing.
template <class T, class List>
T* kyMultiMediaMake(int index, const char* badIndex)
{
    const QList<const KyClassFactory*>& factories = KyTClassList<List>::list();
    if (index < 0 || index >= factories.size()) {
        if (badIndex)
            qDebug("%s", badIndex);
        return nullptr;
    }
    // The factory gives a plain QObject. One of another class than T is deleted here, since the
    // caller sees only null and could not release it.
    QObject* object = factories.at(index)->createInstance();
    T* made = qobject_cast<T*>(object);
    if (!made)
        delete object;
    return made;
}

// The extension and description are asked of a live object, so one is made for the question and
// deleted on return. warn selects whether a bad index is logged as a warning or as a debug
// message.
template <class T, class List>
void kyMultiMediaInfo(int index, QString& ext, QString& desc, const char* badIndex, bool warn)
{
    if (index < 0 || index >= KyTClassList<List>::list().size()) {
        if (warn)
            qWarning("%s", badIndex);
        else
            qDebug("%s", badIndex);
        return;
    }
    const std::unique_ptr<T> object(kyMultiMediaMake<T, List>(index, nullptr));
    if (!object)
        return;
    ext = object->getExtension();
    desc = object->getDescription();
}

// Makes one object per factory, in list order, until an extension equals that of the file; the
// misses are deleted as the loop goes on. With two factories for the same extension the earlier in
// the list wins. A factory that makes nothing is logged and passed over, so it does not end the
// search.
template <class T, class List>
T* kyMultiMediaFind(const QString& filename, const char* emptyName, const char* noObject)
{
    if (filename.isEmpty()) {
        qWarning("%s", emptyName);
        return nullptr;
    }
    const QString extension = KyFileIO::getFileExtension(filename);
    for (int i = 0; i < KyTClassList<List>::list().size(); ++i) {
        std::unique_ptr<T> object(kyMultiMediaMake<T, List>(i, nullptr));
        if (!object) {
            qDebug("%s", noObject);
            continue;
        }
        if (object->getExtension() == extension)
            return object.release();
    }
    return nullptr;
}

// The folder of a file that was written or read: before the last "/", else none.
QString kyMultiMediaFolder(const QString& fileName)
{
    // "D:/clips/a.avi" gives "D:/clips", without the slash; "a.avi" gives an empty string.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fileName.left(slash);
}

// Steps 1 and 2 of an export or import: the object chosen by index, or by the name; result is the
// code when there is none.
template <class T, class List>
std::unique_ptr<T> kyMultiMediaChoose(const QString& fileName, int index, unsigned int& result,
                                      const char* emptyName, const char* badIndex,
                                      T* (*find)(const QString&))
{
    // An index of 0 or more is binding and does not fall back to the name; a negative one hands
    // the choice to find. The code tells the failures apart: KY_ILLEGAL_ARGUMENT for an empty name
    // or an index past the end, KY_OPERATION_FAILED when a valid request yields no object.
    result = KY_NO_ERROR;
    if (fileName.isEmpty()) {
        qWarning("%s", emptyName);
        result = KY_ILLEGAL_ARGUMENT;
        return nullptr;
    }
    std::unique_ptr<T> object;
    if (index >= 0) {
        if (index >= KyTClassList<List>::list().size()) {
            qWarning("%s", badIndex);
            result = KY_ILLEGAL_ARGUMENT;
            return nullptr;
        }
        object.reset(kyMultiMediaMake<T, List>(index, nullptr));
    } else {
        object.reset(find(fileName));
    }
    if (!object)
        result = KY_OPERATION_FAILED;
    return object;
}

} // namespace

struct KyMultiMediaMgr::Private
{
    // Not owned, and may be null, in which case the folders last only as long as the manager.
    // Otherwise it must outlive the manager, whose destructor writes to it.
    KyAppSettingsMgr* settings = nullptr;
    QString videoExportDir;
    QString audioImportDir;
};

KyMultiMediaMgr::KyMultiMediaMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
    if (settings) {
        d->videoExportDir = settings->getStringValue(kyMultiMediaVideoKey, QString());
        d->audioImportDir = settings->getStringValue(kyMultiMediaAudioKey, QString());
    }
}

KyMultiMediaMgr::~KyMultiMediaMgr()
{
    if (d->settings) {
        d->settings->setStringValue(kyMultiMediaVideoKey, d->videoExportDir);
        d->settings->setStringValue(kyMultiMediaAudioKey, d->audioImportDir);
    }
}

void KyMultiMediaMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    bool added = false;
    if (factory->inherits("KyVideoExporter"))
        added = KyTClassList<KyMultiMediaVideo>::add(factory);
    else if (factory->inherits("KyAudioImporter"))
        added = KyTClassList<KyMultiMediaAudio>::add(factory);
    else
        qWarning("Attempted to add a class factory of type %s to KyMultiMediaMgr", factory->className());
    // The joint list takes only what a registry has just accepted, so it holds no factory that is
    // in neither registry.
    if (added)
        KyTClassList<KyMultiMediaMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyMultiMediaMgr::getClasses()
{
    return KyTClassList<KyMultiMediaMgr>::list();
}

int KyMultiMediaMgr::getNumVideoExporters()
{
    return int(KyTClassList<KyMultiMediaVideo>::list().size());
}

int KyMultiMediaMgr::getNumAudioImporters()
{
    return int(KyTClassList<KyMultiMediaAudio>::list().size());
}

void KyMultiMediaMgr::getVideoExporterInfo(int index, QString& ext, QString& desc)
{
    kyMultiMediaInfo<KyVideoExporter, KyMultiMediaVideo>(
        index, ext, desc, "Exporter index out of range in KyMultiMediaMgr::getVideoExporterInfo()", true);
}

void KyMultiMediaMgr::getAudioImporterInfo(int index, QString& ext, QString& desc)
{
    kyMultiMediaInfo<KyAudioImporter, KyMultiMediaAudio>(
        index, ext, desc, "Importer index out of range in KyMultiMediaMgr::getAudioImporterInfo()", false);
}

KyVideoExporter* KyMultiMediaMgr::getVideoExporter(int index)
{
    return kyMultiMediaMake<KyVideoExporter, KyMultiMediaVideo>(
        index, "Exporter index out of range in KyMultiMediaMgr::getVideoExporter()");
}

KyAudioImporter* KyMultiMediaMgr::getAudioImporter(int index)
{
    return kyMultiMediaMake<KyAudioImporter, KyMultiMediaAudio>(
        index, "Importer index out of range in KyMultiMediaMgr::getAudioImporter()");
}

KyVideoExporter* KyMultiMediaMgr::findVideoExporter(const QString& filename)
{
    return kyMultiMediaFind<KyVideoExporter, KyMultiMediaVideo>(
        filename, "Empty filename passed to KyMultiMediaMgr::findVideoExporter()",
        "Failed to create exporter from class type in KyMultiMediaMgr::findVideoExporter()");
}

KyAudioImporter* KyMultiMediaMgr::findAudioImporter(const QString& filename)
{
    return kyMultiMediaFind<KyAudioImporter, KyMultiMediaAudio>(
        filename, "Empty filename passed to KyMultiMediaMgr::findAudioImporter()",
        "Failed to create importer from class type in KyMultiMediaMgr::findAudioImporter()");
}

void KyMultiMediaMgr::makeVideoExportFileFilter(KyFileFilter& filter, const QString& defaultDescription)
{
    filter.addWriterFilters(getNumVideoExporters(), &KyMultiMediaMgr::getVideoExporterInfo, defaultDescription);
}

void KyMultiMediaMgr::makeAudioImportFileFilter(KyFileFilter& filter, const QString& defaultDescription,
                                                bool allFormats)
{
    const int count = getNumAudioImporters();
    QStringList all;
    // The lambda answers the filter and also notes each extension in all. The combined entry below
    // relies on those calls having happened by the time addWriterFilters() returns.
    filter.addWriterFilters(
        count,
        [&all](int i, QString& ext, QString& desc) {
            getAudioImporterInfo(i, ext, desc);
            all << ext;
        },
        defaultDescription);
    if (!allFormats)
        return;
    filter.newFilter(tr("All Formats"));
    filter.addExtensions(all);
    // A negative default means that no entry has been chosen yet, so the entry just added becomes
    // it; as the fourth entry it has index 3.
    if (filter.getDefaultFilter() < 0)
        filter.setDefaultFilter(filter.getNumFilters() - 1);
}

unsigned int KyMultiMediaMgr::exportVideoClip(const QString& fileName, const QVariant& clip)
{
    return exportVideoClip(fileName, clip, -1);
}

unsigned int KyMultiMediaMgr::exportVideoClip(const QString& fileName, const QVariant& clip, int exporterIndex)
{
    auto* source = KyScriptArgument::object<KyVideoClip>(clip, this, "KyMultiMediaMgr::exportVideoClip");
    return source ? exportVideoClip(fileName, *source, exporterIndex) : KY_ILLEGAL_ARGUMENT;
}

unsigned int KyMultiMediaMgr::exportVideoClip(const QString& fileName, const KyVideoClip& clip)
{
    return exportVideoClip(fileName, clip, -1);
}

unsigned int KyMultiMediaMgr::exportVideoClip(const QString& fileName, const KyVideoClip& clip, int exporterIndex)
{
    unsigned int result = KY_NO_ERROR;
    const std::unique_ptr<KyVideoExporter> exporter = kyMultiMediaChoose<KyVideoExporter, KyMultiMediaVideo>(
        fileName, exporterIndex, result, "Empty filename passed to KyMultiMediaMgr::exportVideoClip()",
        "Exporter index out of range in KyMultiMediaMgr::exportVideoClip()", &findVideoExporter);
    if (!exporter)
        return result;
    result = exporter->saveClip(fileName, clip);
    // Only a successful export moves the folder that getVideoClipSavePath() reports and the
    // destructor stores; a name without "/" sets it to empty.
    if (result == KY_NO_ERROR)
        d->videoExportDir = kyMultiMediaFolder(fileName);
    return result;
}

unsigned int KyMultiMediaMgr::importAudioClip(const QString& fileName, KyAudioClip* clip)
{
    return importAudioClip(fileName, clip, -1);
}

// Works like exportVideoClip(): a negative index searches by extension, and the folder changes
// only after loadAudio() has returned KY_NO_ERROR.
unsigned int KyMultiMediaMgr::importAudioClip(const QString& fileName, KyAudioClip* clip, int importerIndex)
{
    unsigned int result = KY_NO_ERROR;
    const std::unique_ptr<KyAudioImporter> importer = kyMultiMediaChoose<KyAudioImporter, KyMultiMediaAudio>(
        fileName, importerIndex, result, "Empty filename passed to KyMultiMediaMgr::importAudioClip()",
        "Improter index out of range in KyMultiMediaMgr::importAudioClip()", &findAudioImporter);
    if (!importer)
        return result;
    result = importer->loadAudio(fileName, clip);
    if (result == KY_NO_ERROR)
        d->audioImportDir = kyMultiMediaFolder(fileName);
    return result;
}

QString KyMultiMediaMgr::getVideoClipSavePath() const
{
    // Until an export succeeds this is the folder read from the settings, or empty without
    // settings.
    return d->videoExportDir;
}

QString KyMultiMediaMgr::getAudioClipLoadPath() const
{
    return d->audioImportDir;
}
