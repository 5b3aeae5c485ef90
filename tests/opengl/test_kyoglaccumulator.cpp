// The accumulation buffer over a real frame buffer: coverage counts whole, sums are clamped when
// written back and when handed out, and a rectangle with nothing in it, or too large for memory,
// leaves everything as it was.
#include "kyglfixture.h"

#include "base/kyapp.h"
#include "opengl/kyoglaccumulator.h"

namespace {

// The tests clear the frame to one known colour per pass, so a sum at a pixel can be worked out by
// hand from the clear colours and the weights.
class KyOGLAccumulatorGL : public KyGLFixture
{
protected:
    // The last test uses kyApp to flush and read the log, so this fixture asks for the application
    // core as well as a GL context.
    bool needsApplicationCore() const override { return true; }

    // glClear ignores the viewport but obeys the scissor box, which the row test uses to paint a
    // single row.
    void frame(float r, float g, float b, float a)
    {
        gl->glClearColor(r, g, b, a);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    const QRect kyWhole{0, 0, kWidth, kHeight};
};

} // namespace

TEST_F(KyOGLAccumulatorGL, AnyCoverageAddsTheFullWeightToTheAlphaSumAndNoneAddsNothing)
{
    KyOGLAccumulator accumulator(kyWhole);
    frame(0.2f, 0.4f, 0.6f, 0.3f);
    accumulator.accumulate(0.5f);
    frame(1.0f, 1.0f, 1.0f, 0.0f);
    accumulator.accumulate(0.25f);
    EXPECT_EQ(accumulator.getNumPasses(), 2);
    const QImage image = accumulator.getImage();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(image.hasAlphaChannel());
    const QRgb p = image.pixel(3, 5);
    // Alpha 0.3 counts as covered and adds the whole 0.5, while alpha 0 adds nothing. 0.5 * 255 =
    // 127.5 is cut to 127; weighting by alpha would give about 38.
    EXPECT_EQ(qAlpha(p), 127);
    // 0.2 is 51/255 in the frame: 0.1 + 0.25 = 0.35.
    EXPECT_EQ(qRed(p), 89);
}

TEST_F(KyOGLAccumulatorGL, SumsOutsideTheUnitRangeAreClampedOnTheWayOut)
{
    for (const bool writeBack : {false, true}) {
        SCOPED_TRACE(writeBack ? "written back" : "read out");
        KyOGLAccumulator accumulator(kyWhole);
        frame(0.7f, 0.1f, 0.0f, 1.0f);
        accumulator.accumulate(2.0f);
        frame(0.0f, 0.2f, 0.0f, 0.0f);
        // The negative weight pulls green below zero, 0.1 * 2 - 0.2 * 2, while this frame's zero
        // alpha leaves the alpha sum at 2.
        accumulator.accumulate(-2.0f);
        // Red 1.4, green -0.2, alpha 2.
        if (writeBack) {
            // Grey replaces the last accumulated frame, whose red and blue were already 0, so the
            // values read below must come from drawPixels.
            frame(0.5f, 0.5f, 0.5f, 0.5f);
            accumulator.drawPixels();
            const QRgb drawn = readBack().pixel(kWidth / 2, kHeight / 2);
            EXPECT_EQ(qRed(drawn), 255);
            EXPECT_EQ(qGreen(drawn), 0);
            EXPECT_EQ(qBlue(drawn), 0);
        }
        // Read in both rounds, so the second also shows that drawing leaves the sums usable.
        const QRgb p = accumulator.getImage().pixel(kWidth / 2, kHeight / 2);
        EXPECT_EQ(qRed(p), 255);
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_EQ(qAlpha(p), 255);
    }
}

TEST_F(KyOGLAccumulatorGL, TheRectanglesRowsAreTheImagesRowsBottomUp)
{
    KyOGLAccumulator accumulator(kyWhole);
    frame(0, 0, 0, 1);
    gl->glEnable(GL_SCISSOR_TEST);
    // GL counts window rows from the bottom, so this box is the lowest row and must come out as
    // the image's last row, kHeight - 1.
    gl->glScissor(0, 0, kWidth, 1);
    frame(1, 1, 1, 1);
    gl->glDisable(GL_SCISSOR_TEST);
    accumulator.accumulate(1.0f);
    const QImage image = accumulator.getImage();
    EXPECT_EQ(qRed(image.pixel(0, kHeight - 1)), 255);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
}

TEST_F(KyOGLAccumulatorGL, AnEmptyOrUnallocatableRectangleDoesNothing)
{
    struct Case
    {
        const char* what;
        QRect rect;
        bool logged;
    };
    // An empty rectangle is skipped silently; only a failed allocation is logged. 2^30 by 2^30 is
    // 2^60 pixels, a product that wraps to 0 in 32 bits and could then pass for a small request.
    const Case cases[] = {
        {"no width", QRect(0, 0, 0, 10), false},
        {"no height", QRect(0, 0, 10, 0), false},
        {"too large to count in memory", QRect(0, 0, 1 << 30, 1 << 30), true},
        {"largest", QRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flushed before counting, so lines still buffered from an earlier case are not taken for
        // this one's.
        kyApp->flushLogBuffer();
        const qsizetype before = KyAppTest::logLines().size();
        frame(0.25f, 0.5f, 0.75f, 1.0f);
        KyOGLAccumulator accumulator(c.rect);
        accumulator.accumulate(1.0f);
        // Black differs from the frame offered to accumulate, so any write by drawPixels would
        // show at pixel (1, 1).
        frame(0.0f, 0.0f, 0.0f, 1.0f);
        accumulator.drawPixels();
        EXPECT_EQ(accumulator.getNumPasses(), 0);
        EXPECT_EQ(readBack().pixel(1, 1), qRgba(0, 0, 0, 255));
        EXPECT_FALSE(accumulator.getImage().hasAlphaChannel());
        kyApp->flushLogBuffer();
        const QStringList added = KyAppTest::logLines().mid(before);
        EXPECT_EQ(added.contains(QStringLiteral("Error: Out of memory when trying to allocate accumulation buffer in KyOGLAccumulator")),
                  c.logged);
    }
}
