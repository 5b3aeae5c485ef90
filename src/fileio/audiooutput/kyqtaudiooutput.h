#pragma once

#include "fileio/kyaudiooutput.h"

#include <memory>

class QAudioSink;

// The default output through the toolkit's multimedia library: a sink made for each stretch of
// playing.
class KyQtAudioOutput : public KyAudioOutput
{
public:
    KyQtAudioOutput();
    ~KyQtAudioOutput() override;

    bool hasDevice() const override;
    bool supports(int samplesPerSecond, int channels, int bitsPerSample) const override;
    bool start(QIODevice* source, int samplesPerSecond, int channels, int bitsPerSample) override;
    void stop() override;
    qint64 processedUSecs() const override;

private:
    std::unique_ptr<QAudioSink> m_sink;
};
