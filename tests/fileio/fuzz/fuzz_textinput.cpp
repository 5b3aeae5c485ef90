// Fuzz target of the text input file. Each input is written to a file and read to its end as
// plain text and as a compressed file, with quotes stripped or kept as its first byte says.
// Besides the sanitizers' findings (a read past the line buffer or the token slots), an input
// fails when a line has more tokens than there are slots, a token runs past the line buffer, or
// a plain file yields more lines than it has bytes: the reader must always come to its end.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: Poser-like text with every
// kind of line end and quoting, and its gzip form.
#include "fileio/kytextinputfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray text = "version\r\n\t{\n\tnumber 4.01\n\t}\rname \"Right Thigh\" 3\n\"\"\t\"open quote\n"
                            "f 1/1 2/2 3/3\n\n \t \n" + QByteArray(3000, 'x') + "\r\n" + QByteArray("a\0b c\n", 6);
    QFile plain(folder + QStringLiteral("/seed_plain.cr2"));
    if (plain.open(QIODevice::WriteOnly))
        plain.write(QByteArray(1, '\1') + text);
    gzFile gz = gzopen(QFile::encodeName(folder + QStringLiteral("/seed_compressed.crz")).constData(), "wb");
    if (gz) {
        gzwrite(gz, text.constData(), unsigned(text.size()));
        gzclose(gz);
    }
}

// Reads the file to its end; false when the reader broke one of its promises.
bool kyFuzzRead(const QString& path, bool compressed, bool stripQuotes, size_t size)
{
    KyTextInputFile file(path, compressed, stripQuotes);
    if (!file.open())
        return true;
    char* tokens[KyTextInputFile::maxTokens + 1];
    tokens[KyTextInputFile::maxTokens] = nullptr;
    // Each line but the last consumes at least one byte of the plain file; a compressed input of
    // the fuzzer's sizes inflates to a few megabytes at the most.
    const size_t limit = compressed ? 64u * 1024 * 1024 : size + 2;
    size_t lines = 0;
    bool sound = true;
    while (!file.atEnd() && sound) {
        int count = -1;
        file.getLine(tokens, count);
        if (count < 0 || count > KyTextInputFile::maxTokens || tokens[KyTextInputFile::maxTokens])
            sound = false;
        for (int i = 0; i < count && sound; ++i)
            sound = std::strlen(tokens[i]) < size_t(KyTextInputFile::lineBufferSize);
        if (++lines > limit)
            sound = false;
    }
    file.close();
    return sound;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("txt"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    const bool stripQuotes = size > 0 && (data[0] & 1);
    if (!kyFuzzRead(path, false, stripQuotes, size) || !kyFuzzRead(path, true, !stripQuotes, size))
        std::abort();
    return 0;
}
