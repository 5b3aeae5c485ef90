#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"
#include "fileio/kyvideoclip.h"

// Base of movie writers: it owns the save procedure (the extension forced onto the name, errors
// caught and reported). The system's own is the AVI writer; plug-ins bring others. The
// multimedia manager receives every factory whose class derives from it.
class KYCORE_EXPORT KyVideoExporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyVideoExporter(QObject* parent = nullptr);
    // extension without the point, forced onto every name saved to.
    explicit KyVideoExporter(const QString& extension);
    ~KyVideoExporter() override;

public slots:
    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int saveClip(const QString& filename, const KyVideoClip& clip);
    // What write() throws becomes 0x62 and is shown as it was thrown.
    unsigned int saveClip(const QString& filename, const KyVideoClip& clip, const KyFileIOSettings& options);
    // For scripts, with a clip (KyVideoClip) and a settings object (KyFileIOSettings) they made or
    // were given.
    unsigned int saveClip(const QString& filename, const QVariant& clip);
    unsigned int saveClip(const QString& filename, const QVariant& clip, const QVariant& options);
    QString getExtension() const;
    virtual QString getDescription() const = 0;
    virtual bool isFileExporter() const = 0;

protected:
    virtual unsigned int write(const QString& filename, const KyVideoClip& clip, const KyFileIOSettings& options) = 0;

private:
    QString m_extension;
};
