// The log: the buffer and its flushing, the message signals, messages from other threads and the
// trimming at exit.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

// Drives a KyApp through KyAppTestCore inside the test process and compares what log, debug and
// warning put into the log file with what they signal. Most tests call init, empty the buffer with
// flushLogBuffer so that start-up lines do not count, log something, and read the file at
// KyAppTest::logPath back to see whether the text went out at once, later or not at all. Handlers
// that fill local lists are disconnected, or the core is destroyed, before those lists end. The
// trimming belongs to the exit, so its result is read after destroy.
TEST(KyAppLog, BufferIsWrittenOnlyWhenItHoldsMoreThan512Characters)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    const qint64 start = QFileInfo(KyAppTest::logPath()).size();
    // Nothing is waiting right after a flush, and flushLogBuffer says so by returning false.
    EXPECT_FALSE(core->flushLogBuffer());

    // 511 characters and the line end make 512, which is the limit and not yet over it.
    core->log(QString(511, QLatin1Char('x')));
    EXPECT_EQ(QFileInfo(KyAppTest::logPath()).size(), start) << "512 characters are kept";
    // An empty message still adds its line end, the 513th character, so the whole buffer goes out:
    // 512 + 1 = 513 bytes.
    core->log(QString());
    EXPECT_EQ(QFileInfo(KyAppTest::logPath()).size(), start + 513) << "the 513th writes them";
    EXPECT_FALSE(core->flushLogBuffer());
}

TEST(KyAppLog, WarningsAndFailuresAreWrittenThroughAndOtherLinesWait)
{
    struct Case
    {
        void (KyApp::*call)(const QString&);
        const char* text;
        const char* line;
        // True when the line must be in the file as soon as the call returns, false when it must
        // still be waiting.
        bool atOnce;
    };
    // The telling words may open the line, as in "Error loading file a.kav", or follow a tab and a
    // file name, as in "\ta.dll failed to load". "Scene loaded" goes through the same log call and
    // has to wait.
    const Case cases[] = {
        {&KyApp::warning, "w1", "WARNING: w1", true},
        {&KyApp::log, "Error loading file a.kav", "Error loading file a.kav", true},
        {&KyApp::log, "\ta.dll failed to load", "\ta.dll failed to load", true},
        {&KyApp::log, "Unable to write startup script file", "Unable to write startup script file", true},
        {&KyApp::log, "Unhandled exception: x. KAV Studio must now shut down.",
         "Unhandled exception: x. KAV Studio must now shut down.", true},
        {&KyApp::log, "Scene loaded", "Scene loaded", false},
        {&KyApp::debug, "d1", "DEBUG: d1", false},
    };
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Writes out what the case before left waiting, so the short text of this one cannot reach
        // the file because of the buffer's size.
        core->flushLogBuffer();
        (core.app().*c.call)(QString::fromLatin1(c.text));
        EXPECT_EQ(KyAppTest::logLines().contains(QLatin1String(c.line)), c.atOnce);
    }
    core.destroy();
}

TEST(KyAppLog, AQuietLineReachesTheFileWithinASecond)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString line = QStringLiteral("a quiet line");

    // While the event loop runs, the timer writes it.
    core->flushLogBuffer();
    core->log(line);
    EXPECT_FALSE(KyAppTest::logLines().contains(line)) << "small lines are still gathered";
    EXPECT_TRUE(KyAppTest::waitFor([&] { return KyAppTest::logLines().contains(line); }, 1500));

    // While the loop is held, the next line takes the waiting one along.
    const QString next = QStringLiteral("the next quiet line");
    core->log(line + QStringLiteral(" again"));
    // msleep holds this thread without running the event loop, so no timer can fire, and 1100 ms
    // makes the waiting line older than a second.
    QThread::msleep(1100);
    core->log(next);
    EXPECT_TRUE(KyAppTest::logLines().contains(line + QStringLiteral(" again")));
    EXPECT_TRUE(KyAppTest::logLines().contains(next));

    // A line of another thread sets the timer through the GUI thread.
    const QString threaded = QStringLiteral("a line of another thread");
    core->flushLogBuffer();
    std::thread worker([&] { core->log(threaded); });
    // After join the line is surely logged, while the loop of this thread has not run since, so
    // the file cannot have it yet.
    worker.join();
    EXPECT_FALSE(KyAppTest::logLines().contains(threaded));
    EXPECT_TRUE(KyAppTest::waitFor([&] { return KyAppTest::logLines().contains(threaded); }, 1500));
    core.destroy();
}

