#include "fileio/kytextinputfile.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFileInfo>

#include <climits>
#include <cstring>
#include <new>

#include <immintrin.h>
#include <zlib.h>

namespace {

// Room after each buffer's end, so that the scans can read sixteen bytes at a time up to it.
constexpr int kyTextPad = 16;
// Lines up to this length cannot reach the token limit (every token but the last takes a
// separator), so they are split without counting against it.
constexpr int kyTextPlainLength = 2 * KyTextInputFile::maxTokens - 2;

// The first line end (CR or LF) in [from, stop), or stop. Clears plain when a double quote or a
// NUL comes before it: such a line is split byte by byte.
inline const unsigned char* kyTextLineEnd(const unsigned char* from, const unsigned char* stop, bool& plain)
{
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), quote = _mm_set1_epi8('"');
    const __m128i nul = _mm_setzero_si128();
    for (const unsigned char* p = from; p < stop; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned ends = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        unsigned odd = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, nul))));
        if (stop - p < 16) {
            const unsigned inside = (1u << unsigned(stop - p)) - 1;
            ends &= inside;
            odd &= inside;
        }
        if (ends) {
            const unsigned at = unsigned(__builtin_ctz(ends));
            if (odd & ((1u << at) - 1))
                plain = false;
            return p + at;
        }
        if (odd)
            plain = false;
    }
    return stop;
}

} // namespace

KyTextInputFile::KyTextInputFile(const QString& fileName, bool compressed, bool stripQuotes)
    : QFile(fileName)
    , m_compressed(compressed)
    , m_stripQuotes(stripQuotes)
{
}

KyTextInputFile::~KyTextInputFile()
{
    // A file given up while open still ends its progress level, which would otherwise stay open
    // for the rest of the run, and a compressed handle would leak its file and zlib's buffers.
    if (m_open)
        close();
    if (m_gz)
        gzclose(static_cast<gzFile>(m_gz));
    delete[] m_read;
    delete[] m_line;
}

bool KyTextInputFile::open()
{
    if (!m_line) {
        // Zeroed, padding included: the scans read past the bytes in use, never uninitialised ones.
        m_line = new (std::nothrow) char[lineBufferSize + kyTextPad]();
        m_read = new (std::nothrow) unsigned char[readBufferSize + kyTextPad]();
        if (!m_line || !m_read) {
            delete[] m_line;
            delete[] m_read;
            m_line = nullptr;
            m_read = nullptr;
            throw QStringLiteral("Out of Memory");
        }
    }
    m_count = 0;
    m_position = 0;
    m_hasPushed = false;
    m_ended = false;
    m_line[0] = '\0';
    if (m_compressed) {
        if (m_gz)
            gzclose(static_cast<gzFile>(m_gz));
        m_gz = gzopen(QFile::encodeName(fileName()).constData(), "rb");
        if (!m_gz)
            return false;
    } else {
        // Not in text mode: that drops every CR on reading, and a lone CR ends a line here.
        if (!QFile::open(QIODevice::ReadOnly))
            return false;
    }
    m_open = true;
    m_progress = kyApp && kyApp->progressIsActive();
    if (m_progress)
        kyApp->startProgress(QStringLiteral("Reading file %1").arg(KyFileIO::getShortFileName(fileName())),
                             int(qMin<qint64>(size(), INT_MAX)), false, false);
    return true;
}

void KyTextInputFile::close()
{
    if (m_gz) {
        gzclose(static_cast<gzFile>(m_gz));
        m_gz = nullptr;
    }
    QFile::close();
    if (m_open && m_progress && kyApp && kyApp->progressIsActive())
        kyApp->finishProgress();
    m_open = false;
    m_progress = false;
}

bool KyTextInputFile::refill()
{
    int n = 0;
    if (m_gz) {
        n = gzread(static_cast<gzFile>(m_gz), m_read, unsigned(readBufferSize));
        if (n < 0) {
            int code = Z_OK;
            gzerror(static_cast<gzFile>(m_gz), &code);
        }
    } else if (isOpen()) {
        n = int(QFile::read(reinterpret_cast<char*>(m_read), readBufferSize));
    }
    if (n < 1) {
        m_count = 0;
        m_position = 0;
        m_ended = true;
        return false;
    }
    m_count = n;
    m_position = 0;
    if (m_progress && kyApp)
        kyApp->stepProgress(n);
    return true;
}

inline int KyTextInputFile::getch()
{
    if (m_hasPushed) {
        m_hasPushed = false;
        return m_pushed;
    }
    if (m_position >= m_count && !refill())
        return -1;
    return m_read[m_position++];
}

void KyTextInputFile::ungetch(int c)
{
    if (m_position < 1) {
        m_pushed = c;
        m_hasPushed = true;
        return;
    }
    m_read[--m_position] = static_cast<unsigned char>(c);
}

