/*
 * Sends finished buckets to a display driver loaded as a shared library. Opening loads the driver,
 * agrees with it on channels and number types, and records the layout that it settled on; delivery
 * then packs each pixel in that layout, quantizing whatever is not float. Deep buckets take the
 * same data entry point but hand over a structure instead of packed bytes. An atomic flag, shared
 * by both kinds of delivery, stops the flow once the driver returns an error. Closing ends the
 * image before the library is unloaded.
 */
#include "display.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace rikit {

namespace {

// A quantizer whose one is 0 means unquantized floats. Otherwise the narrowest unsigned type that
// holds min to max is chosen: 0 to 255 takes 8 bits, 0 to 1023 takes 16, and a negative min falls
// through to 32.
unsigned typeFor(const Quantizer& q)
{
    if (q.one == 0)
        return PkDspyFloat32;
    if (q.min >= 0 && q.max <= 255)
        return PkDspyUnsigned8;
    if (q.min >= 0 && q.max <= 65535)
        return PkDspyUnsigned16;
    return PkDspyUnsigned32;
}

int typeSize(unsigned t)
{
    switch (t) {
    case PkDspyUnsigned8:
    case PkDspySigned8: return 1;
    case PkDspyUnsigned16:
    case PkDspySigned16: return 2;
    default: return 4;
    }
}

// Depends on nothing but the pixel and channel, so the dither comes out the same whatever the
// bucket order or thread.
uint32_t pixelHash(int x, int y, int channel)
{
    uint32_t h = uint32_t(x) * 0x9e3779b1u ^ uint32_t(y) * 0x85ebca77u ^ uint32_t(channel) * 0xc2b2ae3du;
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    return h;
}

} // namespace

Display::~Display()
{
    close();
}

// A type with a slash is used as a path. Otherwise .dpy is preferred to .so in the displays
// folder, and when neither exists the .dpy path is still returned, so that the load fails with a
// message naming it.
std::string Display::driverPath(const std::string& type)
{
    struct stat st;
    if (type.find('/') != std::string::npos)
        return type;
    const std::string dir = Context::homeFolder() + "/displays/";
    for (const char* ext : {".dpy", ".so"}) {
        const std::string p = dir + type + ext;
        if (stat(p.c_str(), &st) == 0)
            return p;
    }
    return dir + type + ".dpy";
}

