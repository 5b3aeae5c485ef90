// The in-process renderer seen through the recording display driver: lighting against its
// formula, visibility, sides and orientation, the standard lights, shading rate, geometry, and
// the requests it reports as not rendered.
#include "rikittest.h"

#include <array>
#include <cmath>
#include <cstdlib>

using namespace rikittest;

namespace {

constexpr float kPi = 3.14159265358979f;

// At 90 degrees a square picture spans -z to z at depth z. In a 64 pixel picture the plane z = 5
// is 10 units wide, 6.4 pixels to the unit; the pixel positions in the tests below follow from
// this.
void camera90()
{
    float fov = 90;
    RtToken t[] = {(RtToken) "fov"};
    RtPointer v[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, t, v);
}

// Box filter over the pixel alone: a pixel is the mean of its own samples.
void sharpPixels()
{
    RiPixelFilter(RiBoxFilter, 1, 1);
}

// The camera-space point of the plane z that the centre of pixel (px, py) of a square picture
// of n pixels sees through camera90.
std::array<float, 3> pointOf(int px, int py, int n, float z)
{
    // The half puts the point at the pixel's centre: pixel 32 of 64 gives 65 / 64 - 1 = 0.0156, or
    // 0.078 units at z = 5. Rows count downwards while y points up, hence the opposite sign below.
    const float sx = 2.0f * (float(px) + 0.5f) / float(n) - 1.0f;
    const float sy = 1.0f - 2.0f * (float(py) + 0.5f) / float(n);
    return {sx * z, sy * z, z};
}

// Full scale is 255 and the dither amplitude 0, so a given colour comes out as the same byte each
// time and can be compared with expected().
void quantize8()
{
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
}

void grey(float g)
{
    float c[3] = {g, g, g};
    RiColor(c);
}

void plainCamera()
{
    camera90();
    quantize8();
}

// plainCamera with each pixel the mean of its own samples.
void sharpCamera()
{
    plainCamera();
    sharpPixels();
}

// The byte that quantize8 should give for v: clamped to 0..1, scaled and rounded, halves upwards.
// 0.5 becomes 127.5 and so 128.
int expected(float v)
{
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A white kymatte frame lit along the view, with the given geometry.
const RecImage* litFrame(int n, const std::function<void()>& geometry)
{
    // plainCamera leaves the pixel filter at its default, so pixels next to an edge may mix in
    // their neighbours; tests using this frame look at pixels away from the outline.
    return render(
        n, n, plainCamera,
        [&] {
            distantLight(1, 0, 0, -1);
            surface("kymatte");
            grey(1);
            geometry();
        });
}

// Pixels at the edge of a shape, with partial alpha, fall into neither count.
struct CoverCount
{
    int full = 0, empty = 0;
};

// Checks every pixel: full coverage takes the value, no coverage the empty value.
CoverCount checkPixels(const RecImage& im, int value, int emptyValue, int emptyAlpha, int tol = 1)
{
    CoverCount c;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const int a = im.at(x, y, 3);
            // Full alpha alone does not mean the surface, as a background may be opaque too, so
            // the red channel has to differ from emptyValue as well. A covered pixel that has
            // emptyValue in red is left out of the count, which is why callers also test how many
            // were full.
            if (a == 255 && im.at(x, y, 0) != emptyValue) {
                ++c.full;
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(im.at(x, y, k), value, tol) << x << "," << y;
            }
            if (a == emptyAlpha && im.at(x, y, 0) == emptyValue)
                ++c.empty;
        }
    return c;
}

} // namespace

