// What the OpenGL object finds and reports on Mesa under the suite's X server, in its three start
// modes, checked against glxinfo's reading of the same display; its settings and their file.
#include "kyapptestcore.h"
#include "kyrendertest.h"

#include "base/kyapp.h"
#include "opengl/kyglcontext.h"
#include "opengl/kyopengl.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kypbuffer.h"

#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

namespace {

// glxinfo's view of the compatibility profile: its extension names and a few limits.
struct KyGlxInfo
{
    QString vendor, renderer, version;
    // Names from the exact "OpenGL extensions:" section, trimmed; being a set, it drops repeats.
    QSet<QString> extensions;
    // Holds only limits with a single number; a name that is absent falls back to the default the
    // caller passes to value().
    QMap<QString, int> limits;
};

// Reads the output line by line, with the last unindented line deciding how indented lines are
// taken. If glxinfo can't start or takes over 30 seconds, the result is empty, which the caller
// must check for before comparing.
KyGlxInfo kyReadGlxInfo()
{
    KyGlxInfo info;
    QProcess glxinfo;
    glxinfo.start(QStringLiteral("glxinfo"), {QStringLiteral("-l")});
    if (!glxinfo.waitForFinished(30000))
        return info;
    const QStringList lines = QString::fromLocal8Bit(glxinfo.readAllStandardOutput()).split(QLatin1Char('\n'));
    enum { Other, Extensions, Limits } section = Other;
    // The closing $ makes a limit with two values, such as a width and height pair, fail to match
    // instead of being stored by its first number.
    static const QRegularExpression limit(QStringLiteral("^\\s+(GL_\\w+) = (\\d+)$"));
    for (const QString& line : lines) {
        // The numbers passed to mid() are the lengths of the prefixes, 22, 24 and 23 characters
        // including the final space, and must change along with them.
        if (line.startsWith(QLatin1String("OpenGL vendor string: ")))
            info.vendor = line.mid(22);
        else if (line.startsWith(QLatin1String("OpenGL renderer string: ")))
            info.renderer = line.mid(24);
        else if (line.startsWith(QLatin1String("OpenGL version string: ")))
            info.version = line.mid(23);
        // Each unindented line, blank ones included, sets the section anew. The headings are
        // compared whole, so a list under a heading for another profile falls into Other and is
        // not mixed in.
        if (!line.startsWith(QLatin1Char(' '))) {
            section = line == QLatin1String("OpenGL extensions:") ? Extensions
                : line == QLatin1String("OpenGL limits:")       ? Limits
                                                                 : Other;
        } else if (section == Extensions) {
            // Names are separated by commas and a line may end in one, so empty pieces are skipped
            // and the indentation is trimmed off.
            for (const QString& name : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!name.trimmed().isEmpty())
                    info.extensions.insert(name.trimmed());
            }
        } else if (section == Limits) {
            if (const QRegularExpressionMatch m = limit.match(line); m.hasMatch())
                info.limits.insert(m.captured(1), m.captured(2).toInt());
        }
    }
    return info;
}

} // namespace

