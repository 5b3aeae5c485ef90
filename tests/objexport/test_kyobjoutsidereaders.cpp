// Exported files as other programs read them: tinyobjloader and assimp take the ".obj", its
// library and its maps, and the OBJ importer reads an exported file back at its own scale.
#include "kyapptestcore.h"
#include "kyobjexporter.h"
#include "kyobjexportframe.h"
#include "kypresetbox.h"
#include "kyobjexporttestsupport.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileioframe.h"
#include "fileio/kyimporter.h"
#include "fileio/kyimportmgr.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "rigging/kyweld.h"
#include "shapes/kygeometry.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace KyObjExportTest;

namespace {

// Runs a program to its end and returns stdout and stderr as one text. A program that does not
// start, runs longer than 60 seconds or exits with a code other than 0 yields text that begins
// with "<failed>", so a caller tests for that prefix and can still print what the program said.
QString kyRun(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<failed> ") + QString::fromUtf8(p.readAll());
    return QString::fromUtf8(p.readAll());
}

// An empty path leaves that map unset, so a material can carry a colour map, an opacity map, both
// or neither.
KyDefaultMaterial* kyMapped(const char* name, const QString& colourMap, const QString& opacityMap = {})
{
    auto* m = new KyDefaultMaterial;
    m->setName(name);
    if (!colourMap.isEmpty())
        m->setColorMap(new KyTexture(colourMap));
    if (!opacityMap.isEmpty())
        m->setOpacityMap(new KyTexture(opacityMap));
    return m;
}

// Empty lines are dropped and a file that cannot be opened gives an empty list, so a missing file
// shows up as a wrong count or a missing line in the caller. Only the line feed is cut off: a
// carriage return would stay on the line and break the comparisons of whole lines.
QStringList kyLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The OBJ importer's plug-in in the test home, for the core made next to load.
bool kyInstallImporter()
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    return KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), plugins + QStringLiteral("/kypz3importer.so"));
}

// The shape of the node that importing the file with the importer's defaults adds to the scene;
// null when the import fails or adds none.
KyShape* kyImportShape(KyImporter& importer, const QString& path)
{
    // The nodes are remembered by pointer before the import, since readFile returns only a status.
    // Whatever is in the scene afterwards and not in this list came from the file.
    QList<KyNode*> before;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();)
        before.append(it.next());
    KyFileIOSettings options;
    importer.getDefaultOptions(options);
    if (importer.readFile(path, options) != 0)
        return nullptr;
    KyShape* shape = nullptr;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        // New nodes without an object are passed over. Were there several with one, the last in
        // the list would win, so the callers import files that hold a single object.
        if (!before.contains(node) && node->getObject())
            shape = node->getObject()->getCurrentShape();
    }
    return shape;
}

} // namespace

