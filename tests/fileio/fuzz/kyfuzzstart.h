#pragma once

// The common start of the file fuzz targets: quiet toolkit messages, seed files written into
// KY_FUZZ_SEED_DIR when it is set, and the path of this process's input file in KY_FUZZ_WORK_DIR
// (the temporary folder when it is not set).

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

inline void kyFuzzQuietMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

inline QString kyFuzzStart(void (*writeSeeds)(const QString& folder), const QString& extension)
{
    qInstallMessageHandler(kyFuzzQuietMessages);
    const QByteArray seeds = qgetenv("KY_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        writeSeeds(QString::fromLocal8Bit(seeds));
    const QByteArray work = qgetenv("KY_FUZZ_WORK_DIR");
    const QString folder = work.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(work);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/input_%1.").arg(qint64(getpid())) + extension;
}

// Writes one input into this process's input file; false when it cannot be written.
inline bool kyFuzzWriteInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// A home as an installation lays it out, and the process's own places for settings and files.
inline void kyFuzzMakeHome(const QString& home)
{
    QDir(home).removeRecursively();
    for (const char* folder : {"plugins", "temp", "temp/render", "shaders", "bin", "scripts", "resources",
                               "resources/language", "resources/style", "docs", "style", "content", "displays",
                               ".config", ".user", ".runtime"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    chmod(QFile::encodeName(home + QStringLiteral("/.runtime")).constData(), 0700);
    const QByteArray bytes = QFile::encodeName(home);
    qputenv("KAVSTUDIO", bytes);
    qputenv("XDG_CONFIG_HOME", bytes + "/.config");
    qputenv("XDG_DATA_HOME", bytes + "/.user/.local/share");
    qputenv("XDG_CACHE_HOME", bytes + "/.user/.cache");
    qputenv("XDG_RUNTIME_DIR", bytes + "/.runtime");
    qputenv("HOME", bytes + "/.user");
    // Every question takes its default answer: nothing waits for a user.
    qputenv("KY_MESSAGE_ANSWERS", "");
}
