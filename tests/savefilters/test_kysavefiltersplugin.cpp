// The plug-in library as the core loads it from a home's "plugins" folder: its description and its
// entry points.
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "fileio/kysavefiltermgr.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include "kytreepaths.h"

namespace {

// Puts a copy of the built library where the core looks for plug-ins and returns the path of that
// copy. mkpath() also succeeds when the folder is already there, so the function can run more than
// once for the same home.
QString kySaveFiltersInHome()
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    const QString path = plugins + QStringLiteral("/kysavefilters.so");
    KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), path);
    return path;
}

} // namespace

// Follows the library through the core: it is loaded at start, describes itself, lists its
// factories, and those factories can then be found through the save-filter manager and through
// KyApp.
TEST(KySaveFiltersPlugin, TheCoreLoadsItAndReadsItsDescription)
{
    // The copy has to be in place before init(), since the plug-in counts are checked straight
    // after it.
    kySaveFiltersInHome();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The text after << is evaluated just when the check fails, so entry 0 of the failed plug-ins
    // is asked for when there is at least one.
    ASSERT_EQ(core->getNumFailedPlugins(), 0)
        << core->getFailedPluginName(0).toStdString() << ": " << core->getFailedPluginReason(0).toStdString();
    // A count of exactly one makes index 0 below this plug-in and no other.
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Save Filters"));
    EXPECT_EQ(plugin->getVersion(), 0x01040000UL);
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.4.0.0"));
    EXPECT_EQ(plugin->getAuthor(), QStringLiteral("KAV Studio"));
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("This plugin provides the ability to generate KAV Script-based scene settings files, such "
                             "as Pose Presets, Character Presets Shader Presets, Materials Presets, Light(s) Presets "
                             "and Camera(s) Presets."));

    // The fifteen factories in the order of definition: the six filters, their actions in the same
    // order, then the scene classes kept in the class registry.
    QList<KyGUID> ids;
    // getFactories() gives an iterator that is used up by the walk, so the ids are gathered into a
    // list. Comparing whole lists checks number and order at once: a factory that is added,
    // dropped or moved fails the test.
    for (auto it = plugin->getFactories(); it.hasNext();)
        ids << it.next()->classID();
    EXPECT_EQ(ids, (QList<KyGUID>{KyGUID::fromString(QStringLiteral("53CDE854-8A66-4258-B696-FFCE30AEDEFB")),
                                  KyGUID::fromString(QStringLiteral("37B0245D-3DDC-40a3-AE88-41D728DD6115")),
                                  KyGUID::fromString(QStringLiteral("AF74D245-E564-4f21-8F7B-0996CF970E0D")),
                                  KyGUID::fromString(QStringLiteral("6F600C31-7D2A-4558-95F1-931496DDAA3B")),
                                  KyGUID::fromString(QStringLiteral("519E9D16-CF5E-40e2-83F0-994E8A03AF94")),
                                  KyGUID::fromString(QStringLiteral("AFDC4245-7048-4b41-8D35-F6879D11D5D6")),
                                  KyGUID::fromString(QStringLiteral("FF162AC3-845C-4c4e-A9C5-4747C347A551")),
                                  KyGUID::fromString(QStringLiteral("DF9E4769-C8CC-411b-84F7-B7CDEE318455")),
                                  KyGUID::fromString(QStringLiteral("45477C74-8453-4c79-94EE-F5C6F549BB40")),
                                  KyGUID::fromString(QStringLiteral("E63B8EE8-05F6-4859-B7BE-696C350E6645")),
                                  KyGUID::fromString(QStringLiteral("04EC4536-E6FF-46d7-BCA0-52FF912C2D2A")),
                                  KyGUID::fromString(QStringLiteral("E958530C-725C-4ef2-B4AC-30903F4AF8F7")),
                                  KyGUID::fromLegacyClassID(1967), KyGUID::fromLegacyClassID(2323),
                                  KyGUID::fromLegacyClassID(1923)}));
    // The core routes them by what they make: the filters to the save-filter manager, in table order.
    QList<const KyClassFactory*> own;
    // A second walk with a new iterator, this time keeping the factory pointers, so that the
    // manager's entries can be matched by identity and not by name.
    for (auto it = plugin->getFactories(); it.hasNext();)
        own << it.next();
    QStringList filters;
    // The manager's list may hold filters from elsewhere. Those are skipped, and the plug-in's own
    // keep the order in which the manager lists them.
    for (const KyClassFactory* factory : KySaveFilterMgr::getClasses()) {
        if (own.contains(factory))
            filters << QString::fromLatin1(factory->className());
    }
    EXPECT_EQ(filters, (QStringList{QStringLiteral("KyPoseFilter"), QStringLiteral("KyShaderFilter"),
                                    QStringLiteral("KyMaterialsFilter"), QStringLiteral("KyCharacterFilter"),
                                    QStringLiteral("KyLightFilter"), QStringLiteral("KyCameraFilter")}));
    // One lookup for each kind of id: a filter by its full GUID, then the material and the light
    // by their legacy numbers. className() gives a C string, so the text is compared with
    // EXPECT_STREQ; a plain comparison would compare addresses.
    const KyClassFactory* camera =
        KyApp::findClassFactory(KyGUID::fromString(QStringLiteral("AFDC4245-7048-4b41-8D35-F6879D11D5D6")));
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->className(), "KyCameraFilter");
    const KyClassFactory* material = KyApp::findClassFactory(KyGUID::fromLegacyClassID(2323));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->className(), "KyShaderMaterial");
    const KyClassFactory* light = KyApp::findClassFactory(KyGUID::fromLegacyClassID(1923));
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->className(), "KyShaderLight");
}

// Opens the library without the core and calls its two exported functions directly, as a host
// would before it knows anything else about the plug-in.
TEST(KySaveFiltersPlugin, EntryPointsGiveTheVersionAndOneDefinition)
{
    // QLibrary does not unload in its destructor, so the definition and the code behind it stay
    // valid to the end of the test.
    QLibrary library(kySaveFiltersInHome());
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // resolve() looks a symbol up by its plain name and gives null if the library does not export
    // it under that name, so both results are checked before they are called.
    const auto version = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    const auto definition = reinterpret_cast<KyPluginDefinitionFunction>(library.resolve("getPluginDefinition"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(version(), 0x02000000);
    KyPlugin* first = definition();
    ASSERT_NE(first, nullptr);
    // A second call has to return the same object: the definition is shared, and a caller must not
    // treat the result as a new one to delete.
    EXPECT_EQ(definition(), first);
}
