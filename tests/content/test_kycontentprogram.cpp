// KavStudio itself fills its content database: a generated library is the one mapped content
// folder of a run on an X server of the test's own, whose script turns the database search on
// and runs the content search once the program runs, its question answered Yes by the answers of
// the run. What the "Content" file holds afterwards is read with the sqlite3 program and set
// against what find lists of the same tree; the settings file is read with python3.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

// What the shell script prints, given its arguments as $1, $2, ...: argument lists, never text
// spliced into the script.
QString kyShell(const QString& script, const QStringList& arguments)
{
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments, {}, 60000);
    return run.standardOutput;
}

const char* const kyScanExtensions[] = {"kav", "ks",  "ksb", "pz3", "pz2", "cr2", "lt2", "cm2", "pp2", "fc2", "hd2",
                                        "hr2", "pzz", "p2z", "crz", "ltz", "cmz", "ppz", "fcz", "hdz", "hrz"};

// 500 files in 50 folders, all below root but one beside it that a link inside leads to: eight
// sets of four parts, a Poser folder with its runtime tree, two dot folders; extensions in every letter
// case, hidden files, files of other types and without an extension, a link to a folder, one to
// a file and one that loops.
void kyMakeLibrary(const QString& root, const QString& outside)
{
    QStringList holders;
    for (int set = 0; set < 8; ++set) {
        for (int part = 0; part < 4; ++part)
            holders << root + QStringLiteral("/Set%1/part%2").arg(set).arg(part);
    }
    const QString poser = root + QStringLiteral("/Poser");
    const QString runtime = poser + QStringLiteral("/Runtime");
    const QString libraries = runtime + QStringLiteral("/Libraries");
    holders << poser << runtime << libraries << libraries + QStringLiteral("/Character")
            << libraries + QStringLiteral("/pose") << libraries + QStringLiteral("/PROPS")
            << runtime + QStringLiteral("/Geometries") << root + QStringLiteral("/.cache")
            << root + QStringLiteral("/Set0/.thumbs") << outside;
    for (int set = 0; set < 8; ++set)
        holders << root + QStringLiteral("/Set%1").arg(set);
    ASSERT_EQ(holders.size(), 50);
    for (const QString& folder : std::as_const(holders))
        ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < 500; ++i) {
        const QString folder = holders.at(i % holders.size()) + QLatin1Char('/');
        QString extension = QLatin1String(kyScanExtensions[i % 21]);
        if (i % 3 == 0)
            extension = extension.toUpper();
        else if (i % 3 == 1)
            extension[0] = extension[0].toUpper();
        QString name;
        switch (i % 10) {
        case 6:
            name = QStringLiteral(".hidden%1.%2").arg(i).arg(extension);
            break;
        case 7:
            name = QStringLiteral("picture%1.%2").arg(i).arg(i % 2 ? QStringLiteral("png") : QStringLiteral("obj"));
            break;
        case 8:
            name = i % 20 == 8 ? QStringLiteral("pack%1.tar.%2").arg(i).arg(extension) : QStringLiteral("readme%1").arg(i);
            break;
        default:
            name = QStringLiteral("item%1.%2").arg(i).arg(extension);
        }
        ASSERT_TRUE(KyTestHome::writeFile(folder + name, QByteArray::number(i)));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(root + QStringLiteral("/Set1/linked")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("/Set0/part0/item0.KAV")).constData(),
                        QFile::encodeName(root + QStringLiteral("/Set2/shortcut.cr2")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("/Set3")).constData(),
                        QFile::encodeName(root + QStringLiteral("/Set3/part0/loop")).constData()),
              0);
}

} // namespace

