#pragma once

#include "base/kyapp.h"

#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>

// An application object made in the test process: the test program is its program and the test's
// home folder its home. Without an interface it is a slave core, as the bridge makes it.
class KyBaseTestApp
{
public:
    explicit KyBaseTestApp(bool gui = false)
        : m_program(QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()))
    {
        m_argv[0] = m_program.data();
        m_argv[1] = nullptr;
        m_app = std::make_unique<KyApp>(m_argc, m_argv, gui, !gui);
        m_gui = gui;
    }
    bool init() { return m_app->init(m_gui, QString()); }
    KyApp* operator->() { return m_app.get(); }
    KyApp& app() { return *m_app; }
    // The log as written so far.
    QString log()
    {
        m_app->flushLogBuffer();
        return QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")));
    }

private:
    QByteArray m_program;
    int m_argc = 1;
    char* m_argv[2];
    bool m_gui = false;
    std::unique_ptr<KyApp> m_app;
};
