// rikit's texture tool and texture lookups against their limits. tdlmake on a 4096 x 4096 RGB TIFF
// (LZW) against libtiff decoding the same file into memory plus fwrite of as many bytes as
// tdlmake writes; four tdlmake runs at once against one; and trilinear lookups at random (s, t)
// and footprints through the tile cache against a bilinear read of a plain in-memory array of
// the level the footprint picks. The texture file's size against the uncompressed bytes of all
// its levels is printed last.
#include "kybenchpeers.h"

#include "imagedecoder.h"
#include "texture.h"
#include "texturefile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

// At three bytes per pixel the full-size level alone is 50,331,648 bytes.
const int kSide = 4096;
// Set once tiffFile() has written its picture. main asks this first, since calling tiffFile()
// merely to get the path would create the file when no benchmark had needed it.
bool tiffMade = false;

// The process id separates runs at the same time, and name separates the files within one run.
std::string scratch(const std::string& name)
{
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/rikit-bench-" + std::to_string(getpid()) + "-" + name;
}

// A 4096 x 4096 RGB picture with detail at every scale, written once as an LZW TIFF.
const std::string& tiffFile()
{
    static const std::string path = [] {
        const std::string p = scratch("in.tif");
        TIFF* t = TIFFOpen(p.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // 4096 rows make 256 full strips of 16 * 4096 * 3 = 196,608 bytes. With no short strip at
        // the end, BM_TiffDecodeAndFwrite can place strip s at s times the strip size.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<unsigned char> row(kSide * 3);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Red is the low byte of x ^ y, a pattern that repeats every 256 pixels. Blue is a
                // slow wave between 28 and 228, so it never leaves the range of a byte.
                row[size_t(x) * 3] = (unsigned char)(x ^ y);
                row[size_t(x) * 3 + 1] = (unsigned char)((x * 3 + y / 7) & 255);
                row[size_t(x) * 3 + 2] = (unsigned char)(128 + 100 * std::sin(x * 0.01 + y * 0.013));
            }
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
        tiffMade = true;
        return p;
    }();
    return path;
}

// Decodes and then writes. A failed decode ends the expression early, so no output is written and
// the result is false. Picture and message are locals, which lets BM_TdlmakeFourAtOnce run this on
// four threads at once.
bool tdlmake(const std::string& in, const std::string& out)
{
    rikit::TexturePicture p;
    std::string why;
    return rikit::ImageDecoder::decodeFile(in, p, why) &&
           rikit::writeTextureFile(out, p, rikit::TextureWrap::Periodic, 64, why);
}

// The size follows from the header alone, without making a texture. Width, height and channels
// have to be set before layOut() works from them.
uint64_t textureBytes()
{
    rikit::TextureHeader h;
    h.width = h.height = kSide;
    h.channels = 3;
    h.layOut();
    return h.fileSize();
}

void BM_Tdlmake(benchmark::State& state)
{
    // The first call to tiffFile() writes the input picture, so it is made here, ahead of the
    // timed loop.
    const std::string in = tiffFile(), out = scratch("out.tdl");
    for (auto _ : state)
        if (!tdlmake(in, out))
            state.SkipWithError("tdlmake failed");
    state.SetItemsProcessed(state.iterations());
    std::remove(out.c_str());
}
BENCHMARK(BM_Tdlmake)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TiffDecodeAndFwrite(benchmark::State& state)
{
    const std::string in = tiffFile(), out = scratch("limit.bin");
    const uint64_t bytes = textureBytes();
    // Both buffers are allocated once, outside the timing. written is all zeros: only its length,
    // equal to the texture file's, matters for the fwrite.
    std::vector<unsigned char> picture(size_t(kSide) * kSide * 3), written(bytes);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(in.c_str(), "r");
        const uint32_t strips = TIFFNumberOfStrips(t);
        const tmsize_t strip = TIFFStripSize(t);
        for (uint32_t s = 0; s < strips; ++s)
            TIFFReadEncodedStrip(t, s, picture.data() + size_t(s) * size_t(strip), strip);
        TIFFClose(t);
        FILE* f = std::fopen(out.c_str(), "wb");
        std::fwrite(written.data(), 1, written.size(), f);
        std::fclose(f);
        // Nothing reads the decoded picture, so this keeps the compiler from treating the decoding
        // as unused work.
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations());
    std::remove(out.c_str());
}
BENCHMARK(BM_TiffDecodeAndFwrite)->UseRealTime()->Unit(benchmark::kMillisecond);

