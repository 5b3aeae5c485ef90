#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;
class KyFileFilter;
class KyImageBlend;
class KyImageExporter;
class KyImageImporter;
class KyImageLayer;
class KyImageManip;
class KyLayeredImage;
class KyTexture;
class KyTexturePicker;
class KyRenderer;
class QImage;

Q_MOC_INCLUDE(<QtGui/QImage>)
Q_MOC_INCLUDE("render/kylayeredimage.h")

// The one way image files are read and written, the registries of the image classes (importers
// and exporters, layers, blends, manipulators and texture pickers) and the textures made from
// image files. The registries are process-wide: factories are handed over before or after the
// manager exists.
class KYCORE_EXPORT KyImageMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;
    friend class KyTexture;

public:
    ~KyImageMgr() override;

    // Routes a factory to the first registry whose base its class derives from.
    static void addClass(const KyClassFactory* factory);
    // Every factory of every registry, in the order handed over.
    static const QList<const KyClassFactory*>& getClasses();

    static int getNumImporters();
    static int getNumExporters();
    static int getNumLayers();
    static int getNumBlendModes();
    static int getNumManipulators();
    static int getNumTexturePickers();

    static void getImporterInfo(int index, QStringList& extensions, QString& description);
    static void getExporterInfo(int index, QString& extension, QString& description);
    // The first that takes the file, owned by the caller; null when none does.
    static KyImageImporter* findImporter(const QString& filename);
    static KyImageExporter* findExporter(const QString& filename);
    static int findExporterIndex(const QString& filename);
    static void makeImportFileFilter(KyFileFilter& filter, const QString& defaultFilter, bool allFormats);
    static void makeExportFileFilter(KyFileFilter& filter, const QString& defaultFilter);

    static QString getLayerDescription(int index);
    static QString getBlendModeDescription(int index);
    static QString getManipulatorDescription(int index);
    static QString getTexturePickerDescription(int index);
    // New objects, owned by the caller; by class name null when no class has that exact name.
    static KyImageLayer* findLayer(const QString& className);
    static KyImageBlend* findBlendMode(const QString& className);
    static KyImageManip* findManipulator(const QString& className);
    static KyImageLayer* getLayer(int index);
    static KyImageBlend* getBlendMode(int index);
    static KyImageManip* getManipulator(int index);
    static KyTexturePicker* getTexturePicker(int index);
    static KyImageBlend* getDefaultBlendMode();

    // The periodic refresh of every texture from its files ("ImageRefresh").
    void setAutoRefreshOn(bool onOff);
    void toggleAutoRefresh();
    bool isAutoRefreshOn() const;
    // Shortens the wait before a preparation pass and the auto refresh period, for tests; the
    // shipped values are 5000 and 10000 ms.
    static void setWaitsForTesting(int prepWaitMs, int refreshPeriodMs);
    // How many texture objects wait for deleteUnusedTextureObjects; how many textures wait to be
    // handed to the renderer, and how many were handed over without a report yet.
    int getNumReleasedTextureNames() const;
    int getNumQueuedImages() const;
    int getNumPendingImages() const;

public slots:
    // An index of -1 chooses by the file name; every form returns an error code.
    unsigned int loadImage(const QString& filename, QImage& image);
    unsigned int loadImage(const QString& filename, QImage& image, int importerIdx);
    unsigned int saveImage(const QString& filename, const QImage& image);
    unsigned int saveImage(const QString& filename, const QImage& image, int exporterIdx);
    unsigned int loadLayeredImage(const QString& filename, KyLayeredImage& image);
    unsigned int loadLayeredImage(const QString& filename, KyLayeredImage& image, int importerIdx);
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image);
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image, int exporterIdx);
    // The forms for scripts, which hold images as values and cannot hand over a layered image by
    // reference: a load answers {error, image}; a layered image is one (KyLayeredImage) that the
    // script made or was given.
    QVariantMap loadImage(const QString& filename);
    QVariantMap loadImage(const QString& filename, int importerIdx);
    unsigned int loadLayeredImage(const QString& filename, const QVariant& image);
    unsigned int loadLayeredImage(const QString& filename, const QVariant& image, int importerIdx);
    unsigned int saveLayeredImage(const QString& filename, const QVariant& image);
    unsigned int saveLayeredImage(const QString& filename, const QVariant& image, int exporterIdx);

    void setImageOpenPath(const QString& path);
    void setImageSavePath(const QString& path);
    QString getImageOpenPath() const;
    QString getImageSavePath() const;

    bool findLayerImageFiles(const QString& filename);
    QString findLayerImageFile(const QString& path, bool askUser);

    // The one texture of an image file, made and listed on the first request; null when no such
    // file exists. The manager takes no reference: the texture lives as long as its users.
    KyTexture* getImage(const QString& fullPath);
    // The listed texture of that file. The cleaned path is compared exactly; only when no file of
    // that name exists is a texture whose file differs in letter case alone taken, so scenes
    // written where names ignore case still find their maps. Null when none.
    KyTexture* findImage(const QString& fullPath) const;
    int getNumImages() const;
    KyTexture* getImage(int index) const;

    // Before a render: hands every texture that needs it to the active renderer and waits, with a
    // progress, for the reports.
    void prepareAllImages(const KyRenderer* renderer);
    // A renderer's report that it prepared a texture into tempName.
    void imagePrepared(const KyTexture* image, const QString& tempName);
    // Deletes the texture objects of textures gone since the last call; a context must be current.
    void deleteUnusedTextureObjects();
    // Asks every texture to refresh itself from its files.
    void refresh();

signals:
    void imageListChanged();
    void autoRefreshChanged(bool onOff);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void startImagePrep();
    void appStarted();

private:
    explicit KyImageMgr(KyAppSettingsMgr* settings);

    // Called by each texture as it is made and deleted, and when its file changes.
    void addImage(KyTexture* texture);
    void removeImage(KyTexture* texture);
    void renameImage(KyTexture* texture, const QString& oldName);
    void addImageToPrepCue(KyTexture* texture);


    struct Private;
    std::unique_ptr<Private> d;
};
