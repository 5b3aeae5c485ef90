// The OBJ writer: its options record, the lines of the files it writes for props and figures,
// its numbering, number format, groups and materials, the library beside it, and its results.
#include "kyapptestcore.h"
#include "kyexportmesh.h"
#include "kyobjexporter.h"
#include "kyobjexporttestsupport.h"
#include "kytesttifexporter.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "rigging/kyweld.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"
#include "base/kysubdpatch.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <limits>

using namespace KyObjExportTest;

namespace {

// One setting for an export. The type held in the QVariant decides which setter exportWith calls,
// so a flag has to be given as a bool and Scale as a string: {"WriteVN", true} is stored as a
// bool, {"Scale", QStringLiteral("100")} as text.
struct KyObjOption
{
    // Only the pointer is kept, so the text must outlive the options; the string literals used
    // here do.
    const char* key;
    QVariant value;
};

// gtest builds a new fixture for each test, which adds its nodes to kyScene, exports into folder
// and compares the text read back. The tests count on starting with an empty scene: numbering is
// expected to begin at 1, and one test adds nothing and expects the header alone.
class KyObjExporterCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a core that
        // did not start.
        ASSERT_TRUE(core.init());
        folder = KyTestHome::path() + QStringLiteral("/export");
        QDir().mkpath(folder);
    }

    // A prop in the scene with a quad at (x, y) of the material.
    KyNode* addProp(const QString& name, float x, float y, KyMaterial* material)
    {
        // The tests never delete the node. The returned pointer is for changing it after it is in
        // the scene, as with setVisible(false) or removeNode.
        auto* node = new KyNode;
        node->setName(name.toUtf8().constData());
        node->setLabel(name);
        giveShape(node, quad(x, y), {material});
        kyScene->addNode(node);
        return node;
    }

    // Makes a new exporter for each call, so no numbering or material names can carry over from
    // one file to the next. Returns the code of writeFile, 0 for success. To write twice with one
    // exporter, call exportWith.
    unsigned int exportTo(const QString& name, std::initializer_list<KyObjOption> options = {})
    {
        KyObjExporter exporter;
        return exportWith(exporter, name, options);
    }

    // Sets just RunSilent and the listed options, and does not call getDefaultOptions. A test that
    // passes no options therefore checks what the writer does when the keys are absent. RunSilent
    // goes in first, so a caller can still override it.
    unsigned int exportWith(KyObjExporter& exporter, const QString& name, std::initializer_list<KyObjOption> options)
    {
        KyFileIOSettings o;
        o.setIntValue(QStringLiteral("RunSilent"), 1);
        for (const KyObjOption& opt : options) {
            const QString key = QLatin1String(opt.key);
            // Bool and int have setters of their own; a value of some other type goes in as its
            // text. {"IgnoreInvisible", false} takes the first branch, {"Scale",
            // QStringLiteral("abc")} the last, which lets a test pass a scale that is not a
            // number.
            if (opt.value.typeId() == QMetaType::Bool)
                o.setBoolValue(key, opt.value.toBool());
            else if (opt.value.typeId() == QMetaType::Int)
                o.setIntValue(key, opt.value.toInt());
            else
                o.setStringValue(key, opt.value.toString());
        }
        // The name is joined to the folder as it stands, so it may hold a subfolder or a space, as
        // "none/x.obj" and "my scene.obj" do.
        return exporter.writeFile(folder + QLatin1Char('/') + name, o);
    }

    // Reads a written file back as its lines. A file that cannot be opened gives the single entry
    // "<no file>", so a comparison fails with a readable text instead of an empty list.
    QStringList lines(const QString& name) const
    {
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        // Splits at the line feed alone, so a carriage return would stay in the text and break the
        // exact comparisons.
        QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // A file ending in a line feed leaves one empty entry after it: "a\nb\n" gives "a", "b"
        // and "". Just that one is dropped, so a blank line written at the end of a file is still
        // seen.
        if (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    }

    // tex/trans.png, an opacity map of a grey pixel and a white one.
    bool saveOpacityMap() const
    {
        // The grey pixel's channels differ on purpose of the check: 30 + 60 + 91 = 181, and a
        // third of it cut to a whole number is 60, the alpha the tests expect. Qt's weighted qGray
        // would give 54.
        QImage trans(2, 1, QImage::Format_RGB32);
        trans.setPixel(0, 0, qRgb(30, 60, 91));
        trans.setPixel(1, 0, qRgb(255, 255, 255));
        return QDir().mkpath(folder + QStringLiteral("/tex")) && trans.save(folder + QStringLiteral("/tex/trans.png"));
    }

    // Keeps the lines in file order, so a result can be compared with an ordered list. The space
    // at the end of a prefix matters: "v " leaves out the "vt " and "vn " lines, which "v" alone
    // would take in.
    static QStringList starting(const QStringList& all, const QString& prefix)
    {
        QStringList out;
        for (const QString& l : all)
            if (l.startsWith(prefix))
                out.append(l);
        return out;
    }

    // Declared before folder and living as long as the fixture, so the core is there for the whole
    // test body, including the log flushes made through core->.
    KyAppTestCore core;
    QString folder;
};

// A position at the default scale as %g prints the single-precision product.
QString kyScaled(float x)
{
    // The division is done in double and rounded to float once, then multiplied in float. Another
    // order of rounding could change the last printed digit and fail the exact comparison. Scale
    // is divided by 100, so "100" writes positions unchanged.
    const float scale = float(0.410105 / 100.0);
    return QString::asprintf("%g", double(x * scale));
}


} // namespace

