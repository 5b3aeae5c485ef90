#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;
class KyTexture;

// The image catalogues: image importers and exporters, layers, blends, manipulators and texture
// pickers, and the textures made from image files.
class KYCORE_EXPORT KyImageMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;
    friend class KyTexture;

public:
    ~KyImageMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

public slots:
    // The one texture of an image file, made and listed on the first request; null when no such
    // file exists. The manager takes no reference: the texture lives as long as its users.
    KyTexture* getImage(const QString& fullPath);
    // The listed texture of that file, the names compared without regard to case; null when none.
    KyTexture* findImage(const QString& fullPath) const;
    int getNumImages() const;
    KyTexture* getImage(int index) const;

signals:
    void imageListChanged();

private:
    explicit KyImageMgr(KyAppSettingsMgr* settings);

    // Called by each texture as it is made and deleted.
    void addImage(KyTexture* texture);
    void removeImage(KyTexture* texture);

    struct Private;
    std::unique_ptr<Private> d;
};
