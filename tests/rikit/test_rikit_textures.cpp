// The texture tool against ImageMagick and numpy, the texture reader's checks, and texture
// lookup in the standard shaders and the backdrop imager, seen through the recording driver.
#include "rikitfiles.h"
#include "rikittest.h"
#include "texture.h"
#include "texturefile.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include "kytreepaths.h"

using namespace rikittest;
namespace fs = std::filesystem;

namespace {

using Dir = TempDir;

// What a shell command left behind. The tests compare the code with exactly 0 or 1, so a tool that
// crashes cannot pass for one that refused its input.
struct Outcome
{
    // Stays -1 when the shell did not exit normally, a value no exit status can take.
    int code = -1;
    std::string err;
};

// Runs a shell command line, its standard error kept apart.
Outcome run(const std::string& cmd, const std::string& errFile)
{
    Outcome r;
    // The redirection is put at the end, so in a compound line such as "cd x && tool" it catches
    // the standard error of the last command alone.
    const int st = std::system((cmd + " 2>'" + errFile + "'").c_str());
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = readFile(errFile);
    return r;
}

// Quotes a string for the shell, so spaces and most special characters pass unchanged. The string
// must not hold a single quote itself, as that would end the quoting early.
std::string q(const std::string& s)
{
    return "'" + s + "'";
}

// A picture of w x h with every channel varying differently: no two neighbours alike, levels
// that do not come out flat.
std::string pattern(int w, int h, int channels, int bytes)
{
    // The bytes go out row by row with the channels interleaved, which is the order ImageMagick
    // expects of a raw file. The result is w * h * channels * bytes long.
    std::string out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // The product term keeps the picture from being a plain slope. For x = 2, y = 3, c
                // = 0 it gives 74 + 159 + 6 * 29 = 407, stored as 407 & 255 = 151 at 8 bits.
                const unsigned v = unsigned(x * (37 + 11 * c) + y * (53 + 7 * c) + (x * y) % (13 + c) * 29 + c * 71);
                if (bytes == 2) {
                    // Multiplying modulo 2^32 and keeping the top 16 bits spreads the small values
                    // of v over the whole 16-bit range, so that both bytes of a sample carry
                    // information.
                    const unsigned v16 = (v * 2654435761u) >> 16;
                    // High byte first, to agree with the "-endian MSB" that magick passes to
                    // ImageMagick.
                    out.push_back(char(v16 >> 8));
                    out.push_back(char(v16 & 255));
                } else {
                    out.push_back(char(v & 255));
                }
            }
    return out;
}

// ImageMagick's name of an output file in d: "PNG24:a.png" becomes "PNG24:<d>/a.png".
std::string target(const fs::path& d, const std::string& file)
{
    // The prefix chooses the output format and must stay in front of the whole path, so the folder
    // goes in between the two.
    const size_t colon = file.find(':');
    if (colon == std::string::npos)
        return (d / file).string();
    return file.substr(0, colon + 1) + (d / file.substr(colon + 1)).string();
}

// The checksum PNG stores after each chunk, computed bit by bit without a table. It is used to
// give an altered header a matching checksum, so that a reader gets as far as the altered sizes.
uint32_t crc32(const unsigned char* p, size_t n)
{
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        // The byte enters at the low end because this is the reflected form of the CRC; the eight
        // shifts below then move it out to the right.
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// Writes a picture through ImageMagick: raw channels in, the named file out.
bool magick(const Dir& d, const std::string& raw, int w, int h, const char* layout, int depth,
            const std::string& options, const std::string& out)
{
    // Every call with the same folder overwrites this one input file, so calls sharing a folder
    // must follow one another.
    const std::string in = d / "in.raw";
    writeFile(in, raw);
    // A raw file has no header, so size, depth and layout have to be given before its name, and
    // they must describe exactly the bytes in raw. The options come after the input so that they
    // act on the picture already read.
    const std::string cmd = "convert -endian MSB -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth " +
                            std::to_string(depth) + " " + layout + ":" + q(in) + " " + options + " " + q(out);
    // Only exit status 0 counts as success; the messages are thrown away, and callers assert on
    // the result.
    return std::system((cmd + " 2>/dev/null").c_str()) == 0;
}

// Runs the texture tool with each argument quoted. A given cwd is entered by the shell that is
// started, so the folder of the test process itself never changes.
Outcome tdlmake(const Dir& d, const std::vector<std::string>& args, const std::string& cwd = "")
{
    std::string cmd = cwd.empty() ? "" : "cd " + q(cwd) + " && ";
    cmd += q(KY_RIKIT_TDLMAKE);
    for (const std::string& a : args)
        cmd += " " + q(a);
    return run(cmd, d / "err.txt");
}

// One way of encoding a picture, with the shape the texture made from it must have.
struct ImageCase
{
    const char* what;
    const char* layout; // the raw layout the picture is made from
    // Depth is in bits per channel and the pattern is made with depth / 8 bytes, so it has to be 8
    // or 16.
    int channels, depth;
    const char* options;
    // May carry an ImageMagick format prefix: target keeps it for writing, fileOf drops it to find
    // the file afterwards.
    const char* file;
    // Channels and bytes per channel expected in the texture file. The palette case expects three
    // channels, since its indices have to be expanded to colours.
    int wantChannels, wantBytes;
};

// Several rows share one file name, so the test using them removes the earlier file before each
// row.
const ImageCase kImages[] = {
    {"TIFF grey", "gray", 1, 8, "-compress None", "a.tif", 1, 1},
    {"TIFF RGB LZW", "rgb", 3, 8, "-compress LZW", "a.tif", 3, 1},
    {"TIFF RGBA Deflate", "rgba", 4, 8, "-compress Zip", "a.tif", 4, 1},
    {"TIFF RGB PackBits", "rgb", 3, 8, "-compress RLE", "a.tif", 3, 1},
    {"TIFF RGB tiles", "rgb", 3, 8, "-compress LZW -define tiff:tile-geometry=16x16", "a.tif", 3, 1},
    {"TIFF 16-bit RGB", "rgb", 3, 16, "-compress Zip", "a.tif", 3, 2},
    {"TIFF 16-bit grey tiles", "gray", 1, 16, "-define tiff:tile-geometry=32x16", "a.tif", 1, 2},
    {"JPEG baseline", "rgb", 3, 8, "-quality 90", "a.jpg", 3, 1},
    {"JPEG progressive", "rgb", 3, 8, "-quality 85 -interlace Plane", "a.jpg", 3, 1},
    {"JPEG grey", "gray", 1, 8, "-quality 90", "a.jpg", 1, 1},
    {"PNG RGB", "rgb", 3, 8, "", "PNG24:a.png", 3, 1},
    {"PNG RGBA", "rgba", 4, 8, "", "PNG32:a.png", 4, 1},
    {"PNG 16-bit RGBA", "rgba", 4, 16, "", "PNG64:a.png", 4, 2},
    {"PNG palette", "rgb", 3, 8, "-colors 16", "PNG8:a.png", 3, 1},
    {"PNG grey", "gray", 1, 8, "", "PNG:a.png", 1, 1},
    {"BMP 24-bit", "rgb", 3, 8, "", "BMP3:a.bmp", 3, 1},
    {"BMP 32-bit", "rgba", 4, 8, "", "BMP:a.bmp", 4, 1},
};

// The name the file has on disk, without the format prefix that target leaves in place for
// ImageMagick.
std::string fileOf(const ImageCase& c)
{
    const std::string f = c.file;
    const size_t colon = f.find(':');
    return colon == std::string::npos ? f : f.substr(colon + 1);
}

} // namespace

