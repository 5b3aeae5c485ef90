// The plug-in library as the core loads it from a home's "plugins" folder: its exports, its
// description and its factories on their way to the pane and action managers.
#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyplugin.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include "kyapptestcore.h"
#include "kycomponentstest.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtQml/QJSEngine>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The real main window of a running core that loaded the plug-in from its home.
void kyComponentsRunMainWindow(const std::function<void(KyMainWindow*)>& body)
{
    // The plug-in must be in the home's folder before the core starts, since that is where the
    // core loads it from.
    kyComponentsInstallPlugin();
    // Shows that the callback was really reached; without it, a run that skipped the body would
    // pass with none of its checks made.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        body(window);
    }));
    EXPECT_TRUE(ran);
}

} // namespace

TEST(KyComponentsPlugin, TheLibraryExportsItsTwoEntryPointsUnmangled)
{
    EXPECT_TRUE(QString::fromUtf8(KY_COMPONENTS_PLUGIN).endsWith(QStringLiteral("/plugins/kycomponents.so")));
    // Comparing whole lists covers number and order too, so one further exported function fails
    // the test as surely as a missing one.
    const QStringList exported = kyExportedFunctions(QString::fromUtf8(KY_COMPONENTS_PLUGIN));
    EXPECT_EQ(exported, (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));

    QLibrary library(QString::fromUtf8(KY_COMPONENTS_PLUGIN));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // resolve() looks the symbol up by its plain name, so a C++-mangled export would give null
    // here. It returns an untyped function pointer, and the cast supplies the signature for the
    // call below.
    const auto version = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x02000000);
}

TEST(KyComponentsPlugin, ACoreLoadsItWithItsDescriptionAndFactoriesInOrder)
{
    kyComponentsInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    EXPECT_EQ(core->getNumFailedPlugins(), 0);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Interface Components"));
    // The number holds the four parts of the version string, one byte each: 1 * 16777216 + 3 *
    // 65536 + 0 * 256 + 1 = 16973825, which reads 1.3.0.1.
    EXPECT_EQ(plugin->getVersion(), 16973825ul);
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.0.1"));
    EXPECT_FALSE(plugin->getAuthor().isEmpty());
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("This plugin provides the Tool tab, along with other interface components, for providing "
                             "options to viewport tools."));

    // The six factories in the order the library adds them.
    const struct
    {
        // Compared twice: with the name the factory reports and with the meta-object of the
        // instance it makes.
        const char* className;
        const char* id;
        const char* base;
    } expected[] = {
        {"KyToolPane", "56C51F21-B8D3-4895-9E00-6C8975018A22", "KyPane"},
        {"KyToolPaneAction", "255648F4-B646-4dec-B18C-A5FDB71B8C61", "KyPaneAction"},
        {"KyPropertiesPane", "48B0C8BC-C2BB-4dcd-9D1F-C9B00FCB3198", "KyPane"},
        {"KyPropertiesPaneAction", "BBC2D2EB-CA2F-45d2-B7F2-CA06A7ECE1BD", "KyPaneAction"},
        {"KyShowHiddenPropAction", "3239CB73-3DF6-4051-B2E3-FEA43957DC4A", "KyAction"},
        {"KyUVView", "FF850F0D-617B-4717-93BF-7CF68542C829", "KyView"},
    };
    // Copied out of the iterator so that the factories can be counted first and then matched by
    // index with the expected rows.
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    // Fatal on purpose: the loop uses one index for both lists, and a seventh factory would read
    // past the end of expected.
    ASSERT_EQ(factories.size(), int(std::size(expected)));
    const QJSValueList arguments{QJSValue(1), QJSValue(QStringLiteral("a"))};
    for (int i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        const KyClassFactory* factory = factories.at(i);
        EXPECT_STREQ(factory->className(), expected[i].className);
        EXPECT_EQ(factory->classID(), KyGUID::fromString(QString::fromLatin1(expected[i].id)));
        EXPECT_TRUE(factory->inherits(expected[i].base));
        // Compares the pointers, so the application's lookup by class ID must lead to this very
        // factory and not to another one with the same ID.
        EXPECT_EQ(KyApp::findClassFactory(factory->classID()), factory);
        // The overload that takes script arguments makes nothing, not even for an empty list. Only
        // the call without a list, below, creates an object.
        EXPECT_EQ(factory->createInstance(arguments), nullptr);
        EXPECT_EQ(factory->createInstance(QJSValueList()), nullptr);
        // The test owns the new object, and the pointer deletes it at the end of each pass, before
        // the next factory is tried.
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), expected[i].className);
    }
}

