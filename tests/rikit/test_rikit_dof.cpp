// Depth of field: the thin-lens model with its circle of confusion, the sharp focal plane, the
// pin-hole limit and sample positions fixed by pixel and sample.
#include "rikittest.h"

#include <cmath>
#include <cstdlib>

using namespace rikittest;

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265358979f;

// White squares on black: a large square whose right edge stands at x = 0 at depth z.
std::vector<unsigned char> frame(float z, bool dof, float fstop, float focal, float distance)
{
    const RecImage* im = render(
        kSize, kSize,
        [&] {
            float fov = 90;
            RtToken t[] = {(RtToken) "fov"};
            RtPointer v[] = {&fov};
            RiProjectionV((RtToken) "perspective", 1, t, v);
            RiPixelSamples(8, 8);
            RiPixelFilter(RiBoxFilter, 1, 1);
            RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
            if (dof)
                RiDepthOfField(fstop, focal, distance);
        },
        [&] {
            distantLight(1, 0, 0, -1);
            surface("kymatte");
            square(-20 * z, -20 * z, 0, 20 * z, z);
        });
    return im ? im->pixels : std::vector<unsigned char>();
}

// The part of a disc of radius r whose centre lies s inside a straight edge.
double discFraction(double s, double r)
{
    if (r <= 0)
        return s >= 0 ? 1.0 : 0.0;
    if (s >= r)
        return 1.0;
    if (s <= -r)
        return 0.0;
    return 0.5 + (s * std::sqrt(r * r - s * s) + r * r * std::asin(s / r)) / (kPi * r * r);
}

} // namespace

TEST(DepthOfField, FocalPlaneIsSharp)
{
    const auto sharp = frame(10, false, 0, 0, 0);
    const auto lens = frame(10, true, 2, 2, 10);
    ASSERT_EQ(sharp.size(), lens.size());
    ASSERT_FALSE(sharp.empty());
    for (size_t i = 0; i < sharp.size(); ++i)
        ASSERT_NEAR(int(sharp[i]), int(lens[i]), 1) << i;
}

TEST(DepthOfField, PinholeAtInfiniteFstop)
{
    EXPECT_EQ(frame(6, true, RI_INFINITY, 2, 10), frame(6, false, 0, 0, 0));
}

TEST(DepthOfField, EdgeBlursByTheCircleOfConfusion)
{
    struct Case
    {
        float fstop, z;
    };
    const float focal = 2, distance = 10;
    for (const Case c : {Case{2, 5}, Case{2, 25}, Case{4, 5}, Case{4, 40}, Case{2, 7}}) {
        const auto im = frame(c.z, true, c.fstop, focal, distance);
        ASSERT_EQ(im.size(), size_t(kSize * kSize * 4));
        // In screen-window units (the plane at distance 1 for a 90 degree view), then pixels.
        const double coc = (focal / c.fstop) * std::fabs(1.0 / c.z - 1.0 / distance);
        const double diameter = coc * kSize / 2.0;
        ASSERT_GT(diameter, 2.0);
        const int edge = kSize / 2;
        for (int x = edge - int(diameter) - 2; x <= edge + int(diameter) + 2; ++x) {
            double sum = 0;
            for (int y = 32; y < 96; ++y)
                sum += im[(size_t(y) * kSize + size_t(x)) * 4] / 255.0;
            const double mean = sum / 64.0;
            const double want = discFraction(edge - (x + 0.5), diameter / 2);
            EXPECT_NEAR(mean, want, 0.05) << "fstop " << c.fstop << " z " << c.z << " column " << x;
        }
    }
}

TEST(DepthOfField, SamePictureOnOneThreadAndOnAll)
{
    const auto all = frame(5, true, 2, 2, 10);
    setenv("RIKIT_THREADS", "1", 1);
    const auto one = frame(5, true, 2, 2, 10);
    unsetenv("RIKIT_THREADS");
    EXPECT_EQ(all, one);
}

// A blurred square drawn as two triangles and as thousands of tiny ones gives the same picture:
// tiny triangles under a large circle of confusion go through the finer lens cells, large ones
// through the strata, and both find the same samples. The table spans the three: blur of a
// stratum from under one pixel to about thirteen, the triangles a fifth of a pixel.
TEST(DepthOfField, TinyTrianglesBlurAsTheirSquareDoes)
{
    auto draw = [](int pieces, float fstop, float samples) {
        const RecImage* im = render(
            64, 64,
            [&] {
                float fov = 90;
                RtToken t[] = {(RtToken) "fov"};
                RtPointer v[] = {&fov};
                RiProjectionV((RtToken) "perspective", 1, t, v);
                RiPixelSamples(samples, samples);
                RiPixelFilter(RiBoxFilter, 1, 1);
                RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
                RiDepthOfField(fstop, 2, 10);
            },
            [&] {
                distantLight(1, 0, 0, -1);
                surface("kymatte");
                // The square from -4 to 4 at depth 20, on a grid of exact binary steps.
                const float step = 8.0f / float(pieces);
                for (int j = 0; j < pieces; ++j)
                    for (int i = 0; i < pieces; ++i)
                        square(-4 + step * float(i), -4 + step * float(j), -4 + step * float(i + 1),
                               -4 + step * float(j + 1), 20);
            });
        return im ? im->pixels : std::vector<unsigned char>();
    };
    struct Case
    {
        float fstop, samples;
    };
    for (const Case c : {Case{2, 2}, Case{0.5f, 2}, Case{0.125f, 2}, Case{0.125f, 4}, Case{0.0625f, 4}}) {
        const auto whole = draw(1, c.fstop, c.samples);
        const auto tiny = draw(64, c.fstop, c.samples);
        ASSERT_EQ(whole.size(), size_t(64 * 64 * 4));
        ASSERT_EQ(tiny.size(), whole.size());
        int blurred = 0, differing = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            blurred += whole[i] > 0 && whole[i] < 255;
            differing += std::abs(int(whole[i]) - int(tiny[i])) > 1 || std::abs(int(whole[i + 3]) - int(tiny[i + 3])) > 1;
        }
        EXPECT_GT(blurred, 40) << "fstop " << c.fstop;
        EXPECT_EQ(differing, 0) << "fstop " << c.fstop << " samples " << c.samples;
    }
}
