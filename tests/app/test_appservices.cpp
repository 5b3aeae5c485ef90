// Services of the application object: versions, system facts, modifier keys, the interface
// style, the translation and the message service.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kyteststyle.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "general/kyscriptengine.h"
#include "style/kystyle.h"

#include <QtCore/QSysInfo>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtQml/QJSEngine>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

// Tests the application object and the services around it by comparing them with fixed values,
// files placed in the test home folder, the log and the system's own tools. Apart from the test of
// environment answers, the tests bring up a KyAppTestCore and stop at once if init() fails,
// because later steps reach the application through it. The style tests first lay out the style
// folder with kyStyleFiles(), then load by name and look at the result, the stored setting or the
// warnings. The message service tests put answers in a queue, make requests that use them up in
// order, and read back the recorded requests. Queue and record are reached through static calls,
// so tests clear them where leftovers would change the outcome.
TEST(KyAppServices, VersionsAndTheirTexts)
{
    EXPECT_EQ(KyApp::getVersionString(), QStringLiteral("2.0 "));
    EXPECT_EQ(KyApp::getLongVersionString(), QStringLiteral("2.0.0.16 "));
    EXPECT_EQ(KyApp::getVersion(), 0x02000010u);
    EXPECT_EQ(KyApp::getMajorVersion(), 2);
    EXPECT_EQ(KyApp::getMinorVersion(), 0);
    EXPECT_EQ(KyApp::getBuildNumber(), 16);

    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->platform(), int(KyApp::Linux));
    EXPECT_EQ(core->operatingSystem(), int(KyApp::LinuxOS));
    EXPECT_EQ(core->operatingSystemString(),
              QStringLiteral("Linux %1, Kernel %2").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()));
    // Scripts read the same through the properties.
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // The number 33554448 is 0x02000010 in decimal: 2 * 16777216 + 16, with the major version in
    // the top byte and the build number at the bottom. The space before the first bar belongs to
    // the version string itself.
    EXPECT_EQ(engine->evaluate(QStringLiteral("App.longVersionString + '|' + App.version + '|' + App.majorVersion")).toString(),
              QStringLiteral("2.0.0.16 |33554448|2"));
    // Adding the two constants checks both at once: a name that scripts could not see would be
    // undefined, the sum would be NaN, and toInt() would give 0.
    EXPECT_EQ(engine->evaluate(QStringLiteral("App.Linux + App.LinuxOS")).toInt(), 16);
}

// Busy cursors are counted, not switched: after two sets, one clear must leave an override cursor
// in place, and only the second removes it. Code that shows the busy cursor can therefore call
// other code that does the same, as long as sets and clears are paired.
TEST(KyAppServices, BusyCursorsNest)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    KyApp::setBusyCursor();
    KyApp::setBusyCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    KyApp::clearBusyCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    KyApp::clearBusyCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Sends bare key events and compares the tracked state after each one. The state must build up
// across presses and lose just the released key's bit, whatever the order of release.
TEST(KyAppServices, ModifierKeysAreTrackedInTheScriptBits)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A plain QObject does nothing with key events, so the state can only change on the event's
    // way through the application, not in a widget.
    QObject target;
    const auto send = [&](QEvent::Type type, int key) {
        // The event claims no modifiers even while some are held, so the expected states can only
        // come from the key codes of earlier presses and releases.
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    };
    // One event and the whole state expected after it. The steps depend on each other, so a new
    // one must take into account the keys still held at that point.
    struct Step
    {
        QEvent::Type type;
        int key;
        int state;
    };
    // The bits are Meta 0x100000, Shift 0x200000, Control 0x400000 and Alt 0x800000. Control and
    // then Alt give 0xC00000, the A key changes nothing, and releasing Control leaves 0x800000.
    // Adding Meta and Shift gives 0xB00000. The list ends at 0, so the shortcut check below starts
    // with no key held.
    const Step steps[] = {
        {QEvent::KeyPress, Qt::Key_Control, 0x400000},
        {QEvent::KeyPress, Qt::Key_Alt, 0xC00000},
        {QEvent::KeyPress, Qt::Key_A, 0xC00000},
        {QEvent::KeyRelease, Qt::Key_Control, 0x800000},
        {QEvent::KeyPress, Qt::Key_Meta, 0x900000},
        {QEvent::KeyPress, Qt::Key_Shift, 0xB00000},
        {QEvent::KeyRelease, Qt::Key_Shift, 0x900000},
        {QEvent::KeyRelease, Qt::Key_Meta, 0x800000},
        {QEvent::KeyRelease, Qt::Key_Alt, 0},
        {QEvent::KeyPress, Qt::Key_Shift, 0x200000},
        {QEvent::KeyRelease, Qt::Key_Shift, 0},
    };
    for (const Step& step : steps) {
        send(step.type, step.key);
        EXPECT_EQ(core->modifierKeyState(), step.state) << std::hex << step.key;
    }
    send(QEvent::KeyPress, Qt::Key_Control);
    send(QEvent::KeyPress, Qt::Key_Shift);
    // Control and Shift are down with no release sent when the shortcut arrives. The shortcut
    // event must reset the state to 0, or both keys would go on counting as held.
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+S")), 1);
    QCoreApplication::sendEvent(&target, &shortcut);
    EXPECT_EQ(core->modifierKeyState(), 0);
}