// The light is turned away from the surface normal by th, so the grey 0.5 should arrive as 0.5 *
// cos(th), with and without an exposure applied.
TEST(RenderLighting, MatteUnderDistantLightFollowsCosine)
{
    for (const float deg : {0.0f, 30.0f, 60.0f}) {
        const float th = deg * kPi / 180.0f;
        for (const bool exposed : {false, true}) {
            const RecImage* im = render(
                64, 64,
                [&] {
                    camera90();
                    quantize8();
                    if (exposed)
                        RiExposure(2, 2.2f);
                },
                [&] {
                    distantLight(1, std::sin(th), 0, -std::cos(th));
                    surface("kymatte");
                    grey(0.5f);
                    square(-2, -2, 2, 2, 5);
                });
            ASSERT_NE(im, nullptr);
            const float v = 0.5f * std::cos(th);
            // RiExposure multiplies by the gain and then raises to 1 / gamma. At 60 degrees v is
            // 0.25: the plain byte is 64, and the exposed one is 0.5 to the power 1 / 2.2, about
            // 0.73, so 186.
            const int want = exposed ? expected(std::pow(2 * v, 1 / 2.2f)) : expected(v);
            const CoverCount c = checkPixels(*im, want, 0, 0);
            // The square is 4 of the 10 units wide, 25.6 pixels, so 20 x 20 full pixels leave room
            // for the partly covered rim.
            EXPECT_GT(c.full, 20 * 20) << deg;
            EXPECT_GT(c.empty, 64 * 64 / 2) << deg;
            // The edge of the square is partly covered, never more than full.
            int partial = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    partial += im->at(x, y, 3) > 0 && im->at(x, y, 3) < 255;
            EXPECT_GT(partial, 0);
        }
    }
}

// The background imager fills what the surface leaves open, so a half transparent square has to
// show both and still end with full alpha.
TEST(RenderLighting, BackgroundImagerAndOpacityComposite)
{
    const float bg[3] = {0.2f, 0.4f, 0.6f};
    for (const float opacity : {1.0f, 0.5f}) {
        const RecImage* im = render(
            64, 64,
            [&] {
                camera90();
                quantize8();
                float c[3] = {bg[0], bg[1], bg[2]};
                RtToken t[] = {(RtToken) "color bgcolor"};
                RtPointer v[] = {c};
                // The string is kept in a variable because the call takes a bare pointer into it,
                // which has to stay valid until the call returns.
                const std::string s = shader("background");
                RiImagerV((RtToken)s.c_str(), 1, t, v);
            },
            [&] {
                distantLight(1, 0, 0, -1);
                surface("kymatte");
                grey(0.5f);
                float o[3] = {opacity, opacity, opacity};
                RiOpacity(o);
                square(-2, -2, 2, 2, 5);
            });
        ASSERT_NE(im, nullptr);
        // Corner: the background. Centre: the surface over it.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(im->at(0, 0, k), expected(bg[k]));
            const float surfaceValue = opacity * 0.5f;
            // At opacity 0.5 the red channel is 0.5 * 0.5 + 0.5 * 0.2 = 0.35, which is byte 89; at
            // opacity 1 the background drops out and 0.5 gives 128.
            EXPECT_NEAR(im->at(32, 32, k), expected(surfaceValue + (1 - opacity) * bg[k]), 1);
        }
        EXPECT_EQ(im->at(0, 0, 3), 255);
        EXPECT_EQ(im->at(32, 32, 3), 255);
    }
}

TEST(RenderVisibility, NearerSquareWinsInEitherOrder)
{
    // The result must depend on depth and not on the order of the calls, so the same two squares
    // are sent both ways round.
    for (const bool nearFirst : {true, false}) {
        const RecImage* im = render(
            64, 64,
            plainCamera,
            [&] {
                distantLight(1, 0, 0, -1);
                surface("kymatte");
                // Each lambda sets its own colour, because the colour is current state and would
                // otherwise carry over from the square sent before.
                auto nearSq = [] {
                    float c[3] = {1, 0, 0};
                    RiColor(c);
                    square(-1, -1, 1, 1, 4);
                };
                auto farSq = [] {
                    float c[3] = {0, 1, 0};
                    RiColor(c);
                    square(-3, -3, 3, 3, 6);
                };
                if (nearFirst) {
                    nearSq();
                    farSq();
                } else {
                    farSq();
                    nearSq();
                }
            });
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(im->at(32, 32, 0), 255);
        EXPECT_EQ(im->at(32, 32, 1), 0);
        // Pixel 20 looks along x / z = -0.36. At z = 4 that is x = -1.44, outside the near square,
        // and at z = 6 it is -2.16, inside the far one.
        EXPECT_EQ(im->at(20, 32, 0), 0); // the far square alone
        EXPECT_EQ(im->at(20, 32, 1), 255);
    }
}

