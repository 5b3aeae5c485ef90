#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyimporter.h"

class KyShape;

// Base of the importers of formats that hold one mesh: read() makes the shape, and an import into
// the scene puts it on a new object and node named after the file.
class KYCORE_EXPORT KyGeometryImporter : public KyImporter
{
    Q_OBJECT
public:
    explicit KyGeometryImporter(QObject* parent = nullptr);
    ~KyGeometryImporter() override;

    // The shape the file holds, in *shape, inside the error reporting; no undo hold is touched and
    // redraws stay as they are.
    unsigned int readFile(const QString& filename, KyShape** shape, const KyFileIOSettings& options);
    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int readFile(const QString& filename, KyShape** shape);

public:
    using KyImporter::readFile;

protected:
    // The format's own reading: makes the shape with its geometry and materials into *shape.
    virtual unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings& options) = 0;
    unsigned int read(const QString& filename, const KyFileIOSettings& options) override;
};
