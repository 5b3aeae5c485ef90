#pragma once

// Sound files written by python3's wave module, the independent writer of the WAV files that the
// sound-track and movie tests read.

#include "kymessagecatcher.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace KyTestMedia {

// A sine tone of the given form; false (with python's complaint in error) when it was not written.
inline bool writeWav(const QString& path, double seconds, int rate, int channels, int sampleBytes,
                     QString* error = nullptr)
{
    static const char* const script = R"(
import math, struct, sys, wave
path, seconds, rate, channels, width = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
frames = int(round(seconds * rate))
kinds = {1: ('B', 127, 128), 2: ('<h', 30000, 0), 4: ('<i', 2000000000, 0)}
kind, scale, middle = kinds[width]
out = bytearray()
for i in range(frames):
    for c in range(channels):
        out += struct.pack(kind, middle + int(scale * math.sin(2 * math.pi * (440 + 110 * c) * i / rate)))
with wave.open(path, 'wb') as w:
    w.setnchannels(channels)
    w.setsampwidth(width)
    w.setframerate(rate)
    w.writeframes(bytes(out))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(seconds),
                  QString::number(rate), QString::number(channels), QString::number(sampleBytes)});
    const bool done = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
                      && python.exitCode() == 0;
    if (!done && error)
        *error = QString::fromUtf8(python.readAllStandardError());
    return done;
}

// A call of the multimedia manager that must fail: its result, its warning (none: null) and the
// folder it must leave as it was.
struct Failure
{
    const char* what;
    QString name;
    int index;
    unsigned int result;
    const char* warning;
};

inline void expectFailures(const std::vector<Failure>& cases, const std::function<unsigned int(const Failure&)>& call,
                           const std::function<QString()>& folder)
{
    const QString before = folder();
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        KyMessageCatcher catcher;
        EXPECT_EQ(call(c), c.result);
        if (c.warning)
            EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join('\n').toStdString();
        EXPECT_EQ(folder(), before);
    }
}

} // namespace KyTestMedia
