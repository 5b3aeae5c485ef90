// The shader material's preview on the X server's GL, read back with glGet: depth writes of a
// translucent material, the colours and shininess taken from the properties a definition made,
// and the texture units with and without multi-texturing.
#include "kyshadermaterial.h"

#include "kyapptestcore.h"
#include "kymaterialtestmaps.h"
#include "kytestframe.h"

#include "base/kytsharedpointer.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "render/kytexture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;
using KyRGBA = std::array<GLfloat, 4>;

// Draws with a shader material's fixed-function preview and reads the resulting OpenGL state back.
// Each test runs its body through inFrame(), which supplies a live frame, and brackets the state
// it checks between setGL() and unsetGL() with the same draw style. Values are read between the
// two calls, and the tests of depth writes and texture units also check that unsetGL() puts the
// state back. The small helpers turn glGet results into values that can be compared.
class KyShaderMaterialGL : public ::testing::Test
{
protected:
    KyShaderMaterialGL() : core({}, true, false) {}

    // Runs the body inside core.run() with a frame that outlives it, so materials held by the
    // body's local pointers are let go while the frame still exists. A fatal assertion in the
    // lambda leaves only the lambda; gtest still records the failure. The body is skipped if the
    // frame is not ok.
    void inFrame(const std::function<void(KyFrame&)>& body)
    {
        ASSERT_TRUE(core.run([&]() {
            KyFrame frame;
            ASSERT_TRUE(frame.ok);
            body(frame);
        }));
    }

    KyAppTestCore core;
};

GLint kyInt(KyFrame& frame, GLenum name)
{
    GLint value = 0;
    frame.gl->glGetIntegerv(name, &value);
    return value;
}

// Reads the front face only. GL_SHININESS writes a single float, so callers use element 0 and the
// others stay zero.
KyRGBA kyMaterialColor(KyFrame& frame, GLenum name)
{
    KyRGBA v{};
    frame.gl->glGetMaterialfv(GL_FRONT, name, v.data());
    return v;
}

// The tolerance is smaller than one 8-bit colour step, 1/255 or about 0.004, so it forgives float
// rounding but not a colour that is one step off.
void kyExpectColor(const KyRGBA& got, const KyRGBA& want, const char* what)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " channel " << i;
}

} // namespace

TEST_F(KyShaderMaterialGL, DepthWritesStopBelowAnOpacityOf099AndWithAnOpacityMap)
{
    inFrame([&](KyFrame& frame) {
        KyTSharedPointer<KyShaderMaterial> material(new KyShaderMaterial);
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        struct Case
        {
            float opacity;
            bool depthWrites;
        };
        // The middle case lies between two thresholds: at 0.995 isOpaque() is already false, yet
        // depth is still written. Depth writes therefore can't be derived from isOpaque().
        for (const Case& c : {Case{1.0f, true}, Case{0.995f, true}, Case{0.5f, false}}) {
            SCOPED_TRACE(c.opacity);
            material->setBaseOpacity(c.opacity);
            EXPECT_EQ(material->isOpaque(), c.opacity >= 1.0f);
            material->setGL(*smooth);
            EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK) == GL_TRUE, c.depthWrites);
            GLfloat color[4] = {};
            frame.gl->glGetFloatv(GL_CURRENT_COLOR, color);
            EXPECT_NEAR(color[3], c.opacity, 1e-3f) << "the base opacity is the colour's alpha";
            material->unsetGL(*smooth);
            EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK), GL_TRUE) << "on again after the faces";
        }
        // Back to full opacity, so the map is the only thing left that can turn depth writes off.
        // The property must be mappable before the map is set, or the map is ignored.
        material->setBaseOpacity(1.0f);
        material->getOpacityProperty()->setIsMappable(true);
        material->setOpacityMap(kyTestMap(QStringLiteral("clear.png")));
        material->setGL(*smooth);
        EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK), GL_FALSE) << "an opacity map at full opacity";
        material->unsetGL(*smooth);
        EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK), GL_TRUE);
    });
}

