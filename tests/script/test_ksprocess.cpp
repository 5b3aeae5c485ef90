// The script's child processes: started from their program and argument list with no shell
// between, their streams, signals, environment, working folder and end.
#include "kyscriptbindingtest.h"

#include "general/kyscriptengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>

namespace {

// What scripts report back: the texts handed to record, in order.
class KyProcessTestReport : public QObject
{
    Q_OBJECT
public:
    QStringList lines;

public slots:
    void record(const QString& text) { lines.append(text); }
};

class KsProcessBinding : public KyScriptBindingTest
{
protected:
    void SetUp() override
    {
        // The base brings up the core first; kyScriptEngine is used right after.
        KyScriptBindingTest::SetUp();
        // Scripts call the object by this name, so it is set before the object is handed to the
        // engine.
        report.setObjectName(QStringLiteral("Report"));
        kyScriptEngine->addObject(&report);
    }

    // Runs code that returns the process object, keeps it while the loop turns until count lines
    // have been reported, and gives them.
    QStringList waitForReport(const QString& code, int count = 1)
    {
        // The lines are not cleared here: count includes earlier reports, so a case that calls
        // this twice has to empty them in between. Holding the result in kept stops the collector
        // from taking the process while its signals are still awaited.
        kept = run(code);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return report.lines.size() >= count; }, 20000))
            << report.lines.join('|').toStdString();
        return report.lines;
    }

    KyProcessTestReport report;
    QJSValue kept;
};

} // namespace

TEST_F(KsProcessBinding, ItIsMadeFromAProgramOrTheStringsOfAListAndNothingElse)
{
    // Only the strings of a list are kept, so 5 and {} drop out and echo|hi remains. A plain text
    // becomes one argument, its space included.
    const QJSValue answer = run(QStringLiteral(
        "return [new KyProcess([5, 'echo', {}, 'hi']).arguments.join('|'), new KyProcess('/bin/echo hi').arguments.join('|'),"
        "        new KyProcess().arguments.length, typeof Process, KyProcess.Stdout, KyProcess.DupStderr,"
        "        new KyProcess('x').communication];"));
    EXPECT_EQ(answer.property(0).toString(), QStringLiteral("echo|hi"));
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral("/bin/echo hi"));
    EXPECT_EQ(answer.property(2).toInt(), 0);
    EXPECT_EQ(answer.property(3).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(answer.property(4).toInt(), 2);
    EXPECT_EQ(answer.property(5).toInt(), 8);
    // The default is 7, which contains the 2 of Stdout but not the 8 of DupStderr.
    EXPECT_EQ(answer.property(6).toInt(), 1 | 2 | 4);
    // A list without strings is refused like an empty one, so [1, {}] fails although it has two
    // items.
    const struct
    {
        const char* code;
        const char* error;
    } refused[] = {
        {"new KyProcess([]);", "TypeError: KyProcess could not be created"},
        {"new KyProcess([1, {}]);", "TypeError: KyProcess could not be created"},
        {"new KyProcess(5);", "TypeError: KyProcess could not be created"},
        {"new KyProcess('a', 'b');", "TypeError: KyProcess could not be created"},
        {"new Process('echo');", "ReferenceError: Process is not defined"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(runError(QLatin1String(r.code)), QLatin1String(r.error)) << r.code;
}

TEST_F(KsProcessBinding, AStartedChildsOutputArrivesAndItsEndIsReported)
{
    // The start line is recorded while the script still runs, before the loop can deliver the
    // exit, so it comes first. The output is gathered piece by piece and has to be complete when
    // processExited arrives.
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess(['echo', 'hi']); var out = '';"
        "p.readyReadStdout.connect(function() { out += p.readStdout(); });"
        "p.processExited.connect(function() { Report.record([out, p.normalExit, p.exitStatus, p.running].join('|')); });"
        "var started = p.start(); Report.record('started ' + started + ' ' + p.running); return p;"), 2);
    EXPECT_EQ(lines, (QStringList{"started true true", "hi\n|true|0|false"}));
}

