// The colour swatch seen from outside: real pointer events from xdotool choose the typed channel,
// drag a channel's number a step per pixel, put the pointer back where the drag began, and cancel
// a drag with the right button. Each case runs on a virtual X server of its own.
#include "interface/kycolorwgt.h"

#include "kyeditortest.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

class KyColorWgtDragTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start());
        KyEditorTest::SetUp();
        window = std::make_unique<QWidget>();
        window->setGeometry(400, 120, 300, 200);
        auto* layout = new QVBoxLayout(window.get());
        swatch = new KyColorWgt(QColor(200, 50, 100), window.get());
        swatch->setFixedSize(90, KyEditorSizes::rowHeight);
        layout->addWidget(swatch);
        layout->addStretch();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The number areas come from the first paint.
        swatch->repaint();
    }
    void TearDown() override
    {
        window.reset();
        KyEditorTest::TearDown();
    }

    // Moves the pointer to a point of the swatch and waits until the swatch has seen it.
    void moveTo(QPoint local)
    {
        const QPoint global = swatch->mapToGlobal(local);
        ASSERT_TRUE(kyMoveTo(global));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == global; }, 5000));
        QTest::qWait(50);
    }
    void button(const char* action, int number)
    {
        ASSERT_TRUE(kyXdotool({QString::fromLatin1(action), QString::number(number)}));
        QTest::qWait(50);
    }
    int red() const { return swatch->getValue().red(); }

    KyPrivateXServer display;
    std::unique_ptr<QWidget> window;
    KyColorWgt* swatch = nullptr;
};

TEST_F(KyColorWgtDragTest, ARightPressTypesTheChannelOfItsThird)
{
    const struct {
        int x;
        int left;
        const char* text;
    } cases[] = {{29, 0, "200"}, {30, 30, "50"}, {60, 60, "100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        moveTo(QPoint(c.x, 10));
        button("click", 3);
        QLineEdit* edit = nullptr;
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return (edit = swatch->findChild<QLineEdit*>()) != nullptr; }, 5000));
        EXPECT_EQ(edit->x(), c.left);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return swatch->findChild<QLineEdit*>() == nullptr; }, 5000));
    }
}

TEST_F(KyColorWgtDragTest, DraggingTheRedNumberStepsAPixelAtATimeWithinTheChannel)
{
    QSignalSpy starts(swatch, &KyColorWgt::editStart);
    QSignalSpy ends(swatch, &KyColorWgt::editEnd);
    const QPoint start(10, 5);
    moveTo(start);
    button("mousedown", 1);
    ASSERT_EQ(starts.count(), 1);
    const struct {
        QPoint at;
        int red;
    } moves[] = {
        {start + QPoint(40, 0), 240},
        {start + QPoint(70, 0), 255},   // stops at the top
        {start + QPoint(40, 12), 240},  // up and down mean nothing
        {start + QPoint(0, 4), 200},
        {start - QPoint(230, 0), 0},    // more than the start value to the left
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.at.x()) + "," + std::to_string(m.at.y()));
        moveTo(m.at);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return red() == m.red; }, 5000)) << red();
        EXPECT_EQ(swatch->getValue().green(), 50);
        EXPECT_EQ(swatch->getValue().blue(), 100);
    }
    moveTo(QPoint(70, 9));
    button("mouseup", 1);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.count() == 1; }, 5000));
    EXPECT_EQ(red(), 255);
    // The pointer is back where the drag began.
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == swatch->mapToGlobal(start); }, 5000))
        << kyPointerLocation().x() << "," << kyPointerLocation().y();
    EXPECT_EQ(starts.count(), 1);
}

TEST_F(KyColorWgtDragTest, ARightPressDuringADragRestoresTheColourAndEndsTheEditOnce)
{
    QSignalSpy ends(swatch, &KyColorWgt::editEnd);
    QSignalSpy colours(swatch, &KyColorWgt::colorChanged);
    moveTo(QPoint(10, 5));
    button("mousedown", 1);
    moveTo(QPoint(35, 5));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return red() == 225; }, 5000));
    button("click", 3);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.count() == 1; }, 5000));
    EXPECT_EQ(swatch->getValue(), QColor(200, 50, 100));
    EXPECT_EQ(colours.last().first().value<QColor>(), QColor(200, 50, 100));
    // The left release after the cancel ends nothing more, and moves change nothing.
    moveTo(QPoint(60, 5));
    button("mouseup", 1);
    QTest::qWait(200);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(swatch->getValue(), QColor(200, 50, 100));
    EXPECT_EQ(swatch->findChild<QLineEdit*>(), nullptr) << "the right press was the cancel, no entry";
}

} // namespace
