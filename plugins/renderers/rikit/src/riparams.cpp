/*
 * Turns declaration text such as "varying float[2]" into a class, type and array length, and keeps
 * a table of named declarations. The text is split into words, which are matched in a fixed order
 * against two keyword tables; the same class table also serves for printing. The name table fills
 * itself with standard entries through the same parser that later declarations use, so both follow
 * one set of rules. Lookups hand out pointers into that table.
 */
#include "riparams.h"

#include <cctype>
#include <charconv>

namespace rikit {

namespace {

struct NamedType
{
    const char* name;
    ParamType type;
};
// Matching is exact and case-sensitive. "int" is accepted as a second spelling of integer, but
// paramTypeName writes "integer" for both.
constexpr NamedType kTypes[] = {{"float", ParamType::Float},   {"integer", ParamType::Integer},
                                {"int", ParamType::Integer},   {"string", ParamType::String},
                                {"point", ParamType::Point},   {"vector", ParamType::Vector},
                                {"normal", ParamType::Normal}, {"color", ParamType::Color},
                                {"hpoint", ParamType::Hpoint}, {"matrix", ParamType::Matrix},
                                {"pointer", ParamType::Pointer}};

struct NamedClass
{
    const char* name;
    ParamClass cls;
};
// Read in both directions: parseDeclaration goes from word to class, paramClassName from class to
// word. A class added to the enum needs a row here, or it would print as "uniform".
constexpr NamedClass kClasses[] = {{"constant", ParamClass::Constant},       {"uniform", ParamClass::Uniform},
                                   {"varying", ParamClass::Varying},         {"vertex", ParamClass::Vertex},
                                   {"facevarying", ParamClass::FaceVarying}, {"facevertex", ParamClass::FaceVertex}};

// Words and brackets of a declaration: "uniform float[2] st" gives uniform, float, [, 2, ], st.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // The cast is needed because isspace is undefined for negative char values, which bytes
        // above 127 can be.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '[' || c == ']') {
            out.push_back(s.substr(i, 1));
            ++i;
        } else {
            size_t j = i;
            while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != '[' && s[j] != ']')
                ++j;
            out.push_back(s.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

} // namespace

// Number of base values in one element, not counting the array length: a point has 3, while
// "float[2]" has 1 here and 2 from elements().
int Declaration::components() const
{
    switch (type) {
    case ParamType::Point:
    case ParamType::Vector:
    case ParamType::Normal:
    case ParamType::Color:
        return 3;
    case ParamType::Hpoint:
        return 4;
    case ParamType::Matrix:
        return 16;
    // Float, integer, string and pointer are single values.
    default:
        return 1;
    }
}

const char* paramTypeName(ParamType type)
{
    switch (type) {
    case ParamType::Float: return "float";
    case ParamType::Integer: return "integer";
    case ParamType::String: return "string";
    case ParamType::Point: return "point";
    case ParamType::Vector: return "vector";
    case ParamType::Normal: return "normal";
    case ParamType::Color: return "color";
    case ParamType::Hpoint: return "hpoint";
    case ParamType::Matrix: return "matrix";
    case ParamType::Pointer: return "pointer";
    }
    return "float";
}

const char* paramClassName(ParamClass cls)
{
    for (const NamedClass& c : kClasses)
        if (c.cls == cls)
            return c.name;
    return "uniform";
}

// Writes a form that parseDeclaration reads back. An omitted class stays omitted although cls
// holds the default Uniform, so "float[2] st" does not come back as "uniform float[2] st".
std::string Declaration::text(bool withName) const
{
    std::string s;
    if (classGiven) {
        s += paramClassName(cls);
        s += ' ';
    }
    s += paramTypeName(type);
    if (arrayLength > 0) {
        s += '[';
        s += std::to_string(arrayLength);
        s += ']';
    }
    if (withName && !name.empty()) {
        s += ' ';
        s += name;
    }
    return s;
}

// Reads an optional class, a required type, an optional [n] and then the name. The result is built
// in a local, so out is untouched when the text is refused.
bool parseDeclaration(std::string_view text, bool wantName, Declaration& out)
{
    const std::vector<std::string_view> w = words(text);
    size_t i = 0;
    Declaration d;
    if (i < w.size()) {
        for (const NamedClass& c : kClasses) {
            // A class word counts only in first place; "float uniform x" fails later because two
            // words follow the type.
            if (w[i] == c.name) {
                d.cls = c.cls;
                d.classGiven = true;
                ++i;
                break;
            }
        }
    }
    // Empty text, or a class with nothing after it, ends here before w[i] is read.
    if (i >= w.size())
        return false;
    bool typed = false;
    for (const NamedType& t : kTypes) {
        if (w[i] == t.name) {
            d.type = t.type;
            typed = true;
            break;
        }
    }
    if (!typed)
        return false;
    ++i;
    if (i < w.size() && w[i] == "[") {
        // The bracket needs a word and a closing bracket after it, so "float[]" is refused.
        if (i + 2 >= w.size() || w[i + 2] != "]")
            return false;
        int n = 0;
        const std::string_view num = w[i + 1];
        const auto r = std::from_chars(num.data(), num.data() + num.size(), n);
        // The whole word must be a number: "2x" stops early and an overflowing value sets ec.
        // Lengths run from 1 to 1048576; zero is refused because arrayLength 0 already means a
        // single value.
        if (r.ec != std::errc() || r.ptr != num.data() + num.size() || n < 1 || n > (1 << 20))
            return false;
        d.arrayLength = n;
        i += 3;
    }
    if (wantName) {
        // Exactly one word may remain and it must not be a bracket, so a missing name and trailing
        // words both fail, as does "float st[2]" with the length after the name.
        if (i + 1 != w.size() || w[i] == "[" || w[i] == "]")
            return false;
        // Copied into a string, since the view would dangle once the caller's text is gone.
        d.name = std::string(w[i]);
    } else if (i < w.size()) {
        // RiDeclare's declaration may still carry the name; anything more is malformed.
        if (i + 1 != w.size() || w[i] == "[" || w[i] == "]")
            return false;
    }
    out = std::move(d);
    return true;
}

// Multiplied with elements() and components() this gives a parameter's total: "varying float[2]"
// with varying = 4 has 2 * 4 * 1 = 8 floats. Constant does not depend on the sizes.
int ClassSizes::count(ParamClass cls) const
{
    switch (cls) {
    case ParamClass::Constant: return 1;
    case ParamClass::Uniform: return uniform;
    case ParamClass::Varying: return varying;
    case ParamClass::Vertex: return vertex;
    case ParamClass::FaceVarying: return faceVarying;
    case ParamClass::FaceVertex: return faceVertex;
    }
    return 1;
}

// A new table already knows the standard names.
DeclarationTable::DeclarationTable()
{
    reset();
}

// Drops user declarations and restores any standard ones they replaced. Pointers obtained from
// find() are invalid afterwards.
void DeclarationTable::reset()
{
    m_decls.clear();
    // Rows without a class get Uniform with classGiven false. The results of declare() are not
    // checked below, so a row that does not parse would simply be absent.
    static const char* const kStandard[][2] = {
        {"P", "vertex point"},        {"Pz", "vertex float"},        {"Pw", "vertex hpoint"},
        {"N", "varying normal"},      {"Np", "uniform normal"},      {"Cs", "varying color"},
        {"Os", "varying color"},      {"s", "varying float"},        {"t", "varying float"},
        {"st", "varying float[2]"},   {"width", "varying float"},    {"constantwidth", "constant float"},
        {"fov", "float"},             {"intensity", "float"},        {"lightcolor", "color"},
        {"from", "point"},            {"to", "point"},               {"coneangle", "float"},
        {"conedeltaangle", "float"},  {"beamdistribution", "float"}, {"Ka", "float"},
        {"Kd", "float"},              {"Ks", "float"},               {"roughness", "float"},
        {"specularcolor", "color"},   {"texturename", "string"},     {"background", "color"},
        {"bgcolor", "color"},         {"origin", "integer[2]"},      {"name", "string"},
        {"identifier", "string"},     {"shader", "string"},          {"texture", "string"},
        {"bucketsize", "integer[2]"}, {"bucketorder", "string"},     {"stopper_function", "pointer"},
        {"maxdepth", "integer"},      {"jitter", "integer"},         {"sphere", "float"},
        {"coordinatesystem", "string"}, {"transmission", "string"},  {"trace", "integer"},
        {"displacements", "integer"}, {"camera", "integer"},         {"diffuse", "integer"},
        {"specular", "integer"},      {"quantize", "float[4]"},      {"dither", "float"},
        {"exposure", "float[2]"},     {"compression", "string"},     {"gridsize", "integer"},
        {"intensityscale", "float"},  {"coneoutside", "float"},      {"coneinside", "float"},
        {"decay", "float"},           {"__nondiffuse", "float"},     {"__nonspecular", "float"},
        {"shadowmap", "string"},      {"samples", "float"},          {"blur", "float"},
        {"bias", "float"},            {"archive", "string"},         {"display", "string"},
        {"eyesplits", "integer"},     {"othreshold", "color"},       {"zthreshold", "color"},
        {"resource", "string"},       {"procedural", "string"},      {"texturememory", "integer"},
    };
    for (const auto& d : kStandard)
        declare(d[0], d[1]);
}

// A later declaration replaces an earlier one of the same name, standard ones included; a
// malformed one leaves the old entry in place.
bool DeclarationTable::declare(const std::string& name, std::string_view declaration)
{
    Declaration d;
    if (!parseDeclaration(declaration, false, d))
        return false;
    // The table key is the name that counts; one carried inside the declaration text is accepted
    // by the parser but not stored.
    d.name = name;
    m_decls[name] = d;
    return true;
}

// Null for an unknown name. The pointer refers to the stored entry: adding other names does not
// move it, but declaring the same name again changes what it shows.
const Declaration* DeclarationTable::find(std::string_view name) const
{
    const auto it = m_decls.find(std::string(name));
    return it == m_decls.end() ? nullptr : &it->second;
}

} // namespace rikit
