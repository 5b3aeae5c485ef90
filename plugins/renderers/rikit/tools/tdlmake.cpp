// tdlmake: turns a TIFF, JPEG, PNG or BMP image into rikit's tiled, mip-mapped texture.
//   tdlmake -mode periodic <image> <texture.tdl>
// Exit code 0 when the texture was written; 1 with a message naming the file otherwise, and then
// nothing is left at the output's path.
#include "imagedecoder.h"
#include "texturefile.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace rikit;

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "tdlmake: %s\nusage: tdlmake -mode periodic <image> <texture.tdl>\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode, input, output;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-mode") {
            if (i + 1 >= argc)
                return usage("-mode without a value");
            mode = argv[++i];
        } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
            return usage(("unknown option " + a).c_str());
        } else if (files == 0) {
            input = a;
            ++files;
        } else if (files == 1) {
            output = a;
            ++files;
        } else {
            return usage(("an extra argument: " + a).c_str());
        }
    }
    if (files < 2)
        return usage("the image and the texture must be named");
    if (mode != "periodic")
        return usage(("the mode must be \"periodic\", not \"" + mode + "\"").c_str());
    TexturePicture picture;
    std::string error;
    if (!ImageDecoder::decodeFile(input, picture, error)) {
        std::fprintf(stderr, "tdlmake: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!writeTextureFile(output, picture, TextureWrap::Periodic, 64, error)) {
        std::fprintf(stderr, "tdlmake: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
