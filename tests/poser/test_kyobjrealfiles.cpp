// Real OBJ files that nobody here wrote, read in place, against an independent reader; and the
// reading on several threads against the reading on one, on those files and on a generated torus.
#include "kyobjimporter.h"
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include "kytreepaths.h"

namespace {

// Checks the OBJ importer on files found in the system's model folders, so those folders must be
// installed where the tests run. The fixture's read() runs an importer on a path, hands back the
// shape and leaves the return code in result, which the next read() overwrites.
// KyObjTest::summary() turns the shape into plain arrays, and these are compared with counts from
// a Python script, with fixed numbers, or with a second reading cut up for several threads.
const QString kyObjModels = QStringLiteral("/usr/share/assimp/models/OBJ/");
const QString kyObjBunny = QStringLiteral("/usr/share/glmark2/models/bunny.obj");

// The folder constant already ends in a slash, so the bare file name is appended: "box.obj" gives
// a path directly below the OBJ folder.
QString kyObjModel(const char* name)
{
    return kyObjModels + QString::fromLatin1(name);
}

// The independent reader's counts of each file.
QJsonObject kyTinyObjCounts(const QStringList& files)
{
    QProcess python;
    // The whole list goes to the script as arguments, so one process covers all files. Callers
    // look up the answer by the same path strings they passed in, so the paths must reach the
    // script unchanged.
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QString::fromUtf8(KY_POSER_TEST_SOURCE_DIR) + QStringLiteral("/scripts/tinyobj_counts.py")} + files);
    // These are EXPECT checks because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one. The caller has to check the object it gets.
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not a JSON object gives an empty object here, not an error.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class KyObjRealFilesTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs on a core that
    // did not start.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // Both thread arguments go straight to setReadThreads(); the default piece size is 1 << 20, or
    // 1048576. A new importer is made for every call, so nothing carries over between two readings
    // but the result member.
    std::unique_ptr<KyShape> read(const QString& path, int threads = 0, qint64 minPiece = 1 << 20)
    {
        // The importer hands the shape out through this pointer and the unique_ptr takes ownership
        // of it. If the importer sets nothing, the caller gets a null pointer, so result or the
        // pointer is to be checked first.
        KyShape* shape = nullptr;
        KyObjImporter importer;
        importer.setReadThreads(threads, minPiece);
        result = importer.readShapeFile(path, &shape, *KyObjTest::options({QStringLiteral("Scale=1")}));
        return std::unique_ptr<KyShape>(shape);
    }

    // Shapes are held by locals of the test bodies and so are destroyed before the fixture and its
    // core.
    KyAppTestCore core;
    unsigned int result = 0;
};

} // namespace

TEST_F(KyObjRealFilesTest, CountsEqualTheIndependentReaders)
{
    const QStringList files{kyObjModel("spider.obj"), kyObjModel("regr01.obj"), kyObjModel("WusonOBJ.obj"),
                            kyObjModel("box.obj"), kyObjBunny};
    const QJsonObject expected = kyTinyObjCounts(files);
    // A failed script gives an empty object, 0 entries against 5 files, and the test stops here
    // with one clear failure instead of five confusing ones.
    ASSERT_EQ(expected.size(), files.size());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject counts = expected.value(file).toObject();
        // A path that is absent from the answer reads as an empty object, whose "ok" is false, so
        // a mismatch in the keys also stops here.
        ASSERT_TRUE(counts.value(QStringLiteral("ok")).toBool());
        const std::unique_ptr<KyShape> shape = read(file);
        ASSERT_EQ(result, 0u);
        const KyObjMeshSummary s = KyObjTest::summary(shape.get());
        // The vertices are a flat array of floats, three to a vertex; the UVs below are flat too,
        // two to a pair.
        EXPECT_EQ(int(s.vertices.size() / 3), counts.value(QStringLiteral("vertices")).toInt());
        EXPECT_EQ(s.numFaces(), counts.value(QStringLiteral("faces")).toInt());
        const int uvs = counts.value(QStringLiteral("uvs")).toInt();
        // A file without UVs is expected to give one pair, not none: a count of 0 from the script
        // becomes 1. The empty file further down shows that pair to be 0, 0.
        EXPECT_EQ(int(s.uvs.size() / 2), uvs == 0 ? 1 : uvs);
        if (QFileInfo(file).fileName() == QLatin1String("spider.obj")) {
            const QJsonObject shapes = counts.value(QStringLiteral("shapes")).toObject();
            EXPECT_EQ(shapes.size(), 19);
            // With equal counts, finding every one of the script's names among the groups also
            // shows that the importer made no extra group.
            EXPECT_EQ(int(s.groups.size()), shapes.size());
            for (auto it = shapes.begin(); it != shapes.end(); ++it) {
                const KyObjMeshSummary::Group* group = s.group(it.key());
                ASSERT_NE(group, nullptr) << it.key().toStdString();
                // The summary sorts faces by their corner count, so a group's total is the sum of
                // three lists.
                EXPECT_EQ(int(group->tris.size() + group->quads.size() + group->polys.size()), it.value().toInt())
                    << it.key().toStdString();
            }
        }
    }
}