// Each picture is checked twice against ImageMagick's own decoding: once by a separate Python
// reader of the texture file, and once through rikit's lookup.
TEST(Tdlmake, ReadsEveryFormatAsImageMagickDoesWithBoxFilteredLevels)
{
    Dir d;
    // 70 x 45 is no multiple of the TIFF tile sizes, so tiles at the right and bottom are partly
    // filled: 70 = 4 * 16 + 6 and 45 = 2 * 16 + 13. 1 x 5 is smaller than a single tile.
    for (const auto& [w, h] : {std::pair{70, 45}, {1, 5}}) {
        for (const ImageCase& c : kImages) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::string img = d / fileOf(c);
            const std::string out = d / "a.tdl";
            // Both names are used again by other rows, so a file left from an earlier row could
            // otherwise be taken for this one's result.
            fs::remove(img);
            fs::remove(out);
            ASSERT_TRUE(magick(d, pattern(w, h, c.channels, c.depth / 8), w, h, c.layout, c.depth, c.options,
                               target(d.path, c.file)));
            const Outcome r = tdlmake(d, {"-mode", "periodic", img, out});
            ASSERT_EQ(r.code, 0) << r.err;
            // A good picture must convert silently; a mere warning fails the test too.
            EXPECT_TRUE(r.err.empty()) << r.err;
            // What ImageMagick reads from the same file, as RGBA.
            const std::string ref = d / "ref.raw";
            // The reference is decoded from the encoded file and not taken from the pattern,
            // because JPEG and the 16-colour palette change the pixels. Asking for RGBA gives four
            // channels whatever the file holds, the same shape a lookup returns.
            ASSERT_EQ(std::system(("convert " + q(img) + " -endian MSB -depth " + std::to_string(8 * c.wantBytes) + " rgba:" +
                                   q(ref))
                                      .c_str()),
                      0);
            // The file on its own, read by the test's independent reader and numpy.
            Outcome py = run(std::string(KY_PYTHON) + " " + q(std::string(KY_RIKIT_TESTDATA) + "/texlevels.py") + " " +
                             q(out) + " " + q(ref) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                             std::to_string(c.wantChannels) + " " + std::to_string(c.wantBytes) + " >" +
                             q(d / "py.txt"),
                         d / "pyerr.txt");
            // The script's standard output was sent to py.txt, so its report can be shown when it
            // fails.
            EXPECT_EQ(py.code, 0) << readFile(d / "py.txt") << py.err;
            // rikit's own lookup at texel centres, without filtering: exact at 8 bits; at 16 bits the
            // centre's position in single precision lets a neighbour in by about 1e-5.
            std::string why;
            auto tex = rikit::Texture::open(out, why);
            ASSERT_TRUE(tex) << why;
            const std::string im = readFile(ref);
            const int bpc = c.wantBytes;
            // A lookup returns values from 0 to 1; this factor brings them back to the levels of
            // the file.
            const float one = bpc == 2 ? 65535.0f : 255.0f;
            int bad = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float v[4];
                    // Adding a half hits the centre of the texel, where bilinear weights leave the
                    // neighbours out. The two zeros are the footprint, which keeps the lookup at
                    // the full-size level.
                    tex->lookup((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h), 0, 0, v);
                    for (int k = 0; k < 4; ++k) {
                        // Byte offset of channel k in the interleaved reference. For w = 70, x =
                        // 2, y = 1, k = 3 at two bytes: ((70 + 2) * 4 + 3) * 2 = 582.
                        const size_t at = ((size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)) * size_t(bpc);
                        // The casts to unsigned char matter: where char is signed, a byte of 128
                        // or more would turn negative and spoil the combined value.
                        const unsigned want = bpc == 2 ? (unsigned char)im[at] << 8 | (unsigned char)im[at + 1]
                                                       : (unsigned char)im[at];
                        // A neighbour's weight of 1e-5 can move a 16-bit value by up to about 0.66
                        // levels, which the limit of 2 allows; at 8 bits the same weight stays
                        // below 0.01.
                        bad += std::fabs(v[k] * one - float(want)) > (bpc == 2 ? 2.0f : 0.01f);
                    }
                }
            // Mismatches are counted and reported once; the larger picture alone makes 70 * 45 * 4
            // = 12600 comparisons.
            EXPECT_EQ(bad, 0);
        }
    }
}

// All three containers are written without loss from the same raw bytes, so the texture files must
// agree byte for byte and nothing of the source format may find its way into them.
TEST(Tdlmake, SamePictureInTiffPngAndBmpGivesTheSameTexture)
{
    Dir d;
    for (const bool alpha : {false, true}) {
        const int ch = alpha ? 4 : 3;
        // With a width of 45 an RGB row has 135 bytes, which BMP pads to 136, so a reader that
        // forgot the padding would shift every following row.
        const std::string raw = pattern(45, 30, ch, 1);
        const char* layout = alpha ? "rgba" : "rgb";
        std::vector<std::string> textures;
        // The type options and the prefixes fix the pixel format, which ImageMagick could
        // otherwise choose by looking at the picture's contents.
        const std::vector<std::pair<std::string, std::string>> files = {
            {alpha ? "-type TrueColorAlpha -compress LZW" : "-type TrueColor -compress LZW", "p.tif"},
            {"", alpha ? "PNG32:p.png" : "PNG24:p.png"},
            {"", alpha ? "BMP:p.bmp" : "BMP3:p.bmp"}};
        for (const auto& [opts, file] : files) {
            ASSERT_TRUE(magick(d, raw, 45, 30, layout, 8, opts, target(d.path, file)));
            // Without a colon find returns npos, and npos + 1 wraps round to 0, so the whole name
            // is kept.
            const std::string name = file.substr(file.find(':') + 1);
            const std::string out = d / (name + ".tdl");
            const Outcome r = tdlmake(d, {"-mode", "periodic", d / name, out});
            ASSERT_EQ(r.code, 0) << name << ": " << r.err;
            textures.push_back(readFile(out));
        }
        // Three empty files would be equal as well. The texture has to be larger than the bare
        // pixels, 4050 bytes for RGB and 5400 for RGBA.
        EXPECT_GT(textures[0].size(), size_t(45 * 30 * ch));
        EXPECT_EQ(textures[0], textures[1]) << "png " << alpha;
        EXPECT_EQ(textures[0], textures[2]) << "bmp " << alpha;
    }
}

