// The settings store: key formation, typed values, misuse and the reset at exit.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <gtest/gtest.h>

namespace {

// Drives the settings store through a started application core and compares what it answers with
// what reaches the INI file. The file is written before a core exists and read back once the core
// is gone, which is why the core often sits in a block of its own. The first tests cover the stack
// of pushed paths, refused keys, typed reads and a damaged file. The later ones share
// kyResetPrepare, which lays out settings and scripts, and compare two ways to reset: a
// command-line switch and a call on the running core.
struct KySettingsKeyCase
{
    // Pushed from left to right, so the last entry becomes the innermost part of the path.
    QStringList pushed;
    // How many of the pushed paths come off again before the write. With A and B pushed and one
    // pop, B goes and k2 lands under A.
    int pops;
    // May begin with a slash: "/Scale" under a pushed path is expected to join with one separator,
    // not two.
    QString key;
    // Where the entry lands in the INI file, as section/key.
    QString stored;
    // The same entry addressed with the stack empty.
    QString fullKey;
};

} // namespace

// The stored names follow the INI form of QSettings, where the first part of a key is the section
// and deeper levels are joined with a backslash. So A, B and k become section A with the entry
// B\k, and a key with no path goes to General.
TEST(KyAppSettings, KeysTakeThePushedPathsInFront)
{
    const KySettingsKeyCase cases[] = {
        {{}, 0, QStringLiteral("QuickDraw"), QStringLiteral("General/QuickDraw"), QStringLiteral("/QuickDraw")},
        {{QStringLiteral("RenderOptions")}, 0, QStringLiteral("QuickDraw"),
         QStringLiteral("RenderOptions/QuickDraw"), QStringLiteral("/RenderOptions/QuickDraw")},
        {{QStringLiteral("A"), QStringLiteral("B")}, 0, QStringLiteral("k"), QStringLiteral("A/B\\k"),
         QStringLiteral("A/B/k")},
        {{QStringLiteral("A"), QStringLiteral("B")}, 1, QStringLiteral("k2"), QStringLiteral("A/k2"),
         QStringLiteral("A/k2")},
        {{QStringLiteral("FileIOOptions/KyObjImporter")}, 0, QStringLiteral("/Scale"),
         QStringLiteral("FileIOOptions/KyObjImporter\\Scale"), QStringLiteral("FileIOOptions/KyObjImporter/Scale")},
    };
    {
        // The block ends the core before the file is read from outside.
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyAppSettingsMgr* settings = core->getAppSettingsMgr();
        // Counts up before use, so the five cases write 101 to 105. Distinct numbers keep an entry
        // that landed under another case's key from passing as the right one.
        int value = 100;
        for (const KySettingsKeyCase& c : cases) {
            for (const QString& path : c.pushed)
                settings->pushPath(path);
            for (int i = 0; i < c.pops; ++i)
                settings->popPath();
            EXPECT_TRUE(settings->setIntValue(c.key, ++value));
            // Takes off what the case left on the stack, for example one path when two were pushed
            // and one popped. The read that follows needs an empty stack, because a leftover path
            // would be put in front of fullKey as well.
            for (qsizetype i = c.pushed.size() - c.pops; i > 0; --i)
                settings->popPath();
            bool ok = false;
            // The default of -1 is not among the written values, so a missing entry cannot look
            // like a hit.
            EXPECT_EQ(settings->getIntValue(c.fullKey, -1, &ok), value) << c.fullKey.toStdString();
            EXPECT_TRUE(ok);
        }
    }
    const QStringList stored = KyAppTest::readSettingsWithPython();
    // Starts again at 100 and retraces the numbers of the first loop, so both loops must walk the
    // cases in the same order.
    int value = 100;
    for (const KySettingsKeyCase& c : cases)
        EXPECT_TRUE(stored.contains(c.stored + QLatin1Char('=') + QString::number(++value)))
            << c.stored.toStdString() << " in " << stored.join(QLatin1Char(' ')).toStdString();
}

