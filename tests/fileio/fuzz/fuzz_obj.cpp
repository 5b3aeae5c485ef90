// Fuzz target of the OBJ importer's readers in a core without interface. The input's first byte
// picks what the rest is read as: an OBJ file on one thread, the same cut into pieces of a few
// bytes on four threads (both readings must give the same mesh), a compressed OBJ file, a
// material library of an OBJ file that uses some materials, statements read from an open file
// up to a closing brace, or a binary morph file with a few requests. Besides the sanitizers'
// findings an input fails when the two readings of one text differ.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there.
#include "kyobjimporter.h"
#include "kypz3binmorph.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "fileio/kytextinputfile.h"
#include "rigging/kymorph.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzcore.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Set once by LLVMFuzzerInitialize, then read for each input. File names inside the folder are
// fixed, so one input's files overwrite those of the input before.
QString& kyFuzzHome()
{
    static QString folder;
    return folder;
}

// The first byte of each seed is the selector that LLVMFuzzerTestOneInput takes off, so the six
// seeds start in cases 0 to 5, in that order. A new case needs a seed with its own leading byte.
void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    // Literals with NUL bytes inside: their whole length.
#define KY_FUZZ_SEED(text) QByteArray(text, sizeof(text) - 1)
    // The explicit length matters from the first byte: seed 0 begins with a NUL, so a constructor
    // that stops at the terminator would make it empty.
    const QByteArray seeds[] = {
        KY_FUZZ_SEED("\x00v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0 0\nvt 1 1\ng a b\nusemtl m\nf 1/1 2/2 3/3\nf -1 -2 -3\n"),
        KY_FUZZ_SEED("\x01mtllib x.mtl\nv 1e3 -2.5 +3\nv 1\nvt 0.5\nf 1 2 \\\n3 4\ng\nf 1//1 2//1 3//1\n}\nv 0 0 0\n"),
        KY_FUZZ_SEED("\x02# compressed\r\nv 0 0 0\r\nv 1 0 0\rv 0 1 0\nf 1 2 3\n"),
        KY_FUZZ_SEED("\x03newmtl skin\nKd 1 0.5 0\nKa 1 1\nNs 96\nd 0.5\nTr 0.2\nmap_Bump -bm 1 b.png\n"
                     "map_Kd \"a b.png\"\nnewmtl hair\nKm 2\n"),
        KY_FUZZ_SEED("\x04{\nnumbVerts 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n}\n"),
        KY_FUZZ_SEED("\x05PZMD\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0\1\5smile\4head\0\0\0\0\0\0\0\x27\0\0\0\1\0\0\0\x0c"
                     "\x3c\x23\xd7\x0a\0\0\0\0\xbf\0\0\0"),
    };
#undef KY_FUZZ_SEED
    int i = 0;
    for (const QByteArray& seed : seeds) {
        QFile f(folder + QStringLiteral("/seed_%1").arg(i++));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed);
    }
    // A whole file of zero bytes, read on one thread.
    QFile zeros(folder + QStringLiteral("/seed_zeros"));
    // The first zero is used up as the selector for case 0; the other 8191 are the text, which
    // that case reads on one thread and again on four.
    if (zeros.open(QIODevice::WriteOnly))
        zeros.write(QByteArray(8192, '\0'));
}

