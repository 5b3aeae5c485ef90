#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QFile>
#include <QtCore/QString>

// Reads a line-oriented text file, plain or gzip-compressed, one line at a time and splits each
// line into tokens separated by blanks and tabs, with double-quoted tokens. The Poser-format and
// OBJ readers parse through it. Tokens point into the reader's own line buffer, so reading
// allocates nothing per line or token; they stay valid until the next getLine(). It knows no
// comments or keywords: those are the readers' business.
//
// CR, LF and CR LF each end a line. A line longer than the buffer's 2047 bytes goes on as the next
// line; a line of more than 256 tokens leaves the rest of it in the last one. A read error or a
// damaged compressed stream ends the input like the end of the file.
class KYCORE_EXPORT KyTextInputFile : public QFile
{
public:
    static constexpr int maxTokens = 256;
    static constexpr int lineBufferSize = 2048;
    static constexpr int readBufferSize = 1023;

    KyTextInputFile(const QString& fileName, bool compressed, bool stripQuotes);
    ~KyTextInputFile() override;
    KyTextInputFile(const KyTextInputFile&) = delete;
    KyTextInputFile& operator=(const KyTextInputFile&) = delete;

    // False when the file cannot be opened. While a progress display runs, opens a nested level
    // over the file's size that close() finishes.
    bool open();
    void close() override;

    // tokens must have room for maxTokens pointers. Always true; at the end it yields lines of no
    // tokens, so the caller asks atEnd().
    bool getLine(char** tokens, int& count);
    bool atEnd() const override;
    // Bytes read from the file still wait in the buffer, so atEnd() is false: a reader's line loop
    // asks this in line before it asks the file.
    bool hasBufferedInput() const { return m_hasPushed || m_position < m_count; }

    // The size on disk (the compressed size of a compressed file).
    qint64 size() const override;
    QString name() const;

    bool stripQuotes() const;
    void setStripQuotes(bool stripQuotes);

    // Splits a NUL-terminated line in place exactly as getLine() does; readers that hold a whole
    // text in memory cut their lines with it. tokens must have room for maxTokens pointers.
    static int tokenize(char* line, char** tokens, bool stripQuotes);

private:
    // tokenize() of the line buffer's first length bytes, for a line without quotes or NULs that
    // cannot reach the token limit.
    int splitPlainLine(int length, char** tokens);
    int getch();
    void ungetch(int c);
    // Refills the read buffer; false at the end or on a read error.
    bool refill();

    bool m_compressed;
    bool m_stripQuotes;
    bool m_open = false;
    bool m_progress = false;
    // zlib's gzFile, kept opaque so that this header needs no zlib.
    void* m_gz = nullptr;
    unsigned char* m_read = nullptr;
    char* m_line = nullptr;
    int m_count = 0;
    int m_position = 0;
    int m_pushed = 0;
    bool m_hasPushed = false;
    // A refill found nothing more: a damaged stream may never report its end itself.
    bool m_ended = false;
};
