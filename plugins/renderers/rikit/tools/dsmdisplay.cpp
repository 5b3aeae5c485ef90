// dsm: rikit's deep-shadow display driver. It takes rikit's deep data (rikitdspy.h) and writes
// the deep shadow map named as the display's name when the image closes, with the light's
// matrices from the display parameters "Nl" and "NP".
#include "rikitdspy.h"
#include "shadowmapfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#define DSM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Gathers one image between DspyImageOpen, which allocates it, and DspyImageClose, which deletes
// it.
struct DeepImage
{
    std::string path;
    int width = 0, height = 0;
    // Both matrices start as the identity, which stays when the parameter is missing or has the
    // wrong type or count.
    float Nl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float NP[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each bucket as delivered, in one piece: a vector per pixel costs a million allocations.
    struct Bucket
    {
        int x, y, w, h;
        // Holds w * h + 1 entries: pixel i, counted in rows from the bucket's top left, owns nodes
        // offsets[i] up to but not including offsets[i + 1].
        std::vector<int> offsets;
        std::vector<RikitDeepNode> nodes;
    };
    std::vector<Bucket> buckets;
    // Guards buckets while DspyImageData appends to it.
    std::mutex mutex;
};

// Copies a parameter only when its name, its float type and its count of 16 all match; otherwise
// out keeps its value. The loop does not stop at a match, so the last of several wins.
void matrixParam(const UserParameter* params, int n, const char* name, float out[16])
{
    for (int i = 0; i < n; ++i)
        if (params[i].name && std::strcmp(params[i].name, name) == 0 && params[i].vtype == 'f' &&
            params[i].vcount == 16 && params[i].value)
            std::memcpy(out, params[i].value, sizeof(float) * 16);
}

} // namespace

DSM_EXPORT PtDspyError DspyImageOpen(PtDspyImageHandle* image, const char*, const char* filename, int width,
                                     int height, int paramCount, const UserParameter* parameters, int, PtDspyDevFormat*,
                                     PtFlagStuff* flags)
{
    if (!image || !filename || !*filename || width < 1 || height < 1 ||
        width > int(rikit::ShadowMapData::kMaxSide) || height > int(rikit::ShadowMapData::kMaxSide))
        return PkDspyErrorBadParams;
    auto* d = new DeepImage;
    d->path = filename;
    d->width = width;
    d->height = height;
    matrixParam(parameters, paramCount, "Nl", d->Nl);
    matrixParam(parameters, paramCount, "NP", d->NP);
    if (flags)
        flags->flags = 0;
    *image = d;
    return PkDspyErrorNone;
}

DSM_EXPORT PtDspyError DspyImageQuery(PtDspyImageHandle image, PtDspyQueryType type, int datalen, void* data)
{
    // Answered without looking at the image, so it also works before one is open.
    if (int(type) == PkRikitDeepQuery && data && datalen >= int(sizeof(int))) {
        *static_cast<int*>(data) = 1;
        return PkDspyErrorNone;
    }
    if (type == PkSizeQuery && data && datalen >= int(sizeof(PtDspySizeInfo))) {
        auto* d = static_cast<DeepImage*>(image);
        PtDspySizeInfo* s = static_cast<PtDspySizeInfo*>(data);
        // Without an open image a default of 1024 x 1024 is reported.
        s->width = d ? unsigned(d->width) : 1024;
        s->height = d ? unsigned(d->height) : 1024;
        s->aspectRatio = 1;
        return PkDspyErrorNone;
    }
    return PkDspyErrorUnsupported;
}