// Checks the record a caller gets before changing anything: its size, some of its values, and the
// names the exporter gives for itself.
TEST_F(KyObjExporterCase, DefaultOptionsFillEveryKey)
{
    KyObjExporter exporter;
    KyFileIOSettings o;
    exporter.getDefaultOptions(o);
    // Pins the number of keys, so adding or removing an option needs a change here too.
    EXPECT_EQ(o.getNumValues(), 19);
    EXPECT_EQ(o.getStringValue(QStringLiteral("Scale")), QStringLiteral("0.410105"));
    EXPECT_EQ(o.getStringValue(QStringLiteral("Preset")), QStringLiteral("Cirrane (1 unit = 8ft)"));
    EXPECT_TRUE(o.getBoolValue(QStringLiteral("IgnoreInvisible")));
    EXPECT_TRUE(o.getBoolValue(QStringLiteral("GroupGeom")));
    // The second arguments here and for RunSilent, true and 5, differ from the expected false and
    // 0. A fallback returned for a missing key would then not pass for the stored default.
    EXPECT_FALSE(o.getBoolValue(QStringLiteral("WriteVN"), true));
    EXPECT_EQ(o.getIntValue(QStringLiteral("RunSilent"), 5), 0);
    EXPECT_EQ(exporter.getDescription(), QStringLiteral("Wavefront Object"));
    EXPECT_EQ(exporter.getExtension(), QStringLiteral("obj"));
    // Without its own Q_OBJECT the class would report its base class's name here.
    EXPECT_STREQ(exporter.metaObject()->className(), "KyObjExporter");
}

// Compares a whole file, so the order of the statements is fixed here as well as their text; the
// later tests pick out single kinds of line.
TEST_F(KyObjExporterCase, TheDefaultFileOfOneProp)
{
    // The quad's corners are (1, 2), (2, 2), (2, 3) and (1, 3), and its UV values are the same
    // numbers. The vt lines therefore show that the scale is applied to positions and not to UVs.
    addProp(QStringLiteral("Box"), 1, 2, material(QStringLiteral("skin")));
    ASSERT_EQ(exportTo(QStringLiteral("my scene.obj")), 0u);
    // The space in "my scene.obj" becomes an underscore in the library's name, both in the mtllib
    // line and on disk, while the geometry file keeps its space. No vn lines appear without
    // WriteVN, so a corner has two numbers.
    const QStringList expected = {
        QStringLiteral("# Exported from KAV Studio ") + KyApp::getVersionString(),
        QStringLiteral("mtllib my_scene.mtl"),
        QString(),
        QStringLiteral("# Box"),
        QStringLiteral("v %1 %2 0").arg(kyScaled(1), kyScaled(2)),
        QStringLiteral("v %1 %2 0").arg(kyScaled(2), kyScaled(2)),
        QStringLiteral("v %1 %2 0").arg(kyScaled(2), kyScaled(3)),
        QStringLiteral("v %1 %2 0").arg(kyScaled(1), kyScaled(3)),
        QStringLiteral("vt 1 2"),
        QStringLiteral("vt 2 2"),
        QStringLiteral("vt 2 3"),
        QStringLiteral("vt 1 3"),
        QStringLiteral("g Box"),
        QStringLiteral("usemtl skin"),
        QStringLiteral("f 1/1 2/2 3/3 4/4"),
    };
    // Holds the helper to a literal: 1 x 0.00410105 has six significant digits and prints in full.
    // Otherwise a wrong kyScaled and a wrong writer could agree with each other.
    EXPECT_EQ(kyScaled(1), QStringLiteral("0.00410105"));
    // Joined into one std::string, which lets gtest print a line-by-line difference when the files
    // do not match.
    EXPECT_EQ(lines(QStringLiteral("my scene.obj")).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(lines(QStringLiteral("my_scene.mtl")).value(0), QStringLiteral("newmtl skin"));
}

// OBJ indices count through the whole file, so each prop's faces must start after the vertices
// written so far, and a prop that is left out must not use up numbers.
TEST_F(KyObjExporterCase, PropsNumberOnAndInvisibleOnesAreLeftOut)
{
    // Box and Ball get the same material object, not two of one name. Two objects would be given
    // different names in the library.
    KyMaterial* skin = material(QStringLiteral("skin"));
    addProp(QStringLiteral("Box"), 0, 0, skin);
    KyNode* hidden = addProp(QStringLiteral("Hidden"), 5, 5, material(QStringLiteral("glass")));
    addProp(QStringLiteral("Ball"), 0, 0, skin);
    hidden->setVisible(false);

    ASSERT_EQ(exportTo(QStringLiteral("a.obj")), 0u);
    QStringList all = lines(QStringLiteral("a.obj"));
    // The three lines are the header, "# Box" and "# Ball".
    EXPECT_EQ(starting(all, QStringLiteral("#")).size(), 3) << all.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("# Hidden")));
    // Ball starts at 5, not 9: the four vertices of the hidden prop are not counted.
    EXPECT_EQ(starting(all, QStringLiteral("f ")),
              (QStringList{QStringLiteral("f 1/1 2/2 3/3 4/4"), QStringLiteral("f 5/5 6/6 7/7 8/8")}));
    // The second prop shares the first one's material: one usemtl for both.
    EXPECT_EQ(starting(all, QStringLiteral("usemtl")), QStringList{QStringLiteral("usemtl skin")});

    // With the hidden prop written between the others, Ball is the third face and its numbers move
    // to 9 to 12.
    ASSERT_EQ(exportTo(QStringLiteral("b.obj"), {{"IgnoreInvisible", false}}), 0u);
    all = lines(QStringLiteral("b.obj"));
    EXPECT_TRUE(all.contains(QStringLiteral("# Hidden")));
    EXPECT_EQ(starting(all, QStringLiteral("f ")).value(2), QStringLiteral("f 9/9 10/10 11/11 12/12"));
    // skin, glass, skin: the statement is written when the material changes from the face before,
    // so returning to an earlier material needs it again.
    EXPECT_EQ(starting(all, QStringLiteral("usemtl")).size(), 3);
}