TEST(KyAppSettings, PopWithNothingPushedSaysNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Created after init(), so that messages from the start-up do not count.
    KyMessageCatcher catcher;
    core->getAppSettingsMgr()->popPath();
    // The write after the surplus pop shows that the stack still works: k lands at the top level,
    // where "/k" finds it.
    core->getAppSettingsMgr()->setIntValue(QStringLiteral("k"), 3);
    EXPECT_TRUE(catcher.isEmpty());
    EXPECT_EQ(core->getAppSettingsMgr()->getIntValue(QStringLiteral("/k")), 3);
}

TEST(KyAppSettings, EmptyKeysAreRefusedWithTheirWarning)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyAppSettingsMgr* s = core->getAppSettingsMgr();
    struct Case
    {
        const char* warning;
        // Returns true when the refusal looks right: a getter hands back the default it was given,
        // a setter or removeValue() returns false. The setters have no ok argument, so their
        // lambdas ignore it.
        std::function<bool(bool* ok)> call;
    };
    const QString empty;
    const Case cases[] = {
        {"Empty key name passed to KyAppSettingsMgr::getBoolValue()",
         [&](bool* ok) { return s->getBoolValue(empty, true, ok) == true; }},
        {"Empty key name passed to KyAppSettingsMgr::getIntValue()",
         [&](bool* ok) { return s->getIntValue(empty, 42, ok) == 42; }},
        {"Empty key name passed to KyAppSettingsMgr::getFloatValue()",
         [&](bool* ok) { return s->getFloatValue(empty, 2.5f, ok) == 2.5; }},
        {"Empty key name passed to KyAppSettingsMgr::getStringValue()",
         [&](bool* ok) { return s->getStringValue(empty, QStringLiteral("def"), ok) == QLatin1String("def"); }},
        {"Empty key name passed to KyAppSettingsMgr::getColorValue()",
         [&](bool* ok) { return s->getColorValue(empty, QColor(Qt::green), ok) == QColor(Qt::green); }},
        {"Empty key name passed to KyAppSettingsMgr::setBoolValue()",
         [&](bool*) { return !s->setBoolValue(empty, true); }},
        {"Empty key name passed to KyAppSettingsMgr::setIntValue()",
         [&](bool*) { return !s->setIntValue(empty, 1); }},
        {"Empty key name passed to KyAppSettingsMgr::setFloatValue()",
         [&](bool*) { return !s->setFloatValue(empty, 1.0); }},
        {"Empty key name passed to KyAppSettingsMgr::setStringValue()",
         [&](bool*) { return !s->setStringValue(empty, QStringLiteral("x")); }},
        {"Empty key name passed to KyAppSettingsMgr::setColorValue()",
         [&](bool*) { return !s->setColorValue(empty, Qt::red); }},
        {"Empty key name passed to KyAppSettingsMgr::removeValue()",
         [&](bool*) { return !s->removeValue(empty); }},
    };
    for (const Case& c : cases) {
        // A refused getter must leave ok as it was. One starting value could not tell "left alone"
        // from "set to that same value", so both are tried.
        for (bool preset : {true, false}) {
            // A fresh catcher for each call, since the list must hold exactly the one warning.
            KyMessageCatcher catcher;
            bool ok = preset;
            EXPECT_TRUE(c.call(&ok)) << c.warning;
            EXPECT_EQ(ok, preset) << c.warning;
            EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
        }
    }
}