// Each failure after loading unloads the library and returns before m_open is set, so deliver()
// has nothing to send to. The context is kept by pointer for later error reports and must outlive
// the display's use.
bool Display::open(Context& c, const DisplaySpec& spec, int width, int height, const FrameOptions& o)
{
    m_ctx = &c;
    m_name = spec.name;
    const std::string path = driverPath(spec.type);
    // Drivers export the same entry point names, so their symbols are kept local to each library.
    // Binding at once makes an unresolved symbol fail here rather than in the middle of a frame.
    m_lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_lib) {
        // Read once into a variable, because dlerror() clears its message when it is called.
        const char* why = dlerror();
        c.error(RIE_NOFILE, RIE_ERROR, "display \"%s\": the driver \"%s\" cannot be loaded: %s", spec.name.c_str(),
                path.c_str(), why ? why : "");
        return false;
    }
    auto open = reinterpret_cast<PtDspyOpenFuncPtr>(dlsym(m_lib, "DspyImageOpen"));
    auto query = reinterpret_cast<PtDspyQueryFuncPtr>(dlsym(m_lib, "DspyImageQuery"));
    m_data = reinterpret_cast<PtDspyDataFuncPtr>(dlsym(m_lib, "DspyImageData"));
    m_close = reinterpret_cast<PtDspyCloseFuncPtr>(dlsym(m_lib, "DspyImageClose"));
    if (!open || !query || !m_data || !m_close) {
        c.error(RIE_BADFILE, RIE_ERROR, "display \"%s\": the driver \"%s\" lacks an entry point", spec.name.c_str(),
                path.c_str());
        dlclose(m_lib);
        m_lib = nullptr;
        return false;
    }
    // Channels of the mode.
    static const char* const kNames[] = {"r", "g", "b", "a", "z"};
    std::vector<int> wanted;
    const std::string& mode = spec.mode;
    if (mode == "rgb")
        wanted = {0, 1, 2};
    else if (mode == "rgba")
        wanted = {0, 1, 2, 3};
    else if (mode == "a")
        wanted = {3};
    else if (mode == "z")
        wanted = {4};
    else if (mode == "rgbz")
        wanted = {0, 1, 2, 4};
    else if (mode == "rgbaz")
        wanted = {0, 1, 2, 3, 4};
    else if (mode == "az")
        wanted = {3, 4};
    else {
        c.error(RIE_BADTOKEN, RIE_WARNING, "display \"%s\": unknown mode \"%s\": \"rgba\" is used",
                spec.name.c_str(), mode.c_str());
        wanted = {0, 1, 2, 3};
    }
    std::vector<PtDspyDevFormat> formats;
    // The numbers index kNames; 0 to 3 are also the offsets within a pixel's four floats, while 4
    // stands for depth, which has its own quantizer.
    for (const int ch : wanted)
        formats.push_back({const_cast<char*>(kNames[ch]), ch == 4 ? typeFor(o.depthQuant) : typeFor(o.colorQuant)});

    std::vector<UserParameter> params;
    // Sized up front and filled per parameter before its address is taken, so the pointers handed
    // to the driver stay valid until its open call returns.
    std::vector<std::vector<const char*>> strings(spec.params.size());
    for (size_t i = 0; i < spec.params.size(); ++i) {
        const DisplayParam& p = spec.params[i];
        UserParameter u{};
        u.name = p.name.c_str();
        u.vtype = p.vtype;
        // The count field is a char, so 300 values are announced as 127; nbytes still gives the
        // full size.
        u.vcount = char(std::min(p.count, 127));
        if (p.vtype == 's') {
            for (const std::string& s : p.strings)
                strings[i].push_back(s.c_str());
            u.value = strings[i].data();
            u.nbytes = int(sizeof(char*) * strings[i].size());
        } else {
            u.value = p.bytes.data();
            u.nbytes = int(p.bytes.size());
        }
        params.push_back(u);
    }
    // Every driver learns where the camera looks from: world to camera and to the screen.
    params.push_back({"Nl", 'f', 16, o.worldToCamera, int(sizeof(o.worldToCamera))});
    params.push_back({"NP", 'f', 16, o.worldToScreen, int(sizeof(o.worldToScreen))});
    PtFlagStuff flags{0};
    PtDspyImageHandle image = nullptr;
    const PtDspyError err = open(&image, spec.type.c_str(), spec.name.c_str(), width, height, int(params.size()),
                                 params.data(), int(formats.size()), formats.data(), &flags);
    if (err != PkDspyErrorNone) {
        c.error(RIE_SYSTEM, RIE_ERROR, "display \"%s\": the driver refused the image (%d)", spec.name.c_str(),
                int(err));
        dlclose(m_lib);
        m_lib = nullptr;
        return false;
    }
    // The driver may have reordered the formats, or asked for other types.
    m_channels.clear();
    m_types.clear();
    m_entrySize = 0;
    // Reads back the array the driver was free to edit. If it turned r, g, b, a into a, b, g, r,
    // the channels become 3, 2, 1, 0 and deliver() packs in that order. Four 8-bit channels and a
    // float depth make an entry of 8 bytes.
    for (const PtDspyDevFormat& fm : formats) {
        int ch = -1;
        for (int k = 0; k < 5; ++k)
            if (fm.name && std::strcmp(fm.name, kNames[k]) == 0)
                ch = k;
        // A missing or unknown name is fed from alpha, so the entry keeps its place in the layout.
        if (ch < 0)
            ch = 3;
        unsigned t = fm.type;
        if (t != PkDspyFloat32 && t != PkDspyUnsigned8 && t != PkDspyUnsigned16 && t != PkDspyUnsigned32 &&
            t != PkDspySigned8 && t != PkDspySigned16 && t != PkDspySigned32)
            t = ch == 4 ? typeFor(o.depthQuant) : typeFor(o.colorQuant);
        m_channels.push_back(ch);
        m_types.push_back(t);
        m_entrySize += typeSize(t);
    }
    m_image = image;
    m_open = true;
    m_ended = false;
    // Starts at 0, so a driver that reports success without writing an answer does not count as
    // deep.
    int answer = 0;
    m_deep = query(image, PtDspyQueryType(PkRikitDeepQuery), int(sizeof(answer)), &answer) == PkDspyErrorNone &&
             answer == 1;
    return true;
}

