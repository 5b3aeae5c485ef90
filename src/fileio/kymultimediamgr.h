#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;

// Video exporters and audio importers: movies written from rendered frames and sound clips read
// for the time line.
class KYCORE_EXPORT KyMultiMediaMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyMultiMediaMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

private:
    explicit KyMultiMediaMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
