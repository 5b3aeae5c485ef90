// The shader queries: one current shader description per process.
#include "sdlfile.h"

#include <cstring>
#include <memory>
#include <mutex>

using namespace rikit;

namespace {

// One argument in the form the caller sees, with the storage its pointers lead to. def points into
// floats or text, so a record must stay at one address once filled; that is why records are held
// by unique_ptr.
struct ArgRecord
{
    SLO_VISSYMDEF def{};
    std::vector<float> floats;
    std::string text;
    std::vector<std::unique_ptr<ArgRecord>> elements; // of an array, made when asked
};

// The state behind all the queries. While a shader is loaded, args[i] describes shader.args[i],
// and the records borrow name and space strings from shader, so the two must be replaced together.
// The mutex covers each call, but not the pointers a call returns: those last until the next
// Slo_SetShader or Slo_EndShader from whichever thread.
struct Current
{
    std::mutex mutex;
    std::string path;
    bool loaded = false;
    SdlShader shader;
    std::vector<std::unique_ptr<ArgRecord>> args;
};

Current& current()
{
    static Current c;
    return c;
}

// Fills r from a, for the whole argument when element is negative, else for that one array
// element. name and a are borrowed, not copied, and must outlive r.
void fill(ArgRecord& r, const SdlArg& a, const std::string& name, int element)
{
    r.def.svd_name = const_cast<char*>(name.c_str());
    r.def.svd_type = a.type;
    r.def.svd_storage = a.storage;
    r.def.svd_detail = a.detail;
    r.def.svd_spacename = const_cast<char*>(a.space.c_str());
    // An element is described as a plain value, so its array length is 0.
    r.def.svd_arraylen = element < 0 ? a.arrayLength : 0;
    r.def.svd_valisvalid = 1;
    if (a.type == SLO_TYPE_STRING) {
        // For a whole string array only the first string appears here; the others are reached
        // element by element.
        const size_t i = element < 0 ? 0 : size_t(element);
        r.text = i < a.strings.size() ? a.strings[i] : std::string();
        r.def.svd_default.stringval = const_cast<char*>(r.text.c_str());
    } else {
        const int comps = a.components();
        // Elements lie one after the other, so element 2 of a colour array with 3 components takes
        // floats 6 to 8.
        const size_t from = element < 0 ? 0 : size_t(element) * size_t(comps);
        const size_t count = element < 0 ? a.floats.size() : size_t(comps);
        // Both ends are clamped to the recorded values, so a default list shorter than the array
        // cannot push the iterators past its end.
        r.floats.assign(a.floats.begin() + long(std::min(from, a.floats.size())),
                        a.floats.begin() + long(std::min(from + count, a.floats.size())));
        // With no recorded value there must still be something for scalarval to point at, so one
        // value's worth of zeros stands in.
        if (r.floats.empty())
            r.floats.assign(size_t(std::max(comps, 1)), 0.0f);
        r.def.svd_default.scalarval = r.floats.data();
    }
}

} // namespace

extern "C" {

// Takes a colon-separated list of directories; null clears it. The shader already loaded stays as
// it is, and the list is used at the next Slo_SetShader.
int Slo_SetPath(const char* path)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.path = path ? path : "";
    return 0;
}

// Makes the named shader current and returns 0, or returns 1 with no shader loaded. The old one is
// dropped first, so even a failed call ends the life of the pointers given out before.
int Slo_SetShader(const char* name)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.loaded = false;
    c.args.clear();
    c.shader = SdlShader();
    if (!name || !*name)
        return 1;
    std::string file = name;
    // The extension is added only when missing, so "wood" and "wood.sdl" name the same file.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".sdl") != 0)
        file += ".sdl";
    std::vector<std::string> candidates;
    // An absolute name ignores the search path, and a relative one is tried as it stands only when
    // the path is empty.
    if (file[0] == '/' || c.path.empty())
        candidates.push_back(file);
    if (file[0] != '/') {
        size_t start = 0;
        while (start < c.path.size()) {
            size_t end = c.path.find(':', start);
            if (end == std::string::npos)
                end = c.path.size();
            // Empty entries are skipped. With the path "/a::/b", the name "wood" is looked for as
            // /a/wood.sdl and then /b/wood.sdl.
            if (end > start)
                candidates.push_back(c.path.substr(start, end - start) + "/" + file);
            start = end + 1;
        }
    }
    for (const std::string& p : candidates) {
        SdlShader s;
        if (loadSdlFile(p, s)) {
            // The description must reach its final place before the records are filled, because
            // they keep pointers to its strings.
            c.shader = std::move(s);
            c.loaded = true;
            for (const SdlArg& a : c.shader.args) {
                auto r = std::make_unique<ArgRecord>();
                fill(*r, a, a.name, -1);
                c.args.push_back(std::move(r));
            }
            return 0;
        }
    }
    return 1;
}

