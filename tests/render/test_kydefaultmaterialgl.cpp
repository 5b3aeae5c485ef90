// The default material's OpenGL state on the X server's GL, read back with glGet: depth writes
// of translucent materials, shininess, colours without textures in the shaded styles, and the
// texture units with and without multi-texturing.
#include "kyapptestcore.h"
#include "kymaterialtestmaps.h"
#include "kytestframe.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;

// Each test draws in a GL frame of its own and reads the state back through that frame's function
// table.
class KyDefaultMaterialGLTest : public ::testing::Test
{
protected:
    KyDefaultMaterialGLTest() : core({}, true, false) {}

    // Builds the frame inside core.run() and calls body only if the frame came up. An ASSERT that
    // fails in here or in body ends just that lambda and is still recorded as a failure. Locals of
    // body, materials among them, are destroyed before the frame is.
    void inFrame(const std::function<void(KyFrame&)>& body)
    {
        ASSERT_TRUE(core.run([&]() {
            KyFrame frame;
            ASSERT_TRUE(frame.ok);
            body(frame);
        }));
    }
    static KyTexture* map(const QString& name) { return kyTestMap(name); }

    KyAppTestCore core;
};

// For GL_TEXTURE_2D the answer holds for the active texture unit alone, so callers must select the
// unit first.
bool kyEnabled(KyFrame& frame, GLenum cap)
{
    return frame.gl->glIsEnabled(cap) == GL_TRUE;
}

// Also serves boolean state such as GL_DEPTH_WRITEMASK, which GL converts to 0 or 1. If the query
// fails, value keeps its 0.
GLint kyInt(KyFrame& frame, GLenum name)
{
    GLint value = 0;
    frame.gl->glGetIntegerv(name, &value);
    return value;
}

// Tells the two test maps apart by the format of level 0 of the texture bound on the active unit:
// GL_RGBA means the colour map, GL_ALPHA the opacity map.
GLint kyBoundFormat(KyFrame& frame)
{
    GLint format = 0;
    frame.gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

} // namespace

TEST_F(KyDefaultMaterialGLTest, DepthWritesShininessAndColours)
{
    inFrame([&](KyFrame& frame) {
        KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        struct Case
        {
            float opacity;
            bool depthWrites;
        };
        // The limit lies between 0.98 and 0.995: a material that is almost opaque still writes
        // depth, while one at 0.98 must not.
        for (const Case& c : {Case{1.0f, true}, Case{0.995f, true}, Case{0.98f, false}}) {
            SCOPED_TRACE(c.opacity);
            material->setBaseOpacity(c.opacity);
            material->setGL(*smooth);
            EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK) == GL_TRUE, c.depthWrites);
            material->unsetGL(*smooth);
            EXPECT_EQ(kyInt(frame, GL_DEPTH_WRITEMASK), GL_TRUE) << "on again after the faces";
        }
        // The loop left the opacity at 0.98, but the alpha checked below has to be 1.
        material->setBaseOpacity(1.0f);

        // A strength of 0.5 must reach GL as a shininess of 32, a quarter of the 128 that GL
        // allows.
        material->setGlossinessStrength(0.5f);
        material->setDiffuseColor(QColor(255, 0, 0));
        material->setDiffuseStrength(0.5f);
        material->setSpecularColor(QColor(0, 255, 0));
        material->setSpecularStrength(0.25f);
        // The map is set so that the last check has something to refuse: a smooth shaded style
        // must leave texturing off even with a colour map present.
        material->setColorMap(map(QStringLiteral("color.png")));
        material->setGL(*smooth);
        GLfloat shininess = 0;
        frame.gl->glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, 32.0f);
        GLfloat color[4] = {};
        // The diffuse colour arrives as GL's current colour, scaled by its strength: red 1.0 * 0.5
        // = 0.5, with the opacity in alpha. The specular colour is read from the material state
        // instead: green 1.0 * 0.25 = 0.25.
        frame.gl->glGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_NEAR(color[0], 0.5f, 1e-3f);
        EXPECT_NEAR(color[3], 1.0f, 1e-3f);
        GLfloat specular[4] = {};
        frame.gl->glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        EXPECT_NEAR(specular[1], 0.25f, 1e-3f);
        EXPECT_FALSE(kyEnabled(frame, GL_TEXTURE_2D)) << "a shaded style shows no map";
        material->unsetGL(*smooth);
    });
}

TEST_F(KyDefaultMaterialGLTest, TheStateFollowsTheChannelsThroughTimeAndChanges)
{
    inFrame([&](KyFrame& frame) {
        KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        KyFloatProperty* strength = material->getDiffuseStrengthControl();
        strength->setCanAnimate(true);
        strength->setValue(KyTime(0), 0.2f);
        strength->setValue(KyTime(4800), 0.8f);
        // Runs a whole setGL/unsetGL pair for each reading, so every value comes from a fresh
        // setup and no state stays open between the changes below. The colour is read before
        // unsetGL, while the material's state is still in force.
        auto drawn = [&]() {
            material->setGL(*smooth);
            std::array<GLfloat, 4> color{};
            frame.gl->glGetFloatv(GL_CURRENT_COLOR, color.data());
            material->unsetGL(*smooth);
            return color;
        };
        kyScene->setTime(0);
        EXPECT_NEAR(drawn()[0], 0.2f, 1e-3f);
        kyScene->setTime(4800);
        EXPECT_NEAR(drawn()[0], 0.8f, 1e-3f) << "the keys at the scene's new time";
        // The time is still 4800, so the strength stays 0.8: pure green gives red 0 and green 1.0
        // * 0.8 = 0.8.
        material->setDiffuseColor(QColor(0, 255, 0));
        EXPECT_NEAR(drawn()[0], 0.0f, 1e-3f);
        EXPECT_NEAR(drawn()[1], 0.8f, 1e-3f) << "a new colour at once";
        material->setBaseOpacity(0.5f);
        // Alpha is the opacity alone; the diffuse strength of 0.8 does not scale it to 0.4.
        EXPECT_NEAR(drawn()[3], 0.5f, 1e-3f);
    });
}

