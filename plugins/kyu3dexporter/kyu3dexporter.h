#pragma once

#include "fileio/kyexporter.h"

// Writes the scene as a Universal 3D file: figures and props as models with their materials and
// textures, and, when asked, lights and cameras. It declares no meta-object of its own, so the
// core files its factory with the exporters by its base class.
class KyU3DExporter : public KyExporter
{
public:
    KyU3DExporter();

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    unsigned int write(const QString& filename, const KyFileIOSettings& options) override;
};