// Exports a small scene once, counts what the text files hold, and then asks two independent
// readers for the same counts, names, positions and maps. The counts from our own lines come first
// because the later comparisons rest on them.
TEST(KyObjOutsideReaders, TinyobjloaderAndAssimpReadTheFilesAndTheirMaps)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = KyTestHome::path() + QStringLiteral("/out");
    const QString tex = KyTestHome::path() + QStringLiteral("/tex");
    QDir().mkpath(folder);
    QDir().mkpath(tex);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(120, 30, 200));
    for (const char* name : {"skin.png", "nails.png", "wood.jpg"})
        ASSERT_TRUE(picture.save(tex + QLatin1Char('/') + QLatin1String(name)));

    // A welded figure of two materials and a textured prop.
    auto* figure = new KySkeleton;
    figure->setName("Figure");
    kyScene->addNode(figure);
    KyBone* hip = addBone(figure, nullptr, QStringLiteral("hip"));
    KyBone* hand = addBone(figure, hip, QStringLiteral("hand"));
    kyScene->addNode(hip);
    kyScene->addNode(hand);
    KyMaterial* skin = kyMapped("skin", tex + QStringLiteral("/skin.png"));
    // The hip's upper edge, (0,10,0) to (10,10,0), lies exactly on the hand's lower edge, which
    // gives the weld below a seam to work on. Both parts use the same skin material object.
    giveShape(hip, mesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {{{0, 1, 2, 3}, 0}}), {skin});
    // The second number of each face picks from the material list: the quad takes skin, the
    // triangle on top of it takes nails.
    giveShape(hand, mesh({{0, 10, 0}, {10, 10, 0}, {10, 20, 5}, {0, 20, 5}, {5, 25, 5}}, {{{0, 1, 2, 3}, 0}, {{3, 2, 4}, 1}}),
              {skin, kyMapped("nails", QString(), tex + QStringLiteral("/nails.png"))});
    figure->addWeld(new KyWeld(hand, hip));
    auto* box = new KyNode;
    box->setName("Box");
    // Both faces name material 0, the only one of the box, so the scene has three materials in
    // all.
    giveShape(box, mesh({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}, {25, 15, 0}}, {{{0, 1, 2, 3}, 0}, {{3, 2, 4}, 0}}),
              {kyMapped("wood", tex + QStringLiteral("/wood.jpg"))});
    kyScene->addNode(box);

    KyObjExporter exporter;
    KyFileIOSettings options;
    options.setIntValue(QStringLiteral("RunSilent"), 1);
    // With the maps collected, the library names copies under the output folder by relative paths,
    // which is what the checks on "Maps/" below depend on.
    options.setBoolValue(QStringLiteral("CollectMaps"), true);
    options.setBoolValue(QStringLiteral("WeldSeams"), true);
    const QString path = folder + QStringLiteral("/scene.obj");
    ASSERT_EQ(exporter.writeFile(path, options), 0u);

    // Our own counts, from the lines written.
    const QStringList obj = kyLines(path);
    int v = 0, vt = 0, faces = 0, triangles = 0;
    for (const QString& l : obj) {
        v += l.startsWith(QStringLiteral("v "));
        vt += l.startsWith(QStringLiteral("vt "));
        if (l.startsWith(QStringLiteral("f "))) {
            ++faces;
            // A polygon of n corners makes n - 2 triangles, and splitting its line gives n + 1
            // parts with the leading "f". A quad has 5 parts and counts 2, a triangle has 4 and
            // counts 1. The three quads and two triangles here add up to 8.
            triangles += int(l.split(QLatin1Char(' ')).size()) - 3;
        }
    }
    // 4 vertices of the hip, 5 of the hand and 5 of the box. This is the plain sum, so WeldSeams
    // removes no vertex line although two seam positions occur twice. The positions checked
    // further down index into this order.
    EXPECT_EQ(v, 14);
    // One face of the hip, two of the hand, two of the box.
    EXPECT_EQ(faces, 5);
    QStringList names, maps;
    for (const QString& l : kyLines(folder + QStringLiteral("/scene.mtl"))) {
        if (l.startsWith(QStringLiteral("newmtl ")))
            names.append(l.mid(7));
        // Everything after the first blank is taken, not just the next word, so a map path that
        // holds blanks would stay whole.
        if (l.startsWith(QStringLiteral("map_")))
            maps.append(l.section(QLatin1Char(' '), 1));
    }
    // Skin is used by two parts but must be listed once. The order is that in which the parts
    // first use the materials.
    EXPECT_EQ(names, (QStringList{QStringLiteral("skin"), QStringLiteral("nails"), QStringLiteral("wood")}));
    // The paths are resolved against the folder of the library, as a reader would do it.
    for (const QString& map : maps)
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + map)) << map.toStdString();

    // tinyobjloader, without triangulation.
    const QString json = kyRun(QStringLiteral("/usr/bin/python3"),
                               {KyTestHome::sourceDir() + QStringLiteral("/tests/objexport/scripts/tinyobj_export.py"), path});
    // Text that is not JSON, such as the "<failed>" answer of kyRun, parses to an empty object.
    // The assertion then stops the test and prints that text.
    const QJsonObject read = QJsonDocument::fromJson(json.toUtf8()).object();
    ASSERT_FALSE(read.isEmpty()) << json.toStdString();
    EXPECT_TRUE(read.value(QStringLiteral("ok")).toBool()) << json.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("vertices")).toInt(), v);
    EXPECT_EQ(read.value(QStringLiteral("uvs")).toInt(), vt);
    EXPECT_EQ(read.value(QStringLiteral("faces")).toInt(), faces);
    QStringList readNames;
    for (const QJsonValue& m : read.value(QStringLiteral("materials")).toArray()) {
        readNames.append(m.toArray().at(0).toString());
        const QString diffuse = m.toArray().at(1).toString();
        // Nails has only an opacity map, so its diffuse entry is not compared. For the others the
        // collected copy is a ".jpg" whatever the source was: skin.png is expected as
        // Maps/skin.jpg.
        if (readNames.last() != QLatin1String("nails"))
            EXPECT_EQ(diffuse, QStringLiteral("Maps/%1.jpg").arg(readNames.last()));
    }
    EXPECT_EQ(readNames, names);
    // Positions at the default scale, within the six digits written.
    const QJsonArray positions = read.value(QStringLiteral("positions")).toArray();
    // Checked before the loop indexes the array: three numbers for each vertex, in the order of
    // the "v" lines.
    ASSERT_EQ(positions.size(), 3 * v);
    // An index is 3 * vertex + axis. Vertex 1 is the hip's second corner (x 10), vertex 10 the
    // box's second (x 30), vertex 9 the box's first (y 0) and vertex 6 the hand's third (z 5), so
    // one value at least comes from each part.
    for (const auto& [index, stored] : {std::pair{3 * 1, 10.0}, {3 * 10, 30.0}, {3 * 9 + 1, 0.0}, {3 * 6 + 2, 5.0}}) {
        const double expected = stored * 0.00410105;
        // Six significant digits round by at most 5e-6 of the value: 10 becomes 0.0410105, with
        // about 2e-7 allowed. The small constant leaves some room where the expected value is 0.
        EXPECT_NEAR(positions.at(index).toDouble(), expected, 5e-6 * std::abs(expected) + 1e-12) << index;
    }

    // assimp, which triangulates.
    const QString info = kyRun(QStringLiteral("assimp"), {QStringLiteral("info"), path});
    ASSERT_FALSE(info.startsWith(QStringLiteral("<failed>"))) << info.toStdString();
    const QRegularExpressionMatch facesLine = QRegularExpression(QStringLiteral("Faces:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(facesLine.hasMatch()) << info.toStdString();
    // Compared with the triangles, 8, and not with the 5 faces written, because assimp has split
    // the quads.
    EXPECT_EQ(facesLine.captured(1).toInt(), triangles);
    // The quotes make the match exact: a longer name that merely contains this one does not pass.
    for (const QString& name : names)
        EXPECT_TRUE(info.contains(QLatin1Char('\'') + name + QLatin1Char('\''))) << info.toStdString();
    for (const QString& map : maps)
        EXPECT_TRUE(info.contains(map)) << map.toStdString() << "\n" << info.toStdString();
}

// Covers two things: that the preset boxes of importer and exporter are separate classes with
// separate lists, and that the default scales of the two cancel out over a round trip.
TEST(KyObjOutsideReaders, TheImporterReadsAnExportBackAtItsOwnScale)
{
    ASSERT_TRUE(kyInstallImporter());
    KyAppTestCore core;
    ASSERT_TRUE(core.init());

    // Each plug-in carries its own hidden copy of the one preset box, filled for its purpose: the
    // importer's list lacks the one program whose files are only written.
    std::unique_ptr<KyImporter> importer(KyImportMgr::findImporter(QStringLiteral("/x/in.obj")));
    // The file asked for is never created by this test; its name is enough to find the importer.
    ASSERT_NE(importer, nullptr);
    std::unique_ptr<KyFileIOFrame> importPage(importer->getOptionsFrame());
    ASSERT_NE(importPage, nullptr);
    // Looked up as a plain QComboBox because findChild matches by meta-object. The plug-in's box
    // has a meta-object of its own, so a search for this program's KyPresetBox would not find it.
    auto* importBox = importPage->findChild<QComboBox*>(QStringLiteral("OBJImpPreset"));
    ASSERT_NE(importBox, nullptr);
    // The class name is compared as text, the one thing that both copies of the class share.
    EXPECT_STREQ(importBox->metaObject()->className(), "KyPresetBox");
    EXPECT_EQ(importBox->count(), 14);
    KyOBJExportFrame exportPage;
    auto* exportBox = exportPage.findChild<KyPresetBox*>(QStringLiteral("OBJExPreset"));
    ASSERT_NE(exportBox, nullptr);
    EXPECT_EQ(exportBox->count(), 15);
    EXPECT_NE(importBox->metaObject(), exportBox->metaObject());
    // The same name with another meta-object: the cast has to fail, which shows that the importer
    // did not pick up the exporter's class.
    EXPECT_EQ(qobject_cast<KyPresetBox*>(importBox), nullptr);

    // A file in the importer's units, read at its default scale and written at the exporter's.
    const QString in = KyTestHome::path() + QStringLiteral("/in.obj");
    {
        // The inner block closes the file, which flushes it to disk before the importer opens it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The coordinates mix signs and sizes from 0.001 to 7, and all twelve differ in value, so
        // a swapped axis, a lost sign or a reordered vertex shows.
        f.write("v 0.25 1.5 -2\nv 3.125 0.0625 7\nv -1 2 0.333\nv 0.001 -0.5 4\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                "g Box\nf 1/1 2/2 3/3 4/4\n");
    }
    KyFileIOSettings importOptions;
    importer->getDefaultOptions(importOptions);
    ASSERT_EQ(importer->readFile(in, importOptions), 0u);
    // The posed geometry the viewport would have built by now.
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();)
        rebuild(it.next());
    KyObjExporter exporter;
    KyFileIOSettings exportOptions;
    // No scale is set here, so the exporter's own default applies.
    exportOptions.setIntValue(QStringLiteral("RunSilent"), 1);
    const QString out = KyTestHome::path() + QStringLiteral("/out.obj");
    ASSERT_EQ(exporter.writeFile(out, exportOptions), 0u);
    QStringList written;
    for (const QString& l : kyLines(out))
        if (l.startsWith(QStringLiteral("v ")))
            written.append(l);
    const double expected[4][3] = {{0.25, 1.5, -2}, {3.125, 0.0625, 7}, {-1, 2, 0.333}, {0.001, -0.5, 4}};
    // Must hold before the loop, which reads written at 0 to 3.
    ASSERT_EQ(written.size(), 4) << kyLines(out).join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 4; ++i) {
        const QStringList parts = written.at(i).split(QLatin1Char(' '));
        // Part 0 is the "v", so axis k is part k + 1. The limit is absolute: at the largest value,
        // 7, the two scales multiplied may miss 1 by about 1.4e-5.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(parts.value(k + 1).toDouble(), expected[i][k], 1e-4) << written.at(i).toStdString();
    }
}

