// Colour gradients: key order, RGB and HSV blends (hue the short way round), range warnings and
// the change signal.
#include "base/kycolorgradient.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Counts gradientChanged() while it lives.
struct KyColorGradientChanges
{
    explicit KyColorGradientChanges(KyColorGradient& gradient)
    {
        // The connection names no receiver, so it lasts as long as the gradient and not as long as
        // the counter. Nothing may change the gradient once the counter is gone.
        QObject::connect(&gradient, &KyColorGradient::gradientChanged, [this] { ++count; });
    }
    int count = 0;
};

QColor kyColorGradientHsv(int hue, int sat, int val)
{
    return QColor::fromHsv(hue, sat, val);
}

} // namespace

TEST(KyColorGradient, RgbBlendCutsTowardTheFirstKey)
{
    KyColorGradient gradient;
    EXPECT_EQ(gradient.getColorModel(), KyColorGradient::RGB);
    gradient.addGradientColor(QColor(Qt::black), 0.0f);
    gradient.addGradientColor(QColor(Qt::white), 1.0f);
    // Each component is the first key's plus the cut difference: 0 + int(255 * 0.5) = 0 + 127.
    EXPECT_EQ(gradient.getColor(0.5f), QColor(127, 127, 127));

    // Values outside the keys take the nearest end key. Inside, 0.25 gives int(63.75) = 63, which
    // is 0x3F, and 0.999 gives int(254.745) = 254, which is 0xFE.
    struct
    {
        float t;
        QRgb rgb;
    } const cases[] = {
        {-1.0f, 0xFF000000u}, {0.0f, 0xFF000000u}, {0.25f, 0xFF3F3F3Fu},
        {0.999f, 0xFFFEFEFEu}, {1.0f, 0xFFFFFFFFu}, {7.0f, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gradient.getColor(c.t).rgba(), c.rgb) << c.t;

    // Falling components cut toward the first key as well: 255 - int(255 * 0.5).
    KyColorGradient down;
    down.addGradientColor(QColor(255, 0, 100), 0.0f);
    down.addGradientColor(QColor(0, 255, 101), 2.0f);
    // The position is relative to the two keys, so 1.0 between 0 and 2 is halfway. Green rises to
    // int(127.5) = 127, and blue stays at 100 because int(0.5) adds nothing.
    EXPECT_EQ(down.getColor(1.0f), QColor(128, 127, 100));
    // The keys' alpha is not blended: the blend is opaque.
    KyColorGradient clear;
    clear.addGradientColor(QColor(0, 0, 0, 0), 0.0f);
    clear.addGradientColor(QColor(200, 0, 0, 0), 1.0f);
    EXPECT_EQ(clear.getColor(0.5f).alpha(), 255);
}

TEST(KyColorGradient, HsvBlendTakesTheShortWayRound)
{
    // The difference of the hues decides the direction: from 10 to 350 it is 340 upward but 20
    // downward, so the blend goes down, 10 - 20 * 0.5 = 0. Going up from 340 to 20 covers 40, so
    // 0.75 gives 340 + 30 = 370, read as 10.
    struct
    {
        int hue1, hue2;
        float t;
        int hue;
    } const cases[] = {
        {10, 350, 0.5f, 0},    // across 0, not through 180
        {350, 10, 0.5f, 0},    // the same from the other side: 350 + 10 is 360, read as 0
        {20, 10, 0.5f, 15},    // downward
        {20, 10, 0.25f, 17},   // 17.5 cut toward zero
        {340, 20, 0.25f, 350}, // upward past 360 ...
        {340, 20, 0.75f, 10},  // ... and back into range
        {10, 190, 0.5f, 280},  // exactly 180 goes the second way: 10 - 180 * 0.5
        {190, 10, 0.5f, 280},
        {100, 200, 0.5f, 150},
    };
    for (const auto& c : cases) {
        KyColorGradient gradient(KyColorGradient::HSV);
        gradient.addGradientColor(kyColorGradientHsv(c.hue1, 255, 255), 0.0f);
        gradient.addGradientColor(kyColorGradientHsv(c.hue2, 255, 255), 1.0f);
        const QColor blended = gradient.getColor(c.t);
        EXPECT_EQ(blended.hsvHue(), c.hue) << c.hue1 << " to " << c.hue2 << " at " << c.t;
        // Both keys have full saturation and value, so hue is the one component that may differ in
        // the blend.
        EXPECT_EQ(blended.hsvSaturation(), 255);
        EXPECT_EQ(blended.value(), 255);
    }

    // Equal hues leave saturation and value to blend in a straight line: 50 + 100 * 0.5 = 100 and
    // 200 - 100 * 0.5 = 150.
    KyColorGradient shades(KyColorGradient::HSV);
    shades.addGradientColor(kyColorGradientHsv(120, 50, 200), 0.0f);
    shades.addGradientColor(kyColorGradientHsv(120, 150, 100), 1.0f);
    const QColor mid = shades.getColor(0.5f);
    EXPECT_EQ(mid.hsvSaturation(), 100) << "halfway from 50 to 150";
    EXPECT_EQ(mid.value(), 150);
}

TEST(KyColorGradient, NotANumberGivesBlack)
{
    // No key is black: a NaN is below, above and equal to none of them.
    for (KyColorGradient::ColorModel model : {KyColorGradient::RGB, KyColorGradient::HSV}) {
        KyColorGradient gradient(model);
        gradient.addGradientColor(QColor(Qt::red), 0.0f);
        gradient.addGradientColor(QColor(Qt::blue), 1.0f);
        EXPECT_EQ(gradient.getColor(std::numeric_limits<float>::quiet_NaN()), QColor(Qt::black)) << model;
    }
}

TEST(KyColorGradient, KeysAtTheSameValueKeepTheirOrder)
{
    // The keys are added out of order on purpose: a new key is sorted in by value, and behind a
    // key that has the same value.
    KyColorGradient gradient;
    gradient.addGradientColor(QColor(Qt::red), 1.0f);
    gradient.addGradientColor(QColor(Qt::black), 0.0f);
    gradient.addGradientColor(QColor(Qt::blue), 0.5f);
    gradient.addGradientColor(QColor(Qt::green), 0.5f);
    ASSERT_EQ(gradient.getNumGradients(), 4);
    const float values[] = {0.0f, 0.5f, 0.5f, 1.0f};
    const QColor colors[] = {QColor(Qt::black), QColor(Qt::blue), QColor(Qt::green), QColor(Qt::red)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gradient.getGradientValue(i), values[i]) << i;
        EXPECT_EQ(gradient.getGradientColor(i), colors[i]) << i;
    }
    EXPECT_EQ(gradient.getColor(0.5f), QColor(Qt::blue)) << "the earlier of the two keys";
    // Between the later key of the pair and the next one.
    EXPECT_EQ(gradient.getColor(0.75f), QColor(127, 128, 0));
}