TEST(RenderVisibility, SidesAndOrientation)
{
    // One combination of sides, orientation and corner order. The state function runs before the
    // geometry is sent, so a transformation in it moves the square too.
    struct Case
    {
        const char* what;
        int sides;
        std::function<void()> state;
        bool reversed; // corners anticlockwise as the camera sees them
        float z;
        bool visible;
    };
    // The mirrored cases place the square at z = -5, which their scale by -1 turns into 5, in
    // front of the camera.
    const Case cases[] = {
        {"one-sided, facing", 1, [] {}, false, 5, true},
        {"one-sided, facing away", 1, [] {}, true, 5, false},
        {"two-sided, facing away", 2, [] {}, true, 5, true},
        {"inside", 1, [] { RiOrientation((RtToken) "inside"); }, false, 5, false},
        {"inside, facing away", 1, [] { RiOrientation((RtToken) "inside"); }, true, 5, true},
        {"lh", 1, [] { RiOrientation((RtToken) "lh"); }, false, 5, true},
        {"rh", 1, [] { RiOrientation((RtToken) "rh"); }, false, 5, false},
        {"reversed", 1, [] { RiReverseOrientation(); }, false, 5, false},
        {"reversed twice", 1, [] { RiReverseOrientation(); RiReverseOrientation(); }, false, 5, true},
        // A mirroring transformation makes the current space right-handed: "outside" follows it.
        {"mirrored", 1, [] { RiScale(1, 1, -1); }, false, -5, false},
        {"mirrored, anticlockwise", 1, [] { RiScale(1, 1, -1); }, true, -5, true},
        {"mirrored, lh", 1, [] { RiScale(1, 1, -1); RiOrientation((RtToken) "lh"); }, false, -5, true},
    };
    for (const Case& c : cases) {
        const RecImage* im = render(
            32, 32,
            plainCamera,
            [&] {
                distantLight(1, 0, 0, -1);
                surface("kymatte");
                RiSides(c.sides);
                c.state();
                if (c.reversed) {
                    // Lower left, lower right, upper right, upper left: with x to the right and y
                    // up this runs anticlockwise, the opposite of the corner order that counts as
                    // facing the camera by default.
                    float P[12] = {-2, -2, c.z, 2, -2, c.z, 2, 2, c.z, -2, 2, c.z};
                    RtToken t[] = {(RtToken) "P"};
                    RtPointer v[] = {P};
                    RiPolygonV(4, 1, t, v);
                } else {
                    square(-2, -2, 2, 2, c.z);
                }
            });
        ASSERT_NE(im, nullptr);
        // Visibility is read from alpha, so a surface that is drawn but shaded black still counts
        // as visible. Pixel 16 is well inside the square, which spans about 9.6 to 22.4.
        EXPECT_EQ(im->at(16, 16, 3) == 255, c.visible) << c.what;
    }
}

// The expected value is grey * scale * cosine / squared distance. On the axis the light is 4 units
// from the plane, so 0.5 * 8 / 16 = 0.25, byte 64.
TEST(RenderLights, PointLightFallsOffWithSquaredDistance)
{
    const float scale = 8;
    const RecImage* im = render(
        64, 64,
        sharpCamera,
        [&] {
            float from[3] = {0, 0, 1};
            float decay = 2, inten = 1;
            RtToken t[] = {(RtToken) "from", (RtToken) "decay", (RtToken) "intensity", (RtToken) "intensityscale"};
            RtPointer v[] = {from, &decay, &inten, (RtPointer)&scale};
            const std::string s = shader("pointlight");
            // A failed ASSERT returns from this lambda and not from the test, so the code after
            // the render still runs.
            ASSERT_NE(RiLightSourceV((RtToken)s.c_str(), 4, t, v), nullptr);
            surface("kymatte");
            grey(0.5f);
            square(-5, -5, 5, 5, 5);
        });
    ASSERT_NE(im, nullptr);
    for (const auto& [px, py] : {std::pair{32, 32}, {40, 32}, {50, 20}, {60, 60}, {5, 33}}) {
        const auto p = pointOf(px, py, 64, 5);
        const float dx = p[0], dy = p[1], dz = p[2] - 1;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // The plane faces straight down the z axis, so the cosine at the surface is the depth part
        // of the distance divided by the whole.
        const float cosine = dz / std::sqrt(d2);
        EXPECT_NEAR(im->at(px, py, 0), expected(0.5f * scale * cosine / d2), 1) << px << "," << py;
    }
}