TEST(KyAppLog, DebugAndWarningPrefixTheLineAndSignalTheBareMessage)
{
    struct Case
    {
        void (KyApp::*call)(const QString&);
        const char* line;
        // True for debug only; warning and log are told apart further down by comparing the member
        // pointer.
        bool debugSignal;
    };
    const Case cases[] = {
        {&KyApp::debug, "DEBUG: x", true},
        {&KyApp::warning, "WARNING: x", false},
        {&KyApp::log, "x", false},
    };
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    for (const Case& c : cases) {
        QStringList debugs;
        QStringList warnings;
        auto a = QObject::connect(&core.app(), &KyApp::debugMsg, [&](const QString& m) { debugs << m; });
        auto b = QObject::connect(&core.app(), &KyApp::warningMsg, [&](const QString& m) { warnings << m; });
        (core.app().*c.call)(QStringLiteral("x"));
        // The handlers refer to lists that end with this turn of the loop, so they must go before
        // another case can signal.
        QObject::disconnect(a);
        QObject::disconnect(b);
        core->flushLogBuffer();
        EXPECT_EQ(KyAppTest::logLines().last(), QLatin1String(c.line));
        const bool isLog = c.call == &KyApp::log;
        EXPECT_EQ(debugs, c.debugSignal ? QStringList{QStringLiteral("x")} : QStringList()) << c.line;
        EXPECT_EQ(warnings, !c.debugSignal && !isLog ? QStringList{QStringLiteral("x")} : QStringList()) << c.line;
    }
}

// Once init has run, Qt's own message functions end up in the log too: qDebug and qInfo as debug
// lines, qWarning and qCritical as warnings.
TEST(KyAppLog, ToolkitMessagesTakeTheDebugAndWarningRoads)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QStringList debugs;
    QStringList warnings;
    QObject::connect(&core.app(), &KyApp::debugMsg, [&](const QString& m) { debugs << m; });
    QObject::connect(&core.app(), &KyApp::warningMsg, [&](const QString& m) { warnings << m; });
    qDebug("d1");
    qInfo("i1");
    qWarning("w1");
    qCritical("c1");
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // Start-up logs lines of its own first, so only the last four, one for each message, are
    // compared.
    const QStringList tail = lines.mid(lines.size() - 4);
    EXPECT_EQ(tail, QStringList({QStringLiteral("DEBUG: d1"), QStringLiteral("DEBUG: i1"),
                                 QStringLiteral("WARNING: w1"), QStringLiteral("WARNING: c1")}));
    EXPECT_EQ(debugs, QStringList({QStringLiteral("d1"), QStringLiteral("i1")}));
    EXPECT_EQ(warnings, QStringList({QStringLiteral("w1"), QStringLiteral("c1")}));
    // Shut down while the lists the handlers fill still exist.
    core.destroy();
}

TEST(KyAppLog, WarningBeforeInitReachesOnlyStandardError)
{
    KyAppTestCore core;
    testing::internal::CaptureStderr();
    qWarning("said before init");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("WARNING: said before init\n"), std::string::npos) << err;
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    EXPECT_FALSE(KyAppTest::readLog().contains(QStringLiteral("said before init")));
}

