#pragma once

#include <QtCore/QByteArray>

// The transfers of the file bindings: bytes move piece by piece from a reader to a writer. No
// script sees the pieces, so they are large.
class KyScriptCopy
{
public:
    static constexpr int pieceSize = 256 * 1024;

    // Calls read(buffer, size) until it gives 0 and hands each piece to write(data, size); false as
    // soon as read gives less than 0 or write refuses a piece.
    template <typename Read, typename Write>
    static bool run(Read&& read, Write&& write)
    {
        QByteArray buffer(pieceSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = read(buffer.data(), buffer.size());
            if (n == 0)
                return true;
            if (n < 0 || !write(buffer.constData(), n))
                return false;
        }
    }
};
