#pragma once

#include "fileio/kyimageexporter.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class KyClassFactory;

// An image exporter for "tif" files while claims is set, standing in for a plug-in that writes
// them (the core has none). It records what it was given and writes it as a PNG under the name.
// The image manager keeps a registered class for the life of the process, so once a test is done
// the class claims an extension of its own that no map asks for.
class KyTestTifExporter : public KyImageExporter
{
    Q_OBJECT
public:
    KyTestTifExporter();
    ~KyTestTifExporter() override;

    void getDefaultOptions(KyFileIOSettings& options) const override;
    // The factory to hand to the image manager; it lives as long as the process.
    static const KyClassFactory* factory();

    static inline bool claims = false;
    static inline QStringList written;
    static inline QList<QImage> images;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;
};