// Covers the ways a corner can be written, the "o" line, the scale, the axis swap and the number
// format.
TEST_F(KyObjExporterCase, CornersNumbersAndIntroductions)
{
    KyNode* box = addProp(QStringLiteral("Box"), 0, 0, material(QStringLiteral("skin")));
    struct Case
    {
        // A view of an array, not a container. The arrays stay alive as long as cases because Case
        // is an aggregate initialized with braces; a constructor taking the list would leave it
        // pointing at arrays already gone.
        std::initializer_list<KyObjOption> options;
        // A complete line that must occur in the file, not a prefix.
        const char* line;
    } cases[] = {
        {{{"WriteVN", true}, {"WriteVT", false}}, "f 1//1 2//2 3//3 4//4"},
        {{{"WriteVN", true}, {"WriteVT", true}}, "f 1/1/1 2/2/2 3/3/3 4/4/4"},
        {{{"WriteVN", false}, {"WriteVT", false}}, "f 1 2 3 4"},
        {{{"WriteO", true}}, "o Box"},
        {{{"Scale", QStringLiteral("100")}}, "v 1 1 0"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Names the files c0.obj to c4.obj by position. The checks after the loop open c0 and c3
        // by name, so reordering the cases means changing those names.
        const QString name = QStringLiteral("c%1.obj").arg(i++);
        ASSERT_EQ(exportTo(name, c.options), 0u);
        const QStringList all = lines(name);
        EXPECT_TRUE(all.contains(QLatin1String(c.line))) << all.join(QLatin1Char('\n')).toStdString();
    }
    // The first case writes normals without UVs: four vn lines, no vt lines, and an empty middle
    // field in "1//1".
    EXPECT_EQ(starting(lines(QStringLiteral("c0.obj")), QStringLiteral("vn ")).size(), 4);
    EXPECT_TRUE(starting(lines(QStringLiteral("c0.obj")), QStringLiteral("vt ")).isEmpty());
    // With WriteO the "o Box" line takes the place of the "# Box" comment.
    EXPECT_FALSE(lines(QStringLiteral("c3.obj")).contains(QStringLiteral("# Box")));

    // A vertex at (1, 2, 3) swapped at 100 %, and numbers in %g's form.
    kyScene->removeNode(box);
    auto* odd = new KyNode;
    odd->setName("Odd");
    giveShape(odd,
              mesh({{1, 2, 3}, {0.005f, 0.000012f, 12345670.0f}, {-1, 0, 0}}, {{{0, 1, 2}, 0}}),
              {material(QStringLiteral("skin"))});
    kyScene->addNode(odd);
    ASSERT_EQ(exportTo(QStringLiteral("swap.obj"), {{"SwapYZ", true}, {"Scale", QStringLiteral("100")}}), 0u);
    const QStringList v = starting(lines(QStringLiteral("swap.obj")), QStringLiteral("v "));
    // The swap exchanges y and z without changing a sign: (1, 2, 3) becomes 1 3 2. The second
    // vertex shows %g's six significant digits and its exponents: 12345670 becomes 1.23457e+07 and
    // 0.000012 becomes 1.2e-05.
    EXPECT_EQ(v, (QStringList{QStringLiteral("v 1 3 2"), QStringLiteral("v 0.005 1.23457e+07 1.2e-05"),
                              QStringLiteral("v -1 0 0")}));
}

// The bones of a figure are written as one mesh under the figure's name, and the grouping options
// decide only how its faces are split by "g" lines.
TEST_F(KyObjExporterCase, AFigureIsOneMeshGroupedByItsMode)
{
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    figure->setLabel(QStringLiteral("Figure 1"));
    kyScene->addNode(figure);
    KyMaterial* skin = material(QStringLiteral("skin"));
    KyMaterial* nails = material(QStringLiteral("nails"));
    KyBone* hip = addBone(figure, nullptr, QStringLiteral("hip"));
    KyBone* hand = addBone(figure, hip, QStringLiteral("hand"));
    // A bone with no shape: it must add no group and no vertices.
    KyBone* empty = addBone(figure, hand, QStringLiteral("empty"));
    kyScene->addNode(hip);
    kyScene->addNode(hand);
    kyScene->addNode(empty);
    giveShape(hip, quad(0, 0), {skin});
    // The hand's first triangle uses material 1, nails, and its second material 0, skin. The hip's
    // quad that follows is skin too, so no third usemtl is needed.
    giveShape(hand, mesh({{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {{{0, 1, 2}, 1}, {{0, 2, 3}, 0}}), {skin, nails});
    figure->addWeld(new KyWeld(hand, hip));

    // The hand comes before the hip in the expected groups although the hip was made first,
    // because its faces are triangles and are written ahead of the quads. Grouping by surface
    // gives nails before skin for the same reason.
    struct Case
    {
        std::initializer_list<KyObjOption> options;
        QStringList groups;
    } cases[] = {
        {{}, {QStringLiteral("g hand"), QStringLiteral("g hip")}},
        {{{"GroupNodes", true}}, {QStringLiteral("g hand"), QStringLiteral("g hip")}},
        {{{"GroupSingle", true}}, {QStringLiteral("g Figure")}},
        {{{"GroupSurfaces", true}}, {QStringLiteral("g nails"), QStringLiteral("g skin")}},
        {{{"WriteG", false}}, {}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("f%1.obj").arg(i++);
        ASSERT_EQ(exportTo(name, c.options), 0u);
        const QStringList all = lines(name);
        EXPECT_EQ(starting(all, QStringLiteral("g ")), c.groups) << all.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("# Figure")));
        EXPECT_FALSE(all.contains(QStringLiteral("# hip")));
        // Four vertices from each bone: the figure's weld alone merges nothing while WeldSeams is
        // not given.
        EXPECT_EQ(starting(all, QStringLiteral("v ")).size(), 8);
    }
    // Triangles first (the hand's), then the hip's quad; the material changes twice.
    const QStringList all = lines(QStringLiteral("f0.obj"));
    EXPECT_EQ(starting(all, QStringLiteral("usemtl")),
              (QStringList{QStringLiteral("usemtl nails"), QStringLiteral("usemtl skin")}));

    // Welded and without unused vertices: the hand's two copies of the hip's edge are gone.
    ASSERT_EQ(exportTo(QStringLiteral("weld.obj"), {{"WeldSeams", true}, {"RemoveUnusedVerts", true}, {"WriteVN", true}}), 0u);
    const QStringList welded = lines(QStringLiteral("weld.obj"));
    const QStringList v = starting(welded, QStringLiteral("v "));
    // Of the eight vertices, the two copies on the shared edge go and six stay; the normals must
    // shrink with them.
    EXPECT_EQ(v.size(), 6);
    EXPECT_EQ(starting(welded, QStringLiteral("vn ")).size(), 6);
    // Removing vertices means renumbering the faces. An index left from before the removal could
    // reach 8, past the six lines written.
    for (const QString& f : starting(welded, QStringLiteral("f "))) {
        for (const QString& corner : f.mid(2).split(QLatin1Char(' '))) {
            const QStringList parts = corner.split(QLatin1Char('/'));
            const int vi = parts.value(0).toInt();
            EXPECT_GE(vi, 1);
            EXPECT_LE(vi, 6) << f.toStdString();
            // A corner reads v/vt/vn, and here a vertex and its normal share one number. A missing
            // third field would read as 0 and fail.
            EXPECT_EQ(parts.value(2).toInt(), vi);
        }
    }
}

TEST_F(KyObjExporterCase, AWeldedFigureWithoutUnusedVerticesWritesTheNormalOfEachVertex)
{
    // The hand is folded up from the hip's upper edge, so the hip's lower corners, the shared edge
    // and the hand's upper corners each have normals of their own: a normal written beside the
    // wrong vertex shows in its values.
    KyBone* hip = nullptr;
    KyBone* hand = nullptr;
    KySkeleton* figure = addFigure(&hip, &hand);
    giveShape(hip, quad(0, 0), {material(QStringLiteral("skin"))});
    // The quad rises by 1 in y and 1 in z from the edge at y = 1, so it meets the flat hip at an
    // angle.
    giveShape(hand, mesh({{0, 1, 0}, {1, 1, 0}, {1, 2, 1}, {0, 2, 1}}, {{{0, 1, 2, 3}, 0}}), {material(QStringLiteral("skin"))});
    figure->addWeld(new KyWeld(hand, hip));

    // The normals the merged figure has at its vertices, by position: the hand's copies of the
    // shared edge are not referenced, so each position names one used vertex.
    auto* prepared = new KyExportMesh;
    // Merges the figure directly, to get the expected normals from the mesh itself and not from
    // the file under test.
    prepared->prepareFigure(figure, true, true, -1, -1);
    auto* merged = qobject_cast<KyPolyMesh*>(prepared->getGeometry());
    ASSERT_NE(merged, nullptr);
    // Keyed by exact float positions. That works because the coordinates are 0 and 1 with a single
    // step to 2, which print and parse back without loss.
    std::map<std::array<float, 3>, KyVec3> normalAt;
    // Walks the corners of the faces instead of the vertex list, so vertices that no face uses
    // stay out of the map. Both bones are single quads, so going through the quads reaches each
    // face.
    for (int i = 0; i < merged->getNumQuads(); ++i)
        for (const KyHalfEdge& e : merged->getQuad(i).edges) {
            const KyVec3 p = merged->getVertex(e.vertIdx);
            normalAt[{p.x, p.y, p.z}] = merged->getNormal(e.vertIdx);
        }
    // The positions and normals are copied into the map by now; merged must not be read after this
    // release.
    prepared->release();
    // Two lower corners of the hip, two on the shared edge and two upper corners of the hand.
    ASSERT_EQ(normalAt.size(), 6u);
    std::set<std::array<float, 3>> distinct;
    for (const auto& [p, n] : normalAt)
        distinct.insert({n.x, n.y, n.z});
    // Guards the test itself: if the normals were all alike, a normal written beside the wrong
    // vertex would go unnoticed.
    ASSERT_GE(distinct.size(), 3u) << "the fold gives the corners different normals";

    // A scale of 100 writes positions unchanged, so a "v" line can be looked up in normalAt
    // directly.
    ASSERT_EQ(exportTo(QStringLiteral("normals.obj"),
                       {{"WeldSeams", true}, {"RemoveUnusedVerts", true}, {"WriteVN", true}, {"Scale", QStringLiteral("100")}}),
              0u);
    const QStringList all = lines(QStringLiteral("normals.obj"));
    const QStringList v = starting(all, QStringLiteral("v "));
    const QStringList vn = starting(all, QStringLiteral("vn "));
    ASSERT_EQ(v.size(), 6) << all.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(vn.size(), v.size());
    // Part 0 is the keyword, "v" or "vn", so the three numbers start at part 1.
    const auto numbers = [](const QString& line) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return std::array<float, 3>{parts.value(1).toFloat(), parts.value(2).toFloat(), parts.value(3).toFloat()};
    };
    // Pairs the k-th "v" line with the k-th "vn" line, which is how the faces refer to them when
    // both indices of a corner are equal.
    for (int k = 0; k < v.size(); ++k) {
        SCOPED_TRACE(v.at(k).toStdString());
        const auto found = normalAt.find(numbers(v.at(k)));
        ASSERT_NE(found, normalAt.end());
        const std::array<float, 3> n = numbers(vn.at(k));
        // The file holds six significant digits, so the normals are compared within a tolerance,
        // unlike the positions.
        EXPECT_NEAR(n[0], found->second.x, 1e-5);
        EXPECT_NEAR(n[1], found->second.y, 1e-5);
        EXPECT_NEAR(n[2], found->second.z, 1e-5);
    }
}

// Four separate materials are all called "skin". usemtl finds a material by name alone, so the
// library has to give each a name of its own.
TEST_F(KyObjExporterCase, MaterialNamesAreUniqueAndTheLibraryDescribesThem)
{
    auto* ambient = new KyDefaultMaterial;
    ambient->setName("skin");
    // A channel is written as a share of 255: 128 / 255 prints as 0.501961.
    ambient->setAmbientColor(QColor(255, 128, 0));
    // Strength alone, or times the maximum, would give 0.5 or 0.75.
    ambient->setBumpStrength(0.5f);
    // Km is the strength times the range from minimum to maximum: 0.5 x (1.5 - (-0.5)) = 1.
    ambient->setBumpMin(-0.5f);
    ambient->setBumpMax(1.5f);
    addProp(QStringLiteral("Box A"), 0, 0, ambient);
    addProp(QStringLiteral("Box B"), 0, 0, material(QStringLiteral("skin")));
    addProp(QStringLiteral("Box B"), 0, 0, material(QStringLiteral("skin")));
    addProp(QStringLiteral("Box B"), 0, 0, material(QStringLiteral("skin")));
    ASSERT_EQ(exportTo(QStringLiteral("m.obj")), 0u);
    const QStringList mtl = lines(QStringLiteral("m.mtl"));
    // The first material keeps its name. The next adds its node's name with the space made an
    // underscore, and when that is taken too, a number counts up from 1.
    EXPECT_EQ(starting(mtl, QStringLiteral("newmtl")),
              (QStringList{QStringLiteral("newmtl skin"), QStringLiteral("newmtl skin_Box_B"),
                           QStringLiteral("newmtl skin_Box_B_1"), QStringLiteral("newmtl skin_Box_B_2")}));
    EXPECT_TRUE(mtl.contains(QStringLiteral("Ka 1 0.501961 0"))) << mtl.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mtl.contains(QStringLiteral("Km 1"))) << mtl.join(QLatin1Char('\n')).toStdString();
    // A plain material: only its name, opacity and colour, then the empty line.
    const int plain = int(mtl.indexOf(QStringLiteral("newmtl skin_Box_B")));
    ASSERT_GE(plain, 0);
    EXPECT_TRUE(mtl.value(plain + 1).startsWith(QStringLiteral("d ")));
    EXPECT_TRUE(mtl.value(plain + 2).startsWith(QStringLiteral("Kd ")));
    EXPECT_EQ(mtl.value(plain + 3), QString());
    // The geometry must use the library's changed name, not the material's own.
    EXPECT_EQ(starting(lines(QStringLiteral("m.obj")), QStringLiteral("usemtl")).value(1), QStringLiteral("usemtl skin_Box_B"));
}

