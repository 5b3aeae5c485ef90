/*
 * Keeps the list of importer factories and runs imports with the importers they make. The factory
 * list and the clock are shared by all managers, while a manager itself holds only the import path
 * and its settings. An importer index is a position in the factory list throughout. Queries make
 * an importer, ask it and delete it again. readFile() wraps the chosen importer's read in signals,
 * progress and a scene update, whereas readGeometry() hands the shape to the caller and does none
 * of these.
 */
#include "fileio/kyimportmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kytclasslist.h"
#include "elements/kyscene.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimporter.h"
#include "fileio/kyreadoptionsdata.h"
#include "shapes/kyshape.h"

#include <QtCore/QElapsedTimer>

#include <memory>

namespace {

const QString kyImportMgrPathKey = QStringLiteral("/ImportDir");

// Empty unless setClock() has filled it, in which case it replaces the timer in readFile(). Being
// a local static, it is made on first use and does not depend on the order in which globals are
// set up.
std::function<qint64()>& kyImportMgrClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// The importer a factory makes, or null when it makes none (or something that is no importer).
KyImporter* kyImportMgrMake(const KyClassFactory* factory)
{
    QObject* made = factory->createInstance();
    KyImporter* importer = qobject_cast<KyImporter*>(made);
    // The cast also fails for an object of another class, which would leak if it were not deleted
    // here.
    if (!importer)
        delete made;
    return importer;
}

// Asks each importer in list order whether it reads the file; the index of the first that does
// and, when wanted, that importer itself (the others are deleted), else -1.
int kyImportMgrSearch(const QString& filename, const char* failedMessage, KyImporter** found)
{
    const QList<const KyClassFactory*>& factories = KyImportMgr::getClasses();
    for (int i = 0; i < factories.size(); ++i) {
        std::unique_ptr<KyImporter> importer(kyImportMgrMake(factories.at(i)));
        if (!importer) {
            qDebug("%s", failedMessage);
            // A factory that makes nothing is passed over but still counts, so the index returned
            // fits getClasses().
            continue;
        }
        if (importer->recognize(filename)) {
            // release() hands the importer to the caller; without a place to put it, the
            // unique_ptr deletes it on return.
            if (found)
                *found = importer.release();
            return i;
        }
    }
    return -1;
}

// Adds one filter for each importer, or for the geometry importers only, and on request a last one
// with all their extensions together. Filters already in the object stay, which is why the newest
// one is found by the count and not by i.
void kyImportMgrMakeFilter(KyFileFilter& filter, const QString& defaultDescription, bool allFormats,
                           bool geometryOnly)
{
    QStringList all;
    for (int i = 0; i < KyImportMgr::getNumImporters(); ++i) {
        QStringList extensions;
        QString description;
        bool geometry = false;
        // geometry is reset in each round because getImporterInfo() leaves it untouched when it
        // cannot make the importer.
        KyImportMgr::getImporterInfo(i, extensions, description, &geometry);
        if (geometryOnly && !geometry)
            continue;
        filter.newFilter(description);
        filter.addExtensions(extensions);
        // The newest filter is the last: with three filters present its index is 2.
        if (description == defaultDescription)
            filter.setDefaultFilter(filter.getNumFilters() - 1);
        all.append(extensions);
    }
    if (!allFormats)
        return;
    filter.newFilter(KyImportMgr::tr("All Formats"));
    filter.addExtensions(all);
    // A negative default means that no description matched and the caller had set none, so the
    // combined filter is taken; an earlier choice is kept.
    if (filter.getDefaultFilter() < 0)
        filter.setDefaultFilter(filter.getNumFilters() - 1);
}

// The importer of an index, or the one that recognizes the file for a negative index; false with
// the code in result when the index is out of range.
bool kyImportMgrChoose(const QString& filename, int importerIdx, const char* rangeMessage,
                       std::unique_ptr<KyImporter>& importer, unsigned int& result)
{
    if (importerIdx >= 0) {
        if (importerIdx >= KyImportMgr::getNumImporters()) {
            qDebug("%s", rangeMessage);
            result = KY_ILLEGAL_ARGUMENT;
            return false;
        }
        importer.reset(kyImportMgrMake(KyImportMgr::getClasses().at(importerIdx)));
    } else {
        importer.reset(KyImportMgr::findImporter(filename));
    }
    // True only says that the index was acceptable. The importer may still be null, when nothing
    // recognized the file or the factory made none, so callers check it.
    return true;
}

} // namespace

struct KyImportMgr::Private
{
    // Not owned, and used again by the destructor, so the settings have to outlive the manager.
    KyAppSettingsMgr* settings = nullptr;
    QString importPath;
};

