// The built plug-in library's description as a core loads it under each kind of web-site setting.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyplugin.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Has to run before the core's init, which loads what lies in the plug-in folder. ASSERT_TRUE
// needs a void function and leaves only this helper, so after a failed copy the test itself still
// goes on, up to its check of the plug-in count.
void kyPosivexInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), folder + QStringLiteral("/kyposivex.so")));
}

} // namespace

// One case to a process: the description is made when the library loads.
struct KyPosivexSiteCase
{
    const char* name;
    const char* site;
    const char* first;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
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
    // Written ahead of init, because the setting must be in place by the time the library loads.
    KyAppTest::writeSettings({QStringLiteral("WebSite=") + QString::fromLatin1(GetParam().site)});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    const QString description = core->getPlugin(0)->getDescription();
    EXPECT_TRUE(description.startsWith(QString::fromLatin1(GetParam().first))) << description.toStdString();
    // The description holds one other link whatever the setting. The Web case starts with a link
    // too, so it expects 1 + 1 = 2, while Script and None expect 1 + 0 = 1.
    EXPECT_EQ(description.count(QStringLiteral("<a ")), 1 + (description.startsWith(QStringLiteral("<a ")) ? 1 : 0));
}

// The quote in the Web address would end the href attribute and the <i> would open a tag, so both
// must come out as entities.
INSTANTIATE_TEST_SUITE_P(Sites, KyPosivexProductPage,
                         ::testing::Values(KyPosivexSiteCase{"Web", "https://example.org/a'b<i>",
                                                             "<a href='https://example.org/a&#39;b&lt;i&gt;/plugins/posivex'>"
                                                             "Product Page</a><br>"},
                                           KyPosivexSiteCase{"Script", "javascript:alert(1)", "Product Page<br>"},
                                           KyPosivexSiteCase{"None", "", "Product Page<br>"}),
                         [](const ::testing::TestParamInfo<KyPosivexSiteCase>& info) { return std::string(info.param.name); });
