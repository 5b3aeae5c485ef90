// The shadow pass as the renderer plug-in issues it, into the deep-shadow driver "dsm" and a
// second "+" display, and the shadow lights of the main pass reading the map it wrote: a ground
// square under an occluding square, lit at a slant, seen from straight above.
#include "rikitfiles.h"
#include "rikittest.h"
#include "shadowmapfile.h"
#include "texturefile.h"

#include <cmath>
#include <functional>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include "kytreepaths.h"

using namespace rikittest;

namespace {

const float kSqrt10 = std::sqrt(10.0f);
// The light comes from (1, 3, 0): a point at height h casts its shadow h / 3 to the left.
const float kLight[3] = {1, 3, 0};

// World to the light's camera: looking along the light, the scene about 10 units away.
void lightView()
{
    const float ez[3] = {-1 / kSqrt10, -3 / kSqrt10, 0}, ex[3] = {0, 0, 1}, ey[3] = {3 / kSqrt10, -1 / kSqrt10, 0};
    RtMatrix m = {{ex[0], ey[0], ez[0], 0}, {ex[1], ey[1], ez[1], 0}, {ex[2], ey[2], ez[2], 0}, {0, 0, 10, 1}};
    RiScreenWindow(-6, 6, -6, 6);
    RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
    RiIdentity();
    RiConcatTransform(m);
}

// World to the main camera: straight down from y = 10, world x to the right and z up the picture.
void topView()
{
    RtMatrix m = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 10, 1}};
    RiScreenWindow(-4, 4, -4, 4);
    RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
    RiIdentity();
    RiConcatTransform(m);
}

void horizontal(float x0, float z0, float x1, float z1, float y)
{
    float P[12] = {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1};
    float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    RtToken t[] = {(RtToken) "P", (RtToken) "st"};
    RtPointer v[] = {P, st};
    RiPolygonV(4, 2, t, v);
}

void transmission(const char* how)
{
    RtToken t[] = {(RtToken) "string transmission"};
    RtPointer v[] = {&how};
    RiAttributeV((RtToken) "visibility", 1, t, v);
}

void grey(float g)
{
    float c[3] = {g, g, g};
    RiColor(c);
}

// The ground and, above it, the occluder of the given opacity.
// occluderMap names the occluder's "OpacityValueMap", if any.
void sceneNodes(const char* surfaceName, float occluderOpacity, const char* occluderTransmission = "Os",
                const std::string& occluderMap = "")
{
    RiAttributeBegin();
    transmission("Os");
    surface(surfaceName);
    grey(1);
    horizontal(-4, -4, 4, 4, 0);
    RiAttributeEnd();
    RiAttributeBegin();
    transmission(occluderTransmission);
    const char* m = occluderMap.c_str();
    if (occluderMap.empty())
        surface(surfaceName);
    else
        surface(surfaceName, {(RtToken) "OpacityValueMap"}, {&m});
    grey(1);
    float o[3] = {occluderOpacity, occluderOpacity, occluderOpacity};
    RiOpacity(o);
    horizontal(-1, -1, 1, 1, 2);
    RiAttributeEnd();
}

// The shadow pass, in the plug-in's order of calls.
const RecImage* shadowPass(const std::string& map, float occluderOpacity, const char* occluderTransmission = "Os",
                           const std::string& occluderMap = "")
{
    RecState* s = recorder();
    s->clear();
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    RiPixelFilter(RiBoxFilter, 1, 1);
    RiShadingRate(1);
    RiPixelSamples(2, 2);
    RiSides(2);
    const std::string dsm = home() + "/displays/dsm.dpy";
    RiDisplay((char*)map.c_str(), (RtToken)dsm.c_str(), (RtToken) "rgba", RI_NULL);
    RiDisplay((char*)"+KAV Studio", (RtToken)KY_RIKIT_RECDRIVER, (RtToken) "rgba", RI_NULL);
    RiFormat(1024, 1024, 1);
    lightView();
    RiWorldBegin();
    sceneNodes("kydefaultshadow", occluderOpacity, occluderTransmission, occluderMap);
    RiWorldEnd();
    RiEnd();
    return s->images.empty() ? nullptr : s->images.front();
}

// The main pass's options: the view from above, 8 bits, each pixel its own samples' mean.
void mainOptions()
{
    topView();
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
    RiPixelFilter(RiBoxFilter, 1, 1);
    RiSides(2);
}