TEST(KyAppSettings, TypedValuesReadBackAndOtherTypesGiveTheDefault)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyAppSettingsMgr* s = core->getAppSettingsMgr();
    bool ok = false;

    EXPECT_TRUE(s->setColorValue(QStringLiteral("Red"), Qt::red));
    EXPECT_EQ(s->getColorValue(QStringLiteral("Red"), Qt::blue, &ok), QColor(Qt::red));
    EXPECT_TRUE(ok);
    // A default-constructed QColor is invalid and not equal to black, although both have the same
    // rgba value. The comparison therefore goes by rgba here, and by the colour itself where no
    // default is passed.
    EXPECT_EQ(s->getColorValue(QStringLiteral("NoColor"), QColor(), &ok).rgba(), QColor(Qt::black).rgba());
    EXPECT_EQ(s->getColorValue(QStringLiteral("NoColor")), QColor(Qt::black));
    // Belongs to the read before the last one, which was the one that received the pointer.
    EXPECT_FALSE(ok);

    EXPECT_TRUE(s->setBoolValue(QStringLiteral("Flag"), true));
    EXPECT_TRUE(s->getBoolValue(QStringLiteral("Flag"), false, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(s->setFloatValue(QStringLiteral("Scale"), 0.25));
    EXPECT_DOUBLE_EQ(s->getFloatValue(QStringLiteral("Scale"), 1, &ok), 0.25);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(s->setStringValue(QStringLiteral("Word"), QStringLiteral("abc")));
    EXPECT_EQ(s->getStringValue(QStringLiteral("Word"), QString(), &ok), QLatin1String("abc"));
    EXPECT_TRUE(ok);

    // A value of another type.
    ok = true;
    // Word holds "abc". In this group ok is set to true before each read, so a false afterwards
    // must come from the call itself.
    EXPECT_EQ(s->getIntValue(QStringLiteral("Word"), 7, &ok), 7);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(s->getBoolValue(QStringLiteral("Word"), true, &ok));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_DOUBLE_EQ(s->getFloatValue(QStringLiteral("Word"), 1.5f, &ok), 1.5);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(s->getColorValue(QStringLiteral("Word"), Qt::blue, &ok), QColor(Qt::blue));
    EXPECT_FALSE(ok);
    ok = true;
    // Flag holds a bool, and the answer is the default 9 rather than the flag turned into 1.
    EXPECT_EQ(s->getIntValue(QStringLiteral("Flag"), 9, &ok), 9);
    EXPECT_FALSE(ok);

    // Removing reports whether there was something to remove: false for an unknown key, true once,
    // then false for the same key again.
    EXPECT_FALSE(s->removeValue(QStringLiteral("Absent")));
    EXPECT_TRUE(s->removeValue(QStringLiteral("Word")));
    EXPECT_EQ(s->getStringValue(QStringLiteral("Word"), QStringLiteral("gone"), &ok), QLatin1String("gone"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(s->removeValue(QStringLiteral("Word")));
}

TEST(KyAppSettings, DamagedFileGivesDefaultsAndTheRunGoesOn)
{
    QByteArray garbage;
    // 37 is odd, so the low byte runs through all 256 values before it repeats, which gives 16
    // rounds in 4096 bytes. It starts with 11, 48, 85.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37 + 11) & 0xff));
    // Without an equals sign the garbage cannot form an entry of its own.
    garbage.replace('=', '\x01');
    // Must be in place before the core starts. The section header at the front lacks its closing
    // bracket.
    ASSERT_TRUE(KyTestHome::writeFile(KyTestHome::settingsFile(), "[General\n\x00\x01=\n" + garbage));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getAppSettingsMgr()->getIntValue(QStringLiteral("AutoUpdate"), 1), 1);
    EXPECT_EQ(core->getLoadSavePath(), KyAppTest::home() + QStringLiteral("/content"));
    // Ended by hand so that the log can be checked for its closing line, a lone "~".
    core.destroy();
    EXPECT_TRUE(KyAppTest::readLog().endsWith(QStringLiteral("~\n")));
}

namespace {

// The line it logs, "default", is what shows later that this script was run and not just copied.
const QString kyResetDefaultScript = QStringLiteral("// the default configuration\nApp.log(\"default\");\n");

// Has to be called before the core is created. The old configuration script and the default one
// log different words, so a test can tell which of them is in place or has run.
void kyResetPrepare(bool withDefaultScript)
{
    // InstallPath appears at three depths, each time beside an entry that a reset should drop.
    // Lonely has no InstallPath, so its whole section should go.
    KyAppTest::writeSettings({QStringLiteral("InstallPath=") + KyAppTest::home(), QStringLiteral("Foo=bar"),
                              QStringLiteral("Group/InstallPath=x"), QStringLiteral("Group/Other=1"),
                              QStringLiteral("Group/Sub/InstallPath=y"), QStringLiteral("Group/Sub/Deep=2"),
                              QStringLiteral("Lonely/Key=3")});
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/StartupScript.ks"), "App.log(\"old\");\n");
    const QString defaultScript = KyAppTest::home() + QStringLiteral("/scripts/StartupScript.ks");
    if (withDefaultScript)
        KyTestHome::writeFile(defaultScript, kyResetDefaultScript.toLatin1());
    else
        QFile::remove(defaultScript);
}

} // namespace

// The parameter says whether a default script exists when the reset happens.
class KyAppSettingsReset : public testing::TestWithParam<bool>
{
};

TEST_P(KyAppSettingsReset, ResetCopiesTheDefaultScriptAndClearsAllButInstallPathAtExit)
{
    const bool withDefault = GetParam();
    kyResetPrepare(withDefault);
    {
        KyAppTestCore core({QStringLiteral("-resetDefaults")});
        ASSERT_TRUE(core.init());
        // The script is already replaced once init() returns. With no default script to copy, the
        // old one must not survive either, and the file reads as empty.
        EXPECT_EQ(KyTestHome::readFile(KyAppTest::home() + QStringLiteral("/StartupScript.ks")),
                  withDefault ? kyResetDefaultScript.toLatin1() : QByteArray());
        // The old entries can still be read while the core runs, although the log already reports
        // them as cleared. They leave the file when the core ends.
        EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("Foo")), QLatin1String("bar"));
        core->flushLogBuffer();
        EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("All settings cleared.")), 0);
    }
    // Compares the whole list, so one surviving entry besides the three InstallPath values fails
    // the test.
    EXPECT_EQ(KyAppTest::readSettingsWithPython(),
              QStringList({QStringLiteral("General/InstallPath=") + KyAppTest::home(),
                           QStringLiteral("Group/InstallPath=x"), QStringLiteral("Group/Sub\\InstallPath=y")}));
}

