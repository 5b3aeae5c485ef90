// The built plug-in library loaded by a core: its entry points, description and factories, and
// the physics world it makes when it loads.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

void kyPosivexInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), folder + QStringLiteral("/kyposivex.so")));
}

} // namespace

TEST(KyPosivexPlugin, ACoreLoadsItWithItsDescriptionAndThePoseDataFactory)
{
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_POSIVEX_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyPosivexInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Posivex"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("Product Page<br><a href='%1/KinetropeREADME.htm'>Product ReadMe</a>")
                  .arg(kyApp->getDocumentationPath().toHtmlEscaped()))
        << "without a web site the product page is plain text";
    const struct
    {
        const char* className;
        KyGUID id;
        const char* base;
    } expected[] = {
        {"KyEasyPosingTool", KyGUID::fromString(QStringLiteral("75EA195C-8BB1-4b3d-86C5-E9279E293717")), "KyTransformTool"},
        {"KyEasyPosingToolAction", KyGUID::fromString(QStringLiteral("05273A13-438E-4f0b-A270-80ABF6EFBA25")),
         "KyViewToolAction"},
        {"KyEasyPoseData", KyGUID::fromLegacyClassID(2837), "KyElementData"},
    };
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(factories.at(i)->className(), expected[i].className);
        EXPECT_EQ(factories.at(i)->classID(), expected[i].id);
        EXPECT_TRUE(factories.at(i)->inherits(expected[i].base));
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    }
    const KyClassFactory* poseData = factories.at(2);
    std::unique_ptr<QObject> data(poseData->createInstance());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->objectName(), QStringLiteral("Kinetrope"));
    float stiffness = 0.0f;
    ASSERT_TRUE(QMetaObject::invokeMethod(data.get(), "getStiffness", Q_RETURN_ARG(float, stiffness)));
    EXPECT_FLOAT_EQ(stiffness, 25.0f);
}

// One case to a process: the description is made when the library loads.
struct KyPosivexSiteCase
{
    const char* name;
    const char* site;
    const char* first;
};

void PrintTo(const KyPosivexSiteCase& c, std::ostream* os)
{
    *os << c.name;
}

class KyPosivexProductPage : public ::testing::TestWithParam<KyPosivexSiteCase>
{
};

TEST_P(KyPosivexProductPage, LinksOnlyToAWebAddressAndEscapesIt)
{
    kyPosivexInstallPlugin();
    KyAppTest::writeSettings({QStringLiteral("WebSite=") + QString::fromLatin1(GetParam().site)});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    const QString description = core->getPlugin(0)->getDescription();
    EXPECT_TRUE(description.startsWith(QString::fromLatin1(GetParam().first))) << description.toStdString();
    EXPECT_EQ(description.count(QStringLiteral("<a ")), 1 + (description.startsWith(QStringLiteral("<a ")) ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Sites, KyPosivexProductPage,
                         ::testing::Values(KyPosivexSiteCase{"Web", "https://example.org/a'b<i>",
                                                             "<a href='https://example.org/a&#39;b&lt;i&gt;/plugins/posivex'>"
                                                             "Product Page</a><br>"},
                                           KyPosivexSiteCase{"Script", "javascript:alert(1)", "Product Page<br>"},
                                           KyPosivexSiteCase{"None", "", "Product Page<br>"}),
                         [](const ::testing::TestParamInfo<KyPosivexSiteCase>& info) { return std::string(info.param.name); });