TEST(Tdlmake, RelativePathsFromAnyFolderAndTheOutputRenamedIntoPlace)
{
    Dir d;
    fs::create_directories(d.path / "sub");
    ASSERT_TRUE(magick(d, pattern(20, 10, 3, 1), 20, 10, "rgb", 8, "", (d.path / "sub" / "r.png").string()));
    // The output name is already taken, so the run has to replace a file and not just create one.
    writeFile(d / "sub/old.tdl", "an older file in the way");
    // Both names are relative to the folder the tool is started in, which differs from that of the
    // test.
    const Outcome r = tdlmake(d, {"-mode", "periodic", "r.png", "old.tdl"}, d / "sub");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string why;
    // The old text would not open as a texture, so success here shows that it was replaced.
    EXPECT_TRUE(rikit::Texture::open(d / "sub/old.tdl", why)) << why;
    // Nothing else is left beside it: the temporary file was renamed.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(d.path / "sub"))
        entries += e.is_regular_file();
    // The picture and the texture. The helpers put their own raw and error files in the parent
    // folder, so they do not disturb the count.
    EXPECT_EQ(entries, 2);
    // Started one folder higher, with the input in a subfolder and the output beside it in the
    // working folder.
    const Outcome up = tdlmake(d, {"-mode", "periodic", "sub/r.png", "up.tdl"}, d.path.string());
    EXPECT_EQ(up.code, 0) << up.err;
    EXPECT_TRUE(fs::exists(d / "up.tdl"));
}

// Each case must end with exit code 1, a message naming the culprit, and neither an output nor a
// partial file. The damaged inputs are made first, from pictures ImageMagick wrote correctly.
TEST(Tdlmake, BadArgumentsAndBadImagesFailWithAMessageAndNoOutput)
{
    Dir d;
    ASSERT_TRUE(magick(d, pattern(40, 40, 3, 1), 40, 40, "rgb", 8, "", (d.path / "ok.png").string()));
    const std::string png = readFile(d / "ok.png");
    ASSERT_TRUE(magick(d, pattern(40, 40, 3, 1), 40, 40, "rgb", 8, "-quality 90", (d.path / "ok.jpg").string()));
    ASSERT_TRUE(magick(d, pattern(40, 40, 3, 1), 40, 40, "rgb", 8, "-compress None", (d.path / "ok.tif").string()));
    ASSERT_TRUE(magick(d, pattern(40, 40, 3, 1), 40, 40, "rgb", 8, "", target(d.path, "BMP3:ok.bmp")));
    for (const char* f : {"ok.png", "ok.jpg", "ok.tif", "ok.bmp"}) {
        const std::string all = readFile(d / f);
        // Two thirds of the file are kept. The BMP for instance still has its whole header and
        // promises 4800 bytes of pixels, but ends inside them.
        writeFile(d / (std::string("cut_") + f), all.substr(0, all.size() * 2 / 3));
    }
    writeFile(d / "junk.png", "this is not an image at all");
    // A BMP header that claims more pixels on a side than allowed, one that claims more rows
    // than the file holds, and a PNG that claims 60000 x 60000 (run with too little memory to
    // allocate it: the claim must be refused before).
    std::string bmp = readFile(d / "ok.bmp");
    std::string wide = bmp;
    const uint32_t big = 70000;
    // Offset 18 holds the width of a BMP, stored low byte first; copying the integer as it lies in
    // memory relies on a little-endian machine.
    std::memcpy(&wide[18], &big, 4);
    writeFile(d / "wide.bmp", wide);
    std::string tall = bmp;
    const uint32_t rows = 4000;
    // Offset 22 holds the height. At 120 bytes a row, 4000 rows need 480000 bytes, while the file
    // has pixels for 40 rows.
    std::memcpy(&tall[22], &rows, 4);
    writeFile(d / "tall.bmp", tall);
    std::string huge = png;
    const unsigned char side[4] = {0, 0, 0xea, 0x60}; // 60000, big-endian
    // A PNG starts with 8 bytes of signature, then 4 of length and 4 of chunk type, so the width
    // is at 16 and the height at 20.
    std::memcpy(&huge[16], side, 4);
    std::memcpy(&huge[20], side, 4);
    // The checksum covers the chunk type and its 13 bytes of data, 17 bytes from offset 12.
    // Without a new one the file would be refused for its checksum and the size check would go
    // untested.
    const uint32_t crc = crc32(reinterpret_cast<const unsigned char*>(&huge[12]), 17);
    const unsigned char crcBytes[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16),
                                       (unsigned char)(crc >> 8), (unsigned char)crc};
    // 16 + 13 = 29 is where the header's checksum lies, again high byte first.
    std::memcpy(&huge[29], crcBytes, 4);
    writeFile(d / "huge.png", huge);
    // A text chunk right after the header that claims 1.6 GB where a few bytes follow: it is
    // refused as a cut file before any room is set aside for it (the room would have been cleared
    // page by page, seconds of work, and with too little memory libpng skipped the chunk and read
    // its text as the next chunk).
    const std::string claim = {char(0x65), char(0x00), char(0x00), char(0x25)};
    // The header chunk ends at 8 + 4 + 4 + 13 + 4 = 33, so the text goes in there. The zero byte
    // between keyword and text is added as a string of its own because a literal would stop at it.
    writeFile(d / "longtext.png", png.substr(0, 33) + claim + "tEXtdate:create" + std::string(1, '\0') + "2026" + png.substr(33));

    // All the cases share this name. None may create it, so a file found there after a run comes
    // from the case just tried.
    const std::string out = d / "out.tdl";
    struct Case
    {
        std::vector<std::string> args;
        const char* named; // what the message must name
    };
    // The wanted text is part of the message, not all of it. The last case gives a folder as the
    // picture; its pointer into d.path stays valid because d outlives the table.
    const Case cases[] = {
        {{}, "usage"},
        {{"-mode", "periodic", d / "ok.png"}, "usage"},
        {{"-mode", "periodic", d / "ok.png", out, "extra"}, "extra"},
        {{"-mode", "clamp", d / "ok.png", out}, "clamp"},
        {{"-mode"}, "-mode"},
        {{"-mode", "periodic", d / "missing.png", out}, "missing.png"},
        {{"-mode", "periodic", d / "junk.png", out}, "junk.png"},
        {{"-mode", "periodic", d / "cut_ok.png", out}, "cut_ok.png"},
        {{"-mode", "periodic", d / "cut_ok.jpg", out}, "cut_ok.jpg"},
        {{"-mode", "periodic", d / "cut_ok.tif", out}, "cut_ok.tif"},
        {{"-mode", "periodic", d / "cut_ok.bmp", out}, "cut_ok.bmp"},
        {{"-mode", "periodic", d / "wide.bmp", out}, "wide.bmp"},
        {{"-mode", "periodic", d / "tall.bmp", out}, "tall.bmp"},
        {{"-mode", "periodic", d / "huge.png", out}, "huge.png"},
        {{"-mode", "periodic", d / "longtext.png", out}, "longtext.png: unreadable PNG: the file ends early"},
        {{"-mode", "periodic", d.path.string(), out}, d.path.c_str()},
    };
    for (const Case& c : cases) {
        // The limit is in kilobytes, about 200 MB, and holds for the shell and the tool it starts.
        // The 60000 x 60000 claim would need 10.8 GB at three bytes a pixel.
        std::string cmd = "ulimit -v 200000; " + q(KY_RIKIT_TDLMAKE);
        for (const std::string& a : c.args)
            cmd += " " + q(a);
        const Outcome r = run(cmd, d / "err.txt");
        // Exactly 1, so that being killed by a signal or failing to start the tool does not count
        // as a proper refusal.
        EXPECT_EQ(r.code, 1) << c.named << ": " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.named;
        // Counts every name that begins with that of the output, so a temporary file named after
        // it with something added is found as well.
        int leftovers = 0;
        for (const auto& e : fs::directory_iterator(d.path))
            leftovers += e.path().filename().string().rfind("out.tdl", 0) == 0;
        EXPECT_EQ(leftovers, 0) << c.named;
    }
}