namespace {

// Empties the style folder before filling it, so that after a call it holds exactly the named
// files and nothing from an earlier case. Each file gets the same minimal definition whatever its
// extension, so differences between cases come from the names alone. An empty list leaves an empty
// folder.
void kyStyleFiles(const QStringList& names)
{
    const QString folder = KyAppTest::home() + QStringLiteral("/resources/style/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& name : names)
        KyTestHome::writeFile(folder + name, KyAppTest::minimalStyleDefinition());
}

} // namespace

TEST(KyAppStyle, DefinitionsAreChosenByNameInsideTheStyleFolder)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyAppSettingsMgr* settings = core->getAppSettingsMgr();
    // The files present, the name asked for, what the call returns, and what the settings hold
    // afterwards. Result and stored name are separate because they can differ: a source name is
    // stored although the call returns false.
    struct Case
    {
        QStringList files;
        QString name;
        bool result;
        QString stored;
    };
    // A name without an extension stands for the .style file only, so "Dark" does not find
    // Dark.ksx. Names with a parent step or a backslash are refused and nothing is stored for
    // them, even though a Dark.style is there.
    const Case cases[] = {
        {{QStringLiteral("Dark.style")}, QStringLiteral("Dark"), true, QStringLiteral("Dark")},
        {{QStringLiteral("Dark.ksx")}, QStringLiteral("Dark"), false, QString()},
        // A source is not read until it is compiled: the name is stored, the style refused.
        {{QStringLiteral("Dark.ksx")}, QStringLiteral("Dark.ksx"), false, QStringLiteral("Dark.ksx")},
        {{QStringLiteral("Dark.style")}, QStringLiteral("../Dark"), false, QString()},
        {{QStringLiteral("Dark.style")}, QStringLiteral(".."), false, QString()},
        {{QStringLiteral("Dark.style")}, QStringLiteral("sub\\Dark"), false, QString()},
        {{}, QString(), false, QString()},
    };
    for (const Case& c : cases) {
        kyStyleFiles(c.files);
        // A style of another name is current, so each case really loads.
        settings->removeValue(QStringLiteral("StyleDefinition"));
        // Without this, a case following a successful "Dark" could be answered from the style
        // already in use instead of from the files just written.
        QApplication::setStyle(QStringLiteral("Fusion"));
        EXPECT_EQ(core->setStyleDefinition(c.name), c.result) << c.name.toStdString();
        EXPECT_EQ(settings->getStringValue(QStringLiteral("StyleDefinition")), c.stored) << c.name.toStdString();
        // The current definition is the name only after success. For the source file it is empty
        // although the setting holds "Dark.ksx".
        EXPECT_EQ(core->getStyleDefinition(), c.result ? c.name : QString()) << c.name.toStdString();
    }
    // The current definition again changes nothing.
    kyStyleFiles({QStringLiteral("Dark.style")});
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Dark")));
    KyStyle* current = core->getStyle();
    // With the file gone, a second load could only fail. The call still returning true with the
    // same style pointer shows that it stops before touching the disk.
    QFile::remove(KyAppTest::home() + QStringLiteral("/resources/style/Dark.style"));
    EXPECT_TRUE(core->setStyleDefinition(QStringLiteral("Dark")));
    EXPECT_EQ(core->getStyle(), current);
}

