// "kydisplace": displacement moves the outline by the map's step at the expected height, never
// cut at bucket edges; bump bends the shading normal by the map's slope and leaves the outline.
#include "rikitfiles.h"
#include "rikittest.h"
#include "texturefile.h"

#include <cmath>

using namespace rikittest;

namespace {

constexpr float kPi = 3.14159265358979f;

// A 64 x 64 grey map: f(x) of each column.
std::string greyMap(const TempDir& d, const char* name, const std::function<int(int)>& f)
{
    rikit::TexturePicture p;
    p.width = p.height = 64;
    p.channels = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            p.data.push_back((unsigned char)f(x));
    std::string why;
    EXPECT_TRUE(rikit::writeTextureFile(d / name, p, rikit::TextureWrap::Periodic, 16, why)) << why;
    return d / name;
}

void displacement(std::vector<RtToken> t, std::vector<RtPointer> v)
{
    const std::string s = shader("kydisplace");
    RiDisplacementV((RtToken)s.c_str(), RtInt(t.size()), t.data(), v.data());
}

void bucket(int n)
{
    int size[2] = {n, n};
    RtToken t[] = {(RtToken) "integer bucketsize"};
    RtPointer v[] = {size};
    RiOptionV((RtToken) "limits", 1, t, v);
}

// An orthographic view down at 30 degrees onto the ground y = 0: x to the right, the far side
// (larger z) up the picture; the screen window is 6 units on a side.
const float kAlpha = 30 * kPi / 180;
const int kN = 120;

void downView(int bucketSize)
{
    const float c = std::cos(kAlpha), s = std::sin(kAlpha);
    RtMatrix m = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 10, 1}};
    RiScreenWindow(-3, 3, -3, 3);
    RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
    RiIdentity();
    RiConcatTransform(m);
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
    RiPixelFilter(RiBoxFilter, 1, 1);
    RiPixelSamples(2, 2);
    bucket(bucketSize);
}

// The ground from x, z = -2 to 2, its corners clockwise seen from above so that its outside faces
// up; s runs with x, t with z.
void ground()
{
    float P[12] = {-2, 0, -2, -2, 0, 2, 2, 0, 2, 2, 0, -2};
    float st[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    RtToken t[] = {(RtToken) "P", (RtToken) "st"};
    RtPointer v[] = {P, st};
    RiPolygonV(4, 2, t, v);
}

// The raster row of a point at height y on the far (z = 2) or near (z = -2) edge.
float rowOf(float y, float z)
{
    const float yc = y * std::cos(kAlpha) + z * std::sin(kAlpha);
    return (3 - yc) / 6 * kN;
}

int topRow(const RecImage& im, int x)
{
    for (int y = 0; y < im.height; ++y)
        if (im.at(x, y, 3) > 127)
            return y;
    return -1;
}

int bottomRow(const RecImage& im, int x)
{
    for (int y = im.height - 1; y >= 0; --y)
        if (im.at(x, y, 3) > 127)
            return y;
    return -1;
}

} // namespace

TEST(Displacement, StepInTheMapShowsInTheOutlineAtItsHeightWhateverTheBuckets)
{
    TempDir d;
    // The right half of the map is white: that half of the ground rises by
    // DisplaceStrength x (DisplaceMin + 1 x (DisplaceMax - DisplaceMin)) = 2 x 0.25 = 0.5.
    const std::string map = greyMap(d, "step.tdl", [](int x) { return x < 32 ? 0 : 255; });
    const char* m = map.c_str();
    std::vector<unsigned char> first;
    for (const int size : {64, 5}) {
        const RecImage* im = render(kN, kN, [&] { downView(size); }, [&] {
            float strength = 2, lo = 0, hi = 0.25f, bound = 0.5f;
            const char* space = "shader";
            RtToken bt[] = {(RtToken) "float sphere", (RtToken) "string coordinatesystem"};
            RtPointer bv[] = {&bound, &space};
            RiAttributeV((RtToken) "displacementbound", 2, bt, bv);
            displacement({(RtToken) "DisplaceStrength", (RtToken) "DisplaceValueMap", (RtToken) "DisplaceMin",
                          (RtToken) "DisplaceMax"},
                         {&strength, &m, &lo, &hi});
            distantLight(1, 0, 1, 0);
            surface("kymatte");
            ground();
        });
        ASSERT_NE(im, nullptr);
        SCOPED_TRACE(size);
        // Columns well inside each half: x = -1.475 and 1.525.
        for (const auto& [column, height] : {std::pair{30, 0.0f}, std::pair{90, 0.5f}}) {
            EXPECT_NEAR(topRow(*im, column) + 0.5f, rowOf(height, 2), 1.0f) << column;
            EXPECT_NEAR(bottomRow(*im, column) + 0.5f, rowOf(height, -2), 1.0f) << column;
        }
        // Small buckets cut nothing that large ones show.
        if (first.empty())
            first = im->pixels;
        else
            EXPECT_EQ(im->pixels, first);
    }
}

