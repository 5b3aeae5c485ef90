#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;

// Writes the scene, or parts of it, to files of other formats through the exporters that the core
// and the plug-ins provide.
class KYCORE_EXPORT KyExportMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyExportMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

private:
    explicit KyExportMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