TEST(KyAppStyle, ListGivesStyleBaseNamesThenSourceNamesEachSortedWithoutCase)
{
    // "another.ksx" and "Source.ksx" are what prove the sorting: by character code the capital S
    // would come first. Styles lose their extension while sources keep it, which tells the two
    // kinds apart in one list, and notes.txt is left out.
    kyStyleFiles({QStringLiteral("zeta.style"), QStringLiteral("Alpha.style"), QStringLiteral("beta.style"),
                  QStringLiteral("Source.ksx"), QStringLiteral("another.ksx"), QStringLiteral("notes.txt")});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getStyleDefinitionList(),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta"),
                           QStringLiteral("another.ksx"), QStringLiteral("Source.ksx")}));
}

// The rebuild is put off to a posted event, so several colour changes in a row cost one rebuild.
// Three signals must give no styleChanged at first and exactly one once the posted events are
// delivered.
TEST(KyAppStyle, ABurstOfColourChangesRebuildsTheStyleOnce)
{
    kyStyleFiles({QStringLiteral("Dark.style")});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Dark")));
    // The lambda below writes into this list by reference, so the list has to outlive every
    // styleChanged signal.
    QList<KyStyle*> changed;
    QObject::connect(&core.app(), &KyApp::styleChanged, [&](KyStyle* style) { changed << style; });
    KyStyle* before = core->getStyle();
    for (int i = 0; i < 3; ++i)
        emit before->interfaceColorsChanged();
    EXPECT_TRUE(changed.isEmpty());
    // Delivers the postponed rebuild here, as no event loop is running in the test.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first(), core->getStyle());
    // A rebuild yields a new style object, so pointers to the old one must not be kept across it.
    // From here on "before" serves only as an address to compare.
    EXPECT_NE(changed.first(), before);
    EXPECT_EQ(core->getStyleDefinition(), QStringLiteral("Dark"));
    // The rebuilt style is followed the same way.
    emit core->getStyle()->interfaceColorsChanged();
    // The count going from 1 to 2 shows that the new style's signal was connected during the
    // rebuild; otherwise only the first burst would ever have an effect.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(changed.size(), 2);
    // Locals are destroyed in reverse order, so the list would go before the core. Shutting down
    // here keeps the lambda's reference valid for any signal sent on the way.
    core.destroy();
}

// Builds styles directly, not through the application, to see the fallback in two stages: the
// named definition first, then the default. Each failing stage adds one warning, so two warnings
// mean nothing was loaded and one means the default took over.
TEST(KyAppStyle, UnknownDefinitionFallsBackToTheBuiltInDefault)
{
    kyStyleFiles({});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageCatcher catcher;
    KyStyle style(QStringLiteral("Missing"), core->getAppSettingsMgr());
    // Neither the name nor the default definition loads: no definition is loaded.
    EXPECT_EQ(catcher.warnings(),
              QStringList({QStringLiteral("Failed to load style definition file \"Missing\". Loading default style..."),
                           QStringLiteral("Failed to load style definition file!")}));
    EXPECT_EQ(style.getStyleDefinition(), QString());
    // With the default definition there, it is loaded in the named one's place.
    kyStyleFiles({KyStyle::defaultDefinitionName() + QStringLiteral(".style")});
    // Drops the two warnings of the first style, so that the next comparison sees only those of
    // the second.
    catcher.clear();
    KyStyle fallback(QStringLiteral("Missing"), core->getAppSettingsMgr());
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Failed to load style definition file \"Missing\". Loading default style...")});
    EXPECT_EQ(fallback.getStyleDefinition(), KyStyle::defaultDefinitionName());
}

