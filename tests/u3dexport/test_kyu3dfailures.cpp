// What an export does when it cannot write, when geometry is missing parts, and when a node holds
// what the writer does not know.
#include "kyapptestcore.h"
#include "kyobjexporttestsupport.h"
#include "kytesthome.h"
#include "kyu3dtestsupport.h"

#include "kynodeencoder.h"
#include "kyu3dencoders.h"
#include "kyu3dio.h"
#include "kyu3doutfile.h"
#include "kyu3dpolymeshbase.h"
#include "u3dcloddeclaration.h"
#include "u3dmodifierchain.h"

#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyvertexmesh.h"
#include "base/kytsharedpointer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <new>


using namespace KyObjExportTest;
using namespace KyU3DTest;

namespace {

// Counts the allocations asked for without throwing, as the writer's lists ask for theirs, and
// refuses the one a test picks, so that a real failed allocation can be met at any point of an
// export. Only armed while a test runs an export; otherwise it counts and refuses nothing.
std::atomic<bool> g_nothrowArmed{false};
std::atomic<long> g_nothrowCount{0};
std::atomic<long> g_nothrowRefused{0};

} // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_nothrowArmed.load() && ++g_nothrowCount == g_nothrowRefused.load())
        return nullptr;
    // The plain form that does not throw either: the leak checker's allocator ends the process on
    // a refused size that the throwing form asks for.
    return ::operator new(size, std::nothrow);
}

