#pragma once

// The property benchmarks run in a core without interface, in a home folder of its own: it gives
// them the undo stack and the scene that properties and links use.
#include "base/kyapp.h"

#include "kybenchpeers.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// Runs the benchmarks named on the command line and prints their ratios to their peers last;
// beforeCoreEnds lets go of what needs the core.
inline int kyBenchRunInCore(int argc, char** argv, std::vector<KyBenchPeer> peers,
                            const std::function<void()>& beforeCoreEnds = {})
{
    QTemporaryDir home;
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    KyApp app(appArgc, appArgv, false, true);
    if (!app.init(false, QString()))
        return 1;
    const int result = kyBenchRunWithPeers(argc, argv, std::move(peers));
    if (beforeCoreEnds)
        beforeCoreEnds();
    return result;
}
