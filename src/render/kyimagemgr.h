#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;

// The image catalogues: image importers and exporters, layers, blends, manipulators and texture
// pickers, and the textures made from image files.
class KYCORE_EXPORT KyImageMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyImageMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

private:
    explicit KyImageMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
