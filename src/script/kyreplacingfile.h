#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

// A whole file written under a temporary name in its target's folder and renamed over the target
// once it is complete, so that a failed, cut or damaged write never takes the place of the old
// file. The rename replaces the name itself: a link standing there is replaced, never followed.
// The new file gets the permissions of the file it replaces, or those of any new file.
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
    // Writes all of the bytes; false, and failed for good, when any of them could not be written.
    bool write(const char* data, qsizetype size);
    // Closes the handle and, when everything was written, renames the file over the target; false
    // leaves the target as it was.
    bool commit();
    // Drops the temporary file.
    void cancel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
