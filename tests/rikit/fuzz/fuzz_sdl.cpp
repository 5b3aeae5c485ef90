// Fuzz target of the shader description reader, as the shader queries and the renderer read a
// ".sdl" file. Besides the sanitizers' findings, an input fails when a description that reads
// does not write back into text that reads again into the same description.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: the descriptions of the
// project's shader sources and of the target's own.
#include "rikitfuzzstart.h"

#include <cstddef>
#include <cstdint>

using namespace rikit;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::vector<std::string> includes{rikitfuzz::sourceDir()};
    rikitfuzz::writeSeeds(".sdl", [&](const std::string& text) {
        const SlResult r = compileShaderSource(
            "seed.sl",
            [&](const std::string& path, std::string& out) {
                if (path == "seed.sl") {
                    out = text;
                    return true;
                }
                return readSourceFile(path, out);
            },
            includes);
        return r.ok ? writeSdl(r.shader) : std::string();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SdlShader shader;
    if (!readSdl(std::string(reinterpret_cast<const char*>(data), size), shader))
        return 0;
    const std::string text = writeSdl(shader);
    SdlShader again;
    if (!readSdl(text, again) || writeSdl(again) != text) {
        std::fprintf(stderr, "a description that reads does not read back as written:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