// Starts from a file that opens, then spoils one thing at a time, so that each refusal can be put
// down to that single change.
TEST(TextureFile, ReaderChecksMagicVersionSizesAndLength)
{
    Dir d;
    rikit::TexturePicture p;
    // With tiles of 16 neither side comes out even: 70 leaves 6 texels over and 33 leaves 1.
    p.width = 70;
    p.height = 33;
    p.channels = 3;
    p.data.assign(70 * 33 * 3, 7);
    std::string why;
    ASSERT_TRUE(rikit::writeTextureFile(d / "t.tdl", p, rikit::TextureWrap::Periodic, 16, why)) << why;
    const std::string good = readFile(d / "t.tdl");
    ASSERT_TRUE(rikit::Texture::open(d / "t.tdl", why)) << why;
    struct Case
    {
        const char* what;
        // Byte offset in the header where value is written over the old field.
        size_t at;
        uint32_t value;
        // Bytes to take off the end. When this is not 0, at and value are ignored.
        size_t cut;
    };
    // The header is nine 4-byte fields at offsets 0 to 32, 36 bytes together, so "header only"
    // cuts everything after those. Entries that leave out the last number get a cut of 0.
    const Case cases[] = {
        {"magic", 0, 0x58544b51u, 0},    {"version", 4, 2},        {"width", 8, 71, 0},
        {"height", 12, 0, 0},            {"channels", 16, 5, 0},       {"bytes", 20, 3, 0},
        {"wrap", 24, 9, 0},              {"tile", 28, 0, 0},           {"levels", 32, 3, 0},
        {"huge width", 8, 0x7fffffffu, 0}, {"truncated", 0, 0, 1},     {"header only", 0, 0, good.size() - 36},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        if (c.cut) {
            bad.resize(good.size() - c.cut);
        } else {
            // Copied in the machine's own byte order. The largest offset is 32, so the four bytes
            // stay inside the header.
            std::memcpy(&bad[c.at], &c.value, 4);
        }
        writeFile(d / "bad.tdl", bad);
        EXPECT_FALSE(rikit::Texture::open(d / "bad.tdl", why)) << c.what;
    }
    // A single byte too many is refused as well: the length has to match exactly, not just be
    // sufficient.
    std::string longer = good + "x";
    writeFile(d / "bad.tdl", longer);
    EXPECT_FALSE(rikit::Texture::open(d / "bad.tdl", why));
    EXPECT_FALSE(rikit::Texture::open(d / "none.tdl", why));
}