// A name taken from the settings gets the same check as one passed to setStyleDefinition().
// Refused names are treated like missing ones: a warning, then the default, which is absent here
// too, so a second warning follows and the definition stays empty.
TEST(KyAppStyle, AStoredNameThatLeavesTheStyleFolderLoadsTheDefault)
{
    kyStyleFiles({QStringLiteral("Dark.style")});
    const QString styleFolder = KyAppTest::home() + QStringLiteral("/resources/style");
    // Real definitions outside the style folder, so that only the check keeps them from loading.
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/outside/x.style"), KyAppTest::minimalStyleDefinition());
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/up.style"), KyAppTest::minimalStyleDefinition());
    // Works out to "../../outside/x": two steps up from resources/style to the home folder, then
    // down to the real file. The assertion after it makes sure the name truly leaves the folder,
    // as the case would otherwise test nothing.
    const QString upToOutside = QDir(styleFolder).relativeFilePath(KyAppTest::home() + QStringLiteral("/outside/x"));
    ASSERT_TRUE(upToOutside.startsWith(QStringLiteral("../../")));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Covers relative, backslash and absolute forms. "sub/../Dark" would come out inside the
    // folder again, at an existing definition, and is still refused: a parent step anywhere in the
    // name is enough.
    const QString refused[] = {
        upToOutside,
        QStringLiteral("../up"),
        QStringLiteral("..\\up"),
        KyAppTest::home() + QStringLiteral("/outside/x"),
        QStringLiteral("sub/../Dark"),
        QStringLiteral(".."),
    };
    for (const QString& name : refused) {
        // A new catcher for each name, so the expected list holds just the warnings of this one
        // style.
        KyMessageCatcher catcher;
        KyStyle style(name, core->getAppSettingsMgr());
        EXPECT_EQ(catcher.warnings(),
                  QStringList({QStringLiteral("Failed to load style definition file \"%1\". Loading default style...").arg(name),
                               QStringLiteral("Failed to load style definition file!")}))
            << name.toStdString();
        EXPECT_EQ(style.getStyleDefinition(), QString()) << name.toStdString();
        // The path function itself answers a refused name with an empty path, so callers have to
        // check for empty before opening it.
        EXPECT_TRUE(KyStyle::definitionFilePath(name).isEmpty()) << name.toStdString();
    }
    // A name inside the folder still loads.
    KyMessageCatcher catcher;
    KyStyle dark(QStringLiteral("Dark"), core->getAppSettingsMgr());
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_EQ(dark.getStyleDefinition(), QStringLiteral("Dark"));
    // A bare name gets ".style" added, while one ending in ".ksx" is kept as it is.
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("Dark")), styleFolder + QStringLiteral("/Dark.style"));
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("Dark.ksx")), styleFolder + QStringLiteral("/Dark.ksx"));
}

namespace {

// One state of the language folder and the log lines it should lead to, in order. In a line,
// "<qm>" stands for the full catalogue path, which is known only when the test runs.
struct KyAppTranslationCase
{
    const char* name;
    const char* file; // the test catalogue, damaged bytes, or nothing
    QStringList lines;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const KyAppTranslationCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class KyAppTranslation : public testing::TestWithParam<KyAppTranslationCase>
{
};

// Prepares locale and catalogue before the application starts, because the translation is chosen
// during init(), and then follows the start through its log.
TEST_P(KyAppTranslation, LocaleCatalogueIsLoadedFromTheLanguageFolder)
{
    const KyAppTranslationCase& c = GetParam();
    // LANG has the lowest rank among the locale variables. The others are removed, as any of them
    // left over from the calling shell could override the German locale.
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LANGUAGE");
    const QString qm = KyAppTest::home() + QStringLiteral("/resources/language/ks_de_DE.qm");
    // The third case copies nothing and relies on there being no catalogue in the folder. The
    // damaged file is 64 equal bytes: it exists, so it must be reported as failed to load rather
    // than as not found.
    if (std::string(c.file) == "catalogue")
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::binaryDir() + QStringLiteral("/tests/app/ks_de_DE.qm"), qm));
    else if (std::string(c.file) == "damaged")
        ASSERT_TRUE(KyTestHome::writeFile(qm, QByteArray(64, '\x3c')));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The log is buffered, so it is flushed before its lines are read back.
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    qsizetype at = 0;
    for (const QString& line : c.lines) {
        const QString expected = QString(line).replace(QLatin1String("<qm>"), qm);
        // Each search begins at the position of the last match, so the lines must appear in the
        // given order, with other lines allowed between them. A negative position means not found.
        at = KyAppTest::findLine(lines, expected, at);
        EXPECT_GE(at, 0) << expected.toStdString();
    }
}

