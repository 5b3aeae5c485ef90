#pragma once

#include "u3dsymboltable.h"

#include <QtCore/QByteArray>

class U3DIO;
class U3DString;

// The fields of one block section, coded as ECMA-363 codes them: every byte through the
// arithmetic coder in the equiprobable 8-bit context, compressed values in adaptive or static
// contexts. The bits collect least significant first and reach the sink in chunks.
class U3DBitStream : public U3D
{
public:
    U3DBitStream(U3DIO& sink, bool compressed);

    void writeU8(quint8 value);
    void writeU16(quint16 value);
    void writeU32(quint32 value);
    void writeU64(quint64 value);
    void writeI16(qint16 value);
    void writeF32(float value);
    void writeF64(double value);
    void writeString(const U3DString& value);
    void writeBytes(const char* bytes, qint64 count);
    void writeCompressedU32(quint32 context, quint32 value);

    // Ends the section: the coder's flush when a compressed value was written, then the last
    // bits padded to four bytes. Answers the section's size without that padding.
    quint32 flush();
    // The bytes the section holds so far, whole bytes only.
    quint64 bytesWritten() const { return m_passed + quint64(m_out.size()); }
    // False once the sink refused bytes; nothing more reaches it then.
    bool isGood() const { return m_good; }

    static constexpr quint32 kyStaticFull = 1024;
    static constexpr quint32 kyMaxRange = kyStaticFull + 0x3FFF;
    static constexpr int kyMaxCumulative = 8191;
    static constexpr quint32 kyMaxSymbol = 65535;

private:
    void writeSymbol(quint32 context, quint32 symbol, bool& escape);
    void encode(quint32 cumulative, quint32 frequency, quint32 total);
    void writeBit(quint32 bit);
    void writeBits(quint32 bits, int count);
    void addSymbol(quint32 context, quint32 symbol);
    void pass(bool always);

    U3DIO& m_sink;
    bool m_compressed;
    bool m_wroteCompressed = false;
    bool m_good = true;
    QByteArray m_out;
    quint32 m_byte = 0;
    int m_bits = 0;
    quint64 m_passed = 0;
    quint32 m_high = 0xFFFF;
    quint32 m_low = 0;
    quint32 m_underflow = 0;
    U3DSymbolTable m_counts;
    // The sum of each adaptive context's counts.
    quint32 m_totals[U3DSymbolTable::kyContexts] = {};
};