const char* Slo_GetName(void)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.loaded ? c.shader.name.c_str() : nullptr;
}

SLO_TYPE Slo_GetType(void)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.loaded ? c.shader.type : SLO_TYPE_UNKNOWN;
}

int Slo_GetNArgs(void)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.loaded ? int(c.args.size()) : 0;
}

// Ids start at 1, so id 1 is args[0]; an id outside the range gives null.
SLO_VISSYMDEF* Slo_GetArgById(int id)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.loaded || id < 1 || id > int(c.args.size()))
        return nullptr;
    return &c.args[size_t(id - 1)]->def;
}

SLO_VISSYMDEF* Slo_GetArgByName(const char* name)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.loaded || !name)
        return nullptr;
    for (auto& r : c.args)
        if (std::strcmp(r->def.svd_name, name) == 0)
            return &r->def;
    return nullptr;
}

// array must be the very pointer that Slo_GetArgById or Slo_GetArgByName returned, since the
// argument is found by address and a copy of the structure matches nothing. Unlike argument ids,
// index starts at 0.
SLO_VISSYMDEF* Slo_GetArrayArgElement(SLO_VISSYMDEF* array, int index)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.loaded || !array)
        return nullptr;
    for (size_t i = 0; i < c.args.size(); ++i) {
        ArgRecord& r = *c.args[i];
        if (&r.def != array)
            continue;
        const SdlArg& a = c.shader.args[i];
        if (a.arrayLength <= 0 || index < 0 || index >= a.arrayLength)
            return nullptr;
        // The table gets its full length once, and each element is filled on its first request, so
        // asking again returns the same pointer.
        if (r.elements.empty())
            r.elements.resize(size_t(a.arrayLength));
        auto& e = r.elements[size_t(index)];
        if (!e) {
            e = std::make_unique<ArgRecord>();
            fill(*e, a, a.name, index);
        }
        return &e->def;
    }
    return nullptr;
}

int Slo_GetNAnnotations(void)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.loaded ? int(c.shader.annotations.size()) : 0;
}

// Ids start at 1 here too.
const char* Slo_GetAnnotationKeyById(int id)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.loaded || id < 1 || id > int(c.shader.annotations.size()))
        return nullptr;
    return c.shader.annotations[size_t(id - 1)].first.c_str();
}

const char* Slo_GetAnnotationByKey(const char* key)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.loaded || !key)
        return nullptr;
    // If a key occurs more than once, the first annotation with it is returned.
    for (const auto& a : c.shader.annotations)
        if (a.first == key)
            return a.second.c_str();
    return nullptr;
}

void Slo_EndShader(void)
{
    Current& c = current();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.loaded = false;
    c.args.clear();
    c.shader = SdlShader();
}

const char* Slo_TypetoStr(SLO_TYPE type)
{
    return sloTypeName(type);
}

const char* Slo_StortoStr(SLO_STORAGE storage)
{
    // The table is indexed by the enum's numeric value, so its order must follow the enum; a value
    // outside it gives null.
    static const char* const kNames[] = {"unknown", "constant", "variable", "temporary",
                                         "parameter", "output parameter", "gstate"};
    const int i = int(storage);
    return i >= 0 && i < 7 ? kNames[i] : nullptr;
}

const char* Slo_DetailtoStr(SLO_DETAIL detail)
{
    static const char* const kNames[] = {"unknown", "varying", "uniform"};
    const int i = int(detail);
    return i >= 0 && i < 3 ? kNames[i] : nullptr;
}

} // extern "C"
