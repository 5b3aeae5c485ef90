#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtQml/QJSValue>

// The byte channel through which scripts read and write files, gzip streams and processes. Bytes
// become text one Latin-1 character each, up to the first zero byte; text goes out as Latin-1,
// since scripts use it to carry bytes.
class KYCORE_EXPORT KyScriptText
{
public:
    // The text of size bytes, cut at the first zero byte.
    static QString fromBytes(const char* data, qsizetype size);
    static QString fromBytes(const QByteArray& bytes);
    // The Latin-1 bytes of text. A character outside Latin-1 becomes "?"; the first time that
    // happens for a target (*warned not yet set), one warning names the target, so that a loss
    // is never silent and never floods the log.
    static QByteArray toBytes(const QString& text, const QString& target, bool* warned);
    // The first length characters of text; a length below 1 or beyond the text means all of it.
    static QString leftOf(const QString& text, int length);
    // A text a script sees as null when it is the null string, else as the string.
    static QJSValue nullable(const QString& text);
};
