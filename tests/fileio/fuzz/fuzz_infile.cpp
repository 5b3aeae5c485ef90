// Fuzz target of the native reader. Each input is written to a file, opened and read into a root
// that reads every kind of value and follows every pointer, and then loaded as a storable's own
// file. Besides the sanitizers' findings, an input fails when one allocation is larger than a
// small multiple of the input: counts read from a file must be checked before they are used.
//
// With KY_FUZZ_SEED_DIR set, the first thing the target does is to write seed files with the
// writer into that folder, so the corpus starts from well-formed files.
//
// Each input is also loaded as the own file of a map, a vertex map and a vertex mesh (the
// geometry storables), whose counts and indices come from the file as well.

#include "base/kybase.h"
#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "base/kymatrix3.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kystorable.h"
#include "base/kytclassfactory.h"
#include "base/kytimerange.h"
#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include "kyfuzzstart.h"

#include <sanitizer/allocator_interface.h>

// The toolkit's object hooks (its private qhooks_p.h), through which the target sees every object
// the reader makes.
namespace QHooks {
enum HookIndex { AddQObject = 3, RemoveQObject = 4 };
}
extern quintptr Q_CORE_EXPORT qtHookData[];

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <cstdlib>
#include <vector>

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

// Every object made while an input is read, through the toolkit's object hooks: a definition may
// make a storable of any class the core knows (a map), which nobody takes.
QSet<QObject*>& kyFuzzObjects()
{
    static QSet<QObject*> objects;
    return objects;
}

void kyFuzzObjectAdded(QObject* object)
{
    if (kyFuzzWatching)
        kyFuzzObjects().insert(object);
}

void kyFuzzObjectRemoved(QObject* object)
{
    kyFuzzObjects().remove(object);
}

void kyFuzzReleaseUnownedStorables()
{
    const QList<QObject*> objects = kyFuzzObjects().values();
    for (QObject* object : objects) {
        // One storable's release may take others with it.
        if (!kyFuzzObjects().contains(object))
            continue;
        auto* storable = qobject_cast<KyStorable*>(object);
        if (storable && storable->getRefCount() == 0) {
            storable->ref();
            storable->unref();
        }
    }
    kyFuzzObjects().clear();
}

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

} // namespace

class KyFuzzStorable;

// Reads a section as the kind its id selects, like the classes of the system read theirs: array
// counts come from the file and are checked against the section before anything is allocated.
class KyFuzzNode : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyFuzzNode() { live().insert(this); }
    ~KyFuzzNode() override { live().remove(this); }

    static QSet<KyFuzzNode*>& live()
    {
        static QSet<KyFuzzNode*> nodes;
        return nodes;
    }

    QList<KyTSharedPointer<KyStorable>> storables;
    QList<KyBase*> targets;
    // What the writer of the seeds puts in.
    QList<const KyBase*> references;

    void loadSection(KyInFile* file, short sectionId) override { readKind(file, sectionId); }

    static void readKind(KyInFile* file, short sectionId)
    {
        char c;
        unsigned char uc;
        bool b;
        short s;
        unsigned short us;
        int i;
        unsigned long ul;
        float f;
        double dbl;
        QString text;
        QByteArray bytes;
        KyGUID guid;
        KyTimeRange range;
        KyVec3 vec;
        KyQuat rot;
        KyMatrix3 m3;
        KyMatrix4 m4;
        switch (quint16(sectionId) % 24) {
        case 0:
            file->readChar(c);
            file->readUChar(uc);
            file->readBool(b);
            break;
        case 1:
            file->readShort(s);
            file->readUShort(us);
            break;
        case 2:
            file->readInt(i);
            file->readULong(ul);
            break;
        case 3:
            file->readFloat(f);
            file->readDouble(dbl);
            break;
        case 4:
            file->readString(text);
            break;
        case 5:
            file->readCompressedString(text);
            break;
        case 6:
            file->readByteArray(bytes);
            break;
        case 7:
            file->readGUID(guid);
            file->readTimeRange(range);
            break;
        case 8:
            file->readVec(vec);
            file->readShortVec(vec, 0.01f);
            break;
        case 9:
            file->readRot(rot);
            break;
        case 10:
            file->readMatrix3(m3);
            file->readMatrix4(m4);
            break;
        case 11:
        case 12:
        case 13:
            while (file->readPointer() == 0) {
            }
            break;
        case 14: {
            int n = 0;
            if (file->readInt(n) != 0 || n < 0 || qint64(n) * 4 > file->getSectionBytesLeft())
                break;
            std::vector<float> floats(size_t(n) + 1);
            file->readFloats(floats.data(), n);
            break;
        }
        case 15: {
            int n = 0;
            if (file->readInt(n) != 0 || n < 0 || qint64(n) * 8 > file->getSectionBytesLeft())
                break;
            std::vector<double> doubles(size_t(n) + 1);
            file->readDoubles(doubles.data(), n);
            break;
        }
        case 16: {
            short shorts[4];
            unsigned short ushorts[4];
            char chars[4];
            unsigned char uchars[4];
            int ints[4];
            unsigned long ulongs[4];
            file->readShorts(shorts, 4);
            file->readUShorts(ushorts, 4);
            file->readChars(chars, 4);
            file->readUChars(uchars, 4);
            file->readInts(ints, 4);
            file->readULongs(ulongs, 4);
            break;
        }
        default:
            while (file->readString(text) == 0) {
            }
            break;
        }
    }

    void setPointer(const KyInFile*, short, short, KyBase* target) override
    {
        if (auto* storable = qobject_cast<KyStorable*>(target))
            storables.append(KyTSharedPointer<KyStorable>(storable));
        else
            targets.append(target);
    }

    void save(KyOutFile* file) const override
    {
        file->writeIntSection(2, 7);
        file->writeDoubleSection(3, 0.5);
        file->writeStringSection(4, QStringLiteral("seed text"));
        file->writeCompressedStringSection(5, QStringLiteral("compressed seed text"));
        file->writeByteArraySection(6, QByteArray("bytes"));
        file->writeVecSection(8, KyVec3(1, 2, 3));
        file->writeRotSection(9, KyQuat());
        file->writeMatrix4Section(10, KyMatrix4());
        file->startSection(11);
        for (const KyBase* reference : references)
            file->writePointer(reference, 1);
        file->writePointer(nullptr, 2);
        file->endSection();
        file->startSection(14);
        const float floats[3] = {1, 2, 3};
        file->writeInt(3);
        file->writeFloats(floats, 3);
        file->endSection();
    }
};

