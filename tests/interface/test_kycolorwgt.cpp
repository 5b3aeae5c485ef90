// The colour swatches on their own: typed channel entries, the painted numbers, the
// indeterminate swatch and the colour dialog through the message service, the plain square
// swatch, and the controller editor base.
#include "base/kymessageservice.h"
#include "interface/kycolorwgt.h"
#include "interface/kycontrollerwgt.h"
#include "interface/kysimplecolorwgt.h"
#include "properties/kycontroller.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Pixels of the image's inside (a frame of 3 left out) that are near white or near black.
struct KyInk
{
    int white = 0;
    int black = 0;
};

// Counts the pixels that can only come from painted digits. A pixel counts when all three channels
// pass the limit, so a strong red such as (220, 0, 0) is neither white nor black, and the blended
// edges of digits mostly drop out. An image of 6 pixels or less in either direction gives 0 for
// both.
KyInk kyInk(const QImage& image)
{
    KyInk ink;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                ++ink.white;
            if (c.red() < 25 && c.green() < 25 && c.blue() < 25)
                ++ink.black;
        }
    }
    return ink;
}

// Shows a swatch above a plain line edit in an active window. The swatch is 90 pixels wide, so
// each channel has a third of 30 pixels, and the x positions in the tests rely on that. The window
// owns both widgets, so the two raw pointers are valid only until the window is reset.
class KyColorWgtTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        KyMessageService::clearAnswers();
        // The recorded requests outlive a test too, and colourRequests() has to count this test's
        // dialogs alone.
        KyMessageService::clearRequests();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        swatch = new KyColorWgt(QColor(100, 150, 200), window.get());
        swatch->setFixedSize(90, KyEditorSizes::rowHeight);
        other = new QLineEdit(window.get());
        layout->addWidget(swatch);
        layout->addWidget(other);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Keyboard focus needs an active window, and the tests type into the entry and click
        // elsewhere to end it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        KyMessageService::clearAnswers();
        KyEditorTest::TearDown();
    }
    // Null means that this swatch has no entry open. The line edit is shared between swatches and
    // is a child of the one using it, so it may well exist while this returns null.
    QLineEdit* entry() const { return swatch->findChild<QLineEdit*>(QStringLiteral("ColorEdit")); }
    void rightClick(int x)
    {
        QTest::mousePress(swatch, Qt::RightButton, {}, QPoint(x, 10));
        QTest::mouseRelease(swatch, Qt::RightButton, {}, QPoint(x, 10));
    }
    int colourRequests() const
    {
        int n = 0;
        for (const KyMessageService::Request& r : KyMessageService::requests())
            n += r.kind == KyMessageService::Color ? 1 : 0;
        return n;
    }

    std::unique_ptr<QWidget> window;
    KyColorWgt* swatch = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(KyColorWgtTest, ATypedChannelIsArithmeticLimitedTo255AndANegativeOneLeavesTheColour)
{
    // 12.9 gives 12, so the fraction is cut off, and 128+64 is worked out to 192. An empty text
    // sets 0, while -5 is not raised to 0 but dropped, which leaves red at 100.
    const struct {
        const char* typed;
        bool byClickElsewhere;
        int red;
    } cases[] = {
        {"300", false, 255}, {"12.9", false, 12}, {"128+64", true, 192}, {"", false, 0}, {"-5", true, 100},
        // Text that gives no number counts as 0.
        {"'abc'", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the same colour. The spies come after this call, so they see only
        // the entry's own edit.
        swatch->setValue(QColor(100, 150, 200));
        QSignalSpy starts(swatch, &KyColorWgt::editStart);
        QSignalSpy ends(swatch, &KyColorWgt::editEnd);
        rightClick(5);
        // The guarded pointer turns null if the line edit is deleted, which lets the end of the
        // loop tell a hidden entry from a destroyed one.
        QPointer<QLineEdit> edit = entry();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("100"));
        // The whole text is selected, so the single Backspace below empties the entry, even in the
        // case that types nothing.
        EXPECT_EQ(edit->selectedText(), QStringLiteral("100"));
        EXPECT_EQ(starts.count(), 1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.byClickElsewhere)
            QTest::mouseClick(other, Qt::LeftButton);
        else
            QTest::keyClick(edit, Qt::Key_Return);
        // Only red may change, because the press at x = 5 opened the first third.
        EXPECT_EQ(swatch->getValue(), QColor(c.red, 150, 200));
        EXPECT_EQ(starts.count(), 1);
        EXPECT_EQ(ends.count(), 1);
        EXPECT_EQ(entry(), nullptr) << "the entry leaves the swatch";
        ASSERT_FALSE(edit.isNull()) << "the shared entry is kept";
        EXPECT_TRUE(edit->isHidden());
    }
}

