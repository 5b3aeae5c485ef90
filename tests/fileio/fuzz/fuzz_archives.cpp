// Fuzz target of the archive and XML readers of scripts. Each input is written to a file and
// read as a zip archive (listed, walked and extracted into a folder that holds a link leading out
// of it), as a gzip file (read whole, by lines and by bytes, and expanded) and as an XML document.
// Besides the sanitizers' findings, an input fails when anything is written outside the folder
// the archive is extracted into: after each input the target checks the tree around that folder,
// the folder the link leads to and the work folder itself. A listing longer than the input could
// name, or a gzip expansion that claims success while it leaves no file, fails too.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: what zip -r and gzip make
// of a small tree (when the tools are there), archives whose entries try every way out of their
// folder, one whose checksum is wrong, cut and damaged gzip files, and XML documents.
#include "script/kydomdocument.h"
#include "script/kygzfile.h"
#include "script/kyzipfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdlib>

namespace {

struct KyFuzzPlaces
{
    QString work;    // the work folder: the input file and the tree below
    QString input;   // this process's input file
    QString tree;    // everything the target touches, below the work folder
    QString target;  // the folder archives are extracted into, deep inside the tree
    QString outside; // where the link in the target leads; stays empty
    QString plain;   // what a gzip file expands into
    QStringList before; // what the work folder held besides this process's own
};

KyFuzzPlaces& kyFuzzPlaces()
{
    static KyFuzzPlaces places;
    return places;
}

bool kyFuzzWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An archive of the entries, written by minizip under the names as given.
QByteArray kyFuzzArchive(const QString& folder, const QList<QPair<QByteArray, QByteArray>>& entries, int method)
{
    const QString path = folder + QStringLiteral("/.made.zip");
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return QByteArray();
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        info.external_fa = entry.first.endsWith('/') ? 16 : 0;
        zipOpenNewFileInZip64(zip, entry.first.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                              method ? Z_DEFAULT_COMPRESSION : 0, 0);
        zipWriteInFileInZip(zip, entry.second.constData(), unsigned(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, "comment");
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.remove();
    return bytes;
}

// What an outside tool writes to its standard output; empty when it is not there.
QByteArray kyFuzzTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QString sample = folder + QStringLiteral("/.sample");
    QDir(sample).removeRecursively();
    QDir().mkpath(sample + QStringLiteral("/sub/e"));
    kyFuzzWrite(sample + QStringLiteral("/x.txt"), "x text\n");
    kyFuzzWrite(sample + QStringLiteral("/sub/y.txt"), QByteArray(600, 'y') + "\nend\n");
    int n = 0;
    const auto seed = [&](const char* extension, const QByteArray& bytes) {
        if (!bytes.isEmpty())
            kyFuzzWrite(folder + QStringLiteral("/seed_%1.%2").arg(n++).arg(QLatin1String(extension)), bytes);
    };
    seed("zip", kyFuzzTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-"), QStringLiteral(".")}, sample));
    seed("gz", kyFuzzTool(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("sub/y.txt")}, sample));
    const QByteArray gzip = kyFuzzTool(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("x.txt")}, sample);
    seed("gz", gzip.left(gzip.size() / 2));
    QDir(sample).removeRecursively();

    // Every way out of the folder, each after a good entry, and a link to lead through.
    for (const char* name : {"../x", "a/../../x", "a\\..\\..\\x", "b\\..\\..\\made/x", "/abs/x", "C:/x", "out/f",
                             "out/new/f", "../../../../../../x", "ok/../../../../../x"})
        seed("zip", kyFuzzArchive(folder, {{"good.txt", "good"}, {name, "escaped"}}, Z_DEFLATED));
    seed("zip", kyFuzzArchive(folder, {{"folder/", QByteArray()}, {"folder/file.txt", QByteArray(300, 'f')}}, 0));
    // A stored entry whose checksum is changed in both of its headers.
    QByteArray crc = kyFuzzArchive(folder, {{"first.txt", "first"}, {"checked.txt", "checked data"}}, 0);
    const quint32 sum = quint32(crc32(0, reinterpret_cast<const Bytef*>("checked data"), 12));
    const QByteArray good(reinterpret_cast<const char*>(&sum), 4);
    const quint32 wrong = sum ^ 1;
    crc.replace(good, QByteArray(reinterpret_cast<const char*>(&wrong), 4));
    seed("zip", crc);