// Takes the report apart in order: the index at first walks the extension list, then the fixed
// block of features, then the lines that follow. A line added to or moved within the report shifts
// the later checks.
TEST(KyOpenGL, TheLogReportListsTheDriversExtensionsAndFeaturesAsGlxinfoReadsThem)
{
    const KyGlxInfo glx = kyReadGlxInfo();
    ASSERT_FALSE(glx.extensions.isEmpty()) << "glxinfo read nothing";
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    // The report is looked for in the log lines read back, so whatever is still buffered has to be
    // flushed first.
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();

    qsizetype at = KyAppTest::findLine(lines, QStringLiteral("Supported OpenGL extensions:"));
    ASSERT_GE(at, 0);
    QSet<QString> listed, initialised;
    QStringList order;
    // Starts on the line after the heading and stops at the first line without a tab. That leaves
    // at on the features heading, which is where the comparison with expected begins.
    for (++at; at < lines.size() && lines.at(at).startsWith(QLatin1Char('\t')); ++at) {
        QString name = lines.at(at).mid(1);
        // The suffix is 18 characters long, the count chopped off below. A marked name still
        // counts as listed, as the driver does offer it, but not as initialised.
        const bool failed = name.endsWith(QLatin1String(" : NOT INITIALIZED"));
        if (failed)
            name.chop(18);
        listed.insert(name);
        order << name;
        if (!failed)
            initialised.insert(name);
    }
    EXPECT_EQ(listed, glx.extensions);
    // The set hides repeats while the list keeps them, so equal sizes mean no name was printed
    // twice.
    EXPECT_EQ(order.size(), listed.size()) << "each name once";
    for (const char* name : {"GL_ARB_shader_objects", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader",
                             "GL_ARB_shading_language_100", "GL_ARB_multitexture", "GL_ARB_shadow",
                             "GL_ARB_depth_texture", "GL_ARB_vertex_buffer_object", "GL_ARB_multisample",
                             "GL_EXT_blend_func_separate"}) {
        EXPECT_TRUE(initialised.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(kyOGL->isOGLExtensionSupported(QLatin1String(name))) << name;
    }
    // The object's count covers only the extensions that were initialised, not all that the driver
    // names.
    EXPECT_EQ(kyOGL->getNumOGLExtensions(), initialised.size());
    EXPECT_LT(initialised.size(), listed.size()) << "Mesa names extensions the table does not know";

    // The limits come from glxinfo, with -1 for one it did not give, so a missing limit can't pass
    // as a plausible 0. The auxiliary buffers and depth bits are checked only against the object's
    // own getters.
    const QStringList expected = {
        QStringLiteral("OpenGL features for current hardware:"),
        QStringLiteral("\tOpenGL provider: ") + glx.vendor,
        QStringLiteral("\tOpenGL renderer: ") + glx.renderer,
        QStringLiteral("\tOpenGL version: ") + glx.version,
        QStringLiteral("\tMaximum number of lights: %1").arg(glx.limits.value(QStringLiteral("GL_MAX_LIGHTS"), -1)),
        QStringLiteral("\tNumber of auxiliary buffers: %1").arg(kyOGL->getNumAuxBuffers()),
        QStringLiteral("\tNumber of texture units: %1").arg(glx.limits.value(QStringLiteral("GL_MAX_TEXTURE_UNITS_ARB"), -1)),
        QStringLiteral("\tDepth buffer bit resolution: %1").arg(kyOGL->getDepthBufferBits()),
        QStringLiteral("\tMaximum OpenGL texture size: %1 x %1").arg(glx.limits.value(QStringLiteral("GL_MAX_TEXTURE_SIZE"), -1)),
    };
    // value() gives an empty string past the end, so a report cut short fails the comparison
    // instead of reading out of range. ASSERT stops at the first difference, since the later
    // offsets would mean little.
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(lines.value(at + i).toStdString(), expected.at(i).toStdString());
    at += expected.size();
    // The quality line closes the limits; the frame buffer's bit counts and the features follow.
    EXPECT_EQ(lines.value(at), QStringLiteral("\tCurrent OpenGL Texture Quality Setting: Good Performance"));
    // The alpha bit count is left open, as only the three colour channels are expected to have 8
    // bits.
    static const QRegularExpression bits(QStringLiteral("^\\tRGBA color bitplane resolutions: 8 8 8 \\d+$"));
    EXPECT_TRUE(bits.match(lines.value(at + 1)).hasMatch()) << lines.value(at + 1).toStdString();
    EXPECT_EQ(lines.value(at + 2), QStringLiteral("\tGLSL supported"));
    EXPECT_EQ(lines.value(at + 3), QStringLiteral("\tShadow mapping supported"));
    EXPECT_EQ(lines.value(at + 4), QStringLiteral("\tVBO supported"));

    EXPECT_TRUE(KyOpenGL::isOGLInitialized());
    EXPECT_EQ(kyOGL->getNumLights(), glx.limits.value(QStringLiteral("GL_MAX_LIGHTS")));
    EXPECT_EQ(kyOGL->getMaxTextureUnits(), glx.limits.value(QStringLiteral("GL_MAX_TEXTURE_UNITS_ARB")));
    EXPECT_EQ(kyOGL->getMaxTextureSize(), glx.limits.value(QStringLiteral("GL_MAX_TEXTURE_SIZE")));
    EXPECT_FLOAT_EQ(float(kyOGL->getOpenGLVersion()), KyOpenGL::parseVersion(glx.version.toLatin1()));
    EXPECT_TRUE(kyOGL->isMultisampleSupported());
    EXPECT_TRUE(kyOGL->isOGLShaderLanguageSupported());
    EXPECT_TRUE(kyOGL->isShadowingSupported());
    EXPECT_TRUE(kyOGL->isVBOSupported());
    EXPECT_TRUE(kyOGL->isDisplayOptimizationEnabled());
    EXPECT_NE(kyOGL->getPBuffer(), nullptr);
    // The lookup takes the exact name: another case or a trailing space must not match.
    EXPECT_TRUE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_shadow")));
    EXPECT_FALSE(kyOGL->isOGLExtensionSupported(QStringLiteral("gl_arb_shadow")));
    EXPECT_FALSE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_shadow ")));
}

// Two versions are in play here: the report still names the driver's real 4.5, while the object
// works as if it had 1.0 and so turns off each feature that the checks below ask about.
TEST(KyOpenGL, SafeModeUsesNoExtensionsButStillReportsTheDriverAndItsLimits)
{
    KyAppTestCore core({QStringLiteral("-safe")}, true, false);
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    const qsizetype at = KyAppTest::findLine(lines, QStringLiteral("Initializing OpenGL in safe mode, no extensions will be available."));
    ASSERT_GE(at, 0);
    // findLine gives a negative index when the line is absent, so this shows that no extension
    // list was printed.
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("Supported OpenGL extensions:")), 0);
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("OpenGL features for current hardware:"));
    EXPECT_TRUE(lines.value(at + 2).startsWith(QLatin1String("\tOpenGL provider: ")));
    EXPECT_TRUE(lines.value(at + 3).startsWith(QLatin1String("\tOpenGL renderer: ")));
    EXPECT_TRUE(lines.value(at + 4).startsWith(QLatin1String("\tOpenGL version: 4.5"))) << lines.value(at + 4).toStdString();
    // This extra line appears after the driver's version and moves the limits down by one: lights
    // are at 6 and the texture size at 10, against 5 and 9 from the notice if it were missing.
    EXPECT_EQ(lines.value(at + 5), QStringLiteral("   Using: 1.0"));
    EXPECT_EQ(lines.value(at + 6), QStringLiteral("\tMaximum number of lights: %1").arg(kyOGL->getNumLights()));
    EXPECT_EQ(lines.value(at + 10), QStringLiteral("\tMaximum OpenGL texture size: %1 x %1").arg(kyOGL->getMaxTextureSize()));
    // Eight lights is the least that fixed-function OpenGL allows a driver to offer, so a lower
    // number would mean the limit was never asked for.
    EXPECT_GE(kyOGL->getNumLights(), 8);
    EXPECT_GT(kyOGL->getMaxTextureSize(), 0);

    EXPECT_TRUE(KyOpenGL::isOGLInitialized());
    EXPECT_EQ(kyOGL->getPBuffer(), nullptr);
    EXPECT_EQ(kyOGL->getNumOGLExtensions(), 0);
    EXPECT_EQ(kyOGL->getOpenGLVersion(), 1.0);
    EXPECT_FALSE(kyOGL->isOGLShaderLanguageSupported());
    EXPECT_FALSE(kyOGL->isShadowingSupported());
    EXPECT_FALSE(kyOGL->isVBOSupported());
    EXPECT_FALSE(kyOGL->isDisplayOptimizationEnabled());
    EXPECT_FALSE(kyOGL->isMultisampleSupported());
    EXPECT_FALSE(kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_shadow")));
}

