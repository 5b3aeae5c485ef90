/*
 * Keeps the state that interface requests share and decides whether a request may act. The nesting
 * checks read the block stack, report through error() and answer false so that the caller drops
 * the request. Parameter lists become checked records in collect(), typed from the token itself, a
 * shader's description or the declaration table. Maps and shader descriptions are found on disk
 * and cached; the map caches outlive reset(), the shader cache does not. Sets of names already
 * warned about keep a repeated request from flooding the error handler.
 */
#include "context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace rikit {

// The static local is built on the first call, and the language makes that first call safe from
// several threads at once.
Context& Context::get()
{
    static Context context;
    return context;
}

// Formats outside the lock and holds it just for the handler's call. Text beyond 1023 characters
// is cut off. The mutex is not recursive, so a handler must not lead back into error() on the same
// thread.
void Context::error(int code, int severity, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // The handler is called from the render threads too, one call at a time.
    std::lock_guard<std::mutex> lock(handlerMutex);
    RtErrorHandler h = handler ? handler : RiErrorPrint;
    h(code, severity, message);
}

// Returns to the state before any block is open. The texture and shadow map caches and the error
// handler are left alone: cached maps are checked against their files at each lookup, so they may
// stay.
void Context::reset()
{
    writer.abandon();
    active = false;
    rib = false;
    decls.reset();
    blocks.clear();
    attributes.clear();
    transforms.clear();
    cameraTransform = Mat4();
    cameraFixed = false;
    spaces.clear();
    lights.clear();
    nextLightSequence = 1;
    motionSampleDone = false;
    unimplementedThisFrame.clear();
    fallbacksThisFrame.clear();
    textureWarningsThisFrame.clear();
    sdlCache.clear();
    shaderSearchPath = homeFolder() + "/shaders";
    options = FrameOptions();
    // Must follow the assignment above, which replaces the whole option set, filter included.
    options.filter = RiGaussianFilter;
    scene.reset();
}

bool Context::started(const char* request)
{
    if (active)
        return true;
    error(RIE_NOTSTARTED, RIE_ERROR, "%s before RiBegin: ignored", request);
    return false;
}

bool Context::optionsAllowed(const char* request)
{
    if (!started(request))
        return false;
    // World need not be the innermost block, so the whole stack is searched: with Begin, World,
    // Attribute open, options are still refused.
    for (const Block b : blocks) {
        if (b == Block::World) {
            error(RIE_NOTOPTIONS, RIE_ERROR, "%s inside the world block: ignored", request);
            return false;
        }
    }
    return true;
}

bool Context::primitivesAllowed(const char* request)
{
    if (!started(request))
        return false;
    for (const Block b : blocks)
        if (b == Block::World)
            return true;
    error(RIE_NOTPRIMS, RIE_ERROR, "%s outside the world block: ignored", request);
    return false;
}

// Lets the first request directly inside a motion block through and skips the later ones, so the
// first sample stands for the whole motion. When a scene file is written nothing is skipped. The
// flag stays set once a sample has passed, so it has to be false again when the next motion block
// starts.
bool Context::motionSkip(const char* request)
{
    if (rib || blocks.empty() || blocks.back() != Block::Motion)
        return false;
    if (!motionSampleDone) {
        motionSampleDone = true;
        return false;
    }
    unimplemented("motion blur");
    (void)request;
    return true;
}

void Context::unimplemented(const char* request)
{
    // insert() reports true just for a name not yet in the set, which gives one warning per name
    // until the set is cleared.
    if (unimplementedThisFrame.insert(request).second)
        error(RIE_UNIMPLEMENT, RIE_WARNING, "%s is not rendered in process", request);
}

// Gives a state that this attribute level alone holds. While a saved level shares it the count is
// 2 or more, and a write would leak into that level, so the state is cloned first; the next write
// finds a count of 1 and works in place. The attribute stack must not be empty.
ShadingState& Context::stateForWrite()
{
    std::shared_ptr<ShadingState>& s = attr().state;
    if (s.use_count() > 1)
        s = std::make_shared<ShadingState>(*s);
    return *s;
}

