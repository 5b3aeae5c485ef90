// Fuzz target of the script's readers. Each input is read twice: as a text script (Latin-1 up to
// the first zero byte, its header's version and type, and the rewrites of older code), and, after
// its first byte, as the payload of the script's section 16 or 17 (the first byte's low bit
// chooses) in a native file around it. Besides the sanitizers' findings, an input fails when one
// allocation is larger than the most a script's text inflates to: 128 times the input and a
// megabyte besides.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: the sections that the writer
// makes of plain, enciphered and empty code, and text scripts of older versions.
#include "fileio/kyoutfile.h"
#include "general/kyscript.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include "kyfuzzstart.h"

#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool kyFuzzWatching = false;
size_t kyFuzzLargest = 0;

void kyFuzzOnMalloc(const volatile void*, size_t size)
{
    if (kyFuzzWatching && size > kyFuzzLargest)
        kyFuzzLargest = size;
}

void kyFuzzOnFree(const volatile void*)
{
}

QString& kyFuzzTextPath()
{
    static QString path;
    return path;
}

QString& kyFuzzBinaryPath()
{
    static QString path;
    return path;
}

// The native header without file information, ended by the end mark.
QByteArray kyFuzzHeader()
{
    QByteArray header("KAVB");
    header.resize(16);
    qToLittleEndian(quint32(0x02000010), header.data() + 4);
    qToLittleEndian(quint32(0), header.data() + 8);
    qToLittleEndian(quint32(0xffffffff), header.data() + 12);
    return header;
}

QByteArray kyFuzzReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void kyFuzzWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The selector byte and the payload of the script section the writer made.
void kyFuzzSeedFromWriter(const QString& folder, const QString& name, const QString& code, KyScript::ScriptFileMode mode)
{
    KyScript script;
    script.setCode(code);
    const QString file = folder + QStringLiteral("/") + name + QStringLiteral(".ksb");
    if (script.saveToFile(file, mode) != 0)
        return;
    const QByteArray bytes = kyFuzzReadFile(file);
    QFile::remove(file);
    const qsizetype end = bytes.indexOf(QByteArray(4, char(0xff)));
    if (end < 0 || bytes.size() < end + 10)
        return;
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + end + 4);
    const qint16 id = qFromLittleEndian<qint16>(bytes.constData() + end + 8);
    if (length < 2 || end + 8 + qsizetype(length) > bytes.size())
        return;
    const QByteArray payload = bytes.mid(end + 10, length - 2);
    kyFuzzWriteFile(folder + QStringLiteral("/") + name + QStringLiteral(".seed"), QByteArray(1, char(id == 17 ? 1 : 0)) + payload);
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QString code = QStringLiteral("// KAV Studio version 0.9.23.255 filetype Light Preset\n\n"
                                        "x.setValue(1, true); MessageBox.Ok; new ColorA(1); KyLight; 'Cast Shadows';\n");
    kyFuzzSeedFromWriter(folder, QStringLiteral("plain"), code, KyScript::KAVScriptFile);
    kyFuzzSeedFromWriter(folder, QStringLiteral("sealed"), code, KyScript::EncKAVScriptFile);
    kyFuzzSeedFromWriter(folder, QStringLiteral("empty"), QString(), KyScript::KAVScriptFile);
    kyFuzzWriteFile(folder + QStringLiteral("/text.seed"), QByteArray(1, '\0') + code.toLatin1());
    kyFuzzWriteFile(folder + QStringLiteral("/versions.seed"),
                    "\x02// KAV Studio version 1..2.x.4.5.6.7.8.9.10.11 filetype \tsetValue(a,false) setValue(");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString base = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ks"));
    kyFuzzTextPath() = base;
    kyFuzzBinaryPath() = base + QStringLiteral("b");
    __sanitizer_install_malloc_and_free_hooks(kyFuzzOnMalloc, kyFuzzOnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    kyFuzzWriteFile(kyFuzzTextPath(), input);
    QByteArray file = kyFuzzHeader();
    if (size > 0) {
        const QByteArray payload = input.mid(1);
        QByteArray frame(6, '\0');
        qToLittleEndian(quint32(payload.size() + 2), frame.data());
        qToLittleEndian(qint16((data[0] & 1) ? 17 : 16), frame.data() + 4);
        file += frame + payload;
    }
    kyFuzzWriteFile(kyFuzzBinaryPath(), file);

    kyFuzzLargest = 0;
    kyFuzzWatching = true;
    {
        KyScript text;
        text.loadFromFile(kyFuzzTextPath());
        KyScript binary;
        binary.loadFromFile(kyFuzzBinaryPath());
    }
    kyFuzzWatching = false;

    const size_t limit = 128 * size + (size_t(1) << 20);
    if (kyFuzzLargest > limit) {
        std::fprintf(stderr, "One allocation of %zu bytes for an input of %zu bytes\n", kyFuzzLargest, size);
        std::abort();
    }
    return 0;
}