namespace {

// Runs an export with the refused'th allocation refused (0: none refused) and gives its result
// and the allocations counted during it.
std::pair<unsigned int, long> exportRefusing(const QString& path, long refused)
{
    g_nothrowCount = 0;
    g_nothrowRefused = refused;
    g_nothrowArmed = true;
    const unsigned int result = exportScene(path, false, false);
    g_nothrowArmed = false;
    return {result, g_nothrowCount.load()};
}

class KyU3DFailures : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyNode* addProp(const QString& name, KyPolyMesh* m)
    {
        auto* node = new KyNode;
        node->setName(name.toUtf8().constData());
        giveShape(node, m, {material(QStringLiteral("M"))});
        kyScene->addNode(node);
        return node;
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyU3DFailures, APathThatCannotBeMadeGivesNoFile)
{
    addProp(QStringLiteral("P"), quad(0, 0));
    const QString path = KyTestHome::path() + QStringLiteral("/no/such/folder/scene.u3d");
    EXPECT_EQ(exportScene(path), 0x200u);
    EXPECT_FALSE(QFileInfo::exists(path));
    KyU3DOutFile file;
    EXPECT_EQ(file.write(path), 0x200u);
}

TEST_F(KyU3DFailures, AFailedExportKeepsTheFileItWouldHaveReplaced)
{
    const QString path = KyTestHome::path() + QStringLiteral("/kept.u3d");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    {
        // Bytes written but the write given up, as a failed export gives it up.
        KyU3DIO io(path);
        ASSERT_EQ(io.isOpen(), 1);
        EXPECT_TRUE(io.write("new", 3));
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
    kept.close();

    // An export that cannot write its bytes past half a megabyte: 0x62, the old file as it was
    // and no temporary file beside it.
    KyPolyMesh* grid = quad(0, 0);
    auto* textured = new KyDefaultMaterial;
    textured->setName("Noise");
    QImage noise(1024, 1024, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed >> 8);
        }
    ASSERT_TRUE(noise.save(KyTestHome::path() + QStringLiteral("/noise.png")));
    textured->setColorMap(new KyTexture(KyTestHome::path() + QStringLiteral("/noise.png")));
    auto* big = new KyNode;
    big->setName("Big");
    giveShape(big, grid, {textured});
    kyScene->addNode(big);
    const QStringList before = QDir(KyTestHome::path()).entryList(QDir::Files | QDir::Hidden);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 512 * 1024;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const unsigned int result = exportScene(path, false, false, false);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(result, 0x62u);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
    kept.close();
    EXPECT_EQ(QDir(KyTestHome::path()).entryList(QDir::Files | QDir::Hidden), before);
    kyScene->removeNode(big);

    // A whole export replaces it.
    addProp(QStringLiteral("P"), quad(0, 0));
    ASSERT_EQ(exportScene(path, false, false), 0u);
    EXPECT_EQ(outline(decode(path)).value(2), QStringLiteral("litTexture:M"));
}

TEST_F(KyU3DFailures, AnAllocationThatFailsAnywhereGives0x65AndNoFile)
{
    addProp(QStringLiteral("P"), quad(0, 0));
    addProp(QStringLiteral("Q"), quad(2, 0));
    const QString path = KyTestHome::path() + QStringLiteral("/refused.u3d");
    const QStringList before = QDir(KyTestHome::path()).entryList(QDir::Files | QDir::Hidden);
    const auto [whole, allocations] = exportRefusing(path, 0);
    ASSERT_EQ(whole, 0u);
    ASSERT_GT(allocations, 1);
    ASSERT_TRUE(QFile::remove(path));

    // Allocations refused across the whole export, from the first list made before any byte is
    // written to the last symbol count grown in the open file; those counts alone ask for
    // thousands, so refusing every one in turn would take minutes. Whatever blocks the export had
    // made by then are freed: the leak checker that ends the case finds none.
    QList<long> refusals;
    for (long refused = 1; refused < allocations; refused += allocations / 64 + 1)
        refusals.append(refused);
    refusals.append(allocations);
    for (long refused : std::as_const(refusals)) {
        SCOPED_TRACE(refused);
        const qsizetype logged = KyAppTest::logLines().size();
        EXPECT_EQ(exportRefusing(path, refused).first, 0x65u);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(QDir(KyTestHome::path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(KyAppTest::logLines().mid(logged).filter(QStringLiteral("Error exporting file: Out of Memory")).size(), 1);
    }

    // Given up on by a throw rather than a failed write, the export still keeps the file it
    // would have replaced.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    EXPECT_EQ(exportRefusing(path, allocations).first, 0x65u);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
    kept.close();

    // Nothing was left half-made that a later export would trip over.
    ASSERT_EQ(exportRefusing(path, 0).first, 0u);
    EXPECT_EQ(outline(decode(path)).value(2), QStringLiteral("litTexture:M"));
}

TEST_F(KyU3DFailures, MeshesWithoutUVValuesOrNormalsStillReadThrough)
{
    KyPolyMesh* bare = quad(0, 0);
    bare->getUVs()->setNumValues(0);
    addProp(QStringLiteral("NoUV"), bare);
    const QString path = KyTestHome::path() + QStringLiteral("/bare.u3d");
    ASSERT_EQ(exportScene(path, false, false), 0u);
    const QJsonObject file = decode(path);
    const QJsonObject d = blockNamed(file, QStringLiteral("clodDeclaration"), QStringLiteral("NoUV"))["fields"].toObject();
    EXPECT_EQ(d["texCoordCount"].toInt(), 0);
    ASSERT_EQ(d["shadings"].toArray().size(), 1);
    EXPECT_TRUE(d["shadings"].toArray()[0].toObject()["layers"].toArray().isEmpty());
    const QJsonArray faces = blockNamed(file, QStringLiteral("clodBase"), QStringLiteral("NoUV"))["fields"].toObject()["faces"].toArray();
    ASSERT_EQ(faces.size(), 2);
    EXPECT_TRUE(faces[0].toObject()["corners"].toArray()[0].toObject()["texCoords"].toArray().isEmpty());
}

TEST_F(KyU3DFailures, AMeshWithoutNormalsExcludesThemAndCodesNoNormalIndex)
{
    // The blocks a mesh without normals gets, with a real quad's positions and UV values.
    KyPolyMesh* m = quad(0, 0);
    U3DClodBase::MeshResource r;
    r.name = U3DString(QByteArrayLiteral("Flat"));
    r.mesh = m;
    r.faceCount = KyU3DPolyMeshBase::countTriangles(*m);
    r.texCoordCount = quint32(m->getUVs()->getNumValues());
    auto* declaration = new U3DClodDeclaration(r.name);
    declaration->meshAttributes = U3DClodDeclaration::kyExcludeNormals;
    declaration->faceCount = r.faceCount;
    declaration->positionCount = 4;
    declaration->texCoordCount = r.texCoordCount;
    declaration->addShading({0, 1, 0});
    auto* chain = new U3DModifierChain(r.name, U3DModifierChain::ModelResourceChain);
    chain->addModifier(declaration);
    KyU3DOutFile file;
    file.addDeclaration(chain);
    file.addContinuation(new KyU3DPolyMeshBase(r));
    const QJsonObject decoded = decode(writeFile(file, QStringLiteral("flat.u3d")));
    const QJsonObject base = blockNamed(decoded, QStringLiteral("clodBase"), QStringLiteral("Flat"))["fields"].toObject();
    EXPECT_EQ(base["normalCount"].toInt(), 0);
    const QJsonArray faces = base["faces"].toArray();
    ASSERT_EQ(faces.size(), 2);
    const QJsonObject corner = faces[1].toObject()["corners"].toArray()[2].toObject();
    EXPECT_FALSE(corner.contains(QStringLiteral("normal")));
    EXPECT_EQ(corner["position"].toInt(), 3);
    EXPECT_EQ(corner["texCoords"].toArray(), (QJsonArray{3}));
}

TEST_F(KyU3DFailures, GeometryOfNoKnownKindAnswers98AndKeepsWhatWasDeclared)
{
    struct KyOddMesh : KyVertexMesh
    {
        KyVertexMesh* getModifiableGeom(bool) const override { return nullptr; }
    };
    KyTSharedPointer<KyGeometry> odd(new KyOddMesh);
    const std::unique_ptr<KyPolyShape> shape(new KyPolyShape);
    shape->addMaterial(material(QStringLiteral("M")));
    KyU3DOutFile file;
    EXPECT_EQ(KyU3DEncoders::encodeModel(file, odd.getPointer(), shape.get(), QStringLiteral("Odd")), 98u);
    const QJsonObject decoded = decode(writeFile(file, QStringLiteral("odd.u3d")));
    EXPECT_EQ(outline(decoded), (QStringList{QStringLiteral("header"), QStringLiteral("priorityUpdate:0"), QStringLiteral("litTexture:M"),
                                             QStringLiteral("modifierChain:Odd"), QStringLiteral("material:M_mat")}));
    EXPECT_TRUE(blocksOf(decoded, QStringLiteral("clodDeclaration")).isEmpty());
}
