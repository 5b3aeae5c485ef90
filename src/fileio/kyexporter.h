#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of every file exporter: writes the scene, or part of it, in another format. The export
// manager receives every factory whose class derives from it.
class KYCORE_EXPORT KyExporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyExporter(QObject* parent = nullptr);
    ~KyExporter() override;
};
