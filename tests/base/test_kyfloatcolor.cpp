// Float colours: conversions from and to 8-bit colours, arithmetic on all four components and the
// range warning of the component index.
#include "base/kyfloatcolor.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>

#include <limits>

namespace {

// Checks KyFloatColor's conversions, arithmetic and component access against worked values.
// Results that pass through a division by 255 are compared with a tolerance by this helper, while
// plain stored floats and packed colours are compared exactly. Packing clamps to the 8-bit range,
// but arithmetic does not, so components above 1 or below 0 survive until rgba is called. The
// index test needs its message catcher in place before the first access, because it also proves
// that good indices give no warning.
void kyFloatColorExpect(const KyFloatColor& c, float r, float g, float b, float a, const char* what)
{
    EXPECT_NEAR(c.red(), r, 1e-5f) << what;
    EXPECT_NEAR(c.green(), g, 1e-5f) << what;
    EXPECT_NEAR(c.blue(), b, 1e-5f) << what;
    EXPECT_NEAR(c.alpha(), a, 1e-5f) << what;
}

} // namespace

TEST(KyFloatColor, ConstructorsAndDefault)
{
    kyFloatColorExpect(KyFloatColor(), 0, 0, 0, 1, "default");
    kyFloatColorExpect(KyFloatColor(255, 128, 0, 255), 1, 0.50196f, 0, 1, "bytes");
    const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    kyFloatColorExpect(KyFloatColor(values), 0.1f, 0.2f, 0.3f, 0.4f, "array");
    // The packed form is alpha, red, green, blue from the highest byte down, so 0x80 is the alpha
    // here and 0x10 the blue.
    kyFloatColorExpect(KyFloatColor(0x80402010u), 0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f,
                       0x80 / 255.0f, "packed");

    KyFloatColor c;
    c.setValue(0xFF00FF00u);
    kyFloatColorExpect(c, 0, 1, 0, 1, "setValue packed");
    c.setValue(0.5f, 0.25f, 0.125f, 0.0f);
    kyFloatColorExpect(c, 0.5f, 0.25f, 0.125f, 0, "setValue floats");
    c.setRed(0.9f);
    c.setGreen(0.8f);
    c.setBlue(0.7f);
    c.setAlpha(0.6f);
    float out[4];
    c.getValue(out);
    EXPECT_EQ(out[0], 0.9f);
    EXPECT_EQ(out[3], 0.6f);
    // The -1 is a marker no colour here uses, so a three-component getValue that touched alpha
    // would show.
    float r, g, b, a = -1;
    c.getValue(r, g, b);
    EXPECT_EQ(a, -1.0f) << "the three-component form leaves alpha alone";
    c.getValue(r, g, b, a);
    EXPECT_EQ(r, 0.9f);
    EXPECT_EQ(g, 0.8f);
    EXPECT_EQ(b, 0.7f);
    EXPECT_EQ(a, 0.6f);
    EXPECT_EQ(c.getValue()[1], 0.8f);
}

