// Loading plug-in libraries in a slave core: the walk's order, every reason a library fails, the
// failure lists and folder links under "plugins".
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyplugin.h"

#include "kymessagecatcher.h"
#include "kyplugintestsupport.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

// Runs a real slave core on a plug-in folder filled for each test and checks what the core loaded,
// refused and logged. A test may first put files or links of its own under "plugins"; start() then
// installs the named libraries and initializes the core, and the checks read its lists, its class
// registry and its log. The order matters: what is to be found must be in place before start().
// The last test needs no core, as it reads the symbol tables of the built libraries.
class KyPluginLoadingFixture : public ::testing::Test
{
protected:
    // Starts a slave core whose home is this test's home, with these libraries in its "plugins".
    void start(const QStringList& libraries)
    {
        home = KyTestHome::path();
        // Installing must not empty the folder: some tests have written broken libraries or links
        // there before they call start().
        KyPluginTestSupport::install(home, libraries);
        app = std::make_unique<KyApp>(m_argc, m_argv, false, true);
        ASSERT_TRUE(app->init(false, QString()));
        // The tests read the log back from the home folder, so buffered lines have to be written
        // out first.
        app->flushLogBuffer();
    }
    // Members are destroyed in reverse order, so the argument array would go before the
    // application. Ending the application here keeps its arguments alive as long as it runs.
    void TearDown() override { app.reset(); }
    QString plugins() const { return KyPluginTestSupport::pluginsFolder(home); }

    QString home;
    std::unique_ptr<KyApp> app;

private:
    int m_argc = 1;
    char m_name[16] = "test_plugins";
    char* m_argv[2] = {m_name, nullptr};
};

namespace {

// Gives a factory's position in the registry, by which the tests check load order, or -1 when the
// identifier is unknown. The null check keeps an unknown identifier from matching anything.
int kyPluginLoadingIndexOf(unsigned int legacyId)
{
    const KyClassFactory* factory = KyApp::findClassFactory(KyGUID::fromLegacyClassID(legacyId));
    for (int i = 0; i < KyApp::getNumClassFactories(); ++i) {
        if (factory && KyApp::getClassFactory(i) == factory)
            return i;
    }
    return -1;
}

} // namespace