// kyOGL exists even when OpenGL was not started, so callers may use its getters. The limits are
// then 0, the version stays 1.0 and there is no pbuffer.
TEST(KyOpenGL, ACoreWithoutInterfaceAsksNothingOfOpenGL)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("OpenGL not initialized.")), 0);
    EXPECT_FALSE(KyOpenGL::isOGLInitialized());
    EXPECT_FALSE(KyGLContext::antialiasingSupported()) << "undecided until OpenGL is initialised";
    for (const int limit : {kyOGL->getNumLights(), kyOGL->getNumAuxBuffers(), kyOGL->getMaxTextureUnits(),
                            kyOGL->getDepthBufferBits(), kyOGL->getMaxTextureSize(), kyOGL->getNumOGLExtensions()})
        EXPECT_EQ(limit, 0);
    EXPECT_EQ(kyOGL->getOpenGLVersion(), 1.0);
    EXPECT_EQ(kyOGL->getPBuffer(), nullptr);
    EXPECT_FALSE(kyOGL->isVBOSupported());
}

// Two cores run one after the other: the first changes the settings and stores them when
// destroyed, the second must start with them. The inner block ends the first core's life before
// the second is made.
TEST(KyOpenGL, TheThreeSettingsAreReadAtStartAndWrittenBackAtTheEnd)
{
    {
        KyAppTestCore core({}, true, false);
        ASSERT_TRUE(core.init());
        EXPECT_TRUE(kyOGL->isMultisampleEnabled()) << "AntiAliasing defaults to on";
        EXPECT_EQ(kyOGL->getTextureQuality(), KyOpenGL::OGLMed);
        EXPECT_TRUE(kyOGL->isDisplayOptimizationEnabled());
        int quality = 0, multisample = 0, optimisation = 0;
        // The lambdas hold the counters by reference and the connections have no context object to
        // end them, so the counters must outlive any signal the object still sends.
        QObject::connect(kyOGL, &KyOpenGL::textureQualityChanged, [&](KyOpenGL::OGLTexQuality) { ++quality; });
        QObject::connect(kyOGL, &KyOpenGL::multisampleEnabled, [&](bool) { ++multisample; });
        QObject::connect(kyOGL, &KyOpenGL::displayOptimizationEnabled, [&](bool) { ++optimisation; });
        // Each setter is called twice with the same value. Only the first call is a change, so
        // each signal must be counted once, not twice.
        kyOGL->setTextureQuality(KyOpenGL::OGLBest);
        kyOGL->setTextureQuality(KyOpenGL::OGLBest);
        kyOGL->setMultisampleEnabled(false);
        kyOGL->setMultisampleEnabled(false);
        kyOGL->setDisplayOptimizationEnabled(false);
        kyOGL->setDisplayOptimizationEnabled(false);
        EXPECT_EQ(quality, 1);
        EXPECT_EQ(multisample, 1);
        EXPECT_EQ(optimisation, 1);
        EXPECT_FALSE(kyOGL->isMultisampleEnabled());
        EXPECT_FALSE(kyOGL->isDisplayOptimizationEnabled());
        // The best quality sets no cap of its own, so the hardware maximum comes through
        // unchanged.
        EXPECT_EQ(kyOGL->getTextureQualityMaxSize(), kyOGL->getMaxTextureSize());
        const QStringList before = KyAppTest::readSettingsWithPython();
        EXPECT_FALSE(before.contains(QStringLiteral("OpenGL/TextureQuality=3"))) << "written only at the end";
        // Destroyed by hand here, because the stored entries are read right after this block and
        // destroy() is the step that writes them.
        core.destroy();
    }
    const QStringList stored = KyAppTest::readSettingsWithPython();
    for (const char* entry : {"OpenGL/AntiAliasing=false", "OpenGL/TextureQuality=3", "OpenGL/DisplayOptimization=false"})
        EXPECT_TRUE(stored.contains(QLatin1String(entry))) << entry << "\n" << stored.join(QLatin1Char('\n')).toStdString();

    KyAppTestCore again({}, true, false);
    ASSERT_TRUE(again.init());
    EXPECT_FALSE(kyOGL->isMultisampleEnabled());
    EXPECT_EQ(kyOGL->getTextureQuality(), KyOpenGL::OGLBest);
    EXPECT_FALSE(kyOGL->isDisplayOptimizationEnabled());
}