RecImage mainPass(const std::string& map, float occluderOpacity, float blur = 0, const char* occluderTransmission = "Os",
                  const std::string& occluderMap = "")
{
    const RecImage* im = render(128, 128, mainOptions, [&] {
        float inten = 1, from[3] = {kLight[0], kLight[1], kLight[2]}, to[3] = {0, 0, 0}, samples = 16, bias = 0.05f;
        const char* m = map.c_str();
        if (map.empty()) {
            RtToken t[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to"};
            RtPointer v[] = {&inten, from, to};
            const std::string s = shader("distantlight");
            RiLightSourceV((RtToken)s.c_str(), 3, t, v);
        } else {
            RtToken t[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to", (RtToken) "shadowmap",
                           (RtToken) "samples", (RtToken) "blur", (RtToken) "bias"};
            RtPointer v[] = {&inten, from, to, &m, &samples, &blur, &bias};
            const std::string s = shader("shadowdistantlight");
            RiLightSourceV((RtToken)s.c_str(), 7, t, v);
        }
        sceneNodes("kymatte", occluderOpacity, occluderTransmission, occluderMap);
    });
    return im ? *im : RecImage();
}

// The ground point a pixel of the main pass sees.
void groundOf(int px, int py, float& x, float& z)
{
    x = -4 + 8 * (float(px) + 0.5f) / 128;
    z = 4 - 8 * (float(py) + 0.5f) / 128;
}

struct ShadowCount
{
    int inside = 0, outside = 0;
};

// Compares the shadowed render with the lit one on the ground the camera sees: where the way to
// the light crosses the occluder (occluderPoint gives that crossing for a ground point) the
// light is cut to the fraction passed, with at most 5% of the lit value to spare; clear of it
// the two agree within 1. A margin round the occluder's edge is left out.
ShadowCount compareShadow(const RecImage& lit, const RecImage& shadowed, float passed,
                          const std::function<void(float x, float z, float& ox, float& oz)>& occluderPoint)
{
    ShadowCount n;
    const float margin = 0.1f;
    for (int py = 0; py < 128; ++py)
        for (int px = 0; px < 128; ++px) {
            float x, z, ox, oz;
            groundOf(px, py, x, z);
            const bool underOccluder = std::fabs(x) < 1 + margin && std::fabs(z) < 1 + margin;
            if (underOccluder || std::fabs(x) > 3.9f || std::fabs(z) > 3.9f || lit.at(px, py, 0) < 20)
                continue; // the camera sees the occluder there, or the ground's edge, or no light
            occluderPoint(x, z, ox, oz);
            const int base = lit.at(px, py, 0), got = shadowed.at(px, py, 0);
            if (std::fabs(ox) < 1 - margin && std::fabs(oz) < 1 - margin) {
                ++n.inside;
                EXPECT_NEAR(got, passed * base, 0.05 * base) << px << "," << py;
            } else if (std::fabs(ox) > 1 + margin || std::fabs(oz) > 1 + margin) {
                ++n.outside;
                EXPECT_NEAR(got, base, 1) << px << "," << py;
            }
        }
    return n;
}

} // namespace