// The German lines after "Loaded translator file" show that the catalogue is in use, not just
// opened. In the other two cases the start goes on with the English text.
INSTANTIATE_TEST_SUITE_P(
    Files, KyAppTranslation,
    testing::Values(KyAppTranslationCase{"Catalogue", "catalogue",
                                         {QStringLiteral("Locale: de_DE"), QStringLiteral("Loaded translator file: <qm>"),
                                          QStringLiteral("Verwalter werden erstellt"),
                                          QStringLiteral("Erweiterungen werden geladen:")}},
                    KyAppTranslationCase{"Damaged", "damaged",
                                         {QStringLiteral("Locale: de_DE"), QStringLiteral("Failed to load translator file: <qm>"),
                                          QStringLiteral("Creating managers")}},
                    KyAppTranslationCase{"Absent", "",
                                         {QStringLiteral("Locale: de_DE"), QStringLiteral("No translator found."),
                                          QStringLiteral("Creating managers")}}),
    [](const testing::TestParamInfo<KyAppTranslationCase>& info) { return std::string(info.param.name); });

TEST(KyAppServices, DiskSpaceOfTheTempFolderAgreesWithDf)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    quint64 total = 0;
    quint64 available = 0;
    core->getDiskSpace(core->getTempPath(), &total, &available);
    // With -B1, df counts in bytes, the unit getDiskSpace() reports. Its output is a heading and
    // one row for the folder, so the last line holds the two numbers in the order size, available.
    const KyProgramRun df = KyTestProgram::runProgram(QStringLiteral("df"),
                                                      {QStringLiteral("-B1"), QStringLiteral("--output=size,avail"),
                                                       core->getTempPath()},
                                                      {}, 10000);
    const QStringList fields = KyTestProgram::lines(df.standardOutput).last().simplified().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 2) << df.standardOutput.toStdString();
    EXPECT_EQ(total, fields.at(0).toULongLong());
    // Other processes write to the same disk meanwhile.
    EXPECT_NEAR(double(available), double(fields.at(1).toULongLong()), 64.0 * 1048576);
    // Both variables still hold the values from the call above, so reading 0 shows that a folder
    // that does not exist sets them to zero instead of leaving them untouched.
    core->getDiskSpace(KyAppTest::home() + QStringLiteral("/no/such/folder"), &total, &available);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(available, 0u);
}

// Number and text answers share one queue and are used in the order they were added. The first
// answer, 1, differs from the default 0, so it can only have come from the queue.
TEST(KyMessageServiceTest, QueuedAnswersAreGivenAndEveryRequestIsRecorded)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_FALSE(KyMessageService::isInteractive());
    KyMessageService::clearRequests();
    KyMessageService::queueAnswer(1);
    KyMessageService::queueTextAnswer(QStringLiteral("/tmp/chosen.kav"));
    const QStringList buttons = {QStringLiteral("&OK"), QStringLiteral("&Don't warn me again")};
    EXPECT_EQ(KyMessageService::ask(nullptr, KyMessageService::Warning, QStringLiteral("KAV Studio"),
                                    QStringLiteral("first"), buttons, 0),
              1);
    EXPECT_EQ(KyMessageService::getOpenFileName(nullptr, QStringLiteral("Open"), QStringLiteral("/tmp"),
                                                QStringLiteral("Scenes (*.kav);;All (*)")),
              QStringLiteral("/tmp/chosen.kav"));
    // Nothing queued: the default answer.
    EXPECT_EQ(KyMessageService::ask(nullptr, KyMessageService::Question, QStringLiteral("Q"),
                                    QStringLiteral("second"), buttons, 1),
              1);
    // A file request with nothing queued returns an empty name, the same as cancelling. It is
    // still recorded, which makes the count below four.
    EXPECT_EQ(KyMessageService::getSaveFileName(nullptr, QStringLiteral("Save"), QString(), QString()), QString());

    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked.at(0).caption, QStringLiteral("KAV Studio"));
    EXPECT_EQ(asked.at(0).text, QStringLiteral("first"));
    EXPECT_EQ(asked.at(0).buttons, buttons);
    EXPECT_EQ(asked.at(1).kind, KyMessageService::OpenFile);
    // For file requests the button list holds the name filters, split at the double semicolon.
    EXPECT_EQ(asked.at(1).buttons, QStringList({QStringLiteral("Scenes (*.kav)"), QStringLiteral("All (*)")}));
    EXPECT_EQ(asked.at(2).icon, KyMessageService::Question);
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Message box \"KAV Studio\": first")), 0);
}