class KyFuzzStorable : public KyStorable
{
    Q_OBJECT
public:
    Q_INVOKABLE KyFuzzStorable() { live().insert(this); }
    ~KyFuzzStorable() override { live().remove(this); }

    static QSet<KyFuzzStorable*>& live()
    {
        static QSet<KyFuzzStorable*> storables;
        return storables;
    }
    // A definition may make a storable too; one that no reference reached has no owner but the
    // test.
    static void releaseUnowned()
    {
        const QList<KyFuzzStorable*> all = live().values();
        for (KyFuzzStorable* storable : all) {
            if (storable->getRefCount() == 0) {
                storable->ref();
                storable->unref();
            }
        }
    }
    using KyStorable::setFilename;
    QString getExtension() const override { return QStringLiteral("kso"); }
    QString getFiletype() const override { return QStringLiteral("Object Geometry"); }
    void loadSection(KyInFile* file, short sectionId) override
    {
        KyFuzzNode::readKind(file, sectionId);
    }
    // Takes no storable: the reader lets go of those nobody takes.

protected:
    void writeData(KyOutFile* file) const override
    {
        file->writeFloatSection(3, 1.5f);
        file->writeStringSection(4, QStringLiteral("storable"));
    }
};

// The geometry storables, loaded from the input as their own file.
class KyFuzzMap : public KyMap
{
public:
    using KyStorable::setFilename;
};

class KyFuzzVertexMap : public KyVertexMap
{
public:
    using KyStorable::setFilename;
};

class KyFuzzVertexMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    Q_INVOKABLE KyFuzzVertexMesh() = default;
    KyVertexMesh* getModifiableGeom(bool) const override { return nullptr; }
    using KyStorable::setFilename;
};

class KyFuzzPolyMesh : public KyPolyMesh
{
public:
    using KyStorable::setFilename;
};

