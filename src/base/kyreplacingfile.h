#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

// A whole file written under a temporary name in its target's folder and renamed over the target
// once it is complete, so that a failed, cut or damaged write never takes the place of the old
// file. The temporary name is new for every file and made exclusively, so two writes of one
// target never share it and a link standing at it is never followed; it stays within the file
// system's length limit whatever the target's name. The rename replaces the target's name
// itself: a link standing there is replaced, never followed. The new file gets the permissions of
// the file it replaces, or those of any new file, and is on the disk before it takes the name.
class KYCORE_EXPORT KyReplacingFile
{
public:
    explicit KyReplacingFile(const QString& target);
    // Removes the temporary file unless it was committed.
    ~KyReplacingFile();
    KyReplacingFile(const KyReplacingFile&) = delete;
    KyReplacingFile& operator=(const KyReplacingFile&) = delete;

    // Makes the empty temporary file and opens it for writing; false when the folder takes none.
    bool create();
    // The temporary file's path, for a library that writes it by name.
    QString temporaryName() const;
    // The open handle of the temporary file, -1 when there is none.
    int handle() const;
    // Writes all of the bytes after those written so far; false, and failed for good, when any of
    // them could not be written.
    bool write(const char* data, qsizetype size);
    // Writes over bytes already written, offset bytes from the start; the next write() still
    // goes on after the last byte.
    bool writeAt(qint64 offset, const char* data, qsizetype size);
    // Closes the handle and, when everything was written, renames the file over the target; false
    // leaves the target as it was.
    bool commit();
    // Drops the temporary file.
    void cancel();
    // Why the last create, write or commit failed, in the system's words; empty while none did.
    QString errorString() const;
    // Whether the last commit failed only at putting the complete file in the target's place.
    bool renameFailed() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
