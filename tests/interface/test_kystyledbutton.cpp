// Styled and options buttons, and option frames.
#include "interface/kyoptionsbtn.h"
#include "interface/kyoptionsframe.h"
#include "interface/kystyledbutton.h"
#include "style/kystyle.h"

#include "kyinterfacetest.h"

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace {

// A style whose pop-up arrow is a red block, to tell it from the built-in one.
class KyRedArrowStyle : public KyTestStyle
{
public:
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        // The pixmap is compared as a number because the pop arrow's value belongs to KyStyle, not
        // to Qt's own enumerators. Other pixmaps still come from KyTestStyle.
        if (static_cast<unsigned int>(pixmap) != KyStyle::PopArrowPixmap)
            return KyTestStyle::standardPixmap(pixmap, option, widget);
        QPixmap arrow(9, 5);
        arrow.fill(Qt::red);
        return arrow;
    }
};

class KyPaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The smallest concrete page: resetOptions() only emits the signal and applyChanges() only counts,
// so a test can tell which of the two ran.
class KyTestOptionsPage : public KyOptionsFrame
{
public:
    KyTestOptionsPage()
        : KyOptionsFrame(QStringLiteral("Rendering"), nullptr, "TestPage")
    {
    }
    void applyChanges() override { ++applied; }
    void resetOptions() override { emit optionsChanged(); }
    int applied = 0;
};

// Lets the paints of showing the widget through, then counts from 0.
void kySettle(KyPaintCount& count)
{
    for (int quiet = 0; quiet < 3;) {
        const int before = count.paints;
        QTest::qWait(30);
        quiet = count.paints == before ? quiet + 1 : 0;
    }
    count.paints = 0;
}

using KyStyledButtonTest = KyInterfaceTest;

TEST_F(KyStyledButtonTest, AnyOtherStyleIsAFlatFillOfTheBackgroundUnderTheLabel)
{
    const QColor fill(0x12, 0x9a, 0x3c);
    KyStyledButton button;
    QPalette palette = button.palette();
    palette.setColor(QPalette::Active, QPalette::Window, fill);
    // Black here exposes a fill that follows the window's activation: in an inactive window it
    // would no longer match the active colour.
    palette.setColor(QPalette::Inactive, QPalette::Window, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::white);
    button.setPalette(palette);
    button.resize(80, 30);
    // The cast passes a bare number as the style, and the getter must hand it back unchanged.
    button.setButtonStyle(KyStyledButton::ButtonStyle(7));
    EXPECT_EQ(int(button.getButtonStyle()), 7);
    button.show();
    // Without a label: every pixel is the active background, no frame, no bevel.
    const QImage bare = button.grab().toImage();
    int others = 0;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            others += bare.pixelColor(x, y) != fill;
    EXPECT_EQ(others, 0);

    button.setText(QStringLiteral("Go"));
    const QImage labelled = button.grab().toImage();
    // The fill's lightness is (154 + 18) / 2 = 86, far below 200, so the bright pixels counted
    // here come from the white label.
    int text = 0;
    for (int y = 0; y < labelled.height(); ++y)
        for (int x = 0; x < labelled.width(); ++x)
            text += labelled.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(text, 10);
    for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 29), QPoint(79, 29)})
        EXPECT_EQ(labelled.pixelColor(corner), fill);

    // Text, palette and size stay as they were, so a difference from the earlier image comes from
    // the style alone.
    button.setButtonStyle(KyStyledButton::BtnBevel);
    EXPECT_NE(button.grab().toImage(), labelled);
}

TEST_F(KyStyledButtonTest, AnOptionsButtonOpensItsMenuBelowItselfAndNothingWithout)
{
    QWidget window;
    window.resize(300, 200);
    auto* button = new KyOptionsBtn(&window, "Options");
    button->setGeometry(40, 30, 24, 20);
    window.show();
    QApplication::processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    button->setMenu(&menu);
    EXPECT_EQ(button->getMenu(), &menu);
    QPoint shownAt(-1, -1);
    // Queued before the click, because the menu's own event loop has to run it while the click is
    // still being handled. It notes the position and closes the menu, which lets the click return.
    QTimer::singleShot(0, [&]() {
        shownAt = menu.pos();
        menu.close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // QRect's bottom is top + height - 1, so for the 24 by 20 button this is (0, 19), or (40, 49)
    // in the window.
    EXPECT_EQ(shownAt, button->mapToGlobal(button->rect().bottomLeft()));
}

TEST_F(KyStyledButtonTest, AStyleChangeBringsTheNewStylesPopArrow)
{
    KyOptionsBtn button;
    const QImage builtIn = button.icon().pixmap(button.iconSize()).toImage();
    ASSERT_FALSE(builtIn.isNull());
    // Setting a style sends the widget a style change event. In response the button must fetch the
    // arrow again and take its icon size from the new 9 by 5 pixmap.
    button.setStyle(new KyRedArrowStyle);
    EXPECT_EQ(button.iconSize(), QSize(9, 5));
    const QImage red = button.icon().pixmap(QSize(9, 5)).toImage();
    EXPECT_EQ(red.pixelColor(4, 2), QColor(Qt::red));
    EXPECT_NE(red, builtIn);
}

TEST_F(KyStyledButtonTest, AnOptionsPageReportsItsLabelAndItsChanges)
{
    KyTestOptionsPage page;
    EXPECT_EQ(page.getLabel(), QStringLiteral("Rendering"));
    EXPECT_EQ(page.objectName(), QStringLiteral("TestPage"));
    QSignalSpy changed(&page, &KyOptionsFrame::optionsChanged);
    // The test page has no Q_OBJECT, so the name is found in a base class's meta-object and the
    // virtual call then reaches the override. An unknown name would only return false, which the
    // counts below would reveal.
    QMetaObject::invokeMethod(&page, "resetOptions");
    QMetaObject::invokeMethod(&page, "applyChanges");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page.applied, 1);
}

} // namespace
