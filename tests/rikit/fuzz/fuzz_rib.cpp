// Fuzz target of ribdepends' RIB reader: the tokens, the names of files, and the rewritten text.
// Besides the sanitizers' findings, an input fails when the text rewritten without changes is
// not the text, or when the text with every file name replaced does not read again into as many
// tokens with the replacements in place.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seeds there: small RIB files of the kind
// the renderer plug-in collects.
#include "ribcollector.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace rikit;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* seeds = std::getenv("KY_FUZZ_SEED_DIR");
    if (!seeds)
        return 0;
    std::filesystem::create_directories(seeds);
    const char* texts[] = {
        "Display \"out.tiff\" \"file\" \"rgba\"\nWorldBegin\nLightSource \"/s/shadowspotlight.sdl\" 1 "
        "\"string shadowmap\" \"/tmp/k.shd\" \"float blur\" [0.1]\nSurface \"kymatte\" \"string DiffuseColorMap\" "
        "[\"a/b.tdl\"]\nReadArchive \"x.rib\"\nWorldEnd\n",
        "# comment\nAttribute \"visibility\" \"string transmission\" \"Os\"\nSurface \"a\\\"b\\\\c.sdl\" "
        "\"string m\" \"q\\101\\n.tdl\"\nPolygon \"P\" [0 0 0 1 0 0 1 1 0]\n",
        "Imager \"backdrop\" \"string colorMap\" \"pic.tdl\" \"float rotation\" 2\nOption \"searchpath\" "
        "\"string shader\" \"/x/y\"\n",
    };
    int n = 0;
    for (const char* t : texts)
        std::ofstream(std::filesystem::path(seeds) / ("seed" + std::to_string(n++) + ".rib"), std::ios::binary) << t;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<RibCollector::Token> tokens;
    std::string why;
    if (!RibCollector::tokenize(text, tokens, why))
        return 0;
    if (RibCollector::rewrite(text, tokens, {}) != text) {
        std::fprintf(stderr, "the text rewritten without changes differs\n");
        std::abort();
    }
    std::vector<std::pair<size_t, std::string>> all;
    for (const RibCollector::Reference& r : RibCollector::references(tokens)) {
        const std::string name = RibCollector::shortName(r.name);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            std::fprintf(stderr, "the short name \"%s\" of \"%s\"\n", name.c_str(), r.name.c_str());
            std::abort();
        }
        all.push_back({r.token, name});
    }
    const std::string changed = RibCollector::rewrite(text, tokens, all);
    std::vector<RibCollector::Token> again;
    if (!RibCollector::tokenize(changed, again, why) || again.size() != tokens.size()) {
        std::fprintf(stderr, "the rewritten text reads as %zu tokens, not %zu\n", again.size(), tokens.size());
        std::abort();
    }
    for (const auto& [index, name] : all)
        if (again[index].kind != RibCollector::Token::String || again[index].text != name) {
            std::fprintf(stderr, "token %zu reads back as \"%s\", not \"%s\"\n", index, again[index].text.c_str(),
                         name.c_str());
            std::abort();
        }
    return 0;
}
