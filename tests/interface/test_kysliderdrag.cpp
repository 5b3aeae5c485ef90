// The spinner drag of an unclamped slider driven by real pointer events from xdotool: the hidden
// pointer held at the hold point, the keyboard grab, the cancel with the right button, and a
// slider that goes in the middle of a drag. Each case runs on a virtual X server of its own, so
// the windows of cases running beside it never come under its pointer.
#include "interface/kyslider.h"

#include "kywidgettest.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

bool kyPointerHidden()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

class KySliderDragTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start());
        KyWidgetTest::SetUp();
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 120, 401, 301);
        auto* layout = new QVBoxLayout(window.get());
        slider = new KyTestSlider(window.get());
        slider->setTextVisible(false);
        line = new QLineEdit(window.get());
        layout->addWidget(slider);
        layout->addWidget(line);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        line->setFocus();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return line->hasFocus(); }, 5000));
        // The hold point: the middle of the main widget's size, in screen coordinates.
        hold = QPoint((window->width() - 1) / 2, (window->height() - 1) / 2);
        press = slider->mapToGlobal(QPoint(slider->width() / 2, sliderThickness() / 2));
    }
    void TearDown() override
    {
        window.reset();
        KyWidgetTest::TearDown();
    }

    // A press on the middle of the bar, with the pointer taken to the hold point.
    void startDrag()
    {
        ASSERT_TRUE(kyMoveTo(press));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == press; }, 5000));
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !slider->spinnerCalls.isEmpty(); }, 5000));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == hold; }, 5000));
    }

    KyPrivateXServer display;
    std::unique_ptr<QWidget> window;
    KyTestSlider* slider = nullptr;
    QLineEdit* line = nullptr;
    QPoint hold;
    QPoint press;
};

TEST_F(KySliderDragTest, TheHiddenPointerIsHeldAtTheHoldPointAndReturnsWhereThePressWas)
{
    QSignalSpy ends(slider, &KySlider::editEnd);
    startDrag();
    EXPECT_EQ(slider->spinnerCalls, QStringList{QStringLiteral("start %1").arg(slider->width() / 2)});
    EXPECT_TRUE(kyPointerHidden());

    for (const int dx : {15, -7, 30}) {
        SCOPED_TRACE(dx);
        const qsizetype before = slider->spins.size();
        ASSERT_TRUE(kyMoveTo(hold + QPoint(dx, 4)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return slider->spins.size() > before; }, 5000));
        EXPECT_EQ(slider->spins.last(), dx);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == hold; }, 5000));
    }
    // Keys go to the slider while it drags, not to the field that had the focus.
    ASSERT_TRUE(kyXdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    QTest::qWait(300);
    EXPECT_TRUE(line->text().isEmpty());

    ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.count() == 1; }, 5000));
    EXPECT_EQ(slider->spinnerCalls.last(), QStringLiteral("end"));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    ASSERT_TRUE(kyXdotool({QStringLiteral("type"), QStringLiteral("c")}));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return line->text() == QStringLiteral("c"); }, 5000));
}

TEST_F(KySliderDragTest, ARightClickCancelsOnceAndTheLeftReleaseStillEndsTheEdit)
{
    QSignalSpy cancels(slider, &KySlider::editCancelled);
    QSignalSpy ends(slider, &KySlider::editEnd);
    startDrag();
    ASSERT_TRUE(kyMoveTo(hold + QPoint(12, 0)));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return !slider->spins.isEmpty(); }, 5000));
    ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return cancels.count() == 1; }, 5000));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(slider->spinnerCalls.last(), QStringLiteral("end"));
    EXPECT_EQ(ends.count(), 0);
    // Moves after the cancel report nothing.
    const qsizetype spins = slider->spins.size();
    ASSERT_TRUE(kyMoveTo(press + QPoint(20, 0)));
    QTest::qWait(200);
    EXPECT_EQ(slider->spins.size(), spins);

    ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.count() == 1; }, 5000));
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(slider->spinnerCalls, (QStringList{QStringLiteral("start %1").arg(slider->width() / 2),
                                                 QStringLiteral("end")}));
}

TEST_F(KySliderDragTest, ASliderDestroyedMidDragLeavesNoBlankPointerOrGrab)
{
    startDrag();
    ASSERT_TRUE(kyPointerHidden());
    ASSERT_EQ(QWidget::keyboardGrabber(), slider);
    delete slider;
    slider = nullptr;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(kyXdotool({QStringLiteral("type"), QStringLiteral("d")}));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return line->text() == QStringLiteral("d"); }, 5000));
}

} // namespace
