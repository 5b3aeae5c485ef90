#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

// Files whose format allows several top-level elements (help files, scale presets) are no
// well-formed XML documents; they are read as the content of one root of the reader's own.
class KYCORE_EXPORT KyXmlFragments
{
public:
    // The decoded text without its own XML declaration, inside an element named root.
    static QString asOneDocument(QByteArrayView bytes, QStringView root);
};