TEST(ShadowPass, WritesTheDeepMapAndFeedsThePlusDisplay)
{
    TempDir d;
    const std::string map = d / "key.shd";
    const RecImage* plus = shadowPass(map, 1);
    ASSERT_NE(plus, nullptr);
    // The "+" display gets every pixel once, as plain pixels.
    EXPECT_EQ(plus->width, 1024);
    EXPECT_EQ(plus->height, 1024);
    EXPECT_EQ(plus->entry, 4);
    int once = 0;
    for (const int h : plus->hits)
        once += h == 1;
    EXPECT_EQ(once, 1024 * 1024);
    // It was given the light's matrices too.
    bool nl = false, np = false;
    for (const RecParam& p : plus->params) {
        nl = nl || (p.name == "Nl" && p.vtype == 'f' && p.vcount == 16);
        np = np || (p.name == "NP" && p.vtype == 'f' && p.vcount == 16);
    }
    EXPECT_TRUE(nl && np);

    rikit::ShadowMapData m;
    std::string why;
    ASSERT_TRUE(m.load(map, why)) << why;
    EXPECT_EQ(m.width, 1024u);
    EXPECT_EQ(m.height, 1024u);
    // Nl is world to the light's camera: the origin lies 10 along its view.
    EXPECT_NEAR(m.Nl[14], 10.0f, 1e-5f);
    EXPECT_NEAR(m.Nl[2], -1 / kSqrt10, 1e-5f);
    // NP takes the origin to the middle of the map.
    EXPECT_NEAR(m.NP[12] / m.NP[15], 0.5f, 1e-5f);
    EXPECT_NEAR(m.NP[13] / m.NP[15], 0.5f, 1e-5f);
    // The middle pixel's ray meets the occluder (at height 2) 2 sqrt(10) / 3 before the origin,
    // which lies at depth 10; its samples see the slanted occluder at slightly different depths.
    const size_t mid = 512 * 1024 + 512;
    auto T = [&](float z) {
        float t = 1;
        for (uint32_t i = m.offsets[mid]; i < m.offsets[mid + 1]; ++i)
            if (m.nodes[i].depth <= z)
                t = m.nodes[i].transmittance[0];
        return t;
    };
    const float occluder = 10 - 2 * kSqrt10 / 3;
    EXPECT_EQ(T(occluder - 0.05f), 1.0f);
    EXPECT_EQ(T(occluder + 0.05f), 0.0f);
    // A corner pixel sees nothing.
    EXPECT_EQ(m.offsets[1], m.offsets[0]);

    // A half-transparent occluder lets half through to the ground, which stops the rest.
    shadowPass(map, 0.5f);
    ASSERT_TRUE(m.load(map, why)) << why;
    EXPECT_EQ(T(occluder - 0.05f), 1.0f);
    EXPECT_NEAR(T(9.5f), 0.5f, 1e-3f);
    EXPECT_EQ(T(10.05f), 0.0f);
    // "transparent" leaves the occluder out of the map: only the ground is left.
    shadowPass(map, 1, "transparent");
    ASSERT_TRUE(m.load(map, why)) << why;
    EXPECT_EQ(T(9.5f), 1.0f);
    EXPECT_EQ(T(10.05f), 0.0f);
}

TEST(ShadowLights, MappedShadowDarkensTheGeometricShadowOnly)
{
    TempDir d;
    const RecImage lit = mainPass("", 1);
    ASSERT_EQ(lit.width, 128);
    for (const float opacity : {1.0f, 0.5f}) {
        const std::string map = d / "key.shd";
        ASSERT_NE(shadowPass(map, opacity), nullptr);
        const RecImage shadowed = mainPass(map, opacity);
        ASSERT_EQ(shadowed.width, 128);
        // The light comes down at a slope of 3: the occluder at height 2 shadows 2 / 3 to the left.
        const ShadowCount n = compareShadow(lit, shadowed, 1 - opacity, [](float x, float z, float& ox, float& oz) {
            ox = x + 2.0f / 3.0f;
            oz = z;
        });
        EXPECT_GT(n.inside, 40);
        EXPECT_GT(n.outside, 5000);
    }
}

TEST(ShadowLights, UnreadableMapLeavesTheLightUnshadowedWithOneWarning)
{
    TempDir d;
    const RecImage lit = mainPass("", 1);
    writeFile(d / "bad.shd", "RKSH not really");
    for (const std::string map : {d / "bad.shd", d / "none.shd"}) {
        Messages::take();
        const RecImage im = mainPass(map, 1);
        int warnings = 0;
        for (const Message& m : Messages::take())
            warnings += m.severity == RIE_WARNING && m.text.find(map) != std::string::npos;
        EXPECT_EQ(warnings, 1) << map;
        ASSERT_EQ(im.width, 128);
        EXPECT_EQ(im.pixels, lit.pixels) << map;
    }
}

TEST(ShadowLights, BlurSoftensTheEdgeAndBadParametersTakeTheDefaults)
{
    TempDir d;
    const std::string map = d / "key.shd";
    ASSERT_NE(shadowPass(map, 1), nullptr);
    auto partial = [](const RecImage& lit, const RecImage& im) {
        int n = 0;
        for (int py = 0; py < 128; ++py)
            for (int px = 0; px < 128; ++px) {
                const int base = lit.at(px, py, 0), got = im.at(px, py, 0);
                n += got > 0.1 * base && got < 0.9 * base;
            }
        return n;
    };
    const RecImage lit = mainPass("", 1);
    const RecImage hard = mainPass(map, 1, 0);
    const RecImage soft = mainPass(map, 1, 0.05f);
    EXPECT_GT(partial(lit, soft), 3 * partial(lit, hard) + 20);
    // A negative or non-finite blur is the shader's default (0): the hard shadow, with a warning.
    for (const float bad : {-1.0f, std::nanf(""), INFINITY}) {
        Messages::take();
        const RecImage im = mainPass(map, 1, bad);
        int warnings = 0;
        for (const Message& m : Messages::take())
            warnings += m.severity == RIE_WARNING && m.text.find("blur") != std::string::npos;
        EXPECT_EQ(warnings, 1) << bad;
        EXPECT_EQ(im.pixels, hard.pixels) << bad;
    }
}