// False means the file could not be made, and the callers then skip the input instead of reporting
// a finding.
bool kyFuzzWrite(const QString& path, const QByteArray& text, bool compressed)
{
    if (!compressed)
        return kyFuzzWriteInput(path, reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb1");
    if (!gz)
        return false;
    if (!text.isEmpty())
        gzwrite(gz, text.constData(), unsigned(text.size()));
    gzclose(gz);
    return true;
}

// The mesh of a shape as plain values, for comparing two readings.
QByteArray kyFuzzDump(const KyShape* shape)
{
    // Stays empty for a null shape or one without a polygon mesh, so two readings that both yield
    // nothing compare as equal.
    QByteArray dump;
    const auto* polyShape = qobject_cast<const KyPolyShape*>(shape);
    const KyPolyMesh* mesh = polyShape ? polyShape->getPolyMesh() : nullptr;
    if (!mesh)
        return dump;
    // The count is widened before the multiplication, so the byte length is not computed in int.
    // Three vertices add 36 bytes.
    dump.append(reinterpret_cast<const char*>(mesh->getVerticesPtr()), qsizetype(mesh->getNumVertices()) * 12);
    if (const KyMap* uvs = mesh->getUVs(); uvs && uvs->getPnt2ArrayPtr())
        dump.append(reinterpret_cast<const char*>(uvs->getPnt2ArrayPtr()), qsizetype(uvs->getNumValues()) * 8);
    for (int i = 0; i < mesh->getNumTris(); ++i) {
        const KyTriangle t = mesh->getTri(i);
        dump.append(reinterpret_cast<const char*>(&t), sizeof t);
    }
    for (int i = 0; i < mesh->getNumQuads(); ++i) {
        const KyQuad q = mesh->getQuad(i);
        dump.append(reinterpret_cast<const char*>(&q), sizeof q);
    }
    for (int i = 0; i < mesh->getNumPolys(); ++i) {
        const KyPolygon p = mesh->getPoly(i);
        // The edges are copied by content; the bytes of p itself could hold an address, which
        // would differ between two equal meshes.
        dump.append(reinterpret_cast<const char*>(p.edges), qsizetype(p.numEdges) * qsizetype(sizeof(KyHalfEdge)));
        dump.append(char(p.material));
    }
    for (int g = 0; g < mesh->getNumFaceGroups(); ++g) {
        const KyFaceGroup* group = mesh->getFaceGroup(g);
        // A group adds its name and face count but not which faces it holds: "a" with two faces
        // adds a, NUL, 2.
        dump += group->objectName().toUtf8() + '\0' + QByteArray::number(group->getNumFaces());
    }
    // The NUL after each name keeps the lists "ab", "c" and "a", "bc" apart. Materials are
    // compared by name and order only.
    for (int m = 0; m < shape->getNumMaterials(); ++m)
        dump += shape->getMaterial(m)->objectName().toUtf8() + '\0';
    return dump;
}

// The importer's result code is ignored, because a refused file is no finding. The caller owns
// whatever shape was made, or gets null.
std::unique_ptr<KyShape> kyFuzzRead(const QString& path, int threads, qint64 piece)
{
    KyObjImporter importer;
    importer.setReadThreads(threads, piece);
    KyFileIOSettings options;
    importer.getDefaultOptions(options);
    KyShape* shape = nullptr;
    importer.readShapeFile(path, &shape, options);
    return std::unique_ptr<KyShape>(shape);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "objhome", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("obj"));
    // The path returned by kyFuzzStart is not used, as the cases need several files with different
    // extensions. The folder has to exist before the first input, or every write fails and the
    // inputs are skipped.
    kyFuzzHome() = home + QStringLiteral("/obj");
    QDir().mkpath(kyFuzzHome());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The remainder lets any byte pick a case: 'v' is 118, which gives 4. An empty input becomes
    // case 0 with empty text, and the size checks below keep size - 1 from wrapping round.
    const int kind = size ? data[0] % 6 : 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), qsizetype(size ? size - 1 : 0));
    // The requests are shared by the whole process, so those left by an earlier input are dropped
    // before this one runs.
    KyMessageService::clearRequests();
    const QString folder = kyFuzzHome();
    switch (kind) {
    case 0:
    case 1: {
        const QString path = folder + QStringLiteral("/in.obj");
        if (!kyFuzzWrite(path, text, false))
            return 0;
        const std::unique_ptr<KyShape> one = kyFuzzRead(path, 1, 1);
        // Cases 0 and 1 differ only here, in pieces of 1 or 16 bytes. Such small pieces put cuts
        // inside statements and numbers, where joining the threads' results is hardest.
        const std::unique_ptr<KyShape> many = kyFuzzRead(path, 4, kind == 0 ? 1 : 16);
        if (kyFuzzDump(one.get()) != kyFuzzDump(many.get())) {
            std::fprintf(stderr, "The reading on four threads differs from the reading on one\n");
            std::abort();
        }
        QFile::remove(path);
        return 0;
    }
    case 2: {
        const QString path = folder + QStringLiteral("/in.obz");
        // The input is compressed here rather than taken as a gzip stream, so mutations reach the
        // OBJ text instead of failing in decompression. The returned shape is freed at once.
        if (kyFuzzWrite(path, text, true))
            kyFuzzRead(path, 0, 1 << 20);
        QFile::remove(path);
        return 0;
    }
    case 3: {
        const QString library = folder + QStringLiteral("/lib.mtl");
        const QString path = folder + QStringLiteral("/uses.obj");
        // The fixed OBJ file uses skin and hair, the names in the library seed, and gives each a
        // face, so both materials are in use when the library is read.
        if (!kyFuzzWrite(library, text, false)
            || !kyFuzzWrite(path, "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\nusemtl hair\nf 1 2 3\n",
                            false))
            return 0;
        kyFuzzRead(path, 1, 1 << 20);
        QFile::remove(library);
        return 0;
    }
    case 4: {
        const QString path = folder + QStringLiteral("/inline.pz3");
        if (!kyFuzzWrite(path, text, false))
            return 0;
        KyTextInputFile file(path, false, true);
        if (file.open()) {
            KyObjImporter importer;
            KyFileIOSettings options;
            importer.getDefaultOptions(options);
            KyShape* shape = nullptr;
            int line = 0;
            // The importer works on a file the caller has opened and will close, and the shape it
            // hands back is the caller's to delete; it stays null if none was made.
            importer.readObj(&file, &shape, line, options);
            delete shape;
            file.close();
        }
        QFile::remove(path);
        return 0;
    }
    // Only remainder 5 gets here. The seed holds a morph "smile" for "head", so the first request
    // matches it, while the empty name and "frown" ask for entries it lacks. All three go to one
    // reader, so later requests meet the state left by earlier ones.
    default: {
        const QString path = folder + QStringLiteral("/in.pmd");
        if (!kyFuzzWrite(path, text, false))
            return 0;
        KyPz3BinMorph binary(path);
        KyNode node;
        node.setObjectName(QStringLiteral("head"));
        for (const char* name : {"smile", "", "frown"}) {
            KyMorph morph;
            morph.setObjectName(QString::fromLatin1(name));
            binary.loadDeltas(&morph, &node);
        }
        QFile::remove(path);
        return 0;
    }
    }
}
