#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

#include <QtCore/QVariant>

#include <functional>
#include <memory>

class QImage;

Q_MOC_INCLUDE(<QtGui/QImage>)

// Base of image-file writers: it owns the save procedure (the extension forced onto the name,
// errors caught and reported, the log). The image manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyImageExporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImageExporter(QObject* parent = nullptr);
    // extension without the point, forced onto every name saved to.
    explicit KyImageExporter(const QString& extension);
    ~KyImageExporter() override;

public slots:
    unsigned int saveImage(const QString& filename, const QImage& image);
    unsigned int saveImage(const QString& filename, const QImage& image, const KyFileIOSettings& options);
    // For scripts, with a settings object (KyFileIOSettings) they made.
    unsigned int saveImage(const QString& filename, const QImage& image, const QVariant& options);
    QString getExtension() const;
    virtual QString getDescription() const = 0;
    virtual bool isFileExporter() const = 0;

protected:
    virtual unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) = 0;

    // The procedure around one write: emptyWarning for an empty name, the name given this
    // exporter's extension, then writeStep with that path inside the error reporting.
    unsigned int runSave(const QString& filename, const char* emptyWarning,
                         const std::function<unsigned int(const QString& path)>& writeStep);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