TEST_F(KyColorWgtTest, TheEntryCoversTheThirdOfTheChannelUnderThePointer)
{
    // With thirds of 30 pixels, the pairs 29 and 30, and 59 and 60, lie on either side of a
    // border: 29 still belongs to red and 30 is the first pixel of green.
    const struct {
        int x;
        int left;
        const char* text;
    } cases[] = {{29, 0, "100"}, {30, 30, "150"}, {59, 30, "150"}, {60, 60, "200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        rightClick(c.x);
        ASSERT_NE(entry(), nullptr);
        EXPECT_EQ(entry()->geometry(), QRect(c.left, 0, 30, KyEditorSizes::rowHeight));
        EXPECT_EQ(entry()->text(), QString::fromLatin1(c.text));
        QTest::keyClick(entry(), Qt::Key_Return);
    }
    EXPECT_EQ(swatch->getValue(), QColor(100, 150, 200)) << "unchanged texts keep the colour";
}

TEST_F(KyColorWgtTest, ARightPressOnAnotherSwatchEndsTheRunningEntryFirst)
{
    auto* second = new KyColorWgt(QColor(1, 2, 3), window.get());
    second->setFixedSize(90, KyEditorSizes::rowHeight);
    window->layout()->addWidget(second);
    // The layout shows what it was given from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return second->isVisible() && second->width() == 90; }));
    QSignalSpy firstEnds(swatch, &KyColorWgt::editEnd);
    QSignalSpy secondStarts(second, &KyColorWgt::editStart);
    rightClick(5);
    QTest::keyClick(entry(), Qt::Key_Backspace);
    QTest::keyClicks(entry(), QStringLiteral("7"));
    // No Return was pressed for the 7, so this press has to commit it before the second swatch
    // takes the entry over. x = 65 lies in the last third, hence the blue value 3 below.
    QTest::mousePress(second, Qt::RightButton, {}, QPoint(65, 10));
    EXPECT_EQ(swatch->getValue(), QColor(7, 150, 200));
    EXPECT_EQ(firstEnds.count(), 1);
    EXPECT_EQ(secondStarts.count(), 1);
    auto* edit = second->findChild<QLineEdit*>(QStringLiteral("ColorEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Return);
    // A swatch that goes while it holds the entry leaves the entry behind for the others.
    rightClick(5);
    // The entry is a child of the swatch now, and Qt deletes children with their parent. The entry
    // must therefore leave the swatch before that happens, or the other swatches would be left
    // without it.
    QPointer<QLineEdit> held = entry();
    delete swatch;
    // From here rightClick() and entry() work on the swatch that remains; the window still owns
    // it.
    swatch = second;
    ASSERT_FALSE(held.isNull());
    rightClick(5);
    EXPECT_EQ(entry(), held.data());
}

TEST_F(KyColorWgtTest, NumbersAreWhiteUpToBrightness120AndBlackAbove)
{
    // Green counts for half, red and blue for a quarter each. Grey 120 gives (120 + 120) / 2 =
    // 120, still white; grey 121 gives 121, the first black. Pure green 250 gives (0 + 250) / 2 =
    // 125, so black.
    const struct {
        QColor color;
        bool white;
    } cases[] = {{QColor(120, 120, 120), true}, {QColor(121, 121, 121), false},
                 // ((r + b) / 2 + g) / 2 with integer halves: (220 / 2 + 0) / 2 = 55.
                 {QColor(220, 0, 0), true}, {QColor(0, 250, 0), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.name().toStdString());
        swatch->setValue(c.color);
        // None of the four colours is itself near white or near black, so what is counted comes
        // from the digits and not from the fill.
        const KyInk ink = kyInk(swatch->grab().toImage());
        if (c.white) {
            EXPECT_GT(ink.white, 3);
            EXPECT_EQ(ink.black, 0);
        } else {
            EXPECT_GT(ink.black, 3);
            EXPECT_EQ(ink.white, 0);
        }
    }
}

TEST_F(KyColorWgtTest, AnIndeterminateSwatchDrawsNoNumbersAndEveryLeftPressPicks)
{
    swatch->setIndeterminate(true);
    const QImage first = swatch->grab().toImage();
    swatch->setIndeterminate(false);
    const QImage plain = swatch->grab().toImage();
    // The stored colour changes between the two indeterminate pictures, so they can match only if
    // nothing of it is painted.
    swatch->setValue(QColor(200, 10, 90));
    swatch->setIndeterminate(true);
    EXPECT_EQ(swatch->grab().toImage(), first) << "no colour and no numbers show";
    // Guards the comparison above: the pictures do differ once the colour and numbers are shown.
    EXPECT_NE(plain, first);

    QSignalSpy colours(swatch, &KyColorWgt::colorChanged);
    QSignalSpy starts(swatch, &KyColorWgt::editStart);
    QSignalSpy ends(swatch, &KyColorWgt::editEnd);
    // Right presses do nothing.
    rightClick(5);
    rightClick(65);
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(starts.count(), 0);

    // A left press on where a number was picks; the colour it already holds still counts.
    KyMessageService::queueTextAnswer(QStringLiteral("#c80a5a"));
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(colourRequests(), 1);
    ASSERT_EQ(colours.count(), 1);
    // The hexadecimal pairs c8, 0a and 5a are 200, 10 and 90, the colour set above.
    EXPECT_EQ(colours.first().first().value<QColor>(), QColor(200, 10, 90));
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(ends.count(), 1);
    // A pick does not clear the mark by itself; the property editor's swatch loses it once its
    // properties agree.
    EXPECT_TRUE(swatch->isIndeterminate());
    // The dialog still starts from the stored colour, although the swatch does not show it.
    EXPECT_EQ(KyMessageService::requests().last().defaultText, QStringLiteral("#c80a5a"));
}

TEST_F(KyColorWgtTest, ALeftPressBesideTheNumbersPicksAndACancelledDialogEmitsNothing)
{
    QSignalSpy colours(swatch, &KyColorWgt::colorChanged);
    QSignalSpy starts(swatch, &KyColorWgt::editStart);
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(1, 10));
    // The request is recorded even when no answer is queued, so the count proves that the press
    // did ask.
    EXPECT_EQ(colourRequests(), 1);
    EXPECT_EQ(colours.count(), 0) << "cancelled: nothing queued";
    // The edit starts only once a colour has been accepted, so a cancelled dialog leaves no edit
    // open.
    EXPECT_EQ(starts.count(), 0);

    KyMessageService::queueTextAnswer(QStringLiteral("#102030"));
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(88, 10));
    EXPECT_EQ(swatch->getValue(), QColor(16, 32, 48));
    EXPECT_EQ(colours.count(), 1);
    EXPECT_EQ(starts.count(), 1);
    // The same colour again: not indeterminate, so nothing changes.
    KyMessageService::queueTextAnswer(QStringLiteral("#102030"));
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(88, 10));
    EXPECT_EQ(colours.count(), 1);
    // An accepted dialog opens an edit even when the colour turns out the same; only colorChanged
    // is held back.
    EXPECT_EQ(starts.count(), 2);
}

