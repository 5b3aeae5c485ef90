#pragma once

#include "u3dstringlist.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QtGlobal>

class U3DBlock;
class U3DHeaderBlock;
class U3DIO;

// The blocks of one file in their two sections, the registry that keeps their names unique, and
// the writer that frames, sizes and codes them. Owns every block added to it.
class U3DFile : public U3D
{
public:
    static constexpr unsigned int kyWriteFailed = 0x62;

    U3DFile();
    virtual ~U3DFile();
    U3DFile(const U3DFile&) = delete;
    U3DFile& operator=(const U3DFile&) = delete;

    U3DHeaderBlock* getHeader() const { return m_header; }
    // The file owns the block from the call on, also when the call throws.
    void addDeclaration(U3DBlock* block);
    void addContinuation(U3DBlock* block);
    // The name itself when free, else name_1, name_2, ...; the result is taken.
    U3DString makeUniqueName(const U3DString& name);
    U3DString makeUniqueName(const QString& name);

    // 0, or 0x62 once the sink refuses a write or a seek.
    unsigned int write(U3DIO& io);

private:
    bool writeBlock(U3DIO& io, U3DBlock* block, quint64& fullSize);

    U3DHeaderBlock* m_header;
    U3DBlock* m_declarations = nullptr;
    U3DBlock* m_lastDeclaration = nullptr;
    U3DBlock* m_continuations = nullptr;
    U3DBlock* m_lastContinuation = nullptr;
    quint32 m_nextPriority = 1;
    // The names taken, byte for byte. A figure's bones share material names, so a shader name
    // probes many suffixes: each probe is a look-up, not a scan of every name so far.
    QSet<QByteArray> m_taken;
    bool m_compressed = true;
};