// A bone's material whose name is taken is named after the bone's figure, by its label; the
// file's statements use the library's names.
TEST_F(KyObjExporterCase, ABonesMaterialTakesTheFiguresLabel)
{
    // Written first, so the prop takes the plain name "skin" before the figure's materials are
    // named.
    addProp(QStringLiteral("Box"), 0, 0, material(QStringLiteral("skin")));
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    addFigure(&hip, &chest);
    // One object on both bones gets one entry in the library, skin_Figure_1. The chest's other
    // "skin" is a separate object and becomes skin_Figure_1_1.
    KyMaterial* shared = material(QStringLiteral("skin"));
    giveShape(hip, quad(0, 1), {shared});
    giveShape(chest, quad(0, 2), {shared, material(QStringLiteral("skin"))});
    ASSERT_EQ(exportTo(QStringLiteral("fig.obj")), 0u);
    EXPECT_EQ(starting(lines(QStringLiteral("fig.mtl")), QStringLiteral("newmtl")),
              (QStringList{QStringLiteral("newmtl skin"), QStringLiteral("newmtl skin_Figure_1"),
                           QStringLiteral("newmtl skin_Figure_1_1")}));
    // Two statements for three library entries: the hip and chest faces follow each other with the
    // shared material, and no face uses the chest's second one, so it is listed but never
    // selected.
    EXPECT_EQ(starting(lines(QStringLiteral("fig.obj")), QStringLiteral("usemtl")),
              (QStringList{QStringLiteral("usemtl skin"), QStringLiteral("usemtl skin_Figure_1")}));
}