TEST_F(KyObjRealFilesTest, TheSpidersMaterialsAndMaps)
{
    const std::unique_ptr<KyShape> shape = read(kyObjModel("spider.obj"));
    ASSERT_EQ(result, 0u);
    const KyObjMeshSummary s = KyObjTest::summary(shape.get());
    // The arrays count floats: 762 vertices make 2286 entries and 302 UV pairs make 604.
    EXPECT_EQ(s.vertices.size(), 762u * 3);
    EXPECT_EQ(s.uvs.size(), 302u * 2);
    EXPECT_EQ(s.tris.size(), 1368u);
    EXPECT_EQ(s.quads.size() + s.polys.size(), 0u);
    EXPECT_EQ(s.groups.size(), 19u);
    ASSERT_EQ(s.materials.size(), 4);
    const std::vector<int> faces = s.facesPerMaterial();
    // The four face counts add up to the whole mesh: 952 + 260 + 80 + 76 = 1368 triangles, so no
    // face is left without one of these materials.
    const struct
    {
        const char* material;
        int faces;
        const char* map;
    } expected[] = {{"BeinTex", 952, "drkwood2.jpg"},
                    {"Skin", 260, "wal67ar_small.jpg"},
                    {"HLeibTex", 80, "SpiderTex.jpg"},
                    {"Augentex", 76, "engineflare1.jpg"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.material);
        const int index = shape->findMaterialIndex(QString::fromLatin1(e.material));
        // The index must be checked before the cast below, where a negative one would turn into a
        // huge position in the vector.
        ASSERT_GE(index, 0);
        EXPECT_EQ(faces[size_t(index)], e.faces);
        const KyTexture* map = shape->getMaterial(index)->getColorMap();
        ASSERT_NE(map, nullptr);
        // Just the file name is compared, as the folder depends on where the map was found; the
        // next check makes sure that the path leads to an existing file.
        EXPECT_EQ(QFileInfo(map->getFilename()).fileName().toStdString(), e.map);
        EXPECT_TRUE(QFileInfo(map->getFilename()).isFile());
    }
    EXPECT_LT(shape->findMaterialIndex(QStringLiteral("Brusttex")), 0) << "described but never used";
}

TEST_F(KyObjRealFilesTest, OtherFilesByTheirCounts)
{
    {
        const std::unique_ptr<KyShape> regr = read(kyObjModel("regr01.obj"));
        const KyObjMeshSummary s = KyObjTest::summary(regr.get());
        EXPECT_EQ(s.vertices.size(), 2108u * 3);
        EXPECT_EQ(s.uvs.size(), 688u * 2);
        EXPECT_EQ(s.numFaces(), 2710);
    }
    {
        const std::unique_ptr<KyShape> bunny = read(kyObjBunny);
        const KyObjMeshSummary s = KyObjTest::summary(bunny.get());
        EXPECT_EQ(s.vertices.size(), 34835u * 3);
        EXPECT_EQ(s.tris.size(), 69666u);
    }
    {
        // The independent reader refuses this file; here the corners beyond its vertices are
        // refused one by one.
        const QJsonObject tiny = kyTinyObjCounts({QStringLiteral("/usr/share/assimp/models/invalid/malformed.obj")});
        EXPECT_FALSE(tiny.begin().value().toObject().value(QStringLiteral("ok")).toBool());
        // The catcher has to exist before the reading starts, or the warnings counted below would
        // be missed.
        KyMessageCatcher catcher;
        const std::unique_ptr<KyShape> malformed = read(QStringLiteral("/usr/share/assimp/models/invalid/malformed.obj"));
        // A corner with a bad index does not fail the file: the reading returns 0 and six faces
        // remain, four quads and two triangles, beside the two warnings.
        EXPECT_EQ(result, 0u);
        const KyObjMeshSummary s = KyObjTest::summary(malformed.get());
        EXPECT_EQ(s.vertices.size(), 8u * 3);
        EXPECT_EQ(s.quads.size(), 4u);
        EXPECT_EQ(s.tris.size(), 2u);
        EXPECT_EQ(catcher.warnings().count(
                      QStringLiteral("Invalid vertex index passed to KyPolyMesh::addFaceEdge(). Edge discarded.")),
                  2);
    }
    {
        const std::unique_ptr<KyShape> empty = read(QStringLiteral("/usr/share/assimp/models/invalid/empty.obj"));
        // A file with nothing in it is a success too and still gives a shape, with no vertices or
        // faces but with the one default UV pair.
        EXPECT_EQ(result, 0u);
        const KyObjMeshSummary s = KyObjTest::summary(empty.get());
        EXPECT_TRUE(s.vertices.empty());
        EXPECT_EQ(s.numFaces(), 0);
        EXPECT_EQ(s.uvs, (std::vector<float>{0, 0}));
    }
}