INSTANTIATE_TEST_SUITE_P(DefaultScript, KyAppSettingsReset, testing::Bool());

TEST(KyAppSettings, ResetSwitchInAnotherCaseIsOnlyReported)
{
    kyResetPrepare(true);
    const QStringList before = KyAppTest::readSettingsWithPython();
    {
        KyAppTestCore core({QStringLiteral("-ResetDefaults")});
        ASSERT_TRUE(core.init());
    }
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Unknown argument \"-ResetDefaults\" passed to application.")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("All settings cleared.")), 0);
    EXPECT_EQ(KyTestHome::readFile(KyAppTest::home() + QStringLiteral("/StartupScript.ks")), "App.log(\"old\");\n");
    const QStringList after = KyAppTest::readSettingsWithPython();
    // Looks for the old entries one by one instead of comparing the lists, so entries added by the
    // run itself do not matter.
    for (const QString& entry : before)
        EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
}

TEST(KyAppSettings, RestoreDefaultsRunsTheDefaultScriptAndKeepsTheConfigurationScript)
{
    kyResetPrepare(true);
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        core->restoreDefaults();
        // Unlike the command-line switch, this call leaves the configuration script as it was.
        EXPECT_EQ(KyTestHome::readFile(KyAppTest::home() + QStringLiteral("/StartupScript.ks")), "App.log(\"old\");\n");
        EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("Foo")), QLatin1String("bar"));
        core->flushLogBuffer();
        const QStringList lines = KyAppTest::logLines();
        const qsizetype cleared = KyAppTest::findLine(lines, QStringLiteral("All settings cleared."));
        EXPECT_GE(cleared, 0);
        // The default script's line must come after the message, which fixes the order: clear
        // first, then run the script.
        EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("default")), cleared);
    }
    const QStringList stored = KyAppTest::readSettingsWithPython();
    // Foo could still be read during the run, so its removal can be seen only after the core has
    // ended.
    EXPECT_FALSE(stored.contains(QStringLiteral("General/Foo=bar")));
    EXPECT_TRUE(stored.contains(QStringLiteral("Group/InstallPath=x")));
}