TEST(TextureLookup, WrapsPeriodicallyAndFiltersBetweenLevels)
{
    Dir d;
    rikit::TexturePicture p;
    p.width = 16;
    p.height = 8;
    p.channels = 1;
    // A checkerboard of single texels, 0 where x + y is even. Each 2 x 2 block averages 127.5, so
    // every texel of level 1 is the same grey.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            p.data.push_back((unsigned char)((x + y) % 2 ? 255 : 0));
    std::string why;
    ASSERT_TRUE(rikit::writeTextureFile(d / "c.tdl", p, rikit::TextureWrap::Periodic, 4, why));
    auto t = rikit::Texture::open(d / "c.tdl", why);
    ASSERT_TRUE(t);
    // Mostly positions between texel centres, some close to the edges, so that filtering across
    // the seam is covered too.
    for (const float s : {0.03f, 0.25f, 0.51f, 0.97f})
        for (const float tt : {0.06f, 0.5f, 0.9f}) {
            float a[4], b[4], c[4];
            t->lookup(s, tt, 0, 0, a);
            // Whole repeats are added and taken away in both directions. The tolerance allows for
            // the digits single precision loses when the coordinate grows.
            t->lookup(s + 1.0f, tt - 2.0f, 0, 0, b);
            t->lookup(s - 3.0f, tt + 1.0f, 0, 0, c);
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(a[k], b[k], 1e-5f) << s << "," << tt;
                EXPECT_NEAR(a[k], c[k], 1e-5f) << s << "," << tt;
            }
        }
    // Texel centres read the texels; their corner, unfiltered, the mean of four.
    float v[4];
    // Texel (0, 0) is black and its right neighbour (1, 0) white, which gives the 0 and the 1
    // expected below.
    t->lookup(0.5f / 16, 0.5f / 8, 0, 0, v);
    EXPECT_NEAR(v[0], 0.0f, 1e-6f);
    t->lookup(1.5f / 16, 0.5f / 8, 0, 0, v);
    EXPECT_NEAR(v[0], 1.0f, 1e-6f);
    // The point where texels (0, 0), (1, 0), (0, 1) and (1, 1) meet: (0 + 1 + 1 + 0) / 4 = 0.5.
    t->lookup(1.0f / 16, 1.0f / 8, 0, 0, v);
    EXPECT_NEAR(v[0], 0.5f, 1e-6f);
    // A footprint of two texels reads level 1 (all grey); 1.5 texels blends halfway by log2.
    // A footprint of two texels reads level 1 (all 128, the rounded mean); 1.5 texels blends
    // between the levels by log2.
    const float grey = 128.0f / 255.0f;
    // The footprint is given in texture units, so 2 / 16 is two texels across, and log2(2) = 1
    // selects level 1 alone.
    t->lookup(0.5f / 16, 0.5f / 8, 2.0f / 16, 0, v);
    EXPECT_NEAR(v[0], grey, 1e-6f);
    // log2(1.5) is about 0.585. Level 0 gives 0 at this texel, so 0.415 * 0 + 0.585 * 0.502 leaves
    // about 0.294.
    t->lookup(0.5f / 16, 0.5f / 8, 1.5f / 16, 0, v);
    EXPECT_NEAR(v[0], grey * std::log2(1.5f), 1e-4f);
    // Across the seam: s = 0 lies between the last and the first texel.
    t->lookup(0.0f, 0.5f / 8, 0, 0, v);
    EXPECT_NEAR(v[0], 0.5f, 1e-6f);
}

namespace {

// A square in the plane z with texture coordinates: the corner (x0, y1) at (s0, t0), (x1, y0) at
// (s1, t1), t growing downwards as a picture's rows do.
void texturedSquare(float x0, float y0, float x1, float y1, float z, float s0 = 0, float t0 = 0, float s1 = 1,
                    float t1 = 1)
{
    // The corners run round the square, and st below must list its pairs in the same order. The
    // corner (x0, y0) gets (s0, t1), as y grows upwards and t downwards.
    float P[12] = {x0, y0, z, x0, y1, z, x1, y1, z, x1, y0, z};
    float st[8] = {s0, t1, s0, t0, s1, t0, s1, t1};
    RtToken t[] = {(RtToken) "P", (RtToken) "st"};
    RtPointer v[] = {P, st};
    RiPolygonV(4, 2, t, v);
}

void grey(float g)
{
    float c[3] = {g, g, g};
    RiColor(c);
}

// Options for frames compared pixel by pixel. The last 0 of the quantizing turns dithering off, so
// equal colours give equal bytes, and the box filter of one pixel keeps a pixel's samples from
// reaching its neighbours.
void orthoCamera()
{
    RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
    RiPixelFilter(RiBoxFilter, 1, 1);
}

// Four bytes a pixel, row by row, the layout ImageMagick reads as "rgba:" at depth 8. A failed
// render passed on as an empty image gives an empty string.
std::string rgbaOf(const RecImage& im)
{
    std::string out;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            for (int k = 0; k < 4; ++k)
                out.push_back(char(im.at(x, y, k)));
    return out;
}

// ImageMagick's RMSE between two pictures, normalised to 0..1.
double rmse(const std::string& a, const std::string& b)
{
    // ImageMagick prints the metric on standard error, hence 2>&1, and "null:" discards the
    // difference picture.
    FILE* p = popen(("compare -metric RMSE " + q(a) + " " + q(b) + " null: 2>&1").c_str(), "r");
    char buf[256] = {0};
    const size_t n = p ? std::fread(buf, 1, sizeof(buf) - 1, p) : 0;
    if (p)
        pclose(p);
    const std::string s(buf, n);
    const size_t open = s.find('(');
    // The output looks like "1234.5 (0.0188)"; the number in brackets is the normalised one, and
    // atof stops at the closing bracket. Without a bracket the comparison failed, and 1e9 makes
    // any limit fail.
    return open == std::string::npos ? 1e9 : std::atof(s.c_str() + open + 1);
}

// The rendered picture as a PNG file, alpha dropped.
std::string savePng(const Dir& d, const RecImage& im, const std::string& name)
{
    // The same raw file serves every call in a folder; only the PNG gets a name of its own.
    writeFile(d / "render.raw", rgbaOf(im));
    const std::string out = d / name;
    std::system(("convert -size " + std::to_string(im.width) + "x" + std::to_string(im.height) + " -depth 8 rgba:" +
                 q(d / "render.raw") + " -alpha off " + q(out))
                    .c_str());
    return out;
}

// Writes an 8 x 8 texture of one colour. Every texel and every level is alike, so a lookup gives
// the same value whatever its position and footprint, and tests can work out the effect of the map
// beforehand.
std::string uniformMap(const Dir& d, const std::string& name, unsigned char r, unsigned char g, unsigned char b)
{
    rikit::TexturePicture p;
    p.width = p.height = 8;
    p.channels = 3;
    for (int i = 0; i < 64; ++i)
        p.data.insert(p.data.end(), {r, g, b});
    std::string why;
    const std::string path = d / name;
    // A failure is recorded but the path is returned all the same, as ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(rikit::writeTextureFile(path, p, rikit::TextureWrap::Periodic, 4, why)) << why;
    return path;
}

} // namespace

