#pragma once

// The application core some benchmarks run in: one with an interface, so that the OpenGL object
// knows the driver, in a temporary home, on the X server (the suite runs benchmarks on the
// offscreen platform, which has no OpenGL).
#include "base/kyapp.h"

#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Runs body once the core has started and ends the core after it; body's result is the program's.
// Without a display nothing is measured and the result is 0.
inline int kyBenchRunInCore(const char* program, const std::function<int()>& body)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s needs an X display (the suite runs under xvfb-run); nothing measured\n", program);
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QTemporaryDir home;
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    int appArgc = 1;
    char* appArgv[] = {const_cast<char*>(program), nullptr};
    KyApp app(appArgc, appArgv, true, true);
    if (!app.init(true, QString()))
        return 1;
    int result = 0;
    QObject::connect(&app, &KyApp::setupWizardComplete, &app, [&]() {
        result = body();
        app.quit();
    });
    app.run(true);
    return result;
}
