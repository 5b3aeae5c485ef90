// ribdepends: collects a RIB file and every file it names into one folder.
//   ribdepends [-noinit] -package <dir> <rib>
// Copies the RIB and each named file that exists (shader descriptions, textures, shadow maps,
// archives) into <dir>, each under a short name of its own ("_2", "_3" ... before the extension
// where two would clash), and rewrites the copied RIB to name the copies. Missing files are
// reported on standard error and skipped. Exit code 0 when every file was found, else 1.
// Nothing is written outside <dir>; a copy replaces an older file through a temporary file.
#include "ribcollector.h"
#include "replacingfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace rikit;

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "ribdepends: %s\nusage: ribdepends [-noinit] -package <dir> <rib>\n", why);
    return 1;
}

bool isFile(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readAll(const std::string& p, std::string& out)
{
    if (!isFile(p))
        return false;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Writes through a temporary file in the same folder, renamed over the target.
bool writeReplacing(const std::string& path, const std::string& bytes)
{
    return rikit::replaceFileContents(path, bytes.data(), bytes.size());
}

std::string folderOf(const std::string& p)
{
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
}

std::string canonical(const std::string& p)
{
    char buf[4096];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir, rib;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-noinit")
            continue;
        if (a == "-package") {
            if (i + 1 >= argc)
                return usage("-package without a folder");
            dir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage(("unknown option " + a).c_str());
        } else if (rib.empty()) {
            rib = a;
        } else {
            return usage(("an extra argument: " + a).c_str());
        }
    }
    if (dir.empty() || rib.empty())
        return usage("the folder and the RIB file must be named");
    std::string text;
    if (!readAll(rib, text)) {
        std::fprintf(stderr, "ribdepends: %s: cannot read the RIB file\n", rib.c_str());
        return 1;
    }
    std::vector<RibCollector::Token> tokens;
    std::string error;
    if (!RibCollector::tokenize(text, tokens, error)) {
        std::fprintf(stderr, "ribdepends: %s: %s\n", rib.c_str(), error.c_str());
        return 1;
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0777) != 0) {
        std::fprintf(stderr, "ribdepends: %s: cannot make the folder: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string ribFolder = folderOf(rib);
    // Short names in use, and the name each source file got.
    std::set<std::string> taken;
    std::map<std::string, std::string> copies;
    auto claim = [&](const std::string& wanted) {
        std::string name = wanted;
        const size_t dot = wanted.rfind('.');
        const std::string stem = dot == std::string::npos || dot == 0 ? wanted : wanted.substr(0, dot);
        const std::string ext = dot == std::string::npos || dot == 0 ? "" : wanted.substr(dot);
        for (int k = 2; taken.count(name); ++k)
            name = stem + "_" + std::to_string(k) + ext;
        taken.insert(name);
        return name;
    };
    const std::string ribName = claim(RibCollector::shortName(rib));
    bool allFound = true;
    std::vector<std::pair<size_t, std::string>> replacements;
    for (const RibCollector::Reference& r : RibCollector::references(tokens)) {
        // Relative names are looked up beside the RIB, then in the working folder; a shader
        // name may leave out its description's extension.
        std::vector<std::string> tries;
        for (const std::string& base : {ribFolder, std::string(".")}) {
            const std::string p = r.name[0] == '/' ? r.name : base + "/" + r.name;
            tries.push_back(p);
            if (r.shader && (p.size() < 4 || p.compare(p.size() - 4, 4, ".sdl") != 0))
                tries.push_back(p + ".sdl");
        }
        std::string found;
        for (const std::string& p : tries)
            if (found.empty() && isFile(p))
                found = canonical(p);
        if (found.empty()) {
            std::fprintf(stderr, "ribdepends: %s: missing file \"%s\"\n", rib.c_str(), r.name.c_str());
            allFound = false;
            continue;
        }
        auto it = copies.find(found);
        if (it == copies.end()) {
            const std::string name = claim(RibCollector::shortName(found));
            std::string bytes;
            if (!readAll(found, bytes) || !writeReplacing(dir + "/" + name, bytes)) {
                std::fprintf(stderr, "ribdepends: %s: cannot copy \"%s\" into %s\n", rib.c_str(), found.c_str(),
                             dir.c_str());
                allFound = false;
                taken.erase(name);
                continue;
            }
            it = copies.emplace(found, name).first;
        }
        replacements.push_back({r.token, it->second});
    }
    if (!writeReplacing(dir + "/" + ribName, RibCollector::rewrite(text, tokens, replacements))) {
        std::fprintf(stderr, "ribdepends: %s: cannot write the copy of the RIB into %s\n", rib.c_str(), dir.c_str());
        return 1;
    }
    return allFound ? 0 : 1;
}