// Four runs at once, each on its own copy of the image, as the renderer plug-in starts them.
void BM_TdlmakeFourAtOnce(benchmark::State& state)
{
    std::vector<std::string> ins, outs;
    for (int i = 0; i < 4; ++i) {
        ins.push_back(scratch("in" + std::to_string(i) + ".tif"));
        outs.push_back(scratch("out" + std::to_string(i) + ".tdl"));
        std::filesystem::copy_file(tiffFile(), ins.back(), std::filesystem::copy_options::overwrite_existing);
    }
    for (auto _ : state) {
        std::vector<std::thread> runs;
        // i is captured by value, because the loop goes on changing it while the threads start.
        // The path lists are captured by reference and outlive the threads, which are joined in
        // the same iteration.
        for (int i = 0; i < 4; ++i)
            runs.emplace_back([&, i] { tdlmake(ins[size_t(i)], outs[size_t(i)]); });
        for (std::thread& t : runs)
            t.join();
    }
    // Counts pictures and not rounds, so items per second can be set directly against BM_Tdlmake.
    state.SetItemsProcessed(4 * state.iterations());
    for (int i = 0; i < 4; ++i) {
        std::remove(ins[size_t(i)].c_str());
        std::remove(outs[size_t(i)].c_str());
    }
}
BENCHMARK(BM_TdlmakeFourAtOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lookup texture: 1024 x 1024 RGB, its levels in memory for the peer.
struct LookupSet
{
    // tex is the texture read through rikit, and levels holds the same picture halved step by step
    // for the plain array read. s, t and ds run in parallel: entry i of each makes up one lookup.
    std::shared_ptr<const rikit::Texture> tex;
    std::vector<rikit::TexturePicture> levels;
    std::vector<float> s, t, ds;
};

// Built once and shared by both lookup benchmarks, so they read the same picture at the same
// places. The generator's fixed seed makes the places the same in every run too.
const LookupSet& lookups()
{
    static const LookupSet set = [] {
        LookupSet l;
        rikit::TexturePicture p;
        p.width = p.height = 1024;
        p.channels = 3;
        p.data.resize(size_t(1024) * 1024 * 3);
        // A multiplicative hash gives noise without a generator: each byte is bits 24 to 31 of the
        // product, so i = 0 gives 0 and i = 1 gives 158.
        for (size_t i = 0; i < p.data.size(); ++i)
            p.data[i] = (unsigned char)((i * 2654435761u) >> 24);
        const std::string path = scratch("lookup.tdl");
        std::string why;
        rikit::writeTextureFile(path, p, rikit::TextureWrap::Periodic, 64, why);
        l.tex = rikit::Texture::open(path, why);
        // The texture is opened before its name is removed. On POSIX systems a file that is held
        // open stays readable without a name.
        std::remove(path.c_str());
        l.levels.push_back(p);
        // Halves until both sides are 1. From 1024 that takes ten steps and gives 11 levels.
        while (l.levels.back().width > 1 || l.levels.back().height > 1)
            l.levels.push_back(rikit::halvePicture(l.levels.back()));
        std::mt19937 rng(7);
        // Coordinates up to 4 run over the picture four times, so the periodic wrap is exercised
        // as well.
        std::uniform_real_distribution<float> u(0, 4), foot(0, 6);
        for (int i = 0; i < 4096; ++i) {
            l.s.push_back(u(rng));
            l.t.push_back(u(rng));
            l.ds.push_back(std::exp2(foot(rng)) / 1024.0f); // footprints of 1 to 64 texels
        }
        return l;
    }();
    return set;
}

void BM_TrilinearLookup(benchmark::State& state)
{
    const LookupSet& l = lookups();
    // The sum makes every lookup's result count. Handing it to DoNotOptimize after the loop keeps
    // the lookups from being dropped.
    float acc = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < l.s.size(); ++i) {
            float v[4];
            l.tex->lookup(l.s[i], l.t[i], l.ds[i], l.ds[i], v);
            acc += v[0];
        }
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l.s.size()));
}
BENCHMARK(BM_TrilinearLookup);