TEST(KyMessageServiceTest, ATextPromptIsAnsweredByAQueuedTextAndCancelledByNone)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    KyMessageService::queueTextAnswer(QStringLiteral("Second Skin"));
    EXPECT_EQ(KyMessageService::getText(nullptr, QStringLiteral("Load UV Set"), QStringLiteral("Enter a name:"),
                                        QStringLiteral("start")),
              QStringLiteral("Second Skin"));
    // Cancelling gives an empty string and not the suggested "start", so callers can tell it from
    // a user who accepts the suggestion.
    EXPECT_EQ(KyMessageService::getText(nullptr, QStringLiteral("Again"), QStringLiteral("Enter a name:"),
                                        QStringLiteral("start")),
              QString());
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).kind, KyMessageService::Text);
    EXPECT_EQ(asked.at(0).text, QStringLiteral("Enter a name:"));
    EXPECT_EQ(asked.at(0).defaultText, QStringLiteral("start"));
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Text \"Load UV Set\"")), 0);
}

TEST(KyMessageServiceTest, AColourRequestIsAnsweredByAQueuedColourAndCancelledOtherwise)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    // Colours are queued as text: hexadecimal 0a, 14 and 1e are 10, 20 and 30. The second text
    // names no colour but is still used up, so the third request finds the queue empty. Both give
    // an invalid colour, not the start colour.
    KyMessageService::queueTextAnswer(QStringLiteral("#0a141e"));
    KyMessageService::queueTextAnswer(QStringLiteral("no colour"));
    const QColor start(200, 100, 50);
    EXPECT_EQ(KyMessageService::getColor(nullptr, start, QStringLiteral("Select Color")), QColor(10, 20, 30));
    EXPECT_FALSE(KyMessageService::getColor(nullptr, start, QStringLiteral("Again")).isValid());
    EXPECT_FALSE(KyMessageService::getColor(nullptr, start, QStringLiteral("Nothing queued")).isValid());
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(0).kind, KyMessageService::Color);
    // The start colour is recorded as text: 200, 100 and 50 are c8, 64 and 32.
    EXPECT_EQ(asked.at(0).defaultText, QStringLiteral("#c86432"));
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Color \"Select Color\"")), 0);
}

// The record is bounded, so a long run cannot make it grow without end. Numbered messages show
// which requests remain and whether they are given back oldest first after older ones have been
// overwritten.
TEST(KyMessageServiceTest, OnlyTheMostRecentRequestsAreKeptOldestFirst)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const int kept = KyMessageService::recordedRequests;
    const auto askNumbered = [](int from, int to) {
        for (int i = from; i < to; ++i)
            KyMessageService::information(nullptr, QStringLiteral("Ring"), QString::number(i));
    };
    const auto texts = [] {
        QStringList out;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            out.append(r.text);
        return out;
    };
    const auto numbers = [](int from, int to) {
        QStringList out;
        for (int i = from; i < to; ++i)
            out.append(QString::number(i));
        return out;
    };
    // Below, at and past the bound, and far enough past it for the ring to wrap more than once.
    for (const int count : {1, kept - 1, kept, kept + 1, kept * 2 + 7}) {
        SCOPED_TRACE(count);
        KyMessageService::clearRequests();
        askNumbered(0, count);
        // With more requests than fit, the first count - kept are gone. For kept * 2 + 7 requests
        // the texts run from kept + 7 to kept * 2 + 6.
        EXPECT_EQ(texts(), numbers(qMax(0, count - kept), count));
    }
    // Cleared after wrapping, the record starts again from the next request.
    KyMessageService::clearRequests();
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
    // Numbers from 1000 cannot be mistaken for those of the runs above, so an old entry showing up
    // again would be noticed.
    askNumbered(1000, 1003);
    EXPECT_EQ(texts(), numbers(1000, 1003));
}