TEST(Displacement, BumpBendsTheShadingNormalByTheSlopeAndKeepsTheOutline)
{
    TempDir d;
    // Grey rising with s: heights BumpStrength x (BumpMin + v (BumpMax - BumpMin)).
    const std::string map = greyMap(d, "ramp.tdl", [](int x) { return int(std::lround(x * 255.0 / 63)); });
    const char* m = map.c_str();
    auto frame = [&](bool bump) {
        const RecImage* im = render(64, 64, [&] {
            RiScreenWindow(-1, 1, -1, 1);
            RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
            RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
            RiPixelFilter(RiBoxFilter, 1, 1);
        }, [&] {
            float strength = 0.5f, lo = -1, hi = 1;
            if (bump)
                displacement({(RtToken) "BumpStrength", (RtToken) "BumpValueMap", (RtToken) "BumpMin",
                              (RtToken) "BumpMax"},
                             {&strength, &m, &lo, &hi});
            // Light from the left and in front, at 45 degrees.
            distantLight(1, -1, 0, -1);
            surface("kymatte");
            float P[12] = {-0.75f, -0.75f, 5, -0.75f, 0.75f, 5, 0.75f, 0.75f, 5, 0.75f, -0.75f, 5};
            float st[8] = {0, 1, 0, 0, 1, 0, 1, 1};
            RtToken t[] = {(RtToken) "P", (RtToken) "st"};
            RtPointer v[] = {P, st};
            RiPolygonV(4, 2, t, v);
        });
        return im ? *im : RecImage();
    };
    const RecImage flat = frame(false), bumped = frame(true);
    ASSERT_EQ(bumped.width, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(bumped.at(x, y, 3), flat.at(x, y, 3)) << x << "," << y;
    // The height rises to the right by 0.5 x 2 x (64 / 63) per unit of s, over 1.5 units of x:
    // the normal leans to the left, towards the light.
    const float g = 0.5f * 2 * (64.0f / 63) / 1.5f;
    const float lean = (1 + g) / (std::sqrt(2.0f) * std::sqrt(1 + g * g));
    for (const int x : {24, 32, 40}) {
        EXPECT_NEAR(flat.at(x, 32, 0), 255 / std::sqrt(2.0f), 1.5f);
        EXPECT_NEAR(bumped.at(x, 32, 0), 255 * lean, 3.0f) << x;
    }
}

TEST(Displacement, RaysSeeTheMovedSurfaceOnlyWhenTracingDisplacementsIsAskedFor)
{
    TempDir d;
    // The right half of the ground rises by 2 x 0.25 = 0.5; a traced light low on the right,
    // 1 up for 3 across, puts the lower half in the step's shadow for 1.5 units from the step,
    // but only for rays that see the step.
    const std::string map = greyMap(d, "step.tdl", [](int x) { return x < 32 ? 0 : 255; });
    const char* m = map.c_str();
    auto frame = [&](int traceDisplacements) {
        const RecImage* im = render(kN, kN, [&] { downView(64); }, [&] {
            float inten = 1, from[3] = {3, 1, 0}, to[3] = {0, 0, 0}, samples = 1, blur = 0, bias = 0.05f;
            const char* shadows = "raytrace";
            RtToken lt[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to", (RtToken) "shadowmap",
                            (RtToken) "samples", (RtToken) "blur", (RtToken) "bias"};
            RtPointer lv[] = {&inten, from, to, &shadows, &samples, &blur, &bias};
            const std::string light = shader("shadowdistantlight");
            RiLightSourceV((RtToken)light.c_str(), 7, lt, lv);
            int on = 1;
            RtToken vt[] = {(RtToken) "integer trace"};
            RtPointer vv[] = {&on};
            RiAttributeV((RtToken) "visibility", 1, vt, vv);
            RtToken tt[] = {(RtToken) "integer displacements"};
            RtPointer tv[] = {&traceDisplacements};
            RiAttributeV((RtToken) "trace", 1, tt, tv);
            float strength = 2, lo = 0, hi = 0.25f;
            displacement({(RtToken) "DisplaceStrength", (RtToken) "DisplaceValueMap", (RtToken) "DisplaceMin",
                          (RtToken) "DisplaceMax"},
                         {&strength, &m, &lo, &hi});
            surface("kymatte");
            ground();
        });
        return im ? *im : RecImage();
    };
    const RecImage traced = frame(1), kept = frame(0);
    ASSERT_EQ(traced.width, kN);
    ASSERT_EQ(kept.width, kN);
    // Row 60 is the ground's middle (z = 0) on the lower half; column 50 is x = -0.5, within the
    // shadow, column 24 is x = -1.8, beyond it. The lit ground takes cos = 1 / sqrt(10) of the light.
    const float lit = 255 / std::sqrt(10.0f);
    EXPECT_NEAR(kept.at(24, 60, 0), lit, 3.0f);
    EXPECT_NEAR(traced.at(24, 60, 0), lit, 3.0f);
    EXPECT_NEAR(kept.at(50, 60, 0), lit, 3.0f);
    EXPECT_LT(traced.at(50, 60, 0), 5);
    // The camera sees the moved surface either way.
    for (const int column : {30, 90})
        EXPECT_EQ(topRow(traced, column), topRow(kept, column)) << column;
}