[[gnu::always_inline]] inline int KyTextInputFile::splitPlainLine(int length, char** tokens)
{
    // What tokenize() does to a line without quotes, sixteen bytes at a time: a token starts at a
    // byte that is no blank or tab after one that is (or at the line's start), and the first
    // separator after it becomes its NUL; the other separators stay as they are.
    char* line = m_line;
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    int count = 0;
    unsigned carry = 0;
    for (int base = 0; base < length; base += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + base));
        const unsigned separators = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab))));
        const int left = length - base;
        const unsigned inside = left >= 16 ? 0xffffu : (1u << unsigned(left)) - 1;
        const unsigned word = ~separators & inside;
        const unsigned after = ((word << 1) | carry) & 0xffffu;
        unsigned starts = word & ~after;
        unsigned ends = ~word & after & inside;
        carry = word >> 15;
        for (; starts; starts &= starts - 1)
            tokens[count++] = line + base + __builtin_ctz(starts);
        for (; ends; ends &= ends - 1)
            line[base + __builtin_ctz(ends)] = '\0';
    }
    return count;
}

bool KyTextInputFile::getLine(char** tokens, int& count)
{
    count = 0;
    if (!m_line) {
        return true;
    }
    // Most lines are short: one whose end, and the byte after it, lie in the next block of the
    // buffer goes through one block's scan and copy.
    if (!m_hasPushed && m_count - m_position > 16) [[likely]] {
        const unsigned char* from = m_read + m_position;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned ends = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
        if (ends) {
            const unsigned n = unsigned(__builtin_ctz(ends));
            const unsigned odd = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_setzero_si128()))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_line), bytes);
            m_position += int(n) + (from[n] == '\r' && from[n + 1] == '\n' ? 2 : 1);
            if (!(odd & ((1u << n) - 1))) {
                // The block split from the bytes in hand (see splitPlainLine).
                const unsigned separators = unsigned(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))));
                const unsigned word = ~separators & ((1u << n) - 1);
                unsigned starts = word & ~(word << 1);
                unsigned ends = ~word & (word << 1) & ((1u << n) - 1);
                int found = 0;
                for (; starts; starts &= starts - 1)
                    tokens[found++] = m_line + __builtin_ctz(starts);
                for (; ends; ends &= ends - 1)
                    m_line[__builtin_ctz(ends)] = '\0';
                m_line[n] = '\0';
                count = found;
            } else {
                m_line[n] = '\0';
                count = tokenize(m_line, tokens, m_stripQuotes);
            }
            return true;
        }
    }
    int n = 0;
    int end = -1;
    // No quote, no NUL and no byte given back: the line can be split a block at a time.
    bool plain = true;
    const int limit = lineBufferSize - 1;
    for (;;) {
        if (m_hasPushed) {
            plain = false;
            const int c = getch();
            if (c == '\r' || c == '\n') {
                end = c;
                break;
            }
            m_line[n++] = char(c);
        }
        if (m_position >= m_count && !refill())
            break;
        // Copy up to the next line end, or as much as the line still holds, in one go.
        const unsigned char* from = m_read + m_position;
        const unsigned char* stop = m_read + m_count;
        if (stop - from > limit - n)
            stop = from + (limit - n);
        const unsigned char* p = kyTextLineEnd(from, stop, plain);
        // Sixteen bytes at a time, into the padding at most: the splitter then reads back whole
        // blocks as they were written.
        for (ptrdiff_t k = 0; k < p - from; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_line + n + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
        n += int(p - from);
        m_position += int(p - from);
        if (p < stop) {
            end = *p;
            ++m_position;
            break;
        }
        if (n == limit) {
            // A full line: its line end, if that comes next, still belongs to it.
            const int c = getch();
            if (c == '\r' || c == '\n')
                end = c;
            else if (c >= 0)
                ungetch(c);
            break;
        }
    }
    if (end == '\r') {
        const int c = getch();
        if (c >= 0 && c != '\n')
            ungetch(c);
    }
    // The line's NUL goes in after a block split, whose reads would wait for a single byte
    // written into a block.
    if (plain && n <= kyTextPlainLength) {
        count = splitPlainLine(n, tokens);
        m_line[n] = '\0';
    } else {
        m_line[n] = '\0';
        count = tokenize(m_line, tokens, m_stripQuotes);
    }
    return true;
}

int KyTextInputFile::tokenize(char* line, char** tokens, bool stripQuotes)
{
    int count = 0;
    char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return count;
        char* token = p;
        if (*p == '"') {
            if (stripQuotes) {
                token = ++p;
                while (*p != '"' && *p != '\0')
                    ++p;
            } else {
                // Without stripping, a quoted token runs to the end of the line.
                p += std::strlen(p);
            }
        } else {
            while (*p != ' ' && *p != '\t' && *p != '\0')
                ++p;
        }
        tokens[count++] = token;
        if (*p == '\0' || count == maxTokens)
            return count;
        *p++ = '\0';
    }
}

bool KyTextInputFile::atEnd() const
{
    if (hasBufferedInput())
        return false;
    if (m_ended)
        return true;
    if (m_gz)
        return gzeof(static_cast<gzFile>(m_gz)) == 1;
    // A closed or never opened reader has nothing more to give.
    return !isOpen() || QFile::atEnd();
}

qint64 KyTextInputFile::size() const
{
    return QFileInfo(fileName()).size();
}

QString KyTextInputFile::name() const
{
    return fileName();
}

bool KyTextInputFile::stripQuotes() const
{
    return m_stripQuotes;
}

void KyTextInputFile::setStripQuotes(bool stripQuotes)
{
    m_stripQuotes = stripQuotes;
}
