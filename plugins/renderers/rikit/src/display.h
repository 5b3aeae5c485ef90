#pragma once
// One display of a frame: its driver loaded by path, its image opened, the buckets quantized to
// its channels and handed over, its image closed.
#include "context.h"

#include <atomic>

namespace rikit {

class Display
{
public:
    ~Display();
    bool open(Context& c, const DisplaySpec& spec, int width, int height, const FrameOptions& o);
    // Pixels: 4 floats (premultiplied colour, alpha) per pixel of the bucket x0..x1, y0..y1
    // (end exclusive, whole-image coordinates); ox, oy: the image's corner.
    void deliver(int x0, int x1, int y0, int y1, int ox, int oy, const float* pixels, const float* depth,
                 const FrameOptions& o, std::vector<unsigned char>& scratch);
    void close();
    // True when the driver takes deep data (PkRikitDeepQuery): it gets deliverDeep only.
    bool deep() const { return m_deep; }
    void deliverDeep(int x0, int x1, int y0, int y1, int ox, int oy, const RikitDeepBucket& bucket);

    // Finds the driver file of a display type: a path, or "<type>.dpy" in the home folder's
    // "displays".
    static std::string driverPath(const std::string& type);

private:
    Context* m_ctx = nullptr;
    void* m_lib = nullptr;
    void* m_image = nullptr;
    bool m_open = false;
    std::string m_name;
    PtDspyDataFuncPtr m_data = nullptr;
    PtDspyCloseFuncPtr m_close = nullptr;
    std::vector<int> m_channels; // per delivered channel: 0-3 r, g, b, a; 4 z
    std::vector<unsigned> m_types;
    int m_entrySize = 0;
    std::atomic<bool> m_ended{false};
    bool m_deep = false;
};

} // namespace rikit