TEST(KyMessageServiceTest, AnswersFromTheEnvironmentComeAfterTheQueuedOnes)
{
    // One answer per line, used up by requests of any kind. The four requests below get the queued
    // 0, then 2 and the folder from here, and finally the default 1, when both sources are empty.
    qputenv("KY_MESSAGE_ANSWERS", "2\n/from/environment");
    KyMessageService::queueAnswer(0);
    EXPECT_EQ(KyMessageService::ask(nullptr, KyMessageService::Information, QStringLiteral("c"), QStringLiteral("t"),
                                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1),
              0);
    EXPECT_EQ(KyMessageService::ask(nullptr, KyMessageService::Information, QStringLiteral("c"), QStringLiteral("t"),
                                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1),
              2);
    EXPECT_EQ(KyMessageService::getExistingDirectory(nullptr, QStringLiteral("Folder"), QString()),
              QStringLiteral("/from/environment"));
    EXPECT_EQ(KyMessageService::ask(nullptr, KyMessageService::Information, QStringLiteral("c"), QStringLiteral("t"),
                                    {QStringLiteral("a"), QStringLiteral("b")}, 1),
              1);
}

namespace {

// A dialog that notes what its buttons ran: accept(), reject() and done() with its code; one made
// to refuse stays open on accept, as a dialog that finds its page incomplete does.
class KyNotingDialog : public QDialog
{
public:
    // Calls in the order they happened, noted before the base class runs, so a nested done() comes
    // after the accept or reject that caused it.
    QStringList ran;
    bool refuse = false;
    // QDialog::accept() ends in the virtual done(), so an accepted dialog notes "accept" and then
    // "done 1". When refusing, the base call is skipped and no "done" follows.
    void accept() override
    {
        ran << QStringLiteral("accept");
        if (!refuse)
            QDialog::accept();
    }
    void reject() override
    {
        ran << QStringLiteral("reject");
        QDialog::reject();
    }
    void done(int r) override
    {
        ran << QStringLiteral("done %1").arg(r);
        QDialog::done(r);
    }
};

} // namespace

