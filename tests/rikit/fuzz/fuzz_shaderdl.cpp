// Fuzz target of the shader compiler's preprocessor and parser, as shaderdl runs them on a source.
// The input is the source; it may include "self.h", which is the input again (a cycle the
// compiler must end), and the standard shaders' include file. Besides the sanitizers' findings,
// an input fails when a source that compiles gives a description that does not read back.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: the project's shader sources
// and the target's own.
#include "rikitfuzzstart.h"

#include <cstddef>
#include <cstdint>

using namespace rikit;

namespace {

std::vector<std::string>& includeDirs()
{
    static std::vector<std::string> dirs;
    return dirs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    includeDirs() = {rikitfuzz::sourceDir()};
    rikitfuzz::writeSeeds("", [](const std::string& text) { return text; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    const SlResult r = compileShaderSource(
        "fuzz.sl",
        [&](const std::string& path, std::string& out) {
            const bool self = path == "fuzz.sl" || (path.size() >= 7 && path.compare(path.size() - 7, 7, "/self.h") == 0) ||
                              path == "self.h";
            if (self) {
                out = source;
                return true;
            }
            // Only the standard shaders' include file is read from disk.
            if (path.size() >= 12 && path.compare(path.size() - 12, 12, "/kysurface.h") == 0)
                return readSourceFile(path, out);
            return false;
        },
        includeDirs());
    if (r.ok) {
        SdlShader back;
        if (!readSdl(writeSdl(r.shader), back)) {
            std::fprintf(stderr, "a compiled source's description does not read back:\n%s\n", writeSdl(r.shader).c_str());
            std::abort();
        }
    } else if (r.error.empty()) {
        std::fprintf(stderr, "a source that does not compile gives no message\n");
        std::abort();
    }
    return 0;
}
