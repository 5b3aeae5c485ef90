#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

// The one rule for text files: what the system writes is UTF-8; what it reads is UTF-8 when the
// bytes are valid UTF-8 and Latin-1 otherwise, so 8-bit files of older installations still read
// as they were written. Every reader of text files decodes through here.
class KYCORE_EXPORT KyTextCodec
{
public:
    // A leading UTF-8 byte-order mark is dropped. Zero bytes are kept: a caller that stops at
    // the first one cuts the bytes before decoding.
    static QString decode(QByteArrayView bytes);
    static QByteArray encode(const QString& text);
    // The 8-bit form of text that binary formats and indexes keep, text.size() bytes into out:
    // Latin-1, each unit beyond it as '?'.
    static void toLatin1(QStringView text, char* out);
};
