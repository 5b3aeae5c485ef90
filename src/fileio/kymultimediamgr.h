#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyvideoclip.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <memory>

class KyAppSettingsMgr;
class KyAudioImporter;
class KyClassFactory;
class KyFileFilter;
class KyVideoExporter;

// The registries of video exporters and audio importers, and the way through which the system
// writes movies and reads sound tracks. It keeps factories and makes a fresh object for each call;
// the folders of the last successful export and import are where the file dialogs start.
class KYCORE_EXPORT KyMultiMediaMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyMultiMediaMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists;
    // one handed over again is not listed twice.
    static void addClass(const KyClassFactory* factory);
    // Both registries, in the order the factories came.
    static const QList<const KyClassFactory*>& getClasses();

    static int getNumVideoExporters();
    static int getNumAudioImporters();
    // Outputs unchanged for a bad index or a factory that makes nothing.
    static void getVideoExporterInfo(int index, QString& ext, QString& desc);
    static void getAudioImporterInfo(int index, QString& ext, QString& desc);
    // New objects owned by the caller, or null.
    static KyVideoExporter* getVideoExporter(int index);
    static KyAudioImporter* getAudioImporter(int index);
    // The first whose extension is the file's, lower-cased; owned by the caller; null if none.
    static KyVideoExporter* findVideoExporter(const QString& filename);
    static KyAudioImporter* findAudioImporter(const QString& filename);
    static void makeVideoExportFileFilter(KyFileFilter& filter, const QString& defaultDescription);
    // With allFormats, a last entry of every extension, the default when no description matched.
    static void makeAudioImportFileFilter(KyFileFilter& filter, const QString& defaultDescription, bool allFormats);

public slots:
    // Without an index the exporter or importer is found by the file's extension.
    unsigned int exportVideoClip(const QString& fileName, const KyVideoClip& clip);
    unsigned int exportVideoClip(const QString& fileName, const KyVideoClip& clip, int exporterIndex);
    // For scripts, with a clip (KyVideoClip) they made or were given.
    unsigned int exportVideoClip(const QString& fileName, const QVariant& clip);
    unsigned int exportVideoClip(const QString& fileName, const QVariant& clip, int exporterIndex);
    unsigned int importAudioClip(const QString& fileName, KyAudioClip* clip);
    unsigned int importAudioClip(const QString& fileName, KyAudioClip* clip, int importerIndex);
    QString getVideoClipSavePath() const;
    QString getAudioClipLoadPath() const;

private:
    explicit KyMultiMediaMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