namespace {

// A spot light at (2.5, 7.5, 0) aimed at the origin: its map is seen through a perspective view.
const float kSpot[3] = {2.5f, 7.5f, 0};

// Where the way from a ground point to a light at kSpot crosses the occluder's height.
void fromSpot(float x, float z, float& ox, float& oz)
{
    const float k = 2.0f / kSpot[1];
    ox = x + (kSpot[0] - x) * k;
    oz = z * (1 - k);
}

// The spot light's frame: its origin at the light, its z axis towards the world's origin.
void spotFrame(RtMatrix m)
{
    const float ez[3] = {-1 / kSqrt10, -3 / kSqrt10, 0}, ex[3] = {0, 0, 1}, ey[3] = {3 / kSqrt10, -1 / kSqrt10, 0};
    const float f[4][4] = {{ex[0], ex[1], ex[2], 0}, {ey[0], ey[1], ey[2], 0}, {ez[0], ez[1], ez[2], 0},
                           {kSpot[0], kSpot[1], kSpot[2], 1}};
    std::memcpy(m, f, sizeof(f));
}

void spotShadowPass(const std::string& map)
{
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    RiPixelFilter(RiBoxFilter, 1, 1);
    RiPixelSamples(2, 2);
    RiSides(2);
    const std::string dsm = home() + "/displays/dsm.dpy";
    RiDisplay((char*)map.c_str(), (RtToken)dsm.c_str(), (RtToken) "rgba", RI_NULL);
    RiFormat(1024, 1024, 1);
    float fov = 70;
    RtToken t[] = {(RtToken) "fov"};
    RtPointer v[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, t, v);
    // World to the light: the inverse of its frame (its rows are orthonormal).
    const float ez[3] = {-1 / kSqrt10, -3 / kSqrt10, 0}, ey[3] = {3 / kSqrt10, -1 / kSqrt10, 0};
    RtMatrix w = {{0, ey[0], ez[0], 0}, {0, ey[1], ez[1], 0}, {1, ey[2], ez[2], 0},
                  {0, -(kSpot[0] * ey[0] + kSpot[1] * ey[1]), -(kSpot[0] * ez[0] + kSpot[1] * ez[1]), 1}};
    RiIdentity();
    RiConcatTransform(w);
    RiWorldBegin();
    sceneNodes("kydefaultshadow", 1);
    RiWorldEnd();
    RiEnd();
}

RecImage spotMainPass(const std::string& map)
{
    const RecImage* im = render(128, 128, mainOptions, [&] {
        float inten = 1, scale = 1, outside = 0.6f, inside = 0, beam = 0, decay = 0, samples = 1, blur = 0,
              bias = 0.05f;
        const char* m = map.c_str();
        RtMatrix frame;
        spotFrame(frame);
        RiTransformBegin();
        RiConcatTransform(frame);
        RtToken t[] = {(RtToken) "intensity", (RtToken) "intensityscale", (RtToken) "coneoutside",
                       (RtToken) "coneinside", (RtToken) "beamdistribution", (RtToken) "decay",
                       (RtToken) "shadowmap", (RtToken) "samples", (RtToken) "blur", (RtToken) "bias"};
        RtPointer v[] = {&inten, &scale, &outside, &inside, &beam, &decay, &m, &samples, &blur, &bias};
        const std::string s = shader("shadowspotlight");
        RiLightSourceV((RtToken)s.c_str(), map.empty() ? 6 : 10, t, v);
        RiTransformEnd();
        sceneNodes("kymatte", 1);
    });
    return im ? *im : RecImage();
}

} // namespace

TEST(ShadowLights, SpotLightShadowThroughAPerspectiveMap)
{
    TempDir d;
    const std::string map = d / "spot.shd";
    spotShadowPass(map);
    rikit::ShadowMapData m;
    std::string why;
    ASSERT_TRUE(m.load(map, why)) << why;
    const RecImage lit = spotMainPass("");
    const RecImage shadowed = spotMainPass(map);
    ASSERT_EQ(lit.width, 128);
    ASSERT_EQ(shadowed.width, 128);
    const ShadowCount n = compareShadow(lit, shadowed, 0, fromSpot);
    EXPECT_GT(n.inside, 40);
    EXPECT_GT(n.outside, 2000);
}

