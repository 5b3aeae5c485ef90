// The pop icon button on the offscreen platform: clicks with one mode, the mode menu after a held
// press or on the right button with two, the images it draws by its state and the mark of a
// button with modes. Its drag is tested under xdotool (test_kybuttondrags.cpp).
#include "interface/kypopiconbutton.h"
#include "style/kystyle.h"

#include "kymessagecatcher.h"
#include "kywidgettest.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace {

// A style whose pop arrow is a 5 x 5 magenta block, to find it on the button.
class KyMagentaArrowStyle : public KyTestStyle
{
public:
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        if (static_cast<unsigned int>(pixmap) != KyStyle::PopArrowPixmap)
            return KyTestStyle::standardPixmap(pixmap, option, widget);
        QPixmap arrow(5, 5);
        arrow.fill(Qt::magenta);
        return arrow;
    }
};

QPixmap kyImage(const QColor& color)
{
    QPixmap image(24, 24);
    image.fill(color);
    return image;
}

class KyPopIconButtonTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        QApplication::setStyle(new KyMagentaArrowStyle);
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 200, 150);
    }
    void TearDown() override
    {
        window.reset();
        KyWidgetTest::TearDown();
    }
    KyPopIconButton* makeButton(int modes)
    {
        auto* button = new KyPopIconButton(window.get(), "Pop");
        button->setGeometry(30, 30, 32, 32);
        // The window's only button would take the focus, which shows the highlight image.
        button->setFocusPolicy(Qt::NoFocus);
        const QColor normals[] = {Qt::green, Qt::blue};
        for (int i = 0; i < modes; ++i)
            button->addMode(QStringLiteral("Mode %1").arg(i), kyImage(normals[i]), kyImage(Qt::gray),
                            kyImage(Qt::yellow));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return button;
    }
    // The signals of the button, as text, in order.
    void record(KyPopIconButton* button)
    {
        QObject::connect(button, &QAbstractButton::pressed, button, [this] { seen << QStringLiteral("pressed"); });
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { seen << QStringLiteral("clicked"); });
        QObject::connect(button, &QAbstractButton::released, button, [this] { seen << QStringLiteral("released"); });
    }
    static QMenu* modeMenu(KyPopIconButton* button) { return button->findChild<QMenu*>(QStringLiteral("ModeMenu")); }

    std::unique_ptr<QWidget> window;
    QStringList seen;
};

TEST_F(KyPopIconButtonTest, OneModeIsAPlainClickableIconAndTheRightButtonDoesNothing)
{
    KyPopIconButton* button = makeButton(1);
    record(button);
    EXPECT_EQ(modeMenu(button), nullptr);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(600);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, QStringList({QStringLiteral("pressed"), QStringLiteral("clicked"), QStringLiteral("released")}));

    seen.clear();
    const QImage before = button->grab().toImage();
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(button->grab().toImage(), before);
    // No mark without a second mode.
    EXPECT_EQ(before.pixelColor(32 - 5, 32 - 9), before.pixelColor(32 - 5, 32 - 5 - 9));
}

TEST_F(KyPopIconButtonTest, AHeldPressPopsTheModesAfterHalfASecondAndAQuickOneClicks)
{
    KyPopIconButton* button = makeButton(2);
    record(button);
    QMenu* menu = modeMenu(button);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Mode 1"));
    EXPECT_EQ(button->getActiveMode(), 0);

    // Held for 600 ms: the menu comes after 500, below the button; the release is no click.
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(420);
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return menu->isVisible(); }, 2000));
    EXPECT_GE(clock.elapsed(), 495);
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height() - 1)));
    QTest::qWait(qMax<qint64>(0, 600 - clock.elapsed()));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, QStringList({QStringLiteral("pressed"), QStringLiteral("released")}));
    // The second entry makes the second mode current.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(button->getActiveMode(), 1);
    EXPECT_EQ(button->grab().toImage().pixelColor(5, 5), QColor(Qt::blue));

    // Released after 200 ms: a click, and no menu.
    seen.clear();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(200);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(500);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(seen, QStringList({QStringLiteral("pressed"), QStringLiteral("clicked"), QStringLiteral("released")}));

    // The right button pops the menu at once.
    seen.clear();
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(seen.isEmpty());
    menu->close();
}

TEST_F(KyPopIconButtonTest, TheMarkOfModesStandsAtTheLowerRightAndTheImageFollowsTheState)
{
    KyPopIconButton* button = makeButton(2);
    const QImage shown = button->grab().toImage();
    // The active mode's normal image at the top left, at its own size, over the background.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(23, 23), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(28, 2), button->palette().color(QPalette::Window));
    // The mark's top left corner at (W - 5, H - 9).
    EXPECT_EQ(shown.pixelColor(32 - 5, 32 - 9), QColor(Qt::magenta));
    EXPECT_EQ(shown.pixelColor(31, 32 - 9 + 4), QColor(Qt::magenta));
    EXPECT_NE(shown.pixelColor(32 - 6, 32 - 9), QColor(Qt::magenta));
    EXPECT_NE(shown.pixelColor(32 - 5, 32 - 10), QColor(Qt::magenta));

    // A mode that is not the button's changes nothing.
    {
        KyMessageCatcher catcher;
        button->setIcons(2, kyImage(Qt::red));
        button->setIcons(-1, kyImage(Qt::red), kyImage(Qt::red), kyImage(Qt::red));
        EXPECT_EQ(catcher.warnings(), QStringList(2, QStringLiteral("Index out of range in KyPopIconButton::setIcons()")));
    }
    EXPECT_EQ(button->grab().toImage(), shown);

    button->setEnabled(false);
    EXPECT_EQ(button->grab().toImage().pixelColor(5, 5), QColor(Qt::gray));
    button->setEnabled(true);
    button->setFocusPolicy(Qt::StrongFocus);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(button->grab().toImage().pixelColor(5, 5), QColor(Qt::yellow));
    // New images of the active mode show at once.
    button->setIcons(0, kyImage(Qt::cyan));
    EXPECT_EQ(button->grab().toImage().pixelColor(5, 5), QColor(Qt::cyan));
}

} // namespace
