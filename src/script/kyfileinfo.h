#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

// What a script learns of a file, by the name it was made with (relative or absolute, kept as
// given). Every answer looks at the file anew. The base of the script's file, gzip file and zip
// archive objects, whose file this is.
class KYCORE_EXPORT KyFileInfo : public QObject
{
    Q_OBJECT
public:
    explicit KyFileInfo(const QString& fileName);
    ~KyFileInfo() override;

    // The size as a script reads it: "%1 bytes", whole Kb, or Mb and Gb with one decimal rounded
    // down, from the 64-bit count.
    static QString sizeToText(quint64 size);

public slots:
    bool remove();
    QString fileName() const;
    // The absolute path of the folder that holds the file.
    QString path() const;
    QString absFileName() const;
    // The name without folder, up to its last dot.
    QString baseName() const;
    // The text after the last dot of the name.
    QString extension() const;
    bool exists() const;
    bool isReadable() const;
    bool isWritable() const;
    bool isHidden() const;
    // Where the file system keeps no birth time, the time of the last change of the file's
    // status stands in for it.
    QDateTime created() const;
    QDateTime lastModified() const;
    QDateTime lastRead() const;
    // Exact up to 2^53 bytes in a script.
    qint64 size() const;
    QString sizeStr() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
