#pragma once

#include "base/kyclassfactory.h"
#include "fileio/kyfileio.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyimporter.h"
#include "fileio/kyimportmgr.h"

#include <QtCore/QStringList>

// An importer of ".obj" files for the content tests: it reads nothing and notes each file it was
// given. Registered once per process (the import lists keep the factory's address).
class KyContentTestImporter : public KyImporter
{
    Q_OBJECT
public:
    static QStringList& files()
    {
        static QStringList read;
        return read;
    }
    static void registerOnce();

    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("obj"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("obj"); }
    QString getDescription() const override { return QStringLiteral("Content test OBJ"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings&) override
    {
        files().append(filename);
        return 0;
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
