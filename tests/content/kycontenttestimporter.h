#pragma once

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyimporter.h"
#include "fileio/kyimportmgr.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

// An importer of ".obj" files for the content tests: it reads nothing and notes each file it was
// given, with the content drop's options as they were then. A file whose base name begins with
// "fail" fails. Registered once per process (the import lists keep the factory's address).
class KyContentTestImporter : public KyImporter
{
    Q_OBJECT
public:
    struct Seen
    {
        QString file;
        bool hadOptions = false;
        int mode = -1;
        QPointer<KyNode> target;
        KyVec3 point{0.0f, 0.0f, 0.0f};
    };
    static QStringList& files()
    {
        static QStringList read;
        return read;
    }
    static QList<Seen>& seen()
    {
        static QList<Seen> read;
        return read;
    }
    static void registerOnce();
    // Off, it leaves ".obj" files to the real importers of a later core of the same process.
    static bool& enabled()
    {
        static bool on = true;
        return on;
    }

    bool recognize(const QString& filename) const override
    {
        return enabled() && getFileExtension(filename) == QLatin1String("obj");
    }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("obj"); }
    QString getDescription() const override { return QStringLiteral("Content test OBJ"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings&) override
    {
        files().append(filename);
        Seen now;
        now.file = filename;
        const KyContentDropOptions* options = kyApp ? kyApp->getContentMgr()->getContentDropOptions() : nullptr;
        if (options) {
            now.hadOptions = true;
            now.mode = options->getDropMode();
            now.target = options->getDropTarget();
            now.point = options->getDropPoint();
        }
        seen().append(now);
        return getBaseFileName(filename).startsWith(QLatin1String("fail")) ? unsigned(KY_UNABLE_TO_OPEN_FILE) : 0u;
    }
};

class KyContentTestImporterFactory : public KyClassFactory
{
public:
    KyContentTestImporterFactory() : KyClassFactory(&KyContentTestImporter::staticMetaObject, KyGUID()) {}
    QObject* createInstance() const override { return new KyContentTestImporter; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

inline void KyContentTestImporter::registerOnce()
{
    static const KyContentTestImporterFactory factory;
    if (!KyImportMgr::getClasses().contains(&factory))
        KyImportMgr::addClass(&factory);
}
