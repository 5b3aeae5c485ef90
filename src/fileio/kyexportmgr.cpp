/*
 * Keeps a list of exporter factories shared by the whole program and runs exports through the
 * exporters they make. No exporter is kept: each question about an extension or description makes
 * one, asks it and deletes it, and an index is a position in the factory list. An export picks its
 * exporter by index or by extension, lets it write between two signals, and hands back its result
 * code. The manager object itself holds just the export folder, read from the settings at
 * construction and stored at destruction.
 */
#include "fileio/kyexportmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kytclasslist.h"
#include "elements/kyscene.h"
#include "fileio/kyexporter.h"
#include "fileio/kyfilefilter.h"

#include <memory>

namespace {

const QString kyExportMgrPathKey = QStringLiteral("/ExportDir");

// Hands the new exporter to the caller, who must delete it. An object of another class is deleted
// here, so a wrong factory gives null and leaks nothing.
KyExporter* kyExportMgrMake(const KyClassFactory* factory)
{
    QObject* made = factory->createInstance();
    KyExporter* exporter = qobject_cast<KyExporter*>(made);
    if (!exporter)
        delete made;
    return exporter;
}

// The index of the first exporter whose extension is the file's, lower-cased, and when wanted
// that exporter itself; -1 when none matches or the name has no extension.
int kyExportMgrSearch(const QString& filename, const char* noExtension, const char* failed,
                      KyExporter** found)
{
    const QString extension = KyFileIO::getFileExtension(filename);
    if (extension.isEmpty()) {
        qWarning("%s", noExtension);
        return -1;
    }
    const QList<const KyClassFactory*>& factories = KyExportMgr::getClasses();
    for (int i = 0; i < factories.size(); ++i) {
        // Made just to ask for its extension; the unique_ptr deletes it when the loop moves on. A
        // factory that makes nothing is passed over but still counts: if factory 0 fails and 1 and
        // 2 both match, the result is 1, which fits getExporter().
        std::unique_ptr<KyExporter> exporter(kyExportMgrMake(factories.at(i)));
        if (!exporter) {
            qDebug("%s", failed);
            continue;
        }
        if (exporter->getExtension() == extension) {
            // Release hands ownership to the caller; with found null the exporter is deleted on
            // return.
            if (found)
                *found = exporter.release();
            return i;
        }
    }
    return -1;
}

} // namespace

struct KyExportMgr::Private
{
    // May be null: the folder then starts empty and is never stored. The manager does not delete
    // it.
    KyAppSettingsMgr* settings = nullptr;
    QString exportPath;
};

KyExportMgr::KyExportMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
    // No default folder: the export dialog then starts where the toolkit chooses.
    if (settings)
        d->exportPath = settings->getStringValue(kyExportMgrPathKey);
}

KyExportMgr::~KyExportMgr()
{
    // The one place where the folder is stored: setExportPath() changes only the copy in memory,
    // so the settings manager must still be alive here.
    if (d->settings)
        d->settings->setStringValue(kyExportMgrPathKey, d->exportPath);
}

void KyExportMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    if (!factory->inherits("KyExporter")) {
        qWarning("Attempted to add a non-Exporter class factory to KyExportMgr");
        return;
    }
    KyTClassList<KyExportMgr>::list().append(factory);
}

const QList<const KyClassFactory*>& KyExportMgr::getClasses()
{
    return KyTClassList<KyExportMgr>::list();
}

int KyExportMgr::getNumExporters()
{
    return int(getClasses().size());
}

void KyExportMgr::getExporterInfo(int i, QString& extension, QString& description)
{
    if (i < 0 || i >= getNumExporters()) {
        qWarning("Exporter index out of range in KyExportMgr::getExporterInfo()");
        return;
    }
    std::unique_ptr<KyExporter> exporter(kyExportMgrMake(getClasses().at(i)));
    if (!exporter)
        return;
    extension = exporter->getExtension();
    description = exporter->getDescription();
}

KyExporter* KyExportMgr::getExporter(int i)
{
    if (i < 0 || i >= getNumExporters()) {
        qWarning("Exporter index out of range in KyExportMgr::getExporter()");
        return nullptr;
    }
    return kyExportMgrMake(getClasses().at(i));
}

int KyExportMgr::findExporterIndex(const QString& filename)
{
    return kyExportMgrSearch(filename, "Filename with no extension passed to KyExportMgr::findExporterIndex()",
                             "Failed to create exporter from class type in KyExportMgr::findExporterIndex()",
                             nullptr);
}

KyExporter* KyExportMgr::findExporter(const QString& filename)
{
    KyExporter* found = nullptr;
    kyExportMgrSearch(filename, "Filename with no extension passed to KyExportMgr::findExporter()",
                      "Failed to create exporter from class type in KyExportMgr::findExporter()", &found);
    return found;
}

KyExporter* KyExportMgr::findExporterByClassName(const QString& className)
{
    if (className.isEmpty()) {
        qWarning("Empty className passed to KyExportMgr::findExporterByClassName()");
        return nullptr;
    }
    // The lookup compares no extension and makes no exporter until a class has matched; a negative
    // index means that none did.
    const int index = KyTClassList<KyExportMgr>::indexOf(className);
    return index >= 0 ? kyExportMgrMake(getClasses().at(index)) : nullptr;
}

bool KyExportMgr::canExport(const QString& filename)
{
    return findExporterIndex(filename) >= 0;
}

void KyExportMgr::makeExportFileFilter(KyFileFilter& filter, const QString& defaultDescription)
{
    filter.addWriterFilters(getNumExporters(), [](int i, QString& extension, QString& description) {
        getExporterInfo(i, extension, description);
    }, defaultDescription);
}

QString KyExportMgr::getExportPath() const
{
    return d->exportPath;
}

void KyExportMgr::setExportPath(const QString& path)
{
    d->exportPath = path;
}

// With three exporters, index 2 takes the last, 3 is refused as an illegal argument, and -1
// searches by extension. These early returns come before the first signal, so a listener never
// gets a start without its end.
unsigned int KyExportMgr::exportFile(const QString& fileName, int exporterIndex)
{
    std::unique_ptr<KyExporter> exporter;
    if (exporterIndex >= 0) {
        if (exporterIndex >= getNumExporters()) {
            qDebug("Exporter index out of range in KyExportMgr::exportFile()");
            return KY_ILLEGAL_ARGUMENT;
        }
        exporter.reset(kyExportMgrMake(getClasses().at(exporterIndex)));
    } else {
        exporter.reset(findExporter(fileName));
    }
    if (!exporter)
        return KY_OPERATION_FAILED;

    emit fileExportStarting();
    unsigned int result = 0;
    // The exporter already turns what write() throws into a result; this catches what is thrown
    // outside that guard, such as while the options are asked for. Letting it through would skip
    // the scene update and fileExported().
    try {
        result = exporter->writeFile(fileName);
    } catch (...) {
        if (kyApp)
            kyApp->statusLine(tr("Unknown error occured while exporting file"), true);
        result = KY_UNHANDLED_EXCEPTION;
    }
    // Deleted before the signal, so whoever receives fileExported() runs when the exporter is
    // gone.
    exporter.reset();
    if (kyScene)
        kyScene->update();
    // Sent after a failed or cancelled export too; only the returned code tells them apart.
    emit fileExported();
    return result;
}
