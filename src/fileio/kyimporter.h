#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of every importer: reads a file of another format into the scene. The import manager
// receives every factory whose class derives from it.
class KYCORE_EXPORT KyImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImporter(QObject* parent = nullptr);
    ~KyImporter() override;
};
