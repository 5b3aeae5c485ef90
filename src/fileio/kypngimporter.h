#pragma once

#include "fileio/kyimageimporter.h"

class QImage;

// Reads PNG files.
class KYCORE_EXPORT KyPngImporter : public KyImageImporter
{
    Q_OBJECT

public:
    KyPngImporter();
    ~KyPngImporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    bool recognize(const QString& filename) const;
    int getNumExtensions() const;
    QString getExtension(int index) const;
    QString getDescription() const;

protected:
    // The format comes from the file's content, whatever its name says.
    unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings& options) override;
};
