/*
 * Splits RIB text into tokens that remember their byte range, picks out the strings that name
 * files, and builds a new text in which only those strings differ. The token list from tokenize
 * goes to references, which answers with indexes into it, and rewrite uses such indexes with the
 * byte ranges to copy the rest of the text unchanged. The same text and the same unmodified token
 * list must therefore be used in all three steps. Nothing is kept between calls.
 */
#include "ribcollector.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace rikit {

namespace {

// These characters end a bare word even without a space before them, so Translate[1 gives the
// tokens Translate, [ and 1.
bool isDelimiter(char c)
{
    return std::isspace((unsigned char)c) || c == '"' || c == '[' || c == ']' || c == '#';
}

// Requests whose first string is a shader's name.
bool shaderRequest(const std::string& r)
{
    static const std::set<std::string> k = {"Surface",  "Displacement", "LightSource", "AreaLightSource", "Imager",
                                            "Atmosphere", "Interior",   "Exterior",    "Deformation"};
    return k.count(r) > 0;
}

// Requests whose strings never name an input file.
bool outputRequest(const std::string& r)
{
    static const std::set<std::string> k = {"Display", "Option", "MakeTexture", "MakeShadow", "MakeLatLongEnvironment",
                                            "MakeCubeFaceEnvironment", "Declare", "ErrorHandler", "Hider"};
    return k.count(r) > 0;
}

// Any slash or backslash is enough. Otherwise the part after the last dot must be a listed
// extension, in any letter case: wood.TIF passes, while wood.1 and a bare .tif do not.
bool looksLikeFile(const std::string& s)
{
    if (s.find('/') != std::string::npos || s.find('\\') != std::string::npos)
        return true;
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string ext = s.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::set<std::string> k = {"tdl", "shd", "sdl", "rib", "tif", "tiff", "tex", "tx",
                                            "jpg", "jpeg", "png", "bmp", "sm", "dsm", "z"};
    return k.count(ext) > 0;
}

} // namespace

bool RibCollector::tokenize(const std::string& s, std::vector<Token>& out, std::string& error)
{
    out.clear();
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (std::isspace((unsigned char)c)) {
            ++i;
        } else if (c == '#') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '[' || c == ']') {
            out.push_back({c == '[' ? Token::Open : Token::Close, std::string(1, c), i, i + 1});
            ++i;
        } else if (c == '"') {
            Token t;
            t.kind = Token::String;
            t.begin = i++;
            bool closed = false;
            while (i < n) {
                const char d = s[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    t.text.push_back(d);
                    continue;
                }
                if (i >= n)
                    break;
                const char e = s[i++];
                switch (e) {
                case 'n': t.text.push_back('\n'); break;
                case 'r': t.text.push_back('\r'); break;
                case 't': t.text.push_back('\t'); break;
                case 'b': t.text.push_back('\b'); break;
                case 'f': t.text.push_back('\f'); break;
                case '\n': break; // a line continued
                default:
                    if (e >= '0' && e <= '7') {
                        // One to three octal digits make one byte: \101 is 1 * 64 + 0 * 8 + 1 =
                        // 65, the letter A, and \777 is 511, cut to 255.
                        int v = e - '0';
                        for (int k = 0; k < 2 && i < n && s[i] >= '0' && s[i] <= '7'; ++k)
                            v = v * 8 + (s[i++] - '0');
                        t.text.push_back(char(v & 255));
                    } else {
                        t.text.push_back(e);
                    }
                }
            }
            if (!closed) {
                error = "a string without its closing quote";
                return false;
            }
            // The range takes in both quotes, so rewrite replaces the string together with them.
            t.end = i;
            out.push_back(std::move(t));
        } else {
            // The first character here is not a delimiter, so the word holds at least one
            // character: text[0] exists and the outer loop moves on.
            Token t;
            t.begin = i;
            while (i < n && !isDelimiter(s[i]))
                ++i;
            t.end = i;
            t.text = s.substr(t.begin, t.end - t.begin);
            const char f = t.text[0];
            // The first character alone decides the kind, so -0.5 and .5 are numbers. A word that
            // starts with neither a number's character nor a letter is refused below.
            t.kind = std::isdigit((unsigned char)f) || f == '-' || f == '+' || f == '.' ? Token::Number : Token::Request;
            if (t.kind == Token::Request && !std::isalpha((unsigned char)f)) {
                error = "unexpected \"" + t.text + "\"";
                return false;
            }
            out.push_back(std::move(t));
        }
    }
    return true;
}

std::vector<RibCollector::Reference> RibCollector::references(const std::vector<Token>& t)
{
    // A request owns every token up to the next request, so each pass handles one request with its
    // arguments and goes on from there.
    std::vector<Reference> refs;
    size_t i = 0;
    while (i < t.size()) {
        if (t[i].kind != Token::Request) {
            ++i;
            continue;
        }
        const std::string request = t[i].text;
        size_t j = i + 1;
        size_t end = j;
        while (end < t.size() && t[end].kind != Token::Request)
            ++end;
        if (outputRequest(request)) {
            i = end;
            continue;
        }
        // For shader requests and archives the first string is the name; elsewhere any string
        // that is a path or carries a file extension of the kit names a file (parameter names,
        // coordinate systems and keywords do neither).
        if ((shaderRequest(request) || request == "ReadArchive") && j < end && t[j].kind == Token::String) {
            // This name is taken whatever it looks like, since Surface "wood" has neither a path
            // nor an extension. Stepping past it keeps the loop below from listing the same token
            // twice.
            refs.push_back({j, t[j].text, request != "ReadArchive"});
            ++j;
        }
        for (; j < end; ++j)
            if (t[j].kind == Token::String && looksLikeFile(t[j].text))
                refs.push_back({j, t[j].text, false});
        i = end;
    }
    return refs;
}

// The result reads back through tokenize as the same characters, because what is escaped here is
// undone there.
std::string RibCollector::quote(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string RibCollector::rewrite(const std::string& text, const std::vector<Token>& tokens,
                                  const std::vector<std::pair<size_t, std::string>>& replacements)
{
    std::vector<std::pair<size_t, std::string>> r = replacements;
    // Sorting by place in the text lets the copy run forward once. Each index must be valid for
    // tokens.
    std::sort(r.begin(), r.end(), [&](const auto& a, const auto& b) { return tokens[a.first].begin < tokens[b.first].begin; });
    std::string out;
    size_t at = 0;
    for (const auto& [index, name] : r) {
        const Token& t = tokens[index];
        // A second replacement of the same token starts before at. It is dropped, as t.begin - at
        // would wrap around to a huge length.
        if (t.begin < at)
            continue;
        out.append(text, at, t.begin - at);
        out += quote(name);
        at = t.end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::string RibCollector::shortName(const std::string& name)
{
    // Trailing separators go first, so maps/wood/ gives wood and not an empty name.
    std::string s = name;
    while (!s.empty() && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    const size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    std::string clean;
    // A colon or a null character becomes an underscore: a:b.tif gives a_b.tif.
    for (const char c : s)
        clean.push_back(c == '\0' || c == ':' ? '_' : c);
    if (clean.empty() || clean == "." || clean == "..")
        clean = "file";
    return clean;
}

} // namespace rikit
