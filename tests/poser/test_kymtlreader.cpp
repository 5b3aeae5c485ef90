// The material library of an OBJ file, read into the materials the file's faces use.
#include "kyobjimporter.h"
#include "kyobjtestsupport.h"
#include "kypz3testsupport.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "render/kydefaultmaterial.h"
#include "properties/kyfloatproperty.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs small material libraries through the OBJ importer and compares what ends up on the shape's
// materials. SetUp starts the core and saves the images that the libraries name, because a map is
// set when its file is found. The tests then call read, which writes library and OBJ side by side,
// imports them and hands over the shape, leaving the importer's code in result. From there
// material picks a material by its name and mapFile turns a texture into a cleaned path that can
// be compared.
class KyMtlReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // The paths answer to the map statements in the cases: C/maps/a.jpg is where C:\maps\a.jpg
        // is looked for, and "tex dir/my skin.png" has blanks in folder and file name. No
        // missing.png is made, so its statement finds nothing.
        for (const char* image : {"mtl/bump.png", "mtl/alpha.png", "mtl/x.png", "mtl/textures/skin.jpg",
                                  "mtl/C/maps/a.jpg", "mtl/tex dir/my skin.png"}) {
            const QString path = KyTestHome::path() + QLatin1Char('/') + QString::fromLatin1(image);
            // QImage::save makes no folders, so the image's folder must exist first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            ASSERT_TRUE(picture.save(path));
        }
    }

    // A triangle in the materials "skin" and "hair", with the library.
    std::unique_ptr<KyShape> read(const QByteArray& library)
    {
        KyPz3Test::write(QStringLiteral("mtl/lib.mtl"), library);
        // The mtllib line stands before the usemtl lines, so the library's values must reach
        // materials that the text names later.
        const QString path = KyPz3Test::write(
            QStringLiteral("mtl/case.obj"),
            "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\nusemtl hair\nf 1 2 3\n");
        // If the import makes no shape this stays null and the returned pointer is empty, which
        // the tests assert on before they look inside.
        KyShape* shape = nullptr;
        KyObjImporter importer;
        result = importer.readShapeFile(path, &shape, *KyObjTest::options());
        return std::unique_ptr<KyShape>(shape);
    }

    static KyDefaultMaterial* material(const KyShape* shape, const char* name)
    {
        return qobject_cast<KyDefaultMaterial*>(shape->findMaterial(QString::fromLatin1(name)));
    }

    static QString mapFile(const KyTexture* texture)
    {
        // Without a texture the path is empty, so a comparison with an expected file fails instead
        // of reading through a null pointer.
        return texture ? QDir::cleanPath(texture->getFilename()) : QString();
    }

    KyAppTestCore core;
    unsigned int result = 0;
};

} // namespace