namespace {

const KyTClassFactory<KyFuzzVertexMesh> kyFuzzVertexMeshFactory(
    KyGUID::fromString(QStringLiteral("3c2b1a00-0000-4000-8000-00000000f003")));

template <class T>
void kyFuzzLoadAs(const QString& path)
{
    auto* storable = new T;
    storable->ref();
    storable->setFilename(path, false);
    storable->loadFromFile();
    storable->unref();
}

// Loads the input as a polygon mesh, then reads what drawing reads: the normals, and the position
// of every corner of every face, so an index that escaped the reader's checks is found here.
void kyFuzzLoadPolyMesh(const QString& path)
{
    auto* mesh = new KyFuzzPolyMesh;
    mesh->ref();
    mesh->setFilename(path, false);
    mesh->loadFromFile();
    const float* normals = mesh->getNormalsPtr();
    const KyPnt3* points = mesh->getVerticesPtr();
    volatile float sum = 0;
    const auto walk = [&](const KyHalfEdge* corners, int n) {
        for (int c = 0; c < n; ++c) {
            sum = sum + points[corners[c].vertIdx].x + normals[3 * corners[c].normIdx];
            const int uv = corners[c].uvwIdx;
            if (mesh->getUVs() && mesh->getUVs()->getNumValues() > 0)
                sum = sum + mesh->getUVs()->getPnt2Value(uv)[0];
        }
    };
    for (int i = 0; i < mesh->getNumTris(); ++i)
        walk(mesh->getTrisPtr()[i].edges, 3);
    for (int i = 0; i < mesh->getNumQuads(); ++i)
        walk(mesh->getQuadsPtr()[i].edges, 4);
    for (int i = 0; i < mesh->getNumPolys(); ++i)
        walk(mesh->getPolysPtr()[i].edges, mesh->getPolysPtr()[i].numEdges);
    KyTSortedArray<KyIndexedVertexPair> edges(64);
    mesh->getEdges(edges);
    mesh->unref();
}

// Polygon meshes in the three face layouts: written by the mesh itself, and the two older ones
// section by section.
void kyFuzzPolyMeshSeeds(const QString& folder)
{
    auto* mesh = new KyFuzzPolyMesh;
    mesh->ref();
    for (int i = 0; i < 6; ++i)
        mesh->addVertex(float(i), float(i % 2), 0);
    mesh->beginEdit();
    mesh->activateFaceGroup(QStringLiteral("g"));
    const int faces[][5] = {{0, 1, 2, -1, -1}, {1, 2, 3, 4, -1}, {0, 1, 2, 3, 5}};
    for (const auto& face : faces) {
        mesh->startFace();
        for (int v : face) {
            if (v >= 0)
                mesh->addFaceEdge(v, v);
        }
        mesh->finishFace();
    }
    mesh->finishEdit();
    mesh->setFilename(folder + QStringLiteral("/polymesh.kso"), true);
    mesh->save(nullptr);
    mesh->unref();

    const auto raw = [&](const QString& name, const std::function<void(KyOutFile&)>& body) {
        KyOutFile out(folder + name, QStringLiteral("Object Geometry"), QString());
        if (out.open(false) != 0)
            return;
        out.startSection(0x50);
        out.writeInt(4);
        for (int i = 0; i < 12; ++i)
            out.writeFloat(float(i));
        out.endSection();
        body(out);
        out.close();
    };
    const auto corners = [](KyOutFile& out, std::initializer_list<short> verts) {
        for (short v : verts) {
            out.writeShort(v);
            out.writeInt(0);
        }
    };
    raw(QStringLiteral("/polymesh_bc.kso"), [&](KyOutFile& out) {
        out.startSection(0x55);
        out.writeInt(1);
        out.writeBool(true);
        corners(out, {0, 1, 2});
        out.writeUChar(0);
        out.writeUChar(1);
        out.endSection();
        out.startSection(0x56);
        out.writeInt(1);
        out.writeBool(true);
        corners(out, {0, 1, 2, 3});
        out.writeUChar(0);
        out.writeUChar(0);
        out.endSection();
        out.startSection(0x57);
        out.writeInt(1);
        out.writeBool(true);
        out.writeInt(5);
        corners(out, {0, 1, 2, 3, 1});
        out.writeUChar(0);
        out.writeUChar(2);
        out.endSection();
    });
    raw(QStringLiteral("/polymesh_beta.kso"), [&](KyOutFile& out) {
        out.startSection(0x53);
        out.writeInt(2);
        out.writeBool(true);
        out.writeUChar(3);
        corners(out, {0, 1, 2});
        out.writeUChar(0);
        out.writeUChar(0);
        out.writeUChar(5);
        corners(out, {0, 1, 2, 3, 1});
        out.writeUChar(0);
        out.writeUChar(1);
        out.endSection();
        out.startSection(0x54);
        out.writeInt(1);
        out.writeBool(true);
        out.writeString(QStringLiteral("g"));
        out.writeInt(2);
        out.writeShort(0);
        out.writeShort(1);
        out.endSection();
    });
}

// A mesh with UVs, a UV set with a seam and two vertex groups, and a short map, each in its own
// file; the scene seed refers to them.
QList<KyStorable*> kyFuzzGeometrySeeds(const QString& folder)
{
    auto* mesh = new KyFuzzVertexMesh;
    mesh->ref();
    mesh->setObjectName(QStringLiteral("mesh"));
    mesh->activateVertexGroup(QStringLiteral("left"));
    mesh->addVertex(0, 0, 0);
    mesh->addVertex(1, 0, 0);
    mesh->activateVertexGroup(QStringLiteral("right"));
    mesh->addVertex(1, 1, 0);
    const float uv[2] = {0.5f, 0.25f};
    auto* uvs = new KyFuzzMap;
    uvs->setMapType(KyMap::FLOAT2_MAP, false);
    uvs->appendPnt2Value(uv);
    uvs->appendPnt2Value(uv);
    uvs->setFilename(folder + QStringLiteral("/uv.ksv"), true);
    mesh->setUVList(uvs);
    auto* set = new KyFuzzVertexMap;
    set->setMapType(KyMap::FLOAT2_MAP, false);
    set->setLabel(QStringLiteral("alt"));
    for (int i = 0; i < 3; ++i)
        set->appendPnt2Value(uv);
    set->addDctPnt2Vec(1, 2, KyVec3(0.75f, 1, 0));
    set->setFilename(folder + QStringLiteral("/uvset.ksv"), true);
    mesh->addUVSet(set);
    mesh->setFilename(folder + QStringLiteral("/mesh.kso"), true);

    auto* shorts = new KyFuzzMap;
    shorts->ref();
    shorts->setMapType(KyMap::SHORT_MAP, false);
    shorts->appendShortValue(-3);
    shorts->appendShortValue(7);
    shorts->setFilename(folder + QStringLiteral("/shorts.ksv"), true);
    return {mesh, shorts};
}

const KyTClassFactory<KyFuzzNode> kyFuzzNodeFactory(
    KyGUID::fromString(QStringLiteral("3c2b1a00-0000-4000-8000-00000000f001")));
const KyTClassFactory<KyFuzzStorable> kyFuzzStorableFactory(
    KyGUID::fromString(QStringLiteral("3c2b1a00-0000-4000-8000-00000000f002")));

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    kyFuzzPolyMeshSeeds(folder);
    auto* storable = new KyFuzzStorable;
    storable->ref();
    storable->setFilename(folder + QStringLiteral("/part.kso"), true);