TEST_F(KsProcessBinding, AnExitCodeAndAnEndBySignalAreTheExitFacts)
{
    // Each exit handler starts the next child, which fixes the order of the three lines. The
    // sleeps last 30 seconds against a wait of 20, so only the signals can end them in time. All
    // three objects are returned to keep them alive.
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess(['/bin/sh', '-c', 'exit 3']);"
        "p.processExited.connect(function() { Report.record('code ' + p.normalExit + ' ' + p.exitStatus);"
        "    q.start(); q.tryTerminate(); });"
        "var q = new KyProcess(['sleep', '30']);"
        "q.processExited.connect(function() { Report.record('terminated ' + q.normalExit + ' ' + q.running);"
        "    k.start(); k.kill(); });"
        "var k = new KyProcess(['sleep', '30']);"
        "k.processExited.connect(function() { Report.record('killed ' + k.normalExit); });"
        "p.start(); return [p, q, k];"), 3);
    EXPECT_EQ(lines, (QStringList{"code true 3", "terminated false false", "killed false"}));
}

TEST_F(KsProcessBinding, ALaunchFeedsStandardInputAndSaysWhenItIsWritten)
{
    // cat ends when its input closes, so the second line also shows that launch closes it after
    // writing. The accented letter checks that text survives the way to bytes and back.
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess('cat'); var out = '';"
        "p.launchFinished.connect(function() { Report.record('fed'); });"
        "p.readyReadStdout.connect(function() { out += p.readStdout(); });"
        "p.processExited.connect(function() { Report.record(out); });"
        "p.launch('abc\\u00e9'); return p;"), 2);
    EXPECT_EQ(lines, (QStringList{"fed", "abc\u00e9"}));
}

TEST_F(KsProcessBinding, WritingToStandardInputIsReportedAndClosingItEndsTheChild)
{
    // The input is closed straight after the write, yet both lines must still arrive. They are
    // read only after the exit, with \r\n and \n both removed. The number of write signals is not
    // fixed, so the script reports only whether there was one.
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess('cat'); var wrote = 0;"
        "p.wroteToStdin.connect(function() { ++wrote; });"
        "p.processExited.connect(function() {"
        "    var lines = []; while (p.canReadLineStdout()) lines.push(p.readLineStdout());"
        "    Report.record(lines.join('|') + ' ' + (wrote > 0) + ' ' + p.canReadLineStdout()); });"
        "p.start(); p.writeToStdin('one\\r\\ntwo\\n'); p.closeStdin(); return p;"));
    EXPECT_EQ(lines, QStringList{"one|two true false"});
}

TEST_F(KsProcessBinding, TheCommunicationFlagsChooseTheStreamsThatAreRead)
{
    // The first case assigns the default back to itself. With DupStderr the error text joins
    // standard output, and the pause in the child keeps "out" ahead of "err" there.
    const struct
    {
        const char* flags;
        const char* expected;
    } cases[] = {
        {"p.communication", "out\n|err\n"},
        {"KyProcess.Stdout", "out\n|"},
        {"KyProcess.Stderr", "|err\n"},
        {"KyProcess.Stdout | KyProcess.DupStderr", "out\nerr\n|"},
    };
    for (const auto& c : cases) {
        // Without this the line of the previous round would already satisfy the wait.
        report.lines.clear();
        const QStringList lines = waitForReport(QStringLiteral(
            "var p = new KyProcess(['/bin/sh', '-c', 'echo out; sleep 0.1; echo err >&2']);"
            "p.communication = %1;"
            "p.processExited.connect(function() { Report.record(p.readStdout() + '|' + p.readStderr()); });"
            "p.start(); return p;").arg(QLatin1String(c.flags)));
        EXPECT_EQ(lines, QStringList{QLatin1String(c.expected)}) << c.flags;
    }
}

TEST_F(KsProcessBinding, TheWorkingFolderReadsBackCanonicalAndTheChildRunsThere)
{
    // The path given below is a/../b, which can only be resolved through an existing a.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b"))));
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess('pwd'); p.workingDirectory = %1;"
        "Report.record(p.workingDirectory);"
        "p.processExited.connect(function() { Report.record(p.readStdout()); });"
        "p.start(); return p;").arg(lit(work + QStringLiteral("/a/../b"))), 2);
    // The canonical form also resolves links above the work folder, as the property has to.
    const QString b = QFileInfo(path(QStringLiteral("b"))).canonicalFilePath();
    EXPECT_EQ(lines, (QStringList{b, b + QLatin1Char('\n')}));
}