TEST(RayTracedShadows, AgreeWithTheMappedShadowWithinATexelOfTheEdge)
{
    TempDir d;
    const RecImage lit = mainPass("", 1);
    for (const float opacity : {1.0f, 0.5f}) {
        const std::string map = d / "key.shd";
        ASSERT_NE(shadowPass(map, opacity), nullptr);
        const RecImage mapped = mainPass(map, opacity);
        const RecImage traced = mainPass("raytrace", opacity);
        ASSERT_EQ(traced.width, 128);
        auto crossing = [](float x, float z, float& ox, float& oz) {
            ox = x + 2.0f / 3.0f;
            oz = z;
        };
        const ShadowCount n = compareShadow(lit, traced, 1 - opacity, crossing);
        EXPECT_GT(n.inside, 40);
        EXPECT_GT(n.outside, 5000);
        // Where the two differ, the ground point's way to the light passes within a pixel of the
        // main pass plus a texel of the map (12 / 1024 across the light's view) of the edge.
        const float reach = 8.0f / 128 + 12.0f / 1024;
        int differ = 0, far = 0;
        for (int py = 0; py < 128; ++py)
            for (int px = 0; px < 128; ++px) {
                float x, z, ox, oz;
                groundOf(px, py, x, z);
                if (std::abs(int(traced.at(px, py, 0)) - int(mapped.at(px, py, 0))) <= 1)
                    continue;
                ++differ;
                crossing(x, z, ox, oz);
                const float edge = std::min(std::fabs(std::fabs(ox) - 1), std::fabs(std::fabs(oz) - 1));
                const bool onOccluder = std::fabs(x) < 1 + reach && std::fabs(z) < 1 + reach;
                far += edge > reach && !onOccluder;
            }
        EXPECT_EQ(far, 0) << opacity << ": " << differ << " pixels differ";
    }
}

TEST(RayTracedShadows, SamplesAndBlurSoftenAndTransparentPrimitivesCastNone)
{
    const RecImage lit = mainPass("", 1);
    auto partial = [&](const RecImage& im) {
        int n = 0;
        for (int py = 0; py < 128; ++py)
            for (int px = 0; px < 128; ++px) {
                const int base = lit.at(px, py, 0), got = im.at(px, py, 0);
                n += got > 0.1 * base && got < 0.9 * base;
            }
        return n;
    };
    const RecImage hard = mainPass("raytrace", 1, 0);
    const RecImage soft = mainPass("raytrace", 1, 0.05f);
    EXPECT_GT(partial(soft), 3 * partial(hard) + 20);
    // Light still falls on the occluder and clear of the penumbra.
    EXPECT_EQ(soft.at(64, 64, 0), hard.at(64, 64, 0));
    EXPECT_EQ(soft.at(120, 120, 0), lit.at(120, 120, 0));
    const RecImage none = mainPass("raytrace", 1, 0, "transparent");
    EXPECT_EQ(none.pixels, lit.pixels);
}

namespace {

// A point light at the spot light's place, unshadowed or with its six shadow names "raytrace".
RecImage pointMainPass(bool raytraced)
{
    const RecImage* im = render(128, 128, mainOptions, [&] {
        float inten = 1, scale = 1, decay = 0, samples = 1, blur = 0, bias = 0.05f;
        float from[3] = {kSpot[0], kSpot[1], kSpot[2]};
        const char* rt = "raytrace";
        std::vector<RtToken> t = {(RtToken) "intensity", (RtToken) "intensityscale", (RtToken) "decay",
                                  (RtToken) "from"};
        std::vector<RtPointer> v = {&inten, &scale, &decay, from};
        if (raytraced) {
            for (const char* face : {"shadowmap_posx", "shadowmap_negx", "shadowmap_posy", "shadowmap_negy",
                                     "shadowmap_posz", "shadowmap_negz"}) {
                t.push_back((RtToken)face);
                v.push_back(&rt);
            }
            t.insert(t.end(), {(RtToken) "samples", (RtToken) "blur", (RtToken) "bias"});
            v.insert(v.end(), {&samples, &blur, &bias});
        }
        const std::string s = shader(raytraced ? "shadowpointlight" : "pointlight");
        RiLightSourceV((RtToken)s.c_str(), RtInt(t.size()), t.data(), v.data());
        sceneNodes("kymatte", 1);
    });
    return im ? *im : RecImage();
}

} // namespace

