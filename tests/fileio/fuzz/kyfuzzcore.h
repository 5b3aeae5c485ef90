#pragma once

// The core without interface of the fuzz targets that read into the scene: started once in a home
// of the process's own below KY_FUZZ_WORK_DIR (the temporary folder when it is not set) and kept
// for the whole run, so that what it holds stays reachable and the leak checker reports only what
// an input lost.
#include "base/kyapp.h"
#include "elements/kyscene.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

// The work folder; home gets the home folder's path ("<work>/<prefix>_<pid>").
inline QString kyFuzzStartCore(int* argc, char*** argv, const char* prefix, QString* home)
{
    const QByteArray work = qgetenv("KY_FUZZ_WORK_DIR");
    const QString folder = work.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(work);
    *home = folder + QStringLiteral("/%1_%2").arg(QString::fromLatin1(prefix)).arg(qint64(getpid()));
    kyFuzzMakeHome(*home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new KyApp(*argc, *argv, false, true);
    if (!app->init(false, QString()) || !kyScene) {
        std::fprintf(stderr, "The core did not start\n");
        std::abort();
    }
    return folder;
}

// The same, keeping the sanitizer's fault handlers: the core puts its own in their place, and the
// sanitizer would then neither report a fault nor keep the input that caused it.
inline QString kyFuzzStartCoreKeepingFaults(int* argc, char*** argv, const char* prefix, QString* home)
{
    struct sigaction previous[4];
    const int faults[4] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS};
    for (int i = 0; i < 4; ++i)
        sigaction(faults[i], nullptr, &previous[i]);
    const QString folder = kyFuzzStartCore(argc, argv, prefix, home);
    for (int i = 0; i < 4; ++i)
        sigaction(faults[i], &previous[i], nullptr);
    return folder;
}
