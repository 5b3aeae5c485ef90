// The plug-in library as the core loads it from a home's "plugins" folder: its description, its
// entry points and its factory on the way to the render manager.
#include "kydelightplugintest.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>
#include "kytreepaths.h"

// Checks the built plug-in library from three sides. The first test lets the core load it from a
// prepared home and follows the description's link and the one factory through to a living
// renderer. The second loads the library by hand and calls its two entry points by name, and the
// third only reads the file's bytes. Tests that load the library install the home first.
TEST(KyDelightPlugin, TheCoreLoadsItFromTheHomeAndDescribesIt)
{
    KyDelightPluginTest::installHome();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The failures are asserted before the plug-in count so that a library that did not load
    // prints its own reason. The streamed text is evaluated only when the assertion fails.
    ASSERT_EQ(core->getNumFailedPlugins(), 0)
        << core->getFailedPluginName(0).toStdString() << ": " << core->getFailedPluginReason(0).toStdString();
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("3Delight Renderer"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.0.2"));
    EXPECT_EQ(plugin->getVersion(), 0x01030002UL);
    EXPECT_TRUE(plugin->getAuthor().isEmpty());

    const QString description = plugin->getDescription();
    // The first group takes the link's target, the second all that follows the closing tag. The
    // anchors make text before the link a mismatch.
    const QRegularExpression link(QStringLiteral("^<a href=\"([^\"]+)\">3Delight</a>(.*)$"));
    const QRegularExpressionMatch match = link.match(description);
    ASSERT_TRUE(match.hasMatch()) << description.toStdString();
    EXPECT_EQ(match.captured(2),
              QStringLiteral(" is a fast RenderMan&reg;-compliant renderer designed to produce photorealistic images. "
                             "Some of its features include selective ray tracing, global illumination (ambient "
                             "occlusion and color bleeding), micro-polygon displacement, atmospheric effects, motion "
                             "blur, depth of field, programmable shaders, antialiasing and multi-depth shadow maps."));
    // The link leads to our own page in the home's "docs".
    const QUrl target(match.captured(1));
    ASSERT_TRUE(target.isLocalFile()) << match.captured(1).toStdString();
    EXPECT_EQ(target.toLocalFile(), KyTestHome::path() + QStringLiteral("/docs/3delight.html"));
    const QByteArray page = KyTestHome::readFile(target.toLocalFile());
    EXPECT_TRUE(page.contains("What it does not do")) << "the page says what the renderer leaves out";

    // One factory, which reaches the render manager and makes the renderer.
    int count = 0;
    const KyClassFactory* factory = nullptr;
    // The loop header counts, so factory ends as the last one seen. With none it stays null, and
    // the assertion on the count stops the test before it is used.
    for (auto it = plugin->getFactories(); it.hasNext(); ++count)
        factory = it.next();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(factory->classID(), KyGUID::fromString(QStringLiteral("958C301B-DCB3-4cf6-8DF3-BA4A25CC2A93")));
    EXPECT_TRUE(KyRenderMgr::getClasses().contains(factory));
    EXPECT_EQ(factory->createInstance(QJSValueList{}), nullptr) << "scripts cannot make a renderer";

    // The renderer pointer below is only borrowed from made, which deletes the object before core
    // goes, being declared later.
    std::unique_ptr<QObject> made(factory->createInstance());
    auto* renderer = qobject_cast<KyRenderer*>(made.get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getName(), QStringLiteral("3Delight"));
    EXPECT_EQ(renderer->getShaderExtension(), QStringLiteral("sdl"));
    EXPECT_FALSE(renderer->isRendering());
    EXPECT_EQ(renderer->getCurrentNode(), nullptr);
    // Killing with no render under way has to leave the renderer idle.
    renderer->killRender();
    EXPECT_FALSE(renderer->isRendering());
}

TEST(KyDelightPlugin, EntryPointsGiveTheVersionAndOneDefinition)
{
    KyDelightPluginTest::installHome();
    QLibrary library(KyDelightPluginTest::pluginPath());
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The lookup is by plain name, so the entry points need C linkage; a symbol not found resolves
    // to null.
    const auto version = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    const auto definition = reinterpret_cast<KyPluginDefinitionFunction>(library.resolve("getPluginDefinition"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(version(), 0x02000000);
    KyPlugin* first = definition();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(definition(), first);
    EXPECT_EQ(definition(), first);
}

TEST(KyDelightPlugin, TheLibraryFindsTheRendererLibraryThroughItsRunPath)
{
    QFile elf(QString::fromUtf8(KY_DELIGHT_PLUGIN));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    // The text is sought unexpanded: the dynamic loader puts the library's own folder in place of
    // $ORIGIN only while loading.
    EXPECT_TRUE(elf.readAll().contains("$ORIGIN/../bin"));
}
