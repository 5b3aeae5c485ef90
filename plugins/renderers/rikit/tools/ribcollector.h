#pragma once
// What ribdepends reads of a RIB file: its tokens with their places in the text, the strings
// that name files (shaders, textures, shadow maps, archives), and the text again with those
// names replaced.
#include <string>
#include <vector>

namespace rikit {

class RibCollector
{
public:
    struct Token
    {
        enum Kind { Request, Number, String, Open, Close } kind = Request;
        std::string text; // a string's characters, escapes undone; else as written
        size_t begin = 0, end = 0; // its bytes in the file
    };
    struct Reference
    {
        size_t token = 0;  // the string token that names the file
        std::string name;  // as the file gives it
        bool shader = false; // a shader name: its description may need ".sdl"
    };

    // Reads the whole text; false (with the reason) on malformed text.
    static bool tokenize(const std::string& text, std::vector<Token>& out, std::string& error);
    // The strings that name files: shader names, archive names, and parameter values that are
    // paths or carry a file extension of the kit.
    static std::vector<Reference> references(const std::vector<Token>& tokens);
    // The text with each listed token replaced by the quoted replacement.
    static std::string rewrite(const std::string& text, const std::vector<Token>& tokens,
                               const std::vector<std::pair<size_t, std::string>>& replacements);
    // A file name of its own from a name in the file: its last part, never empty, "." or "..".
    static std::string shortName(const std::string& name);
    static std::string quote(const std::string& s);
};

} // namespace rikit
