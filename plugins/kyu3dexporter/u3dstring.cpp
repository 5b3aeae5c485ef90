/*
 * Builds strings that end in one NUL whichever constructor is used, which length() relies on when
 * it subtracts 1.
 */
#include "u3dstring.h"

#include <QtCore/QString>

U3DString::U3DString()
{
    append('\0');
}

U3DString::U3DString(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        append(bytes.constData(), int(bytes.size()));
    append('\0');
}

U3DString::U3DString(const QString& text)
    : U3DString(text.toUtf8())
{
}

QByteArray U3DString::toByteArray() const
{
    return QByteArray(data(), length());
}
