// The plug-in as a core loads it: its description, its factories in order, and what it offers.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

// Copies the built plug-in into the test home's plugins folder and checks what a core makes of it.
// One test starts a core and reads the plug-in's description and class factories directly; the
// other runs a core with an interface and looks up the pane and the actions in the main window's
// managers. The copy has to be in place before the core starts, since plug-ins are loaded during
// start-up.
void kyWarpFieldInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_WARPFIELD_PLUGIN), folder + QStringLiteral("/kywarpfield.so")));
}

} // namespace

TEST(KyWarpFieldPlugin, ACoreLoadsItWithItsDescriptionAndFactoriesInOrder)
{
    kyWarpFieldInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The copied file is the only plug-in expected in this home, which is why index 0 can be taken
    // for it.
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Warpfield Tool"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.0.5"));
    // The maker's address is not set, so the product page is plain text.
    EXPECT_EQ(plugin->getDescription(), QStringLiteral("Product Page<br><a href='%1/WarpfieldREADME.htm'>Product ReadMe</a>")
                                            .arg(kyApp->getDocumentationPath()));
    const QString listing = KyAppTest::pluginListing(QStringLiteral("Warpfield Tool"));
    EXPECT_TRUE(listing.contains(QStringLiteral("1.3.0.5"))) << listing.toStdString();
    // The listing is plain text: the line break tag turns into a newline and the link shrinks to
    // its caption, leaving two lines.
    EXPECT_TRUE(listing.contains(QStringLiteral("Product Page\nProduct ReadMe"))) << listing.toStdString();
    // Row i is compared with factory i, so a change in the order of registration fails here as
    // well as a changed id.
    const struct
    {
        const char* className;
        const char* id;
        const char* base;
    } expected[] = {
        {"KyWarpFieldPane", "70C6E60D-A9C2-4a75-BC76-5F5CF68E54DE", "KyPane"},
        {"KyWarpFieldPaneAction", "51C0BFF8-A7D0-4e28-AEBB-2D117A8DD99E", "KyPaneAction"},
        {"KyWarpFieldFilter", "F8C00D7A-CDAC-48c6-ACEC-DDE0919D1BBB", "KySaveFilter"},
        {"KyNewWarpFielderAction", "1AD78F14-62A2-4078-911F-F2DA5273970F", "KyCreateItemAction"},
        {"KyWarpFieldFilterAction", "0982ABE9-6931-4fa8-B350-C946288E96D7", "KySaveFilterAction"},
    };
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    // Fatal, because the loop indexes the table by factory number and one factory more would read
    // past its end.
    ASSERT_EQ(factories.size(), int(std::size(expected)));
    for (int i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(factories.at(i)->className(), expected[i].className);
        EXPECT_EQ(factories.at(i)->classID(), KyGUID::fromString(QLatin1String(expected[i].id)));
        EXPECT_TRUE(factories.at(i)->inherits(expected[i].base));
        // Called with one argument, each factory must refuse and return null, so no instance is
        // left to delete.
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    }
}

TEST(KyWarpFieldPlugin, AfterStartUpThePaneTheCreateActionAndTheSaveFilterAreOffered)
{
    kyWarpFieldInstallPlugin();
    // Without this flag the test would pass with nothing checked if the callback were not called.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    // The lookups run in a callback because they need the started interface. A fatal assertion
    // inside leaves only the lambda; run() still returns here.
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        KyPane* pane = window->getPaneMgr()->findPane("KyWarpFieldPane");
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->objectName(), QStringLiteral("Warpfield"));
        KyAction* create = window->getActionMgr()->findAction(QStringLiteral("KyNewWarpFielderAction"));
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->text(), QStringLiteral("New Warpfielder..."));
        EXPECT_EQ(create->getActionGroup(), QStringLiteral("Create"));
        // Only the beginning is compared, so the action may move within the Create menu.
        EXPECT_TRUE(create->getDefaultMenuPath().startsWith(QStringLiteral("&Create"))) << create->getDefaultMenuPath().toStdString();
        EXPECT_NE(window->getActionMgr()->findAction(QStringLiteral("KyWarpFieldPaneAction")), nullptr);
        KyAction* save = window->getActionMgr()->findAction(QStringLiteral("KyWarpFieldFilterAction"));
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->text(), QStringLiteral("Warpfield Preset..."));
    }));
    EXPECT_TRUE(ran);
}
