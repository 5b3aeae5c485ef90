// Fuzz target of the deep shadow map reader, as the shadow lights read a ".shd" file. Besides the
// sanitizers' findings, an input fails when a map that reads does not write back into the
// same bytes or does not open from a file.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: small maps with empty pixels,
// partly transparent steps and opaque ones.
#include "shadowmap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace rikit;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* seeds = std::getenv("KY_FUZZ_SEED_DIR");
    if (!seeds)
        return 0;
    std::filesystem::create_directories(seeds);
    for (int k = 0; k < 3; ++k) {
        ShadowMapData m;
        m.width = 3 + k;
        m.height = 2;
        for (int i = 0; i < 16; ++i)
            m.Nl[i] = m.NP[i] = i % 5 == 0 ? 1.0f : 0.0f;
        m.offsets.push_back(0);
        for (uint32_t p = 0; p < m.width * m.height; ++p) {
            for (uint32_t s = 0; s < p % 3; ++s)
                m.nodes.push_back({1.0f + float(s), {0.5f / float(s + 1), 0.5f, 0.25f}});
            m.offsets.push_back(uint32_t(m.nodes.size()));
        }
        std::ofstream(std::filesystem::path(seeds) / ("seed" + std::to_string(k) + ".shd"), std::ios::binary)
            << m.encode();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ShadowMapData m;
    std::string why;
    if (!m.decode(bytes, why))
        return 0;
    if (m.encode() != bytes) {
        std::fprintf(stderr, "a map that reads does not write back as it was\n");
        std::abort();
    }
    // Lookups anywhere, the pixels' own steps' values whatever they are, never read outside.
    // A file of this process's own: two runs at once (two builds' suites) must not read each
    // other's map.
    static const std::string path =
        std::filesystem::temp_directory_path() / ("rikitfuzz_shd-" + std::to_string(getpid()) + ".shd");
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::shared_ptr<const ShadowMap> sm = ShadowMap::open(path, why);
    if (!sm) {
        std::fprintf(stderr, "a map that decodes does not open: %s\n", why.c_str());
        std::abort();
    }
    for (int y = -1; y <= int(m.height); ++y)
        for (int x = -1; x <= int(m.width); ++x)
            (void)sm->transmittance(x, y, 1.5f);
    (void)sm->filtered(0.5f, 0.5f, 2.0f, 0.3f, 9, 0.1f);
    std::error_code gone;
    std::filesystem::remove(path, gone);
    return 0;
}