TEST_F(KyObjRealFilesTest, EveryFileOfTheCollectionReadsInPlace)
{
    // Line endings, UTF-16, long lines, number formats, points, lines and empty materials.
    for (const QFileInfo& info : QDir(kyObjModels).entryInfoList({QStringLiteral("*.obj")}, QDir::Files)) {
        SCOPED_TRACE(info.fileName().toStdString());
        const std::unique_ptr<KyShape> shape = read(info.filePath());
        EXPECT_NE(shape, nullptr);
        EXPECT_EQ(result, 0u);
    }
}

TEST_F(KyObjRealFilesTest, ThreadsGiveTheSequentialResult)
{
    // A torus of quads with normals and UVs in 64 groups, written the way modelling programs do.
    QByteArray torus;
    // 160 rings of 160 points make 25600 vertices, with as many UVs, normals and faces.
    constexpr int n = 160;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The angle u runs around the ring and v around the tube. For i = j = 0 the vertex is
            // (3, 0, 0), as 2 + cos 0 is 3.
            const double u = 6.283185307179586 * i / n, v = 6.283185307179586 * j / n;
            torus += QByteArray("v ") + QByteArray::number((2 + std::cos(v)) * std::cos(u), 'f', 6) + ' '
                     + QByteArray::number((2 + std::cos(v)) * std::sin(u), 'f', 6) + ' '
                     + QByteArray::number(std::sin(v), 'f', 6) + '\n';
            torus += QByteArray("vt ") + QByteArray::number(double(i) / n, 'f', 6) + ' '
                     + QByteArray::number(double(j) / n, 'f', 6) + '\n';
            // These normals have a fixed y and z and are not of unit length; they are there to be
            // parsed and compared, not to fit the surface.
            torus += QByteArray("vn ") + QByteArray::number(std::cos(v) * std::cos(u), 'f', 6) + " 0 1\n";
        }
    }
    for (int i = 0; i < n; ++i) {
        // In integers 160 / 64 is 2, so a group opens at every second ring: 80 groups, part0 to
        // part158. The materials follow i % 3 and so come in the order m0, m2, m1. The condition
        // keeps the divisor at 1 or more if n is made smaller than 64.
        if (i % (n / 64 > 0 ? n / 64 : 1) == 0)
            torus += "g part" + QByteArray::number(i) + "\nusemtl m" + QByteArray::number(i % 3) + '\n';
        for (int j = 0; j < n; ++j) {
            // OBJ indices start at 1, and the modulo joins the last ring and the last point to the
            // first. For i = j = 159 this gives a = 25600, b = 160, c = 1 and d = 25441.
            const int a = i * n + j + 1, b = ((i + 1) % n) * n + j + 1, c = ((i + 1) % n) * n + (j + 1) % n + 1,
                      d = i * n + (j + 1) % n + 1;
            // The line has five corners: a, b, c, then -1, then d after a backslash that continues
            // the line. The -1 counts back from the latest vertex, which is 25600 for every face
            // as all vertices come first. A threaded reading must therefore know the counts of the
            // pieces before its own and must not part a continued line. The corner d has no
            // normal.
            torus += "f " + QByteArray::number(a) + '/' + QByteArray::number(a) + '/' + QByteArray::number(a) + ' '
                     + QByteArray::number(b) + '/' + QByteArray::number(b) + '/' + QByteArray::number(b) + ' '
                     + QByteArray::number(c) + '/' + QByteArray::number(c) + '/' + QByteArray::number(c) + ' '
                     + QByteArray::number(-1) + "/-1/-1 \\\n" + QByteArray::number(d) + '/' + QByteArray::number(d) + '\n';
        }
    }
    const QString torusPath = KyPz3Test::write(QStringLiteral("obj/torus.obj"), torus);
    QStringList files{torusPath, kyObjBunny};
    for (const QFileInfo& info : QDir(kyObjModels).entryInfoList({QStringLiteral("*.obj")}, QDir::Files))
        files.append(info.filePath());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::unique_ptr<KyShape> one = read(file, 1);
        // The code is saved now because the second reading overwrites result.
        const unsigned int oneResult = result;
        // Pieces of a few hundred bytes, so that even the small files are cut many times.
        const std::unique_ptr<KyShape> many = read(file, 8, 256);
        EXPECT_EQ(result, oneResult);
        const KyObjMeshSummary a = KyObjTest::summary(one.get());
        const KyObjMeshSummary b = KyObjTest::summary(many.get());
        // Comparing the sizes first puts two numbers into a failure; the comparison of the whole
        // summaries below reports no more than the face counts.
        EXPECT_EQ(a.vertices.size(), b.vertices.size());
        EXPECT_TRUE(a == b) << "faces " << a.numFaces() << " and " << b.numFaces();
    }
}
