#pragma once

#include "u3dtlist.h"

#include <QtCore/QByteArray>

class QString;

// 8-bit characters and the terminating NUL that the count includes, so an empty string counts 1.
// Text from the scene is held as UTF-8, the encoding the file's header declares.
class U3DString : public U3DTList<char>
{
public:
    U3DString();
    explicit U3DString(const QByteArray& bytes);
    explicit U3DString(const QString& text);

    // The characters without the NUL.
    int length() const { return count() > 0 ? count() - 1 : 0; }
    QByteArray toByteArray() const;
    bool operator==(const U3DString& other) const { return toByteArray() == other.toByteArray(); }
};