// Resolves each token in a fixed order: a declaration written in the token, then the shader's own
// arguments, then the declaration table. A shader's argument thus wins over a global declaration
// of the same name. A bad parameter is reported and dropped while the rest go on; a null token
// ends the list.
std::vector<Param> Context::collect(const char* request, int n, RtToken tokens[], RtPointer values[],
                                    const ClassSizes& sizes, const SdlShader* shader, bool displayCall)
{
    std::vector<Param> out;
    if (n <= 0 || !tokens || !values)
        return out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const char* token = tokens[i];
        if (!token)
            break;
        Param p;
        p.token = token;
        p.data = values[i];
        // A space, tab or bracket cannot be part of a plain name, so it marks an inline
        // declaration such as "uniform float Kd".
        if (std::strchr(token, ' ') || std::strchr(token, '\t') || std::strchr(token, '[')) {
            if (!parseDeclaration(token, true, p.decl)) {
                error(RIE_SYNTAX, RIE_ERROR, "%s: malformed declaration \"%s\": parameter dropped", request, token);
                continue;
            }
        } else if (const SdlArg* a = shader ? shader->arg(token) : nullptr) {
            p.decl.name = token;
            p.decl.arrayLength = a->arrayLength;
            switch (a->type) {
            case SLO_TYPE_POINT: p.decl.type = ParamType::Point; break;
            case SLO_TYPE_COLOR: p.decl.type = ParamType::Color; break;
            case SLO_TYPE_STRING: p.decl.type = ParamType::String; break;
            case SLO_TYPE_VECTOR: p.decl.type = ParamType::Vector; break;
            case SLO_TYPE_NORMAL: p.decl.type = ParamType::Normal; break;
            case SLO_TYPE_MATRIX: p.decl.type = ParamType::Matrix; break;
            default: p.decl.type = ParamType::Float; break;
            }
            p.decl.cls = a->detail == SLO_DETAIL_VARYING ? ParamClass::Varying : ParamClass::Uniform;
        } else if (const Declaration* d = decls.find(token)) {
            p.decl = *d;
        } else if (displayCall && std::strcmp(token, "function") == 0) {
            // The display's callback: a pointer that only a driver in process can use.
            p.decl.name = token;
            p.decl.type = ParamType::Pointer;
        } else {
            error(RIE_BADTOKEN, RIE_ERROR, "%s: unknown token \"%s\": parameter dropped", request, token);
            continue;
        }
        if (!p.data) {
            error(RIE_MISSINGDATA, RIE_ERROR, "%s: no value for \"%s\": parameter dropped", request, token);
            continue;
        }
        // These classes are counted by a primitive's vertices or faces, so they have no meaning
        // for a call without one.
        if (!sizes.primitive && (p.decl.cls == ParamClass::Vertex || p.decl.cls == ParamClass::FaceVarying ||
                                 p.decl.cls == ParamClass::FaceVertex)) {
            error(RIE_CONSISTENCY, RIE_ERROR, "%s: \"%s\" of class %s belongs to a primitive: parameter dropped",
                  request, token, paramClassName(p.decl.cls));
            continue;
        }
        // Multiplied in 64 bits so that a large product is caught by the limit below instead of
        // wrapping; 4 values of a 2-element array with 3 components give 24. The limit of 1 << 30
        // also makes the cast to int exact.
        const long long count = (long long)sizes.count(p.decl.cls) * p.decl.elements() * p.decl.components();
        if (count <= 0 || count > (1LL << 30)) {
            error(RIE_CONSISTENCY, RIE_ERROR, "%s: \"%s\" has no valid value count: parameter dropped", request,
                  token);
            continue;
        }
        p.count = int(count);
        out.push_back(std::move(p));
    }
    return out;
}

// Asks the loader which file holds this very function, then strips the file name and one folder:
// /opt/rikit/lib/x.so gives /opt/rikit. Without two slashes to cut at, the answer is the current
// folder.
std::string Context::homeFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&Context::homeFolder), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        char resolved[4096];
        // Links are followed first, so that the parent folder is that of the real file; if this
        // fails the loader's path is used as it is.
        if (realpath(lib.c_str(), resolved))
            lib = resolved;
        const size_t a = lib.rfind('/');
        if (a != std::string::npos) {
            const std::string dir = lib.substr(0, a);
            const size_t b = dir.rfind('/');
            if (b != std::string::npos)
                return dir.substr(0, b);
        }
    }
    return ".";
}