TEST_F(KyShaderMaterialGL, PreviewColoursComeFromTheNamedPropertiesOfTheirClass)
{
    inFrame([&](KyFrame& frame) {
        KyTSharedPointer<KyShaderMaterial> material(new KyShaderMaterial);
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        // Captures the material pointer by reference, so it draws whichever material the pointer
        // holds at the time of the call. Everything is read before unsetGL(). The diffuse colour
        // is taken from GL_CURRENT_COLOR, not from the GL material.
        const auto drawn = [&]() {
            // A shininess the material must leave alone when it has nothing to set it from.
            frame.gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f);
            material->setGL(*smooth);
            KyRGBA current{};
            frame.gl->glGetFloatv(GL_CURRENT_COLOR, current.data());
            const std::array<KyRGBA, 3> colors{current, kyMaterialColor(frame, GL_AMBIENT),
                                               kyMaterialColor(frame, GL_SPECULAR)};
            const GLfloat shininess = kyMaterialColor(frame, GL_SHININESS)[0];
            material->unsetGL(*smooth);
            return std::make_pair(colors, shininess);
        };

        // Without the properties: the diffuse colour, black ambient and specular, no shininess.
        auto [plain, plainShine] = drawn();
        const float grey = 210.0f / 255.0f;
        kyExpectColor(plain[0], {grey, grey, grey, 1.0f}, "diffuse");
        kyExpectColor(plain[1], {0, 0, 0, 1}, "ambient");
        kyExpectColor(plain[2], {0, 0, 0, 1}, "specular");
        EXPECT_FLOAT_EQ(plainShine, 7.0f);

        // Properties of the preview's names but of other classes count for nothing.
        material->addProperty(new KyIntProperty(QStringLiteral("Diffuse Strength"), false, true, 3));
        material->addProperty(new KyFloatProperty(QStringLiteral("Ambient Color"), false, true, 0.5f));
        // If the int were accepted, a glossiness of 1 would give a shininess of 64; the 7 set in
        // drawn() must survive instead.
        material->addProperty(new KyIntProperty(QStringLiteral("Glossiness"), false, true, 1));
        auto [wrong, wrongShine] = drawn();
        kyExpectColor(wrong[0], plain[0], "diffuse with an int strength");
        kyExpectColor(wrong[1], plain[1], "ambient with a float colour");
        EXPECT_FLOAT_EQ(wrongShine, 7.0f) << "an int glossiness";

        // A fresh material, because the old one already has properties of other classes under some
        // of these names.
        KyTSharedPointer<KyShaderMaterial> named(new KyShaderMaterial);
        material = named;
        material->addProperty(new KyFloatProperty(QStringLiteral("Diffuse Strength"), false, true, 0.5f));
        material->addProperty(new KyColorProperty(QStringLiteral("Ambient Color"), false, true, QColor(0, 255, 0)));
        material->addProperty(new KyFloatProperty(QStringLiteral("Ambient Strength"), false, true, 0.5f));
        material->addProperty(new KyColorProperty(QStringLiteral("Specular Color"), false, true, QColor(255, 0, 0)));
        material->addProperty(new KyFloatProperty(QStringLiteral("Specular Strength"), false, true, 0.25f));
        material->addProperty(new KyFloatProperty(QStringLiteral("Roughness"), false, true, 0.25f));
        auto [scaled, rough] = drawn();
        // Only the colour is halved, from about 0.824 to 0.412. Alpha stays 1 because it carries
        // the base opacity, unlike the ambient and specular colours below.
        kyExpectColor(scaled[0], {grey / 2, grey / 2, grey / 2, 1.0f}, "diffuse times its strength");
        // A strength scales all four channels of the colour, alpha included.
        kyExpectColor(scaled[1], {0, 0.5f, 0, 0.5f}, "ambient times its strength");
        kyExpectColor(scaled[2], {0.25f, 0, 0, 0.25f}, "specular times its strength");
        // With a roughness of 0.25 this is 0.75 * 64 = 48.
        EXPECT_FLOAT_EQ(rough, 48.0f) << "(1 - roughness) times 64";

        // Roughness is still present and would give 48, so 0.5 * 64 = 32 shows which of the two
        // wins.
        material->addProperty(new KyFloatProperty(QStringLiteral("Glossiness"), false, true, 0.5f));
        EXPECT_FLOAT_EQ(drawn().second, 32.0f) << "glossiness times 64 comes before roughness";
    });
}

