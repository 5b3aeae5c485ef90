/*
 * Gives a test program a temporary home, runs it there as a child process and passes its result
 * on. run() needs its order: the folders come before the settings file and the program's link, and
 * the environment is set before the fork so that the child inherits it. Failures before the child
 * starts remove the home and answer 1. Afterwards the child's status decides whether the home goes
 * or stays.
 */
#include "kyfreshhome.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool kyFreshHomeWrite(const std::string& path, const char* text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const size_t size = std::strlen(text);
    // A short write counts as failure. The file is closed in either case, since close() stands
    // first in the condition below.
    const bool whole = write(fd, text, size) == static_cast<ssize_t>(size);
    return close(fd) == 0 && whole;
}

// Links the program into the home; where the two lie on different file systems it is copied,
// keeping its permissions.
bool kyFreshHomeLinkProgram(const char* from, const std::string& to)
{
    if (link(from, to.c_str()) == 0)
        return true;
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info;
    if (fstat(in, &info) != 0) {
        close(in);
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    bool whole = out >= 0;
    char buffer[1 << 16];
    while (whole) {
        const ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and leaves the copy whole; a negative count is a real error,
        // as interrupted reads were retried above.
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        whole = write(out, buffer, static_cast<size_t>(n)) == n;
    }
    close(in);
    if (out >= 0 && close(out) != 0)
        whole = false;
    return whole;
}

// Answers 0 even when an entry cannot be removed, because any other value would stop nftw() and
// leave the rest of the tree behind.
int kyFreshHomeRemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

void kyFreshHomeRemove(const std::string& home)
{
    // FTW_DEPTH visits a folder after its contents, as remove() needs it empty; FTW_PHYS does not
    // follow symbolic links, so nothing they point to outside the home is deleted.
    nftw(home.c_str(), kyFreshHomeRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

const char* const KyFreshHome::homeVariable = "KY_TEST_HOME";

const char* const* KyFreshHome::layoutFolders()
{
    // mkdir() makes one level at a time, so a parent has to stand before its subfolders, as "temp"
    // does before "temp/render".
    static const char* const folders[] = {"plugins", "temp", "temp/render", "shaders", "bin", "scripts",
        "resources", "resources/language", "resources/style", "docs", "style", "content", "displays",
        nullptr};
    return folders;
}

bool KyFreshHome::listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

int KyFreshHome::run(const char* program, int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string home = std::string(tmp && *tmp ? tmp : "/tmp") + "/kytest-XXXXXX";
    // mkdtemp() replaces the X's in the string itself, so from here on home holds the real path.
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "test home: cannot create %s: %s\n", home.c_str(), std::strerror(errno));
        return 1;
    }
    for (const char* const* folder = layoutFolders(); *folder; ++folder)
        mkdir((home + '/' + *folder).c_str(), 0755);
    for (const char* folder : {"/.config", "/.config/KAV", "/.user", "/.runtime"})
        mkdir((home + folder).c_str(), 0755);
    // A runtime folder has to be accessible to its owner alone, as the XDG rules for
    // XDG_RUNTIME_DIR demand.
    chmod((home + "/.runtime").c_str(), 0700);
    // The start-up wizard asks its question at every start unless told not to: every KavStudio
    // run of the suite starts with both of its questions switched off, so that none waits on
    // them. The wizard's own tests clear the keys.
    if (!kyFreshHomeWrite(home + "/.config/KAV/Studio.ini",
                          "[Wizard]\nDontShowNewContentDlg=true\nDontShowStartupWizardDlg=true\n")) {
        std::fprintf(stderr, "test home: cannot write the settings of %s\n", home.c_str());
        kyFreshHomeRemove(home);
        return 1;
    }

    // The file name alone is kept: "/build/tests/kytest" becomes "kytest" directly below the home.
    const char* name = std::strrchr(program, '/');
    const std::string copy = home + '/' + (name ? name + 1 : program);
    if (!kyFreshHomeLinkProgram(program, copy)) {
        std::fprintf(stderr, "test home: cannot put %s into %s: %s\n", program, home.c_str(),
                     std::strerror(errno));
        kyFreshHomeRemove(home);
        return 1;
    }

    // These calls change the launcher's own environment, replacing values already set; execv()
    // then hands it to the program.
    setenv(homeVariable, home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.user/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.user/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/.runtime").c_str(), 1);
    setenv("HOME", (home + "/.user").c_str(), 1);
    unsetenv("KAVSTUDIO");
    // Message boxes of the test and of every program it starts are answered, never shown.
    setenv("KY_MESSAGE_ANSWERS", "", 1);

    // The vector holds bare pointers into copy and argv, which must stay alive until execv(); the
    // closing null ends the list.
    std::vector<char*> args;
    args.push_back(const_cast<char*>(copy.c_str()));
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);

    // Taken before the fork so that the child can notice a parent that died before prctl() took
    // effect, in which case no signal would come any more.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "test home: cannot start %s: %s\n", copy.c_str(), std::strerror(errno));
        kyFreshHomeRemove(home);
        return 1;
    }
    if (child == 0) {
        // The child must not outlive a test driver that gives up on it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        execv(args[0], args.data());
        std::fprintf(stderr, "test home: cannot start %s: %s\n", args[0], std::strerror(errno));
        // _exit() skips the exit handlers and buffered output that the child has copied from the
        // parent.
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // Stays 1 unless the child exited or was ended by a signal; signal 11, for example, gives 139.
    int status = 1;
    if (WIFEXITED(wstatus))
        status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        status = 128 + WTERMSIG(wstatus);

    if (status == 0 && !std::getenv("KY_KEEP_TEST_HOME"))
        kyFreshHomeRemove(home);
    else
        std::fprintf(stderr, "test home kept: %s\n", home.c_str());
    return status;
}
