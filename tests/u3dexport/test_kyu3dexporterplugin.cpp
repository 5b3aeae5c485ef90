// The plug-in library as a core loads it from a home's "plugins" folder: its exports, its
// description, its one factory, the export manager that finds it by extension, and what scripts
// make of a factory that carries the exporter base's meta-object.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyplugin.h"
#include "fileio/kyexporter.h"
#include "fileio/kyexportmgr.h"
#include "general/kyscriptengine.h"

#include <QtCore/QDir>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include <gtest/gtest.h>

#include <memory>

TEST(KyU3DExporterPlugin, ACoreLoadsItAndTheExportManagerOffersIt)
{
    const QString plugin = QString::fromUtf8(KY_U3DEXPORT_PLUGIN);
    EXPECT_EQ(kyExportedFunctions(plugin), (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(plugin, folder + QStringLiteral("/kyu3dexporter.so")));

    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* p = core->getPlugin(0);
    EXPECT_EQ(p->getName(), QStringLiteral("U3D Exporter"));
    EXPECT_EQ(p->getVersionString(), QStringLiteral("0.1.0.0"));
    EXPECT_EQ(p->getDescription(), QStringLiteral("Provides the ability to export to the U3D format"));
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = p->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 1);
    // The factory carries the base's meta-object, and so nothing answers to the exporter's name.
    EXPECT_STREQ(factories.at(0)->className(), "KyExporter");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromString(QStringLiteral("3915FA51-E6A4-4da0-9267-D0B6502E5FC3")));
    EXPECT_EQ(factories.at(0)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    std::unique_ptr<QObject> made(factories.at(0)->createInstance());
    ASSERT_NE(dynamic_cast<KyExporter*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<KyExporter*>(made.get())->getDescription(), QStringLiteral("Universal 3D"));
    EXPECT_EQ(KyCoreFactories::findClassFactory("KyU3DExporter"), nullptr);

    const int index = KyExportMgr::findExporterIndex(QStringLiteral("/x/scene.u3d"));
    ASSERT_GE(index, 0);
    QString extension, description;
    KyExportMgr::getExporterInfo(index, extension, description);
    EXPECT_EQ(extension, QStringLiteral("u3d"));
    EXPECT_EQ(description, QStringLiteral("Universal 3D"));

    // A script makes the exporter through the base's name without arguments, and nothing with.
    ASSERT_NE(kyScriptEngine, nullptr);
    QJSEngine* js = kyScriptEngine->getInterpreter();
    const QJSValue plain = js->evaluate(QStringLiteral("new KyExporter()"));
    ASSERT_FALSE(plain.isError()) << plain.toString().toStdString();
    auto* scripted = dynamic_cast<KyExporter*>(plain.toQObject());
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->getDescription(), QStringLiteral("Universal 3D"));
    const QJSValue given = js->evaluate(QStringLiteral("new KyExporter(1)"));
    EXPECT_TRUE(given.isError());
    EXPECT_EQ(given.property(QStringLiteral("name")).toString(), QStringLiteral("TypeError"));
}
