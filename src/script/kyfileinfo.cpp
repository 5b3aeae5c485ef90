/*
 * Answers a script's questions about a file by name. Only the name is stored: each query builds a
 * new QFileInfo, so the answers follow changes on disk between calls. The file need not exist.
 */
#include "script/kyfileinfo.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

struct KyFileInfo::Private
{
    QString name;

    QFileInfo info() const
    {
        QFileInfo fresh(name);
        // With caching off, even several questions to the same object go to the file system.
        fresh.setCaching(false);
        return fresh;
    }
};

KyFileInfo::KyFileInfo(const QString& fileName) : d(std::make_unique<Private>())
{
    d->name = fileName;
}

KyFileInfo::~KyFileInfo() = default;

QString KyFileInfo::sizeToText(quint64 size)
{
    constexpr quint64 kb = 1024;
    constexpr quint64 mb = kb * 1024;
    constexpr quint64 gb = mb * 1024;
    if (size < kb)
        return QStringLiteral("%1 bytes").arg(size);
    if (size < mb)
        return QStringLiteral("%1 Kb").arg(size / kb);
    const quint64 unit = size < gb ? mb : gb;
    // The decimal is cut, not rounded: 1600000 bytes give 1 whole Mb and a rest of 551424, and
    // 551424 * 10 / 1048576 is 5, hence "1.5 Mb".
    return QStringLiteral("%1.%2 %3")
        .arg(size / unit)
        .arg(size % unit * 10 / unit)
        .arg(unit == mb ? QLatin1String("Mb") : QLatin1String("Gb"));
}

bool KyFileInfo::remove()
{
    return QFile::remove(d->name);
}

QString KyFileInfo::fileName() const
{
    return d->name;
}

QString KyFileInfo::path() const
{
    return d->info().absolutePath();
}

QString KyFileInfo::absFileName() const
{
    return d->info().absoluteFilePath();
}

QString KyFileInfo::baseName() const
{
    // Only the last suffix is cut: "a.tar.gz" gives "a.tar" here and "gz" from extension.
    return d->info().completeBaseName();
}

QString KyFileInfo::extension() const
{
    return d->info().suffix();
}

bool KyFileInfo::exists() const
{
    return d->info().exists();
}

bool KyFileInfo::isReadable() const
{
    return d->info().isReadable();
}

bool KyFileInfo::isWritable() const
{
    return d->info().isWritable();
}

bool KyFileInfo::isHidden() const
{
    return d->info().isHidden();
}

QDateTime KyFileInfo::created() const
{
    const QFileInfo info = d->info();
    const QDateTime birth = info.birthTime();
    // Not every file system records a birth time; the metadata change time then stands in, which
    // can be later than the real creation.
    return birth.isValid() ? birth : info.metadataChangeTime();
}

QDateTime KyFileInfo::lastModified() const
{
    return d->info().lastModified();
}

QDateTime KyFileInfo::lastRead() const
{
    return d->info().lastRead();
}

qint64 KyFileInfo::size() const
{
    return d->info().size();
}

QString KyFileInfo::sizeStr() const
{
    // QFileInfo reports size 0 for a missing file, so this gives "0 bytes" and does not tell it
    // from an empty one.
    return sizeToText(quint64(size()));
}