TEST(TextureMaps, CheckerboardDiffuseColorMapReproducesTheInputAndWrapsPeriodically)
{
    Dir d;
    std::string raw;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Squares of 64 pixels, eight along each side. An even number makes the pattern
            // continue without a break across the seam.
            const bool on = ((x / 64) + (y / 64)) % 2;
            // Three bytes a pixel. None of them may be zero, because a string made from a literal
            // ends at the first zero byte.
            raw += on ? std::string("\xe6\x28\x14") : std::string("\x14\x5a\xc8");
        }
    ASSERT_TRUE(magick(d, raw, 512, 512, "rgb", 8, "", d / "checker.png"));
    const Outcome r = tdlmake(d, {"-mode", "periodic", d / "checker.png", d / "checker.tdl"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string map = d / "checker.tdl";
    // Renders the square over one full repeat that starts at (s0, t0). The image is copied out, so
    // it does not depend on later renders.
    auto frame = [&](float s0, float t0) {
        // 512 pixels for 512 texels, so the map is read at its own size. The light shines straight
        // on the square and its colour is white, which leaves the map's colours unscaled.
        const RecImage* im = render(512, 512, orthoCamera, [&] {
            distantLight(1, 0, 0, -1);
            const char* m = map.c_str();
            float one = 1;
            surface("kymatte", {(RtToken) "string DiffuseColorMap", (RtToken) "DiffuseStrength"}, {&m, &one});
            grey(1);
            texturedSquare(-1, -1, 1, 1, 5, s0, t0, s0 + 1, t0 + 1);
        });
        return im ? *im : RecImage();
    };
    const RecImage plain = frame(0, 0);
    // A failed render comes back as an empty image of width 0 and is caught here.
    ASSERT_EQ(plain.width, 512);
    EXPECT_LE(rmse(d / "checker.png", savePng(d, plain, "plain.png")), 0.01);
    // s = 1.25 reads what s = 0.25 reads, t likewise.
    const RecImage shifted = frame(1, -2);
    // Offsets of 1 and -2 are whole repeats, so the frames must be equal to the byte and not
    // merely close.
    EXPECT_EQ(rgbaOf(shifted), rgbaOf(plain));
}

// Each map is rendered twice: once as a map, and once without it but with its value multiplied
// into the parameter it should scale. If the token does what its name says, the two frames agree.
TEST(TextureMaps, EveryMapTokenScalesWhatItNames)
{
    Dir d;
    // A colour map and a grey value map; the grey is the mean of the channels.
    const std::string colour = uniformMap(d, "c.tdl", 204, 102, 255);
    const std::string greyMap = uniformMap(d, "g.tdl", 153, 153, 153);
    const float c[3] = {204 / 255.0f, 102 / 255.0f, 1.0f}, g = 153 / 255.0f;
    struct Case
    {
        const char* token;
        // Chooses between the two maps made above, the coloured one and the grey one.
        bool colourMap;
        // The parameters without the map, and with its effect folded in.
        std::function<void(bool folded)> params;
    };
    struct Params
    {
        std::vector<RtToken> t;
        std::vector<std::vector<float>> v;
    };
    // Static, so that the function below can fill it without capturing anything. It keeps its
    // contents between frames and has to be cleared before each.
    static Params p;
    static std::function<void(const char*, std::vector<float>)> set = [](const char* n, std::vector<float> v) {
        p.t.push_back((RtToken)n);
        p.v.push_back(std::move(v));
    };
    // The empty functions belong to the diffuse colour and opacity maps, whose effect is folded in
    // through RiColor and RiOpacity in the frame itself. With g = 0.6 a folded strength of 0.8
    // becomes 0.48.
    const Case cases[] = {
        {"DiffuseColorMap", true, [](bool) {}},
        {"DiffuseValueMap", false, [&](bool f) { set("DiffuseStrength", {f ? 0.8f * g : 0.8f}); }},
        {"AmbientColorMap", true,
         [&](bool f) { set("AmbientColor", f ? std::vector<float>{0.5f * c[0], 0.5f * c[1], 0.5f * c[2]} : std::vector<float>{0.5f, 0.5f, 0.5f}); }},
        {"AmbientValueMap", false,
         [&](bool f) { set("AmbientColor", {0.5f, 0.4f, 0.3f}); set("AmbientStrength", {f ? 0.7f * g : 0.7f}); }},
        {"SpecularColorMap", true,
         [&](bool f) { set("SpecularColor", f ? std::vector<float>{c[0], c[1], c[2]} : std::vector<float>{1, 1, 1}); }},
        {"SpecularValueMap", false, [&](bool f) { set("SpecularStrength", {f ? 0.5f * g : 0.5f}); }},
        {"GlossinessValueMap", false, [&](bool f) { set("GlossinessStrength", {f ? 0.9f * g : 0.9f}); }},
        {"OpacityValueMap", false, [](bool) {}},
    };
    for (const Case& cs : cases) {
        // The parameters are folded exactly when the map is absent; doing both would apply its
        // effect twice.
        auto frame = [&](bool withMap) {
            const RecImage* im = render(64, 64, [] {
                // A view of 90 degrees sees from -4 to 4 at distance 4, which is just what the
                // square drawn there covers.
                float fov = 90;
                RtToken t[] = {(RtToken) "fov"};
                RtPointer v[] = {&fov};
                RiProjectionV((RtToken) "perspective", 1, t, v);
                RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
            }, [&] {
                // The light stands off the axis, so its angle changes across the square and the
                // diffuse and specular parts vary with it.
                float from[3] = {1, 1, 0}, inten = 1;
                RtToken lt[] = {(RtToken) "from", (RtToken) "intensity"};
                RtPointer lv[] = {from, &inten};
                const std::string s = shader("pointlight");
                RiLightSourceV((RtToken)s.c_str(), 2, lt, lv);
                p = Params();
                cs.params(!withMap);
                // The pointers are taken once the parameters are complete; p.v must not change
                // again until surface has used them.
                std::vector<RtPointer> values;
                for (auto& v : p.v)
                    values.push_back(v.data());
                // m and decl are declared outside the condition below because surface receives
                // pointers into them, so they have to outlive that block.
                const char* m = cs.colourMap ? colour.c_str() : greyMap.c_str();
                const std::string decl = std::string("string ") + cs.token;
                if (withMap) {
                    p.t.push_back((RtToken)decl.c_str());
                    values.push_back(&m);
                }
                surface("kyplastic", p.t, values);
                // The map multiplies the surface colour, so here 0.9 times the map's colour stands
                // in for the 0.9 grey: the red becomes 0.9 * 0.8 = 0.72.
                if (!withMap && std::string(cs.token) == "DiffuseColorMap") {
                    float cc[3] = {0.9f * c[0], 0.9f * c[1], 0.9f * c[2]};
                    RiColor(cc);
                } else {
                    grey(0.9f);
                }
                if (!withMap && std::string(cs.token) == "OpacityValueMap") {
                    float o[3] = {g, g, g};
                    RiOpacity(o);
                }
                texturedSquare(-4, -4, 4, 4, 4);
            });
            return im ? *im : RecImage();
        };
        const RecImage mapped = frame(true), folded = frame(false);
        ASSERT_EQ(mapped.width, 64) << cs.token;
        int off = 0, lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int k = 0; k < 4; ++k) {
                    // One level of difference is allowed, since multiplying in another order may
                    // round the other way.
                    off += std::abs(mapped.at(x, y, k) - folded.at(x, y, k)) > 1;
                    // Counts pixels with visible red, so that two black frames cannot pass as
                    // equal.
                    lit += k == 0 && mapped.at(x, y, k) > 10;
                }
        EXPECT_EQ(off, 0) << cs.token;
        // At least 501 of the 4096 pixels must be lit.
        EXPECT_GT(lit, 500) << cs.token;
    }
}