TEST(KyColorGradient, BadIndicesWarnAndChangeNothing)
{
    KyColorGradient gradient;
    KyColorGradientChanges changes(gradient);
    KyMessageCatcher catcher;

    // Without keys: black and 0.
    EXPECT_EQ(gradient.getColor(0.5f), QColor(Qt::black));
    EXPECT_EQ(gradient.getGradientValue(0), 0.0);
    EXPECT_EQ(gradient.getGradientColor(0), QColor(Qt::black));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyTArray::operator[]")));

    gradient.addGradientColor(QColor(Qt::red), 0.2f);
    gradient.addGradientColor(QColor(Qt::green), 0.4f);
    gradient.addGradientColor(QColor(Qt::blue), 0.6f);
    // The three additions have signalled already; from here on the count must stay at 0.
    changes.count = 0;
    catcher.clear();
    // The value is held as a float, and 0.2f widened to double differs from 0.2, so the expected
    // number is widened the same way.
    EXPECT_EQ(gradient.getGradientValue(3), double(0.2f)) << "the first key's";
    EXPECT_EQ(gradient.getGradientColor(-1), QColor(Qt::red));
    EXPECT_EQ(catcher.warnings().count(QStringLiteral("Index out of range in KyTArray::operator[]")), 2);

    catcher.clear();
    gradient.removeGradientColor(3);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyColorGradient::removeGradientColot()")});
    catcher.clear();
    gradient.setGradientColor(-1, QColor(Qt::white));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyColorGradient::setGradientColor()")});
    // A refused index returns before anything is altered or signalled, for removal as well as for
    // setting.
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(gradient.getNumGradients(), 3);
    EXPECT_EQ(gradient.getGradientColor(0), QColor(Qt::red));
}

TEST(KyColorGradient, EveryChangeSignals)
{
    KyColorGradient gradient;
    KyColorGradientChanges changes(gradient);
    // RGB is the model a gradient starts with, so setting it again must stay silent.
    gradient.setColorModel(KyColorGradient::RGB);
    EXPECT_EQ(changes.count, 0) << "the same model is no change";

    // The steps build on each other: setting key 1 needs both additions, and removing key 0 leaves
    // one key for clear() to remove.
    struct
    {
        const char* what;
        std::function<void()> change;
    } const steps[] = {
        {"add", [&] { gradient.addGradientColor(QColor(Qt::red), 0.0f); }},
        {"add", [&] { gradient.addGradientColor(QColor(Qt::blue), 1.0f); }},
        {"model", [&] { gradient.setColorModel(KyColorGradient::HSV); }},
        {"set", [&] { gradient.setGradientColor(1, QColor(Qt::green)); }},
        {"remove", [&] { gradient.removeGradientColor(0); }},
        {"clear", [&] { gradient.clear(); }},
    };
    int expected = 0;
    for (const auto& step : steps) {
        step.change();
        // One signal per step exactly; a step that signalled twice would fail as surely as a
        // silent one.
        EXPECT_EQ(changes.count, ++expected) << step.what;
    }
    EXPECT_EQ(gradient.getNumGradients(), 0);
    // clear() drops the keys but keeps the colour model.
    EXPECT_EQ(gradient.getColorModel(), KyColorGradient::HSV);
}
