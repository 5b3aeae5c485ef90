// The dragging buttons seen from outside: real pointer events from xdotool on a virtual X server
// of each case's own. The mouse button hides the pointer and parks it in the middle of the main
// window while it reports the offsets, puts it back where the press was, and shows its images by
// the pointer and the button held; the pop icon button keeps the hidden pointer at the press
// point. Where the pointer is comes from the X server (xdotool getmouselocation).
#include "interface/kymousebutton.h"
#include "interface/kypopiconbutton.h"

#include "kyeditortest.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

QPixmap kySolid(const QColor& color)
{
    QPixmap image(16, 16);
    image.fill(color);
    return image;
}

class KyButtonDragTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start());
        KyEditorTest::SetUp();
        window = std::make_unique<QWidget>();
        window->setGeometry(400, 120, 300, 200);
    }
    void TearDown() override
    {
        window.reset();
        KyEditorTest::TearDown();
    }
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Moves the pointer to the screen point and waits until the toolkit has it there.
    static void moveTo(QPoint global)
    {
        ASSERT_TRUE(kyMoveTo(global));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == global; }, 5000));
        QTest::qWait(50);
    }
    static void button(const char* action, int number)
    {
        ASSERT_TRUE(kyXdotool({QString::fromLatin1(action), QString::number(number)}));
        QTest::qWait(50);
    }
    static void moveBy(int dx)
    {
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx),
                               QStringLiteral("0")}));
    }
    static bool pointerAt(QPoint global)
    {
        return KyAppTest::waitFor([&]() { return kyPointerLocation() == global; }, 5000);
    }
    // The X server has the pointer back at the point, and the widget has seen it come there.
    static bool putBack(QPoint global, const KyMoveWatch& watch)
    {
        return pointerAt(global) && KyAppTest::waitFor([&]() { return watch.last == global; }, 5000);
    }
    static QColor middleOf(QWidget* widget)
    {
        return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
    }

    KyPrivateXServer display;
    std::unique_ptr<QWidget> window;
};

TEST_F(KyButtonDragTest, AMouseButtonDragParksTheHiddenPointerInTheMiddleAndPutsItBack)
{
    auto* plain = new KyMouseButton(window.get(), "Plain", true);
    EXPECT_EQ(plain->sizeHint(), QSize(2, 2));
    EXPECT_EQ(plain->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(plain->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    delete plain;

    auto* mouse = new KyMouseButton(window.get(), "Drag", kySolid(Qt::red), kySolid(Qt::gray), kySolid(Qt::yellow),
                                    kySolid(Qt::blue), kySolid(Qt::darkGray), kySolid(Qt::cyan), true);
    mouse->setGeometry(20, 20, 40, 40);
    mouse->setButtonStyle(KyStyledButton::ButtonStyle(4));
    EXPECT_EQ(mouse->sizeHint(), QSize(16, 16));
    showWindow();
    const KyMoveWatch watch(mouse);
    QList<int> buttons;
    QList<int> offsets;
    QStringList ends;
    QObject::connect(mouse, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), mouse,
                     [&](Qt::MouseButton which) { buttons << int(which); });
    QObject::connect(mouse, &KyMouseButton::dragged, mouse, [&](const QPoint& offset) {
        offsets << offset.x();
        EXPECT_EQ(offset.y(), 0);
    });
    QObject::connect(mouse, &QAbstractButton::clicked, mouse, [&] { ends << QStringLiteral("clicked"); });
    QObject::connect(mouse, &KyMouseButton::rightClicked, mouse, [&] { ends << QStringLiteral("rightClicked"); });

    // The highlight comes and goes with the pointer.
    const QPoint away = window->mapToGlobal(QPoint(250, 150));
    moveTo(away);
    EXPECT_EQ(middleOf(mouse), QColor(Qt::red));
    const QPoint press = mouse->mapToGlobal(QPoint(20, 20));
    moveTo(press);
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return middleOf(mouse) == QColor(Qt::yellow); }, 5000));
    moveTo(away);
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return middleOf(mouse) == QColor(Qt::red); }, 5000));

    // Without a main window the middle is that of the button's own window.
    const QPoint centre = window->mapToGlobal(window->rect().center());
    moveTo(press);
    button("mousedown", 1);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return buttons.size() == 1; }, 5000));
    EXPECT_EQ(buttons.at(0), 1);
    EXPECT_EQ(mouse->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(putBack(centre, watch)) << kyPointerLocation().x() << "," << kyPointerLocation().y();
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        moveBy(10);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return offsets.size() == step; }, 5000)) << offsets.size();
        EXPECT_EQ(offsets.last(), 10 * step);
        EXPECT_TRUE(putBack(centre, watch));
        EXPECT_EQ(mouse->cursor().shape(), Qt::BlankCursor);
    }
    button("mouseup", 1);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.size() == 1; }, 5000));
    EXPECT_EQ(ends, QStringList{QStringLiteral("clicked")});
    EXPECT_TRUE(pointerAt(press)) << kyPointerLocation().x() << "," << kyPointerLocation().y();
    EXPECT_EQ(mouse->cursor().shape(), Qt::SizeAllCursor);

    // The right button drags with the alternate images and ends with a right click.
    offsets.clear();
    button("mousedown", 3);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return buttons.size() == 2; }, 5000));
    EXPECT_EQ(buttons.at(1), 2);
    EXPECT_TRUE(putBack(centre, watch));
    EXPECT_EQ(middleOf(mouse), QColor(Qt::cyan));
    moveBy(10);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return offsets.size() == 1; }, 5000));
    EXPECT_EQ(offsets.last(), 10);
    button("mouseup", 3);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return ends.size() == 2; }, 5000));
    EXPECT_EQ(ends.last(), QStringLiteral("rightClicked"));
    EXPECT_TRUE(pointerAt(press));
    EXPECT_NE(middleOf(mouse), QColor(Qt::cyan));
    EXPECT_NE(middleOf(mouse), QColor(Qt::blue));
}

TEST_F(KyButtonDragTest, APopIconButtonDragKeepsTheHiddenPointerAtThePressPoint)
{
    auto* pop = new KyPopIconButton(window.get(), "Pop", true);
    pop->addMode(QStringLiteral("Only"), kySolid(Qt::green));
    pop->setGeometry(30, 30, 32, 32);
    showWindow();
    const KyMoveWatch watch(pop);
    QList<QPoint> offsets;
    QStringList seen;
    QObject::connect(pop, &KyPopIconButton::dragged, pop, [&](const QPoint& offset) { offsets << offset; });
    QObject::connect(pop, &QAbstractButton::released, pop, [&] { seen << QStringLiteral("released"); });
    const QPoint press = pop->mapToGlobal(QPoint(10, 10));
    moveTo(press);
    button("mousedown", 1);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return pop->cursor().shape() == Qt::BlankCursor; }, 5000));
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        moveBy(5);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return offsets.size() == step; }, 5000)) << offsets.size();
        EXPECT_EQ(offsets.last(), QPoint(5 * step, 0));
        EXPECT_TRUE(putBack(press, watch)) << kyPointerLocation().x() << "," << kyPointerLocation().y();
        EXPECT_EQ(pop->cursor().shape(), Qt::BlankCursor);
    }
    button("mouseup", 1);
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return seen.size() == 1; }, 5000));
    EXPECT_NE(pop->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(pointerAt(press));
    EXPECT_EQ(offsets.size(), 2);
}

} // namespace
