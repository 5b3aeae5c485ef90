/*
 * Converts between script strings and raw bytes, one Latin-1 character to a byte, and trims or
 * nulls text for scripts. It keeps no state: the flag that remembers a warning is the caller's.
 */
#include "script/kyscripttext.h"

#include <QtCore/QtDebug>

#include <algorithm>
#include <cstring>

QString KyScriptText::fromBytes(const char* data, qsizetype size)
{
    if (!data || size <= 0)
        return QString(QLatin1String(""));
    // The bytes 61 62 00 63 (hex) give "ab", as size drops from 4 to 2.
    const void* zero = std::memchr(data, 0, size_t(size));
    if (zero)
        size = static_cast<const char*>(zero) - data;
    return QString::fromLatin1(data, size);
}

QString KyScriptText::fromBytes(const QByteArray& bytes)
{
    return fromBytes(bytes.constData(), bytes.size());
}

QByteArray KyScriptText::toBytes(const QString& text, const QString& target, bool* warned)
{
    // Once the flag is set the scan is skipped. A null flag means no warning, while the conversion
    // stays the same.
    if (warned && !*warned) {
        const bool lossy = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xff; });
        if (lossy) {
            *warned = true;
            qWarning("Characters outside Latin-1 were written as \"?\" to %s", qPrintable(target));
        }
    }
    return text.toLatin1();
}

QString KyScriptText::leftOf(const QString& text, int length)
{
    if (length < 1 || length >= text.size())
        return text;
    return text.left(length);
}

QJSValue KyScriptText::nullable(const QString& text)
{
    if (text.isNull())
        return QJSValue(QJSValue::NullValue);
    return QJSValue(text);
}