TEST(RenderLights, SpotLightOnlyInsideItsCone)
{
    // Measured from a light at the origin: atan(2 / 5) is about 21.8 degrees, which reaches radius
    // 2 on the plane z = 5.
    const float outside = std::atan(2.0f / 5.0f); // a cone of radius 2 on the square
    const RecImage* im = render(
        64, 64,
        sharpCamera,
        [&] {
            // Half the outer angle is 10.9 degrees, radius 0.96 on the plane. The limits 0.9 and
            // 2.1 used below therefore lie just inside the inner cone and just outside the outer
            // one; the soft ring between them is not checked.
            float inside = 0.5f * outside;
            RtToken t[] = {(RtToken) "coneoutside", (RtToken) "coneinside"};
            RtPointer v[] = {(RtPointer)&outside, &inside};
            const std::string s = shader("spotlight");
            ASSERT_NE(RiLightSourceV((RtToken)s.c_str(), 2, t, v), nullptr);
            surface("kymatte");
            grey(1);
            square(-5, -5, 5, 5, 5);
        });
    ASSERT_NE(im, nullptr);
    int lit = 0, dark = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto p = pointOf(x, y, 64, 5);
            const float r = std::hypot(p[0], p[1]);
            if (r > 2.1f) {
                EXPECT_EQ(im->at(x, y, 0), 0) << x << "," << y;
                ++dark;
            } else if (r < 0.9f) {
                // Inside the inner cone: the full light, times the cosine at the surface.
                EXPECT_NEAR(im->at(x, y, 0), expected(5 / std::sqrt(25 + r * r)), 1);
                ++lit;
            }
        }
    // These floors keep the loop from passing without having tested much. A pixel is about 0.156
    // units wide, so the disc of radius 0.9 holds roughly 100 pixels.
    EXPECT_GT(lit, 50);
    EXPECT_GT(dark, 1000);
}

// Light is additive, so a frame without the diffuse part and one without the specular part have to
// add up to the frame with both.
TEST(RenderLights, NonDiffuseAndNonSpecularSplitTheLight)
{
    auto frame = [](float nondiffuse, float nonspecular, const char* surf) {
        const RecImage* im = render(
            48, 48,
            sharpCamera,
            [&] {
                float inten = 1, from[3] = {0, 0, 0}, to[3] = {0, 0, 1};
                RtToken t[] = {(RtToken) "intensity", (RtToken) "from", (RtToken) "to", (RtToken) "__nondiffuse",
                               (RtToken) "__nonspecular"};
                RtPointer v[] = {&inten, from, to, &nondiffuse, &nonspecular};
                const std::string s = shader("pointlight");
                RiLightSourceV((RtToken)s.c_str(), 5, t, v);
                surface(surf);
                grey(0.4f);
                square(-6, -6, 6, 6, 5);
            });
        // A copy is returned because four frames are compared with each other afterwards. A failed
        // render gives an empty image instead.
        return im ? *im : RecImage();
    };
    const RecImage both = frame(0, 0, "kyplastic");
    const RecImage specOnly = frame(1, 0, "kyplastic");
    const RecImage diffOnly = frame(0, 1, "kyplastic");
    const RecImage matte = frame(0, 0, "kymatte");
    ASSERT_EQ(both.width, 48);
    int highlight = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // With its specular part switched off, kyplastic has to match kymatte under the same
            // light, which checks the diffuse part by itself.
            EXPECT_NEAR(diffOnly.at(x, y, 0), matte.at(x, y, 0), 1);
            // The sum is cut at 255 as the picture itself is, and the tolerance is 2 because each
            // of the three bytes was rounded separately.
            EXPECT_NEAR(both.at(x, y, 0), std::min(255, specOnly.at(x, y, 0) + diffOnly.at(x, y, 0)), 2);
            highlight += specOnly.at(x, y, 0) > 20;
        }
    // Without a visible highlight the sum above would hold trivially, so some pixels must be
    // clearly specular, and the centre brighter than the corner.
    EXPECT_GT(highlight, 0);
    EXPECT_LT(specOnly.at(2, 2, 0), specOnly.at(24, 24, 0));
}