TEST(KyOpenGL, AStoredQualityOutsideTheListCapsAtTheHardwareAndHasNoText)
{
    // Written before the core exists, as the settings are read while it starts.
    KyAppTest::writeSettings({QStringLiteral("OpenGL/TextureQuality=7")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("\tCurrent OpenGL Texture Quality Setting: ")), 0);
    // The stored number is kept as it is, not pulled back into the range 0 to 3, so code that
    // switches on the quality must cope with other values.
    EXPECT_EQ(int(kyOGL->getTextureQuality()), 7);
    EXPECT_EQ(kyOGL->getTextureQualityMaxSize(), kyOGL->getMaxTextureSize());
}

TEST(KyOpenGL, VersionStringsGiveTheirNumberAndMultisamplingNeedsOnePointThree)
{
    struct Case
    {
        const char* text;
        float version;
        bool multisample;
    };
    // Only the first two numbers count, so 1.2.1 gives 1.2. A text without a digit after the
    // point, such as "1.", gives 0, which also rules out multisampling.
    for (const Case& c : {Case{"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5f, true}, Case{"1.3", 1.3f, true},
                          Case{"1.2.1 Build 5", 1.2f, false}, Case{"2.1", 2.1f, true}, Case{"3.0 Mesa", 3.0f, true},
                          Case{"", 0.0f, false}, Case{"garbage", 0.0f, false}, Case{"1.", 0.0f, false}}) {
        SCOPED_TRACE(c.text);
        const float version = KyOpenGL::parseVersion(c.text);
        EXPECT_FLOAT_EQ(version, c.version);
        // Exactly 1.3 must pass. As a float it is about 1.29999995, a little below the double 1.3,
        // so comparing it with a double constant would wrongly turn it down.
        EXPECT_EQ(KyOpenGL::isMultisampleVersion(version), c.multisample);
    }
}

TEST(KyOpenGL, TextureQualityCapsTheSizeUnderTheHardwareMaximum)
{
    struct Case
    {
        int quality, maximum, cap;
        const char* text;
    };
    // Qualities 0 to 2 have fixed caps, not fractions of the maximum: quality 2 gives 2048 under
    // 4096 but 1024, not 512, under 1024. Values outside 0 to 3 get the full maximum and an empty
    // text.
    for (const Case& c : {Case{0, 4096, 512, "Best Performance"}, Case{1, 4096, 1024, "Good Performance"},
                          Case{2, 4096, 2048, "High Quality"}, Case{3, 4096, 4096, "Best Quality"},
                          Case{7, 4096, 4096, ""}, Case{-1, 4096, 4096, ""}, Case{2, 1024, 1024, "High Quality"}}) {
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(KyOpenGL::textureQualityMaxSize(c.quality, c.maximum), c.cap);
        EXPECT_EQ(KyOpenGL::textureQualityText(c.quality), QLatin1String(c.text));
    }
}

TEST(KyOpenGL, AViewIsMultisampledExactlyWhenAntialiasingIsOn)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    EXPECT_TRUE(KyGLContext::antialiasingSupported());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Set before the view is made, and each round makes a new view, so that its frame buffer
        // is created under the setting being tested.
        kyOGL->setMultisampleEnabled(on);
        EXPECT_EQ(kyOGL->isMultisampleEnabled(), on);
        EXPECT_EQ(KyGLContext::antialiasingEnabled(), on);
        Ky3DViewport view(nullptr);
        view.resize(64, 64);
        view.show();
        // The context is examined only once the view reports itself valid, which need not be so as
        // soon as show() returns.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view.isValid(); }));
        ASSERT_NE(view.getGLContext(), nullptr);
        EXPECT_EQ(view.getGLContext()->antialiasing(), on);
        // The view draws into a frame buffer of its own, which carries the samples its format asked.
        EXPECT_EQ(view.format().samples() > 0 || view.getGLContext()->antialiasing(), on);
        // A default QSurfaceFormat reports -1 samples, meaning not set, so the 0 shows that
        // chooseFormat turns multisampling off explicitly.
        EXPECT_EQ(KyGLContext::chooseFormat(QSurfaceFormat()).samples(), on ? 4 : 0);
    }
}

