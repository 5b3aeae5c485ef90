#pragma once

// RIFF/WAVE files made by the tests, with chosen format words and damage, for the audio reader
// and for scenes that play a sound track.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtEndian>

struct KyTestWav
{
    quint16 formatTag = 1;
    quint16 channels = 2;
    quint32 samplesPerSecond = 22050;
    quint16 bitsPerSample = 16;
    // Zero: the values the samples make.
    quint32 avgBytesPerSecond = 0;
    quint16 blockAlign = 0;
    qint64 dataBytes = 0;
    // Written in the fmt chunk's extended form, whose sub-format then names the samples.
    bool extensible = false;
    // A chunk of odd length before the format, padded as the form wants.
    bool oddChunkFirst = false;
    // Added to the length fields of the RIFF form and of the data chunk.
    qint64 riffLengthError = 0;
    qint64 dataLengthError = 0;

    quint16 align() const { return blockAlign ? blockAlign : quint16(channels * bitsPerSample / 8); }
    quint32 avg() const { return avgBytesPerSecond ? avgBytesPerSecond : samplesPerSecond * align(); }

    QByteArray bytes() const
    {
        QByteArray body = "WAVE";
        if (oddChunkFirst)
            body += chunk("LIST", QByteArray("abc", 3)) + QByteArray(1, '\0');
        QByteArray fmt;
        put16(fmt, extensible ? quint16(0xFFFE) : formatTag);
        put16(fmt, channels);
        put32(fmt, samplesPerSecond);
        put32(fmt, avg());
        put16(fmt, align());
        put16(fmt, bitsPerSample);
        if (extensible) {
            put16(fmt, 22);
            put16(fmt, bitsPerSample);
            put32(fmt, 3);
            put16(fmt, formatTag);
            fmt += QByteArray::fromHex("000000001000800000aa00389b71");
        }
        body += chunk("fmt ", fmt);
        QByteArray samples(dataBytes, '\0');
        for (qint64 i = 0; i < dataBytes; ++i)
            samples[i] = char(i * 37);
        QByteArray data = chunk("data", samples);
        qToLittleEndian<quint32>(quint32(qint64(samples.size()) + dataLengthError), data.data() + 4);
        body += data;
        QByteArray file = "RIFF";
        put32(file, quint32(qint64(body.size()) + riffLengthError));
        return file + body;
    }

    // Writes the file; false when it could not be written.
    bool write(const QString& path) const
    {
        QFile file(path);
        const QByteArray b = bytes();
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(b) == b.size();
    }

    static QByteArray chunk(const char* id, const QByteArray& payload)
    {
        QByteArray c(id, 4);
        put32(c, quint32(payload.size()));
        return c + payload;
    }
    static void put16(QByteArray& b, quint16 v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
    }
    static void put32(QByteArray& b, quint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    }
};
