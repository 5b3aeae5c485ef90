#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QFile;

// File names between the system and the file system. A name whose bytes are not UTF-8 keeps each
// byte that is no part of a UTF-8 character as the lone code unit 0xDC00 + byte, which no decoded
// text holds, so that it goes back to the very same bytes. The toolkit's own conversion turns such
// bytes into replacement characters: the name it gives leads to no file, or to another one, and
// its folder listings leave such files out.
class KYCORE_EXPORT KyFileName
{
public:
    static QString fromNative(const QByteArray& bytes);
    static QByteArray toNative(const QString& name);
    // Whether the name keeps bytes that only these conversions carry.
    static bool hasRawBytes(const QString& name);
    // The name with every kept byte shown as the replacement character, for messages and matching.
    static QString displayName(const QString& name);
    // Opens the file by the bytes of its name when the name keeps raw bytes, else as the file
    // itself does. A file opened by its bytes forgets its name: the caller names it again before
    // it opens it anew.
    static bool open(QFile& file, QIODevice::OpenMode mode);
    // The names of the folder's entries that keep raw bytes, in the order the folder gives them.
    static QStringList rawEntries(const QString& folder);

    KyFileName() = delete;
};
