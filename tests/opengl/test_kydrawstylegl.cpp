// Draw styles: their defaults, cues and lit forms, the user styles' names, icons and factories,
// the default style's choice of program per light, the cartoon style on Mesa and in safe mode,
// and the pick colours as a frame buffer holds them.
#include "kyglfixture.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "kymessagecatcher.h"
#include "opengl/kycartoonshader.h"
#include "opengl/kycartoonstyle.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kyembeddedshadersource.h"
#include "opengl/kyhiddenlinestyle.h"
#include "opengl/kylitwireframestyle.h"
#include "opengl/kyoglspotlightshader.h"
#include "opengl/kypickstyle.h"
#include "opengl/kysmoothshadedstyle.h"
#include "opengl/kysolidboxstyle.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kyunshadedstyle.h"
#include "opengl/kywireboxstyle.h"
#include "opengl/kywireframestyle.h"
#include "opengl/kywireshadedstyle.h"
#include "opengl/kywiretexturedstyle.h"
#include "properties/kyfloatproperty.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>

#include <functional>
#include <memory>

namespace {

// The tests add nodes to kyScene and look up class factories, which is why the fixture is asked
// for an application core as well as a context.
class KyDrawStyleGL : public KyGLFixture
{
protected:
    bool needsApplicationCore() const override { return true; }
};

// Any shade style, as the scene's draw hands them around.
class KyAnyStyle : public KyDrawStyle
{
public:
    explicit KyAnyStyle(int shade) : KyDrawStyle(shade) {}
};

// Each custom pixmap n is one pixel of red n.
class KyNumberedPixmapStyle : public QProxyStyle
{
public:
    QPixmap standardPixmap(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // The toolkit's own pixmaps still come from the base style, so widgets keep their usual
        // icons while this style is installed.
        if (which < SP_CustomBase)
            return QProxyStyle::standardPixmap(which, option, widget);
        QPixmap pixmap(1, 1);
        pixmap.fill(QColor(int(which - SP_CustomBase), 0, 0));
        return pixmap;
    }
};

// What one user style must report. make returns a new style that the caller owns, and pixmap is
// the offset from SP_CustomBase that the numbered style turns into a shade of red.
struct KyUserStyleRow
{
    const char* className;
    std::function<KyUserDrawStyle*()> make;
    int shadeStyle;
    const char* description;
    int pixmap;
};

// Shade styles count up with the rows, but the pixmaps do not: the wire textured style has 23 and
// the textured one 22.
const KyUserStyleRow kyUserStyles[] = {
    {"KyWireBoxStyle", [] { return new KyWireBoxStyle; }, 0, "Wire Bounding Box", 15},
    {"KySolidBoxStyle", [] { return new KySolidBoxStyle; }, 1, "Solid Bounding Box", 16},
    {"KyWireFrameStyle", [] { return new KyWireFrameStyle; }, 2, "Wireframe", 17},
    {"KyLitWireFrameStyle", [] { return new KyLitWireFrameStyle; }, 3, "Lit Wireframe", 18},
    {"KyHiddenLineStyle", [] { return new KyHiddenLineStyle; }, 4, "Hidden Line", 19},
    {"KyWireShadedStyle", [] { return new KyWireShadedStyle; }, 5, "Wire Shaded", 20},
    {"KySmoothShadedStyle", [] { return new KySmoothShadedStyle; }, 6, "Smooth Shaded", 21},
    {"KyWireTexturedStyle", [] { return new KyWireTexturedStyle; }, 7, "Wire Texture Shaded", 23},
    {"KyTexturedStyle", [] { return new KyTexturedStyle; }, 8, "Texture Shaded", 22},
    {"KyCartoonStyle", [] { return new KyCartoonStyle; }, 9, "Cartoon Shaded", 24},
};

} // namespace

TEST_F(KyDrawStyleGL, NewStylesDrawEverythingInPassZeroWithCuesAndWithoutPicking)
{
    // The three styles that are no user styles come first, since the checks at the end reach them
    // by index.
    std::vector<std::unique_ptr<KyDrawStyle>> styles;
    styles.emplace_back(new KyDefaultStyle);
    styles.emplace_back(new KyUnshadedStyle);
    styles.emplace_back(new KyPickStyle);
    for (const KyUserStyleRow& row : kyUserStyles)
        styles.emplace_back(row.make());
    for (const auto& style : styles) {
        SCOPED_TRACE(style->metaObject()->className());
        EXPECT_EQ(style->transMode(), 2);
        EXPECT_EQ(style->pass(), 0);
        EXPECT_TRUE(style->getDrawCuesDefault());
        EXPECT_EQ(style->pickMode(), 0);
        // Only the cartoon style brings a shader from the start; the default style has none until
        // it is given a light.
        EXPECT_EQ(style->shader() != nullptr, qobject_cast<KyCartoonStyle*>(style.get()) != nullptr);
    }
    // The default style shares shade style 9 with the cartoon style, so the number alone does not
    // tell the two apart.
    EXPECT_EQ(styles[0]->shadeStyle(), 9);
    EXPECT_EQ(styles[1]->shadeStyle(), 10);
    EXPECT_EQ(styles[2]->shadeStyle(), 11);
}

