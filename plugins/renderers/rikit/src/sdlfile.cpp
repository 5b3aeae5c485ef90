/*
 * Writes a shader description as text and reads it back, one record per line between a fixed first
 * line and an "end" line. writeSdl builds the text with quote and number; loadSdlFile gathers a
 * file's bytes and hands them to readSdl, which cuts them into lines and walks each one with a
 * Line cursor. The name tables serve both directions, so their order has to follow the enums.
 * Reading is strict: one record that is unknown, incomplete or followed by extra text fails the
 * whole description.
 */
#include "sdlfile.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace rikit {

namespace {

constexpr const char* kMagic = "rikit-sdl 1";
// Bounds both the array length and the value count of an arg before space for the values is
// reserved. At 16 floats each, a matrix array can therefore have at most 4096 elements.
constexpr int kMaxValues = 1 << 16;

// A name's position is the numeric value of its enum, here and in the two tables below, so an
// entry may not be moved or left out.
const char* const kTypeNames[] = {"unknown", "point",          "color",  "float",  "string",
                                  "surface", "light",          "displacement", "volume", "transformation",
                                  "imager",  "vector",         "normal", "matrix"};
const char* const kStorageNames[] = {"unknown", "constant", "variable", "temporary", "parameter", "output", "gstate"};
const char* const kDetailNames[] = {"unknown", "varying", "uniform"};

// Escapes quotes, backslashes and newlines. A raw newline would split the record, because readSdl
// cuts the text into lines before Line::quoted undoes the escapes.
void quote(std::string& out, const std::string& s)
{
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
}

// to_chars gives the shortest text that reads back as the same float, 0.1 for 0.1f, and ignores
// the locale, so a decimal comma cannot get into the file.
void number(std::string& out, float f)
{
    char b[32];
    const auto r = std::to_chars(b, b + sizeof(b), f);
    out.append(b, size_t(r.ptr - b));
}

// A cursor over one line of the description.
class Line
{
public:
    // The line is held by reference: the string has to outlive the cursor.
    explicit Line(const std::string& s) : m_s(s) {}
    // Takes everything up to the next space. It fails at the end of the line and at a quote, so a
    // quoted string is not taken for a bare word.
    bool word(std::string& w)
    {
        skip();
        if (m_i >= m_s.size() || m_s[m_i] == '"')
            return false;
        const size_t b = m_i;
        while (m_i < m_s.size() && m_s[m_i] != ' ')
            ++m_i;
        w = m_s.substr(b, m_i - b);
        return true;
    }
    // Undoes the escapes of quote(). A missing closing quote fails, and w then holds whatever was
    // read so far.
    bool quoted(std::string& w)
    {
        skip();
        if (m_i >= m_s.size() || m_s[m_i] != '"')
            return false;
        ++m_i;
        w.clear();
        while (m_i < m_s.size() && m_s[m_i] != '"') {
            char c = m_s[m_i++];
            if (c == '\\') {
                if (m_i >= m_s.size())
                    return false;
                c = m_s[m_i++];
                if (c == 'n')
                    c = '\n';
            }
            w += c;
        }
        if (m_i >= m_s.size())
            return false;
        ++m_i;
        return true;
    }
    // The whole word has to be the number: "12x" fails, and so does a value that does not fit an
    // int.
    bool integer(int& v)
    {
        std::string w;
        if (!word(w))
            return false;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        return r.ec == std::errc() && r.ptr == w.data() + w.size();
    }
    bool real(float& v)
    {
        std::string w;
        if (!word(w))
            return false;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        return r.ec == std::errc() && r.ptr == w.data() + w.size();
    }
    bool atEnd()
    {
        skip();
        return m_i >= m_s.size();
    }

private:
    void skip()
    {
        while (m_i < m_s.size() && m_s[m_i] == ' ')
            ++m_i;
    }
    const std::string& m_s;
    size_t m_i = 0;
};

// Taking the table by reference lets N follow its size. A word that is not in it gives -1.
template <size_t N> int indexOf(const char* const (&names)[N], const std::string& w)
{
    for (size_t i = 0; i < N; ++i)
        if (w == names[i])
            return int(i);
    return -1;
}

} // namespace

// Floats per element. Strings give 0 because their values are kept and counted in the strings
// vector instead.
int SdlArg::components() const
{
    switch (type) {
    case SLO_TYPE_POINT:
    case SLO_TYPE_COLOR:
    case SLO_TYPE_VECTOR:
    case SLO_TYPE_NORMAL:
        return 3;
    case SLO_TYPE_MATRIX:
        return 16;
    case SLO_TYPE_STRING:
        return 0;
    default:
        return 1;
    }
}

// Null when there is no such parameter. The pointer leads into args, so it is good only until that
// vector changes.
const SdlArg* SdlShader::arg(const std::string& argName) const
{
    for (const SdlArg& a : args)
        if (a.name == argName)
            return &a;
    return nullptr;
}

const char* sloTypeName(SLO_TYPE type)
{
    const int t = int(type);
    return t >= 0 && t < int(std::size(kTypeNames)) ? kTypeNames[t] : nullptr;
}

bool sloTypeFromName(const std::string& name, SLO_TYPE& type)
{
    const int i = indexOf(kTypeNames, name);
    // Covers both a name that is not in the table (-1) and "unknown" (0); type is left as it was.
    if (i <= 0)
        return false;
    type = SLO_TYPE(i);
    return true;
}

