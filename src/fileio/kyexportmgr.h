#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;
class KyExporter;
class KyFileFilter;

// Writes the scene, or parts of it, to files of other formats through the exporters that the core
// and the plug-ins provide. Exporters are found by the extension they declare, first match in
// registration order.
class KYCORE_EXPORT KyExportMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyExportMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists;
    // a factory handed over twice stands twice.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    // A bad index, or a factory that makes nothing, leaves both strings as they were.
    static void getExporterInfo(int i, QString& extension, QString& description);
    static void makeExportFileFilter(KyFileFilter& filter, const QString& defaultDescription);

public slots:
    // A negative index chooses the exporter by the file's extension.
    unsigned int exportFile(const QString& fileName, int exporterIndex = -1);
    QString getExportPath() const;
    void setExportPath(const QString& path);

    static int getNumExporters();
    // The caller owns the exporters these return.
    static KyExporter* getExporter(int i);
    static bool canExport(const QString& filename);
    static int findExporterIndex(const QString& filename);
    static KyExporter* findExporter(const QString& filename);
    static KyExporter* findExporterByClassName(const QString& className);

signals:
    void fileExportStarting();
    void fileExported();

private:
    explicit KyExportMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