// Pins the result codes and what each leaves on disk: 0x60 for a scale that is not a number, 0x200
// for a folder that is not there, and 0 even when the library could not be written.
TEST_F(KyObjExporterCase, Results)
{
    addProp(QStringLiteral("Box"), 0, 0, material(QStringLiteral("skin")));
    // Not a number: nothing is written.
    EXPECT_EQ(exportTo(QStringLiteral("bad.obj"), {{"Scale", QStringLiteral("abc")}}), 0x60u);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/bad.obj")));
    // A folder that does not exist.
    EXPECT_EQ(exportTo(QStringLiteral("none/x.obj")), 0x200u);
    // The exporter must not create the missing folder itself.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/none")));
    // A library that cannot be written: the geometry still is, without the mtllib line.
    QDir().mkpath(folder + QStringLiteral("/lib.mtl"));
    EXPECT_EQ(exportTo(QStringLiteral("lib.obj")), 0u);
    const QStringList all = lines(QStringLiteral("lib.obj"));
    EXPECT_TRUE(starting(all, QStringLiteral("mtllib")).isEmpty());
    EXPECT_EQ(starting(all, QStringLiteral("f ")).size(), 1);
    // The usemtl lines stay although the file no longer names a library.
    EXPECT_TRUE(all.contains(QStringLiteral("usemtl skin")));
    // A second write of the same object writes the same file.
    KyObjExporter exporter;
    ASSERT_EQ(exportWith(exporter, QStringLiteral("one.obj"), {}), 0u);
    ASSERT_EQ(exportWith(exporter, QStringLiteral("two.obj"), {}), 0u);
    QStringList one = lines(QStringLiteral("one.obj"));
    QStringList two = lines(QStringLiteral("two.obj"));
    one.removeAt(1);
    two.removeAt(1);
    // Equal files show that the exporter starts afresh on each write: numbering carried over would
    // give "f 5/5" in the second, and remembered names would change "usemtl skin".
    EXPECT_EQ(one, two);
    EXPECT_TRUE(two.contains(QStringLiteral("g Box")));
}

