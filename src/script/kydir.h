#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// A folder that a script lists, creates, removes and copies and moves files in. Names are
// resolved against this folder; an absolute name is used as it is. Listing uses the toolkit's
// own filter and sort values; -1 stands for the folder's own setting.
class KYCORE_EXPORT KyDir : public QObject
{
    Q_OBJECT
public:
    enum FilterSpec {
        Dirs = 0x001,
        Files = 0x002,
        Drives = 0x004,
        NoSymLinks = 0x008,
        All = 0x007,
        TypeMask = 0x00f,
        Readable = 0x010,
        Writable = 0x020,
        Executable = 0x040,
        RWEMask = 0x070,
        Modified = 0x080,
        Hidden = 0x100,
        System = 0x200,
        AccessMask = 0x3f0
    };
    Q_ENUM(FilterSpec)
    enum SortSpec {
        Name = 0x00,
        Time = 0x01,
        Size = 0x02,
        Unsorted = 0x03,
        SortByMask = 0x03,
        DirsFirst = 0x04,
        Reversed = 0x08,
        IgnoreCase = 0x10
    };
    Q_ENUM(SortSpec)

    explicit KyDir(const QString& path);
    ~KyDir() override;

public slots:
    bool cd(const QString& dirName);
    bool cdUp();
    void setPath(const QString& newPath);
    QString filePath(const QString& file) const;
    QString absFilePath(const QString& file) const;
    // Names matching the wildcards ("*" and "?" patterns, several parted by ";" or a blank).
    QStringList entryList(const QString& filter) const;
    QStringList entryList(const QString& filter, int filterSpec) const;
    QStringList entryList(const QString& filter, int filterSpec, int sortSpec) const;
    bool mkdir();
    // An empty name means this folder itself.
    bool mkdir(const QString& dirName);
    // Without a name nothing is made.
    bool mkdirs();
    // Makes every missing folder along the name ("/" and "\" both part it) inside this one; false
    // as soon as one cannot be made or something else is in its place. What was made stays.
    bool mkdirs(const QString& dirName);
    bool rmdir();
    bool rmdir(const QString& dirName);
    // Part of the script interface, but they remove nothing.
    bool rmdirs();
    bool rmdirs(const QString& dirName);
    bool remove(const QString& fileName);
    bool rename(const QString& oldName, const QString& newName);
    // True, and nothing done, when both name the same file. A write or close that fails removes
    // the part written and gives false.
    bool copy(const QString& srcFile, const QString& destFile);
    // A rename where one can be made; otherwise a copy as above, and the source is deleted only
    // after a good copy.
    bool move(const QString& srcFile, const QString& destFile);
    bool fileExists(const QString& fileName) const;
    bool setCurrent();
    QString dirName() const;
    QString path() const;
    QString absPath() const;
    // Links, "." and ".." resolved; empty when the folder does not exist.
    QString canonicalPath() const;
    bool isReadable() const;
    bool exists() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