TEST_F(KyPluginLoadingFixture, FilesOfAFolderLoadBeforeItsSubFoldersInNameOrder)
{
    // Counted before start(), when no plug-in is loaded yet, so the number is also the index that
    // the first plug-in factory will get.
    const int builtIn = KyApp::getNumClassFactories();
    // Libraries under other names are no plug-ins: they are neither loaded nor failures.
    start({QStringLiteral("b.so"), QStringLiteral("A.so"), QStringLiteral("x/c.so"), QStringLiteral("d.so.bak=A.so"),
           QStringLiteral("e.dll=A.so"), QStringLiteral("x/f.so~=A.so")});
    // Six files are installed but only three end in ".so". The assertion stops the test here,
    // because the loop below uses indices 0 to 2.
    ASSERT_EQ(app->getNumPlugins(), 3);
    EXPECT_EQ(app->getNumFailedPlugins(), 0);
    const char* const names[] = {"A", "b", "c"};
    const char* const files[] = {"/A.so", "/b.so", "/x/c.so"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(app->getPlugin(i)->getName().toStdString(), names[i]);
        EXPECT_EQ(app->getPlugin(i)->getFilename(), plugins() + QString::fromLatin1(files[i]));
    }
    // The version holds one number in each byte: 0x01030001 reads as 1.3.0.1.
    EXPECT_EQ(app->getPlugin(0)->getVersionString(), QStringLiteral("1.3.0.1"));
    EXPECT_EQ(app->getPlugin(1)->getVersionString(), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(app->getPlugin(0)->getAuthor(), QStringLiteral("KAV Studio tests"));

    // Their factories follow the built-in ones, in load order.
    EXPECT_EQ(KyApp::getNumClassFactories(), builtIn + 3);
    EXPECT_EQ(kyPluginLoadingIndexOf(0x7E570001), builtIn);
    EXPECT_EQ(kyPluginLoadingIndexOf(0x7E570002), builtIn + 1);
    EXPECT_EQ(kyPluginLoadingIndexOf(0x7E570003), builtIn + 2);

    // The log names each library without its folder, in the same order.
    const QStringList lines = KyPluginTestSupport::logLines(home);
    const qsizetype loading = lines.indexOf(QStringLiteral("Loading plugins:"));
    // A missing heading gives -1, and mid(0, 3) would then compare the first lines of the log
    // instead.
    ASSERT_GE(loading, 0);
    EXPECT_EQ(lines.mid(loading + 1, 3),
              QStringList({QStringLiteral("\tA.so"), QStringLiteral("\tb.so"), QStringLiteral("\tc.so")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total class factories: %1").arg(builtIn + 3)));
}

TEST_F(KyPluginLoadingFixture, EachFailureIsRecordedAndTheWalkGoesOn)
{
    // The fixture's home is still empty here, as only start() sets it, so the path comes from
    // KyTestHome.
    const QString pluginsDir = KyTestHome::path() + QStringLiteral("/plugins");
    ASSERT_TRUE(KyTestHome::writeFile(pluginsDir + QStringLiteral("/bad.so"), "this is not a library\n"));
    QByteArray elf = KyTestHome::readFile(KyPluginTestSupport::builtLibrary(QStringLiteral("A.so")));
    ASSERT_GT(elf.size(), 200);
    // 200 bytes keep the ELF header, which takes 64 bytes in a 64-bit file, but cut off most of
    // what it describes. So cut.so begins like a library, while bad.so is plain text.
    ASSERT_TRUE(KyTestHome::writeFile(pluginsDir + QStringLiteral("/cut.so"), elf.left(200)));
    start({QStringLiteral("A.so"), QStringLiteral("newer.so"), QStringLiteral("nodefinition.so"),
           QStringLiteral("nosdk.so"), QStringLiteral("nulldefinition.so"), QStringLiteral("old.so"),
           QStringLiteral("zz.so=b.so")});

    // The rows stand in the order in which the walk meets the files, by name, since row i is
    // compared with failure i. A new row has to go in at its sorted place. In the log lines %1
    // stands for the full path.
    struct
    {
        const char* file;
        const char* reason;
        const char* logLine;
    } const failures[] = {
        {"bad.so",
         "Library could not be loaded. File is not a valid KAV Studio plugin, or was made for a different "
         "version of KAV Studio",
         "\t%1 failed to load"},
        {"cut.so",
         "Library could not be loaded. File is not a valid KAV Studio plugin, or was made for a different "
         "version of KAV Studio",
         "\t%1 failed to load"},
        {"newer.so", "Plugin was made for a newer version of KAV Studio.",
         "\t%1 cannot be loaded because it requires a newer version of KAV Studio.Make sure that you have "
         "the latest version of KAV Studio installed."},
        {"nodefinition.so", "Plugin missing entry point. Not a valid KAV Studio plugin.",
         "\tCould not locate getPluginDefinition() method in %1. Load failed."},
        {"nosdk.so", "Plugin missing entry point. Not a valid KAV Studio plugin.",
         "\tCould not locate getSDKVersion() method in %1. Load failed."},
        {"nulldefinition.so", "No classes exported by plugin. Not a valid KAV Studio plugin.",
         "\t%1 cannot be loaded because it is not a valid KAV Studio plugin"},
        {"old.so", "Plugin was made for an unsupported version of KAV Studio.",
         "\t%1 cannot be loaded because it was made for an unsupported version of KAV Studio"},
    };
    const QStringList lines = KyPluginTestSupport::logLines(home);
    ASSERT_EQ(app->getNumFailedPlugins(), int(std::size(failures)));
    for (int i = 0; i < int(std::size(failures)); ++i) {
        const QString path = plugins() + QLatin1Char('/') + QString::fromLatin1(failures[i].file);
        EXPECT_EQ(app->getFailedPluginName(i), path);
        EXPECT_EQ(app->getFailedPluginReason(i).toStdString(), failures[i].reason);
        QString name;
        QString reason;
        // The call that fills both values must agree with the two single getters.
        app->getFailedPlugin(i, name, reason);
        EXPECT_EQ(name, path);
        EXPECT_EQ(reason, app->getFailedPluginReason(i));
        EXPECT_TRUE(lines.contains(QString::fromLatin1(failures[i].logLine).arg(path))) << failures[i].file;
    }
    // The good libraries before and after the failures are loaded.
    ASSERT_EQ(app->getNumPlugins(), 2);
    EXPECT_EQ(app->getPlugin(0)->getName(), QStringLiteral("A"));
    // The file zz.so is a copy of b.so under a name that sorts last. The plug-in still calls
    // itself "b", because that name is compiled into the library.
    EXPECT_EQ(app->getPlugin(1)->getName(), QStringLiteral("b"));
    // No factory of a library that failed its checks is registered.
    for (const unsigned int id : {0x7E570010u, 0x7E570011u, 0x7E570012u, 0x7E570013u, 0x7E570014u})
        EXPECT_EQ(KyApp::findClassFactory(KyGUID::fromLegacyClassID(id)), nullptr) << std::hex << id;
    // Shows that the lookup does find a loaded factory, so the null results above mean something.
    EXPECT_NE(KyApp::findClassFactory(KyGUID::fromLegacyClassID(0x7E570001)), nullptr);
}

TEST_F(KyPluginLoadingFixture, LookupsWithABadIndexWarn)
{
    // One library loads and one fails, so both lists have a single entry: index 0 is valid and 1
    // is the first beyond the end.
    start({QStringLiteral("A.so"), QStringLiteral("old.so")});
    ASSERT_EQ(app->getNumFailedPlugins(), 1);
    KyMessageCatcher catcher;
    EXPECT_FALSE(app->getFailedPluginName(0).isEmpty());
    EXPECT_FALSE(app->getFailedPluginReason(0).isEmpty());
    EXPECT_NE(app->getPlugin(0), nullptr);
    EXPECT_TRUE(catcher.isEmpty());

    // Takes the nearest bad index on either side of the valid one.
    for (const int index : {-1, 1}) {
        catcher.clear();
        EXPECT_TRUE(app->getFailedPluginName(index).isEmpty());
        EXPECT_TRUE(app->getFailedPluginReason(index).isEmpty());
        // The preset texts show that a bad index leaves the caller's strings untouched rather than
        // clearing them.
        QString name = QStringLiteral("kept");
        QString reason = QStringLiteral("kept too");
        app->getFailedPlugin(index, name, reason);
        EXPECT_EQ(name, QStringLiteral("kept"));
        EXPECT_EQ(reason, QStringLiteral("kept too"));
        EXPECT_EQ(app->getPlugin(index), nullptr);
        // Each of the four calls warns exactly once, and the list follows the order of the calls,
        // so a call added above needs its line here.
        EXPECT_EQ(catcher.warnings(),
                  QStringList({QStringLiteral("Index out of range in KyApp::getFailedPluginName()"),
                               QStringLiteral("Index out of range in KyApp::getFailedPluginReason()"),
                               QStringLiteral("Index out of range in KyApp::getFailedPlugin()"),
                               QStringLiteral("Index out of range in KyApp::getPlugin()!")}))
            << index;
    }
    catcher.clear();
    EXPECT_EQ(app->getPlugin(1), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyApp::getPlugin()!")));
}

TEST_F(KyPluginLoadingFixture, FolderLinksBackIntoThePluginsEndTheWalk)
{
    const QString pluginsDir = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(pluginsDir + QStringLiteral("/x"));
    // A relative link is resolved from the folder that holds it: "x/back" leads to "plugins"
    // itself, as "self" does. Followed without a check, the walk would go through x/back/x/back
    // and so on.
    ASSERT_EQ(symlink("..", QFile::encodeName(pluginsDir + QStringLiteral("/x/back")).constData()), 0);
    ASSERT_EQ(symlink(".", QFile::encodeName(pluginsDir + QStringLiteral("/self")).constData()), 0);
    // This link makes no loop but is a second way into "x". The count of two below shows that c.so
    // is still loaded just once.
    ASSERT_EQ(symlink("x", QFile::encodeName(pluginsDir + QStringLiteral("/y")).constData()), 0);
    start({QStringLiteral("A.so"), QStringLiteral("x/c.so")});
    ASSERT_EQ(app->getNumPlugins(), 2);
    EXPECT_EQ(app->getPlugin(0)->getName(), QStringLiteral("A"));
    EXPECT_EQ(app->getPlugin(1)->getName(), QStringLiteral("c"));
    EXPECT_EQ(app->getNumFailedPlugins(), 0);
}

TEST(KyPluginExports, EntryPointsAndCoreSymbolsAreUnmangled)
{
    const auto symbols = [](const QString& file) {
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), file});
        // An ASSERT would not compile here, since it needs a function that returns void and this
        // lambda returns the names.
        EXPECT_TRUE(nm.waitForFinished(30000));
        QStringList names;
        for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // For a defined symbol nm prints address, type and name, as in "0000000000001139 T
            // getSDKVersion". Lines with another number of fields, such as the empty one at the
            // end, are skipped.
            if (fields.size() == 3)
                names.append(fields.at(2));
        }
        return names;
    };
    // The entry points are looked up by plain name, so they must be extern "C". Otherwise the
    // first would appear as "_Z13getSDKVersionv".
    for (const char* library : {"A.so", "route.so", "old.so"}) {
        const QStringList names = symbols(KyPluginTestSupport::builtLibrary(QString::fromLatin1(library)));
        EXPECT_TRUE(names.contains(QStringLiteral("getSDKVersion"))) << library;
        EXPECT_TRUE(names.contains(QStringLiteral("getPluginDefinition"))) << library;
    }
    const QStringList core = symbols(KyTestHome::buildHome() + QStringLiteral("/libkycore.so"));
    for (const char* symbol : {"kyMalloc", "kyFree", "kyApp", "kyScene", "kyUndoStack", "kyScriptEngine", "kyOGL"})
        EXPECT_TRUE(core.contains(QString::fromLatin1(symbol))) << symbol;
}