// Each primitive is lit by the lights that are on when it is sent: switching the light off
// afterwards leaves the first square lit, and switching it on again affects the third.
TEST(RenderLights, IlluminateSwitchesALightOff)
{
    const RecImage* im = render(
        64, 64,
        plainCamera,
        [] {
            RtLightHandle l = distantLight(1, 0, 0, -1);
            surface("kymatte");
            grey(0.5f);
            square(-3, -1, -1, 1, 5);
            RiIlluminate(l, 0);
            square(1, -1, 3, 1, 5);
            RiIlluminate(l, 1);
            square(-1, 2, 1, 3, 5);
        });
    ASSERT_NE(im, nullptr);
    EXPECT_NEAR(im->at(19, 32, 0), 128, 1); // lit
    // The square between the two RiIlluminate calls is black, and the full alpha on the next line
    // shows that it was drawn and not dropped.
    EXPECT_EQ(im->at(44, 32, 0), 0);        // switched off
    EXPECT_EQ(im->at(44, 32, 3), 255);
    EXPECT_NEAR(im->at(32, 16, 0), 128, 1); // on again
}

TEST(RenderShading, ShadingRateSetsTheShadedArea)
{
    auto frame = [](float rate) {
        const RecImage* im = render(
            64, 64,
            sharpCamera,
            [&] {
                // The light is only 1.5 units in front of the plane and off to the left, so the
                // brightness changes strongly across the picture and differences in shading rate
                // become visible.
                float from[3] = {-3, 0, 3.5f}, decay = 2, inten = 1, scale = 6;
                RtToken t[] = {(RtToken) "from", (RtToken) "decay", (RtToken) "intensity", (RtToken) "intensityscale"};
                RtPointer v[] = {from, &decay, &inten, &scale};
                const std::string s = shader("pointlight");
                RiLightSourceV((RtToken)s.c_str(), 4, t, v);
                RiShadingRate(rate);
                surface("kymatte");
                grey(1);
                square(-5, -5, 5, 5, 5);
            });
        return im ? *im : RecImage();
    };
    const RecImage coarse = frame(16);
    const RecImage fine = frame(1);
    ASSERT_EQ(coarse.width, 64);
    // Rate 16: one shade per 4 x 4 pixels, so aligned blocks are flat; rate 1 is not.
    int flatBlocks = 0, blocks = 0, fineSteps = 0, coarseSteps = 0;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            // A block is flat when its 16 pixels equal its top left one. The sharp camera matters
            // here, as a wider filter would blend neighbouring blocks.
            bool flat = true;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    flat = flat && coarse.at(bx * 4 + x, by * 4 + y, 0) == coarse.at(bx * 4, by * 4, 0);
            flatBlocks += flat;
            ++blocks;
        }
    for (int x = 1; x < 64; ++x) {
        // Counts the changes of value along row 32. With blocks 4 pixels wide the coarse frame can
        // change at no more than 15 places, the fine one at up to 63.
        fineSteps += fine.at(x, 32, 0) != fine.at(x - 1, 32, 0);
        coarseSteps += coarse.at(x, 32, 0) != coarse.at(x - 1, 32, 0);
    }
    EXPECT_EQ(flatBlocks, blocks);
    EXPECT_GT(fineSteps, 2 * coarseSteps);
    // A frame of one single shade would also have flat blocks, so the coarse one has to show
    // several steps.
    EXPECT_GT(coarseSteps, 4);
}