// A file that takes no more bytes part-way through, as a full disk refuses them: the process may
// write no file past 512 KiB while the export's first megabyte goes out. The write ends with its
// error in the log and 0x62; the file that was there before is kept, and no temporary file stays.
TEST_F(KyObjExporterCase, AWriteThatFailsPartWayLogsItsErrorAndKeepsTheOldFile)
{
    // 200 x 200 points make 40,000 vertices and 199 x 199 = 39,601 quads. The limit of 524,288
    // bytes is passed once the text averages 14 bytes a vertex, which the v, vt and f lines
    // together exceed by far.
    constexpr int side = 200;
    std::vector<KyVec3> points;
    std::vector<Face> faces;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            points.emplace_back(float(i) * 0.37f, float(j) * 0.37f, float((i * j) % 11));
    // Stops one short in both directions because a face also uses the next row and column. Point
    // (i, j) has index j * side + i, so the first face is 0, 1, 201, 200.
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i)
            faces.push_back({{j * side + i, j * side + i + 1, (j + 1) * side + i + 1, (j + 1) * side + i}, 0});
    auto* node = new KyNode;
    node->setName("Grid");
    giveShape(node, mesh(points, faces), {material(QStringLiteral("skin"))});
    kyScene->addNode(node);
    {
        // The inner block closes the file, and so flushes it, before the folder is listed and the
        // export begins.
        QFile old(folder + QStringLiteral("/full.obj"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also show up in the comparison.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back without privileges.
    rlimit limit = kept;
    limit.rlim_cur = 512 * 1024;
    // Past the limit a write fails with EFBIG instead of ending the process.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // No assertion may stand between setting the limit and restoring it: a failed ASSERT returns
    // from the test, and the limit and the ignored signal would stay on for the rest of the
    // process. The result is therefore kept and checked afterwards.
    const unsigned int result = exportTo(QStringLiteral("full.obj"), {{"WriteMtllib", false}});
    // The limit goes back before the signal handler, so no write can pass the limit while SIGXFSZ
    // has its default action of ending the process.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(result, 0x62u);
    EXPECT_EQ(lines(QStringLiteral("full.obj")), QStringList{QStringLiteral("old")});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    // Log lines are buffered, so they have to be flushed before the log is read.
    core->flushLogBuffer();
    int errors = 0;
    // contains gives 0 or 1, so the sum counts the matching lines; the error must be logged once,
    // not once for each refused write.
    for (const QString& l : KyAppTest::logLines())
        errors += l.contains(QStringLiteral("Error in KyObjExporter::write()"));
    EXPECT_EQ(errors, 1);

    // Without the limit the same export writes the whole file.
    ASSERT_EQ(exportTo(QStringLiteral("full.obj"), {{"WriteMtllib", false}}), 0u);
    EXPECT_EQ(starting(lines(QStringLiteral("full.obj")), QStringLiteral("v ")).size(), side * side);
}

// The blank line that comes before "# Box" elsewhere is absent, so it belongs to a node's part and
// not to the header. The library is named even though the scene has no materials.
TEST_F(KyObjExporterCase, AnEmptySceneGivesTheHeaderOnly)
{
    ASSERT_EQ(exportTo(QStringLiteral("empty.obj")), 0u);
    EXPECT_EQ(lines(QStringLiteral("empty.obj")),
              (QStringList{QStringLiteral("# Exported from KAV Studio ") + KyApp::getVersionString(),
                           QStringLiteral("mtllib empty.mtl")}));
}

// Exports one scene three times: with map paths left alone, with the maps collected, and with the
// opacity map converted.
TEST_F(KyObjExporterCase, MapsAreNamedCollectedAndConverted)
{
    // Source maps: a colour map, and an opacity map of a grey pixel and a white one; two files of
    // one short name in different folders.
    QDir().mkpath(folder + QStringLiteral("/tex/a"));
    QDir().mkpath(folder + QStringLiteral("/tex/b"));
    // Width and height differ, so swapped sizes would show in the copies.
    QImage colour(7, 5, QImage::Format_RGB32);
    colour.fill(QColor(200, 100, 50));
    ASSERT_TRUE(colour.save(folder + QStringLiteral("/tex/a/skin.png")));
    ASSERT_TRUE(colour.save(folder + QStringLiteral("/tex/b/skin.png")));
    ASSERT_TRUE(saveOpacityMap());

    auto* first = new KyDefaultMaterial;
    first->setName("skin");
    first->setColorMap(new KyTexture(folder + QStringLiteral("/tex/a/skin.png")));
    first->setOpacityMap(new KyTexture(folder + QStringLiteral("/tex/trans.png")));
    auto* second = new KyDefaultMaterial;
    second->setName("shirt");
    second->setColorMap(new KyTexture(folder + QStringLiteral("/tex/b/skin.png")));
    addProp(QStringLiteral("Box"), 0, 0, first);
    addProp(QStringLiteral("Ball"), 0, 0, second);

    ASSERT_EQ(exportTo(QStringLiteral("bare.obj")), 0u);
    QStringList mtl = lines(QStringLiteral("bare.mtl"));
    EXPECT_TRUE(mtl.contains(QStringLiteral("map_Kd ") + folder + QStringLiteral("/tex/a/skin.png")))
        << mtl.join(QLatin1Char('\n')).toStdString();
    // Without the option the library names the source files by their full paths, and nothing is
    // copied.
    EXPECT_FALSE(QDir(folder + QStringLiteral("/Maps")).exists());

    ASSERT_EQ(exportTo(QStringLiteral("collected.obj"), {{"CollectMaps", true}}), 0u);
    mtl = lines(QStringLiteral("collected.mtl"));
    // Collected maps are JPEG copies named relative to the library. Both sources are called
    // skin.png, so the second copy becomes skin_1.jpg; without the number it would overwrite the
    // first.
    EXPECT_EQ(starting(mtl, QStringLiteral("map_")),
              (QStringList{QStringLiteral("map_Kd Maps/skin.jpg"), QStringLiteral("map_D Maps/trans.jpg"),
                           QStringLiteral("map_Kd Maps/skin_1.jpg")}));
    // ImageMagick reads the copies at their sources' sizes.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h\n"),
                                                folder + QStringLiteral("/Maps/skin.jpg"),
                                                folder + QStringLiteral("/Maps/skin_1.jpg")});
    // waitForFinished also returns false when the program could not be started, so this test needs
    // ImageMagick's identify and convert on the path.
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()), QStringLiteral("JPEG 7 5\nJPEG 7 5\n"));

    ASSERT_EQ(exportTo(QStringLiteral("converted.obj"), {{"ConvertMaps", true}}), 0u);
    mtl = lines(QStringLiteral("converted.mtl"));
    // The converted opacity map carries an alpha channel, which JPEG cannot hold, so it goes to a
    // folder and format of its own.
    EXPECT_TRUE(mtl.contains(QStringLiteral("map_D ConvertedMaps/trans.png")));
    EXPECT_TRUE(mtl.contains(QStringLiteral("map_Kd Maps/skin.jpg"))) << "converting collects the maps too";
    QProcess convert;
    convert.start(QStringLiteral("convert"), {folder + QStringLiteral("/ConvertedMaps/trans.png"), QStringLiteral("txt:-")});
    ASSERT_TRUE(convert.waitForFinished(30000));
    const QString pixels = QString::fromUtf8(convert.readAllStandardOutput());
    // ImageMagick's txt output lists each pixel as red, green, blue, alpha. The colours are
    // unchanged and the alpha is the grey level 60; the white pixel becomes fully opaque.
    EXPECT_TRUE(pixels.contains(QStringLiteral("(30,60,91,60)"))) << pixels.toStdString();
    EXPECT_TRUE(pixels.contains(QStringLiteral("(255,255,255,255)"))) << pixels.toStdString();
}

