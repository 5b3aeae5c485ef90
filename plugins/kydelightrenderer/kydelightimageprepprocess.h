#pragma once

#include "kydelightprocess.h"

class KyTexture;

// The texture tool's run for one texture: the texture is held for the run's life.
class KyDelightImagePrepProcess : public KyDelightProcess
{
    Q_OBJECT
public:
    KyDelightImagePrepProcess(const KyTexture* texture, const QString& outputFile, const QStringList& arguments,
                              const QString& workingFolder);
    ~KyDelightImagePrepProcess() override;

    const KyTexture* getTexture() const { return m_texture; }
    QString getOutputFile() const { return m_outputFile; }

protected slots:
    void internalProcessFinished() override;

private:
    KyTexture* m_texture;
    QString m_outputFile;
};
