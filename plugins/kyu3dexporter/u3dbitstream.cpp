/*
 * Turns the fields of a section into bytes through an arithmetic coder that narrows the interval
 * from m_low to m_high and puts out each bit once it is settled. Plain values are split into bytes
 * for writeU8(), while compressed ones go through writeSymbol() with the counts of their context.
 * Both share the interval, the owed bits and the partly filled byte, so the order of calls is the
 * order in the file. flush() must come last, and a stream serves one section, since its totals are
 * not reset.
 */
#include "u3dbitstream.h"

#include "u3dio.h"
#include "u3dstring.h"

#include <cstring>
#include <vector>

namespace {

// The top bit and the second bit of the 16-bit interval bounds.
constexpr quint32 kyHalf = 0x8000;
constexpr quint32 kyQuarter = 0x4000;
// Bytes collect this far before they go to the sink.
constexpr qsizetype kyChunk = 1 << 16;

quint32 reversed8(quint32 v)
{
    // Swaps halves, then pairs, then single bits: 0x01 becomes 0x10, 0x40 and at last 0x80.
    v = ((v & 0xF0) >> 4) | ((v & 0x0F) << 4);
    v = ((v & 0xCC) >> 2) | ((v & 0x33) << 2);
    v = ((v & 0xAA) >> 1) | ((v & 0x55) << 1);
    return v;
}

} // namespace

U3DBitStream::U3DBitStream(U3DIO& sink, bool compressed)
    : m_sink(sink)
    , m_compressed(compressed)
{
}

void U3DBitStream::writeBit(quint32 bit)
{
    m_byte |= (bit & 1u) << m_bits;
    if (++m_bits == 8) {
        m_out.append(char(m_byte));
        m_byte = 0;
        m_bits = 0;
        if (m_out.size() >= kyChunk)
            pass(false);
    }
}

void U3DBitStream::writeBits(quint32 bits, int count)
{
    for (int i = 0; i < count; ++i)
        writeBit(bits >> i);
}

void U3DBitStream::encode(quint32 cumulative, quint32 frequency, quint32 total)
{
    // The upper bound is inclusive, hence the added 1. It must be renewed before the lower one, as
    // both formulas need the old m_low. From 0 to 0xFFFF, a symbol with count 1 of 2 at cumulative
    // 0 gives 0 to 0x7FFF; the loop then puts out a 0 bit and the interval is full again.
    const quint64 range = quint64(m_high) + 1 - m_low;
    m_high = quint32(m_low - 1 + range * (cumulative + frequency) / total);
    m_low = quint32(m_low + range * cumulative / total);
    while ((m_high & kyHalf) == (m_low & kyHalf)) {
        const quint32 bit = m_low >> 15;
        m_high = ((m_high & ~kyHalf) << 1) | 1u;
        m_low = (m_low & ~kyHalf) << 1;
        // The owed bits follow with the opposite value: a 1 with two owed comes out as 1, 0, 0.
        writeBit(bit);
        for (; m_underflow > 0; --m_underflow)
            writeBit(~bit);
    }
    // Low and high straddle the middle closely: widen them and owe the bit.
    while ((m_high & kyQuarter) == 0 && (m_low & kyQuarter) != 0) {
        // Drops the second bit of both bounds: 0x4000 to 0xBFFF widens to 0 to 0xFFFF with one bit
        // owed.
        m_high = ((m_high & (kyQuarter - 1)) << 1) | kyHalf | 1u;
        m_low = (m_low & (kyQuarter - 1)) << 1;
        ++m_underflow;
    }
}

void U3DBitStream::writeU8(quint8 value)
{
    // At rest the equiprobable context puts the byte's bits out unchanged, low bit first.
    if (m_low == 0 && m_high == 0xFFFF && m_underflow == 0) {
        if (m_bits == 0) {
            m_out.append(char(value));
            if (m_out.size() >= kyChunk)
                pass(false);
        } else {
            // The coder is at rest but not on a byte boundary, so the bits are shifted into the
            // open byte.
            writeBits(value, 8);
        }
        return;
    }
    // The coder puts out the highest bit first, so the byte is reversed to bring its low bit out
    // first.
    encode(reversed8(value), 1, 256);
}

void U3DBitStream::writeU16(quint16 value)
{
    // Low byte first; the wider writers build on this, so every number is little-endian.
    writeU8(quint8(value & 0xFF));
    writeU8(quint8(value >> 8));
}

void U3DBitStream::writeU32(quint32 value)
{
    writeU16(quint16(value & 0xFFFF));
    writeU16(quint16(value >> 16));
}

void U3DBitStream::writeU64(quint64 value)
{
    writeU32(quint32(value & 0xFFFFFFFFu));
    writeU32(quint32(value >> 32));
}

void U3DBitStream::writeI16(qint16 value)
{
    writeU16(quint16(value));
}

void U3DBitStream::writeF32(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(bits);
}

void U3DBitStream::writeF64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU64(bits);
}

void U3DBitStream::writeString(const U3DString& value)
{
    const int length = value.length();
    writeU16(quint16(length));
    writeBytes(value.data(), length);
}