TEST(KyFloatColor, PackingClampsEachComponent)
{
    struct
    {
        float r, g, b, a;
        unsigned int packed;
    } const cases[] = {
        {1.0f, 0.50196f, 0.0f, 1.0f, 0xFFFF8000u},
        {1.2f, -0.3f, 0.5f, 1.0f, 0xFFFF0080u},
        {0.0f, 0.0f, 0.0f, 0.0f, 0x00000000u},
        {0.5f, 0.498f, 0.002f, 0.999f, 0xFF807F01u}, // x * 255 + 0.5 cut toward zero
        {300.0f, -300.0f, 1.0f, 0.0f, 0x00FF00FFu},
    };
    // In the fourth row 0.498 * 255 + 0.5 is 127.49 and gives 0x7F, while 0.5 gives exactly 128,
    // 0x80. In the second, 1.2 ends as 0xFF and -0.3 as 0.
    for (const auto& c : cases) {
        EXPECT_EQ(KyFloatColor(c.r, c.g, c.b, c.a).rgba(), c.packed)
            << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
    EXPECT_EQ(KyFloatColor(255, 128, 0, 255).rgba(), 0xFFFF8000u) << "8-bit components pack back to themselves";
    // A NaN fails every ordered comparison, so a clamp can let it through, and converting it to an
    // integer is undefined. Green is a real 1 to show that the other components are not disturbed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(KyFloatColor(nan, 1.0f, nan, nan).rgba(), 0x0000FF00u) << "not a number packs as 0";
    // Every byte survives a round trip.
    for (unsigned int v = 0; v < 256; ++v) {
        // Each channel runs through all 256 values, in different orders so that swapped channels
        // show: v = 1 gives 0x01FE015B.
        const unsigned int packed = v << 24 | (255 - v) << 16 | v << 8 | (v ^ 0x5A);
        EXPECT_EQ(KyFloatColor(packed).rgba(), packed);
    }
}

TEST(KyFloatColor, QColorConstructionIgnoresAlphaAssignmentTakesIt)
{
    // The alpha of 0x80 tells the two paths apart: the constructor leaves alpha at 1, the
    // assignment takes 128 / 255.
    const QColor half = QColor::fromRgba(0x80FF8000u);
    const KyFloatColor made(half);
    kyFloatColorExpect(made, 1, 128 / 255.0f, 0, 1, "constructed");
    KyFloatColor assigned;
    assigned = half;
    kyFloatColorExpect(assigned, 1, 128 / 255.0f, 0, 128 / 255.0f, "assigned");
    EXPECT_EQ(assigned.rgba(), 0x80FF8000u);
}

TEST(KyFloatColor, ArithmeticReachesAlpha)
{
    // The operands are sums of powers of two, which floats hold exactly, so equality without a
    // tolerance is sound.
    const KyFloatColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(grey * 2.0f, KyFloatColor(1.0f, 1.0f, 1.0f, 2.0f));
    EXPECT_EQ(grey + 0.25f, KyFloatColor(0.75f, 0.75f, 0.75f, 1.25f));
    EXPECT_EQ(grey - 0.5f, KyFloatColor(0.0f, 0.0f, 0.0f, 0.5f));
    const KyFloatColor other(0.25f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(grey + other, KyFloatColor(0.75f, 1.0f, 1.5f, 1.5f));
    EXPECT_EQ(grey - other, KyFloatColor(0.25f, 0.0f, -0.5f, 0.5f));
    EXPECT_EQ(grey * other, KyFloatColor(0.125f, 0.25f, 0.5f, 0.5f));

    KyFloatColor c = grey;
    c *= 2.0f;
    c += 1.0f;
    c -= 0.5f;
    EXPECT_EQ(c, KyFloatColor(1.5f, 1.5f, 1.5f, 2.5f));
    c *= other;
    c += other;
    c -= grey;
    // Red goes 1.5 * 0.25 + 0.25 - 0.5 = 0.125, and alpha 2.5 * 0.5 + 0.5 - 1 = 0.75.
    EXPECT_EQ(c, KyFloatColor(0.125f, 0.75f, 2.0f, 0.75f));
    EXPECT_NE(c, grey);
    EXPECT_NE(KyFloatColor(0.0f, 0.0f, 0.0f, 1.0f), KyFloatColor(0.0f, 0.0f, 0.0f, 0.5f))
        << "alpha takes part in the comparison";
    // The plain mean of the three colours is 0.6; counting the alpha of 0 would give 0.45.
    EXPECT_FLOAT_EQ(KyFloatColor(0.3f, 0.6f, 0.9f, 0.0f).getGreyscale(), 0.6f);
}

TEST(KyFloatColor, ComponentIndex)
{
    KyFloatColor c(0.1f, 0.2f, 0.3f, 0.4f);
    // Reading through the const reference picks the const operator[], so both overloads are
    // covered.
    const KyFloatColor& constant = c;
    const float expected[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    KyMessageCatcher catcher;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i], expected[i]);
        EXPECT_EQ(constant[i], expected[i]);
    }
    EXPECT_TRUE(catcher.isEmpty());
    c[2] = 0.7f;
    EXPECT_EQ(c.blue(), 0.7f);

    for (int bad : {4, -1}) {
        catcher.clear();
        EXPECT_EQ(constant[bad], 0.1f);
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyFloatColor::operator[]()")});
        catcher.clear();
        c[bad] = 0.9f;
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyFloatColor::operator[]()")));
        EXPECT_EQ(c.red(), 0.9f) << "a bad index writes red";
        // The bad write landed in red, so red is put back before the next index expects to read
        // 0.1.
        c.setRed(0.1f);
    }
}