// A cached map is returned only while the file's size and modification time both match, so a map
// rewritten between calls is opened again. Replacing the entry does not disturb users of the old
// map, who hold their own shared pointer.
std::shared_ptr<const Texture> Context::texture(const char* request, const std::string& name)
{
    if (name.empty())
        return nullptr;
    struct stat st;
    if (::stat(name.c_str(), &st) == 0) {
        // Nanoseconds are kept so that two writes within one second still differ: 5 s and 7 ns
        // become 5000000007.
        const long long mtime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        const auto it = textures.find(name);
        if (it != textures.end() && it->second.size == (long long)st.st_size && it->second.mtime == mtime)
            return it->second.texture;
        std::string why;
        std::shared_ptr<const Texture> t = Texture::open(name, why);
        if (t) {
            textures[name] = {t, (long long)st.st_size, mtime};
            return t;
        }
        textures.erase(name);
        if (textureWarningsThisFrame.insert(name).second)
            error(RIE_BADFILE, RIE_WARNING, "%s: \"%s\" is not a readable texture (%s): the map is left out", request,
                  name.c_str(), why.c_str());
        return nullptr;
    }
    textures.erase(name);
    if (textureWarningsThisFrame.insert(name).second)
        error(RIE_NOFILE, RIE_WARNING, "%s: no texture \"%s\": the map is left out", request, name.c_str());
    return nullptr;
}

// Works as texture() does, but a missing file and an unreadable one share the ending below; the
// preset reason serves the missing file. The warning set is shared with texture(), so one name is
// reported once between the two.
std::shared_ptr<const ShadowMap> Context::shadowMap(const char* request, const std::string& name)
{
    if (name.empty())
        return nullptr;
    struct stat st;
    std::string why = "no such file";
    if (::stat(name.c_str(), &st) == 0) {
        const long long mtime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        const auto it = shadows.find(name);
        if (it != shadows.end() && it->second.size == (long long)st.st_size && it->second.mtime == mtime)
            return it->second.map;
        std::shared_ptr<const ShadowMap> m = ShadowMap::open(name, why);
        if (m) {
            shadows[name] = {m, (long long)st.st_size, mtime};
            return m;
        }
    }
    shadows.erase(name);
    if (textureWarningsThisFrame.insert(name).second)
        error(RIE_BADFILE, RIE_WARNING, "%s: \"%s\" is not a readable shadow map (%s): the light casts no shadow",
              request, name.c_str(), why.c_str());
    return nullptr;
}

// Tries the name as a file first, then each folder of the search path. The path is filled in as
// soon as a file is found, even when loading it then fails and the result is null.
std::shared_ptr<const SdlShader> Context::findShader(const char* name, std::string& path)
{
    path.clear();
    if (!name || !*name)
        return nullptr;
    auto isFile = [](const std::string& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    std::string found;
    const std::string n = name;
    if (isFile(n)) {
        found = n;
    } else if (n.find('/') == std::string::npos || n[0] != '/') {
        // Walks the colon-separated list and stops at the first hit. For "a:&" the pieces start at
        // 0 and 2, and the next start, 4, lies past the length of 3 and ends the loop. Empty
        // pieces are passed over.
        size_t start = 0;
        while (start <= shaderSearchPath.size() && found.empty()) {
            size_t end = shaderSearchPath.find(':', start);
            if (end == std::string::npos)
                end = shaderSearchPath.size();
            std::string dir = shaderSearchPath.substr(start, end - start);
            if (dir == "&" || dir == "@")
                dir = homeFolder() + "/shaders";
            if (!dir.empty()) {
                const std::string base = dir + "/" + n;
                if (isFile(base + ".sdl"))
                    found = base + ".sdl";
                else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".sdl") == 0 && isFile(base))
                    found = base;
            }
            start = end + 1;
        }
    }
    if (found.empty())
        return nullptr;
    path = found;
    // Keyed by the found path, with null kept for a file that failed to load so that it is not
    // parsed again. File times are not compared here: a changed description is read after reset()
    // has emptied the cache.
    const auto it = sdlCache.find(found);
    if (it != sdlCache.end())
        return it->second;
    auto sdl = std::make_shared<SdlShader>();
    if (!loadSdlFile(found, *sdl)) {
        sdlCache[found] = nullptr;
        return nullptr;
    }
    sdlCache[found] = sdl;
    return sdl;
}

} // namespace rikit