// Names that hold line ends, blanks and braces, through the OBJ exporter and its library: each
// stays one token of its statement, so the importer and assimp read back the one quad with its
// one material, and nothing that the names held.
TEST(KyObjOutsideReaders, NamesThatCouldWriteLinesStayOneTokenOfTheirStatements)
{
    ASSERT_TRUE(kyInstallImporter());
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    std::unique_ptr<KyImporter> importer(KyImportMgr::findImporter(QStringLiteral("/x/in.obj")));
    ASSERT_NE(importer, nullptr);
    // A comment line only loses its line ends and control characters, while a statement also loses
    // blanks and braces, each character replaced by one "_". So "two words {braced}" stays as it
    // is in the comment and becomes "two_words__braced_" in a statement, the double "_" standing
    // for the blank and the brace. A slash is kept. The literal "nul\x01" ends before "bell"
    // because the hex escape would otherwise take in the letters "be".
    const struct {
        const char* object;
        const char* material;
        const char* comment;   // the object's name as its comment line writes it
        const char* word;      // as an object or group statement writes it
        const char* materialWord;
    } cases[] = {
        {"box\nv 9 9 9\nf 1 2 3", "white\nmap_Kd /etc/passwd", "box_v 9 9 9_f 1 2 3", "box_v_9_9_9_f_1_2_3",
         "white_map_Kd_/etc/passwd"},
        {"two words {braced}", "red paint", "two words {braced}", "two_words__braced_", "red_paint"},
        {"cr\rtab\tnel\u0085ls\u2028end", "nul\x01" "bell\a", "cr_tab_nel_ls_end", "cr_tab_nel_ls_end", "nul_bell_"},
    };
    int file = 0;
    for (const auto& c : cases) {
        // Each case runs with the name in a comment line and then in an "o" statement, as the two
        // spell it differently.
        for (const bool writeO : {false, true}) {
            SCOPED_TRACE(std::string(c.word) + (writeO ? " with o" : " with #"));
            // Removes the node exported in the last round and the one that the import added to it;
            // otherwise the next file would hold more than one quad.
            kyScene->clear();
            auto* box = new KyNode;
            box->setName(c.object);
            giveShape(box, quad(0, 0), {material(QString::fromUtf8(c.material))});
            kyScene->addNode(box);
            KyObjExporter exporter;
            KyFileIOSettings options;
            options.setIntValue(QStringLiteral("RunSilent"), 1);
            options.setBoolValue(QStringLiteral("WriteO"), writeO);
            const QString path = KyTestHome::path() + QStringLiteral("/names%1.obj").arg(++file);
            ASSERT_EQ(exporter.writeFile(path, options), 0u);

            // No character that any reader takes for the end of a line, but the line feeds.
            for (const QString& written : {path, KyTestHome::path() + QStringLiteral("/names%1.mtl").arg(file)}) {
                QFile raw(written);
                ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(raw.readAll());
                // The category covers the carriage return, the tab and U+0085 as well as the other
                // control characters. U+2028 is a line separator and not a control character, so
                // it needs the check after the loop.
                for (const QChar c : text)
                    EXPECT_TRUE(c == QLatin1Char('\n') || c.category() != QChar::Other_Control) << int(c.unicode());
                EXPECT_FALSE(text.contains(QChar(0x2028)));
            }
            const QStringList obj = kyLines(path);
            // The first object name contains "v 9 9 9" and "f 1 2 3" on lines of their own.
            // Written unchanged, they would make a fifth vertex and a second face.
            EXPECT_EQ(obj.filter(QRegularExpression(QStringLiteral("^v "))).size(), 4) << obj.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(obj.filter(QRegularExpression(QStringLiteral("^f "))).size(), 1);
            EXPECT_TRUE(obj.contains((writeO ? QStringLiteral("o ") + QString::fromUtf8(c.word) : QStringLiteral("# ") + QString::fromUtf8(c.comment))));
            EXPECT_TRUE(obj.contains(QStringLiteral("g ") + QString::fromUtf8(c.word)));
            EXPECT_TRUE(obj.contains(QStringLiteral("usemtl ") + QString::fromUtf8(c.materialWord)));
            const QStringList mtl = kyLines(KyTestHome::path() + QStringLiteral("/names%1.mtl").arg(file));
            EXPECT_EQ(mtl.filter(QRegularExpression(QStringLiteral("^newmtl "))), QStringList{QStringLiteral("newmtl ") + QString::fromUtf8(c.materialWord)});
            // The box has no texture, so a map line here could only come from the material's name,
            // as in the first case.
            EXPECT_TRUE(mtl.filter(QRegularExpression(QStringLiteral("^map_"))).isEmpty()) << mtl.join(QLatin1Char('\n')).toStdString();

            // The importer reads the one quad back with its one material.
            KyShape* shape = kyImportShape(*importer, path);
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->getGeometry()->getNumVertices(), 4);
            ASSERT_EQ(shape->getNumMaterials(), 1);
            EXPECT_EQ(shape->getMaterial(0)->objectName(), QString::fromUtf8(c.materialWord));

            // So does assimp.
            const QString info = kyRun(QStringLiteral("assimp"), {QStringLiteral("info"), path});
            ASSERT_FALSE(info.startsWith(QStringLiteral("<failed>"))) << info.toStdString();
            // The line end in the pattern keeps 4 from matching the start of a longer number.
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Vertices:\\s+4\\n")))) << info.toStdString();
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Materials:\\s+1\\n")))) << info.toStdString();
            EXPECT_TRUE(info.contains(QLatin1Char('\'') + QString::fromUtf8(c.materialWord) + QLatin1Char('\''))) << info.toStdString();
            // Assimp lists the textures under this heading, so its absence means that no map was
            // read.
            EXPECT_FALSE(info.contains(QStringLiteral("Texture Refs"))) << info.toStdString();
        }
    }
}

