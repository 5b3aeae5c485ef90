#pragma once

#include "fileio/kyexporter.h"

#include <memory>

class KyFileIOSettings;
class KyGroupMap;
class KyGeometry;
class KyNode;
class KyShape;

// Writes the scene's geometry as a Wavefront object file, with its material library and maps
// beside it: every figure as one merged mesh, every other node with geometry as one mesh, in the
// scene's node order with numbering that runs on across the file.
class KyObjExporter : public KyExporter
{
    Q_OBJECT
public:
    KyObjExporter();
    ~KyObjExporter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;
    QString getDescription() const override;
    bool isFileExporter() const override;

    // The options of one export: with "RunSilent" the defaults, the saved record and what the
    // caller gave; otherwise the user's choices in the options dialog, saved when accepted. False
    // when the user cancels.
    bool getExportOptions(KyFileIOSettings& out, const KyFileIOSettings& given);

protected:
    unsigned int write(const QString& filename, const KyFileIOSettings& options) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
