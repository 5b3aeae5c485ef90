/*
 * Moves a test process into a temporary home and gives tests the paths and file helpers to work
 * there. runInFreshHome() hands the run to KyFreshHome unless the home variable is already set;
 * path() reads that same variable, and makeProgramHome() builds further homes below it with
 * makeLayout() and copyFile().
 */
#include "kytesthome.h"

#include "kyfreshhome.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string kyTestSelfPath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    // readlink() writes no closing zero, which is why one byte of the buffer was held back.
    buffer[n] = 0;
    return std::string(buffer);
}

} // namespace

const QStringList& KyTestHome::layoutFolders()
{
    // Built on the first call and kept; the source array ends with a null pointer.
    static const QStringList folders = [] {
        QStringList list;
        for (const char* const* folder = KyFreshHome::layoutFolders(); *folder; ++folder)
            list.append(QString::fromLatin1(*folder));
        return list;
    }();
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
    if (std::getenv(KyFreshHome::homeVariable) || KyFreshHome::listingOnly(argc, argv))
        return false;

    const std::string self = kyTestSelfPath();
    if (self.empty()) {
        std::fprintf(stderr, "test home: cannot find the test program\n");
        *status = 1;
        // True although nothing ran: main() then exits with status 1 instead of running the tests
        // outside a fresh home.
        return true;
    }
    *status = KyFreshHome::run(self.c_str(), argc, argv);
    return true;
}

QString KyTestHome::path()
{
    const char* home = std::getenv(KyFreshHome::homeVariable);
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
    // A second call with the same name starts from nothing, so files of the earlier home are gone.
    QDir(home).removeRecursively();
    // Comes before the copying, as copyFile() makes no folders.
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
    // A short write counts as a failure, as does the -1 of an error.
    return file.write(contents) == contents.size();
}

bool KyTestHome::denyWrites(const QString& folder)
{
    if (chmod(QFile::encodeName(folder).constData(), 0555) != 0)
        return false;
    // Root passes over the mode bits through CAP_DAC_OVERRIDE. Version 3 of the call takes two
    // 32-bit words; the capability is number 1, so its bit is in data[0]. The present sets are
    // read first so that the others stay as they are.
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
    // Neither link() nor QFile::copy() replaces an existing file.
    QFile::remove(to);
    // A link shares its data with the source: writing into the copy in place changes both. It
    // fails across file systems, and then a real copy is made.
    if (link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFile::permissions(from));
}