    KyFuzzNode root;
    KyFuzzNode first;
    KyFuzzNode second;
    first.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    const QList<KyStorable*> geometry = kyFuzzGeometrySeeds(folder);
    root.references = {&first, &second, &first, storable};
    for (KyStorable* part : geometry)
        root.references.append(part);
    first.references = {&second, &root};
    KyOutFile scene(folder + QStringLiteral("/scene.kav"), QStringLiteral("Scene"),
                    QStringLiteral("a comment"));
    if (scene.open(true) == 0)
        scene.write(&root);
    scene.close();
    storable->unref();
    for (KyStorable* part : geometry)
        part->unref();

    // The same files under older header words, where the layout changes.
    const QByteArray bytes = [&] {
        QFile f(folder + QStringLiteral("/scene.kav"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    if (bytes.size() < 12)
        return;
    const quint32 versions[] = {0x01060000u, 0x00091703u, 0x00090F00u};
    for (quint32 version : versions) {
        QByteArray copy = bytes;
        qToLittleEndian(version, copy.data() + 4);
        QFile f(folder + QStringLiteral("/old_%1.kav").arg(version, 8, 16, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write(copy);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("kav"));
    __sanitizer_install_malloc_and_free_hooks(kyFuzzOnMalloc, kyFuzzOnFree);
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&kyFuzzObjectAdded);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&kyFuzzObjectRemoved);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Old and new version words ask with boxes; each input starts with an empty record of them.
    KyMessageService::clearRequests();
    const QString& path = kyFuzzInputPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    kyFuzzLargest = 0;
    kyFuzzWatching = true;
    {
        KyInFile in(path);
        if (in.open() == 0) {
            KyFuzzNode root;
            in.read(&root, false);
        }
        in.close();
    }
    // What the reader made belongs to nobody but the test.
    const QList<KyFuzzNode*> made = KyFuzzNode::live().values();
    qDeleteAll(made);
    KyFuzzStorable::releaseUnowned();

    auto* storable = new KyFuzzStorable;
    storable->ref();
    storable->setFilename(path, false);
    storable->loadFromFile();
    storable->unref();
    kyFuzzLoadAs<KyFuzzMap>(path);
    kyFuzzLoadAs<KyFuzzVertexMap>(path);
    kyFuzzLoadAs<KyFuzzVertexMesh>(path);
    kyFuzzLoadPolyMesh(path);
    const QList<KyFuzzNode*> alsoMade = KyFuzzNode::live().values();
    qDeleteAll(alsoMade);
    KyFuzzStorable::releaseUnowned();
    kyFuzzReleaseUnownedStorables();
    kyFuzzWatching = false;

    const size_t limit = 16 * size + (size_t(1) << 20);
    if (kyFuzzLargest > limit) {
        std::fprintf(stderr, "One allocation of %zu bytes for an input of %zu bytes\n",
                     kyFuzzLargest, size);
        std::abort();
    }
    return 0;
}

#include "fuzz_infile.moc"