TEST(RayTracedShadows, PointLightWithEveryFaceRayTraced)
{
    const RecImage lit = pointMainPass(false);
    const RecImage shadowed = pointMainPass(true);
    ASSERT_EQ(shadowed.width, 128);
    const ShadowCount n = compareShadow(lit, shadowed, 0, fromSpot);
    EXPECT_GT(n.inside, 40);
    EXPECT_GT(n.outside, 2000);
}

TEST(Transmission, OsCountsTheOpacityAloneAndShaderTheOpacityMapToo)
{
    // The occluder is opaque by its opacity, and wholly clear by its map.
    TempDir d;
    rikit::TexturePicture p;
    p.width = p.height = 8;
    p.channels = 1;
    p.data.assign(64, 0);
    std::string why;
    ASSERT_TRUE(rikit::writeTextureFile(d / "clear.tdl", p, rikit::TextureWrap::Periodic, 8, why)) << why;
    const std::string clear = d / "clear.tdl", map = d / "key.shd";
    const RecImage lit = mainPass("", 1);
    auto crossing = [](float x, float z, float& ox, float& oz) {
        ox = x + 2.0f / 3.0f;
        oz = z;
    };
    for (const char* how : {"Os", "shader"}) {
        SCOPED_TRACE(how);
        const float passed = std::string(how) == "Os" ? 0.0f : 1.0f;
        // The deep map: light passes the occluder's depth or not.
        ASSERT_NE(shadowPass(map, 1, how, clear), nullptr);
        rikit::ShadowMapData m;
        ASSERT_TRUE(m.load(map, why)) << why;
        const size_t mid = 512 * 1024 + 512;
        float T = 1;
        for (uint32_t i = m.offsets[mid]; i < m.offsets[mid + 1]; ++i)
            if (m.nodes[i].depth <= 9.5f)
                T = m.nodes[i].transmittance[0];
        EXPECT_EQ(T, passed);
        // The mapped and the traced shadow on the ground.
        for (const std::string& shadow : {map, std::string("raytrace")}) {
            const RecImage im = mainPass(shadow, 1, 0, how, clear);
            const ShadowCount n = compareShadow(lit, im, passed, crossing);
            EXPECT_GT(n.inside, 40) << shadow;
        }
    }
}

// The library's writers of shadow maps and textures make a temporary file of their own beside the
// target: a link left at a name they might take is never written through, and the target becomes
// a regular, whole file. The links stand at the names a pid-numbered or fixed temporary file
// would have had.
TEST(WrittenFiles, NeverGoThroughALinkAtATemporaryName)
{
    TempDir d;
    const std::string outside = d / "outside.txt";
    writeFile(outside, "someone else's file\n");
    rikit::ShadowMapData m;
    m.width = m.height = 1;
    m.offsets = {0, 1};
    m.nodes = {RikitDeepNode{2.0f, {0.5f, 0.5f, 0.5f}}};
    rikit::TexturePicture p;
    p.width = p.height = 4;
    p.channels = 3;
    p.data.assign(4 * 4 * 3, 9);
    const std::function<bool(const std::string&, std::string&)> writers[] = {
        [&](const std::string& path, std::string& why) { return m.save(path, why); },
        [&](const std::string& path, std::string& why) {
            return rikit::writeTextureFile(path, p, rikit::TextureWrap::Periodic, 4, why);
        },
    };
    const char* names[] = {"map.shd", "map.tdl"};
    for (int i = 0; i < 2; ++i) {
        const std::string target = d / names[i];
        for (const std::string& temp : {target + ".tmp" + std::to_string(::getpid()), target + ".tmp",
                                        d / (std::string(".") + names[i] + ".part")})
            ASSERT_EQ(::symlink(outside.c_str(), temp.c_str()), 0) << temp;
        for (int round = 0; round < 2; ++round) {
            std::string why;
            ASSERT_TRUE(writers[i](target, why)) << why;
            EXPECT_EQ(readFile(outside), "someone else's file\n");
            struct stat st;
            ASSERT_EQ(::lstat(target.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << target;
        }
    }
    std::string why;
    rikit::ShadowMapData back;
    EXPECT_TRUE(back.load(d / "map.shd", why)) << why;
    EXPECT_EQ(back.nodes.size(), 1u);
    EXPECT_GT(readFile(d / "map.tdl").size(), 4u * 4u * 3u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(d.path)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1 + 2 + 2 * 3) << "the files, the outside file and the links; no temporary file";
}
