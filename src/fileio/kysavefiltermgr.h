#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;

// Saves parts of the scene as preset files (poses, characters, materials, lights, cameras) through
// the save filters the plug-ins provide.
class KYCORE_EXPORT KySaveFilterMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KySaveFilterMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

private:
    explicit KySaveFilterMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
