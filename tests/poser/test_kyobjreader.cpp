// The OBJ importer on small files the tests write: the statements and their options, the stand-alone
// import through the import manager, compressed files, a reading inside a Poser file and readings
// ended by an exception.
#include "kyobjimporter.h"
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kytextinputfile.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>
#include "kytreepaths.h"

namespace {

// Fixture for readings that need no plug-in: SetUp starts a core, read writes a text and imports
// it with an importer of its own, and the tests compare a KyObjMeshSummary of the shape with
// expected numbers. The importer's code stays in result until the next read.
class KyObjReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // Answers and requests belong to the message service as a whole, not to the core, so what
        // an earlier test left there is removed before this one counts boxes.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }

    // The file's shape as the import reads it, kept for the test's length.
    const KyShape* read(const QByteArray& text, const QStringList& options = {},
                        const QString& name = QStringLiteral("case.obj"))
    {
        const QString path = KyPz3Test::write(QStringLiteral("obj/") + name, text);
        KyShape* shape = nullptr;
        KyObjImporter importer;
        result = importer.readShapeFile(path, &shape, *KyObjTest::options(options));
        // The fixture takes ownership, so the returned plain pointer stays valid through the test,
        // even after further calls of read. A null shape is stored as well, which does no harm to
        // the unique_ptr.
        shapes.emplace_back(shape);
        return shape;
    }

    KyAppTestCore core;
    unsigned int result = 0;
    // Declared after core and therefore destroyed before it: the shapes are gone by the time the
    // core shuts down.
    std::vector<std::unique_ptr<KyShape>> shapes;
};

using Face = std::vector<std::pair<int, int>>;

// Keeps just the corners of each face, as pairs of vertex index and UV index counted from 0, so
// that a check can compare whole lists of faces without the rest of their data.
std::vector<Face> cornersOf(const std::vector<KyObjMeshSummary::Face>& faces)
{
    std::vector<Face> corners;
    for (const KyObjMeshSummary::Face& face : faces)
        corners.push_back(face.corners);
    return corners;
}

// The importer whose material choice throws at one line, as a full allocation would.
class KyObjThrowingImporter : public KyObjImporter
{
public:
    // Throws a QString, not a std::exception, when the text selects the material "boom"; other
    // names go on to the real importer. A usemtl line thus decides at which line the reading
    // breaks off.
    void useMaterial(KyShape* shape, KyPolyMesh* mesh, const QString& name) override
    {
        if (name == QLatin1String("boom"))
            throw QStringLiteral("Out of Memory");
        KyObjImporter::useMaterial(shape, mesh, name);
    }
};

} // namespace

TEST_F(KyObjReaderTest, TheImporterDescribesItselfAndKnowsItsExtensions)
{
    KyObjImporter importer;
    // The extension is compared without regard to case and taken from the end of the name: the dot
    // in "dir.x/m.obz" does not mislead it, "obj" without a dot is no match, and neither is the
    // longer "objx".
    EXPECT_TRUE(importer.recognize(QStringLiteral("Model.OBJ")));
    EXPECT_TRUE(importer.recognize(QStringLiteral("dir.x/m.obz")));
    EXPECT_FALSE(importer.recognize(QStringLiteral("obj")));
    EXPECT_FALSE(importer.recognize(QStringLiteral("m.objx")));
    ASSERT_EQ(importer.getNumExtensions(), 2);
    EXPECT_EQ(importer.getExtension(0).toStdString(), "obj");
    EXPECT_EQ(importer.getExtension(1).toStdString(), "obz");
    // An index past the last extension gives an empty string.
    EXPECT_TRUE(importer.getExtension(2).isEmpty());
    EXPECT_EQ(importer.getDescription().toStdString(), "Wavefront Object");

    KyFileIOSettings defaults;
    importer.getDefaultOptions(defaults);
    // Preset, Scale and SwapYZ and the four Include switches checked below make up the seven.
    EXPECT_EQ(defaults.getNumValues(), 7);
    EXPECT_EQ(defaults.getStringValue(QStringLiteral("Preset")).toStdString(), "Cirrane (1 unit = 8ft)");
    // Eight feet of 30.48 cm are 243.84, which fits the preset's name.
    EXPECT_FLOAT_EQ(float(defaults.getFloatValue(QStringLiteral("Scale"))), 243.84f);
    // The second argument is the opposite of the value expected, here and in the loop, so a call
    // that merely gave it back would fail.
    EXPECT_FALSE(defaults.getBoolValue(QStringLiteral("SwapYZ"), true));
    for (const char* key : {"IncludeG", "IncludeVT", "IncludeUsemtl", "IncludeMtllib"})
        EXPECT_TRUE(defaults.getBoolValue(QString::fromLatin1(key), false)) << key;
}