KyImportMgr::KyImportMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
    bool stored = false;
    if (settings)
        d->importPath = settings->getStringValue(kyImportMgrPathKey, QString(), &stored);
    // The stored flag decides, not the text, so a path saved as empty is not replaced by the
    // default. Without settings the flag stays false and the default applies.
    if (!stored && kyApp)
        d->importPath = kyApp->getHomePath() + QStringLiteral("/content");
}

KyImportMgr::~KyImportMgr()
{
    if (d->settings)
        d->settings->setStringValue(kyImportMgrPathKey, d->importPath);
}

void KyImportMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    // Checked by class name on the factory, so no importer has to be made just to register it.
    if (!factory->inherits("KyImporter")) {
        qWarning("Attempted to add a non-Importer class type to KyImportMgr");
        return;
    }
    if (!KyTClassList<KyImportMgr>::add(factory))
        qWarning("Cannot add importer class %s because that class name already exists", factory->className());
}

const QList<const KyClassFactory*>& KyImportMgr::getClasses()
{
    return KyTClassList<KyImportMgr>::list();
}

// An empty function brings back the built-in timer. The values have to be in milliseconds, since
// readFile() divides them as such.
void KyImportMgr::setClock(std::function<qint64()> milliseconds)
{
    kyImportMgrClock() = std::move(milliseconds);
}

int KyImportMgr::getNumImporters()
{
    return int(getClasses().size());
}

void KyImportMgr::getImporterInfo(int i, QStringList& extensions, QString& description, bool* isGeometry)
{
    // Only the extensions are cleared up front. On a bad index or a failed creation, description
    // and isGeometry keep the caller's values, so they need to be set beforehand.
    extensions.clear();
    if (i < 0 || i >= getNumImporters()) {
        qWarning("Importer index out of range in KyImportMgr::getImporterInfo()");
        return;
    }
    std::unique_ptr<KyImporter> importer(kyImportMgrMake(getClasses().at(i)));
    if (!importer) {
        qDebug("Failed to create importer from class type in KyImportMgr::getImporterInfo()");
        return;
    }
    const int n = importer->getNumExtensions();
    for (int k = 0; k < n; ++k)
        extensions.append(importer->getExtension(k));
    description = importer->getDescription();
    if (isGeometry)
        *isGeometry = importer->inherits("KyGeometryImporter");
}

// Makes importers one after another until one recognizes the file, so the order of registration
// decides between two that both would.
int KyImportMgr::findImporterIndex(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImportMgr::findImporterIndex()");
        return -1;
    }
    return kyImportMgrSearch(filename, "Failed to create importer from class type in KyImportMgr::findImporterIndex()", nullptr);
}

// The caller owns the importer returned.
KyImporter* KyImportMgr::findImporter(const QString& filename)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImportMgr::findImporter()");
        return nullptr;
    }
    KyImporter* found = nullptr;
    kyImportMgrSearch(filename, "Failed to create importer from class type in KyImportMgr::findImporter()", &found);
    return found;
}

// Null both for an unknown name and for a factory that makes no importer; otherwise the caller
// owns the result.
KyImporter* KyImportMgr::findImporterByClassName(const QString& className)
{
    if (className.isEmpty()) {
        qWarning("Empty className passed to KyImportMgr::findImporterByClassName()");
        return nullptr;
    }
    const int index = KyTClassList<KyImportMgr>::indexOf(className);
    return index >= 0 ? kyImportMgrMake(getClasses().at(index)) : nullptr;
}

bool KyImportMgr::canImport(const QString& filename)
{
    return findImporterIndex(filename) >= 0;
}

void KyImportMgr::makeImportFileFilter(KyFileFilter& filter, const QString& defaultDescription, bool allFormats)
{
    kyImportMgrMakeFilter(filter, defaultDescription, allFormats, false);
}

void KyImportMgr::makeGeometryFileFilter(KyFileFilter& filter, const QString& defaultDescription, bool allFormats)
{
    kyImportMgrMakeFilter(filter, defaultDescription, allFormats, true);
}

QString KyImportMgr::getImportPath() const
{
    return d->importPath;
}

void KyImportMgr::setImportPath(const QString& path)
{
    d->importPath = path;
}

