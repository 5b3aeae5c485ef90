/*
 * Wraps a QProcess so that the end of a tool reaches its owner as one signal. run() starts the
 * program and blocks until it is up or has failed. The end then comes through
 * internalProcessFinished(), which emits processFinished before it asks for deletion. A failed
 * start gives no such signal, so the caller must act on the result of run().
 */
#include "kydelightprocess.h"

#include "base/kyapp.h"

#include <QtCore/QProcess>

#include <sys/resource.h>

namespace {

// The nice value of a child that must not slow the interface down.
constexpr int kyBelowNormalNice = 10;

} // namespace

KyDelightProcess::KyDelightProcess(const QStringList& arguments, const QString& workingFolder)
    : m_process(new QProcess())
    , m_workingFolder(workingFolder)
    , m_arguments(arguments)
{
    connect(m_process, &QProcess::finished, this, [this] { internalProcessFinished(); });
}

KyDelightProcess::~KyDelightProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        // Disconnected first: waitForFinished() would otherwise emit finished into an object that
        // is being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    delete m_process;
}

bool KyDelightProcess::run()
{
    if (m_arguments.isEmpty())
        qDebug("No executable specified in KyDelightProcess::run()");
    if (!m_workingFolder.isEmpty())
        m_process->setWorkingDirectory(m_workingFolder);
    const QString program = m_arguments.value(0);
    m_process->start(program, m_arguments.mid(1));
    if (!m_process->waitForStarted()) {
        QString text = QStringLiteral("Failed to launch");
        for (const QString& argument : m_arguments)
            text += QLatin1Char(' ') + argument;
        if (kyApp)
            kyApp->statusLine(text, true);
        return false;
    }
    return true;
}

void KyDelightProcess::setAutoDelete(bool autoDelete)
{
    m_autoDelete = autoDelete;
}

bool KyDelightProcess::lowerPriority()
{
    // processId() is 0 when nothing runs, and setpriority() takes 0 as the calling process, so the
    // application would lower itself.
    const qint64 pid = m_process->processId();
    if (pid <= 0)
        return false;
    return setpriority(PRIO_PROCESS, id_t(pid), kyBelowNormalNice) == 0;
}

void KyDelightProcess::internalProcessFinished()
{
    emit processFinished(this);
    if (m_autoDelete)
        deleteLater();
}
