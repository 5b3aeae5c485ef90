// The plug-in library as the core loads it from a home's "plugins" folder: its exports, its
// description and its two factories on their way to the import manager.
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyplugin.h"
#include "fileio/kyimporter.h"
#include "fileio/kyimportmgr.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

void kyPz3InstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QStringLiteral(KY_PZ3_PLUGIN), folder + QStringLiteral("/kypz3importer.so")));
}

} // namespace

TEST(KyPz3Plugin, TheLibraryExportsItsTwoEntryPointsUnmangled)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(KY_PZ3_PLUGIN)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList exported;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 3 && fields.at(1) == QLatin1String("T"))
            exported.append(fields.at(2));
    }
    exported.sort();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}))
        << "the classes stay hidden";

    QLibrary library(QStringLiteral(KY_PZ3_PLUGIN));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    const auto version = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x02000000);
}

TEST(KyPz3Plugin, ACoreLoadsItAndRoutesBothImporters)
{
    kyPz3InstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    EXPECT_EQ(core->getNumFailedPlugins(), 0);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Poser Importers"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.1.0"));
    EXPECT_EQ(plugin->getFilename(), KyTestHome::path() + QStringLiteral("/plugins/kypz3importer.so"));
    EXPECT_FALSE(plugin->getAuthor().isEmpty());
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral(
                  "Provides the ability to import Poser format assets (pz3, pz2, cr2, lt2, cm2, pp2, fc2, hd2, hr2 - "
                  "and thier compressed counterparts). Additionally provides the ability import the ascii Wavefront "
                  "Object (.obj) format.<br><br>When used by the Poser importer, the OBJ importer provides no "
                  "options. When executed normally, the OBJ importer provides options for adjusting scale, swapping "
                  "the orientation of the Y and Z axes (to compenstate for applications that assume the +Z axis is "
                  "up), and reading (or not) group/UV/material/material library statements. Normals are ignored, as "
                  "KAV Studio dynamically calculates them. Vertex statements are always read. In the material "
                  "library file (.mtl), map paths are supported as relative as well as absolute paths (paths with "
                  "spaces should be enclosed by quotes).<br><br>OBJ supported keywords:<br>v, vt, g, f, usemtl, "
                  "mtllib<br><br>MTL supported keywords:<br>newmtl, Ni, Ns, Ka, Kd, Ks, Km, Tr, d, map_Ka, map_Kd, "
                  "map_Ks, map_bump, map_D, map_refl"));

    QList<const KyClassFactory*> factories;
    QListIterator<KyClassFactory*> it = plugin->getFactories();
    while (it.hasNext())
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 2);
    EXPECT_STREQ(factories.at(0)->className(), "KyPZ3Importer");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromString(QStringLiteral("532A7500-9953-4382-AD93-44DF0FC0BA55")));
    EXPECT_STREQ(factories.at(1)->className(), "KyObjImporter");
    EXPECT_EQ(factories.at(1)->classID(), KyGUID::fromString(QStringLiteral("A1F0724F-A554-4544-8767-B107CC3C78F6")));
    EXPECT_TRUE(factories.at(1)->inherits("KyGeometryImporter"));
    EXPECT_EQ(KyApp::findClassFactory(factories.at(0)->classID()), factories.at(0));
    EXPECT_EQ(KyImportMgr::getClasses().count(factories.at(0)), 1);
    EXPECT_EQ(KyImportMgr::getClasses().count(factories.at(1)), 1);

    QJSEngine engine;
    const QJSValueList arguments{QJSValue(1), QJSValue(QStringLiteral("a"))};
    const char* const descriptions[] = {"Poser Files", "Wavefront Object"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(factories.at(i)->createInstance(arguments), nullptr) << i;
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList()), nullptr) << i;
        std::unique_ptr<QObject> made(factories.at(i)->createInstance());
        auto* importer = qobject_cast<KyImporter*>(made.get());
        ASSERT_NE(importer, nullptr) << i;
        EXPECT_EQ(importer->getDescription(), QString::fromLatin1(descriptions[i]));
    }

    // The manager finds them by extension, the Poser one for every Poser kind, in any case.
    std::unique_ptr<KyImporter> poser(KyImportMgr::findImporter(QStringLiteral("/x/Walk.P2Z")));
    ASSERT_NE(poser, nullptr);
    EXPECT_STREQ(poser->metaObject()->className(), "KyPZ3Importer");
    std::unique_ptr<KyImporter> obj(KyImportMgr::findImporter(QStringLiteral("/x/Model.OBJ")));
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(obj->metaObject()->className(), "KyObjImporter");
    EXPECT_EQ(obj->getNumExtensions(), 2);
    EXPECT_EQ(obj->getExtension(1), QStringLiteral("obz"));
    EXPECT_EQ(obj->getExtension(2), QString());
    EXPECT_EQ(KyImportMgr::findImporter(QStringLiteral("/x/a.b/c")), nullptr);
}