TEST_F(KyDefaultMaterialGLTest, TextureUnitsWithAndWithoutMultiTexturing)
{
    inFrame([&](KyFrame& frame) {
        ASSERT_TRUE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture")));
        KyTexture* color = map(QStringLiteral("color.png"));
        KyTexture* opacity = map(QStringLiteral("opacity.png"));
        const KyStyleRef textured(new KyDrawStyle(KyDrawStyle::TEXTURED));

        // A context without the extension: the material is made while no OpenGL object answers.
        KyOpenGL* ogl = std::exchange(kyOGL, nullptr);
        KyTSharedPointer<KyDefaultMaterial> single(new KyDefaultMaterial);
        // Put back before the material is used. The material keeps what it found out in its
        // constructor: it goes on using a single unit below although kyOGL answers again.
        kyOGL = ogl;
        single->setColorMap(color);
        single->setOpacityMap(opacity);
        // Two maps are set, but with one unit just one of them can be shown, so one set of UVs is
        // enough.
        EXPECT_EQ(single->getNumUVMaps(), 1);
        EXPECT_FALSE(single->isOpaque()) << "an opacity map, at opacity 1";
        single->setGL(*textured);
        EXPECT_TRUE(kyEnabled(frame, GL_TEXTURE_2D));
        EXPECT_EQ(kyBoundFormat(frame), GL_ALPHA) << "the opacity map wins";
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        single->unsetGL(*textured);
        EXPECT_FALSE(kyEnabled(frame, GL_TEXTURE_2D));

        KyTSharedPointer<KyDefaultMaterial> multi(new KyDefaultMaterial);
        multi->setColorMap(color);
        multi->setOpacityMap(opacity);
        EXPECT_EQ(multi->getNumUVMaps(), 2);
        multi->setGL(*textured);
        // setGL puts the colour map on unit 0 and the opacity map on unit 1 and leaves unit 1
        // active, so the first two reads concern the opacity map.
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE1);
        EXPECT_TRUE(kyEnabled(frame, GL_TEXTURE_2D));
        EXPECT_EQ(kyBoundFormat(frame), GL_ALPHA);
        frame.gl->glActiveTexture(GL_TEXTURE0);
        EXPECT_TRUE(kyEnabled(frame, GL_TEXTURE_2D));
        EXPECT_EQ(kyBoundFormat(frame), GL_RGBA);
        // Back to the unit that setGL left active, so that unsetGL starts from the state it would
        // meet in real drawing.
        frame.gl->glActiveTexture(GL_TEXTURE1);
        multi->unsetGL(*textured);
        EXPECT_EQ(kyInt(frame, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_FALSE(kyEnabled(frame, GL_TEXTURE_2D));
        // Enabling is kept per unit, so unit 1 has to be selected to see that it was switched off
        // as well.
        frame.gl->glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(kyEnabled(frame, GL_TEXTURE_2D));
        frame.gl->glActiveTexture(GL_TEXTURE0);

        // Removing the maps one by one takes the count from 2 to 1 to 0, and without the opacity
        // map the material counts as opaque again.
        multi->setOpacityMap(nullptr);
        EXPECT_EQ(multi->getNumUVMaps(), 1);
        EXPECT_TRUE(multi->isOpaque());
        multi->setColorMap(nullptr);
        EXPECT_EQ(multi->getNumUVMaps(), 0);
    });
}

TEST_F(KyDefaultMaterialGLTest, EntryPointsAreAskedAnewOnceTheirContextWent)
{
    ASSERT_TRUE(core.run([&]() {
        // Held by pointer so that this context can be destroyed in the middle of the test while
        // the material lives on; inFrame() would keep its frame until the end.
        auto first = std::make_unique<KyFrame>();
        ASSERT_TRUE(first->ok);
        EXPECT_EQ(KyOpenGL::currentFunctions21(), first->gl);
        const quint64 before = KyOpenGL::contextGeneration();
        KyTSharedPointer<KyDefaultMaterial> material(new KyDefaultMaterial);
        const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        // Opacity 0.5 makes setGL switch depth writes off, which gives unsetGL something to
        // restore.
        material->setBaseOpacity(0.5f);
        // A pair left open when its context goes: the closing half asks the context now current.
        material->setGL(*smooth);
        first.reset();
        EXPECT_GT(KyOpenGL::contextGeneration(), before);
        KyFrame second;
        ASSERT_TRUE(second.ok);
        EXPECT_EQ(KyOpenGL::currentFunctions21(), second.gl);
        // A new context starts with depth writes on, so without this line the check below would
        // pass even if unsetGL never reached the second context.
        second.gl->glDepthMask(GL_FALSE);
        material->unsetGL(*smooth);
        EXPECT_EQ(kyInt(second, GL_DEPTH_WRITEMASK), GL_TRUE);
    }));
}