// A bilinear read of the level the footprint picks, from a plain array: the least a filtered
// lookup can cost.
void BM_BilinearArray(benchmark::State& state)
{
    const LookupSet& l = lookups();
    float acc = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < l.s.size(); ++i) {
            const float texels = l.ds[i] * 1024.0f;
            // A footprint of 10 texels has a log2 of 3.32 and picks level 3, which is 128 wide.
            // Footprints of one texel or less go to level 0, as a negative logarithm must not be
            // converted to size_t, and min() holds the index within the last level.
            const size_t level = std::min(l.levels.size() - 1, size_t(texels > 1 ? std::log2(texels) : 0));
            const rikit::TexturePicture& p = l.levels[level];
            const float s = l.s[i] - std::floor(l.s[i]), t = l.t[i] - std::floor(l.t[i]);
            // Texel centres lie at half positions, hence the 0.5. On a level 128 wide, s = 0 gives
            // u = -0.5, so fu is -1 and ax is 0.5.
            const float u = s * float(p.width) - 0.5f, v = t * float(p.height) - 0.5f;
            const float fu = std::floor(u), fv = std::floor(v);
            const float ax = u - fu, ay = v - fv;
            const int W = int(p.width), H = int(p.height);
            // Adding W before the remainder keeps a negative index in range: -1 becomes (-1 + 128)
            // % 128 = 127, and x1 wraps round to 0. The read then blends the last and first
            // columns equally, as a periodic texture requires.
            const int x0 = (int(fu) + W) % W, x1 = (x0 + 1) % W, y0 = (int(fv) + H) % H, y1 = (y0 + 1) % H;
            const unsigned char* d = p.data.data();
            float out[3];
            for (int k = 0; k < 3; ++k) {
                auto atk = [&](int x, int y) { return float(d[(size_t(y) * p.width + size_t(x)) * 3 + size_t(k)]); };
                out[k] = ((1 - ax) * (1 - ay) * atk(x0, y0) + ax * (1 - ay) * atk(x1, y0) + (1 - ax) * ay * atk(x0, y1) +
                          ax * ay * atk(x1, y1)) *
                         (1.0f / 255.0f);
            }
            acc += out[0];
        }
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l.s.size()));
}
BENCHMARK(BM_BilinearArray);

} // namespace

int main(int argc, char** argv)
{
    const int rc = kyBenchRunWithPeers(argc, argv,
                                       {{"BM_Tdlmake", "BM_TiffDecodeAndFwrite"},
                                        {"BM_TdlmakeFourAtOnce", "BM_Tdlmake"},
                                        {"BM_TrilinearLookup", "BM_BilinearArray"}});
    const uint64_t file = textureBytes();
    uint64_t raw = 0;
    // Adds up the levels from 4096 down to 1 x 1, 13 in all, rounding odd sizes up. The sum is
    // 67,108,863 bytes, about 4/3 of the full-size level.
    for (uint64_t w = kSide, h = kSide;; w = (w + 1) / 2, h = (h + 1) / 2) {
        raw += w * h * 3;
        if (w == 1 && h == 1)
            break;
    }
    kyBenchNote("texture file over the uncompressed bytes of its levels: %.4f", double(file) / double(raw));
    if (tiffMade)
        std::remove(tiffFile().c_str());
    return rc;
}
