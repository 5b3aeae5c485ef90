#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;

// Reads files of other formats into the scene through the importers that the core and the
// plug-ins provide, one importer class per file format.
class KYCORE_EXPORT KyImportMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyImportMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

signals:
    void fileImportStarting();
    void fileImported();

private:
    explicit KyImportMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