DSM_EXPORT PtDspyError DspyImageData(PtDspyImageHandle image, int xmin, int xmaxp1, int ymin, int ymaxp1,
                                     int entrysize, const unsigned char* data)
{
    auto* d = static_cast<DeepImage*>(image);
    if (!d || !data)
        return PkDspyErrorBadParams;
    if (entrysize != 0)
        return PkDspyErrorNone; // plain pixels carry nothing a shadow map keeps
    // With an entry size of 0, data points to a RikitDeepBucket instead of pixels.
    const auto* b = reinterpret_cast<const RikitDeepBucket*>(data);
    // The bucket has to agree with the rectangle and lie inside the image, because DspyImageClose
    // uses its coordinates as indexes without checking them again.
    if (b->width != xmaxp1 - xmin || b->height != ymaxp1 - ymin || xmin < 0 || ymin < 0 || xmaxp1 > d->width ||
        ymaxp1 > d->height)
        return PkDspyErrorBadParams;
    const size_t n = size_t(b->width) * size_t(b->height);
    DeepImage::Bucket copy{xmin, ymin, b->width, b->height, std::vector<int>(b->offsets, b->offsets + n + 1), {}};
    // Offsets must start at 0 and never fall, so that each pixel's node count is not negative and
    // the last offset is the total. For example 0, 2, 2, 5 gives three pixels 2, 0 and 3 nodes.
    for (size_t i = 0; i < n; ++i)
        if (copy.offsets[i + 1] < copy.offsets[i] || copy.offsets[0] != 0)
            return PkDspyErrorBadParams;
    // The node count comes from the last offset, so this copy has to follow the check above.
    copy.nodes.assign(b->nodes, b->nodes + copy.offsets[n]);
    // The copying is done before the lock is taken; only the append needs it.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->buckets.push_back(std::move(copy));
    return PkDspyErrorNone;
}

DSM_EXPORT PtDspyError DspyImageClose(PtDspyImageHandle image)
{
    auto* d = static_cast<DeepImage*>(image);
    if (!d)
        return PkDspyErrorBadParams;
    rikit::ShadowMapData m;
    m.width = uint32_t(d->width);
    m.height = uint32_t(d->height);
    std::memcpy(m.Nl, d->Nl, sizeof(m.Nl));
    std::memcpy(m.NP, d->NP, sizeof(m.NP));
    // Each pixel from the last bucket that delivered it.
    const size_t pixels = size_t(d->width) * size_t(d->height);
    // ~0u marks a pixel that no bucket delivered; it ends up with no nodes.
    std::vector<uint32_t> owner(pixels, ~0u);
    for (uint32_t bi = 0; bi < d->buckets.size(); ++bi) {
        const DeepImage::Bucket& b = d->buckets[bi];
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                owner[size_t(b.y + y) * size_t(d->width) + size_t(b.x + x)] = bi;
    }
    // Finds the nodes of image pixel p, or an empty range. In an image 64 wide, p = 146 is x 18, y
    // 2; in a bucket at (16, 0) that is 16 wide this becomes x 2, y 2, so i = 34.
    auto range = [&](size_t p, const RikitDeepNode*& first, const RikitDeepNode*& last) {
        first = last = nullptr;
        if (owner[p] == ~0u)
            return;
        const DeepImage::Bucket& b = d->buckets[owner[p]];
        const int x = int(p % size_t(d->width)) - b.x, y = int(p / size_t(d->width)) - b.y;
        const int i = y * b.w + x;
        first = b.nodes.data() + b.offsets[size_t(i)];
        last = b.nodes.data() + b.offsets[size_t(i) + 1];
    };
    // The first pass turns the node counts into running offsets, whose last entry sizes the node
    // array; the second pass copies each pixel's nodes to its offset.
    m.offsets.resize(pixels + 1);
    m.offsets[0] = 0;
    for (size_t p = 0; p < pixels; ++p) {
        const RikitDeepNode *first, *last;
        range(p, first, last);
        m.offsets[p + 1] = m.offsets[p] + uint32_t(last - first);
    }
    m.nodes.resize(m.offsets[pixels]);
    for (size_t p = 0; p < pixels; ++p) {
        const RikitDeepNode *first, *last;
        range(p, first, last);
        std::copy(first, last, m.nodes.begin() + m.offsets[p]);
    }
    std::string why;
    const bool ok = m.save(d->path, why);
    // The caller only gets an error code, so the reason goes to stderr.
    if (!ok)
        std::fprintf(stderr, "dsm: %s\n", why.c_str());
    // The image is freed whether or not the save worked, so the handle is dead after this call.
    delete d;
    return ok ? PkDspyErrorNone : PkDspyErrorNoResource;
}