// Without a user, execDialog() must go through the dialog's own accept() and reject(), since
// subclasses do their checking and saving there. Setting a result code alone would skip that work.
TEST(KyMessageServiceTest, AnAnsweredDialogRunsWhatItsButtonsRun)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_FALSE(KyMessageService::isInteractive());
    // A null answer queues nothing. The result is what execDialog() returns, and the last list is
    // what the dialog should have noted.
    struct Case
    {
        const char* what;
        const char* answer;
        bool refuse;
        int result;
        QStringList ran;
    } const cases[] = {
        {"accepted", "1", false, QDialog::Accepted, {QStringLiteral("accept"), QStringLiteral("done 1")}},
        {"rejected", "0", false, QDialog::Rejected, {QStringLiteral("reject"), QStringLiteral("done 0")}},
        {"nothing queued", nullptr, false, QDialog::Rejected, {QStringLiteral("reject"), QStringLiteral("done 0")}},
        {"an answer that is no button", "yes", false, QDialog::Rejected,
         {QStringLiteral("reject"), QStringLiteral("done 0")}},
        {"accepted, but the dialog stays open", "1", true, QDialog::Rejected, {QStringLiteral("accept")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer left in the queue would be taken by this dialog and spoil the case where
        // nothing is queued.
        KyMessageService::clearAnswers();
        if (c.answer)
            KyMessageService::queueTextAnswer(QString::fromLatin1(c.answer));
        KyNotingDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Noting"));
        dialog.refuse = c.refuse;
        // A result left from an earlier run of the dialog does not count.
        dialog.setResult(QDialog::Accepted);
        // In the refusing case the dialog still carries the Accepted result set above and never
        // reaches done(), yet Rejected must be returned: only an accept that really closes the
        // dialog counts.
        EXPECT_EQ(KyMessageService::execDialog(&dialog), c.result);
        EXPECT_EQ(dialog.ran, c.ran);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(KyAppStyle, CustomIdentifiersKeepTheirNumbersAndSizesAreNeverZero)
{
    // The numbers are the ones stored in style definitions and passed by every widget.
    EXPECT_EQ(unsigned(KyStyle::GeneralMargin), 0xF0000000u);
    EXPECT_EQ(unsigned(KyStyle::DividerThickness), 0xF000000Fu);
    EXPECT_EQ(unsigned(KyStyle::DividerGripLength), 0xF000000Cu);
    EXPECT_EQ(unsigned(KyStyle::TreeStepSize), 0xF0000039u);
    EXPECT_EQ(unsigned(KyStyle::DockAreaHighlightSize), 0xF0000053u);
    EXPECT_EQ(unsigned(KyStyle::PlayHead), 0x0F00002Du);
    EXPECT_EQ(unsigned(KyStyle::AHLeftButton), 0x0F000046u);
    EXPECT_EQ(unsigned(KyStyle::ContentCategoryTextBox), 0x0F000053u);
    EXPECT_EQ(unsigned(KyStyle::WhatsThisSmallPixmap), 0xF0000044u);
    EXPECT_EQ(unsigned(KyStyle::BoolOffPixmap), 0xF0000073u);
    EXPECT_EQ(unsigned(KyStyle::MaskAHButton), 0xF0000006u);
    // The same number as DividerGripLength above. Text styles are an enumeration of their own, so
    // the two do not clash as long as each is passed to its own function.
    EXPECT_EQ(unsigned(KyStyle::TextStyle::ContentCategory), 0xF000000Cu);

    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyTestStyle style;
    // Asks through QStyle's general pixelMetric(), the way widgets do, so the custom numbers are
    // also checked to pass through the cast.
    const auto metric = [&style](KyStyle::StyleMetric m) {
        return style.pixelMetric(QStyle::PixelMetric(m));
    };
    // The built-in values, and a size set to 0 falling back while a margin, border or indent stays 0.
    EXPECT_EQ(metric(KyStyle::SliderEndWidth), 15);
    EXPECT_EQ(metric(KyStyle::ActivityStatusLength), 400);
    EXPECT_GT(metric(KyStyle::SliderTextHeight), 0);
    EXPECT_EQ(metric(KyStyle::ViewportBorder), 0);
    // Tells whether a metric is a size, for which 0 is replaced by a usable value, or a margin,
    // border, overlap, indent or spacing, for which 0 is a valid setting.
    struct Case {
        KyStyle::StyleMetric metric;
        bool isSize;
    };
    const Case cases[] = {
        {KyStyle::SliderEndWidth, true},        {KyStyle::ButtonHeight, true},
        {KyStyle::DividerThicknessThin, true},  {KyStyle::DockWindowHandleThickness, true},
        {KyStyle::DockWindowResizeGripExtent, true}, {KyStyle::PropertyControlHeight, true},
        {KyStyle::AHTabHeight, true},           {KyStyle::DockAreaMinSize, true},
        {KyStyle::ComboBoxArrowExtent, true},   {KyStyle::GeneralMargin, false},
        {KyStyle::DockWindowBorder, false},     {KyStyle::AHTabOverlap, false},
        {KyStyle::PropertyGroupStepSize, false}, {KyStyle::ActivityToolSpacing, false},
    };
    for (const Case& c : cases) {
        style.setPixelMetric(c.metric, 0);
        if (c.isSize)
            EXPECT_GT(metric(c.metric), 0) << std::hex << unsigned(c.metric);
        else
            EXPECT_EQ(metric(c.metric), 0) << std::hex << unsigned(c.metric);
        // Setting 7 after 0 must give 7 for both kinds: the replacement applies to zero only and
        // does not stick.
        style.setPixelMetric(c.metric, 7);
        EXPECT_EQ(metric(c.metric), 7) << std::hex << unsigned(c.metric);
    }

    EXPECT_EQ(style.styleHint(QStyle::StyleHint(KyStyle::SliderHasIndicator)), 1);
    // For a hint, 0 is a real answer meaning off, so it must override the built-in 1 and not be
    // replaced as a size would be.
    style.setStyleHint(KyStyle::SliderHasIndicator, 0);
    EXPECT_EQ(style.styleHint(QStyle::StyleHint(KyStyle::SliderHasIndicator)), 0);

    // A text style the style does not define is the widget's font and text colour.
    QFont font = QApplication::font();
    font.setPointSize(31);
    style.setTextStyle(KyStyle::TextStyle::Slider, KyTextStyle{font, Qt::red});
    EXPECT_EQ(style.textStyle(KyStyle::TextStyle::Slider).font.pointSize(), 31);
    EXPECT_EQ(style.textStyle(KyStyle::TextStyle::Slider).color, QColor(Qt::red));
    // Only Slider was set. SliderLabel must still give the application font, so a neighbouring
    // text style is not used in its place.
    EXPECT_EQ(style.textStyle(KyStyle::TextStyle::SliderLabel).font, QApplication::font());
}