TEST_F(KyShaderMaterialGL, TextureUnitsWithAndWithoutMultiTexturing)
{
    inFrame([&](KyFrame& frame) {
        ASSERT_TRUE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture")));
        KyTexture* color = kyTestMap(QStringLiteral("color.png"));
        KyTexture* opacity = kyTestMap(QStringLiteral("opacity.png"));
        const KyStyleRef textured(new KyDrawStyle(KyDrawStyle::TEXTURED));
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        const auto mapped = [&](KyShaderMaterial* m) {
            // Both properties must be mappable before the maps are set, otherwise the setters
            // leave them null.
            m->getDiffuseProperty()->setIsMappable(true);
            m->getOpacityProperty()->setIsMappable(true);
            m->setColorMap(color);
            m->setOpacityMap(opacity);
        };
        // Asks about the texture bound to the active unit, so the caller has to select the unit
        // first. The two maps have different internal formats, GL_RGBA for colour and GL_ALPHA for
        // opacity, which tells them apart.
        const auto boundFormat = [&]() {
            GLint format = 0;
            frame.gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
            return format;
        };

        // A material made while no OpenGL object answers has no multi-texturing.
        KyOpenGL* ogl = std::exchange(kyOGL, nullptr);
        KyTSharedPointer<KyShaderMaterial> single(new KyShaderMaterial);
        // Restored at once, since only the constructor should find it null. The material keeps its
        // single-texture mode afterwards: it still counts 1 map where the one made below counts 2.
        kyOGL = ogl;
        mapped(single.getPointer());
        EXPECT_EQ(single->getNumUVMaps(), 1);
        single->setGL(*textured);
        EXPECT_TRUE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(boundFormat(), GL_ALPHA) << "the opacity map alone is shown";
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        single->unsetGL(*textured);
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D));

        KyTSharedPointer<KyShaderMaterial> multi(new KyShaderMaterial);
        mapped(multi.getPointer());
        EXPECT_EQ(multi->getNumUVMaps(), 2);
        multi->setGL(*smooth);
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D)) << "a shaded style shows no map";
        multi->unsetGL(*smooth);
        multi->setGL(*textured);
        // With two maps setGL() leaves unit 1 active, holding the opacity map, so the next two
        // checks need no unit switch.
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE1);
        EXPECT_TRUE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(boundFormat(), GL_ALPHA);
        frame.gl->glActiveTexture(GL_TEXTURE0);
        EXPECT_TRUE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(boundFormat(), GL_RGBA) << "unit 0 shows the colour map";
        // Gives unsetGL() the same active unit that setGL() left behind, after the look at unit 0.
        frame.gl->glActiveTexture(GL_TEXTURE1);
        multi->unsetGL(*textured);
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        // Enabling GL_TEXTURE_2D is a per-unit state, so unit 1 is checked separately from unit 0,
        // and unit 0 is then made active again for the drawing below.
        frame.gl->glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
        frame.gl->glActiveTexture(GL_TEXTURE0);

        // A null pointer takes the map away, and the count drops from 2 to 1.
        multi->setOpacityMap(nullptr);
        EXPECT_EQ(multi->getNumUVMaps(), 1);
        multi->setGL(*textured);
        EXPECT_EQ(boundFormat(), GL_RGBA) << "the colour map alone";
        multi->unsetGL(*textured);
        EXPECT_FALSE(frame.gl->glIsEnabled(GL_TEXTURE_2D));
    });
}