TEST(KyAppLog, WarningsOfManyThreadsArriveWhole)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QList<Qt::HANDLE> signalThreads;
    // A lambda connected without a receiver object runs on the thread that emits the signal, so
    // the id noted here is that thread's.
    QObject::connect(&core.app(), &KyApp::warningMsg, [&](const QString&) {
        // An id is added only when it differs from the one before, so 80000 signals on one thread
        // leave a single entry.
        if (signalThreads.isEmpty() || signalThreads.last() != QThread::currentThreadId())
            signalThreads << QThread::currentThreadId();
    });
    const int threads = 8;
    const int perThread = 10000;
    // Standard error would get 80000 lines; it is not what this test reads.
    testing::internal::CaptureStderr();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t]() {
            for (int i = 0; i < perThread; ++i)
                qWarning("worker %d line %d of the warning flood", t, i);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // No event loop runs in this test, so whatever the workers posted to the GUI thread is
    // delivered by hand before signalThreads is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    testing::internal::GetCapturedStderr();
    core->flushLogBuffer();

    // Anchored at both ends, so that two messages run together or one broken in the middle do not
    // match.
    const QRegularExpression whole(QStringLiteral("^WARNING: worker [0-7] line [0-9]+ of the warning flood$"));
    int count = 0;
    for (const QString& line : KyAppTest::logLines()) {
        if (line.contains(QLatin1String("warning flood"))) {
            EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
            ++count;
        }
    }
    EXPECT_EQ(count, threads * perThread);
    EXPECT_EQ(signalThreads, QList<Qt::HANDLE>{QThread::currentThreadId()}) << "signals come on the GUI thread";
    core.destroy();
}

TEST(KyAppLog, LogThatCannotBeWrittenKeepsTheBufferAndTheRunGoesOn)
{
    // A folder where the file should be: no one can open it for writing.
    ASSERT_TRUE(QDir().mkpath(KyAppTest::logPath()));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // 2000 characters are over the 512 limit, so log already tries to write by itself, before
    // flushLogBuffer is called.
    const QString first(2000, QLatin1Char('y'));
    core->log(first);
    // False has two meanings: nothing was waiting, as in the first test, or the waiting text could
    // not be written, as here.
    EXPECT_FALSE(core->flushLogBuffer());
    EXPECT_FALSE(core->getTempFilename().isEmpty());
    core->log(QStringLiteral("after the failed flush"));
    EXPECT_TRUE(QFileInfo(KyAppTest::logPath()).isDir());

    // Once the file can be written, everything gathered since the start reaches it, in order.
    ASSERT_TRUE(QDir(KyAppTest::logPath()).removeRecursively());
    EXPECT_TRUE(core->flushLogBuffer());
    const QStringList lines = KyAppTest::logLines();
    const qsizetype start = KyAppTest::findLine(lines, QStringLiteral("KAV Studio Raw Version: 33554448"));
    EXPECT_GE(start, 0) << "the start-up block was kept";
    // Each search starts from the line found before, so the indexes prove the order as well as the
    // presence.
    const qsizetype at = KyAppTest::findLine(lines, first, start);
    EXPECT_GT(at, start);
    EXPECT_EQ(KyAppTest::findLine(lines, QStringLiteral("after the failed flush"), at), at + 1);
    EXPECT_FALSE(core->flushLogBuffer()) << "nothing is left to write";
    core.destroy();
    EXPECT_EQ(KyAppTest::logLines().count(first), 1) << "written once";
}

TEST(KyAppLog, LinesWrittenThroughWhileTheDiskRefusesThemArriveLater)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core->flushLogBuffer();
    {
        // The file opens, but nothing reaches it.
        const KyAppWritesFail refused;
        // Both lines are of the kind written through at once, so each makes an attempt of its own
        // while the refusal lasts.
        core->warning(QStringLiteral("refused at first"));
        core->log(QStringLiteral("Error: also refused"));
        EXPECT_FALSE(core->flushLogBuffer());
    }
    EXPECT_FALSE(KyAppTest::readLog().contains(QStringLiteral("refused at first")));
    // No flush is called: writing this warning has to take the two held lines along, ahead of
    // itself.
    core->warning(QStringLiteral("after the refusal"));
    const QStringList lines = KyAppTest::logLines();
    const qsizetype at = KyAppTest::findLine(lines, QStringLiteral("WARNING: refused at first"));
    ASSERT_GE(at, 0) << "the text is kept until it is written";
    EXPECT_EQ(lines.mid(at), (QStringList{QStringLiteral("WARNING: refused at first"), QStringLiteral("Error: also refused"),
                                          QStringLiteral("WARNING: after the refusal")}));
    core.destroy();
}

