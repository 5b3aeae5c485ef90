// The application's log, its message handler and the handler of hardware faults.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kylogevent.h"
#include "base/kyreplacefile.h"
#include "base/kytextcodec.h"
#include "interface/kymainwindow.h"
#include "interface/kyprogressdlg.h"

#include <QtCore/QDateTime>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

// The buffer is written to the file once it holds more than this many characters.
static const int kyAppLogFlushSize = 512;
// No line waits in the buffer longer than this, so that a run ended from outside loses at most
// this much of its log.
static const int kyAppLogFlushDelayMs = 1000;
// At exit a longer log is cut back to about this many bytes, at a run boundary.
static const qint64 kyAppLogKeepSize = 0x40000;

// A line that reports a failure is written through: it is the line a later reader looks for.
// One pass over the text, since every line of the log is looked at.
static bool kyAppLogLineReportsFailure(QStringView text)
{
    static const QLatin1String words[] = {
        QLatin1String("error"),  QLatin1String("warning"),   QLatin1String("fail"),
        QLatin1String("unable"), QLatin1String("cannot"),    QLatin1String("could not"),
        QLatin1String("unhandled"), QLatin1String("exception"), QLatin1String("fatal")};
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Lower case for the ASCII letters; anything else that lands on a first letter is sorted
        // out by the comparison.
        const char16_t first = text[i].unicode() | 0x20;
        if (first != u'e' && first != u'w' && first != u'f' && first != u'u' && first != u'c')
            continue;
        for (const QLatin1String& word : words) {
            if (word.front() == first && text.sliced(i).startsWith(word, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

void KyApp::appendToLog(const QString& text, bool writeThrough)
{
    bool flush;
    bool setTimer = false;
    {
        QMutexLocker lock(&d->logMutex);
        if (d->logBuffer.isEmpty())
            d->logAge.start();
        d->logBuffer += text;
        d->logBuffer += QLatin1Char('\n');
        // The age is looked at here too: the timer does not fire while the event loop is held.
        flush = writeThrough || d->logBuffer.size() > kyAppLogFlushSize || d->logAge.elapsed() >= kyAppLogFlushDelayMs ||
            kyAppLogLineReportsFailure(text);
        if (!flush && !d->logFlushTimerSet) {
            d->logFlushTimerSet = true;
            setTimer = true;
        }
    }
    if (flush)
        flushLogBuffer();
    else if (setTimer)
        setLogFlushTimer();
}

void KyApp::setLogFlushTimer()
{
    // Timers belong to the GUI thread; another thread hands the setting over.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &KyApp::setLogFlushTimer, Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(kyAppLogFlushDelayMs, this, [this]() {
        if (!d)
            return;
        {
            QMutexLocker lock(&d->logMutex);
            d->logFlushTimerSet = false;
        }
        flushLogBuffer();
    });
}

void KyApp::log(const QString& text)
{
    appendToLog(text);
}

void KyApp::debug(const QString& msg)
{
    appendToLog(QStringLiteral("DEBUG: ") + msg);
    emit debugMsg(msg);
}

void KyApp::warning(const QString& msg)
{
    appendToLog(QStringLiteral("WARNING: ") + msg, true);
    emit warningMsg(msg);
}

bool KyApp::flushLogBuffer()
{
    QMutexLocker lock(&d->logMutex);
    if (d->logPath.isEmpty() || d->logBuffer.isEmpty())
        return false;
    // A log that cannot be written is tried again once the next delay has passed, not at every line.
    d->logAge.start();
    QFile file(d->logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray bytes = KyTextCodec::encode(d->logBuffer);
    // The file's own buffer takes the bytes whatever the disk says; only its flush tells whether
    // they arrived, and the text is kept until they have.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    d->logBuffer.clear();
    return true;
}

void KyApp::statusLine(const QString& text, bool writeToLog)
{
    if (d->progressDlg && !d->progressDlg->isHidden()) {
        d->progressDlg->setLabelText(text);
        processEvents();
    } else if (d->mainWindow) {
        d->mainWindow->displayPrompt(text, 5000);
    }
    if (writeToLog)
        log(text);
}

void kyMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    QString text;
    KyApp* app = kyApp;
    // Messages of other threads are written on the GUI thread, so the signals fire there.
    const bool guiThread = !app || QThread::currentThread() == app->thread();
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        text = QStringLiteral("DEBUG: %1").arg(message);
        if (app) {
            if (guiThread)
                app->debug(message);
            else
                QCoreApplication::postEvent(app, new KyLogEvent(message, false, KyLogEvent::Debug));
        }
        break;
    case QtWarningMsg:
    case QtCriticalMsg:
        text = QStringLiteral("WARNING: %1").arg(message);
        if (app) {
            if (guiThread)
                app->warning(message);
            else
                QCoreApplication::postEvent(app, new KyLogEvent(message, false, KyLogEvent::Warning));
        }
        break;
    case QtFatalMsg:
        text = QStringLiteral("FATAL: %1").arg(message);
        // The toolkit ends the process right after this, so the line is written out at once.
        if (app)
            app->appendToLog(text, true);
        break;
    }
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Memory facts for the start-up block, from the kernel's own accounting.
struct KyAppMemoryStatus
{
    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    quint64 totalVirtual = 0;
    quint64 availableVirtual = 0;
    quint64 load = 0;
};

// A "Name:   1234 kB" line of a /proc file, in bytes.
static quint64 kyAppProcValue(const QByteArray& contents, const char* name)
{
    const QByteArray key = QByteArray(name) + ':';
    qsizetype at = contents.startsWith(key) ? 0 : contents.indexOf('\n' + key);
    if (at < 0)
        return 0;
    if (at > 0)
        ++at;
    const qsizetype end = contents.indexOf('\n', at);
    QByteArray value = contents.mid(at + key.size(), end < 0 ? -1 : end - at - key.size()).trimmed();
    quint64 factor = 1;
    if (value.endsWith("kB")) {
        factor = 1024;
        value.chop(2);
    }
    return value.trimmed().toULongLong() * factor;
}

static KyAppMemoryStatus kyAppMemoryStatus()
{
    KyAppMemoryStatus status;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QByteArray contents = meminfo.readAll();
        status.totalPhysical = kyAppProcValue(contents, "MemTotal");
        status.availablePhysical = kyAppProcValue(contents, "MemAvailable");
    }
    // The user address space: the process's limit, else what the 47-bit user half allows.
    status.totalVirtual = quint64(1) << 47;
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        status.totalVirtual = quint64(limit.rlim_cur);
    QFile self(QStringLiteral("/proc/self/status"));
    quint64 used = 0;
    if (self.open(QIODevice::ReadOnly))
        used = kyAppProcValue(self.readAll(), "VmSize");
    status.availableVirtual = used < status.totalVirtual ? status.totalVirtual - used : 0;
    if (status.totalPhysical > 0)
        status.load = (status.totalPhysical - qMin(status.availablePhysical, status.totalPhysical)) * 100
            / status.totalPhysical;
    return status;
}

void KyApp::logStartup()
{
    log(QStringLiteral("+++++++++++++++ KAV Studio ") + getLongVersionString()
        + QStringLiteral(" starting +++++++++++++++++"));
    log(QStringLiteral("KAV Studio Raw Version: %1").arg(getVersion()));
    log(QStringLiteral("Qt Version: %1").arg(QString::fromLatin1(qVersion())));
    log(QStringLiteral("Running on ") + operatingSystemString());

    const KyAppMemoryStatus memory = kyAppMemoryStatus();
    const auto line = [this](const char* format, quint64 bytes) {
        log(QString::fromLatin1(format).arg(bytes >> 20).arg(bytes));
    };
    line("Total Physical Memory: %1 Mb (%2)", memory.totalPhysical);
    line("Available Physical Memory: %1 Mb (%2)", memory.availablePhysical);
    line("Total Virtual Memory: %1 Mb (%2)", memory.totalVirtual);
    line("Available Virtual Memory: %1 Mb (%2)", memory.availableVirtual);
    log(QStringLiteral("Current Memory Usage: %1%").arg(memory.load));

    log(QDateTime::currentDateTime().toString(Qt::TextDate));

    const QString temp = getTempPath();
    kyAppMakeTempFolder(d->homePath, temp);
    quint64 total = 0;
    quint64 available = 0;
    getDiskSpace(temp, &total, &available);
    log(QStringLiteral("Temp folder: %1").arg(temp));
    log(QStringLiteral("\tTotal temp disk size: %2 Mb, Available: %3 Mb")
            .arg(total / 1048576)
            .arg(available / 1048576));
}

// The offset just after the first line that holds only "~" in the file's last bytes, or -1.
static qint64 kyAppLogCutOffset(QFile& file, qint64 size)
{
    const qint64 windowStart = size - kyAppLogKeepSize;
    // One byte before the window tells whether the window starts a line.
    const qint64 readStart = windowStart > 0 ? windowStart - 1 : 0;
    if (!file.seek(readStart))
        return -1;
    const QByteArray bytes = file.read(size - readStart);
    const qsizetype first = windowStart - readStart;
    for (qsizetype i = first; i < bytes.size(); ++i) {
        if (bytes.at(i) != '~')
            continue;
        const bool startsLine = i == 0 || bytes.at(i - 1) == '\n';
        const bool endsLine = i + 1 == bytes.size() || bytes.at(i + 1) == '\n';
        if (!startsLine || !endsLine)
            continue;
        // The marker that ends the file would leave nothing, not even this run: no cut there.
        if (i + 2 >= bytes.size())
            return -1;
        return readStart + i + 2;
    }
    return -1;
}

void KyApp::checkLogFileSize()
{
    if (d->logPath.isEmpty())
        return;
    QFile file(d->logPath);
    const qint64 size = file.size();
    if (size <= kyAppLogKeepSize || !file.open(QIODevice::ReadOnly))
        return;
    const qint64 cut = kyAppLogCutOffset(file, size);
    if (cut < 0)
        return;
    file.seek(cut);
    const QByteArray tail = file.readAll();
    file.close();
    // The kept tail replaces the log by rename, so an interrupted trim leaves the old log whole.
    kyReplaceFile(d->logPath, tail);
}

// ---- Hardware faults ----------------------------------------------------------------------------
// The handler runs in a signal handler: it allocates nothing, takes no lock and writes with
// write(2) only. What it writes is prepared beforehand.

namespace {

char kyFaultLogPath[4096];
bool kyFaultHaveLogPath = false;
char kyFaultAltStack[64 * 1024];

struct KyFaultText
{
    char text[512];
    size_t length = 0;

    void add(const char* s)
    {
        while (*s && length < sizeof(text) - 1)
            text[length++] = *s++;
    }

    void addHex(quint64 value, int minDigits)
    {
        char digits[17];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value && n < 16);
        while (n < minDigits)
            digits[n++] = '0';
        while (n > 0 && length < sizeof(text) - 1)
            text[length++] = digits[--n];
    }
};

void kyFaultWrite(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        length -= size_t(n);
    }
}