TEST(RenderGeometry, ConcavePolygonAndSharedEdges)
{
    const RecImage* im = litFrame(64, [] {
            // An L: the notch at the top right stays empty.
            float L[18] = {-4, -4, 5, -4, 4, 5, 0, 4, 5, 0, 0, 5, 4, 0, 5, 4, -4, 5};
            RtToken t[] = {(RtToken) "P"};
            RtPointer v[] = {L};
            RiPolygonV(6, 1, t, v);
        });
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->at(20, 20, 3), 255); // top left arm
    EXPECT_EQ(im->at(44, 44, 3), 255); // bottom right arm
    EXPECT_EQ(im->at(20, 44, 3), 255);
    // This pixel sees about (1.95, 1.8), outside the L but inside its convex hull, since the line
    // from (0, 4) to (4, 0) passes beyond it. Filling the hull instead of the outline would fail
    // here.
    EXPECT_EQ(im->at(44, 20, 3), 0);   // the notch

    // A grid of quads sharing vertices leaves no crack along its inner edges.
    const RecImage* grid = litFrame(64, [] {
            const int n = 7;
            std::vector<float> P;
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    // Slightly irregular, so that edges fall between samples anywhere.
                    const float jx = 0.13f * std::sin(float(i * 7 + j * 3)), jy = 0.11f * std::cos(float(i * 5 + j));
                    // Points on the border stay in place, so the grid's outline is exactly the
                    // square from -4 to 4 and only the inner edges are irregular.
                    const bool border = i == 0 || j == 0 || i == n || j == n;
                    P.insert(P.end(), {-4 + 8.0f * float(i) / n + (border ? 0 : jx), -4 + 8.0f * float(j) / n + (border ? 0 : jy), 5});
                }
            std::vector<int> nv, vi;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    nv.push_back(4);
                    // The rows hold n + 1 = 8 points, so a + 8 is the point one row up. Quad 0 has
                    // the corners 0, 8, 9, 1, clockwise as the camera sees them.
                    const int a = j * (n + 1) + i;
                    vi.insert(vi.end(), {a, a + n + 1, a + n + 2, a + 1});
                }
            RtToken t[] = {(RtToken) "P"};
            RtPointer v[] = {P.data()};
            RiPointsPolygonsV(n * n, nv.data(), vi.data(), 1, t, v);
        });
    ASSERT_NE(grid, nullptr);
    // The grid reaches from pixel 6.4 to 57.6, so this range keeps clear of its outline and a
    // pixel below full alpha here means a crack.
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x)
            ASSERT_EQ(grid->at(x, y, 3), 255) << x << "," << y;
}

// Primitives that cannot be drawn must not stop the frame: an image still has to arrive, along
// with messages about the bad data.
TEST(RenderGeometry, BadPrimitivesAreSkipped)
{
    const RecImage* im = render(
        32, 32,
        plainCamera,
        [] {
            surface("kymatte");
            RtToken t[] = {(RtToken) "P"};
            float nan = std::nanf("");
            // The second corner has no valid y, so the polygon has no usable shape.
            float bad[9] = {0, 0, 5, 1, nan, 5, 1, 1, 5};
            RtPointer v[] = {bad};
            RiPolygonV(3, 1, t, v);
            float one = 1;
            RtToken c[] = {(RtToken) "float q"};
            RtPointer cv[] = {&one};
            RiPolygonV(3, 1, c, cv); // no "P"
            // Degenerate, far away, behind the camera and straddling it.
            float flat[9] = {0, 0, 5, 1, 1, 5, 2, 2, 5};
            float huge[9] = {-1e30f, -1e30f, 1e30f, 1e30f, -1e30f, 1e30f, 0, 1e30f, 1e30f};
            float behind[9] = {-1, -1, -5, 1, -1, -5, 0, 1, -5};
            float across[9] = {-50, -1, -5, 50, -1, 5, 0, 1e-9f, 1e-20f};
            for (float* p : {flat, huge, behind, across}) {
                RtPointer pv[] = {p};
                RiPolygonV(3, 1, t, pv);
            }
            int nv[1] = {3}, vi[3] = {0, 1, 7};
            float few[9] = {0, 0, 5, 1, 0, 5, 0, 1, 5};
            RtPointer pv[] = {few};
            RiPointsPolygonsV(1, nv, vi, 1, t, pv); // reads eight points: the caller gave three
            (void)pv;
        });
    ASSERT_NE(im, nullptr);
    const std::vector<Message> m = Messages::take();
    // These are lower bounds, because how many of the primitives above are reported is left open.
    EXPECT_GE(Messages::count(m, RIE_CONSISTENCY), 1);
    EXPECT_GE(Messages::count(m, RIE_MISSINGDATA), 1);
}

