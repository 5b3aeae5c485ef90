// The real program with plug-ins: their start-up after the start-up scripts, their shutdown first
// in the application's destructor, a start-up that throws, and scripts that use the factories and
// the undo stack.
#include "kyplugintestsupport.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Puts the script into the home's RunOnce folder and then starts the program on that home.
// Plug-ins have to be installed before this call, because the whole run takes place inside it.
// Each script passed in ends with App.quit(), which is what brings the run to its end.
KyProgramRun kyPluginRunProgram(const QString& home, const QByteArray& script)
{
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/test.ks"), script);
    return KyTestProgram::run(home);
}

// Compares whole lines, so "startup A" is not found inside a longer line. A missing line gives -1,
// which is less than every real position: a test has to assert its first position before it uses
// it as a lower bound.
qsizetype kyPluginRunIndex(const QStringList& lines, const QString& line)
{
    return lines.indexOf(line);
}

} // namespace

TEST(KyPluginRun, StartupAfterTheScriptsAndShutdownFirstOnExit)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("order"));
    // Listed out of order on purpose: the expected order A, b, c cannot come from the order of
    // this list.
    KyPluginTestSupport::install(home, {QStringLiteral("b.so"), QStringLiteral("A.so"), QStringLiteral("x/c.so")});
    const KyProgramRun run = kyPluginRunProgram(home, "App.log('script ran'); App.quit();");
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);

    const qsizetype script = kyPluginRunIndex(lines, QStringLiteral("script ran"));
    const qsizetype a = kyPluginRunIndex(lines, QStringLiteral("startup A"));
    const qsizetype b = kyPluginRunIndex(lines, QStringLiteral("startup b"));
    const qsizetype c = kyPluginRunIndex(lines, QStringLiteral("startup c"));
    const qsizetype started = kyPluginRunIndex(lines, QStringLiteral("KAV Studio Started"));
    // Without this, a missing script line (-1) would still pass the "less than" check below.
    ASSERT_GE(script, 0) << run.log.toStdString();
    EXPECT_LT(script, a);
    // Neighbouring positions, not just rising ones: no other line may stand between two start-ups.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_LT(c, started);

    const qsizetype sa = kyPluginRunIndex(lines, QStringLiteral("shutdown A"));
    // Also guards the reads from sa onwards, since a missing line would give -1 here.
    ASSERT_GT(sa, started);
    EXPECT_EQ(lines.mid(sa, 3), QStringList({QStringLiteral("shutdown A"), QStringLiteral("shutdown b"),
                                            QStringLiteral("shutdown c")}));
    // Nothing of the destructor's own work comes before them: next the scene is emptied, then
    // comes the exit line.
    ASSERT_GT(lines.size(), sa + 4);
    // The three shutdown lines take sa to sa + 2, so sa + 3 is the first line after the plug-ins.
    EXPECT_EQ(lines.at(sa + 3), QStringLiteral("*** Scene Cleared ***"));
    EXPECT_TRUE(lines.at(sa + 4).startsWith(QStringLiteral("--------------- KAV Studio "))) << lines.at(sa + 4).toStdString();

    // Anchored at both ends, so only the complete line counts. It has to appear exactly once,
    // whatever number it gives.
    const QRegularExpression total(QStringLiteral("^Total class factories: (\\d+)$"));
    EXPECT_EQ(lines.filter(total).size(), 1) << run.log.toStdString();
}

