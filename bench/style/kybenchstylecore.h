#pragma once

#include "base/kyapp.h"

#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

// The core the style benchmarks run in: a home folder and settings location of its own, on the
// offscreen platform unless another is asked for. Null when it could not start.
class KyBenchStyleCore
{
public:
    explicit KyBenchStyleCore(char* program)
    {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!m_home.isValid() || !m_config.isValid())
            return;
        setenv("KAVSTUDIO", m_home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit().constData(), 1);
        setenv("KY_MESSAGE_ANSWERS", "", 1);
        m_argv[0] = program;
        m_app = std::make_unique<KyApp>(m_argc, m_argv, false, true);
        if (!m_app->init(false, QString()))
            m_app.reset();
    }
    KyApp* app() const { return m_app.get(); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<KyApp> m_app;
};
