// The pixel filters. Box, triangle, Catmull-Rom, Gaussian and sinc take the RI formulas; the
// triangle filter reaches zero at half its width whatever the width. Bessel (jinc),
// Blackman-Harris and Mitchell (B = C = 1/3) take their usual definitions.
#include "rikit.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The four weights add up to 1, so the window is 1 at x = 0. At |x| = width / 2 the cosines
// alternate in sign and leave 0.00006.
double blackmanHarris1(double x, double width)
{
    if (std::fabs(x) > width * 0.5)
        return 0.0;
    const double a = 2.0 * kPi * x / width;
    return 0.35875 + 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) + 0.01168 * std::cos(3 * a);
}

// A piecewise cubic: 8/9 at the centre, B / 6 = 1/18 where the pieces meet at t = 1, then negative
// for a stretch before it reaches zero at t = 2. With a width of 4, t is |x| itself.
double mitchell1(double x, double width)
{
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    const double t = std::fabs(x) * 4.0 / width; // the support, half the width, maps to 2
    if (t >= 2.0)
        return 0.0;
    const double t2 = t * t, t3 = t2 * t;
    if (t < 1.0)
        return ((12 - 9 * B - 6 * C) * t3 + (-18 + 12 * B + 6 * C) * t2 + (6 - 2 * B)) / 6.0;
    return ((-B - 6 * C) * t3 + (6 * B + 30 * C) * t2 + (-12 * B - 48 * C) * t + (8 * B + 24 * C)) / 6.0;
}

} // namespace

extern "C" {

// setupFilter in renderer.cpp skips samples outside the width and divides by the sum of the
// weights, so a constant is enough and the filters need not integrate to 1.
RtFloat RiBoxFilter(RtFloat, RtFloat, RtFloat, RtFloat)
{
    return 1.0f;
}

RtFloat RiTriangleFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth)
{
    const double hx = xwidth * 0.5, hy = ywidth * 0.5;
    const double fx = 1.0 - std::fabs(x) / hx, fy = 1.0 - std::fabs(y) / hy;
    if (fx <= 0 || fy <= 0)
        return 0.0f;
    return RtFloat(fx * fy);
}

// Works on the distance from the centre, not axis by axis, and ignores the width. The pieces are 2
// at the centre and 0 at r = 1 and r = 2.
RtFloat RiCatmullRomFilter(RtFloat x, RtFloat y, RtFloat, RtFloat)
{
    const double r2 = double(x) * x + double(y) * y;
    const double r = std::sqrt(r2);
    if (r >= 2.0)
        return 0.0f;
    if (r < 1.0)
        return RtFloat(3.0 * r * r2 - 5.0 * r2 + 2.0);
    return RtFloat(-r * r2 + 5.0 * r2 - 8.0 * r + 4.0);
}

// At the edge of the width on one axis u is 1 and the weight still exp(-2), about 0.135.
RtFloat RiGaussianFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth)
{
    const double u = x * 2.0 / xwidth, v = y * 2.0 / ywidth;
    return RtFloat(std::exp(-2.0 * (u * u + v * v)));
}

RtFloat RiSincFilter(RtFloat x, RtFloat y, RtFloat, RtFloat)
{
    double sx = 1.0, sy = 1.0;
    // sin(a) / a would be 0 / 0 at the centre; the limit 1 set above stands there.
    if (x != 0.0f) {
        const double a = kPi * x;
        sx = std::sin(a) / a;
    }
    if (y != 0.0f) {
        const double a = kPi * y;
        sy = std::sin(a) / a;
    }
    return RtFloat(sx * sy);
}

RtFloat RiBesselFilter(RtFloat x, RtFloat y, RtFloat, RtFloat)
{
    const double r = std::sqrt(double(x) * x + double(y) * y);
    // J1(a) / a tends to 1/2, so the limit is 1.
    if (r < 1e-6)
        return 1.0f;
    const double a = kPi * r;
    return RtFloat(2.0 * std::cyl_bessel_j(1.0, a) / a);
}

RtFloat RiBlackmanHarrisFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth)
{
    return RtFloat(blackmanHarris1(x, xwidth) * blackmanHarris1(y, ywidth));
}

RtFloat RiMitchellFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth)
{
    return RtFloat(mitchell1(x, xwidth) * mitchell1(y, ywidth));
}

} // extern "C"