TEST(TextureMaps, OpacityMapHoleShowsTheBackground)
{
    Dir d;
    rikit::TexturePicture p;
    p.width = p.height = 64;
    p.channels = 1;
    // A disc of radius 16 round (32, 32) is 0, fully transparent, and the rest is 255. Texture and
    // frame are both 64 wide, so texel and pixel coordinates agree.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            p.data.push_back((x - 32) * (x - 32) + (y - 32) * (y - 32) < 16 * 16 ? 0 : 255);
    std::string why;
    ASSERT_TRUE(rikit::writeTextureFile(d / "hole.tdl", p, rikit::TextureWrap::Periodic, 16, why));
    const std::string map = d / "hole.tdl";
    for (const bool imager : {false, true}) {
        const RecImage* im = render(64, 64, [&] {
            orthoCamera();
            // The imager is an option of the frame, so it is set along with the camera and not
            // among the objects.
            if (imager) {
                float bg[3] = {0, 0, 1};
                RtToken t[] = {(RtToken) "color bgcolor"};
                RtPointer v[] = {bg};
                const std::string s = shader("background");
                RiImagerV((RtToken)s.c_str(), 1, t, v);
            }
        }, [&] {
            distantLight(1, 0, 0, -1);
            const char* m = map.c_str();
            surface("kymatte", {(RtToken) "string OpacityValueMap"}, {&m});
            float red[3] = {1, 0, 0};
            RiColor(red);
            texturedSquare(-1, -1, 1, 1, 5);
        });
        ASSERT_NE(im, nullptr);
        // The hole's middle shows what is behind; the square elsewhere is opaque red.
        EXPECT_EQ(im->at(32, 32, 0), 0);
        // Without the imager the hole stays empty, with colour and alpha 0; with it the blue
        // background fills the gap and makes it opaque.
        EXPECT_EQ(im->at(32, 32, 2), imager ? 255 : 0);
        EXPECT_EQ(im->at(32, 32, 3), imager ? 255 : 0);
        // (4, 4) lies 28 texels from the centre both ways, and 784 + 784 is well above 256, so it
        // is outside the disc.
        EXPECT_EQ(im->at(4, 4, 0), 255);
        EXPECT_EQ(im->at(4, 4, 3), 255);
    }
}

TEST(TextureMaps, SmallTileCacheRendersTheSameImage)
{
    Dir d;
    // Twelve textures of 1024 x 1024, stacked half transparent over the whole frame, each read
    // at about a texel per pixel: more than 4 MB of tiles for one frame.
    std::vector<std::string> maps;
    for (int i = 0; i < 12; ++i) {
        rikit::TexturePicture p;
        p.width = p.height = 1024;
        p.channels = 3;
        p.data.resize(1024 * 1024 * 3);
        // The factors depend on i, so a tile taken from the wrong texture would change the
        // picture.
        for (size_t k = 0; k < p.data.size(); ++k)
            p.data[k] = (unsigned char)((k * (7 + i) + (k >> 10) * (13 + 3 * i)) & 255);
        std::string why;
        maps.push_back(d / ("m" + std::to_string(i) + ".tdl"));
        ASSERT_TRUE(rikit::writeTextureFile(maps.back(), p, rikit::TextureWrap::Periodic, 64, why));
    }
    auto frame = [&] {
        const RecImage* im = render(512, 512, orthoCamera, [&] {
            distantLight(1, 0, 0, -1);
            for (int i = 0; i < 12; ++i) {
                RiAttributeBegin();
                const char* m = maps[size_t(i)].c_str();
                surface("kymatte", {(RtToken) "string DiffuseColorMap"}, {&m});
                // Half opaque, so that no square hides the ones behind it and all twelve textures
                // have to be read.
                float o[3] = {0.5f, 0.5f, 0.5f};
                RiOpacity(o);
                grey(1);
                // Each texture is read through a window of its own. The last one ends at 0.44 +
                // 0.5 = 0.94, so none wraps.
                const float s0 = 0.04f * float(i);
                // Half a texture over 512 pixels is 512 texels across. That makes 512 * 512 * 3
                // bytes, 768 KB, for each texture and about 9 MB for twelve.
                texturedSquare(-1, -1, 1, 1, 2.0f + float(i), s0, s0, s0 + 0.5f, s0 + 0.5f);
                RiAttributeEnd();
            }
        });
        return im ? rgbaOf(*im) : std::string();
    };
    // A limit inherited from the caller's environment would turn the reference frame into a
    // limited one.
    unsetenv("RIKIT_TEXTURE_CACHE_MB");
    const std::string unlimited = frame();
    setenv("RIKIT_TEXTURE_CACHE_MB", "4", 1);
    const std::string limited = frame();
    // Later tests run in the same process and must not inherit the small cache.
    unsetenv("RIKIT_TEXTURE_CACHE_MB");
    // Two failed renders would both be empty strings and compare equal, so the size is checked
    // first.
    ASSERT_EQ(unlimited.size(), size_t(512 * 512 * 4));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of a megabyte
    // each.
    EXPECT_TRUE(unlimited == limited);
}