void U3DBitStream::writeBytes(const char* bytes, qint64 count)
{
    // Whole bytes can be copied only at rest and on a byte boundary; otherwise each one has to
    // pass the coder.
    if (m_low == 0 && m_high == 0xFFFF && m_underflow == 0 && m_bits == 0) {
        m_out.append(bytes, qsizetype(count));
        if (m_out.size() >= kyChunk)
            pass(false);
        return;
    }
    for (qint64 i = 0; i < count; ++i)
        writeU8(quint8(bytes[i]));
}

void U3DBitStream::writeCompressedU32(quint32 context, quint32 value)
{
    // These cases leave m_wroteCompressed alone, so they do not make flush() add its closing word.
    if (!m_compressed || context == 0 || context >= kyMaxRange) {
        writeU32(value);
        return;
    }
    m_wroteCompressed = true;
    bool escape = false;
    // Symbol 0 is the escape, so values are shifted up by one. The first 5 in a fresh context
    // codes the escape, then follows in plain 32 bits and is counted as symbol 6; the next 5 is
    // coded directly as symbol 6.
    writeSymbol(context, value + 1, escape);
    if (escape) {
        writeU32(value);
        addSymbol(context, value + 1);
    }
}

void U3DBitStream::writeSymbol(quint32 context, quint32 symbol, bool& escape)
{
    escape = false;
    if (context >= kyStaticFull) {
        const quint32 range = context - kyStaticFull;
        // A static context holds the values 0 to range - 1; one beyond it cannot be coded, so the
        // last one stands in and the stream stays readable.
        if (range == 0) {
            escape = true;
            return;
        }
        encode(std::min(symbol - 1, range - 1), 1, range);
        return;
    }
    const U3DSymbolList& counts = m_counts[int(context)];
    const quint32 total = counts.count() > 0 ? m_totals[context] : 1;
    quint32 frequency = symbol < quint32(counts.count()) ? quint32(counts[int(symbol)]) : 0;
    quint32 cumulative = 0;
    if (frequency == 0) {
        symbol = 0;
        frequency = counts.count() > 0 ? quint32(counts[0]) : 1;
    } else {
        for (quint32 s = 0; s < symbol; ++s)
            cumulative += quint32(counts[int(s)]);
    }
    escape = symbol == 0;
    encode(cumulative, frequency, total);
    // Counted after coding, because a reader can update its own counts only once it has decoded
    // the symbol.
    addSymbol(context, symbol);
}

void U3DBitStream::addSymbol(quint32 context, quint32 symbol)
{
    // Larger symbols are not counted, which bounds the table; their values go through the escape
    // each time.
    if (context == 0 || context >= kyStaticFull || symbol >= kyMaxSymbol)
        return;
    U3DSymbolList& counts = m_counts[int(context)];
    if (counts.count() == 0) {
        // A fresh context starts with one escape, matching the count of 1 in 1 that writeSymbol()
        // assumes for an empty list.
        counts.append(short(1));
        m_totals[context] = 1;
    }
    if (symbol >= quint32(counts.count())) {
        // In one step, so that a large symbol costs one growth, not one per count below it.
        const std::vector<short> missing(size_t(int(symbol) + 1 - counts.count()), short(0));
        counts.append(missing.data(), int(missing.size()));
    }
    ++counts[int(symbol)];
    // Keeping the total below this limit leaves it under the coder's smallest interval of more
    // than 0x4000, so a counted symbol gets a slice that is not empty.
    if (++m_totals[context] < quint32(kyMaxCumulative))
        return;
    // Halved, the escape keeps a count, so new symbols can still be coded.
    quint32 total = 0;
    for (int s = 0; s < counts.count(); ++s) {
        // A count of 3 becomes 1 and a count of 1 becomes 0, so a symbol seen once must be escaped
        // again.
        counts[s] = short(counts[s] >> 1);
        if (s == 0)
            ++counts[s];
        total += quint32(counts[s]);
    }
    m_totals[context] = total;
}

void U3DBitStream::pass(bool always)
{
    if (m_out.isEmpty() || (!always && m_out.size() < kyChunk))
        return;
    if (m_good && !m_sink.write(m_out.constData(), m_out.size()))
        m_good = false;
    // Counted even when the sink refused the bytes, so the sizes stay consistent and only isGood()
    // shows the failure.
    m_passed += quint64(m_out.size());
    m_out.resize(0);
}

quint32 U3DBitStream::flush()
{
    // The zero word pushes the interval's remaining state out as bits. Without compressed values
    // the coder is at rest and owes nothing.
    if (m_wroteCompressed)
        writeU32(0);
    if (m_bits > 0) {
        m_out.append(char(m_byte));
        m_byte = 0;
        m_bits = 0;
    }
    // Taken before the padding: a section of 13 bytes gets three zero bytes and still answers 13.
    const quint64 exact = bytesWritten();
    while (bytesWritten() % 4 != 0)
        m_out.append('\0');
    pass(true);
    return quint32(exact);
}
