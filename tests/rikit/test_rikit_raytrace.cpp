// Reflection and refraction rays: mirrors that see each other down to the trace depth, the
// shader's bgcolor where the rays stop or find nothing, and refraction bending by eta as Snell's
// law says.
#include "rikittest.h"

#include <cmath>

using namespace rikittest;

namespace {

constexpr float kPi = 3.14159265358979f;

void traceVisible(int on)
{
    RtToken t[] = {(RtToken) "integer trace"};
    RtPointer v[] = {&on};
    RiAttributeV((RtToken) "visibility", 1, t, v);
}

void maxDepth(int d)
{
    RtToken t[] = {(RtToken) "integer maxdepth"};
    RtPointer v[] = {&d};
    RiOptionV((RtToken) "trace", 1, t, v);
}

void color(float r, float g, float b)
{
    float c[3] = {r, g, b};
    RiColor(c);
}

// A surface that shows its colour whatever the light: ambient 1, no diffuse part.
void flat(float r, float g, float b)
{
    float white[3] = {1, 1, 1}, zero = 0;
    surface("kymatte", {(RtToken) "AmbientColor", (RtToken) "DiffuseStrength"}, {white, &zero});
    color(r, g, b);
}

// A black surface that shows only what its rays bring back; bg is its "bgcolor".
void traced(const char* strength, const float bg[3], float eta = 1.5f)
{
    float one = 1, zero = 0, e = eta;
    float b[3] = {bg[0], bg[1], bg[2]};
    surface("kymatte", {(RtToken)strength, (RtToken) "bgcolor", (RtToken) "eta", (RtToken) "DiffuseStrength"},
            {&one, b, &e, &zero});
    color(0, 0, 0);
}

const float kBlue[3] = {0, 0, 1}, kGreen[3] = {0, 1, 0};

void sharp(int depth)
{
    float fov = 40;
    RtToken t[] = {(RtToken) "fov"};
    RtPointer v[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, t, v);
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
    RiPixelFilter(RiBoxFilter, 1, 1);
    RiPixelSamples(1, 1);
    if (depth >= 0)
        maxDepth(depth);
}

// A mirror facing the camera, with blue as its bgcolor; behind the camera, facing it, either a
// red square or a second mirror with green as its bgcolor.
const RecImage* mirrors(int depth, bool secondMirror, int redTraceVisible = 1)
{
    return render(32, 32, [&] { sharp(depth); }, [&] {
        RiAttributeBegin();
        traceVisible(1);
        traced("ReflectionStrength", kBlue);
        square(-4, -4, 4, 4, 5);
        RiAttributeEnd();
        RiAttributeBegin();
        if (secondMirror) {
            traceVisible(1);
            traced("ReflectionStrength", kGreen);
        } else {
            traceVisible(redTraceVisible);
            flat(1, 0, 0);
        }
        square(-20, -20, 20, 20, -1);
        RiAttributeEnd();
    });
}

void expectColor(const RecImage& im, int x, int y, int r, int g, int b)
{
    EXPECT_EQ(im.at(x, y, 0), r) << x << "," << y;
    EXPECT_EQ(im.at(x, y, 1), g) << x << "," << y;
    EXPECT_EQ(im.at(x, y, 2), b) << x << "," << y;
    EXPECT_EQ(im.at(x, y, 3), 255) << x << "," << y;
}

} // namespace

TEST(Reflection, MirrorShowsWhatFacesItAndBgcolorWhereTheRaysStop)
{
    struct Case
    {
        int depth;
        int redVisible;
        int r, g, b;
    } cases[] = {
        {1, 1, 255, 0, 0}, // the red square
        {6, 1, 255, 0, 0},
        {0, 1, 0, 0, 255}, // no ray is traced: bgcolor
        {1, 0, 0, 0, 255}, // the square is not visible to rays: nothing is hit
    };
    for (const Case& c : cases) {
        const RecImage* im = mirrors(c.depth, false, c.redVisible);
        ASSERT_NE(im, nullptr);
        SCOPED_TRACE(c.depth);
        for (const int p : {8, 16, 23})
            expectColor(*im, p, p, c.r, c.g, c.b);
    }
}

TEST(Reflection, FacingMirrorsAlternateDownToTheTraceDepthAndTheDepthIsCappedAt32)
{
    // The camera's hit is depth 0 on the blue mirror; each bounce goes to the other one, and the
    // last surface the depth allows answers its own bgcolor.
    for (const int depth : {0, 1, 2, 3, 8, 31, 32, 33, 1000}) {
        Messages::take();
        const RecImage* im = mirrors(depth, true);
        ASSERT_NE(im, nullptr);
        const int effective = std::min(depth, 32);
        const bool blue = effective % 2 == 0;
        SCOPED_TRACE(depth);
        expectColor(*im, 16, 16, 0, blue ? 0 : 255, blue ? 255 : 0);
        int warnings = 0;
        for (const Message& m : Messages::take())
            warnings += m.severity == RIE_WARNING && m.text.find("maxdepth") != std::string::npos;
        EXPECT_EQ(warnings, depth > 32 ? 1 : 0);
    }
}

TEST(Refraction, BendsByEtaAsSnellsLawSays)
{
    // An orthographic view along z through a refracting plane tilted by 30 degrees about the y
    // axis at z = 5; behind it at z = 10 red left of x = 0 and green right of it. The edge shows
    // where the bent rays cross x = 0.
    const float theta = 30 * kPi / 180;
    for (const float eta : {1.0f, 1.5f, 2.0f}) {
        const RecImage* im = render(128, 32, [&] {
            RiScreenWindow(-2, 2, -0.5f, 0.5f);
            RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
            RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
            RiPixelFilter(RiBoxFilter, 1, 1);
            RiPixelSamples(1, 1);
            maxDepth(2);
        }, [&] {
            RiAttributeBegin();
            traced("RefractionStrength", kBlue, eta);
            RiTranslate(0, 0, 5);
            RiRotate(30, 0, 1, 0);
            square(-4, -2, 4, 2, 0);
            RiAttributeEnd();
            RiAttributeBegin();
            traceVisible(1);
            flat(1, 0, 0);
            square(-10, -2, 0, 2, 10);
            flat(0, 1, 0);
            square(0, -2, 10, 2, 10);
            RiAttributeEnd();
        });
        ASSERT_NE(im, nullptr);
        // The plane's normal towards the camera, and the bent direction of a ray along +z.
        const float nx = -std::sin(theta), nz = -std::cos(theta);
        const float cosi = std::cos(theta), r = 1 / eta;
        const float k = std::sqrt(1 - r * r * (1 - cosi * cosi));
        const float tx = (r * cosi - k) * nx, tz = r + (r * cosi - k) * nz;
        // A ray at x0 meets the plane at z = 5 - x0 tan(theta) and x = 0 at z = 10 when
        // x0 + a (5 + x0 tan(theta)) = 0, a being its slope.
        const float a = tx / tz;
        const float x0 = -5 * a / (1 + a * std::tan(theta));
        const float edge = (x0 + 2) * 32; // in pixels from the left
        int firstGreen = -1;
        for (int x = 0; x < 128 && firstGreen < 0; ++x)
            if (im->at(x, 16, 1) > 128 && im->at(x, 16, 0) < 128)
                firstGreen = x;
        SCOPED_TRACE(eta);
        EXPECT_NEAR(float(firstGreen), edge, 1.0f);
        EXPECT_EQ(im->at(2, 16, 0), 255);
        EXPECT_EQ(im->at(125, 16, 1), 255);
    }
}
