#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QString>

// Common base of every importer, exporter and save filter, with the file-name helpers they share.
class KYCORE_EXPORT KyFileIO : public KyBase
{
    Q_OBJECT
public:
    explicit KyFileIO(QObject* parent = nullptr);
    ~KyFileIO() override;

    // The file name without its folder.
    static QString getShortFileName(const QString& path);
};
