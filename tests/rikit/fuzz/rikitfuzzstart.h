#pragma once
// The common start of rikit's fuzz targets: with KY_FUZZ_SEED_DIR set, the seeds are written
// there before the run; the sources the seeds are made of are the shader sources of the project
// (KY_RIKIT_SHADER_SOURCES) and a few of the targets' own.
#include "slcompiler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace rikitfuzz {

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Sources that reach the parts of the grammar the standard shaders do not: arrays, matrices,
// functions, loops, conditionals, every shader type and the preprocessor's own lines.
inline std::vector<std::pair<std::string, std::string>> ownSources()
{
    return {
        {"example.sl", "#pragma annotation \"Kd\" \"gadgettype=floatslider;min=0;max=1\"\n"
                       "surface example(float Ka = 1; float Kd = 0.5; string texturename = \"\";\n"
                       "                color Cs = color(1, 1, 1)) { Ci = Cs * (Ka + Kd); Oi = Os; }\n"},
        {"arrays.sl", "#define N 3\n#ifdef N\nfloat twice(float x) { return 2 * x; }\n#endif\n"
                      "displacement arrays(float a[N] = {1, 2, 3}; matrix m = matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,"
                      " 0, 0, 0, 0, 1);\n output varying point q = point \"world\" (0, 0, 0); vector v = (1, 2, 3)) {\n"
                      "  uniform float i; for (i = 0; i < N; i += 1) { if (a[i] > 1) P += twice(a[i]) * N; else break; }\n"
                      "  while (i > 0) i = i - 1; illuminance(P, N, 1.57) { P += L; } }\n"},
        {"light.sl", "light spot(float intensity = 1; color lightcolor = 1; point from = point \"shader\" (0,0,0);\n"
                     " point to = point \"shader\" (0,0,1); float coneangle = radians(30)) {\n"
                     "  illuminate(from, normalize(to - from), coneangle) { Cl = intensity * lightcolor / (L . L); } }\n"},
        {"xform.sl", "transformation warp(float k = 0.5) { P = P * k; }\n"},
        {"imager.sl", "imager bg(color bgcolor = (0.2, 0.4, 0.6)) { Ci += (1 - alpha) * bgcolor; }\n"},
        // A condition's number far beyond a long once reached an undefined conversion.
        {"hugeif.sl", " 3#i3\n#if " + std::string(53, '5') + "f< f<"},
    };
}

inline std::vector<std::pair<std::string, std::string>> seedSources()
{
    std::vector<std::pair<std::string, std::string>> all = ownSources();
    if (const char* dir = std::getenv("KY_RIKIT_SHADER_SOURCES")) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            std::string text;
            if (e.path().extension() == ".sl" && rikit::readSourceFile(e.path().string(), text))
                all.push_back({e.path().filename().string(), text});
        }
    }
    return all;
}

// The folder of the standard shaders' sources, where their include file is.
inline std::string sourceDir()
{
    const char* dir = std::getenv("KY_RIKIT_SHADER_SOURCES");
    return dir ? dir : "";
}

// Writes one seed per source, as make() turns it into the target's input (empty: none).
inline void writeSeeds(const char* extension, const std::function<std::string(const std::string&)>& make)
{
    const char* seeds = std::getenv("KY_FUZZ_SEED_DIR");
    if (!seeds)
        return;
    std::error_code ec;
    std::filesystem::create_directories(seeds, ec);
    for (const auto& [name, text] : seedSources()) {
        const std::string seed = make(text);
        if (!seed.empty())
            writeFile(std::filesystem::path(seeds) / (name + extension), seed);
    }
}

} // namespace rikitfuzz
