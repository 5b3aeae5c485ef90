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

public slots:
    bool recognize(const QString& filename) const;
    int getNumExtensions() const;
    QString getExtension(int index) const;
    QString getDescription() const;
    void getDefaultOptions(KyFileIOSettings& options) const override;

protected:
    // The format comes from the file's content, whatever its name says.
    unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings& options) override;
};
