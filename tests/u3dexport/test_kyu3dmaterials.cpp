// Materials, their shaders and the texture images embedded as PNG, read back by the decoder, by
// python3 from the PNG bytes and by ImageMagick's identify.
#include "kyapptestcore.h"
#include "kyobjexporttestsupport.h"
#include "kytesthome.h"
#include "kyu3dtestsupport.h"

#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <string>

using namespace KyObjExportTest;
using namespace KyU3DTest;

namespace {

// Exercises the export of materials and their texture maps, from colours set on a material to the
// bytes of the embedded images. A test builds materials, hangs them on a prop with addProp() and
// calls exported(), which writes the scene, decodes it to JSON and has the decoder cut the
// embedded pictures into a folder. png() reads from that folder, so it has to come after
// exported() and sees the latest export alone. Source pictures made by image() live in a separate
// folder and are what the maps point at.
class KyU3DMaterials : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test touches kyScene with
        // a core that did not come up.
        ASSERT_TRUE(core.init());
        folder = KyTestHome::path() + QStringLiteral("/maps");
        QDir().mkpath(folder);
    }

    // Gives each material one triangle of its own, all over the same three points, with the
    // material's place in the list as the face's index. Three materials make faces with indices 0,
    // 1 and 2, so no material in the list is left without a face that uses it.
    KyNode* addProp(const QString& name, const std::vector<KyMaterial*>& materials)
    {
        auto* node = new KyNode;
        node->setName(name.toUtf8().constData());
        std::vector<Face> faces;
        for (size_t i = 0; i < materials.size(); ++i)
            faces.push_back({{0, 1, 2}, int(i)});
        giveShape(node, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, faces), materials);
        kyScene->addNode(node);
        return node;
    }

    // An image red in its top half and blue below, saved as name.
    KyTexture* image(const QString& name, int width, int height)
    {
        // The two halves differ so that a flipped picture can be told from an upright one by its
        // first and last rows. With a height of 32, rows 0 to 15 are red and rows 16 to 31 stay
        // blue.
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = folder + QLatin1Char('/') + name;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(picture.save(path));
        return new KyTexture(path);
    }

    // Exports the scene as it stands, expects the result 0 and gives the decoded file. It also
    // points images at the folder that png() reads.
    QJsonObject exported(bool resample = true, int maxSize = 1024)
    {
        const QString path = KyTestHome::path() + QStringLiteral("/materials.u3d");
        images = KyTestHome::path() + QStringLiteral("/cut");
        // Emptied before each export, since a test may export more than once: a picture left by
        // the previous round would otherwise be read as if it came from this one.
        QDir(images).removeRecursively();
        QDir().mkpath(images);
        EXPECT_EQ(exportScene(path, false, false, resample, maxSize), 0u);
        return decode(path, images);
    }

    // The PNG of a texture image: its header fields read with struct, its first and last rows
    // first pixel decoded by the renderer tests' reader, and the whole file checked by identify.
    QJsonObject png(const QString& texture, int index)
    {
        // The name is the texture's own name, an underscore and the picture's place in its
        // declaration: the second picture of colour.png_1 is colour.png_1_1.png.
        const QString path = images + QStringLiteral("/%1_%2.png").arg(texture).arg(index);
        run(QStringLiteral("identify"), {path});
        // Offset 16 skips the 8-byte signature and the length and type of the first chunk, which
        // leaves width, height, bit depth and colour type in big-endian order. The table turns the
        // colour type into a number of channels; a palette image is not in it, so the script would
        // fail on one.
        const QString header = QStringLiteral(
            "import struct,sys,json,os\n"
            "d=open(sys.argv[1],'rb').read()\n"
            "w,h,depth,colour=struct.unpack_from('>IIBB',d,16)\n"
            "print(json.dumps(dict(width=w,height=h,depth=depth,channels={0:1,2:3,4:2,6:4}[colour],size=len(d))))\n");
        // Output that is not JSON parses to an empty object, whose fields then read as 0 and fail
        // the size checks of the caller.
        QJsonObject out = QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), header, path})).object();
        // Rows count from 0, so a picture 512 high has its last row at 511.
        const QString last = QStringLiteral("0,%1").arg(out["height"].toInt() - 1);
        const QStringList lines = QString::fromUtf8(run(QStringLiteral("/usr/bin/python3"),
                                                        {KyTestHome::sourceDir() + QStringLiteral("/tests/delightrenderer/png_pixels.py"),
                                                         path, QStringLiteral("0,0"), last}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Drops the first word of the line and keeps the numbers after it.
        auto rgb = [](const QString& line) {
            QJsonArray a;
            for (const QString& v : line.split(QLatin1Char(' ')).mid(1))
                a.append(v.toInt());
            return a;
        };
        // The first line is passed over and the other two belong to the two pixels asked for. With
        // any other number of lines "first" and "last" stay unset, so comparing them with a colour
        // fails instead of reading past the list.
        if (lines.size() == 3) {
            out["first"] = rgb(lines[1]);
            out["last"] = rgb(lines[2]);
        }
        return out;
    }

    // A material that takes maps.
    static KyMaterial* mapped(const char* name)
    {
        auto* m = new KyDefaultMaterial;
        m->setName(name);
        return m;
    }

    KyAppTestCore core;
    QString folder;
    // Where the latest export's pictures were cut to; empty until exported() has run.
    QString images;
};