TEST(KyComponentsPlugin, AfterStartUpTheMainWindowHasBothPanesAndTheActions)
{
    kyComponentsRunMainWindow([](KyMainWindow* window) {
        // Panes are looked up by class name; the object name checked next is the title the user
        // sees, and the two differ.
        KyPane* pane = window->getPaneMgr()->findPane("KyPropertiesPane");
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->objectName(), QStringLiteral("Parameters"));
        KyPane* toolPane = window->getPaneMgr()->findPane("KyToolPane");
        ASSERT_NE(toolPane, nullptr);
        EXPECT_EQ(toolPane->objectName(), QStringLiteral("Tool"));
        KyActionMgr* actions = window->getActionMgr();
        for (const char* name : {"KyToolPaneAction", "KyPropertiesPaneAction", "KyShowHiddenPropAction"})
            EXPECT_NE(actions->findAction(QString::fromLatin1(name)), nullptr) << name;

        // The pane action names the pane it found, and its tips say so.
        KyAction* paneAction = actions->findAction(QStringLiteral("KyPropertiesPaneAction"));
        ASSERT_NE(paneAction, nullptr);
        EXPECT_EQ(paneAction->text(), QStringLiteral("Parameters"));
        EXPECT_EQ(paneAction->getDescription(), QStringLiteral("Toggle the Parameters pane"));
        // Only the beginning is compared, which leaves room for further text after the
        // description.
        EXPECT_TRUE(paneAction->toolTip().startsWith(paneAction->getDescription()))
            << paneAction->toolTip().toStdString();

        // The toggle follows the pane both ways, the pane reached by scripts through the manager.
        KyAction* toggle = actions->findAction(QStringLiteral("KyShowHiddenPropAction"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isCheckable());
        EXPECT_FALSE(toggle->isChecked());
        QJSEngine* js = kyScriptEngine->getInterpreter();
        // The variable stays in the interpreter, so the later scripts reach the same pane through
        // params.
        js->evaluate(QStringLiteral("var params = MainWindow.getPaneMgr().findPane('KyPropertiesPane');"));
        EXPECT_FALSE(js->evaluate(QStringLiteral("params.showingHidden()")).toBool());
        // First direction: the script changes the pane and the toggle must follow. The triggers
        // below go the other way, each flipping the state, so hidden properties go from shown to
        // not shown and back to shown.
        js->evaluate(QStringLiteral("params.showHidden(true)"));
        EXPECT_TRUE(toggle->isChecked());
        toggle->trigger();
        EXPECT_FALSE(js->evaluate(QStringLiteral("params.showingHidden()")).toBool());
        EXPECT_FALSE(toggle->isChecked());
        toggle->trigger();
        EXPECT_TRUE(js->evaluate(QStringLiteral("params.showingHidden()")).toBool());
        EXPECT_TRUE(toggle->isChecked());
    });
}

TEST(KyComponentsPlugin, TheToolPaneFollowsTheActiveToolAndItsCloseHidesIt)
{
    kyComponentsRunMainWindow([](KyMainWindow* window) {
        KyPane* pane = window->getPaneMgr()->findPane("KyToolPane");
        ASSERT_NE(pane, nullptr);
        KyViewportMgr* viewports = window->getViewportMgr();
        // Tool 1 is activated below, so at least two tools must exist.
        ASSERT_GE(viewports->getNumTools(), 2);
        // Searches again on every call, so a label replaced on a tool switch is still found. Only
        // direct children count, which keeps labels nested deeper in the pane out of it, and a
        // pane without a label gives a text that fails the comparison rather than a null pointer.
        const auto label = [pane]() {
            QLabel* shown = pane->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            return shown ? shown->text() : QStringLiteral("(no label)");
        };
        // From the start the pane names the active tool, and follows a switch made by a script.
        ASSERT_NE(viewports->getActiveTool(), nullptr);
        EXPECT_EQ(label(), viewports->getActiveTool()->objectName());
        QJSEngine* js = kyScriptEngine->getInterpreter();
        js->evaluate(QStringLiteral("MainWindow.getViewportMgr().setActiveTool(1)"));
        EXPECT_EQ(label(), viewports->getTool(1)->objectName());

        KyAction* paneAction = window->getActionMgr()->findAction(QStringLiteral("KyToolPaneAction"));
        ASSERT_NE(paneAction, nullptr);
        EXPECT_EQ(paneAction->text(), QStringLiteral("Tool"));
        EXPECT_EQ(paneAction->getDescription(), QStringLiteral("Toggle the Tool pane"));
        EXPECT_TRUE(paneAction->toolTip().startsWith(paneAction->getDescription()))
            << paneAction->toolTip().toStdString();

        // The menu's last item, "Close", hides the pane, and the pane action's check mark follows.
        window->getPaneMgr()->showPane(pane);
        // Visibility is waited for rather than read at once, so that a change arriving through the
        // event loop is seen. Starting from a visible pane also gives the closing step below
        // something to change.
        ASSERT_TRUE(KyAppTest::waitFor([pane]() { return pane->isVisible(); }));
        EXPECT_TRUE(paneAction->isChecked());
        QMenu* popup = pane->getOptionsMenu()->getMenu();
        // QMenu sends this signal just before it opens. Sending it by hand lets whatever fills the
        // menu at that moment do so without a popup that would need closing.
        emit popup->aboutToShow();
        ASSERT_FALSE(popup->actions().isEmpty());
        QAction* close = popup->actions().last();
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        close->trigger();
        // The check mark is read only after the pane has gone, since it is expected to follow the
        // pane and not the click on the menu item.
        EXPECT_TRUE(KyAppTest::waitFor([pane]() { return !pane->isVisible(); }));
        EXPECT_FALSE(paneAction->isChecked());
    });
}
