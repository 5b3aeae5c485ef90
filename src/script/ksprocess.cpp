/*
 * Runs a child through one QProcess and passes its signals on to the script. The start and launch
 * slots all lead to run(), which applies the stream flags and the environment, starts the child
 * and, for a launch, writes the buffer. The bytesWritten handler counts that buffer down and
 * closes standard input when it is through. Text and bytes are converted by KyScriptText in both
 * directions. The destructor hands a child that still runs over to the application.
 */
#include "script/ksprocess.h"

#include "script/kyscripttext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <new>

namespace {

// How long a start may take to tell whether the program runs.
constexpr int kyProcessStartMs = 30000;

} // namespace

struct KsProcess::Private
{
    std::unique_ptr<QProcess> process;
    int communication = Stdin | Stdout | Stderr;
    // Bytes of a launch's buffer not yet written.
    qint64 launchLeft = 0;
    bool warned = false;
};

namespace {

std::unique_ptr<QProcess> kyProcessMake()
{
    // The nothrow form gives null instead of std::bad_alloc, so the failure can be thrown as a
    // QString.
    std::unique_ptr<QProcess> process(new (std::nothrow) QProcess);
    if (!process)
        throw QString(QStringLiteral("Out of Memory"));
    return process;
}

} // namespace

KsProcess::KsProcess() : d(std::make_unique<Private>())
{
    d->process = kyProcessMake();
    connect(d->process.get(), &QProcess::readyReadStandardOutput, this, &KsProcess::readyReadStdout);
    connect(d->process.get(), &QProcess::readyReadStandardError, this, &KsProcess::readyReadStderr);
    connect(d->process.get(), &QProcess::finished, this, &KsProcess::processExited);
    connect(d->process.get(), &QProcess::bytesWritten, this, [this](qint64 written) {
        emit wroteToStdin();
        // Above 0 only after a launch with text, so writes after a plain start never close the
        // channel. A 10-byte buffer written as 6 and 4 counts 10, 4, 0, and only the last step
        // closes it and emits launchFinished.
        if (d->launchLeft > 0) {
            d->launchLeft -= written;
            if (d->launchLeft <= 0) {
                d->launchLeft = 0;
                d->process->closeWriteChannel();
                emit launchFinished();
            }
        }
    });
}

KsProcess::KsProcess(const QString& program) : KsProcess()
{
    d->process->setProgram(program);
}

KsProcess::KsProcess(const QStringList& arguments) : KsProcess()
{
    setArguments(arguments);
}

KsProcess::~KsProcess()
{
    // A script lets go of its process object whenever its collector runs, which says nothing
    // about the child: as the toolkit's processes always did, the child is not ended. Its process
    // object lives on beside the application, drops what the child writes and goes when the child
    // ends, or with the application.
    QProcess* process = d->process.get();
    if (process->state() == QProcess::NotRunning)
        return;
    // The process outlives this object, so its signals, the bytesWritten lambda included, must
    // stop reaching it.
    process->disconnect(this);
    process->closeWriteChannel();
    // Captures the process and not this. Without the reads, QProcess would go on storing output
    // that nobody fetches.
    const auto drop = [process]() {
        process->readAllStandardOutput();
        process->readAllStandardError();
    };
    connect(process, &QProcess::readyReadStandardOutput, process, drop);
    connect(process, &QProcess::readyReadStandardError, process, drop);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setParent(QCoreApplication::instance());
    // Needed because the pointer would otherwise delete the QProcess, and deleting a running one
    // kills the child. The application owns it by now.
    d->process.release();
}

QStringList KsProcess::arguments() const
{
    QStringList all = d->process->arguments();
    // An empty program still takes its place when arguments follow, so the first item is the
    // program in every list that is not empty.
    if (!d->process->program().isEmpty() || !all.isEmpty())
        all.prepend(d->process->program());
    return all;
}

void KsProcess::setArguments(const QStringList& arguments)
{
    // {"ls", "-l"} gives program ls with the argument -l. An empty list clears both, and run()
    // then refuses to start.
    d->process->setProgram(arguments.value(0));
    d->process->setArguments(arguments.mid(1));
}

int KsProcess::communication() const
{
    return d->communication;
}

void KsProcess::setCommunication(int communication)
{
    d->communication = communication;
}

QString KsProcess::workingDirectory() const
{
    // A folder that does not exist reads back as empty text.
    return QDir(d->process->workingDirectory()).canonicalPath();
}

void KsProcess::setWorkingDirectory(const QString& path)
{
    // A relative path is resolved now, so a later change of the current folder does not move it.
    d->process->setWorkingDirectory(QDir(path).absolutePath());
}