// A block that was not found, or a key it does not have, gives an empty array, which fails a
// comparison with expected values.
QJsonArray floats(const QJsonObject& block, const char* key)
{
    return block["fields"].toObject()[QLatin1String(key)].toArray();
}

} // namespace

// Compares a material with every colour and strength set against one left plain, then checks that
// their shaders agree in all but name and material.
TEST_F(KyU3DMaterials, ResourcesCarryTheColoursAndShadersTheirFixedFields)
{
    auto* standard = new KyDefaultMaterial;
    standard->setName("Skin");
    standard->setAmbientColor(QColor(255, 0, 0));
    standard->setAmbientStrength(0.5f);
    standard->setSpecularColor(QColor(0, 255, 51));
    standard->setSpecularStrength(0.25f);
    standard->setGlossinessStrength(0.75f);
    standard->setDiffuseColor(QColor(51, 102, 255));
    KyMaterial* plain = material(QStringLiteral("Plain"));
    addProp(QStringLiteral("Prop"), {standard, plain});
    const QJsonObject file = exported();

    const QJsonObject skin = blockNamed(file, QStringLiteral("material"), QStringLiteral("Skin_mat"));
    EXPECT_EQ(skin["fields"].toObject()["attributes"].toInt(), 0x3F);
    // Each colour is multiplied by its strength: red 255/255 times 0.5 gives 0.5 here, and the
    // specular blue below is 51/255 times 0.25, or 0.05. Values such as 0.5 and 0.25 are exact in
    // binary and can be compared directly, while 0.05 and 0.2 need the float comparison.
    EXPECT_EQ(floats(skin, "ambient"), (QJsonArray{0.5, 0.0, 0.0}));
    EXPECT_EQ(floats(skin, "specular")[1].toDouble(), 0.25);
    EXPECT_FLOAT_EQ(float(floats(skin, "specular")[2].toDouble()), 0.05f);
    EXPECT_FLOAT_EQ(float(floats(skin, "diffuse")[0].toDouble()), 0.2f);
    // The glossiness strength comes out as the reflectivity, unchanged.
    EXPECT_EQ(skin["fields"].toObject()["reflectivity"].toDouble(), 0.75);
    EXPECT_EQ(floats(skin, "emissive"), (QJsonArray{0.0, 0.0, 0.0}));
    EXPECT_FLOAT_EQ(float(skin["fields"].toObject()["opacity"].toDouble()), float(standard->getBaseOpacity()));

    // A plain material keeps the initial ambient, specular and reflectivity.
    const QJsonObject other = blockNamed(file, QStringLiteral("material"), QStringLiteral("Plain_mat"));
    EXPECT_EQ(floats(other, "ambient"), (QJsonArray{0.0, 0.0, 0.0}));
    EXPECT_EQ(floats(other, "specular"), (QJsonArray{0.0, 0.0, 0.0}));
    const QColor diffuse = plain->getDiffuseColor();
    // The division is done in float and only then widened, as the array is compared exactly.
    // Dividing in double would give slightly different numbers for a step such as 51/255, which
    // has no exact binary form.
    EXPECT_EQ(floats(other, "diffuse"),
              (QJsonArray{double(float(diffuse.red()) / 255.0f), double(float(diffuse.green()) / 255.0f),
                          double(float(diffuse.blue()) / 255.0f)}));
    EXPECT_EQ(other["fields"].toObject()["reflectivity"].toDouble(), 0.0);

    for (const char* name : {"Skin", "Plain"}) {
        const QJsonObject shader = blockNamed(file, QStringLiteral("litTexture"), QLatin1String(name))["fields"].toObject();
        EXPECT_EQ(shader["attributes"].toInt(), 1) << name;
        EXPECT_EQ(shader["alphaFunction"].toInt(), 0x617) << name;
        EXPECT_EQ(shader["blendFunction"].toInt(), 0x605) << name;
        EXPECT_EQ(shader["renderPasses"].toInt(), 1) << name;
        EXPECT_EQ(shader["channels"].toInt(), 0) << name;
        EXPECT_EQ(shader["material"].toString(), QLatin1String(name) + QStringLiteral("_mat")) << name;
    }
}

