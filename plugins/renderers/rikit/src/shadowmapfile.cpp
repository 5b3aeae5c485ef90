/*
 * Turns a shadow map into bytes and back, and moves those bytes to and from a file. encode and
 * decode must walk the fields in the same order, since nothing in the bytes marks where a field
 * starts; load and save only add the file access. decode fills the object as it goes, so after a
 * failure its contents are partly replaced and must not be used.
 */
#include "shadowmapfile.h"

#include "replacingfile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rikit {

namespace {

void put(std::string& s, const void* p, size_t n)
{
    if (n > 0)
        s.append(static_cast<const char*>(p), n);
}

// Walks through the bytes of s, which it refers to and does not copy, so the string must outlive
// it.
struct Reader
{
    const std::string& s;
    size_t at = 0;
    bool get(void* out, size_t n)
    {
        // at stays within s.size(), so the subtraction cannot wrap, while at + n could. A failed
        // get leaves the position where it was.
        if (s.size() - at < n)
            return false;
        if (n > 0)
            std::memcpy(out, s.data() + at, n);
        at += n;
        return true;
    }
};

} // namespace

std::string ShadowMapData::encode() const
{
    std::string s(kMagic, 4);
    const uint32_t head[3] = {kVersion, width, height};
    put(s, head, sizeof(head));
    put(s, Nl, sizeof(Nl));
    put(s, NP, sizeof(NP));
    const uint32_t count = uint32_t(nodes.size());
    put(s, &count, 4);
    put(s, offsets.data(), offsets.size() * 4);
    put(s, nodes.data(), nodes.size() * sizeof(RikitDeepNode));
    return s;
}

bool ShadowMapData::decode(const std::string& bytes, std::string& error)
{
    Reader r{bytes};
    char magic[4];
    uint32_t head[3], count = 0;
    if (!r.get(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
        error = "not a shadow map";
        return false;
    }
    if (!r.get(head, sizeof(head)) || head[0] != kVersion) {
        error = "shadow map of an unknown version";
        return false;
    }
    width = head[1];
    height = head[2];
    // The sizes are bounded before any memory is allocated from them.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "shadow map with impossible sizes";
        return false;
    }
    if (!r.get(Nl, sizeof(Nl)) || !r.get(NP, sizeof(NP)) || !r.get(&count, 4)) {
        error = "shadow map truncated";
        return false;
    }
    const uint64_t pixels = uint64_t(width) * height;
    // Computed in 64 bits so that large counts cannot wrap. A map of 2 by 2 pixels with 3 nodes of
    // 16 bytes must have exactly 5 * 4 + 48 = 68 bytes left.
    const uint64_t need = (pixels + 1) * 4 + uint64_t(count) * sizeof(RikitDeepNode);
    if (need != bytes.size() - r.at) {
        error = "shadow map truncated or too long";
        return false;
    }
    offsets.resize(size_t(pixels) + 1);
    nodes.resize(count);
    // These two reads need no test, because the size comparison above has already shown that the
    // bytes are there.
    r.get(offsets.data(), offsets.size() * 4);
    r.get(nodes.data(), nodes.size() * sizeof(RikitDeepNode));
    // Together with the ordering test below, this keeps each pixel's run of nodes inside the
    // array, which ShadowMap::transmittance relies on when it forms its pointers.
    if (offsets.front() != 0 || offsets.back() != count) {
        error = "shadow map with offsets that do not match its nodes";
        return false;
    }
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1]) {
            error = "shadow map with offsets that go back";
            return false;
        }
    for (float f : Nl)
        if (!std::isfinite(f)) {
            error = "shadow map with a matrix that is not finite";
            return false;
        }
    for (float f : NP)
        if (!std::isfinite(f)) {
            error = "shadow map with a matrix that is not finite";
            return false;
        }
    return true;
}

bool ShadowMapData::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return decode(ss.str(), error);
}

bool ShadowMapData::save(const std::string& path, std::string& error) const
{
    const std::string bytes = encode();
    if (!replaceFileContents(path, bytes.data(), bytes.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace rikit
