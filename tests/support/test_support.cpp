// The test home itself: each test process runs inside a private home and settings location.
#include "kytesthome.h"

#include "base/kymemory.h"
#include "kymessagecatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <unistd.h>

TEST(TestHome, ProgramRunsFromItsOwnHome)
{
    const QString home = KyTestHome::path();
    ASSERT_FALSE(home.isEmpty());
    char exe[4096];
    // readlink adds no terminating zero, so one byte of the buffer is held back for it. A failed
    // call returns -1, and the assertion then ends the test before exe[n] could write in front of
    // the array.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(exe)).absolutePath(), home);
    for (const QString& folder : KyTestHome::layoutFolders())
        EXPECT_TRUE(QFileInfo(home + QLatin1Char('/') + folder).isDir()) << folder.toStdString();
    // Every KavStudio the suite starts keeps the start-up wizard's two questions to itself.
    const QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("Wizard/DontShowStartupWizardDlg")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("Wizard/DontShowNewContentDlg")).toBool());
}

TEST(TestHome, SettingsAndUserHomeStayInside)
{
    const QString home = KyTestHome::path();
    EXPECT_TRUE(KyTestHome::configPath().startsWith(home + QLatin1Char('/')));
    EXPECT_TRUE(QDir::homePath().startsWith(home + QLatin1Char('/')));
    {
        // The inner block ends the life of this object before the file is looked for. The
        // QSettings destructor writes out pending values, whereas setValue alone may leave them in
        // memory for a while.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KAV"),
                           QStringLiteral("Studio"));
        settings.setValue(QStringLiteral("Probe"), 7);
    }
    EXPECT_TRUE(QFileInfo::exists(KyTestHome::settingsFile()));
}

TEST(CoreAllocator, BlocksCrossTheLibraryBoundary)
{
    auto* block = static_cast<unsigned char*>(kyMalloc(4096));
    ASSERT_NE(block, nullptr);
    // The stored values wrap at 256, so index 4095, which is 15 * 256 + 255, holds 255. The loop
    // touches the block to its last byte.
    for (int i = 0; i < 4096; ++i)
        block[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(block[4095], 255);
    kyFree(block);
    kyFree(nullptr);
}

TEST(MessageCatcher, RecordsWarningsAndDebugsApart)
{
    KyMessageCatcher catcher;
    // The three levels fall into two lists: the critical message joins the warnings in order of
    // arrival, and the debug message stays out of them.
    qWarning("first %d", 1);
    qDebug("second");
    qCritical("third");
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("first 1"), QStringLiteral("third")}));
    EXPECT_EQ(catcher.debugs(), QStringList({QStringLiteral("second")}));
    catcher.clear();
    EXPECT_TRUE(catcher.isEmpty());
}

TEST(TestHarness, EveryVariableOfTheEnvironmentArrives)
{
    // Given to this program's tests as two variables; a harness that kept only the first, or
    // none, fails here.
    EXPECT_EQ(qEnvironmentVariable("KY_TEST_FIRST"), QStringLiteral("first"));
    EXPECT_EQ(qEnvironmentVariable("KY_TEST_SECOND"), QStringLiteral("second"));
}