bool KsProcess::isRunning() const
{
    return d->process->state() != QProcess::NotRunning;
}

bool KsProcess::normalExit() const
{
    // Also true before the first start, as QProcess begins with NormalExit.
    return d->process->state() == QProcess::NotRunning && d->process->exitStatus() == QProcess::NormalExit;
}

int KsProcess::exitStatus() const
{
    return d->process->exitCode();
}

// A null env means the inherited environment, a null buffer a plain start without input to write.
bool KsProcess::run(const QStringList* env, const QString* buffer)
{
    QProcess& process = *d->process;
    if (process.state() != QProcess::NotRunning || process.program().isEmpty())
        return false;
    // With DupStderr set the Stderr flag has no say: standard error travels in the output channel
    // and gets no null device below.
    const bool merged = d->communication & DupStderr;
    process.setProcessChannelMode(merged ? QProcess::MergedChannels : QProcess::SeparateChannels);
    // Set on every run, since QProcess keeps redirections; a null name takes an earlier one away.
    // With communication at 0x02 output is read, while input and error use the null device.
    process.setStandardOutputFile((d->communication & Stdout) ? QString() : QProcess::nullDevice());
    process.setStandardErrorFile((d->communication & Stderr) || merged ? QString() : QProcess::nullDevice());
    // A launch needs the pipe for its buffer, so it gets one even without the Stdin flag.
    process.setStandardInputFile((d->communication & Stdin) || buffer ? QString() : QProcess::nullDevice());
    // Both branches set the environment, or an earlier run's env would stay in force.
    if (env)
        process.setEnvironment(*env);
    else
        process.setProcessEnvironment(QProcessEnvironment(QProcessEnvironment::InheritFromParent));
    // Forgets what an earlier launch left unwritten, so this run's writes are not counted against
    // it.
    d->launchLeft = 0;
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(kyProcessStartMs))
        return false;
    if (buffer) {
        const QByteArray bytes = KyScriptText::toBytes(*buffer, process.program(), &d->warned);
        // Without bytes no bytesWritten would come, and the handler could never close the channel
        // or report the end.
        if (bytes.isEmpty()) {
            process.closeWriteChannel();
            // Later, as for a buffer that takes writing: the script connects after the call.
            QMetaObject::invokeMethod(this, &KsProcess::launchFinished, Qt::QueuedConnection);
        } else {
            // Counted in bytes, as bytesWritten reports them, and set before the write so the
            // handler finds the full count.
            d->launchLeft = bytes.size();
            process.write(bytes);
        }
    }
    return true;
}

bool KsProcess::start()
{
    return run(nullptr, nullptr);
}

bool KsProcess::start(const QStringList& env)
{
    return run(&env, nullptr);
}

bool KsProcess::launch(const QString& buffer)
{
    return run(nullptr, &buffer);
}

bool KsProcess::launch(const QString& buffer, const QStringList& env)
{
    return run(&env, &buffer);
}

QString KsProcess::readStdout()
{
    return KyScriptText::fromBytes(d->process->readAllStandardOutput());
}

QString KsProcess::readStderr()
{
    return KyScriptText::fromBytes(d->process->readAllStandardError());
}

bool KsProcess::canReadLineStdout()
{
    // canReadLine() looks at the current read channel only, so the channel is chosen first each
    // time.
    d->process->setReadChannel(QProcess::StandardOutput);
    return d->process->canReadLine();
}

bool KsProcess::canReadLineStderr()
{
    d->process->setReadChannel(QProcess::StandardError);
    return d->process->canReadLine();
}

QString KsProcess::readLine(int channel)
{
    d->process->setReadChannel(QProcess::ProcessChannel(channel));
    QByteArray line = d->process->readLine();
    // Takes off every line end character at the end: "ok\r\n" becomes "ok". An empty line and no
    // line at all both give empty text.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return KyScriptText::fromBytes(line);
}

QString KsProcess::readLineStdout()
{
    return readLine(QProcess::StandardOutput);
}

QString KsProcess::readLineStderr()
{
    return readLine(QProcess::StandardError);
}

void KsProcess::tryTerminate()
{
    d->process->terminate();
}

void KsProcess::kill()
{
    d->process->kill();
}

void KsProcess::writeToStdin(const QString& buffer)
{
    // Text given before the child runs or after its end is dropped.
    if (d->process->state() == QProcess::Running)
        d->process->write(KyScriptText::toBytes(buffer, d->process->program(), &d->warned));
}

void KsProcess::closeStdin()
{
    d->process->closeWriteChannel();
}
