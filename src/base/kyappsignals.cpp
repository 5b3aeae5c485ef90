// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP): the run ends as the Exit
// command ends it, without its questions, so the log gets its exit line and the temporary folder
// is emptied. The handler only writes the signal's number into a pipe; the pipe wakes the event
// loop, where the work is done.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"

#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kyStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kyStopSignalCount = int(sizeof(kyStopSignals) / sizeof(kyStopSignals[0]));

int kyStopPipe[2] = {-1, -1};
struct sigaction kyStopPrevious[kyStopSignalCount];
bool kyStopInstalled[kyStopSignalCount] = {};

void kyStopSignalHandler(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe holds a stop already, which is all the loop needs to see.
    [[maybe_unused]] const ssize_t written = ::write(kyStopPipe[1], &number, 1);
    errno = saved;
}

const char* kyStopSignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace

void KyApp::watchStopSignals()
{
    if (d->stopNotifier || ::pipe2(kyStopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    d->stopNotifier = new QSocketNotifier(kyStopPipe[0], QSocketNotifier::Read, this);
    connect(d->stopNotifier, &QSocketNotifier::activated, this, [this]() {
        unsigned char number = 0;
        unsigned char more = 0;
        if (::read(kyStopPipe[0], &number, 1) != 1)
            return;
        while (::read(kyStopPipe[0], &more, 1) == 1) {
        }
        endOnStopSignal(number);
    });

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = kyStopSignalHandler;
    // A second signal of the same kind ends the program at once, should the orderly end hang.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kyStopSignalCount; ++i) {
        // A signal the starter chose to ignore (nohup, a background job) stays ignored.
        struct sigaction current;
        if (sigaction(kyStopSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        kyStopInstalled[i] = sigaction(kyStopSignals[i], &action, &kyStopPrevious[i]) == 0;
    }
}

void KyApp::unwatchStopSignals()
{
    if (!d->stopNotifier)
        return;
    for (int i = 0; i < kyStopSignalCount; ++i) {
        if (kyStopInstalled[i])
            sigaction(kyStopSignals[i], &kyStopPrevious[i], nullptr);
        kyStopInstalled[i] = false;
    }
    delete d->stopNotifier;
    d->stopNotifier = nullptr;
    for (int& end : kyStopPipe) {
        ::close(end);
        end = -1;
    }
}

void KyApp::endOnStopSignal(int signal)
{
    if (d->stopping)
        return;
    d->stopping = true;
    appendToLog(QStringLiteral("%1 received: KAV Studio is shutting down.").arg(QLatin1String(kyStopSignalName(signal))),
                true);
    // What runs a loop of its own stops as it does when the user ends it: a render or a save at
    // its next look at the progress, as after Cancel (a save that stops keeps the old file), and
    // the playback, which the closing window pauses only once the event loop runs.
    if (progressIsActive())
        cancelProgress();
    if (kyScene)
        kyScene->pause();
    if (d->mainWindow)
        d->mainWindow->closeWithoutChecks();
    quit();
}