// A texture in a folder with a blank, its path written as it is or its copy collected beside the
// file: the importer opens the map again on reading the export back, and assimp names the same file.
TEST(KyObjOutsideReaders, MapPathsWithBlanksReadBack)
{
    ASSERT_TRUE(kyInstallImporter());
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    std::unique_ptr<KyImporter> importer(KyImportMgr::findImporter(QStringLiteral("/x/in.obj")));
    ASSERT_NE(importer, nullptr);
    const QString texture = KyTestHome::path() + QStringLiteral("/my textures/skin tone.png");
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(texture).absolutePath());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 150, 120));
    ASSERT_TRUE(picture.save(texture));
    const QString folder = KyTestHome::path() + QStringLiteral("/out dir");
    QDir().mkpath(folder);
    // Both rounds start from the same texture but write files of different names, so neither reads
    // the library of the other.
    for (const bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "collected" : "as it is");
        kyScene->clear();
        auto* box = new KyNode;
        box->setName("Box");
        giveShape(box, quad(0, 0), {kyMapped("skin", texture)});
        kyScene->addNode(box);
        KyObjExporter exporter;
        KyFileIOSettings options;
        options.setIntValue(QStringLiteral("RunSilent"), 1);
        options.setBoolValue(QStringLiteral("CollectMaps"), collect);
        const QString path = folder + (collect ? QStringLiteral("/collected.obj") : QStringLiteral("/plain.obj"));
        ASSERT_EQ(exporter.writeFile(path, options), 0u);
        // Two spellings of one file: expected is the full path that the importer should arrive at,
        // written is the text in the library. They differ only for the collected copy, which is
        // named relative to the export and turned from ".png" into ".jpg".
        const QString expected = collect ? folder + QStringLiteral("/Maps/skin tone.jpg") : texture;
        const QString written = collect ? QStringLiteral("Maps/skin tone.jpg") : texture;
        // The whole line is compared, so the blanks must stand there without quotes or escapes.
        EXPECT_TRUE(kyLines(QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".mtl"))
                        .contains(QStringLiteral("map_Kd ") + written));

        KyShape* shape = kyImportShape(*importer, path);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->getNumMaterials(), 1);
        const KyTexture* map = shape->getMaterial(0)->getColorMap();
        ASSERT_NE(map, nullptr);
        // The path is cleaned first, so that doubled slashes or "." parts left from joining folder
        // and name do not count as a difference.
        EXPECT_EQ(QDir::cleanPath(map->getFilename()), expected);

        const QString info = kyRun(QStringLiteral("assimp"), {QStringLiteral("info"), path});
        ASSERT_FALSE(info.startsWith(QStringLiteral("<failed>"))) << info.toStdString();
        // The closing quote matters: a path cut off at its first blank would not match.
        EXPECT_TRUE(info.contains(QLatin1Char('\'') + written + QLatin1Char('\''))) << info.toStdString();
    }
}
