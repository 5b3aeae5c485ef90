#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Reads a RIFF/WAVE file of PCM samples: its format and its sample data. Every chunk length is
// checked against the bytes the file really holds before anything is taken from it.
class KYCORE_EXPORT KyWaveFile
{
public:
    KyWaveFile() = default;

    // 0; 0x200 when the file cannot be read; 0x203 for samples that are not PCM; 0x204 for a
    // file that is not a whole RIFF/WAVE file or whose format does not add up. A failed open
    // leaves the reader closed.
    unsigned int open(const QString& fileName);
    void close();
    bool isOpen() const { return m_open; }

    int getChannels() const { return m_channels; }
    int getSamplesPerSecond() const { return m_samplesPerSecond; }
    int getAvgBytesPerSecond() const { return m_avgBytesPerSecond; }
    // The bytes of one sample of every channel.
    int getBlockAlign() const { return m_blockAlign; }
    int getBitsPerSample() const { return m_bitsPerSample; }
    // Whole blocks only: a trailing part of a block is not sample data.
    qint64 getDataSize() const { return m_data.size(); }
    const QByteArray& getData() const { return m_data; }

private:
    bool m_open = false;
    int m_channels = 0;
    int m_samplesPerSecond = 0;
    int m_avgBytesPerSecond = 0;
    int m_blockAlign = 0;
    int m_bitsPerSample = 0;
    QByteArray m_data;
};