// Runs the combinations of colour and opacity maps through one export, so that sharing and naming
// of textures across materials and props can be checked together.
TEST_F(KyU3DMaterials, EachShapeAndMaterialPairHasItsShaderAndLayersFollowTheMaps)
{
    // The two pictures differ in size and shape so that the pair below shows the opacity image
    // being resized.
    KyTexture* colour = image(QStringLiteral("colour.png"), 64, 32);
    KyTexture* opacity = image(QStringLiteral("opacity.png"), 16, 16);
    struct Case
    {
        const char* name;
        bool colour;
        bool opacity;
        // From here on the columns are what the export should give: the shader's two channel masks
        // and the image type of its texture's declaration. A pair has the types of both its
        // pictures together, 0x0E and 0x01 making 0x0F.
        int channels;
        int alphaChannels;
        int imageType;
    };
    // The last two share the colour image: once as a colour map, once as an opacity map.
    const Case cases[] = {
        {"ColourOnly", true, false, 0x1, 0x0, 0x0E},
        {"OpacityOnly", false, true, 0x2, 0x2, 0x01},
        {"Both", true, true, 0x2, 0x2, 0x0F},
        {"ColourToo", true, false, 0x1, 0x0, 0x0E},
        {"ColourAsOpacity", false, true, 0x2, 0x2, 0x01},
    };
    std::vector<KyMaterial*> materials;
    for (const Case& c : cases) {
        KyMaterial* m = mapped(c.name);
        if (c.colour)
            m->setColorMap(colour);
        // The name is compared as a std::string because == on two char pointers would compare
        // addresses.
        if (c.opacity)
            m->setOpacityMap(std::string(c.name) == "ColourAsOpacity" ? colour : opacity);
        materials.push_back(m);
    }
    addProp(QStringLiteral("A"), materials);
    // The first material is used by a second prop as well, which calls for a second shader but no
    // second texture.
    addProp(QStringLiteral("B"), {materials[0]});
    const QJsonObject file = exported();
    QStringList textures;
    for (const Case& c : cases) {
        const QJsonObject shader = blockNamed(file, QStringLiteral("litTexture"), QLatin1String(c.name))["fields"].toObject();
        EXPECT_EQ(shader["channels"].toInt(), c.channels) << c.name;
        EXPECT_EQ(shader["alphaChannels"].toInt(), c.alphaChannels) << c.name;
        const QJsonArray layers = shader["layers"].toArray();
        // One layer even for the pair, whose two maps travel as two pictures of a single texture.
        // Fatal, since the next line takes the first layer.
        ASSERT_EQ(layers.size(), 1) << c.name;
        const QJsonObject layer = layers[0].toObject();
        EXPECT_EQ(layer["intensity"].toDouble(), 1.0);
        EXPECT_EQ(layer["blendFunction"].toInt(), 0);
        EXPECT_EQ(layer["blendSource"].toInt(), 1);
        EXPECT_EQ(layer["mode"].toInt(), 0);
        EXPECT_EQ(layer["repeat"].toInt(), 3);
        const QString texture = layer["texture"].toString();
        textures << texture;
        const QJsonObject declaration = blockNamed(file, QStringLiteral("textureDeclaration"), texture)["fields"].toObject();
        EXPECT_EQ(declaration["imageType"].toInt(), c.imageType) << c.name;
    }
    // A colour map shared by two materials is embedded once; the same image as an opacity map
    // and in a pair is embedded again under names of its own.
    EXPECT_EQ(textures, (QStringList{QStringLiteral("colour.png"), QStringLiteral("opacity.png"), QStringLiteral("colour.png_1"),
                                     QStringLiteral("colour.png"), QStringLiteral("colour.png_2")}));
    // Five shaders name four different textures, colour.png being used by two of them.
    EXPECT_EQ(blocksOf(file, QStringLiteral("textureDeclaration")).size(), 4);
    // The second prop's own shader for the same material.
    EXPECT_FALSE(blockNamed(file, QStringLiteral("litTexture"), QStringLiteral("ColourOnly_1")).isEmpty());
    const QJsonObject pair = blockNamed(file, QStringLiteral("textureDeclaration"), QStringLiteral("colour.png_1"))["fields"].toObject();
    const QJsonArray pairImages = pair["images"].toArray();
    ASSERT_EQ(pairImages.size(), 2);
    EXPECT_EQ(pairImages[0].toObject()["channels"].toInt(), 0x0E);
    EXPECT_EQ(pairImages[1].toObject()["channels"].toInt(), 0x01);
    // An opacity image alone is carried with the one channel it is declared with.
    const QJsonObject alone = png(QStringLiteral("opacity.png"), 0);
    EXPECT_EQ(alone["channels"].toInt(), 1);
    EXPECT_EQ(alone["width"].toInt(), 16);
    // The length declared for the picture has to be that of the PNG cut out of the file.
    EXPECT_EQ(alone["size"].toInt(), blockNamed(file, QStringLiteral("textureDeclaration"), QStringLiteral("opacity.png"))["fields"]
                                         .toObject()["images"].toArray()[0].toObject()["byteCount"].toInt());
    const QJsonObject colourPng = png(QStringLiteral("colour.png"), 0);
    EXPECT_EQ(colourPng["channels"].toInt(), 3);
    // The opacity image follows the colour image's size and holds one channel.
    const QJsonObject alpha = png(QStringLiteral("colour.png_1"), 1);
    // The opacity picture was saved as 16 by 16 and is stretched to the colour picture's 64 by 32.
    EXPECT_EQ(alpha["width"].toInt(), 64);
    EXPECT_EQ(alpha["height"].toInt(), 32);
    EXPECT_EQ(alpha["channels"].toInt(), 1);
    EXPECT_EQ(alpha["size"].toInt(), pairImages[1].toObject()["byteCount"].toInt());
    // Resources follow the nodes in the order first needed; the continuations in the order made.
    const QStringList order = outline(file);
    // Read as a chain, these checks put the last prop's node before the first material, and that
    // material's texture before the second material. Texture data then comes before mesh data, and
    // the meshes follow in the order of their props.
    EXPECT_LT(order.indexOf(QStringLiteral("modifierChain:B")), order.indexOf(QStringLiteral("material:ColourOnly_mat")));
    EXPECT_LT(order.indexOf(QStringLiteral("material:ColourOnly_mat")), order.indexOf(QStringLiteral("modifierChain:colour.png")));
    EXPECT_LT(order.indexOf(QStringLiteral("modifierChain:colour.png")), order.indexOf(QStringLiteral("material:OpacityOnly_mat")));
    EXPECT_LT(order.indexOf(QStringLiteral("textureContinuation:colour.png_1")), order.indexOf(QStringLiteral("clodBase:A")));
    EXPECT_LT(order.indexOf(QStringLiteral("clodBase:A")), order.indexOf(QStringLiteral("clodBase:B")));
}

