/*
 * Keeps in memory whatever a renderer sends to a display, so that a test can look at it
 * afterwards. Opening builds a RecImage from the formats and parameters and hands it out as the
 * image handle; data calls log their rectangle and copy its pixels in; closing only adds to a
 * count. The images hang off one RecState, whose mutex guards the list and the counters because
 * data calls may overlap on several threads. An image stays readable after its close, until
 * RecState::clear() deletes it.
 */
#include "recdriver.h"

#include "rikitdspy.h"

#include <chrono>
#include <cstring>

// C linkage and default visibility let dlsym find this by its plain name, as recorder() does. The
// static is built once, on the first call.
extern "C" __attribute__((visibility("default"))) RecState* rec_state()
{
    static RecState state;
    return &state;
}

extern "C" {

__attribute__((visibility("default"))) PtDspyError DspyImageOpen(PtDspyImageHandle* image, const char* drivername,
                                                                   const char* filename, int width, int height,
                                                                   int paramCount, const UserParameter* parameters,
                                                                   int formatCount, PtDspyDevFormat* format,
                                                                   PtFlagStuff*)
{
    if (!image)
        return PkDspyErrorBadParams;
    auto* im = new RecImage;
    im->driver = drivername ? drivername : "";
    im->name = filename ? filename : "";
    im->width = width;
    im->height = height;
    for (int i = 0; i < formatCount; ++i) {
        im->formats.push_back(format[i].name ? format[i].name : "");
        im->types.push_back(format[i].type);
        // Types other than the two unsigned ones count as 4 bytes: four 8-bit channels make an
        // entry of 4, four floats one of 16.
        im->entry += format[i].type == PkDspyUnsigned8 ? 1 : format[i].type == PkDspyUnsigned16 ? 2 : 4;
    }
    for (int i = 0; i < paramCount; ++i) {
        const UserParameter& u = parameters[i];
        RecParam p;
        p.name = u.name ? u.name : "";
        p.vtype = u.vtype;
        p.vcount = u.vcount;
        p.nbytes = u.nbytes;
        if (u.vtype == 's') {
            for (int k = 0; k < u.vcount; ++k)
                p.strings.push_back(static_cast<const char* const*>(u.value)[k]);
        } else if (u.value && u.nbytes > 0) {
            p.bytes.assign(static_cast<const unsigned char*>(u.value), static_cast<const unsigned char*>(u.value) + u.nbytes);
        }
        if (p.name == "failafter" && u.vtype == 'f')
            im->failAfter = int(*static_cast<const float*>(u.value));
        if (p.name == "delay" && u.vtype == 'f')
            im->delayMicros = int(*static_cast<const float*>(u.value));
        im->params.push_back(std::move(p));
    }
    // A negative size counts as zero here, so it gives empty buffers instead of a huge unsigned
    // product.
    im->pixels.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * size_t(im->entry), 0);
    im->hits.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
    RecState* s = rec_state();
    std::lock_guard<std::mutex> lock(s->mutex);
    s->images.push_back(im);
    *image = im;
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageQuery(PtDspyImageHandle, PtDspyQueryType, int, void*)
{
    return PkDspyErrorUnsupported;
}

__attribute__((visibility("default"))) PtDspyError DspyImageData(PtDspyImageHandle image, int xmin, int xmaxp1,
                                                                   int ymin, int ymaxp1, int entrysize,
                                                                   const unsigned char* data)
{
    auto* im = static_cast<RecImage*>(image);
    RecState* s = rec_state();
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        if (im->closes)
            ++im->dataAfterClose;
        ++im->concurrent;
        im->maxConcurrent = std::max(im->maxConcurrent, im->concurrent);
    }
    // The wait happens with the mutex released, so that other calls can enter and raise
    // concurrent; under the lock maxConcurrent could not pass 1.
    if (im->delayMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(im->delayMicros));
    std::lock_guard<std::mutex> lock(s->mutex);
    --im->concurrent;
    const int call = im->dataCalls++;
    im->rects.push_back({xmin, xmaxp1, ymin, ymaxp1, std::this_thread::get_id()});
    // A refused call has already been counted and its rectangle logged, but none of its pixels are
    // stored.
    if (entrysize != im->entry || xmin < 0 || ymin < 0 || xmaxp1 > im->width || ymaxp1 > im->height)
        return PkDspyErrorBadParams;
    for (int y = ymin; y < ymaxp1; ++y)
        for (int x = xmin; x < xmaxp1; ++x) {
            // The target index runs over the whole image, the source index over the rectangle
            // alone: at width 10, pixel (3, 2) is number 23, yet it is entry 0 of a rectangle
            // starting there.
            const size_t i = size_t(y) * size_t(im->width) + size_t(x);
            std::memcpy(&im->pixels[i * size_t(im->entry)],
                        data + (size_t(y - ymin) * size_t(xmaxp1 - xmin) + size_t(x - xmin)) * size_t(entrysize),
                        size_t(im->entry));
            ++im->hits[i];
        }
    // Calls count from 0, so a failafter of 2 lets two calls succeed and fails the third and later
    // ones, after their pixels are stored.
    if (im->failAfter >= 0 && call >= im->failAfter)
        return PkDspyErrorUndefined;
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageClose(PtDspyImageHandle image)
{
    auto* im = static_cast<RecImage*>(image);
    RecState* s = rec_state();
    std::lock_guard<std::mutex> lock(s->mutex);
    ++im->closes;
    return PkDspyErrorNone;
}

} // extern "C"
