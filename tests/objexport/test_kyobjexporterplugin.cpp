// The exporter's plug-in library as a core loads it from a home's "plugins" folder: its exports,
// its description, its factory and the export manager that finds it by extension.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyfileiosettings.h"
#include "base/kyplugin.h"
#include "elements/kyscene.h"
#include "fileio/kyexporter.h"
#include "fileio/kyexportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtQml/QJSValue>

#include <gtest/gtest.h>

#include <memory>

// The library is checked in turn as a file with exported symbols, as a plug-in the core holds, and
// as an exporter the manager hands out. Each ASSERT guards a result that the next steps index or
// dereference.
TEST(KyObjExporterPlugin, ACoreLoadsItAndTheExportManagerOffersIt)
{
    const QString plugin = QString::fromUtf8(KY_OBJEXPORT_PLUGIN);
    // The lists are compared whole, so a third exported function fails the test just as a missing
    // one does.
    EXPECT_EQ(kyExportedFunctions(plugin), (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    // The copy has to be in the folder before core.init(), because the plug-ins are counted right
    // after it.
    ASSERT_TRUE(KyTestHome::copyFile(plugin, folder + QStringLiteral("/kyobjexporter.so")));

    // Declared before the exporter below, so at the end of the test the exporter is destroyed
    // while the core still stands.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* p = core->getPlugin(0);
    EXPECT_EQ(p->getName(), QStringLiteral("Wavefront OBJ Exporter"));
    EXPECT_EQ(p->getVersionString(), QStringLiteral("1.3.0.8"));
    EXPECT_FALSE(p->getAuthor().isEmpty());
    EXPECT_EQ(p->getDescription(),
              QStringLiteral(
                  "This plugin provides the ability to export to ascii Wavefront Object (.obj) format. Options are "
                  "provided for adjusting scale, including invisible nodes, swapping the orientation of the Y and Z "
                  "axes (to compenstate for applications that assume the +Z axis is up), and writing (or not) "
                  "group/normal/UV/material/material library statements. Vertex statements are always written. In "
                  "the material library file (.mtl), material definitions are only written for the "
                  "KyDefaultMaterial type. Map paths are written as relative when the option to collect maps is "
                  "checked, otherwise they are written as absolute paths."));
    // getFactories() gives a one-way iterator, so its entries are gathered into a list that can be
    // counted and indexed.
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = p->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 1);
    EXPECT_STREQ(factories.at(0)->className(), "KyObjExporter");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromString(QStringLiteral("3EADA125-B202-4dff-AD5B-0B1CE09C14E1")));
    // Given one argument, a number, the factory returns null instead of an exporter.
    EXPECT_EQ(factories.at(0)->createInstance(QJSValueList{QJSValue(1)}), nullptr);

    // The path is only a name to look up; the test puts no file there. A negative index means that
    // no exporter matched.
    const int index = KyExportMgr::findExporterIndex(QStringLiteral("/x/scene.obj"));
    ASSERT_GE(index, 0);
    QString extension, description;
    KyExportMgr::getExporterInfo(index, extension, description);
    EXPECT_EQ(extension, QStringLiteral("obj"));
    EXPECT_EQ(description, QStringLiteral("Wavefront Object"));

    // Made by the manager and written silently, as a script or a batch export would.
    std::unique_ptr<KyExporter> exporter(KyExportMgr::findExporterByClassName(QStringLiteral("KyObjExporter")));
    ASSERT_NE(exporter, nullptr);
    KyFileIOSettings options;
    // Without this flag writeFile would ask through the options dialog first, and with no answer
    // it would write no file.
    options.setIntValue(QStringLiteral("RunSilent"), 1);
    const QString path = KyTestHome::path() + QStringLiteral("/empty.obj");
    EXPECT_EQ(exporter->writeFile(path, options), 0u);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only the start of the first line is compared, so whatever follows the program name may
    // change freely.
    EXPECT_TRUE(written.readLine().startsWith("# Exported from KAV Studio "));
}
