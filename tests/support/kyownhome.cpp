// Linked into every test and benchmark program: before anything else of the program runs, it moves
// the process into a home, settings location and data folders of its own, made fresh in the
// temporary folder and removed when the program ends. A program started by hand, or only asked to
// list its cases, then never writes into the user's own settings or home folder. A process that
// already runs inside the suite's test home keeps that one.
//
// It uses nothing but the C library: it runs before the toolkit's own static objects are made and
// its folder is removed after they are gone.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int kyOwnHomeRemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

class KyOwnHome
{
public:
    KyOwnHome()
    {
        if (std::getenv("KY_TEST_HOME"))
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kyownhome-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            // Running on against the user's own files is what this is here to prevent.
            std::fprintf(stderr, "cannot make a home folder of its own in %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::_Exit(1);
        }
        m_root = pattern;
        m_owner = getpid();
        // The X server's cookie is found through the home folder unless named: keep the real one.
        const char* realHome = std::getenv("HOME");
        if (!std::getenv("XAUTHORITY") && realHome && *realHome) {
            const std::string cookie = std::string(realHome) + "/.Xauthority";
            if (access(cookie.c_str(), R_OK) == 0)
                setenv("XAUTHORITY", cookie.c_str(), 1);
        }
        const struct {
            const char* variable;
            const char* folder;
            mode_t mode;
        } folders[] = {{"HOME", "/home", 0755},
                       {"XDG_CONFIG_HOME", "/config", 0755},
                       {"XDG_DATA_HOME", "/data", 0755},
                       {"XDG_CACHE_HOME", "/cache", 0755},
                       {"XDG_STATE_HOME", "/state", 0755},
                       {"XDG_RUNTIME_DIR", "/runtime", 0700}};
        for (const auto& folder : folders) {
            const std::string path = m_root + folder.folder;
            mkdir(path.c_str(), folder.mode);
            setenv(folder.variable, path.c_str(), 1);
        }
    }

    ~KyOwnHome()
    {
        // A forked child that ends through exit() must not take its parent's home away.
        if (!m_root.empty() && getpid() == m_owner)
            nftw(m_root.c_str(), kyOwnHomeRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    KyOwnHome(const KyOwnHome&) = delete;
    KyOwnHome& operator=(const KyOwnHome&) = delete;

private:
    std::string m_root;
    pid_t m_owner = 0;
};

// Made before every other static object of the program (and so destroyed after all of them).
KyOwnHome kyOwnHome __attribute__((init_priority(101)));

} // namespace