// The throwing plug-in stands between two others: A shows that earlier start-ups are kept, b that
// later ones are skipped. The log lines carry the names to the right of the equals sign, thrower
// and b.
TEST(KyPluginRun, AStartupThatThrowsStopsTheRestOnly)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("thrower"));
    KyPluginTestSupport::install(home, {QStringLiteral("A.so"), QStringLiteral("m.so=thrower.so"),
                                        QStringLiteral("z.so=b.so")});
    const KyProgramRun run = kyPluginRunProgram(home, "App.quit();");
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    const qsizetype a = kyPluginRunIndex(lines, QStringLiteral("startup A"));
    const qsizetype thrower = kyPluginRunIndex(lines, QStringLiteral("startup thrower"));
    const qsizetype caught = kyPluginRunIndex(lines, QStringLiteral("Unhandled exception while starting up plugins!"));
    // If A's line were missing, a + 1 would be 0 and the next check would accept the log's first
    // line.
    ASSERT_GE(a, 0) << run.log.toStdString();
    EXPECT_EQ(thrower, a + 1);
    EXPECT_EQ(caught, thrower + 1);
    EXPECT_FALSE(lines.contains(QStringLiteral("startup b")));
    // The program carries on after the caught exception and still reports that it started.
    EXPECT_GT(kyPluginRunIndex(lines, QStringLiteral("KAV Studio Started")), caught);
    // All of them are shut down, the one that threw and the one never started included.
    EXPECT_TRUE(lines.contains(QStringLiteral("shutdown b")));
    EXPECT_TRUE(lines.contains(QStringLiteral("shutdown thrower")));
}

TEST(KyPluginRun, AShutdownThatThrowsStopsNoOtherShutdown)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("shutdownthrower"));
    KyPluginTestSupport::install(home, {QStringLiteral("A.so"), QStringLiteral("m.so=shutdownthrower.so"),
                                        QStringLiteral("z.so=b.so")});
    const KyProgramRun run = kyPluginRunProgram(home, "App.quit();");
    // An exception leaving the application's destructor would end the process.
    ASSERT_FALSE(run.crashed) << run.standardError.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    const qsizetype first = kyPluginRunIndex(lines, QStringLiteral("shutdown A"));
    ASSERT_GE(first, 0) << run.log.toStdString();
    // The message about the exception comes right after the line of the plug-in that threw and
    // before the next shutdown. If the log ends early, mid() returns fewer lines and the
    // comparison fails without reading past the end.
    EXPECT_EQ(lines.mid(first, 4),
              QStringList({QStringLiteral("shutdown A"), QStringLiteral("shutdown shutdownthrower"),
                           QStringLiteral("Unhandled exception while shutting down plugin shutdownthrower!"),
                           QStringLiteral("shutdown b")}));
    // One line more than in the first test, for the exception's message: first to first + 3 are
    // the plug-ins, first + 4 the scene, first + 5 the exit line.
    ASSERT_GT(lines.size(), first + 5);
    EXPECT_EQ(lines.at(first + 4), QStringLiteral("*** Scene Cleared ***"));
    EXPECT_TRUE(lines.at(first + 5).startsWith(QStringLiteral("--------------- KAV Studio ")))
        << lines.at(first + 5).toStdString();
}

// Runs without installing any plug-in, so what the script uses comes from the program itself. The
// inner script is passed as text and computes 6 * 7, so "inner 42" appears only if that text was
// really evaluated.
TEST(KyPluginRun, ScriptsCreateScriptsAndSeeTheUndoStack)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scripts"));
    const KyProgramRun run = kyPluginRunProgram(
        home,
        "App.log('canUndo ' + UndoStack.canUndo());\n"
        "var s = new KyScript();\n"
        "s.setCode(\"App.log('inner ' + (6 * 7));\");\n"
        "App.log('executed ' + s.execute());\n"
        "App.log('undo caption [' + UndoStack.getUndoCaption() + ']');\n"
        "App.quit();\n");
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    const qsizetype canUndo = kyPluginRunIndex(lines, QStringLiteral("canUndo false"));
    ASSERT_GE(canUndo, 0) << run.log.toStdString();
    // The inner line comes before "executed true", so execute() has run the inner script by the
    // time it returns. The brackets make an empty caption visible in the log.
    EXPECT_EQ(lines.mid(canUndo + 1, 3), QStringList({QStringLiteral("inner 42"), QStringLiteral("executed true"),
                                                     QStringLiteral("undo caption []")}));
}