TEST_F(KsProcessBinding, AnEnvironmentListIsTheChildsWholeEnvironment)
{
    // Set in this process, so a child inherits it unless it gets a list. The first child prints
    // K=v alone; the second is started without a list and still sees the variable.
    qputenv("KY_PROCESS_TEST_INHERITED", "inherited");
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess('/usr/bin/env');"
        "p.processExited.connect(function() { Report.record(p.readStdout());"
        "    q.start(); });"
        "var q = new KyProcess(['/bin/sh', '-c', 'echo $KY_PROCESS_TEST_INHERITED']);"
        "q.processExited.connect(function() { Report.record(q.readStdout()); });"
        "p.start(['K=v']); return [p, q];"), 2);
    EXPECT_EQ(lines, (QStringList{"K=v\n", "inherited\n"}));
    // A missing program, through start and through launch, and an empty argument list all answer
    // false and throw nothing.
    const QJSValue missing = run(QStringLiteral(
        "return [new KyProcess(%1).start(), new KyProcess([%1, 'x']).launch('x'), new KyProcess().start()];")
                                     .arg(litPath(QStringLiteral("no-such-program"))));
    EXPECT_FALSE(missing.property(0).toBool());
    EXPECT_FALSE(missing.property(1).toBool());
    EXPECT_FALSE(missing.property(2).toBool());
}

TEST_F(KsProcessBinding, ArgumentsReachTheChildWholeAndNoShellReadsThem)
{
    // A shell reading the arguments would run the touch and create this file; it would also
    // replace $(id) and `id`, which must come out as written.
    const QString pwned = path(QStringLiteral("pwned"));
    const QStringList lines = waitForReport(QStringLiteral(
        "var p = new KyProcess(['/bin/echo', %1, '$(id)', 'x y', '`id`', '\"q\" | cat && ls\\nnext']);"
        "p.processExited.connect(function() { Report.record(p.readStdout()); });"
        "p.start(); return p;").arg(lit(QStringLiteral("a; touch ") + pwned)));
    EXPECT_EQ(lines, QStringList{QStringLiteral("a; touch ") + pwned + QStringLiteral(" $(id) x y `id` \"q\" | cat && ls\nnext\n")});
    EXPECT_FALSE(QFile::exists(pwned));
    // One text is one program name, spaces and all.
    const QJSValue whole = run(QStringLiteral("var p = new KyProcess(%1); return [p.start(), p.running];")
                                   .arg(lit(QStringLiteral("/bin/touch ") + pwned)));
    EXPECT_FALSE(whole.property(0).toBool());
    EXPECT_FALSE(whole.property(1).toBool());
    // Leaves time for a child that was started despite the false answer to create the file.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(pwned));
    // A list set later starts its first item as the program.
    report.lines.clear();
    const QStringList later = waitForReport(QStringLiteral(
        "var p = new KyProcess(); p.arguments = ['/bin/echo', 'set later'];"
        "p.processExited.connect(function() { Report.record(p.readStdout()); });"
        "p.start(); return p;"));
    EXPECT_EQ(later, QStringList{"set later\n"});
}

TEST_F(KsProcessBinding, AChildRunsOnWhenTheScriptLetsGoOfItsObject)
{
    const QString done = path(QStringLiteral("done"));
    QPointer<QObject> object;
    {
        // The child gets the path as $0. Its 200000 bytes are more than a Linux pipe holds by
        // default (64 KiB), so if the pipe stayed open with nobody reading, the child would block
        // before the touch. The half second keeps it running past the collection below. The value
        // lives in this inner block, so nothing holds the object afterwards.
        const QJSValue process = run(QStringLiteral(
            "var p = new KyProcess(['/bin/sh', '-c', 'sleep 0.5; yes | head -c 200000; touch \"$0\"', %1]);"
            "p.start(); return p;").arg(lit(done)));
        object = process.toQObject();
        ASSERT_FALSE(object.isNull());
    }
    kyScriptEngine->getInterpreter()->collectGarbage();
    // The collector may leave the object to a deferred deletion, which is delivered here rather
    // than by an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(object.isNull()) << "the script's object is gone";
    // The file is still absent, so the object went while the child was at work and not after its
    // end.
    EXPECT_FALSE(QFile::exists(done));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return QFile::exists(done); }, 20000)) << "the child ran to its end";
}

#include "test_ksprocess.moc"