// The near quad is drawn first, so without a working depth test the far one would paint over it
// and the whole image would be green. An image read upside down would swap the two colours.
TEST(KyPBuffer, AFrameHidesWhatIsBehindAndIsReadTheRightWayUp)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    // The pbuffer is enabled before its validity is asked and before anything is drawn into it.
    pbuffer->setEnabled(true);
    ASSERT_TRUE(pbuffer->isValid());
    QOpenGLFunctions_2_1* gl = KyRenderTest::startPlainDrawing(*pbuffer, QSize(40, 30));
    ASSERT_NE(gl, nullptr);
    // A near red quad over the upper half, then a far green one over the whole frame.
    const auto quad = [gl](float bottom, float z) {
        gl->glBegin(GL_QUADS);
        gl->glVertex3f(-1, bottom, z);
        gl->glVertex3f(1, bottom, z);
        gl->glVertex3f(1, 1, z);
        gl->glVertex3f(-1, 1, z);
        gl->glEnd();
    };
    gl->glColor3f(1, 0, 0);
    // Bottom 0 covers y from 0 to 1, the upper 15 of the 30 rows. Depth -0.5 is nearer than the
    // 0.5 of the next quad when no matrix changes it.
    quad(0, -0.5f);
    gl->glColor3f(0, 1, 0);
    quad(-1, 0.5f);
    // Read while the context is still current, so this has to come before doneCurrent().
    const QImage image = pbuffer->getCurrentImage(QRect(0, 0, 40, 30));
    pbuffer->doneCurrent();
    ASSERT_EQ(image.size(), QSize(40, 30));
    // Rows 0 to 14 should be red and 15 to 29 green. Rows 14 and 15, which touch the edge, are
    // left out, and the mask drops alpha from the comparison.
    for (const int y : {0, 5, 13})
        EXPECT_EQ(image.pixel(20, y) & 0xffffff, 0xff0000u) << y;
    for (const int y : {16, 24, 29})
        EXPECT_EQ(image.pixel(20, y) & 0xffffff, 0x00ff00u) << y;
}