// Each case is one small text with its options and a check on the resulting mesh. Expected corners
// are pairs of vertex index and UV index counted from 0, while the numbers in the text count from
// 1, or from the end if negative.
TEST_F(KyObjReaderTest, StatementsAndTheirOptions)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        QStringList options;
        std::function<void(const KyObjMeshSummary&)> check;
    };
    // A vertex line with fewer than three numbers still makes a vertex, at 0 0 0, so the numbering
    // of later vertices holds. A malformed number reads as 0 by itself: with Scale=2, "v 1,5 2 3"
    // becomes 0 4 6.
    const Case cases[] = {
        {"only vertices", "v 1 2 3\nv 4 5 6\n", {"Scale=1"},
         [](const KyObjMeshSummary& s) {
             EXPECT_EQ(s.vertices, (std::vector<float>{1, 2, 3, 4, 5, 6}));
             EXPECT_EQ(s.numFaces(), 0);
             // Without any vt the map still holds one pair 0 0, which gives UV index 0 something
             // to point to.
             EXPECT_EQ(s.uvs, (std::vector<float>{0, 0}));
         }},
        {"a triangle", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.tris.size(), 1u);
             EXPECT_EQ(s.tris[0].corners, (Face{{0, 0}, {1, 0}, {2, 0}}));
             // A face with no usemtl before it goes to a material named "default".
             EXPECT_EQ(s.materials, QStringList{QStringLiteral("default")});
         }},
        {"a face without corners", "v 0 0 0\nf\n", {},
         [](const KyObjMeshSummary& s) {
             EXPECT_EQ(s.numFaces(), 0);
             // The f statement brings in the default material even though no face comes of it.
             EXPECT_EQ(s.materials, QStringList{QStringLiteral("default")});
         }},
        {"relative corners", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\nf -3 -2 -1\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.tris.size(), 1u);
             // Negative numbers count back from the vertices read so far: with five of them, -3 is
             // 5 - 3 = 2, then 3 and 4.
             EXPECT_EQ(s.tris[0].corners, (Face{{2, 0}, {3, 0}, {4, 0}}));
         }},
        {"UV corners past the map", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3/3\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.tris.size(), 1u);
             // The third corner asks for UV 3 of two. It falls back to UV 0 and keeps its vertex,
             // so the face stays a triangle.
             EXPECT_EQ(s.tris[0].corners, (Face{{0, 0}, {1, 1}, {2, 0}}));
             EXPECT_EQ(s.uvs, (std::vector<float>{0, 0, 1, 0}));
         }},
        {"normals only", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nvt 1 1\nvn 0 0 1\nf 1//1 2//1 3//1\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.tris.size(), 1u);
             EXPECT_EQ(s.tris[0].corners, (Face{{0, 0}, {1, 0}, {2, 0}}));
         }},
        {"relative UVs and corners without UVs", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nf 1/-1 2 3/-3\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.tris.size(), 1u);
             // With three UVs, -1 is index 2 and -3 is index 0. The middle corner names none and
             // ends with the 2 of the corner before it; in a face where no corner names one, all
             // get 0.
             EXPECT_EQ(s.tris[0].corners, (Face{{0, 2}, {1, 2}, {2, 0}}));
         }},
        {"a face continued", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 \\\n3 4\n", {},
         [](const KyObjMeshSummary& s) {
             EXPECT_EQ(s.tris.size(), 0u);
             ASSERT_EQ(s.quads.size(), 1u);
             // The backslash joins the two lines before the corners are counted, which gives one
             // quad and no triangle.
             EXPECT_EQ(s.quads[0].corners, (Face{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
         }},
        {"two groups", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a b\nf 1 2 3\ng\nf 1 2 3\n", {},
         [](const KyObjMeshSummary& s) {
             ASSERT_NE(s.group(QStringLiteral("a")), nullptr);
             ASSERT_NE(s.group(QStringLiteral("b")), nullptr);
             // "g a b" puts the first face into both groups. The bare g ends them, so face 1
             // appears in neither.
             EXPECT_EQ(s.group(QStringLiteral("a"))->tris, std::vector<int>{0});
             EXPECT_EQ(s.group(QStringLiteral("b"))->tris, std::vector<int>{0});
             EXPECT_EQ(s.tris.size(), 2u);
         }},
        {"groups off", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a b\nf 1 2 3\ng c\nf 1 2 3\n", {"IncludeG=false"},
         [](const KyObjMeshSummary& s) {
             ASSERT_EQ(s.groups.size(), 1u);
             // With groups off, one nameless group takes both faces and the names a, b and c are
             // lost.
             EXPECT_TRUE(s.groups[0].name.isEmpty());
             EXPECT_EQ(s.groups[0].tris, (std::vector<int>{0, 1}));
         }},
        {"one material used twice", "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\nusemtl skin\nf 1 2 3\n", {},
         [](const KyObjMeshSummary& s) {
             // The second usemtl finds the material again by its name, so both faces count for one
             // entry.
             EXPECT_EQ(s.materials, QStringList{QStringLiteral("skin")});
             EXPECT_EQ(s.facesPerMaterial(), std::vector<int>{2});
         }},
        {"materials off", "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\nusemtl hair\nf 1 2 3\n",
         {"IncludeUsemtl=false"},
         [](const KyObjMeshSummary& s) {
             EXPECT_EQ(s.materials, QStringList{QStringLiteral("default")});
             EXPECT_EQ(s.facesPerMaterial(), std::vector<int>{2});
         }},
        {"a quoted material name", "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl \"dark skin\"\nf 1 2 3\n", {},
         [](const KyObjMeshSummary& s) { EXPECT_EQ(s.materials, QStringList{QStringLiteral("dark skin")}); }},
        {"UVs off", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nvt 1 1\nf 1/2 2/2 3/2\n", {"IncludeVT=false"},
         [](const KyObjMeshSummary& s) {
             // The vt lines are passed over, which leaves the single pair 0 0, and the UV numbers
             // in the corners all end at index 0.
             EXPECT_EQ(s.uvs, (std::vector<float>{0, 0}));
             EXPECT_EQ(cornersOf(s.tris), (std::vector<Face>{{{0, 0}, {1, 0}, {2, 0}}}));
         }},
        {"a scale", "v 1 2 3\n", {"Scale=100"},
         [](const KyObjMeshSummary& s) { EXPECT_EQ(s.vertices, (std::vector<float>{100, 200, 300})); }},
        {"short and malformed vertices", "v 1 2\nv 1,5 2 3\nv 1e2 -0.5 +3\n", {"Scale=2"},
         [](const KyObjMeshSummary& s) { EXPECT_EQ(s.vertices, (std::vector<float>{0, 0, 0, 0, 4, 6, 200, -1, 6})); }},
        {"corners outside the vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 9 2 3 4\nf 0 -5 1 2 3\nf 1 2 x\n", {},
         [](const KyObjMeshSummary& s) {
             // A corner that names no vertex is dropped and the others close up: 9 is past the
             // four vertices, 0 names none, and -5 gives 4 - 5 = -1. "f 1 2 x" is left with two
             // corners and makes no face. Only vertices already read count, so in the next case
             // the first "f 1 2 3" comes to nothing after two vertices, while the same line after
             // the third makes a triangle.
             EXPECT_EQ(cornersOf(s.quads), (std::vector<Face>{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}));
             EXPECT_EQ(cornersOf(s.tris), (std::vector<Face>{{{0, 0}, {1, 0}, {2, 0}}}));
         }},
        {"a face before its vertices", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\nf 1 2 3\n", {},
         [](const KyObjMeshSummary& s) { EXPECT_EQ(cornersOf(s.tris), (std::vector<Face>{{{0, 0}, {1, 0}, {2, 0}}})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a shape of its own, so no groups, materials or vertices carry over.
        const KyShape* shape = read(c.text, c.options);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(result, 0u);
        c.check(KyObjTest::summary(shape));
    }
}

// The point x y z becomes x -z y, scaled: 1 2 3 turns into 100 -300 200. The minus sign makes it a
// rotation; a bare exchange of y and z would mirror the model and turn its faces inside out.
TEST_F(KyObjReaderTest, SwappedAxesTurnAQuarterAboutX)
{
    const KyObjMeshSummary s = KyObjTest::summary(read("v 1 2 3\n", {"Scale=100", "SwapYZ=true"}));
    ASSERT_EQ(s.vertices.size(), 3u);
    EXPECT_NEAR(s.vertices[0], 100.0f, 1e-3);
    EXPECT_NEAR(s.vertices[1], -300.0f, 1e-3);
    EXPECT_NEAR(s.vertices[2], 200.0f, 1e-3);
}

TEST_F(KyObjReaderTest, LongFacesAreSplitByTheMesh)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "v " + QByteArray::number(i) + " 0 0\n";
    // A line holds at most 256 tokens: the face goes on on a second line.
    text += "f";
    // The first line carries f, the numbers 1 to 150 and the backslash, the second the numbers 151
    // to 300, so both stay below the limit.
    for (int i = 1; i <= 300; ++i)
        text += (i == 151 ? " \\\n" : " ") + QByteArray::number(i);
    text += '\n';
    // Must exist before the reading starts, or the warning checked at the end would go by unseen.
    KyMessageCatcher catcher;
    const KyObjMeshSummary s = KyObjTest::summary(read(text));
    ASSERT_EQ(s.polys.size(), 2u);
    EXPECT_EQ(s.polys[0].corners.size(), 255u);
    // The second part starts again at the face's first corner.
    ASSERT_EQ(s.polys[1].corners.size(), 46u);
    // The first part holds corners 0 to 254. The second has corner 0 once more and then 255 to
    // 299, which makes 1 + 45 = 46.
    EXPECT_EQ(s.polys[1].corners[0].first, 0);
    EXPECT_EQ(s.polys[1].corners[1].first, 255);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Maximum number of edges reached in KyPolyMesh::addFaceEdge(). Polygon will be split.")));
}

TEST_F(KyObjReaderTest, AClosingBraceEndsTheReadingInsideAnOpenFile)
{
    const QString path = KyPz3Test::write(
        QStringLiteral("obj/inline.pz3"),
        "geom\n{\nnumbVerts 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n}\nafter the block\n");
    KyTextInputFile file(path, false, true);
    ASSERT_TRUE(file.open());
    char* tokens[KyTextInputFile::maxTokens];
    int count = 0;
    // The caller reads the "geom" line itself, and line is set to 1 to match. readObj goes on
    // counting from there.
    file.getLine(tokens, count);
    int line = 1;
    KyShape* shape = nullptr;
    KyObjImporter importer;
    EXPECT_EQ(importer.readObj(&file, &shape, line, *KyObjTest::options()), 0u);
    std::unique_ptr<KyShape> owned(shape);
    // The closing brace is the eighth line of the file, counting the "geom" line read above.
    EXPECT_EQ(line, 8);
    const KyObjMeshSummary s = KyObjTest::summary(shape);
    // Nine floats are three vertices: the opening brace and the numbVerts line are skipped without
    // harm.
    EXPECT_EQ(s.vertices.size(), 9u);
    EXPECT_EQ(s.tris.size(), 1u);
    // The file is still open and stands right behind the brace, so the caller can go on with its
    // own text.
    file.getLine(tokens, count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(tokens[0], "after");
}

namespace {

// The built plug-in in the test home's plug-ins, for a core started after it.
bool kyObjInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    return KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), folder + QStringLiteral("/kypz3importer.so"));
}

} // namespace

TEST(KyObjImport, AFileAndItsCompressedFormImportAsOneNode)
{
    ASSERT_TRUE(kyObjInstallPlugin());
    KyAppTestCore withPlugin;
    ASSERT_TRUE(withPlugin.init());
    KyMessageService::clearAnswers();
    const QByteArray text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\nf 2 4 3\n";
    const QString path = KyPz3Test::write(QStringLiteral("obj/Model.obj"), text);
    // The options dialog is accepted as it opens, with the defaults.
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(kyApp->getImportMgr()->readFile(path), 0u);
    // Node, object, shape and mesh are all named after the file without its extension.
    KyNode* node = kyScene->findNode(QStringLiteral("Model"));
    ASSERT_NE(node, nullptr);
    KyObject* object = node->getObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->objectName().toStdString(), "Model");
    ASSERT_EQ(object->getNumShapes(), 1);
    auto* shape = qobject_cast<KyPolyShape*>(object->getShape(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->objectName().toStdString(), "Model");
    const KyObjMeshSummary plain = KyObjTest::summary(shape);
    EXPECT_EQ(plain.meshName.toStdString(), "Model");
    EXPECT_EQ(plain.tris.size(), 2u);
    // Index 3 is the x of the second vertex: 1 in the text times the default scale.
    EXPECT_FLOAT_EQ(plain.vertices[3], 243.84f);

    const QString compressed = KyPz3Test::gzip(path, QStringLiteral("m.obz"));
    KyShape* read = nullptr;
    KyObjImporter importer;
    // Read directly by the importer, so there is no options dialog to answer and no node is made.
    EXPECT_EQ(importer.readShapeFile(compressed, &read, *KyObjTest::options()), 0u);
    std::unique_ptr<KyShape> owned(read);
    KyObjMeshSummary unpacked = KyObjTest::summary(read);
    // Read this way the mesh has the full file name, while the shape has the name without
    // extension.
    EXPECT_EQ(unpacked.meshName.toStdString(), "m.obz");
    EXPECT_EQ(read->objectName().toStdString(), "m");
    // The names differ by design of the test, so the mesh name is made equal and the comparison
    // covers the remaining data.
    unpacked.meshName = plain.meshName;
    EXPECT_EQ(unpacked, plain);
}

TEST(KyObjImport, AFileWithoutAVertexIsRefusedAndItsTextEndsAtTheFirstNulByte)
{
    ASSERT_TRUE(kyObjInstallPlugin());
    KyAppTestCore withPlugin;
    ASSERT_TRUE(withPlugin.init());
    KyMessageService::clearAnswers();
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    KyPz3Test::write(QStringLiteral("obj/empty.obj"), QByteArray());
    // Statements that the importer knows, but no vertex among them: names alone are not enough for
    // an import.
    KyPz3Test::write(QStringLiteral("obj/remarks.obj"), "# nothing but names\ng part\nusemtl skin\nmtllib none.mtl\n");
    // The lines behind the zero bytes are valid on purpose. If they were read, there would be a
    // fourth vertex and a second face.
    KyPz3Test::write(QStringLiteral("obj/tail.obj"), triangle + QByteArray(4096, '\0') + "v 9 9 9\nf 1 2 4\n");
    KyPz3Test::gzip(KyPz3Test::write(QStringLiteral("obj/nuls.raw"), QByteArray(1 << 20, '\0')), QStringLiteral("nuls.obz"));
    // 2 GB of zero bytes, as a file made by truncate is: its reading must stop at the first.
    {
        QFile zeros(KyTestHome::path() + QStringLiteral("/obj/zeros.obj"));
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
        // The qint64 matters: 2 << 30 does not fit into a 32-bit int. The block around it closes
        // the file before the import opens it.
        ASSERT_TRUE(zeros.resize(qint64(2) << 30));
    }
    const struct
    {
        const char* name;
        unsigned int result;
        int vertices;
    } cases[] = {
        {"empty.obj", KY_FILE_FORMAT_INVALID, 0}, {"remarks.obj", KY_FILE_FORMAT_INVALID, 0},
        {"zeros.obj", KY_FILE_FORMAT_INVALID, 0}, {"nuls.obz", KY_FILE_FORMAT_INVALID, 0},
        {"tail.obj", 0u, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = KyTestHome::path() + QStringLiteral("/obj/") + QString::fromLatin1(c.name);
        const int nodes = kyScene->getNumNodes();
        // Requests pile up over the cases, and the boxes counted below must belong to this file
        // alone.
        KyMessageService::clearRequests();
        // The options dialog is accepted as it opens, with the defaults.
        KyMessageService::queueAnswer(1);
        EXPECT_EQ(kyApp->getImportMgr()->readFile(path), c.result);
        QStringList boxes;
        for (const KyMessageService::Request& request : KyMessageService::requests()) {
            // Requests of other kinds are left out; what counts is the message boxes that the
            // import puts up.
            if (request.kind == KyMessageService::MessageBox)
                boxes.append(request.text);
        }
        if (c.result != 0) {
            EXPECT_EQ(kyScene->getNumNodes(), nodes) << "no empty prop";
            // Exactly one box, with the full path; a second report of the same failure would break
            // the comparison.
            EXPECT_EQ(boxes, QStringList{QStringLiteral("The file %1 holds no geometry").arg(path)});
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        KyNode* node = kyScene->findNode(QStringLiteral("tail"));
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getObject()->getNumShapes(), 1);
        const KyObjMeshSummary read = KyObjTest::summary(node->getObject()->getShape(0));
        // Three floats make a vertex, so the count is divided by 3.
        EXPECT_EQ(int(read.vertices.size()) / 3, c.vertices) << "nothing after the first NUL byte";
        EXPECT_EQ(read.tris.size(), 1u);
    }
}

TEST_F(KyObjReaderTest, AThrownErrorIsReportedWithItsLineAndPlacesNothing)
{
    QByteArray text;
    for (int i = 1; i < 120; ++i)
        text += "v " + QByteArray::number(i) + " 0 0\n";
    text += "usemtl boom\nf 1 2 3\n";
    const QString path = KyPz3Test::write(QStringLiteral("obj/Broken.obj"), text);
    const int nodes = kyScene->getNumNodes();
    KyObjThrowingImporter importer;
    // The exception does not leave the importer: it comes back as an error code, and the scene
    // keeps its number of nodes.
    EXPECT_EQ(importer.readFile(path, *KyObjTest::options()), unsigned(KY_UNHANDLED_EXCEPTION));
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    QStringList boxes;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (request.caption == QLatin1String("Error"))
            boxes.append(request.text);
    }
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Out of Memory on line 120 in KyObjImporter")});
    EXPECT_FALSE(KyPz3Test::logLinesContaining(QStringLiteral("Out of Memory on line 120 in KyObjImporter")).isEmpty());
    EXPECT_FALSE(KyPz3Test::logLinesContaining(QStringLiteral("Failed to import: ")).isEmpty());
    // The log must tell of the failure and must not also claim success.
    EXPECT_TRUE(KyPz3Test::logLinesContaining(QStringLiteral("Imported: ")).isEmpty());

    // The same through a file that is open already: the mesh is finished all the same.
    KyTextInputFile file(path, false, true);
    ASSERT_TRUE(file.open());
    // Nothing has been read from this file yet, so the count starts at 0 and ends at the line that
    // threw.
    int line = 0;
    KyShape* shape = nullptr;
    EXPECT_EQ(importer.readObj(&file, &shape, line, *KyObjTest::options()), unsigned(KY_UNHANDLED_EXCEPTION));
    // A shape comes back together with the error code, and the caller has to take ownership of it
    // in this case too.
    std::unique_ptr<KyShape> owned(shape);
    EXPECT_EQ(line, 120);
    // The 119 vertices read before the throw are kept, with three floats each.
    EXPECT_EQ(KyObjTest::summary(shape).vertices.size(), 119u * 3);
}

TEST_F(KyObjReaderTest, CoordinatesThatAreNoFiniteValuesReadAsZeroWithOneWarningAFile)
{
    // Overflowing numbers, the words of non-numbers, and a finite number the scale takes past
    // single precision; the reading goes on, and each file says so once, at its first such line.
    const QByteArray text = "v 1 2 3\n"
                            "v 1e40 nan inf\n"
                            "v -INF 4 NaN\n"
                            "v 1e38 5 -1e38\n"
                            "vt inf 0.5\n"
                            "v 6 7 8\n"
                            "f 1 2 3\nf 3 4 5\n";
    struct Case
    {
        const char* what;
        QStringList options;
        // Only the bad coordinate turns to 0 and its neighbours stay: "-INF 4 NaN" gives 0 4 0.
        // Scaled by 243.84, 1e38 would be about 2.4e40, beyond the float limit of about 3.4e38, so
        // it too becomes 0 while the 5 beside it becomes 1219.2.
        std::vector<float> vertices;
    } const cases[] = {
        {"unscaled", {QStringLiteral("Scale=1")}, {1, 2, 3, 0, 0, 0, 0, 4, 0, 1e38f, 5, -1e38f, 6, 7, 8}},
        {"scaled", {QStringLiteral("Scale=243.84")}, {243.84f, 487.68f, 731.52f, 0, 0, 0, 0, 975.36f, 0, 0, 1219.2f, 0,
                                                      1463.04f, 1706.88f, 1950.72f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file name per case, by which the log lines are told apart further down.
        const QString name = QStringLiteral("inf_%1.obj").arg(QString::fromLatin1(c.what));
        const KyShape* shape = read(text, c.options, name);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(result, 0u);
        const KyObjMeshSummary summary = KyObjTest::summary(shape);
        ASSERT_EQ(summary.vertices.size(), c.vertices.size());
        // The tolerance grows with the value, since floats near 1e38 lie far apart, and the small
        // fixed part serves the expected zeros.
        for (size_t i = 0; i < c.vertices.size(); ++i)
            EXPECT_NEAR(summary.vertices[i], c.vertices[i], std::fabs(c.vertices[i]) * 1e-5f + 1e-4f) << i;
        // The "vt inf 0.5" line must not bring an infinite UV into the map either.
        for (const float value : summary.uvs)
            EXPECT_TRUE(std::isfinite(value));
        const QStringList warned = KyPz3Test::logLinesContaining(QStringLiteral("no finite value")).filter(name);
        EXPECT_EQ(warned, QStringList{QStringLiteral("A coordinate that is no finite value was read as 0 on line 2 in ")
                                      + KyTestHome::path() + QStringLiteral("/obj/") + name});
    }
}

TEST_F(KyObjReaderTest, AMissingFileAndAMissingLibrary)
{
    KyObjImporter importer;
    KyShape* shape = nullptr;
    EXPECT_EQ(importer.readShapeFile(KyTestHome::path() + QStringLiteral("/none.obj"), &shape, *KyObjTest::options()),
              unsigned(KY_UNABLE_TO_OPEN_FILE));
    // A file that cannot be opened leaves the caller's pointer as it was, so there is nothing to
    // free.
    EXPECT_EQ(shape, nullptr);

    // The new variable hides the method of the same name, hence the this->.
    const KyShape* read = this->read("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    // A library that cannot be found is logged and does not fail the import.
    EXPECT_EQ(result, 0u);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(KyPz3Test::logLinesContaining(QStringLiteral("Could not find material file : lib.mtl")).isEmpty());
}

TEST_F(KyObjReaderTest, LinesOfEveryShapeNeverBreakTheReader)
{
    QByteArray longLine = "v";
    // Ends at 5001 bytes with 1250 numbers, far more than the 256 tokens a line can hold, so the
    // reader has to take it in parts.
    while (longLine.size() < 5000)
        longLine += " 1.5";
    // Three line endings in one text: CR LF, a lone CR and a lone LF must each end a vertex line.
    QByteArray text = "v 1 2 3\r\nv 4 5 6\rv 7 8 9\n" + longLine + "\n";
    // Two bytes that are no text, then a face drawn out over three lines, one of them holding
    // nothing but a backslash: 1 2 3 and 4 must come together as one quad. The last f is continued
    // into the line that ends the text.
    text += "\xff\xfe\nf 1 2 3 \\\r\n\\\n4\nf \\\n";
    // A line of UTF-16 text ends the text at its first NUL byte: the face after it is not read.
    text += QByteArray("\xff\xfe" "v\0 \0" "1\0", 8);
    // Would make a second quad if the reading went past the NUL byte.
    text += "\nf 1 2 3 4\n";
    const KyObjMeshSummary s = KyObjTest::summary(read(text, {"Scale=1"}));
    // The three lines and the long line's first part; its other parts and the bytes that are no
    // text begin with no statement.
    ASSERT_EQ(s.vertices.size(), 12u);
    EXPECT_EQ(std::vector<float>(s.vertices.begin(), s.vertices.begin() + 9),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The vertex takes the first three of the many numbers and ignores the rest.
    EXPECT_EQ(std::vector<float>(s.vertices.begin() + 9, s.vertices.begin() + 12),
              (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(s.quads.size(), 1u);
}
