#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

// Base of image-file readers. The image manager receives every factory whose class derives from
// it and calls loadImage instead of the import manager.
class KYCORE_EXPORT KyImageImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImageImporter(QObject* parent = nullptr);
    ~KyImageImporter() override;

public slots:
    virtual bool recognize(const QString& filename) const = 0;
    virtual int getNumExtensions() const = 0;
    // Without the point.
    virtual QString getExtension(int i) const = 0;
    virtual QString getDescription() const = 0;

    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int loadImage(const QString& filename, QImage& image);
    // What read() throws becomes 0x65; success is only logged.
    unsigned int loadImage(const QString& filename, QImage& image, const KyFileIOSettings& options);
    // For scripts, which hold images as values: {error, image}, the error code and the image read.
    QVariantMap loadImage(const QString& filename);
    // With the options of a settings object (KyFileIOSettings) the script made.
    QVariantMap loadImage(const QString& filename, const QVariant& options);

public:
    // What the script forms of the image loads answer.
    static QVariantMap loadAnswer(unsigned int code, const QImage& image);

protected:
    virtual unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings& options) = 0;
};