// The format of a converted map depends on which image exporters claim tif at the time of the
// export, so the same scene is written with the claim off and then on.
TEST_F(KyObjExporterCase, ConvertedMapsAreTifWhileATifImageExporterIsRegistered)
{
    ASSERT_TRUE(saveOpacityMap());
    auto* glass = new KyDefaultMaterial;
    glass->setName("glass");
    glass->setOpacityMap(new KyTexture(folder + QStringLiteral("/tex/trans.png")));
    addProp(QStringLiteral("Box"), 0, 0, glass);

    KyImageMgr::addClass(KyTestTifExporter::factory());
    // Withdraws the claim when the test ends, also when an ASSERT returns early. The flag is
    // static and would otherwise change the format of converted maps in later tests.
    struct Off
    {
        ~Off() { KyTestTifExporter::claims = false; }
    } off;
    // Both lists are static and could hold entries from elsewhere; the checks below compare the
    // whole of written and take images.at(0).
    KyTestTifExporter::written.clear();
    KyTestTifExporter::images.clear();

    struct Case
    {
        bool tif;
        const char* name;
        const char* map;
        const char* absent;
    } cases[] = {
        {false, "png.obj", "ConvertedMaps/trans.png", "ConvertedMaps/trans.tif"},
        {true, "tif.obj", "ConvertedMaps/trans.tif", "ConvertedMaps/trans.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the .png from the first case would still be there in the second and fail
        // its check for the absent file.
        QDir(folder + QStringLiteral("/ConvertedMaps")).removeRecursively();
        KyTestTifExporter::claims = c.tif;
        const QString name = QLatin1String(c.name);
        ASSERT_EQ(exportTo(name, {{"ConvertMaps", true}}), 0u);
        QStringList mtl = lines(QString(name).replace(QStringLiteral(".obj"), QStringLiteral(".mtl")));
        EXPECT_EQ(starting(mtl, QStringLiteral("map_D ")), QStringList{QStringLiteral("map_D ") + QLatin1String(c.map)})
            << mtl.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + QLatin1String(c.map)));
        EXPECT_FALSE(QFile::exists(folder + QLatin1Char('/') + QLatin1String(c.absent)));
    }
    // Only the registered exporter wrote the .tif map, and it was handed the converted pixels:
    // the grey level as alpha.
    ASSERT_EQ(KyTestTifExporter::written, QStringList{folder + QStringLiteral("/ConvertedMaps/trans.tif")});
    const QImage given = KyTestTifExporter::images.at(0);
    // Fatal, because the pixel reads below need an image of this size.
    ASSERT_EQ(given.size(), QSize(2, 1));
    EXPECT_EQ(qAlpha(given.pixel(0, 0)), 60);
    EXPECT_EQ(qRed(given.pixel(0, 0)), 30);
    EXPECT_EQ(qAlpha(given.pixel(1, 0)), 255);
}

// A failure to collect maps must not cost the user the geometry: the export still returns 0 and
// writes its face.
TEST_F(KyObjExporterCase, AMapsFolderThatCannotBeMadeLeavesTheExportGoingOn)
{
    QImage colour(2, 2, QImage::Format_RGB32);
    colour.fill(Qt::red);
    ASSERT_TRUE(colour.save(folder + QStringLiteral("/skin.png")));
    auto* skin = new KyDefaultMaterial;
    skin->setName("skin");
    skin->setColorMap(new KyTexture(folder + QStringLiteral("/skin.png")));
    addProp(QStringLiteral("Box"), 0, 0, skin);
    // A file where the folder should be.
    QFile blocker(folder + QStringLiteral("/Maps"));
    // Opening for writing creates the empty file, and a folder of the same name can then not be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_EQ(exportTo(QStringLiteral("blocked.obj"), {{"CollectMaps", true}}), 0u);
    EXPECT_EQ(starting(lines(QStringLiteral("blocked.obj")), QStringLiteral("f ")).size(), 1);
    // The library still refers to the collected name, although the copy could not be put there.
    EXPECT_TRUE(lines(QStringLiteral("blocked.mtl")).contains(QStringLiteral("map_Kd Maps/skin.jpg")));
}

