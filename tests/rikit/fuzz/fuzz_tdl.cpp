// Fuzz target of the texture reader, as the renderer opens a ".tdl" file and reads its tiles.
// Besides the sanitizers' findings, an input fails when a file that opens answers a texel of one
// of its levels with a value outside 0..1.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: small textures of every
// channel count and both depths.
#include "texture.h"
#include "texturefile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace rikit;

namespace {

std::string scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = (std::filesystem::temp_directory_path() / ("rikitfuzz_tdl_" + std::to_string(getpid()) + ".tdl")).string();
    if (const char* seeds = std::getenv("KY_FUZZ_SEED_DIR")) {
        std::filesystem::create_directories(seeds);
        int n = 0;
        for (uint32_t channels = 1; channels <= 4; ++channels)
            for (uint32_t bytes = 1; bytes <= 2; ++bytes) {
                TexturePicture p;
                p.width = 5 + channels;
                p.height = 3 + bytes;
                p.channels = channels;
                p.bytesPerChannel = bytes;
                p.data.resize(p.rowBytes() * p.height);
                for (size_t i = 0; i < p.data.size(); ++i)
                    p.data[i] = (unsigned char)(i * 37);
                std::string why;
                writeTextureFile((std::filesystem::path(seeds) / ("seed" + std::to_string(n++) + ".tdl")).string(), p,
                                 TextureWrap(channels % 3), 2 + channels, why);
            }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string why;
    std::shared_ptr<const Texture> t = Texture::open(scratch, why);
    if (!t)
        return 0;
    const TextureHeader& h = t->header();
    for (uint32_t l = 0; l < h.levels.size(); ++l) {
        const TextureLevel& lv = h.levels[l];
        const uint32_t xs[2] = {0, lv.width - 1}, ys[2] = {0, lv.height - 1};
        for (uint32_t y : ys)
            for (uint32_t x : xs) {
                float v[4];
                t->texel(l, x, y, v);
                for (float c : v)
                    if (!(c >= 0 && c <= 1)) {
                        std::fprintf(stderr, "texel %u,%u of level %u is %g\n", x, y, l, double(c));
                        std::abort();
                    }
            }
    }
    float v[4];
    t->lookup(0.3f, 1.7f, 0.2f, 0.01f, v);
    return 0;
}