TEST(KavStudioContent, TheDatabaseSearchOfARunRecordsWhatFindListsOfTheLibrary)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("catalogue"));
    const QString root = home + QStringLiteral("/library");
    const QString outside = home + QStringLiteral("/elsewhere");
    kyMakeLibrary(root, outside);
    if (HasFatalFailure())
        return;
    // The store list gives "Unassigned", under which the folders' categories are made.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/Categories.txt"), "1\tT\tRoot\t1\n"));
    const QString script = home + QStringLiteral("/scan.ks");
    ASSERT_TRUE(KyTestHome::writeFile(
        script, QStringLiteral("var content = App.getContentMgr();\n"
                               "content.removeAllContentDirectories();\n"
                               "content.removeAllImportDirectories();\n"
                               "content.removeAllPoserDirectories();\n"
                               "content.addContentDirectory(%1);\n"
                               "content.setUseDatabaseSearch(true);\n"
                               "App.log('content search while running ' + App.isRunning());\n"
                               "App.log('content search returned ' + content.doContentSearch());\n"
                               "App.quit();\n")
                    .arg(KyApp::scriptLiteral(root))
                    .toUtf8()));
    // A script named on the command line is opened once the program runs.
    const KyProgramRun run = KyTestProgram::run(
        home, {script}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=1")}, 120000);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("content search while running true"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("content search returned true"))) << run.log.toStdString();
    // A first run makes its database without a word of the tables it did not have yet.
    const QStringList reports = lines.filter(QStringLiteral("DB_ERROR"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    // The question was put, and answered by the run's answers rather than shown.
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QStringLiteral("Dialog \"Scan for Content\""));
    })) << run.log.toStdString();

    const QString file = home + QStringLiteral("/resources/Content");
    const QString stored = kyShell(QStringLiteral("sqlite3 \"$1\" 'SELECT path || filename FROM Content' | LC_ALL=C sort"), {file});
    QString names;
    for (const char* extension : kyScanExtensions)
        names += QStringLiteral("%1-iname '*.%2' ").arg(names.isEmpty() ? QString() : QStringLiteral("-o ")).arg(QLatin1String(extension));
    // Dot folders and links are not walked; of the runtime tree only its library folders are.
    const QString listed = kyShell(
        QStringLiteral("{ find \"$1\" \\( -type d -name '.*' -prune \\) -o \\( -path \"$1/Poser/Runtime\" -prune \\) "
                       "-o \\( -type f \\( %1\\) -print \\);"
                       " for l in Character pose PROPS; do find \"$1/Poser/Runtime/Libraries/$l\" "
                       "\\( -type d -name '.*' -prune \\) -o \\( -type f \\( %1\\) -print \\); done; } | LC_ALL=C sort")
            .arg(names),
        {root});
    const QStringList expected = KyTestProgram::lines(listed.trimmed());
    ASSERT_GT(expected.size(), 250) << listed.toStdString();
    for (const char* path : {"/Poser/Runtime/Libraries/pose/.hidden36.LTZ", "/Poser/Runtime/Libraries/Character/item35.crz",
                             "/Set1/part2/.hidden6.LT2",
                             "/Set2/part0/pack8.tar.pp2", "/Set0/part3/item3.PZ3"})
        EXPECT_TRUE(expected.contains(root + QLatin1String(path))) << path;
    EXPECT_EQ(stored, listed);

    // Every row is linked to its folder's category, and the finished first scan ends the first run.
    EXPECT_EQ(kyShell(QStringLiteral("sqlite3 \"$1\" 'SELECT COUNT(*) FROM Content WHERE id NOT IN (SELECT contentIndex "
                                     "FROM CategoriesContent)'"),
                      {file})
                  .trimmed(),
              QStringLiteral("0"));
    const QStringList settings = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(settings.contains(QStringLiteral("ContentManager/FirstRun=false"))) << settings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("ContentManager/DontShowDoScanDlg=false")))
        << settings.join(QLatin1Char('\n')).toStdString();
}

TEST(KavStudioContent, ADamagedDatabaseGivesWayToANewOneAndTheUserIsTold)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("damaged"));
    const QString root = home + QStringLiteral("/library");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(KyTestHome::writeFile(root + QStringLiteral("/ball.pp2"), "prop ball\n"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/Categories.txt"), "1\tT\tRoot\t1\n"));
    // Random bytes where the database should be.
    QByteArray damaged(8192, '\0');
    for (qsizetype i = 0; i < damaged.size(); ++i)
        damaged[i] = char((i * 7919 + 13) % 251);
    const QString file = home + QStringLiteral("/resources/Content");
    ASSERT_TRUE(KyTestHome::writeFile(file, damaged));
    const QString script = home + QStringLiteral("/scan.ks");
    ASSERT_TRUE(KyTestHome::writeFile(
        script, QStringLiteral("var content = App.getContentMgr();\n"
                               "content.removeAllContentDirectories();\n"
                               "content.removeAllImportDirectories();\n"
                               "content.removeAllPoserDirectories();\n"
                               "content.addContentDirectory(%1);\n"
                               "content.setUseDatabaseSearch(true);\n"
                               "App.log('content search returned ' + content.doContentSearch());\n"
                               "App.quit();\n")
                    .arg(KyApp::scriptLiteral(root))
                    .toUtf8()));
    // The scan's question is answered with Yes; the scan opens the database, whose box is
    // answered with OK.
    const KyProgramRun run = KyTestProgram::run(
        home, {script}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=1\n0")}, 120000);
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("Message box \"Content Database\": The content database %1 cannot be read (file "
                                              "is not a database). A new, empty database takes its place; the damaged file "
                                              "is kept as %1.damaged.")
                                   .arg(file)))
        << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("content search returned true"))) << run.log.toStdString();
    // The new database holds the store categories and the scanned file; the damaged bytes are kept.
    EXPECT_EQ(kyShell(QStringLiteral("sqlite3 \"$1\" 'SELECT name FROM Categories ORDER BY [index]'"), {file}),
              QStringLiteral("Unassigned\nRoot\nlibrary\n"));
    EXPECT_EQ(kyShell(QStringLiteral("sqlite3 \"$1\" 'SELECT filename FROM Content'"), {file}), QStringLiteral("ball.pp2\n"));
    EXPECT_EQ(KyTestHome::readFile(file + QStringLiteral(".damaged")), damaged);
}
