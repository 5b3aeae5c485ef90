#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;
class KyFileFilter;
class KyImporter;
class KyReadOptionsData;
class KyShape;

// Reads files of other formats into the scene through the importers that the core and the
// plug-ins provide, one importer class per file format. Every search takes the first match in
// registration order: the core's importers, then each plug-in's in load order.
class KYCORE_EXPORT KyImportMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyImportMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists;
    // one that is no importer, or is listed already, is refused with a warning.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    static void getImporterInfo(int i, QStringList& extensions, QString& description,
                                bool* isGeometry = nullptr);
    // One filter per importer and, with allFormats, "All Formats" last; the filter whose
    // description is defaultDescription is the default, else "All Formats".
    static void makeImportFileFilter(KyFileFilter& filter, const QString& defaultDescription,
                                     bool allFormats);
    // The same over the geometry importers alone.
    static void makeGeometryFileFilter(KyFileFilter& filter, const QString& defaultDescription,
                                       bool allFormats);

    // The shape that the importer made into *shape; no signal, progress or scene update.
    unsigned int readGeometry(const QString& filename, KyShape** shape, int importerIdx);
    // The shape when the read succeeded, else null.
    KyShape* readGeometry(const QString& filename, int importerIdx = -1);
    // The file read the way the shape like was read: by the importer that takes the file, with
    // the options it read like with when it was that importer, without asking for them again;
    // otherwise as readGeometry(filename, shape, -1).
    unsigned int readGeometryLike(const QString& filename, KyShape** shape, const KyShape* like);

    // Milliseconds for the time that an import logs; null restores the real clock.
    static void setClock(std::function<qint64()> milliseconds);

public slots:
    unsigned int readFile(const QString& filename, int importerIdx = -1);
    QString getImportPath() const;
    void setImportPath(const QString& path);

    static int getNumImporters();
    static bool canImport(const QString& filename);
    static int findImporterIndex(const QString& filename);
    // The caller owns the importers these return.
    static KyImporter* findImporter(const QString& filename);
    static KyImporter* findImporterByClassName(const QString& className);

signals:
    void fileImportStarting();
    void fileImported();

private:
    explicit KyImportMgr(KyAppSettingsMgr* settings);
    unsigned int readGeometry(const QString& filename, KyShape** shape, int importerIdx, const KyReadOptionsData* like);

    struct Private;
    std::unique_ptr<Private> d;
};
