#pragma once

#include "base/kycoreexport.h"
#include "script/kyscriptfactory.h"

// Makes the file, folder, archive and process objects creatable in scripts: KyFileInfo, KyFile,
// KyGZFile, KyZipFile and KyDir from one string, the file or folder name, also under their names
// without "Ky"; KyProcess without an argument, from a program, or from a list of strings (the
// program first; items that are not strings are skipped, and a list without a string makes
// nothing).
class KYCORE_EXPORT KSFileIOFactory : public KyScriptFactory
{
    Q_OBJECT
public:
    explicit KSFileIOFactory(QJSEngine* interpreter);
    ~KSFileIOFactory() override;

protected:
    QObject* make(const QString& className, const QJSValueList& arguments) override;
};