TEST_F(KyDrawStyleGL, CuesAreLeftOutOfPickImagesAndOfObjectAndShadowCasterDraws)
{
    struct Case
    {
        const char* what;
        std::function<KyDrawStyle*()> make;
        bool cues;
    };
    // Each case but the first departs from a new style in one respect, which shows that any one of
    // them is enough to drop the cues.
    const Case cases[] = {
        {"shaded", [] { return new KySmoothShadedStyle; }, true},
        {"picking", [] { return new KyPickStyle(KyDrawStyle::PICK_NODES); }, false},
        {"objects only",
         [] {
             auto* s = new KyTexturedStyle;
             s->setDrawObjectsOnly(true);
             return s;
         },
         false},
        {"shadow casters only",
         [] {
             auto* s = new KyUnshadedStyle;
             s->setDrawShadowCastersOnly(true);
             return s;
         },
         false},
        {"cues off by default",
         [] {
             auto* s = new KyWireFrameStyle;
             s->setDrawCuesDefault(false);
             return s;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KyDrawStyle> style(c.make());
        EXPECT_EQ(style->drawCues(), c.cues);
    }
}

TEST_F(KyDrawStyleGL, ForcingLightingTurnsEachShadeStyleIntoItsLitForm)
{
    // Indexed by shade style: 10, the unshaded style, becomes 6, smooth shaded, and 11, the pick
    // style, becomes 8, textured. The lit forms 3, 6, 8 and 9 map to themselves, so forcing
    // lighting twice changes nothing more.
    const int lit[12] = {3, 3, 3, 3, 6, 6, 6, 8, 8, 9, 6, 8};
    for (int shade = 0; shade < 12; ++shade) {
        SCOPED_TRACE(shade);
        KyAnyStyle style(shade);
        style.forceUseLighting();
        EXPECT_EQ(style.shadeStyle(), lit[shade]);
    }
}

TEST_F(KyDrawStyleGL, UserStylesHaveTheirNamesIconsAndFactories)
{
    // The application takes ownership of the style, so it is not deleted here. It has to be
    // installed before the first getPixmap() for the icons to carry their numbers.
    auto* numbered = new KyNumberedPixmapStyle;
    QApplication::setStyle(numbered);
    for (const KyUserStyleRow& row : kyUserStyles) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<KyUserDrawStyle> style(row.make());
        EXPECT_EQ(style->shadeStyle(), row.shadeStyle);
        EXPECT_EQ(style->getDescription(), QString::fromLatin1(row.description));
        const QImage icon = style->getPixmap().toImage();
        ASSERT_FALSE(icon.isNull());
        // The one pixel's red is the pixmap's number: 15 for the wire box.
        EXPECT_EQ(qRed(icon.pixel(0, 0)), row.pixmap);
        EXPECT_TRUE(style->isUserStyle());
        EXPECT_EQ(style->getPane(nullptr), nullptr);

        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(row.className));
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr);
        // The factory found by name must make that very class, not merely some user style.
        EXPECT_STREQ(made->metaObject()->className(), row.className);
        EXPECT_TRUE(made->inherits("KyUserDrawStyle"));
    }
    EXPECT_FALSE(KyDefaultStyle().isUserStyle());
    EXPECT_FALSE(KyPickStyle().isUserStyle());
}

TEST_F(KyDrawStyleGL, TheDefaultStyleShadesWithTheProgramOfTheLightsKind)
{
    KyDefaultStyle style;
    EXPECT_EQ(style.shader(), nullptr);
    EXPECT_TRUE(style.shadersValid());

    KySpotLight spot;
    KyPointLight point;
    KyDistantLight distant;
    style.setLight(&spot);
    // Comparing addresses is enough: each kind of light has one program object that the style
    // hands out.
    EXPECT_EQ(style.shader(), KyDefaultStyle::spotLightShader());
    style.setLight(&point);
    EXPECT_EQ(style.shader(), KyDefaultStyle::pointLightShader());
    style.setLight(&distant);
    EXPECT_EQ(style.shader(), KyDefaultStyle::distantLightShader());
    // Every default style shares them.
    KyDefaultStyle other;
    other.setLight(&distant);
    EXPECT_EQ(other.shader(), style.shader());

    KyMessageCatcher messages;
    // A null light is reported and otherwise ignored, so the program of the distant light set
    // before it stays.
    style.setLight(nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("NULL light pointer passed to KyDefaultStyle::setLight()")));
    EXPECT_EQ(style.shader(), KyDefaultStyle::distantLightShader());

    // The spot program reads its cone from the light it was given.
    spot.getSpreadAngleControl()->setValue(30.0f);
    style.setLight(&spot);
    KyBasicCamera camera;
    // The uniform can only be read from the program in use, so the program is made current first
    // and its number then asked of OpenGL.
    style.shader()->setGL(&camera);
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(program, 0);
    // Starts at a value no cone has: if the uniform does not exist, OpenGL leaves it as it is and
    // the comparison fails.
    GLfloat outside = -1.0f;
    gl->glGetUniformfv(GLuint(program), gl->glGetUniformLocation(GLuint(program), "u_coneoutside"), &outside);
    // The whole spread angle goes to the program, in radians: 30 degrees are about 0.5236.
    EXPECT_FLOAT_EQ(outside, 30.0f * 0.01745329f);
    style.shader()->unsetGL();
}