TEST_F(KyColorWgtTest, TheSimpleSwatchIsASquareThatShowsItsColourInsetByFour)
{
    const int h = KyEditorSizes::rowHeight;
    KySimpleColorWgt simple(QColor(10, 200, 30));
    EXPECT_EQ(simple.size(), QSize(h, h));
    EXPECT_EQ(simple.minimumSize(), QSize(h, h));
    QImage image = simple.grab().toImage();
    EXPECT_EQ(image.pixelColor(h / 2, h / 2), QColor(10, 200, 30));
    // With an inset of 4 the colour fills 4 to h - 5 in each direction: 5 lies inside, while 3 and
    // h - 3 lie in the border.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_NE(image.pixelColor(3, 3), QColor(10, 200, 30));
    EXPECT_NE(image.pixelColor(h - 3, h - 3), QColor(10, 200, 30));

    simple.setInderminate(true);
    EXPECT_TRUE(simple.isIndeterminate());
    image = simple.grab().toImage();
    int grey = 0;
    int coloured = 0;
    // The loop covers h - 10 pixels each way, all within the inset, so the border cannot add to
    // the counts.
    for (int y = 5; y < h - 5; ++y) {
        for (int x = 5; x < h - 5; ++x) {
            grey += image.pixelColor(x, y) == QColor(128, 128, 128) ? 1 : 0;
            coloured += image.pixelColor(x, y) == QColor(10, 200, 30) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 0);
    // A solid grey fill would reach the full (h - 10) * (h - 10), so staying below it shows that
    // other pixels lie between.
    EXPECT_LT(grey, (h - 10) * (h - 10)) << "a pattern, not a fill";
    EXPECT_EQ(coloured, 0);

    // Its one gesture is the dialog; a new colour is emitted once, the same one not at all.
    QSignalSpy colours(&simple, &KySimpleColorWgt::colorChanged);
    QSignalSpy ends(&simple, &KySimpleColorWgt::editEnd);
    KyMessageService::queueTextAnswer(QStringLiteral("#0a0b0c"));
    QTest::mouseClick(&simple, Qt::LeftButton);
    KyMessageService::queueTextAnswer(QStringLiteral("#0a0b0c"));
    QTest::mouseClick(&simple, Qt::LeftButton);
    QTest::mouseClick(&simple, Qt::RightButton);
    EXPECT_EQ(colours.count(), 1);
    // Both accepted dialogs end an edit, the unchanged one included. The right click asks nothing,
    // so the requests stay at 2.
    EXPECT_EQ(ends.count(), 2);
    EXPECT_EQ(colourRequests(), 2);
}

// The base's list with the one operation every controller editor must have.
class KyTestControllerWgt : public KyControllerWgt
{
public:
    void updateControllers() override { ++updates; }
    int updates = 0;
};

// A controller that describes itself, for the list.
class KyTestController : public KyController
{
public:
    KyTestController()
        : KyController(ModifyValue)
    {
    }
    QString description() const override { return QStringLiteral("test"); }
    QString getWidgetClass() const override { return QString(); }
};

TEST_F(KyColorWgtTest, TheControllerEditorKeepsItsControllersUntilTheyGo)
{
    KyTestControllerWgt editor;
    // This one is on the heap so that it can be destroyed while listed. The second is on the
    // stack, so the editor must never delete what it lists.
    auto* first = new KyTestController;
    KyTestController second;
    EXPECT_EQ(editor.addController(first), 0u);
    EXPECT_EQ(editor.addController(&second), 0u);
    EXPECT_EQ(editor.addController(first), 0x50u);
    {
        KyMessageCatcher catcher;
        EXPECT_EQ(editor.addController(nullptr), 0x60u);
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyControllerWgt::addController()")});
    }
    EXPECT_EQ(editor.getNumControllers(), 2);
    EXPECT_EQ(editor.getController(1), &second);
    // With two controllers the valid indexes are 0 and 1; anything outside gives null instead of
    // reading past the list.
    EXPECT_EQ(editor.getController(2), nullptr);
    EXPECT_EQ(editor.getController(-1), nullptr);
    // The editor has to notice the destruction by itself. The second controller then moves from
    // index 1 to 0.
    delete first;
    EXPECT_EQ(editor.getNumControllers(), 1);
    EXPECT_EQ(editor.getController(0), &second);
    editor.removeAllControllers();
    EXPECT_EQ(editor.getNumControllers(), 0);
    EXPECT_FALSE(editor.getControllers().hasNext());
}

} // namespace
