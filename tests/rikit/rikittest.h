#pragma once
// What the rikit tests share: the home folder rikit runs from, the recording driver, the
// messages rikit reports, and small scenes.
#include "recdriver.h"
#include "rikit.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "kytreepaths.h"

namespace rikittest {

inline std::string home()
{
    return KY_RIKIT_HOME;
}

inline std::string recDriver()
{
    return KY_RIKIT_RECDRIVER;
}

inline RecState* recorder()
{
    static RecState* state = [] {
        void* lib = dlopen(KY_RIKIT_RECDRIVER, RTLD_NOW | RTLD_LOCAL);
        auto fn = lib ? reinterpret_cast<RecState* (*)()>(dlsym(lib, "rec_state")) : nullptr;
        return fn ? fn() : nullptr;
    }();
    return state;
}

struct Message
{
    int code, severity;
    std::string text;
    std::thread::id thread;
};

struct Messages
{
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Message>& list()
    {
        static std::vector<Message> l;
        return l;
    }
    static void handler(RtInt code, RtInt severity, char* message)
    {
        std::lock_guard<std::mutex> lock(mutex());
        list().push_back({code, severity, message ? message : "", std::this_thread::get_id()});
    }
    static std::vector<Message> take()
    {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<Message> out;
        out.swap(list());
        return out;
    }
    static int count(const std::vector<Message>& m, int code)
    {
        int n = 0;
        for (const Message& x : m)
            n += x.code == code;
        return n;
    }
};

inline std::string shader(const char* name)
{
    return home() + "/shaders/" + name + ".sdl";
}

// A square in the plane z, from (x0, y0) to (x1, y1), its corners clockwise as the camera sees
// them, so its outside faces the camera in camera space.
inline void square(float x0, float y0, float x1, float y1, float z)
{
    float P[12] = {x0, y0, z, x0, y1, z, x1, y1, z, x1, y0, z};
    RtToken t[] = {(RtToken) "P"};
    RtPointer v[] = {P};
    RiPolygonV(4, 1, t, v);
}

// Renders one frame into the recording driver: options before the world, then the world's
// content. The image comes back (null when none was opened).
inline const RecImage* render(int w, int h, const std::function<void()>& options, const std::function<void()>& world,
                              const char* mode = "rgba")
{
    RecState* s = recorder();
    s->clear();
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    RiFormat(w, h, 1);
    RiDisplayV((char*)"test", (RtToken)KY_RIKIT_RECDRIVER, (RtToken)mode, 0, nullptr, nullptr);
    if (options)
        options();
    RiWorldBegin();
    if (world)
        world();
    RiWorldEnd();
    RiEnd();
    return s->images.empty() ? nullptr : s->images.front();
}

inline RtLightHandle distantLight(float intensity, float fx, float fy, float fz, float tx = 0, float ty = 0, float tz = 0)
{
    float from[3] = {fx, fy, fz}, to[3] = {tx, ty, tz};
    RtToken t[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to"};
    RtPointer v[] = {&intensity, from, to};
    std::string s = shader("distantlight");
    return RiLightSourceV((RtToken)s.c_str(), 3, t, v);
}

inline void surface(const char* name, std::vector<RtToken> tokens = {}, std::vector<RtPointer> values = {})
{
    std::string s = shader(name);
    RiSurfaceV((RtToken)s.c_str(), RtInt(tokens.size()), tokens.data(), values.data());
}

} // namespace rikittest
