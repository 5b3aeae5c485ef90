// The pane's option seen from outside: KavStudio runs twice with the plug-in. The first run clears
// the option from a script and writes it into the configuration script at exit; the second runs
// that script without error, starts with the option off and writes it again.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

namespace {

void kyPosivexProgramHome(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/plugins/Posivex"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), home + QStringLiteral("/plugins/kyposivex.so")));
    const QDir content(QString::fromUtf8(KY_POSIVEX_CONTENT));
    for (const QString& file : content.entryList(QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(content.filePath(file), home + QStringLiteral("/plugins/Posivex/") + file));
}

// The start-up wizard asks at every start unless both questions are off.
void kyPosivexNoWizard()
{
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), true);
    settings.setValue(QStringLiteral("Wizard/DontShowNewContentDlg"), true);
}

KyProgramRun kyPosivexRun(const QString& home, const QByteArray& runOnce)
{
    kyPosivexNoWizard();
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/posivex.ks"), runOnce);
    return KyTestProgram::run(home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb")}, 120000);
}

} // namespace

TEST(KyPosivexProgram, TheClearedOptionComesBackFromTheConfigurationScript)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("posivex"));
    kyPosivexProgramHome(home);
    const QString config = home + QStringLiteral("/StartupScript.ks");
    const QString findLine = QStringLiteral("var o_posivexPane = MainWindow.getPaneMgr().findPane( \"Posivex\" );");
    const QString offLine = QStringLiteral("\to_posivexPane.setUseMDS( false );");

    const QByteArray logDrawStyle = "var a = MainWindow.getActionMgr().findAction( \"PosivexDrawStyle\" );\n"
                                    "App.log( \"draw style \" + a.checked );\nApp.quit();\n";
    // Without a configuration script the option starts on.
    KyProgramRun run = kyPosivexRun(home, logDrawStyle);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("draw style true"))) << run.log.toStdString();
    QFile::remove(config);

    run = kyPosivexRun(home, "MainWindow.getPaneMgr().findPane( \"Posivex\" ).setUseMDS( false );\n"
                                          "App.log( \"posivex cleared\" );\nApp.quit();\n");
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("posivex cleared"))) << run.log.toStdString();
    QStringList written = QString::fromUtf8(KyTestHome::readFile(config)).split(QLatin1Char('\n'));
    EXPECT_TRUE(written.contains(findLine)) << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(written.contains(offLine)) << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("\to_posivexPane.setUseMDS( true );")));

    run = kyPosivexRun(home, logDrawStyle);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("Executing startup script..."))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("draw style false"))) << run.log.toStdString();
    // No script of the run failed: a script error is logged as a warning with its line.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^WARNING: .*Error.* on line \\d+"))).isEmpty())
        << run.log.toStdString();
    written = QString::fromUtf8(KyTestHome::readFile(config)).split(QLatin1Char('\n'));
    EXPECT_TRUE(written.contains(offLine)) << written.join(QLatin1Char('\n')).toStdString();
}