    // gzip data made here too, so that seeds exist without the tools.
    QByteArray packed(4096, '\0');
    uLongf packedSize = uLongf(packed.size());
    const QByteArray text = "line one\nline two\r\n" + QByteArray(1500, 'z') + QByteArray("\0after\n", 7);
    z_stream stream = {};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        stream.avail_in = uInt(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packedSize);
        deflate(&stream, Z_FINISH);
        packedSize = stream.total_out;
        deflateEnd(&stream);
        packed.resize(qsizetype(packedSize));
        seed("gz", packed);
        QByteArray damaged = packed;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        seed("gz", damaged);
    }
    seed("xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"entity\">]>\n"
                "<r a=\"1\" xmlns:p=\"urn:p\"><p:e p:x=\"y\">&e;</p:e><![CDATA[cd]]><!--c--><?pi d?>text</r>\n");
    seed("xml", "<a><b></a>");
}

// Everything below folder, links not followed; folders end in "/".
QStringList kyFuzzTree(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        names.append(base.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString()));
    }
    return names;
}

// A fresh target folder holding the link that leads out of it.
void kyFuzzResetTarget()
{
    const KyFuzzPlaces& places = kyFuzzPlaces();
    QDir(places.target).removeRecursively();
    QDir().mkpath(places.target);
    QFile::link(places.outside, places.target + QStringLiteral("/out"));
    QFile::remove(places.plain);
}

// Whether anything was written outside the target folder.
bool kyFuzzStayedInside()
{
    const KyFuzzPlaces& places = kyFuzzPlaces();
    const QString relativeTarget = QDir(places.tree).relativeFilePath(places.target) + QLatin1Char('/');
    for (const QString& name : kyFuzzTree(places.tree)) {
        if (name.startsWith(relativeTarget) || relativeTarget.startsWith(name) || name == QLatin1String("outside/"))
            continue;
        if (name == QFileInfo(places.plain).fileName())
            continue;
        std::fprintf(stderr, "written outside the target folder: %s\n", qPrintable(name));
        return false;
    }
    if (!QFileInfo(places.target + QStringLiteral("/out")).isSymLink() || !kyFuzzTree(places.outside).isEmpty()) {
        std::fprintf(stderr, "written through the link out of the target folder\n");
        return false;
    }
    QStringList work = QDir(places.work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    work.removeAll(QFileInfo(places.input).fileName());
    work.removeAll(QFileInfo(places.tree).fileName());
    if (work != places.before) {
        std::fprintf(stderr, "written into the work folder: %s\n", qPrintable(work.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KyFuzzPlaces& places = kyFuzzPlaces();
    places.input = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("bin"));
    places.work = QFileInfo(places.input).absolutePath();
    places.tree = places.work + QStringLiteral("/tree_%1").arg(qint64(getpid()));
    places.target = places.tree + QStringLiteral("/a/b/c/d/e/target");
    places.outside = places.tree + QStringLiteral("/outside");
    places.plain = places.tree + QStringLiteral("/plain.out");
    // The work folder is this target's own: what earlier runs left goes.
    const QDir work(places.work);
    for (const QString& name : work.entryList({QStringLiteral("tree_*")}, QDir::Dirs | QDir::Hidden))
        QDir(work.filePath(name)).removeRecursively();
    for (const QString& name : work.entryList({QStringLiteral("input_*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (work.filePath(name) != places.input)
            QFile::remove(work.filePath(name));
    places.before = work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    places.before.removeAll(QFileInfo(places.input).fileName());
    QDir().mkpath(places.outside);
    kyFuzzResetTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const KyFuzzPlaces& places = kyFuzzPlaces();
    if (!kyFuzzWriteInput(places.input, data, size))
        return 0;

    KyZipFile zip(places.input);
    if (zip.open(KyZipFile::ReadOnly)) {
        const QStringList names = zip.getFileNames();
        // Each entry takes at least its fixed header.
        if (qsizetype(names.size()) > qsizetype(size / 22) + 1)
            std::abort();
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            zip.getCurrentFileName();
            zip.getCurrentFileComment();
        }
        if (!names.isEmpty())
            zip.locateFile(names.last());
        zip.getNumEntries();
        zip.getGlobalComment();
        zip.close();
    }
    zip.extractAll(places.target);
    if (!kyFuzzStayedInside())
        std::abort();

    KyGZFile gz(places.input);
    if (gz.open(KyGZFile::ReadOnly)) {
        gz.readByte();
        gz.readLine();
        gz.readLines();
        gz.close();
    }
    if (gz.open(KyGZFile::ReadOnly)) {
        gz.read();
        gz.eof();
        gz.close();
    }
    if (gz.unzip(places.plain) != QFileInfo::exists(places.plain))
        std::abort();
    if (!kyFuzzStayedInside())
        std::abort();
    kyFuzzResetTarget();

    KyDomDocument document;
    if (document.loadContent(places.input))
        document.toString();
    return 0;
}