TEST_F(KyU3DMaterials, ImagesAreScaledWithinTheMaximumFlippedAndDeclaredAsTheyAre)
{
    struct Case
    {
        const char* what;
        bool resample;
        int width;
        int height;
    };
    // The picture is 2048 by 1024 and the maximum is 1024 in both rounds. With resampling the
    // longer side is halved and the shorter with it, giving 1024 by 512; without it the maximum
    // has no effect.
    const Case cases[] = {{"resampled", true, 1024, 512}, {"as it is", false, 2048, 1024}};
    for (const Case& c : cases) {
        // Without this the second round would export the first round's prop as well, and the scene
        // would hold two props and two materials of the same names.
        kyScene->clear();
        KyMaterial* m = mapped("Big");
        m->setColorMap(image(QStringLiteral("big.png"), 2048, 1024));
        addProp(QStringLiteral("P"), {m});
        const QJsonObject file = exported(c.resample, 1024);
        const QJsonObject declaration = blockNamed(file, QStringLiteral("textureDeclaration"), QStringLiteral("big.png"))["fields"].toObject();
        EXPECT_EQ(declaration["width"].toInt(), c.width) << c.what;
        EXPECT_EQ(declaration["height"].toInt(), c.height) << c.what;
        const QJsonObject picture = png(QStringLiteral("big.png"), 0);
        EXPECT_EQ(picture["width"].toInt(), c.width) << c.what;
        EXPECT_EQ(picture["height"].toInt(), c.height) << c.what;
        // Declared length and real length must agree whether or not the picture was resampled.
        EXPECT_EQ(picture["size"].toInt(), declaration["images"].toArray()[0].toObject()["byteCount"].toInt()) << c.what;
        // Red was on top: flipped, the first row is blue.
        EXPECT_EQ(picture["channels"].toInt(), 3) << c.what;
        EXPECT_EQ(picture["first"].toArray(), (QJsonArray{0, 0, 255})) << c.what;
        EXPECT_EQ(picture["last"].toArray(), (QJsonArray{255, 0, 0})) << c.what;
    }
}

