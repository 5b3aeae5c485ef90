// shaderdl: checks a Shading Language source and writes its description "<dir>/<name>.sdl".
//   shaderdl <source> [-d <dir>] [-I <dir>]...
#include "replacingfile.h"
#include "slcompiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rikit;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: shaderdl <source> [-d <dir>] [-I <dir>]...\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string source, dir = ".";
    std::vector<std::string> includes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 < argc test, falls through
        // to the branch for a leading minus and ends in the usage message.
        if (a == "-d" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "-I" && i + 1 < argc) {
            includes.push_back(argv[++i]);
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            includes.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (source.empty()) {
            source = a;
        } else {
            return usage();
        }
    }
    if (source.empty())
        return usage();
    // The text read here is dropped. The read only gives an unreadable source its own message
    // before compileShaderSource reads it again through the same function.
    std::string probe;
    if (!readSourceFile(source, probe)) {
        std::fprintf(stderr, "%s: cannot read the source\n", source.c_str());
        return 1;
    }
    const SlResult r = compileShaderSource(source, readSourceFile, includes);
    // Warnings are printed before the result is tested, so they appear for a source that fails as
    // well. They go to standard output, errors to standard error.
    for (const std::string& w : r.warnings)
        std::printf("%s\n", w.c_str());
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    // The description is named after the source file and not after the shader in it:
    // shaders/wood.sl gives wood.sdl in dir. The test dot > 0 keeps a name such as .sl whole.
    std::string base = source;
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    const std::string out = dir + "/" + base + ".sdl";
    {
        const std::string text = writeSdl(r.shader);
        std::string why;
        if (!rikit::replaceFileContents(out, text.data(), text.size(), &why)) {
            std::fprintf(stderr, "%s: cannot write the description (%s)\n", out.c_str(), why.c_str());
            return 1;
        }
    }
    std::printf("%s: %s \"%s\" with %zu parameters, rendered as \"%s\" -> %s\n", source.c_str(),
                sloTypeName(r.shader.type), r.shader.name.c_str(), r.shader.args.size(), r.shader.model.c_str(),
                out.c_str());
    return 0;
}
