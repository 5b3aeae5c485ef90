#include "fileio/kytextinputfile.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFileInfo>

#include <climits>
#include <cstring>
#include <new>

#include <zlib.h>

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
        m_line = new (std::nothrow) char[lineBufferSize];
        m_read = new (std::nothrow) unsigned char[readBufferSize];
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

bool KyTextInputFile::getLine(char** tokens, int& count)
{
    count = 0;
    if (!m_line) {
        return true;
    }
    int n = 0;
    int end = -1;
    const int limit = lineBufferSize - 1;
    for (;;) {
        if (m_hasPushed) {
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
        const unsigned char* p = from;
        while (p < stop && *p != '\n' && *p != '\r')
            ++p;
        std::memcpy(m_line + n, from, size_t(p - from));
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
    m_line[n] = '\0';
    if (end == '\r') {
        const int c = getch();
        if (c >= 0 && c != '\n')
            ungetch(c);
    }
    count = tokenize(m_line, tokens, m_stripQuotes);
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
    if (m_hasPushed || m_position < m_count)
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
