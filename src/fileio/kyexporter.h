#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

#include <QtCore/QString>

// Base of every file exporter: writes the scene, or part of it, in another format. The export
// manager receives every factory whose class derives from it and makes one exporter for each call.
class KYCORE_EXPORT KyExporter : public KyFileIO
{
    Q_OBJECT
public:
    // The extension, without the point, is fixed for the exporter's life; lower case, so that
    // the manager finds it.
    explicit KyExporter(const QString& extension, QObject* parent = nullptr);
    ~KyExporter() override;

public slots:
    QString getExtension() const;
    virtual QString getDescription() const = 0;
    virtual bool isFileExporter() const = 0;

    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int writeFile(const QString& filename);
    // Writes under the exporter's extension, whatever the name had; what write() throws becomes
    // 0x65, and a refusal of getPreIOErrorString() 0x64 without writing.
    unsigned int writeFile(const QString& filename, const KyFileIOSettings& options);

protected:
    virtual unsigned int write(const QString& filename, const KyFileIOSettings& options) = 0;

private:
    QString m_extension;
};