TEST(RenderRequests, UnrenderedRequestsWarnOncePerRequestAndFrame)
{
    // Drops messages left by earlier tests, and the recorder is emptied as well, so the counts at
    // the end belong to this run alone.
    Messages::take();
    RecState* s = recorder();
    s->clear();
    RiBegin(RI_NULL);
    RiErrorHandler(Messages::handler);
    // Sent once and before any frame, so its warning is expected once in all, while the requests
    // inside the frames are expected to warn again in each.
    RiMakeTextureV((char*)"a.tif", (char*)"a.tdl", (RtToken) "periodic", (RtToken) "periodic", RiBoxFilter, 1, 1, 0,
                   nullptr, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        RiFrameBegin(frame);
        RiFormat(16, 16, 1);
        RiDisplayV((char*)"x", (RtToken)recDriver().c_str(), (RtToken) "rgba", 0, nullptr, nullptr);
        RiHiderV((RtToken) "raytrace", 0, nullptr, nullptr);
        RiWorldBegin();
        // Three rounds in each of two frames make six RiSphere calls, but two warnings are
        // expected: repeats within a frame stay silent.
        for (int i = 0; i < 3; ++i) {
            RiSphereV(1, -1, 1, 360, 0, nullptr, nullptr);
            RiDiskV(0, 1, 360, 0, nullptr, nullptr);
            RiReadArchiveV((RtToken) "a.rib", nullptr, 0, nullptr, nullptr);
            float times[2] = {0, 1};
            // The block holds one translation per time, and the warning is counted once per frame
            // for the motion block as a whole.
            RiMotionBeginV(2, times);
            RiTranslate(0, 0, 1);
            RiTranslate(0, 0, 2);
            RiMotionEnd();
        }
        RiWorldEnd();
        RiFrameEnd();
    }
    RiEnd();
    int sphere = 0, disk = 0, archive = 0, motion = 0, texture = 0, hider = 0;
    for (const Message& x : Messages::take()) {
        if (x.code != RIE_UNIMPLEMENT)
            continue;
        EXPECT_EQ(x.severity, RIE_WARNING);
        // Each comparison adds 0 or 1, so a message counts for a request when its text contains
        // that name.
        sphere += x.text.find("RiSphere") != std::string::npos;
        disk += x.text.find("RiDisk") != std::string::npos;
        archive += x.text.find("RiReadArchive") != std::string::npos;
        motion += x.text.find("motion") != std::string::npos;
        texture += x.text.find("RiMakeTexture") != std::string::npos;
        hider += x.text.find("RiHider") != std::string::npos;
    }
    EXPECT_EQ(sphere, 2);
    EXPECT_EQ(disk, 2);
    EXPECT_EQ(archive, 2);
    EXPECT_EQ(motion, 2);
    EXPECT_EQ(texture, 1);
    EXPECT_EQ(hider, 2);
    // Both frames have to reach the display driver, although nothing in them could be rendered.
    EXPECT_EQ(s->images.size(), 2u);
}