// The bucket's address travels in the data argument with an entry size of 0. Coordinates are made
// relative to the origin (ox, oy), and x1 and y1 lie one past the last pixel.
void Display::deliverDeep(int x0, int x1, int y0, int y1, int ox, int oy, const RikitDeepBucket& bucket)
{
    if (!m_open || m_ended.load(std::memory_order_relaxed))
        return;
    const PtDspyError err =
        m_data(m_image, x0 - ox, x1 - ox, y0 - oy, y1 - oy, 0, reinterpret_cast<const unsigned char*>(&bucket));
    // The exchange lets just one thread report the end, even when several deliveries fail
    // together.
    if (err != PkDspyErrorNone && !m_ended.exchange(true))
        m_ctx->error(RIE_SYSTEM, RIE_WARNING, "display \"%s\" ended its image (%d): it gets no more buckets",
                     m_name.c_str(), int(err));
}

// Packs the bucket into out, the caller's scratch buffer, whose storage can be reused from call to
// call. The pixel and depth arrays are indexed from the bucket's own corner, and depth is read
// only when a z channel was agreed.
void Display::deliver(int x0, int x1, int y0, int y1, int ox, int oy, const float* pixels, const float* depth,
                      const FrameOptions& o, std::vector<unsigned char>& out)
{
    if (!m_open || m_ended.load(std::memory_order_relaxed))
        return;
    const int bw = x1 - x0, bh = y1 - y0;
    out.resize(size_t(bw) * size_t(bh) * size_t(m_entrySize));
    unsigned char* dst = out.data();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = size_t(y - y0) * size_t(bw) + size_t(x - x0);
            const float* p = pixels + i * 4;
            for (size_t k = 0; k < m_channels.size(); ++k) {
                const int ch = m_channels[k];
                const float v = ch == 4 ? depth[i] : p[ch];
                const Quantizer& q = ch == 4 ? o.depthQuant : o.colorQuant;
                const unsigned t = m_types[k];
                // Floats go out unscaled, undithered and unclamped. They are copied bytewise
                // because an entry with 8-bit channels can leave dst unaligned.
                if (t == PkDspyFloat32) {
                    std::memcpy(dst, &v, 4);
                    dst += 4;
                    continue;
                }
                double d = 0;
                // The top 24 bits of the hash divided by 2^23, less 1, give a value from -1 up to
                // but not including 1; a dither of 0.5 thus shifts by at most half a step.
                if (q.dither != 0)
                    d = q.dither * (double(pixelHash(x, y, ch) >> 8) / 8388608.0 - 1.0);
                double qv = std::nearbyint(double(q.one) * double(v) + d);
                // The negated test also catches a value that is not a number and turns it into
                // min.
                if (!(qv >= q.min))
                    qv = q.min;
                if (qv > q.max)
                    qv = q.max;
                switch (t) {
                case PkDspyUnsigned8:
                case PkDspySigned8: *dst++ = static_cast<unsigned char>(int(qv)); break;
                case PkDspyUnsigned16:
                case PkDspySigned16: {
                    const uint16_t s = static_cast<uint16_t>(int(qv));
                    std::memcpy(dst, &s, 2);
                    dst += 2;
                    break;
                }
                default: {
                    // Goes through 64 bits because values up to 4294967295 do not fit an int; a
                    // negative value wraps to its two's complement form.
                    const uint32_t s = static_cast<uint32_t>(int64_t(qv));
                    std::memcpy(dst, &s, 4);
                    dst += 4;
                    break;
                }
                }
            }
        }
    }
    const PtDspyError err = m_data(m_image, x0 - ox, x1 - ox, y0 - oy, y1 - oy, m_entrySize, out.data());
    if (err != PkDspyErrorNone && !m_ended.exchange(true))
        m_ctx->error(RIE_SYSTEM, RIE_WARNING, "display \"%s\" ended its image (%d): it gets no more buckets",
                     m_name.c_str(), int(err));
}

// The driver's close function lives in the library, so it has to run before dlclose(). Both
// members are cleared, which makes a second call, such as the destructor's, do nothing.
void Display::close()
{
    if (m_open) {
        m_close(m_image);
        m_open = false;
    }
    if (m_lib) {
        dlclose(m_lib);
        m_lib = nullptr;
    }
}

} // namespace rikit