// "nan" and "inf" are not numbers a reader of OBJ files can be expected to parse, so each bad
// component is replaced by 0.
TEST_F(KyObjExporterCase, ValuesThatAreNotNumbersAreWrittenAsZeroWithOneWarningPerNode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto* node = new KyNode;
    node->setName("Broken");
    // UV values reach the file as stored; a posed position is the core's to compute.
    KyPolyMesh* broken = mesh({{0, 1, 2}, {1, 0, 0}, {1, 1, 0}}, {{{0, 1, 2}, 0}});
    const float bad[2] = {nan, inf};
    broken->getUVs()->setPnt2Value(0, bad);
    const float worse[2] = {-inf, 0.5f};
    // Only the bad half of a pair is replaced: (-inf, 0.5) is written as "vt 0 0.5", keeping its
    // good value.
    broken->getUVs()->setPnt2Value(2, worse);
    giveShape(node, broken, {material(QStringLiteral("skin"))});
    kyScene->addNode(node);
    ASSERT_EQ(exportTo(QStringLiteral("broken.obj"), {{"Scale", QStringLiteral("100")}}), 0u);
    const QStringList all = lines(QStringLiteral("broken.obj"));
    EXPECT_EQ(starting(all, QStringLiteral("vt ")),
              (QStringList{QStringLiteral("vt 0 0"), QStringLiteral("vt 1 0"), QStringLiteral("vt 0 0.5")}));
    // The prefix "v" takes in the v, vt and vn lines together.
    for (const QString& l : all)
        if (l.startsWith(QLatin1Char('v')))
            EXPECT_FALSE(l.contains(QStringLiteral("nan"), Qt::CaseInsensitive) || l.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
                << l.toStdString();
    core->flushLogBuffer();
    int warnings = 0;
    for (const QString& l : KyAppTest::logLines())
        warnings += l.contains(QStringLiteral("The node 'Broken' has positions, UV values or normals that are not numbers"));
    // Three bad values in two UV pairs, but one warning: it is given for the node, not for each
    // value.
    EXPECT_EQ(warnings, 1);
}

TEST_F(KyObjExporterCase, ASubdivisionPropIsWrittenWithItsPatches)
{
    auto* node = new KyNode;
    node->setName("Ball");
    // A quad and a triangle sharing the edge from 1 to 2, so that the shape has patches of both
    // kinds.
    giveShape(node, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{{0, 1, 2, 3}, 0}, {{1, 4, 2}, 0}}),
              {material(QStringLiteral("skin"))});
    kyScene->addNode(node);
    ASSERT_EQ(KySubDShape::convertToSubD(node, 1), 0u);
    // The cached mesh read next, which supplies the expected counts, comes from this rebuild after
    // the conversion.
    rebuild(node);
    auto* cached = qobject_cast<KySubDMesh*>(node->getObject()->getCachedGeom());
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(exportTo(QStringLiteral("subd.obj"), {{"WriteVN", true}}), 0u);
    const QStringList all = lines(QStringLiteral("subd.obj"));
    const QStringList faces = starting(all, QStringLiteral("f "));
    const int v = int(starting(all, QStringLiteral("v ")).size());
    const int vn = int(starting(all, QStringLiteral("vn ")).size());
    EXPECT_EQ(faces.size(), cached->getNumPatches());
    EXPECT_EQ(v, cached->getNumVertices());
    EXPECT_EQ(vn, cached->getNumNormals());
    for (int k = 0; k < faces.size(); ++k) {
        const KySubDPatch p = cached->getPatch(k);
        const QStringList corners = faces.at(k).mid(2).split(QLatin1Char(' '));
        // Patches have four slots; a triangle repeats its third vertex in the fourth, verts[3] ==
        // verts[2]. It must be written with three corners, not as a quad with a doubled one.
        EXPECT_EQ(corners.size(), p.verts[3] != p.verts[2] ? 4 : 3) << faces.at(k).toStdString();
        for (const QString& c : corners) {
            const QStringList parts = c.split(QLatin1Char('/'));
            // Indices start at 1. A 0 would mean an offset was left out, or that the field was
            // missing, since empty text also reads as 0.
            EXPECT_GE(parts.value(0).toInt(), 1);
            EXPECT_LE(parts.value(0).toInt(), v);
            EXPECT_LE(parts.value(2).toInt(), vn);
        }
    }
    EXPECT_TRUE(all.contains(QStringLiteral("# Ball")));
    EXPECT_TRUE(starting(all, QStringLiteral("g ")).isEmpty()) << "a subdivision shape has no group names";
}

// The same check for a figure, with the corners compared one by one, so that a wrong vertex is
// caught even when the counts agree.
TEST_F(KyObjExporterCase, ASubdivisionFigureIsWrittenWithItsPatchesAndTriangles)
{
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    KySkeleton* figure = addFigure(&hip, &chest);
    // The hip brings a quad and a triangle and the chest one triangle, hence the two triangle
    // patches expected below.
    giveShape(hip, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{{0, 1, 2, 3}, 0}, {{1, 4, 2}, 0}}),
              {material(QStringLiteral("skin"))});
    giveShape(chest, mesh({{0, 2, 0}, {1, 2, 0}, {0, 3, 0}}, {{{0, 1, 2}, 0}}), {material(QStringLiteral("shirt"))});
    ASSERT_EQ(KySubDShape::convertToSubD(figure, 1), 0u);
    rebuild(figure);
    auto* cached = qobject_cast<KySubDMesh*>(figure->getObject()->getCachedGeom());
    ASSERT_NE(cached, nullptr);
    int triangles = 0;
    for (int k = 0; k < cached->getNumPatches(); ++k)
        triangles += cached->getPatch(k).verts[3] == cached->getPatch(k).verts[2];
    // Guards the test itself: without triangle patches in the cached mesh, the count of
    // three-cornered faces would prove nothing.
    ASSERT_EQ(triangles, 2) << "the cached mesh keeps both bones' triangle patches";

    ASSERT_EQ(exportTo(QStringLiteral("subdfigure.obj"), {{"WriteVN", true}}), 0u);
    const QStringList all = lines(QStringLiteral("subdfigure.obj"));
    const QStringList faces = starting(all, QStringLiteral("f "));
    const int v = int(starting(all, QStringLiteral("v ")).size());
    EXPECT_EQ(v, cached->getNumVertices());
    ASSERT_EQ(faces.size(), cached->getNumPatches()) << all.join(QLatin1Char('\n')).toStdString();
    int written = 0;
    // The k-th face is compared with the k-th patch, so the writer must keep the order of the
    // patches.
    for (int k = 0; k < faces.size(); ++k) {
        const KySubDPatch p = cached->getPatch(k);
        const QStringList corners = faces.at(k).mid(2).split(QLatin1Char(' '));
        written += corners.size() == 3;
        ASSERT_EQ(corners.size(), p.verts[3] != p.verts[2] ? 4 : 3) << faces.at(k).toStdString();
        // Patch indices start at 0 and those in the file at 1. The figure is the only thing in the
        // file, so adding 1 is the whole offset.
        for (int c = 0; c < corners.size(); ++c)
            EXPECT_EQ(corners.at(c).split(QLatin1Char('/')).value(0).toInt(), p.verts[c] + 1) << faces.at(k).toStdString();
    }
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(all.contains(QStringLiteral("# Figure")));
    EXPECT_FALSE(all.contains(QStringLiteral("# hip")));
    EXPECT_TRUE(starting(all, QStringLiteral("g ")).isEmpty()) << "a subdivision shape has no group names";
    // The hip's patches, both skin, come together before the chest's, so two statements are
    // enough.
    EXPECT_EQ(starting(all, QStringLiteral("usemtl")),
              (QStringList{QStringLiteral("usemtl skin"), QStringLiteral("usemtl shirt")}));
}