TEST_F(KyDrawStyleGL, TheCartoonStyleIsEnabledWhereItsProgramLinks)
{
    KyCartoonStyle style;
    EXPECT_TRUE(style.isEnabled());
}

// Starts a core of its own instead of using the fixture, because the -safe argument has to be
// there when the core starts.
TEST(KyDrawStyleSafe, TheCartoonStyleIsNotEnabledWithoutGLSL)
{
    KyAppTestCore core({QStringLiteral("-safe")}, true, false);
    ASSERT_TRUE(core.init());
    // The shared program was compiled on Mesa by an earlier test, or is compiled now: without
    // GLSL it is neither.
    KyCartoonShader* shader = KyCartoonStyle::cartoonShader();
    shader->setFragmentShader(QString::fromLatin1(kyFindEmbeddedShaderSource("cartoon_frag")));
    EXPECT_FALSE(KyCartoonStyle().isEnabled());
}

TEST_F(KyDrawStyleGL, PickColoursCodeTheIdentifierInThreeBytesWithoutTheHandleBit)
{
    struct Case
    {
        int code;
        int r, g, b;
    };
    // Red holds the lowest byte: 70001 = 113 + 17 * 256 + 1 * 65536. The cases sit on both sides
    // of the step into the third byte and end at the largest code of 23 bits.
    const Case cases[] = {
        {1, 1, 0, 0},
        {301, 45, 1, 0},
        {65535, 255, 255, 0},
        {65536, 0, 0, 1},
        {70001, 113, 17, 1},
        {(1 << 23) - 1, 255, 255, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unsigned char rgb[3];
        KyPickStyle::pickColor(c.code, rgb);
        EXPECT_EQ(int(rgb[0]), c.r);
        EXPECT_EQ(int(rgb[1]), c.g);
        EXPECT_EQ(int(rgb[2]), c.b);
        // The top bit of blue stays clear for every code up to 23 bits.
        EXPECT_EQ(rgb[2] & 0x80, 0);
        // The frame buffer gives back the identifier as the low 24 bits of the pixel's word.
        gl->glClear(GL_COLOR_BUFFER_BIT);
        KyPickStyle::setGLPickColor(gl, c.code);
        // With identity matrices this rectangle fills the whole viewport, so the pixel in the
        // middle is sure to be covered.
        gl->glRectf(-1, -1, 1, 1);
        const QRgb pixel = readBack().pixel(kWidth / 2, kHeight / 2);
        const int word = qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
        EXPECT_EQ(word, c.code);
    }
}

TEST_F(KyDrawStyleGL, ANodeDrawsInThePickColourOfItsSceneIndex)
{
    ASSERT_NE(kyScene, nullptr);
    KyNode* target = nullptr;
    // Adds nodes until one lands on index 300, however many the scene began with below that. The
    // scene keeps them, and a refused node ends the test instead of looping forever.
    while (!target || kyScene->findNodeIndex(target) < 300) {
        target = new KyNode;
        ASSERT_TRUE(kyScene->addNode(target));
    }
    ASSERT_EQ(kyScene->findNodeIndex(target), 300);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glOrtho(-20, 20, -20, 20, -20, 20);
    gl->glMatrixMode(GL_MODELVIEW);
    // The pick code is the index plus one: index 300 gives 301 = 45 + 1 * 256, the colour (45, 1,
    // 0) checked below. Index 0 therefore differs from the black background.
    KyPickStyle style(KyDrawStyle::PICK_NODES);
    target->draw(style);
    const QImage image = readBack();
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = image.pixel(x, y);
            // Alpha is masked out, so background counts as background whatever its alpha.
            if ((p & 0xFFFFFF) == 0)
                continue;
            ++drawn;
            // Every pixel drawn must have exactly the pick colour: a blended or shaded edge would
            // name another node.
            ASSERT_EQ(QColor(p), QColor(45, 1, 0)) << x << "," << y;
        }
    }
    // Without this an empty picture would pass.
    EXPECT_GT(drawn, 0);
}