TEST(TextureMaps, UnreadableMapWarnsOncePerFileAndFrameAndHasNoEffect)
{
    Dir d;
    const std::string good = uniformMap(d, "good.tdl", 100, 100, 100);
    const std::string all = readFile(good);
    // The header stays intact and only the last five bytes are gone, so it is the length that
    // gives this file away.
    writeFile(d / "cut.tdl", all.substr(0, all.size() - 5));
    writeFile(d / "junk.tdl", "not a texture");
    // Three ways of being unreadable: cut short, not a texture at all, and not there.
    for (const std::string bad : {d / "cut.tdl", d / "junk.tdl", d / "none.tdl"}) {
        auto frame = [&](const char* map) {
            // Empties the message list, so that what is taken after the render belongs to this
            // frame alone.
            Messages::take();
            const RecImage* im = render(32, 32, orthoCamera, [&] {
                distantLight(1, 0, 0, -1);
                // Two squares side by side name the same map, so a warning given for each use
                // would be counted twice.
                for (int i = 0; i < 2; ++i) {
                    if (map)
                        surface("kymatte", {(RtToken) "string DiffuseColorMap"}, {&map});
                    else
                        surface("kymatte");
                    grey(0.6f);
                    texturedSquare(-1 + i, -1, i, 1, 5);
                }
            });
            return im ? rgbaOf(*im) : std::string();
        };
        const std::string plain = frame(nullptr);
        // The second round shows that the warning comes again in a new frame and is not silenced
        // for good after the first.
        for (int repeat = 0; repeat < 2; ++repeat) {
            const std::string withBad = frame(bad.c_str());
            const std::vector<Message> m = Messages::take();
            int warnings = 0;
            // Only warnings that contain the file's path are counted; other messages do not matter
            // here.
            for (const Message& x : m)
                warnings += x.severity == RIE_WARNING && x.text.find(bad) != std::string::npos;
            EXPECT_EQ(warnings, 1) << bad;
            // A map that cannot be read must leave exactly the picture drawn without a map.
            EXPECT_EQ(withBad, plain) << bad;
        }
    }
}

TEST(Backdrop, TurnsAndFlipsThePictureAsImageMagickDoes)
{
    Dir d;
    // A smooth picture whose every corner differs: red across, green down, blue in rings.
    std::string raw;
    // 4:3, while the frame is 3:2, so the picture has to be stretched differently in the two
    // directions.
    const int pw = 40, ph = 30;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            raw.push_back(char(255 * x / (pw - 1)));
            raw.push_back(char(255 * y / (ph - 1)));
            // The sine keeps blue between 28 and 228, so the value never leaves the range of a
            // byte.
            raw.push_back(char(128 + 100 * std::sin(0.15 * x + 0.1 * y)));
        }
    ASSERT_TRUE(magick(d, raw, pw, ph, "rgb", 8, "", d / "pic.png"));
    ASSERT_EQ(tdlmake(d, {"-mode", "periodic", d / "pic.png", d / "pic.tdl"}).code, 0);
    const std::string map = d / "pic.tdl";
    const int W = 96, H = 64;
    // Indexed by the shader's rotation value, and not in order of angle: 1 is a quarter turn
    // anticlockwise, 2 a quarter turn clockwise, 3 a half turn. ImageMagick counts clockwise as
    // positive.
    const char* rotations[4] = {"0", "-90", "90", "180"};
    for (int rot = 0; rot < 4; ++rot)
        for (int flips = 0; flips < 4; ++flips) {
            // The two lowest bits of the counter, so the four rounds cover every combination of
            // flips.
            const bool fh = flips & 1, fv = flips & 2;
            SCOPED_TRACE("rotation " + std::to_string(rot) + " flips " + std::to_string(flips));
            const RecImage* im = render(W, H, [&] {
                orthoCamera();
                float w = W, h = H, r = float(rot), x = fh ? 1.0f : 0.0f, y = fv ? 1.0f : 0.0f;
                const char* m = map.c_str();
                RtToken t[] = {(RtToken) "width", (RtToken) "height", (RtToken) "rotation",
                               (RtToken) "flipHorizontal", (RtToken) "flipVertical", (RtToken) "colorMap"};
                RtPointer v[] = {&w, &h, &r, &x, &y, &m};
                const std::string s = shader("backdrop");
                RiImagerV((RtToken)s.c_str(), 6, t, v);
            }, [&] {
                // A square in front: the backdrop only fills what is behind the geometry.
                distantLight(1, 0, 0, -1);
                surface("kymatte");
                grey(1);
                square(-0.2f, -0.2f, 0.2f, 0.2f, 5);
            });
            ASSERT_NE(im, nullptr);
            int opaque = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    opaque += im->at(x, y, 3) == 255;
            // The backdrop must leave no pixel transparent, 96 * 64 = 6144 in all.
            EXPECT_EQ(opaque, W * H);
            // The centre is the white square, which shows that the backdrop did not paint over the
            // geometry.
            EXPECT_EQ(im->at(W / 2, H / 2, 0), 255);
            EXPECT_EQ(im->at(W / 2, H / 2, 1), 255);
            // The reference: ImageMagick turns, flips and stretches; the square is blanked in both.
            RecImage masked = *im;
            // ImageMagick applies these in the order written, and the order counts: a quarter turn
            // followed by a flip is not the same as the flip followed by the turn. The "!"
            // stretches to the exact size without keeping the proportions.
            std::string cmd = "convert " + q(d / "pic.png") + " -rotate " + rotations[rot] + (fv ? " -flip" : "") +
                              (fh ? " -flop" : "") + " -resize " + std::to_string(W) + "x" + std::to_string(H) + "!";
            // The shorter side spans -1 to 1, so one unit is H / 2 = 32 pixels in both directions.
            // The half width is int(6.4) = 6, plus 2 pixels of margin for the edge: x runs from 40
            // to 56, and y from 24 to 40.
            const int sx0 = W / 2 - int(0.2 * H / 2) - 2, sx1 = W / 2 + int(0.2 * H / 2) + 2;
            const int sy0 = H / 2 - int(0.2 * H / 2) - 2, sy1 = H / 2 + int(0.2 * H / 2) + 2;
            cmd += " -fill black -draw 'rectangle " + std::to_string(sx0) + "," + std::to_string(sy0) + " " +
                   std::to_string(sx1) + "," + std::to_string(sy1) + "' " + q(d / "ref.png");
            ASSERT_EQ(std::system(cmd.c_str()), 0);
            // Both ends are included, as in ImageMagick's rectangle. The step from pixel to pixel
            // is the image's own entry count, and the alpha is left alone since savePng drops it.
            for (int y = sy0; y <= sy1; ++y)
                for (int x = sx0; x <= sx1; ++x)
                    for (int k = 0; k < 3; ++k)
                        masked.pixels[(size_t(y) * W + size_t(x)) * size_t(masked.entry) + size_t(k)] = 0;
            // Looser than a byte comparison, because the shader and ImageMagick enlarge the
            // picture with different filters.
            EXPECT_LE(rmse(d / "ref.png", savePng(d, masked, "bd.png")), 0.02);
        }
}