// A color parameter becomes, for example, arg "tint" color parameter uniform 0 "" 3 1 0.5 0: array
// length 0, an empty space, then 3 floats. A shader type outside the table is written as
// "unknown", which readSdl refuses.
std::string writeSdl(const SdlShader& s)
{
    std::string out = kMagic;
    out += "\ntype ";
    out += sloTypeName(s.type) ? sloTypeName(s.type) : "unknown";
    out += "\nname ";
    quote(out, s.name);
    out += "\nmodel ";
    quote(out, s.model);
    out += '\n';
    for (const SdlArg& a : s.args) {
        out += "arg ";
        quote(out, a.name);
        out += ' ';
        out += kTypeNames[a.type];
        out += ' ';
        out += kStorageNames[a.storage];
        out += ' ';
        out += kDetailNames[a.detail];
        out += ' ';
        out += std::to_string(a.arrayLength);
        out += ' ';
        quote(out, a.space);
        if (a.type == SLO_TYPE_STRING) {
            out += ' ';
            out += std::to_string(a.strings.size());
            for (const std::string& v : a.strings) {
                out += ' ';
                quote(out, v);
            }
        } else {
            out += ' ';
            out += std::to_string(a.floats.size());
            for (const float v : a.floats) {
                out += ' ';
                number(out, v);
            }
        }
        out += '\n';
    }
    for (const auto& an : s.annotations) {
        out += "annotation ";
        quote(out, an.first);
        out += ' ';
        quote(out, an.second);
        out += '\n';
    }
    out += "end\n";
    return out;
}

// Fills a local description and moves it out at the very end, so shader is unchanged on failure.
// After the first line the records may come in any order, but type, name and model must each
// appear exactly once.
bool readSdl(const std::string& text, SdlShader& shader)
{
    SdlShader s;
    size_t pos = 0;
    bool first = true, ended = false, typed = false, named = false, modelled = false;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            return false; // every line ends; a missing newline is a cut file
        const std::string lineText = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (ended)
            return false;
        if (first) {
            // The match is exact, so a file with carriage returns before its newlines already
            // fails here.
            if (lineText != kMagic)
                return false;
            first = false;
            continue;
        }
        Line line(lineText);
        std::string key;
        if (!line.word(key))
            return false;
        if (key == "type") {
            std::string w;
            SLO_TYPE t;
            // A shader's own type must lie in the enum's range from surface to imager; the arg
            // record below refuses that same range.
            if (typed || !line.word(w) || !sloTypeFromName(w, t) || t < SLO_TYPE_SURFACE ||
                (t > SLO_TYPE_IMAGER) || !line.atEnd())
                return false;
            s.type = t;
            typed = true;
        } else if (key == "name") {
            if (named || !line.quoted(s.name) || s.name.empty() || !line.atEnd())
                return false;
            named = true;
        } else if (key == "model") {
            if (modelled || !line.quoted(s.model) || !line.atEnd())
                return false;
            modelled = true;
        } else if (key == "arg") {
            SdlArg a;
            std::string t, st, de;
            int n = 0;
            if (!line.quoted(a.name) || a.name.empty() || !line.word(t) || !line.word(st) || !line.word(de) ||
                !line.integer(a.arrayLength) || !line.quoted(a.space) || !line.integer(n))
                return false;
            SLO_TYPE ty;
            const int sto = indexOf(kStorageNames, st), det = indexOf(kDetailNames, de);
            if (!sloTypeFromName(t, ty) || (ty >= SLO_TYPE_SURFACE && ty <= SLO_TYPE_IMAGER) || sto < 0 || det < 0)
                return false;
            a.type = ty;
            a.storage = SLO_STORAGE(sto);
            a.detail = SLO_DETAIL(det);
            if (a.arrayLength < 0 || a.arrayLength > kMaxValues || n < 0 || n > kMaxValues)
                return false;
            // Length 0 means a single value and counts as one element: a color needs 3 floats at
            // length 0 and 12 at length 4.
            const int elements = a.arrayLength > 0 ? a.arrayLength : 1;
            if (ty == SLO_TYPE_STRING) {
                if (n != elements)
                    return false;
                a.strings.resize(size_t(n));
                for (std::string& v : a.strings)
                    if (!line.quoted(v))
                        return false;
            } else {
                if (n != elements * a.components())
                    return false;
                a.floats.resize(size_t(n));
                for (float& v : a.floats)
                    if (!line.real(v))
                        return false;
            }
            // A second parameter of the same name is refused, since arg() would only find the
            // first.
            if (!line.atEnd() || s.arg(a.name))
                return false;
            s.args.push_back(std::move(a));
        } else if (key == "annotation") {
            std::pair<std::string, std::string> an;
            if (!line.quoted(an.first) || !line.quoted(an.second) || !line.atEnd())
                return false;
            s.annotations.push_back(std::move(an));
        } else if (key == "end") {
            if (!line.atEnd())
                return false;
            ended = true;
        } else {
            return false;
        }
    }
    if (!ended || !typed || !named || !modelled)
        return false;
    shader = std::move(s);
    return true;
}

bool loadSdlFile(const std::string& path, SdlShader& shader)
{
    // Binary mode keeps the bytes as written, without newline translation.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string text;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        text.append(buf, n);
        // Stops at 64 MiB, tested after each block, so an oversized file is not gathered whole.
        if (text.size() > (64u << 20)) {
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    return readSdl(text, shader);
}

} // namespace rikit