const char* kyFaultDescription(int signal, int code)
{
    switch (signal) {
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return "Integer divide by zero";
        case FPE_INTOVF:
            return "Integer overflow";
        case FPE_FLTDIV:
            return "Floating point divide by zero";
        case FPE_FLTOVF:
            return "Floating point overflow";
        case FPE_FLTUND:
            return "Floating point underflow";
        case FPE_FLTRES:
            return "Inexact floating point result";
        case FPE_FLTINV:
            return "Invalid Operation";
        case FPE_FLTSUB:
            return "Array Bounds Exceeded";
        default:
            return "";
        }
    case SIGBUS:
        return code == BUS_ADRALN ? "Datatype misalignment" : "";
    case SIGILL:
        return code == ILL_PRVOPC ? "Disallowed instruction" : "";
    default:
        return "";
    }
}

} // namespace

// Reaches the application's buffered log text from the signal handler.
struct KyAppFaultHandler
{
    // The buffered text as UTF-8 like the rest of the log, encoded by hand into a stack buffer
    // and written in pieces: the encoder of the toolkit allocates.
    static void writeBuffer(int fd)
    {
        KyApp* app = kyApp;
        if (!app || !app->d)
            return;
        const QString& buffer = app->d->logBuffer;
        const char16_t* units = reinterpret_cast<const char16_t*>(buffer.constData());
        const qsizetype size = buffer.size();
        unsigned char piece[1024];
        size_t n = 0;
        for (qsizetype i = 0; i < size; ++i) {
            char32_t c = units[i];
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
                c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
            else if (QChar::isSurrogate(c))
                c = '?'; // as the toolkit's encoder writes a lone surrogate
            if (n + 4 > sizeof(piece)) {
                kyFaultWrite(fd, reinterpret_cast<const char*>(piece), n);
                n = 0;
            }
            if (c < 0x80) {
                piece[n++] = static_cast<unsigned char>(c);
            } else if (c < 0x800) {
                piece[n++] = static_cast<unsigned char>(0xc0 | (c >> 6));
                piece[n++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
            } else if (c < 0x10000) {
                piece[n++] = static_cast<unsigned char>(0xe0 | (c >> 12));
                piece[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
                piece[n++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
            } else {
                piece[n++] = static_cast<unsigned char>(0xf0 | (c >> 18));
                piece[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3f));
                piece[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
                piece[n++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
            }
        }
        kyFaultWrite(fd, reinterpret_cast<const char*>(piece), n);
    }

    static void handle(int signal, siginfo_t* info, void* context)
    {
        KyFaultText line;
        line.add("Unhandled exception: C Exception: ");
        if (signal == SIGSEGV) {
            bool write = false;
#if defined(__x86_64__)
            // Bit 1 of the page-fault error code is set for a write.
            const auto* uc = static_cast<const ucontext_t*>(context);
            write = uc && (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
            Q_UNUSED(context);
#endif
            line.add("Memory Access Violation - Attempted to ");
            line.add(write ? "write" : "read");
            line.add(" memory at address 0x");
            line.addHex(quint64(reinterpret_cast<quintptr>(info->si_addr)), 8);
        } else {
            line.add(kyFaultDescription(signal, info->si_code));
        }
        line.add(". KAV Studio must now shut down.\n");

        if (kyFaultHaveLogPath) {
            const int fd = ::open(kyFaultLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                writeBuffer(fd);
                kyFaultWrite(fd, line.text, line.length);
                ::close(fd);
            }
        }
        kyFaultWrite(STDERR_FILENO, line.text, line.length);
        _exit(1);
    }
};

static void kyAppFaultSignal(int signal, siginfo_t* info, void* context)
{
    KyAppFaultHandler::handle(signal, info, context);
}

void kyAppInstallFaultHandler()
{
    // Its own stack, so that a stack overflow is reported too.
    stack_t stack;
    stack.ss_sp = kyFaultAltStack;
    stack.ss_size = sizeof(kyFaultAltStack);
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = kyAppFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGBUS})
        sigaction(signal, &action, nullptr);
}

void kyAppSetFaultLogPath(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    kyFaultHaveLogPath = !bytes.isEmpty() && size_t(bytes.size()) < sizeof(kyFaultLogPath);
    if (kyFaultHaveLogPath)
        std::memcpy(kyFaultLogPath, bytes.constData(), size_t(bytes.size()) + 1);
}
