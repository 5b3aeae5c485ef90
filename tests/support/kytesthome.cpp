#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kyTestHomeVariable = "KY_TEST_HOME";

std::string kyTestSelfPath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    buffer[n] = 0;
    return std::string(buffer);
}

bool kyTestListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

const QStringList& KyTestHome::layoutFolders()
{
    static const QStringList folders = {
        QStringLiteral("plugins"), QStringLiteral("temp"), QStringLiteral("temp/render"),
        QStringLiteral("shaders"), QStringLiteral("bin"), QStringLiteral("scripts"),
        QStringLiteral("resources"), QStringLiteral("resources/language"),
        QStringLiteral("resources/style"), QStringLiteral("docs"), QStringLiteral("style"),
        QStringLiteral("content"), QStringLiteral("displays")};
    return folders;
}

void KyTestHome::makeLayout(const QString& root)
{
    QDir dir(root);
    for (const QString& folder : layoutFolders())
        dir.mkpath(folder);
}

QStringList KyTestHome::writeRunningProgramTemp(const QString& root)
{
    const QStringList files = {root + QStringLiteral("/temp/d1"), root + QStringLiteral("/temp/render/r")};
    for (const QString& file : files)
        writeFile(file, "kept by the running program");
    return files;
}

bool KyTestHome::runInFreshHome(int argc, char** argv, int* status)
{
    if (std::getenv(kyTestHomeVariable) || kyTestListingOnly(argc, argv))
        return false;

    const std::string self = kyTestSelfPath();
    if (self.empty()) {
        std::fprintf(stderr, "test home: cannot find the test program\n");
        *status = 1;
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kytest-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) {
        std::fprintf(stderr, "test home: cannot create %s: %s\n", pattern.c_str(), std::strerror(errno));
        *status = 1;
        return true;
    }
    const QString home = QString::fromLocal8Bit(buffer.data());
    makeLayout(home);
    QDir(home).mkpath(QStringLiteral(".config"));
    // The start-up wizard asks its question at every start unless told not to: every KavStudio
    // run of the suite starts with both of its questions switched off, so that none waits on
    // them. The wizard's own tests clear the keys.
    {
        QSettings settings(home + QStringLiteral("/.config/KAV/Studio.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), true);
        settings.setValue(QStringLiteral("Wizard/DontShowNewContentDlg"), true);
    }
    QDir(home).mkpath(QStringLiteral(".user"));
    QDir(home).mkpath(QStringLiteral(".runtime"));
    chmod(QFile::encodeName(home + QStringLiteral("/.runtime")).constData(), 0700);

    const QString program = home + QLatin1Char('/') + QFileInfo(QString::fromStdString(self)).fileName();
    if (!copyFile(QString::fromStdString(self), program)) {
        std::fprintf(stderr, "test home: cannot copy the test program into %s\n", buffer.data());
        *status = 1;
        return true;
    }

    const QByteArray homeBytes = QFile::encodeName(home);
    setenv(kyTestHomeVariable, homeBytes.constData(), 1);
    setenv("XDG_CONFIG_HOME", (homeBytes + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (homeBytes + "/.user/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (homeBytes + "/.user/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (homeBytes + "/.runtime").constData(), 1);
    setenv("HOME", (homeBytes + "/.user").constData(), 1);
    unsetenv("KAVSTUDIO");
    // Message boxes of the test and of every program it starts are answered, never shown.
    setenv("KY_MESSAGE_ANSWERS", "", 1);

    const QByteArray programBytes = QFile::encodeName(program);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(programBytes.constData()));
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The child must not outlive a test driver that gives up on it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        execv(args[0], args.data());
        std::fprintf(stderr, "test home: cannot start %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus))
        *status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        *status = 128 + WTERMSIG(wstatus);
    else
        *status = 1;

    if (*status == 0 && !std::getenv("KY_KEEP_TEST_HOME"))
        QDir(home).removeRecursively();
    else
        std::fprintf(stderr, "test home kept: %s\n", buffer.data());
    return true;
}

QString KyTestHome::path()
{
    const char* home = std::getenv(kyTestHomeVariable);
    return home ? QFile::decodeName(home) : QString();
}

QString KyTestHome::configPath()
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
}

QString KyTestHome::settingsFile()
{
    return configPath() + QStringLiteral("/KAV/Studio.ini");
}

QString KyTestHome::makeProgramHome(const QString& name)
{
    const QString home = path() + QStringLiteral("/homes/") + name;
    QDir(home).removeRecursively();
    makeLayout(home);
    copyFile(buildHome() + QStringLiteral("/KavStudio"), home + QStringLiteral("/KavStudio"));
    QDirIterator it(buildHome() + QStringLiteral("/scripts"), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        copyFile(file, home + QStringLiteral("/scripts/") + QFileInfo(file).fileName());
    }
    return home;
}

QByteArray KyTestHome::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool KyTestHome::writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents) == contents.size();
}

bool KyTestHome::denyWrites(const QString& folder)
{
    if (chmod(QFile::encodeName(folder).constData(), 0555) != 0)
        return false;
    if (geteuid() == 0) {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return false;
        data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (syscall(SYS_capset, &header, data) != 0)
            return false;
    }
    QFile probe(folder + QStringLiteral("/probe"));
    return !probe.open(QIODevice::WriteOnly);
}

bool KyTestHome::copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFile::permissions(from));
}