// Reads a file into the scene with the importer at importerIdx, or with the first that recognizes
// it when the index is negative. The early returns come before the first signal, so
// fileImportStarting() is emitted only for an import that goes on to fileImported().
unsigned int KyImportMgr::readFile(const QString& filename, int importerIdx)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImportMgr::readFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    QElapsedTimer timer;
    timer.start();
    const std::function<qint64()>& clock = kyImportMgrClock();
    const qint64 started = clock ? clock() : 0;

    std::unique_ptr<KyImporter> importer;
    unsigned int result = 0;
    if (!kyImportMgrChoose(filename, importerIdx, "Importer index out of range in KyImportMgr::readFile()",
                           importer, result))
        return result;
    // Callers ask canImport() or findImporterIndex() first and report a missing importer themselves.
    if (!importer)
        return KY_OPERATION_FAILED;

    emit fileImportStarting();
    if (kyApp)
        kyApp->startProgress(tr("Importing file"), 0, false, false);
    // Nothing thrown by the read may leave here, or the progress would stay open and
    // fileImported() would not follow.
    try {
        result = importer->readFile(filename);
    } catch (...) {
        if (kyApp)
            kyApp->statusLine(tr("Unknown error occured while importing file"), true);
        result = KY_UNHANDLED_EXCEPTION;
    }
    // The importer is gone before the scene update and before the listeners of fileImported() run.
    importer.reset();

    // The scene may hold part of what a failed read added, so it is brought up to date either way.
    if (kyScene)
        kyScene->update();
    // After a failure the importer's "Failed to import: " stays on screen; the log has both.
    if (kyApp && result == 0)
        kyApp->statusLine(tr("Building Scene..."), true);
    else if (kyApp)
        kyApp->log(tr("Building Scene..."));
    emit fileImported();
    if (kyApp)
        kyApp->finishProgress();

    // The time takes in the scene update and the directly connected listeners of fileImported(),
    // not just the read.
    const qint64 elapsed = clock ? clock() - started : timer.elapsed();
    // Whole divisions cut off and do not round: 83456 ms gives 834 tenths, 83 seconds and 1
    // minute, logged as "1 min 23.4 sec."
    const qint64 tenths = elapsed / 100;
    const qint64 seconds = tenths / 10;
    const qint64 minutes = seconds / 60;
    if (kyApp) {
        kyApp->log(QStringLiteral("File loaded in %1 min %2.%3 sec.").arg(minutes).arg(seconds % 60).arg(tenths % 10));
        if (result == 0)
            kyApp->statusLine(tr("Loaded file: ") + KyFileIO::getShortFileName(filename), true);
    }
    return result;
}

unsigned int KyImportMgr::readGeometry(const QString& filename, KyShape** shape, int importerIdx)
{
    return readGeometry(filename, shape, importerIdx, nullptr);
}

// Reads a file with the options recorded for an earlier shape, so that both line up. The importer
// is still chosen by the file itself, and the options are used only if it is of the class that
// read the earlier shape.
unsigned int KyImportMgr::readGeometryLike(const QString& filename, KyShape** shape, const KyShape* like)
{
    return readGeometry(filename, shape, -1, KyReadOptionsData::find(like));
}

// The common end of the geometry reads. The shape goes to the caller through *shape, and neither
// signals nor a scene update follow.
unsigned int KyImportMgr::readGeometry(const QString& filename, KyShape** shape, int importerIdx,
                                       const KyReadOptionsData* like)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyImportMgr::readGeometry()");
        return KY_ILLEGAL_ARGUMENT;
    }
    std::unique_ptr<KyImporter> importer;
    unsigned int result = 0;
    if (!kyImportMgrChoose(filename, importerIdx, "Importer index out of range in KyImportMgr::readGeometry()",
                           importer, result))
        return result;
    // Null for a missing importer and for one that reads whole scenes; the unique_ptr deletes the
    // latter either way.
    auto* geometry = qobject_cast<KyGeometryImporter*>(importer.get());
    if (!geometry)
        return KY_OPERATION_FAILED;
    // The options of an earlier reading only mean something to the importer that used them.
    const bool asBefore = like && like->getReader() == geometry->metaObject()->className();
    try {
        // The form without options asks for them itself, so only a reading without matching
        // earlier options can bring up their dialog.
        result = asBefore ? geometry->readFile(filename, shape, like->getOptions()) : geometry->readFile(filename, shape);
    } catch (...) {
        if (kyApp)
            kyApp->statusLine(tr("Error occured while importing file"), true);
        result = KY_UNHANDLED_EXCEPTION;
    }
    return result;
}

// For callers that need no error code: null stands for a failure, a cancelled dialog or a read
// that made no shape.
KyShape* KyImportMgr::readGeometry(const QString& filename, int importerIdx)
{
    KyShape* shape = nullptr;
    return readGeometry(filename, &shape, importerIdx) == 0 ? shape : nullptr;
}