// Covers the enlarging direction: the opacity map is half as wide and high as the colour map,
// which already fits the maximum and keeps its size.
TEST_F(KyU3DMaterials, AnOpacityMapIsScaledUpToItsColourMap)
{
    KyMaterial* m = mapped("Glass");
    m->setColorMap(image(QStringLiteral("c.png"), 1024, 1024));
    m->setOpacityMap(image(QStringLiteral("o.png"), 512, 512));
    addProp(QStringLiteral("P"), {m});
    const QJsonObject file = exported(true, 1024);
    // Index 1 is the opacity half of the pair. The texture keeps the plain name c.png here because
    // no other use of that picture has taken it.
    const QJsonObject alpha = png(QStringLiteral("c.png"), 1);
    EXPECT_EQ(alpha["width"].toInt(), 1024);
    EXPECT_EQ(alpha["height"].toInt(), 1024);
    const QJsonObject declaration = blockNamed(file, QStringLiteral("textureDeclaration"), QStringLiteral("c.png"))["fields"].toObject();
    EXPECT_EQ(declaration["width"].toInt(), 1024);
}

// A map that cannot be read costs the shader its layer but not the export its success: exported()
// still expects the result 0.
TEST_F(KyU3DMaterials, ATextureThatDoesNotLoadIsLeftOutOfItsShaderWithAWarning)
{
    KyMaterial* m = mapped("Lost");
    // Only the path is made up; no file is ever saved under it.
    const QString missing = folder + QStringLiteral("/missing.png");
    m->setColorMap(new KyTexture(missing));
    addProp(QStringLiteral("P"), {m});
    const QJsonObject file = exported();
    const QJsonObject shader = blockNamed(file, QStringLiteral("litTexture"), QStringLiteral("Lost"))["fields"].toObject();
    EXPECT_EQ(shader["channels"].toInt(), 0);
    EXPECT_TRUE(shader["layers"].toArray().isEmpty());
    EXPECT_TRUE(blocksOf(file, QStringLiteral("textureDeclaration")).isEmpty());
    // Lines may still be waiting in the buffer, so it is flushed before the log is searched.
    core->flushLogBuffer();
    // Each matching line adds one, so the check fails on a repeated warning as well as on a
    // missing one. The full path is part of the match, which keeps warnings about other files out.
    int warnings = 0;
    for (const QString& l : KyAppTest::logLines())
        warnings += l.contains(QStringLiteral("Could not load texture image for U3D export: ") + missing);
    EXPECT_EQ(warnings, 1);
}