TEST_F(KyMtlReaderTest, StatementsOfTheLibrary)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/mtl");
    struct Case
    {
        const char* name;
        QByteArray library;
        std::function<void(KyDefaultMaterial* skin, KyDefaultMaterial* hair)> check;
    };
    const Case cases[] = {
        {"diffuse colours", "newmtl skin\nKd 1 0.5 0\nnewmtl hair\nKd 1.2 -0.1 0.5\n",
         [](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             // Components are cut down to whole steps of 255: 0.5 gives 127.5 and so 127. Values
             // outside 0 ... 1 are limited first, so 1.2 becomes 255 and -0.1 becomes 0.
             EXPECT_EQ(skin->getDiffuseColor(), QColor(255, 127, 0));
             EXPECT_EQ(hair->getDiffuseColor(), QColor(255, 0, 127));
         }},
        {"colours of the wrong length and before any material",
         "Kd 0.1 0.2 0.3\nnewmtl skin\nKd 1 1\nKa 0.2 0.2 0.2 0.2\nnewmtl hair\n",
         [](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             // An untouched material supplies the expected defaults. The first Kd has no material
             // to go to, the second has two numbers and the Ka has four, so none of them may leave
             // a trace.
             const KyDefaultMaterial fresh;
             EXPECT_EQ(skin->getDiffuseColor(), fresh.getDiffuseColor());
             EXPECT_EQ(skin->getAmbientColor(), fresh.getAmbientColor());
             EXPECT_EQ(hair->getDiffuseColor(), fresh.getDiffuseColor());
         }},
        // The exponent is passed on unconverted; the material's glossiness is limited to 0 ... 1.
        {"glossiness and refraction", "newmtl skin\nNs 96.0\nNi 1.5\nnewmtl hair\nNs 0.25\n",
         [](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             float low = 0.0f;
             float high = 0.0f;
             // The upper limit is asked of the control, not written down here: 96 must end at that
             // limit, while 0.25 lies inside the range and stays.
             skin->getGlossinessControl()->getMinMax(low, high);
             EXPECT_DOUBLE_EQ(skin->getGlossinessStrength(), high);
             EXPECT_DOUBLE_EQ(hair->getGlossinessStrength(), 0.25);
             EXPECT_DOUBLE_EQ(skin->getIndexOfRefraction(), 1.5);
         }},
        {"two forms of opacity", "newmtl skin\nTr 0.25\nnewmtl hair\nd 0.25\n",
         [](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             // Both statements hand their number straight to the base opacity.
             EXPECT_DOUBLE_EQ(skin->getBaseOpacity(), 0.25);
             EXPECT_DOUBLE_EQ(hair->getBaseOpacity(), 0.25);
         }},
        {"maps by their statements' cases",
         "newmtl skin\nmap_Bump -bm 0.3 bump.png\nmap_D alpha.png\nMAP_KD x.png\nnewmtl hair\nmap_bump missing.png\n",
         [folder](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             EXPECT_EQ(mapFile(skin->getBumpMap()), folder + QStringLiteral("/bump.png"));
             EXPECT_EQ(mapFile(skin->getOpacityMap()), folder + QStringLiteral("/alpha.png"));
             // x.png exists, so the map is absent because of the capitals in MAP_KD and not
             // because of its file.
             EXPECT_EQ(skin->getColorMap(), nullptr);
             EXPECT_EQ(hair->getBumpMap(), nullptr) << "a map that cannot be found changes nothing";
         }},
        {"map paths of other systems", "newmtl skin\nmap_Kd textures\\skin.jpg\nnewmtl hair\nmap_Kd C:\\maps\\a.jpg\n",
         [folder](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             EXPECT_EQ(mapFile(skin->getColorMap()), folder + QStringLiteral("/textures/skin.jpg"));
             // Backslashes count as separators, and the drive's colon is dropped: C:\maps\a.jpg
             // turns into C/maps/a.jpg below the library's folder.
             EXPECT_EQ(mapFile(hair->getColorMap()), folder + QStringLiteral("/C/maps/a.jpg"));
         }},
        // The rest of the line after the statement and its options, blanks included.
        {"map paths with blanks",
         "newmtl skin\nmap_Kd tex dir/my skin.png\nmap_Bump -bm 0.3 tex dir/my skin.png\n"
         "map_D -blendu off -o 0.5 0.5 -mm 0 1 -clamp on \"tex dir/my skin.png\"\nnewmtl hair\nmap_Kd -s 1 1 1 \"" + folder.toUtf8()
             + "/tex dir/my skin.png\"\nmap_Ks   tex dir/my skin.png  \t\n",
         [folder](KyDefaultMaterial* skin, KyDefaultMaterial* hair) {
             // Five spellings must lead to this one file: bare, after an option, quoted after
             // several options, quoted as an absolute path, and with blanks and a tab around it.
             // The options take different numbers of values, so the path's start depends on
             // skipping the right count.
             const QString file = folder + QStringLiteral("/tex dir/my skin.png");
             EXPECT_EQ(mapFile(skin->getColorMap()), file);
             EXPECT_EQ(mapFile(skin->getBumpMap()), file);
             EXPECT_EQ(mapFile(skin->getOpacityMap()), file);
             EXPECT_EQ(mapFile(hair->getColorMap()), file);
             EXPECT_EQ(mapFile(hair->getSpecularColorMap()), file);
         }},
        {"one name in two blocks", "newmtl skin\nKd 0 0 1\nnewmtl other\nKd 0 1 0\nnewmtl skin\nNs 0.5\n",
         [](KyDefaultMaterial* skin, KyDefaultMaterial*) {
             // The second skin block adds its Ns and leaves the blue of the first in place. The
             // green of "other" in between must not reach skin.
             EXPECT_EQ(skin->getDiffuseColor(), QColor(0, 0, 255));
             EXPECT_DOUBLE_EQ(skin->getGlossinessStrength(), 0.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<KyShape> shape = read(c.library);
        EXPECT_EQ(result, 0u);
        ASSERT_NE(shape, nullptr);
        // The two come from the usemtl lines; a library block such as "other", which no face uses,
        // must not add a third.
        ASSERT_EQ(shape->getNumMaterials(), 2) << "the library makes no materials";
        KyDefaultMaterial* skin = material(shape.get(), "skin");
        KyDefaultMaterial* hair = material(shape.get(), "hair");
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(hair, nullptr);
        // The checks use EXPECT, so a wrong value still lets the later cases run, whereas a failed
        // ASSERT in this loop ends the whole test.
        c.check(skin, hair);
    }
}

// A map that is not there is told in the log, as the file is named.
TEST_F(KyMtlReaderTest, AMissingMapIsReported)
{
    const std::unique_ptr<KyShape> shape = read("newmtl skin\nmap_Kd gone dir/no such.png\nmap_Ks x.png\n");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(material(shape.get(), "skin")->getColorMap(), nullptr);
    // The statement after the one that failed is still carried out.
    EXPECT_NE(material(shape.get(), "skin")->getSpecularColorMap(), nullptr);
    // The name is logged as the library writes it, blanks included and without the folder it was
    // looked for in.
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Could not find texture map")),
              QStringList{QStringLiteral("Could not find texture map : gone dir/no such.png")});
}

TEST_F(KyMtlReaderTest, AnUnreadableLibraryChangesNothing)
{
    // A readable library first turns skin blue, so the direct readMtl call below has a value it
    // could spoil.
    const std::unique_ptr<KyShape> shape = read("newmtl skin\nKd 0 0 1\n");
    ASSERT_NE(shape, nullptr);
    KyObjImporter importer;
    EXPECT_EQ(importer.readMtl(shape.get(), KyTestHome::path() + QStringLiteral("/mtl/absent.mtl")),
              unsigned(KY_UNABLE_TO_OPEN_FILE));
    EXPECT_EQ(material(shape.get(), "skin")->getDiffuseColor(), QColor(0, 0, 255));
}