namespace {

// A log of earlier runs, exactly 300000 bytes, in which the line that covers each given distance
// from the end is made a line holding only "~".
QByteArray kyAppLogOldRuns(const QList<int>& tildeLinesFromEnd, bool tildeInsideLines)
{
    QByteArray log;
    for (int n = 0; log.size() < 300000; ++n) {
        QByteArray line = "old run line " + QByteArray::number(n);
        if (tildeInsideLines && n % 50 == 0)
            line += " saved ~/scene.kav and ~";
        log += line + '\n';
    }
    // The last line may overshoot, so the text is cut to 299999 bytes and closed with a line end,
    // 300000 in all.
    log.truncate(300000 - 1);
    log += '\n';
    for (int distance : tildeLinesFromEnd) {
        const qsizetype start = log.lastIndexOf('\n', log.size() - distance) + 1;
        const qsizetype length = log.indexOf('\n', start) - start;
        log.replace(start, length, "~\n" + QByteArray(length - 2, 'z'));
    }
    return log;
}

} // namespace

TEST(KyAppLog, TrimmingAtExitCutsAfterTheFirstTildeLineOfTheLast262144Bytes)
{
    struct Case
    {
        const char* name;
        QList<int> tildeLines;
        bool tildeInsideLines;
        bool cut;
    };
    // The marker 290000 bytes from the end lies outside the window of 262144, and the new run only
    // pushes it further away. 200000 and 100000 both lie inside, and the cut belongs at the first
    // of them, the one farther from the end.
    const Case cases[] = {
        {"no marker line", {}, true, false},
        {"marker beyond the window only", {290000}, false, false},
        {"markers in the window", {200000, 100000}, true, true},
    };
    for (const Case& c : cases) {
        const QByteArray old = kyAppLogOldRuns(c.tildeLines, c.tildeInsideLines);
        ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::logPath(), old)) << c.name;
        struct stat before;
        ASSERT_EQ(stat(QFile::encodeName(KyAppTest::logPath()).constData(), &before), 0);
        {
            KyAppTestCore core;
            ASSERT_TRUE(core.init());
            core->log(QStringLiteral("this run"));
            core.destroy();
        }
        const QByteArray after = KyTestHome::readFile(KyAppTest::logPath());
        ASSERT_TRUE(after.endsWith("\n~\n")) << c.name;
        // The banner written when this run started divides what was kept of the earlier runs from
        // the new text.
        const qsizetype runStart = after.indexOf("+++++++++++++++ KAV Studio");
        ASSERT_GE(runStart, 0) << c.name;
        const QByteArray kept = after.left(runStart);
        if (!c.cut) {
            EXPECT_EQ(kept, old) << c.name << ": the earlier runs stay byte for byte";
        } else {
            // The first line that holds only "~" within the last 262144 bytes of the log as it
            // was before trimming.
            const QByteArray whole = old + after.mid(runStart);
            // 0x40000 is 262144. The old runs alone are 300000 bytes, so windowStart is at least
            // 37856 and cannot be negative.
            const qsizetype windowStart = whole.size() - 0x40000;
            // The search text begins with the line end before the marker, so starting one byte
            // early lets a marker count that stands exactly at windowStart.
            qsizetype marker = whole.indexOf("\n~\n", windowStart - 1);
            ASSERT_GE(marker, 0);
            // The 3 skips that line end, the "~" and the line end after it, so the kept log begins
            // with the line after the marker.
            EXPECT_EQ(after, whole.mid(marker + 3)) << c.name;
            struct stat trimmed;
            ASSERT_EQ(stat(QFile::encodeName(KyAppTest::logPath()).constData(), &trimmed), 0);
            EXPECT_NE(trimmed.st_ino, before.st_ino) << "the trimmed log replaced the old one by rename";
        }
        QFile::remove(KyAppTest::logPath());
    }
}
