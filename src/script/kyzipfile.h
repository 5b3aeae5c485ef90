#pragma once

#include "base/kycoreexport.h"
#include "script/kyfileinfo.h"

#include <QtCore/QStringList>
#include <QtQml/QJSValue>

#include <memory>

// A zip archive that a script lists, extracts into a folder or makes anew from a folder. Names
// and texts read from the archive are Latin-1 and cut at 1023 bytes. Extraction and compression
// open handles of their own and leave what open() made alone.
//
// What an archive names never leads outside the folder it is extracted into: a name that is
// absolute, has a drive letter or a ".." component (parted at "/" and at "\"), or leads through
// an existing link out of the folder, is not written and ends the extraction with false. Each
// extracted file and the archive compressAll makes are written whole beside their place and take
// it only once complete and checked.
class KYCORE_EXPORT KyZipFile : public KyFileInfo
{
    Q_OBJECT
public:
    // Bits: WriteOnly chooses writing, Append writes after what the file holds already.
    enum AccessMode { ReadOnly = 0, WriteOnly = 1, Append = 2 };
    Q_ENUM(AccessMode)

    explicit KyZipFile(const QString& fileName);
    ~KyZipFile() override;

    // The longest name or comment read from an archive.
    static constexpr int maxTextLength = 1023;

public slots:
    // Every file entry below the folder, in archive order; folder entries are skipped. False for
    // an empty path, an archive that cannot be read or holds no entry, and at the first entry
    // that cannot be written or fails its check; what was extracted before stays.
    bool extractAll(const QString& path);
    bool compressAll(const QString& path);
    // The folder's plain files (hidden ones left out), with recursive its sub-folders too (those
    // whose names begin with "." left out); a folder with nothing in it gets a folder entry. The
    // archive leaves itself out when it lies inside the folder.
    bool compressAll(const QString& path, bool recursive);
    bool open(int mode);
    void close();
    int getNumEntries() const;
    QString getGlobalComment() const;
    QStringList getFileNames();
    bool goToFirstFile();
    bool goToNextFile();
    bool locateFile(const QString& name);
    // null when not open for reading, "" when the entry's facts cannot be read.
    QJSValue getCurrentFileName();
    QJSValue getCurrentFileComment();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
