// The time pane and its widgets on the offscreen platform: the tick spacing of the time line, the
// strips' drawing and drags against the scene, the button bar's layout and clicks, the pane's
// fields, views and layouts, and the time commands on a selected node's keys.
#include "kyeditortest.h"
#include "kymessagecatcher.h"
#include "kytestaudiooutput.h"
#include "kytestmedia.h"
#include "kytextrecorder.h"

#include "base/kytimerange.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kywinaudioclip.h"
#include "interface/kyanimrangewgt.h"
#include "interface/kybarbutton.h"
#include "interface/kybuttonbar.h"
#include "interface/kypanesettings.h"
#include "interface/kyplayrangewgt.h"
#include "interface/kytimecommands.h"
#include "interface/kytimelinemarks.h"
#include "interface/kytimelinewgt.h"
#include "interface/kytimepane.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kyproperty.h"
#include "rigging/kymorph.h"
#include "style/kystyle.h"
#include "style/kytextstyle.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr KyTime kyStep = 160;

} // namespace

// A sound track that only keeps what the strip sets.
class KyTestClip : public KyAudioClip
{
public:
    void setCurrentPosition(KyTime position) override { m_position = position; }
    void setRate(double rate) override { m_rate = rate; }
    KyTime getLength() const override { return 20 * kyStep; }
    KyTime getCurrentPosition() const override { return m_position; }
    double getRate() const override { return m_rate; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void reset() override { m_position = 0; }
    unsigned int openFile(const QString&) override { return 0; }

    bool playing = false;

private:
    KyTime m_position = 0;
    double m_rate = 1.0;
};

// One primitive the strips asked the style for.
struct KyDrawn
{
    unsigned int primitive;
    QRect rect;
    unsigned int flags;
};

// Records the time line's primitives and the button bar's separators; draws nothing.
class KyRecordingStyle : public KyTestStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        const unsigned int number = static_cast<unsigned int>(element);
        if ((number >= KyStyle::PlayRange && number <= KyStyle::AnimRangeTick) ||
            (number >= KyStyle::ButtonBarVerDiv && number <= KyStyle::ButtonBarLeftDiv))
            drawn.push_back({number, option->rect, static_cast<unsigned int>(option->state)});
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }

    mutable std::vector<KyDrawn> drawn;
};

class KyTimeLineTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        recorder = new KyRecordingStyle;
        recorder->setPixelMetric(KyStyle::GeneralMargin, 3);
        recorder->setPixelMetric(KyStyle::ButtonHeight, 20);
        recorder->setPixelMetric(KyStyle::ButtonBarHeight, 20);
        recorder->setPixelMetric(KyStyle::ButtonBarHMargin, 4);
        recorder->setPixelMetric(KyStyle::PlayRangeThickness, 16);
        recorder->setPixelMetric(KyStyle::PlayHeadExtent, 10);
        recorder->setPixelMetric(KyStyle::PlayRangeMinDivSize, 8);
        recorder->setPixelMetric(KyStyle::PlayRangeTickWidth, 2);
        recorder->setPixelMetric(KyStyle::AnimRangeThickness, 14);
        recorder->setPixelMetric(KyStyle::AnimRangeMarkerExtent, 10);
        recorder->setPixelMetric(KyStyle::AnimRangeMinDivSize, 8);
        recorder->setPixelMetric(KyStyle::AnimRangeTickWidth, 2);
        recorder->setStyleHint(KyStyle::PlayRangeFlags, KyTimeLineMarks::Ticks);
        recorder->setStyleHint(KyStyle::AnimRangeFlags, KyTimeLineMarks::Ticks);
        QApplication::setStyle(recorder);
        kyScene->setTimeStep(kyStep);
        kyScene->setAnimRange(KyTimeRange(0, 100 * kyStep));
        kyScene->setPlayRange(KyTimeRange(10 * kyStep, 40 * kyStep));
        kyScene->setTime(25 * kyStep);
        kyUndoStack->clearAll();
    }

    // What painting the widget drew, of the given primitive.
    std::vector<KyDrawn> paint(QWidget* widget, unsigned int primitive)
    {
        recorder->drawn.clear();
        QPixmap target(widget->size());
        widget->render(&target);
        std::vector<KyDrawn> found;
        for (const KyDrawn& drawn : recorder->drawn) {
            if (drawn.primitive == primitive)
                found.push_back(drawn);
        }
        return found;
    }

    KyRecordingStyle* recorder = nullptr;
};

namespace {

KyTimeRange kyFrames(int first, int last)
{
    return KyTimeRange(first * kyStep, last * kyStep);
}

template <class T>
T* kyChild(QWidget* root, const char* name)
{
    T* child = root->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// How an entry is confirmed.
enum class KyConfirm { Return, Enter, FocusOut };

// Types the text into the field and confirms it the given way.
void kyEnter(QWidget* pane, const char* field, const QString& text, KyConfirm confirm = KyConfirm::Return)
{
    auto* edit = kyChild<QLineEdit>(pane, field);
    edit->setText(text);
    if (confirm == KyConfirm::FocusOut) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    } else {
        QTest::keyClick(edit, confirm == KyConfirm::Return ? Qt::Key_Return : Qt::Key_Enter,
                        confirm == KyConfirm::Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

} // namespace

TEST(KyTimeLineMarks, TickAndLabelIntervalsFollowTheSeries)
{
    const struct
    {
        float pixelsPerFrame;
        qint64 tick;
        qint64 label;
    } cases[] = {{10.0f, 1, 5}, {8.0f, 1, 5}, {3.0f, 5, 10}, {1.5f, 10, 50}, {0.3f, 50, 100}, {0.1f, 100, 500}};
    for (const auto& c : cases) {
        qint64 tick = 0;
        qint64 label = 0;
        KyTimeLineMarks::intervals(c.pixelsPerFrame, 8, tick, label);
        EXPECT_EQ(tick, c.tick) << c.pixelsPerFrame;
        EXPECT_EQ(label, c.label) << c.pixelsPerFrame;
        EXPECT_GE(float(tick) * c.pixelsPerFrame, 8.0f);
    }
    // Frames without width never reach the distance: the search gives up at once.
    qint64 tick = 0;
    qint64 label = 0;
    KyTimeLineMarks::intervals(0.0f, 8, tick, label);
    EXPECT_EQ(tick, 1);
}

TEST_F(KyTimeLineTest, PlayStripDrawsItsPlayheadAndTicksOverThePlayRange)
{
    KyPlayRangeWgt strip;
    // 300 pixels over 30 frames beside the playhead's 10: 10 pixels a frame.
    strip.resize(310, 16);
    const std::vector<KyDrawn> head = paint(&strip, KyStyle::PlayHead);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].rect, QRect(150, 0, 10, 16));
    const std::vector<KyDrawn> backgrounds = paint(&strip, KyStyle::PlayRange);
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(backgrounds[0].rect, QRect(0, 0, 155, 16));
    EXPECT_EQ(backgrounds[1].flags, unsigned(KyTimeLineMarks::ActiveFlag));

    const std::vector<KyDrawn> ticks = paint(&strip, KyStyle::PlayRangeTick);
    // Two end ticks, then every inner frame, every fifth one major.
    ASSERT_EQ(ticks.size(), 2u + 29u);
    EXPECT_EQ(ticks[0].rect, QRect(5, 0, 2, 16));
    EXPECT_EQ(ticks[0].flags, unsigned(KyTimeLineMarks::LeftFlag));
    EXPECT_EQ(ticks[1].rect.x(), 310 - 5 - 2);
    int majors = 0;
    for (size_t i = 2; i < ticks.size(); ++i) {
        const int frame = 10 + int(i) - 1;
        EXPECT_EQ(ticks[i].rect.x(), (frame - 10) * 10 - 1 + 5) << frame;
        const bool major = frame % 5 == 0;
        majors += major;
        EXPECT_EQ(ticks[i].flags, unsigned(major ? KyTimeLineMarks::MajorFlag : KyTimeLineMarks::MinorFlag)) << frame;
    }
    EXPECT_EQ(majors, 5);

    // A hint of 0 draws no marks; the strip and the playhead still draw.
    recorder->setStyleHint(KyStyle::PlayRangeFlags, 0);
    EXPECT_TRUE(paint(&strip, KyStyle::PlayRangeTick).empty());
    EXPECT_EQ(paint(&strip, KyStyle::PlayHead).size(), 1u);

    // An empty play range: the two end ticks only, the playhead at the inset.
    recorder->setStyleHint(KyStyle::PlayRangeFlags, KyTimeLineMarks::Ticks);
    kyScene->setPlayRange(kyFrames(20, 20));
    EXPECT_EQ(paint(&strip, KyStyle::PlayRangeTick).size(), 2u);
    EXPECT_EQ(paint(&strip, KyStyle::PlayHead)[0].rect.x(), 0);
}

TEST_F(KyTimeLineTest, ClickingThePlayStripSetsTheTimeInsideThePlayRange)
{
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    paint(&strip, KyStyle::PlayHead);
    const struct
    {
        int x;
        int frame;
    } clicks[] = {{0, 10}, {5, 10}, {105, 20}, {109, 20}, {110, 21}, {101, 20}, {100, 20}, {99, 19},
                  {305, 40}, {299, 39}, {400, 40}, {-50, 10}};
    for (const auto& c : clicks) {
        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(c.x, 8));
        EXPECT_EQ(kyScene->getTime(), c.frame * kyStep) << c.x;
    }
    // Another button starts no drag.
    kyScene->setTime(25 * kyStep);
    QTest::mouseClick(&strip, Qt::RightButton, {}, QPoint(0, 8));
    EXPECT_EQ(kyScene->getTime(), 25 * kyStep);
    // A drag moves the time with the mouse until the release.
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(0, 8));
    QTest::mouseMove(&strip, QPoint(50, 8));
    EXPECT_EQ(kyScene->getTime(), 15 * kyStep);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(50, 8));
    QTest::mouseMove(&strip, QPoint(100, 8));
    EXPECT_EQ(kyScene->getTime(), 15 * kyStep);
}

TEST_F(KyTimeLineTest, DraggingAMarkerMovesThatEndOfThePlayRangeOnly)
{
    KyAnimRangeWgt strip;
    // 200 pixels over 100 frames beside the markers' 10: 2 pixels a frame.
    strip.resize(210, 14);
    const std::vector<KyDrawn> markers = paint(&strip, KyStyle::AnimRangeMarker);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].rect, QRect(20, 0, 10, 14));
    EXPECT_EQ(markers[1].rect, QRect(80, 0, 10, 14));

    // The start marker onto frame 30's tick (the inset 5 plus 2 pixels a frame); half a frame goes
    // to the lower frame, a little more to the upper one.
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(25, 7));
    QTest::mouseMove(&strip, QPoint(67, 7));
    EXPECT_EQ(kyScene->getPlayRange().start, 31 * kyStep);
    QTest::mouseMove(&strip, QPoint(66, 7));
    EXPECT_EQ(kyScene->getPlayRange().start, 30 * kyStep);
    QTest::mouseMove(&strip, QPoint(65, 7));
    EXPECT_EQ(kyScene->getPlayRange().start, 30 * kyStep);
    // At or past the end marker nothing changes.
    QTest::mouseMove(&strip, QPoint(85, 7));
    QTest::mouseMove(&strip, QPoint(150, 7));
    EXPECT_EQ(kyScene->getPlayRange().start, 30 * kyStep);
    EXPECT_EQ(kyScene->getPlayRange().end, 40 * kyStep);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(150, 7));

    // The end marker, now drawn where the scene says.
    EXPECT_EQ(paint(&strip, KyStyle::AnimRangeMarker)[0].rect.x(), 60);
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(85, 7));
    QTest::mouseMove(&strip, QPoint(105, 7));
    EXPECT_EQ(kyScene->getPlayRange(), kyFrames(30, 50));
    // To or before the start marker nothing changes.
    QTest::mouseMove(&strip, QPoint(65, 7));
    EXPECT_EQ(kyScene->getPlayRange(), kyFrames(30, 50));
    QTest::mouseMove(&strip, QPoint(40, 7));
    EXPECT_EQ(kyScene->getPlayRange(), kyFrames(30, 50));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(40, 7));

    // A press between the markers starts no drag.
    EXPECT_EQ(paint(&strip, KyStyle::AnimRangeMarker)[1].rect.x(), 100);
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(80, 7));
    QTest::mouseMove(&strip, QPoint(20, 7));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(kyScene->getPlayRange(), kyFrames(30, 50));
}

TEST_F(KyTimeLineTest, HidingTheAnimationStripLowersTheMinimumHeightOnce)
{
    KyTimeLineWgt line;
    EXPECT_EQ(line.minimumSize(), QSize(200, 16 + 14 + 3));
    line.showAnimRange(false);
    EXPECT_EQ(line.minimumSize(), QSize(200, 16));
    EXPECT_FALSE(line.isAnimRangeShown());
    line.showAnimRange(false);
    EXPECT_EQ(line.minimumSize(), QSize(200, 16));
    line.showAnimRange(true);
    EXPECT_EQ(line.minimumSize(), QSize(200, 33));
}

TEST_F(KyTimeLineTest, ButtonBarSpreadsItsItemsAndPassesClicksToTheNearestButton)
{
    KyButtonBar bar;
    EXPECT_EQ(bar.minimumSize(), QSize(8, 20));
    KyBarButton* buttons[3];
    for (KyBarButton*& button : buttons) {
        button = new KyBarButton;
        // Square without an icon, as high as the bar.
        EXPECT_EQ(button->size(), QSize(20, 20));
    }
    bar.addWidget(buttons[0], 1);
    bar.addWidget(buttons[1], 2);
    bar.addWidget(buttons[2], 3);
    EXPECT_EQ(bar.minimumWidth(), 68);
    bar.resize(100, 20);
    bar.show();
    EXPECT_EQ(buttons[0]->x(), 12);
    EXPECT_EQ(buttons[1]->x(), 40);
    EXPECT_EQ(buttons[2]->x(), 68);

    // A hidden item gives back its width; the gaps still count every item.
    bar.hideItem(2);
    EXPECT_EQ(bar.minimumWidth(), 48);
    EXPECT_EQ(buttons[0]->x(), 4 + 13);
    EXPECT_EQ(buttons[2]->x(), 4 + 13 + 20 + 13);
    bar.hideItem(99);
    bar.showItem(2);
    EXPECT_EQ(buttons[1]->x(), 40);

    // The margins press the first and the last button.
    QSignalSpy first(buttons[0], &QAbstractButton::clicked);
    QSignalSpy last(buttons[2], &QAbstractButton::clicked);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(98, 10));
    EXPECT_TRUE(first.wait(1000) || first.size() == 1);
    EXPECT_TRUE(last.size() == 1 || last.wait(1000));
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(last.size(), 1);
    // A right click presses nothing.
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(2, 10));
    QTest::qWait(200);
    EXPECT_EQ(first.size(), 1);
}

TEST_F(KyTimeLineTest, SeparatorClicksGoToTheNeighbourOnTheirSide)
{
    recorder->setPixelMetric(KyStyle::ButtonBarVerDivWidth, 10);
    recorder->setPixelMetric(KyStyle::ButtonBarSlantDivWidth, 10);
    const struct
    {
        KyButtonBar::SeparatorType type;
        QPoint at;  // inside the separator
        bool next;
    } cases[] = {
        {KyButtonBar::VerticalDivider, {4, 10}, false},
        {KyButtonBar::VerticalDivider, {5, 10}, true},
        // The right divider's diagonal runs from the bottom left to the top right.
        {KyButtonBar::RightDivider, {8, 5}, true},
        {KyButtonBar::RightDivider, {2, 5}, false},
        // The left divider's from the top left to the bottom right.
        {KyButtonBar::LeftDivider, {2, 15}, false},
        {KyButtonBar::LeftDivider, {8, 5}, true},
    };
    for (const auto& c : cases) {
        KyButtonBar bar;
        auto* before = new KyBarButton;
        auto* after = new KyBarButton;
        after->setCheckable(true);
        bar.addWidget(before, 1);
        bar.addSeparator(c.type, 2);
        bar.addWidget(after, 3);
        bar.resize(bar.minimumWidth(), 20);
        bar.show();
        QSignalSpy pressed(before, &QAbstractButton::clicked);
        // The separator sits right after the first button and the margin.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4 + 20, 0) + c.at);
        if (!c.next)
            pressed.wait(1000);
        EXPECT_EQ(after->isChecked(), c.next) << int(c.type) << " " << c.at.x();
        EXPECT_EQ(pressed.size(), c.next ? 0 : 1) << int(c.type) << " " << c.at.x();
    }
}

TEST_F(KyTimeLineTest, ButtonBarTakesTheStylesOutlineOnlyWhenTheStyleAsksForIt)
{
    // A style whose bar outline leaves 10 pixels out at either end.
    class KyOutlineStyle : public KyTestStyle
    {
    public:
        void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget = nullptr) const override
        {
            if (static_cast<unsigned int>(element) == KyStyle::ButtonBarMask) {
                painter->fillRect(option->rect.adjusted(10, 0, -10, 0), Qt::color1);
                return;
            }
            KyTestStyle::drawPrimitive(element, option, painter, widget);
        }
    };
    KyOutlineStyle plain;
    KyOutlineStyle masking;
    for (KyOutlineStyle* outline : {&plain, &masking}) {
        outline->setPixelMetric(KyStyle::ButtonBarHeight, 20);
        outline->setPixelMetric(KyStyle::ButtonBarHMargin, 4);
    }
    plain.setStyleHint(KyStyle::MaskButtonBar, 0);
    masking.setStyleHint(KyStyle::MaskButtonBar, 1);

    KyButtonBar bar;
    bar.setStyle(&plain);
    bar.resize(100, 20);
    bar.show();
    EXPECT_TRUE(bar.mask().isEmpty());
    bar.setStyle(&masking);
    EXPECT_EQ(bar.mask(), QRegion(10, 0, 80, 20));
    // The outline follows the bar's size.
    bar.resize(60, 20);
    EXPECT_EQ(bar.mask(), QRegion(10, 0, 40, 20));
    bar.setStyle(&plain);
    EXPECT_TRUE(bar.mask().isEmpty());
    bar.setStyle(nullptr);
}

TEST_F(KyTimeLineTest, BarButtonIsAsWideAsItsIconAndAMarginOrSquareWithout)
{
    const struct
    {
        QSize icon;  // empty for none
        QSize size;
    } cases[] = {
        {{}, {20, 20}},
        {{16, 10}, {16 + 3, 20}},
        {{30, 30}, {30 + 3, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon.width());
        QPixmap icon;
        if (!c.icon.isEmpty()) {
            icon = QPixmap(c.icon);
            icon.fill(Qt::black);
        }
        KyBarButton made(icon, nullptr);
        EXPECT_EQ(made.size(), c.size);
        EXPECT_EQ(made.minimumSize(), c.size);
        KyBarButton set;
        set.setIcon(icon);
        EXPECT_EQ(set.size(), c.size);
    }
}

TEST_F(KyTimeLineTest, PaneShowsTheScenesFramesAndRate)
{
    kyScene->setAnimRange(KyTimeRange(0, 4800));
    kyScene->setPlayRange(KyTimeRange(0, 4800));
    kyScene->setTime(0);
    KyTimePane pane;
    pane.refresh();
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "TotalFrames")->text(), QStringLiteral("31"));
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "FPS")->text(), QStringLiteral("30"));
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "PlayStart")->text(), QStringLiteral("0"));
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "PlayEnd")->text(), QStringLiteral("30"));
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "CurrentFrame")->text(), QStringLiteral("0"));
    EXPECT_EQ(pane.objectName(), QStringLiteral("Timeline"));
    // Each scene change rewrites its field.
    kyScene->setTime(7 * kyStep);
    EXPECT_EQ(kyChild<QLineEdit>(&pane, "CurrentFrame")->text(), QStringLiteral("7"));
}

TEST_F(KyTimeLineTest, FieldEntriesChangeTheSceneAsOneUndoStepOrArePutBack)
{
    KyTimePane pane;
    pane.setAdvancedView(true);
    pane.refresh();
    const struct
    {
        const char* field;
        const char* entry;
        KyTimeRange anim;
        KyTimeRange play;
        KyTime time;
        KyTime step;
        const char* caption;  // null: no undo step
        const char* shown;
    } cases[] = {
        {"TotalFrames", "0", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "101"},
        {"TotalFrames", "", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "101"},
        {"TotalFrames", "100", kyFrames(0, 99), kyFrames(10, 40), 25 * kyStep, kyStep, "Total Frames Change", "100"},
        {"PlayStart", "50", kyFrames(0, 100), kyFrames(40, 40), 40 * kyStep, kyStep, "Play Range Start Change", "40"},
        {"PlayStart", "-3", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "10"},
        {"PlayEnd", "5", kyFrames(0, 100), kyFrames(10, 10), 10 * kyStep, kyStep, "Play Range End Change", "10"},
        {"PlayEnd", "60", kyFrames(0, 100), kyFrames(10, 60), 25 * kyStep, kyStep, "Play Range End Change", "60"},
        {"CurrentFrame", "90", kyFrames(0, 100), kyFrames(10, 40), 40 * kyStep, kyStep, nullptr, "40"},
        {"CurrentFrame", "2", kyFrames(0, 100), kyFrames(10, 40), 10 * kyStep, kyStep, nullptr, "10"},
        {"FPS", "24", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, 200, "FPS Change", "24"},
        {"FPS", "7", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, 685, "FPS Change", "7"},
        // A rate above one frame a tick would be the step 0: refused, the scene's rate shown.
        {"FPS", "5000", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "30"},
        {"FPS", "4801", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "30"},
        {"FPS", "4800", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, 1, "FPS Change", "4800"},
        {"FPS", "0", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "30"},
        {"FPS", "", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "30"},
        // Ends whose ticks leave the scene's time range are refused, not wrapped.
        {"TotalFrames", "2147483647", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "101"},
        {"TotalFrames", "13421774", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "101"},
        {"PlayEnd", "2147483647", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "40"},
        {"PlayEnd", "13421773", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "40"},
        // A play end that is no number is put back at once.
        {"PlayEnd", "", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "40"},
        {"PlayEnd", "-", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "40"},
        {"PlayStart", "", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "10"},
        {"CurrentFrame", "", kyFrames(0, 100), kyFrames(10, 40), 25 * kyStep, kyStep, nullptr, "25"},
    };
    const struct
    {
        KyConfirm confirm;
        const char* name;
    } confirms[] = {{KyConfirm::Return, "Return"}, {KyConfirm::Enter, "Enter"}, {KyConfirm::FocusOut, "focus-out"}};
    for (const auto& how : confirms)
    for (const auto& c : cases) {
        kyScene->setTimeStep(kyStep);
        kyScene->setAnimRange(kyFrames(0, 100));
        kyScene->setPlayRange(kyFrames(10, 40));
        kyScene->setTime(25 * kyStep);
        kyUndoStack->clearAll();
        const KyMessageCatcher messages(true);
        kyEnter(&pane, c.field, QLatin1String(c.entry), how.confirm);
        const QString what = QLatin1String(c.field) + QLatin1Char(' ') + QLatin1String(c.entry) + QLatin1String(" by ")
            + QLatin1String(how.name);
        for (const QString& warning : messages.warnings())
            EXPECT_FALSE(warning.startsWith(QLatin1String("Invalid time step"))) << what.toStdString();
        EXPECT_EQ(kyScene->getAnimRange(), c.anim) << what.toStdString();
        EXPECT_EQ(kyScene->getPlayRange(), c.play) << what.toStdString();
        EXPECT_EQ(kyScene->getTime(), c.time) << what.toStdString();
        EXPECT_EQ(kyScene->getTimeStep(), c.step) << what.toStdString();
        EXPECT_EQ(undoSteps(), c.caption ? 1 : 0) << what.toStdString();
        if (c.caption)
            EXPECT_EQ(undoCaption(), QLatin1String(c.caption)) << what.toStdString();
        EXPECT_EQ(kyChild<QLineEdit>(&pane, c.field)->text(), QLatin1String(c.shown)) << what.toStdString();
    }
}

TEST_F(KyTimeLineTest, SimpleViewKeepsFourButtonsAndThePlayStrip)
{
    KyTimePane pane;
    QSignalSpy changed(&pane, &KyTimePane::advancedViewChanged);
    const char* const simple[] = {"Loop", "SkipToStart", "PlayPause", "SkipToEnd"};
    const char* const advanced[] = {"AddKey", "DeleteKeys", "NextKey", "PrevKey", "NextFrame", "PrevFrame",
                                    "TotalFrames", "PlayStart", "PlayEnd", "FPS", "CurrentFrame"};
    pane.resize(900, 200);
    pane.show();
    const auto check = [&](bool advancedView) {
        for (const char* name : simple)
            EXPECT_TRUE(kyChild<QWidget>(&pane, name)->isVisible()) << name;
        for (const char* name : advanced)
            EXPECT_EQ(kyChild<QWidget>(&pane, name)->isVisible(), advancedView) << name;
        EXPECT_EQ(kyChild<KyAnimRangeWgt>(&pane, "AnimRangeWgt")->isVisible(), advancedView);
        EXPECT_EQ(pane.isAdvancedView(), advancedView);
    };
    check(false);
    pane.setAdvancedView(false);
    EXPECT_EQ(changed.size(), 0);
    pane.setAdvancedView(true);
    check(true);
    pane.setAdvancedView(false);
    check(false);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toBool(), true);
    EXPECT_EQ(changed[1][0].toBool(), false);

    // The view is what the pane keeps per layout.
    KyPaneSettings settings;
    pane.setAdvancedView(true);
    pane.saveSettings(settings);
    KyTimePane other;
    other.restoreSettings(settings);
    EXPECT_TRUE(other.isAdvancedView());
    other.restoreSettings(KyPaneSettings());
    EXPECT_FALSE(other.isAdvancedView());
}

namespace {

// The separators the time pane's button bar paints, left to right, each named by the buttons on
// either side of it as the bar shows them: "/" a right divider, "\" a left one, "|" a vertical one.
QStringList kyPaintedSeparators(KyRecordingStyle* recorder, KyTimePane* pane)
{
    auto* bar = pane->findChild<KyButtonBar*>(QStringLiteral("TimelineButtonBar"));
    if (!bar)
        return {QStringLiteral("no bar")};
    recorder->drawn.clear();
    QPixmap target(bar->size());
    bar->render(&target);
    const QList<KyBarButton*> buttons = bar->findChildren<KyBarButton*>();
    QStringList seen;
    for (const KyDrawn& drawn : recorder->drawn) {
        if (drawn.primitive < KyStyle::ButtonBarVerDiv || drawn.primitive > KyStyle::ButtonBarLeftDiv)
            continue;
        const KyBarButton* left = nullptr;
        const KyBarButton* right = nullptr;
        for (const KyBarButton* button : buttons) {
            if (!button->isVisible())
                continue;
            const QRect at = button->geometry();
            if (at.right() < drawn.rect.left() && (!left || at.x() > left->x()))
                left = button;
            if (at.left() > drawn.rect.right() && (!right || at.x() < right->x()))
                right = button;
        }
        const QString kind = drawn.primitive == KyStyle::ButtonBarRightDiv  ? QStringLiteral("/")
                             : drawn.primitive == KyStyle::ButtonBarLeftDiv ? QStringLiteral("\\")
                                                                            : QStringLiteral("|");
        seen << (left ? left->objectName() : QStringLiteral("-")) + kind +
                    (right ? right->objectName() : QStringLiteral("-"));
    }
    return seen;
}

} // namespace

TEST_F(KyTimeLineTest, SimpleViewPaintsOnlyTheSeparatorsOfItsFourButtons)
{
    recorder->setPixelMetric(KyStyle::ButtonBarVerDivWidth, 6);
    recorder->setPixelMetric(KyStyle::ButtonBarSlantDivWidth, 6);
    KyTimePane pane;
    pane.resize(600, 100);
    pane.show();
    auto* bar = kyChild<KyButtonBar>(&pane, "TimelineButtonBar");
    ASSERT_NE(bar, nullptr);
    // Joined, so that a failure reads as the names.
    const auto painted = [&]() { return kyPaintedSeparators(recorder, &pane).join(QStringLiteral(", ")).toStdString(); };
    const auto joined = [](const QStringList& list) { return list.join(QStringLiteral(", ")).toStdString(); };
    const QStringList simple = {QStringLiteral("Loop/SkipToStart"), QStringLiteral("SkipToStart/PlayPause"),
                                QStringLiteral("PlayPause\\SkipToEnd")};
    EXPECT_EQ(painted(), joined(simple));

    // Each separator number in turn: hiding it takes a painted separator away only where it showed,
    // so separators 2, 8 and 19 are the ones shown and the other six were hidden already.
    const struct
    {
        int item;
        QString gone;  // empty: nothing changes
    } items[] = {
        {2, simple[0]}, {4, {}}, {6, {}}, {8, simple[1]}, {10, {}}, {12, {}}, {15, {}}, {17, {}}, {19, simple[2]},
    };
    for (const auto& c : items) {
        bar->hideItem(c.item);
        QStringList expected = simple;
        expected.removeOne(c.gone);
        // Without the separator its neighbours meet.
        EXPECT_EQ(painted(), joined(expected)) << c.item;
        if (!c.gone.isEmpty())
            bar->showItem(c.item);
        EXPECT_EQ(painted(), joined(simple)) << c.item;
    }

    // The advanced view paints all nine between its ten buttons, in the bar's order.
    pane.resize(900, 100);
    pane.setAdvancedView(true);
    EXPECT_EQ(painted(),
              joined({QStringLiteral("Loop/SkipToStart"), QStringLiteral("SkipToStart/PrevKey"),
                           QStringLiteral("PrevKey/PrevFrame"), QStringLiteral("PrevFrame/PlayPause"),
                           QStringLiteral("PlayPause\\NextFrame"), QStringLiteral("NextFrame\\NextKey"),
                           QStringLiteral("NextKey\\SkipToEnd"), QStringLiteral("SkipToEnd\\DeleteKeys"),
                           QStringLiteral("DeleteKeys\\AddKey")}));
    pane.setAdvancedView(false);
    EXPECT_EQ(painted(), joined(simple));
}

TEST_F(KyTimeLineTest, WidePanesPutFieldsAndButtonsInOneRow)
{
    KyTimePane pane;
    pane.setAdvancedView(true);
    const int m = 3;
    const int bh = 20;
    const int th = 16 + 14 + 3;
    const struct
    {
        int width;
        bool oneRow;
    } cases[] = {{799, false}, {800, true}};
    pane.show();
    for (const auto& c : cases) {
        pane.resize(c.width, 300);
        QWidget* bar = kyChild<QWidget>(&pane, "TimelineButtonBar");
        QWidget* start = kyChild<QWidget>(&pane, "PlayEnd");
        EXPECT_EQ(kyChild<QWidget>(&pane, "Timeline")->geometry(), QRect(m, m, c.width - 2 * m, th));
        EXPECT_EQ(start->geometry(), QRect(6 * m + 160, c.oneRow ? 300 - bh - m : th + 2 * m, 40, bh)) << c.width;
        EXPECT_EQ(kyChild<QWidget>(&pane, "FPS")->x(), c.width - m - 40);
        EXPECT_EQ(bar->y(), 300 - bar->minimumHeight());
        const int left = c.oneRow ? 6 * m + 200 : 0;
        const int right = c.oneRow ? c.width - 5 * m - 160 : c.width;
        EXPECT_EQ(bar->x(), left + (right - left) / 2 - bar->minimumWidth() / 2) << c.width;
        EXPECT_EQ(pane.minimumHeight(), c.oneRow ? th + 2 * m + bh + m : th + 2 * m + 2 * (bh + m)) << c.width;
    }
}

TEST_F(KyTimeLineTest, KeyCommandsWorkOnTheSelectedNodesKeys)
{
    KyFloatProperty* x = node->getXPosControl();
    ASSERT_NE(x, nullptr);
    const int keysBefore = x->getNumKeys(KyTimeRange::wholeTimeLine());

    // Nothing selected: the key commands leave the time alone, add and delete change nothing.
    kyScene->selectAllNodes(false);
    KyTimeCommands::skipToNextKey();
    KyTimeCommands::skipToPrevKey();
    KyTimeCommands::addKeys();
    EXPECT_EQ(kyScene->getTime(), 25 * kyStep);
    EXPECT_EQ(undoSteps(), 0);

    node->select(true);
    const KyTime keyTimes[] = {15 * kyStep, 30 * kyStep, 35 * kyStep};
    for (KyTime t : keyTimes) {
        kyScene->setTime(t);
        KyTimeCommands::addKeys();
        EXPECT_EQ(undoCaption(), QStringLiteral("Add Keyframe"));
    }
    EXPECT_EQ(x->getNumKeys(KyTimeRange::wholeTimeLine()), keysBefore + 3);
    kyScene->setTime(25 * kyStep);
    kyUndoStack->clearAll();

    const struct
    {
        void (*command)();
        KyTime from;
        KyTime to;
        const char* caption;  // null: no undo step
    } steps[] = {
        {&KyTimeCommands::skipToNextKey, 25 * kyStep, 30 * kyStep, nullptr},
        {&KyTimeCommands::skipToNextKey, 35 * kyStep, 40 * kyStep, nullptr},
        {&KyTimeCommands::skipToPrevKey, 30 * kyStep, 15 * kyStep, "Skip to Previous Keyframe"},
        {&KyTimeCommands::skipToPrevKey, 15 * kyStep, 10 * kyStep, "Skip to Previous Keyframe"},
        {&KyTimeCommands::skipToPrevKey, 10 * kyStep, 10 * kyStep, nullptr},
        {&KyTimeCommands::skipToPlayRangeStart, 33 * kyStep, 10 * kyStep, "Skip to Playrange Start"},
        {&KyTimeCommands::skipToPlayRangeEnd, 33 * kyStep, 40 * kyStep, nullptr},
    };
    for (const auto& s : steps) {
        kyScene->setTime(s.from);
        kyUndoStack->clearAll();
        s.command();
        EXPECT_EQ(kyScene->getTime(), s.to) << s.from / kyStep;
        EXPECT_EQ(undoSteps(), s.caption ? 1 : 0) << s.from / kyStep;
        if (s.caption)
            EXPECT_EQ(undoCaption(), QLatin1String(s.caption));
    }

    // Deleting at a key's time removes that key only, as one step that undo takes back.
    kyScene->setTime(30 * kyStep);
    kyUndoStack->clearAll();
    KyTimeCommands::deleteKeys();
    EXPECT_EQ(undoCaption(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(x->getNumKeys(KyTimeRange::wholeTimeLine()), keysBefore + 2);
    EXPECT_EQ(x->getNumKeys(KyTimeRange(30 * kyStep, 30 * kyStep)), 0);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(x->getNumKeys(KyTimeRange(30 * kyStep, 30 * kyStep)), 1);
}

TEST_F(KyTimeLineTest, FrameLoopAndButtonsDriveTheScene)
{
    KyTimePane pane;
    pane.setAdvancedView(true);
    const bool looping = kyScene->isLoopingEnabled();
    kyChild<QAbstractButton>(&pane, "Loop")->click();
    EXPECT_EQ(kyScene->isLoopingEnabled(), !looping);
    KyTimeCommands::toggleLoop();
    EXPECT_EQ(kyScene->isLoopingEnabled(), looping);

    kyChild<QAbstractButton>(&pane, "NextFrame")->click();
    EXPECT_EQ(kyScene->getTime(), 26 * kyStep);
    kyChild<QAbstractButton>(&pane, "PrevFrame")->click();
    kyChild<QAbstractButton>(&pane, "PrevFrame")->click();
    EXPECT_EQ(kyScene->getTime(), 24 * kyStep);
    kyChild<QAbstractButton>(&pane, "SkipToEnd")->click();
    EXPECT_EQ(kyScene->getTime(), 40 * kyStep);
    kyChild<QAbstractButton>(&pane, "SkipToStart")->click();
    EXPECT_EQ(kyScene->getTime(), 10 * kyStep);
    EXPECT_EQ(undoCaption(), QStringLiteral("Skip to Playrange Start"));
}

TEST_F(KyTimeLineTest, DraggingForwardOverTheSoundPlaysItAndThePlayheadFollowsIt)
{
    // The sound covers frames 10 to 30 of the play range 10 to 40.
    auto* clip = new KyTestClip;
    kyScene->setAudio(clip, 10);
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    paint(&strip, KyStyle::PlayHead);

    // The press positions the sound under the playhead, paused.
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_EQ(kyScene->getTime(), 15 * kyStep);
    EXPECT_EQ(clip->getCurrentPosition(), 5 * kyStep);
    EXPECT_EQ(clip->getRate(), 0.0);
    EXPECT_FALSE(clip->playing);

    // Forward: the sound plays at the drag's speed, and the time follows the sound, one frame past
    // its position, not the mouse.
    QTest::qWait(40);
    QTest::mouseMove(&strip, QPoint(100, 8));
    EXPECT_TRUE(clip->playing);
    EXPECT_GT(clip->getRate(), 0.0);
    EXPECT_EQ(kyScene->getTime(), 16 * kyStep);
    // 200 ms without a forward move pause it.
    EXPECT_TRUE(QTest::qWaitFor([clip]() { return !clip->playing; }, 1000));

    // Backward: paused at once, the time moved by the mouse's step and kept in the play range.
    QTest::mouseMove(&strip, QPoint(120, 8));
    EXPECT_TRUE(clip->playing);
    QTest::mouseMove(&strip, QPoint(30, 8));
    EXPECT_FALSE(clip->playing);
    EXPECT_EQ(kyScene->getTime(), 10 * kyStep);
    EXPECT_EQ(clip->getCurrentPosition(), 0);

    QTest::mouseMove(&strip, QPoint(100, 8));
    EXPECT_TRUE(clip->playing);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_FALSE(clip->playing);
    kyScene->setAudio(nullptr);
}

namespace {

// The x of frame k's tick on a play strip 310 px wide over the play range 10 to 40 (10 px a frame
// behind the inset of 5).
int kyTickX(int frame)
{
    return 5 + 10 * (frame - 10);
}

} // namespace

TEST_F(KyTimeLineTest, TheFirstDragEventPutsTheSoundUnderThePlayheadPausedAndSilent)
{
    // The sound starting before the pressed frame, and after it.
    const struct {
        int startFrame;
        KyTime position;
    } cases[] = {{10, 5 * kyStep}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startFrame);
        auto* clip = new KyTestClip;
        clip->playing = true;
        kyScene->setAudio(clip, c.startFrame);
        KyPlayRangeWgt strip;
        strip.resize(310, 16);
        paint(&strip, KyStyle::PlayHead);
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(kyTickX(15), 8));
        EXPECT_EQ(kyScene->getTime(), 15 * kyStep);
        EXPECT_EQ(clip->getCurrentPosition(), c.position);
        EXPECT_EQ(clip->getRate(), 0.0);
        EXPECT_FALSE(clip->playing);
        QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(kyTickX(15), 8));
        kyScene->setAudio(nullptr);
    }
}

namespace {

// A drag pressed on frame 12 of a play strip with a still sound track from frame 10 to 30, timed
// by a clock that the test moves.
struct KyScrubbing
{
    KyTestClip* clip = new KyTestClip;
    KyPlayRangeWgt strip;
    qint64 now = 1000;
    int frame = 12;

    KyScrubbing()
    {
        kyScene->setAudio(clip, 10);
        strip.setClock([this] { return now; });
        strip.resize(310, 16);
        // A paint gives the strip its width of a frame.
        QPixmap target(strip.size());
        strip.render(&target);
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(kyTickX(frame), 8));
    }
    ~KyScrubbing()
    {
        QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(kyTickX(frame), 8));
        EXPECT_FALSE(clip->playing);
        kyScene->setAudio(nullptr);
    }
    void move(qint64 ms, int frames)
    {
        now += ms;
        frame += frames;
        QTest::mouseMove(&strip, QPoint(kyTickX(frame), 8));
    }
};

} // namespace

TEST_F(KyTimeLineTest, TheSoundPlaysAtTheMeanSpeedOfTheLastTenForwardEvents)
{
    // Each move: the milliseconds since the one before, and the frames it goes forward. The rate
    // is in scene ticks per real tick, so 1.0 is real time and 10 ms hold 48 ticks.
    struct Move
    {
        qint64 ms;
        int frames;
    };
    struct Case
    {
        const char* name;
        std::vector<Move> moves;
        double rate;
    };
    const std::vector<Move> tenForward(10, Move{10, 1});
    std::vector<Move> eleven = tenForward;
    eleven.push_back({200, 1});
    const Case cases[] = {
        {"ten forward events of 160 ticks, 10 ms apart", tenForward, 160.0 / 48.0},
        {"an eleventh event takes the place of the first", eleven, (9 * 160.0 / 48.0 + 160.0 / 960.0) / 10.0},
        {"one of them: a tenth of its speed", {{10, 1}}, 160.0 / 48.0 / 10.0},
        {"an event in the same millisecond adds no sample", {{10, 1}, {0, 1}}, 160.0 / 48.0 / 10.0},
        {"a gap of 500 ms counts as 200 ms", {{500, 1}}, 160.0 / 960.0 / 10.0},
        {"a gap of 200 ms", {{200, 1}}, 160.0 / 960.0 / 10.0},
        {"a gap of 199 ms", {{199, 1}}, 160.0 / 955.0 / 10.0},
        {"three frames in 10 ms", {{10, 3}}, 480.0 / 48.0 / 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyScrubbing drag;
        for (const Move& move : c.moves) {
            drag.move(move.ms, move.frames);
            EXPECT_TRUE(drag.clip->playing);
            // The sound stands still, so the playhead stays one frame past it.
            EXPECT_EQ(kyScene->getTime(), 13 * kyStep);
        }
        EXPECT_NEAR(drag.clip->getRate(), c.rate, 1e-5);
    }
}

TEST_F(KyTimeLineTest, ASoundThatRanPastItsEndPausesAtItsLengthAndThePlayheadStandsBehindIt)
{
    KyScrubbing drag;
    drag.move(10, 1);
    ASSERT_TRUE(drag.clip->playing);
    ASSERT_EQ(kyScene->getTime(), 13 * kyStep);

    // The sound of 20 frames came back to its start: following it would move the playhead back.
    drag.clip->reset();
    drag.move(10, 1);
    EXPECT_FALSE(drag.clip->playing);
    EXPECT_EQ(drag.clip->getCurrentPosition(), drag.clip->getLength());
    EXPECT_EQ(kyScene->getTime(), (20 + 10 + 1) * kyStep);

    // That move did not count as the mouse's last place: the next, now past the sound, moves the
    // time by its distance from frame 13, and the sound stays paused under it.
    drag.move(10, 2);
    EXPECT_FALSE(drag.clip->playing);
    EXPECT_EQ(kyScene->getTime(), 34 * kyStep);
    EXPECT_EQ(drag.clip->getCurrentPosition(), 24 * kyStep);
}

TEST_F(KyTimeLineTest, PlainStyleDrawsTheTransportIconsAndLoopShowsTheScenesState)
{
    // The built-in look has an icon of its own for each of the twelve.
    QList<QImage> seen;
    for (unsigned int number = KyStyle::TimeLoopPixmap; number <= KyStyle::TimeAddKeyPixmap; ++number) {
        const QPixmap pixmap = QApplication::style()->standardPixmap(QStyle::StandardPixmap(number));
        ASSERT_FALSE(pixmap.isNull()) << std::hex << number;
        const QImage image = pixmap.toImage();
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << std::hex << number;
        seen << image;
    }
    const auto shows = [](QAbstractButton* button, KyStyle::CustomPixmap number) {
        const QImage expected = QApplication::style()->standardPixmap(QStyle::StandardPixmap(number)).toImage();
        return button->icon().pixmap(expected.size()).toImage().convertToFormat(expected.format()) == expected;
    };
    KyTimePane pane;
    auto* loop = kyChild<QAbstractButton>(&pane, "Loop");
    kyScene->loopPlayback(true);
    EXPECT_TRUE(shows(loop, KyStyle::TimeLoopPixmap));
    kyScene->loopPlayback(false);
    EXPECT_TRUE(shows(loop, KyStyle::TimeNoLoopPixmap));
    EXPECT_TRUE(shows(kyChild<QAbstractButton>(&pane, "PlayPause"), KyStyle::TimePlayPixmap));
    EXPECT_TRUE(shows(kyChild<QAbstractButton>(&pane, "AddKey"), KyStyle::TimeAddKeyPixmap));
    // A bar button is as wide as its icon and the margin.
    EXPECT_EQ(kyChild<QWidget>(&pane, "AddKey")->minimumWidth(), 12 + 3);
}

TEST_F(KyTimeLineTest, FrameNumbersMarkTheEndsAndEveryLabelInterval)
{
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    const QFontMetrics metrics(KyStyle::textStyleOf(KyStyle::TextStyle::PlayRange, &strip).font);
    const auto at = [&metrics](int frame, int x) {
        return QString::number(frame) + QLatin1Char('@') + QString::number(x);
    };
    const auto centred = [&](int frame) {
        // 10 pixels a frame from frame 10, after the playhead's inset of 5.
        return at(frame, (frame - 10) * 10 - metrics.horizontalAdvance(QString::number(frame)) / 2 + 5);
    };
    const struct
    {
        int flags;
        QStringList texts;
    } cases[] = {
        {KyTimeLineMarks::EndNumbers, {at(10, 0), at(40, 310 - metrics.horizontalAdvance(QStringLiteral("40")))}},
        {KyTimeLineMarks::Numbers, {centred(15), centred(20), centred(25), centred(30), centred(35)}},
        {KyTimeLineMarks::Ticks, {}},
    };
    for (const auto& c : cases) {
        recorder->setStyleHint(KyStyle::PlayRangeFlags, c.flags);
        KyTextRecorder device(strip.size());
        strip.render(&device);
        EXPECT_EQ(device.texts(), c.texts) << c.flags;
    }
}

TEST_F(KyTimeLineTest, KeptFrameNumbersLookLikeNumbersDrawnAfresh)
{
    // The playhead at the range start stays clear of the numbers 15 to 35.
    kyScene->setTime(10 * kyStep);
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    const KyTextStyle plain = KyStyle::textStyleOf(KyStyle::TextStyle::PlayRange, &strip);
    KyTextStyle larger = plain;
    larger.font.setPixelSize(13);
    larger.color = QColor(200, 30, 60);
    // The strip painted at the scale: 1 copies kept pixels, 2 must draw the numbers' glyphs.
    const auto render = [this, &strip](int flags, int scale) {
        recorder->setStyleHint(KyStyle::PlayRangeFlags, flags);
        QImage image(strip.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        strip.render(&painter);
        return image;
    };
    // The numbers drawn as plain text, over the strip without them.
    const auto expected = [&](const KyTextStyle& text, int scale) {
        QImage image = render(0, scale);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setFont(text.font);
        painter.setPen(text.color);
        const QFontMetrics metrics(text.font);
        for (int frame = 15; frame <= 35; frame += 5) {
            const QString number = QString::number(frame);
            painter.drawText((frame - 10) * 10 - metrics.horizontalAdvance(number) / 2 + 5, metrics.ascent(), number);
        }
        return image;
    };
    // Twice in each font: laid out, then kept; the second font must replace the first one's
    // numbers. A scaled painter gets numbers as sharp as drawn text, not kept pixels enlarged.
    for (int scale : {1, 2}) {
        for (const KyTextStyle& text : {plain, plain, larger, larger, plain}) {
            recorder->setTextStyle(KyStyle::TextStyle::PlayRange, text);
            const QImage want = expected(text, scale);
            ASSERT_NE(want, render(0, scale)) << text.font.pixelSize();
            EXPECT_EQ(render(KyTimeLineMarks::Numbers, scale), want) << text.font.pixelSize() << " at " << scale;
        }
    }
}

TEST_F(KyTimeLineTest, PlayPauseShowsPlaybackAndStopsIt)
{
    KyTimePane pane;
    auto* button = kyChild<QAbstractButton>(&pane, "PlayPause");
    const auto shows = [button](KyStyle::CustomPixmap number) {
        const QImage expected = QApplication::style()->standardPixmap(QStyle::StandardPixmap(number)).toImage();
        return button->icon().pixmap(expected.size()).toImage().convertToFormat(expected.format()) == expected;
    };
    // Looping playback ends only when the button stops it, on the second frame it shows.
    kyScene->loopPlayback(true);
    kyScene->setPlayRange(kyFrames(10, 13));
    kyScene->setTime(10 * kyStep);
    int frames = 0;
    bool pauseShown = false;
    QObject context;
    QObject::connect(kyScene, &KyScene::timeChanged, &context, [&]() {
        if (++frames == 2) {
            pauseShown = shows(KyStyle::TimePausePixmap);
            button->click();
        }
    });
    // Should the button fail, the case still ends.
    QTimer::singleShot(10000, &context, []() { kyScene->pause(); });
    button->click();
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(pauseShown);
    EXPECT_FALSE(kyScene->isPlaying());
    EXPECT_TRUE(shows(KyStyle::TimePlayPixmap));
}

TEST_F(KyTimeLineTest, TickAndLabelIntervalsWidenAsFramesNarrow)
{
    // Over the play range 0 to 100, beside the playhead's 10 pixels; the tick width is 2.
    kyScene->setPlayRange(kyFrames(0, 100));
    const struct
    {
        int width;
        double pixelsPerFrame;
        int tick;
        int label;
    } cases[] = {{1010, 10.0, 1, 5}, {310, 3.0, 5, 10}, {160, 1.5, 10, 50}};
    for (const auto& c : cases) {
        KyPlayRangeWgt strip;
        strip.resize(c.width, 16);
        recorder->setStyleHint(KyStyle::PlayRangeFlags, KyTimeLineMarks::Ticks);
        const std::vector<KyDrawn> ticks = paint(&strip, KyStyle::PlayRangeTick);
        ASSERT_EQ(ticks.size(), size_t(2 + (100 - 1) / c.tick)) << c.width;
        for (size_t i = 2; i < ticks.size(); ++i) {
            const int frame = int(i - 1) * c.tick;
            EXPECT_EQ(ticks[i].rect, QRect(int(c.pixelsPerFrame * frame - 1 + 5), 0, 2, 16)) << c.width << ' ' << frame;
            EXPECT_EQ(ticks[i].flags,
                      unsigned(frame % c.label == 0 ? KyTimeLineMarks::MajorFlag : KyTimeLineMarks::MinorFlag))
                << c.width << ' ' << frame;
        }

        recorder->setStyleHint(KyStyle::PlayRangeFlags, KyTimeLineMarks::Numbers);
        const QFontMetrics metrics(KyStyle::textStyleOf(KyStyle::TextStyle::PlayRange, &strip).font);
        QStringList expected;
        for (int frame = c.label; frame < 100; frame += c.label) {
            const QString text = QString::number(frame);
            expected << text + QLatin1Char('@')
                    + QString::number(int(c.pixelsPerFrame * frame - metrics.horizontalAdvance(text) / 2 + 5));
        }
        KyTextRecorder device(strip.size());
        strip.render(&device);
        EXPECT_EQ(device.texts(), expected) << c.width;
    }
}

TEST_F(KyTimeLineTest, PlayheadOfTheLongestPlayRangeStaysInsideTheStrip)
{
    constexpr KyTime longest = std::numeric_limits<KyTime>::max();
    kyScene->setAnimRange(KyTimeRange(0, longest));
    kyScene->setPlayRange(KyTimeRange(0, longest));
    ASSERT_EQ(kyScene->getPlayRange(), KyTimeRange(0, longest));
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    const KyTime times[] = {0, 1, longest / 3, longest / 2, longest - 1, longest};
    for (KyTime t : times) {
        kyScene->setTime(t);
        const std::vector<KyDrawn> head = paint(&strip, KyStyle::PlayHead);
        ASSERT_EQ(head.size(), 1u);
        // The inset plus the time's share of the 300 pixels between the insets, less the inset.
        EXPECT_EQ(head[0].rect, QRect(int(qint64(t) * 300 / longest), 0, 10, 16)) << t;
    }
    // The tick rule keeps the marks of thirteen million frames within the strip's width.
    const std::vector<KyDrawn> ticks = paint(&strip, KyStyle::PlayRangeTick);
    EXPECT_GT(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 2u + 300u / 8u);
    for (const KyDrawn& tick : ticks) {
        EXPECT_GE(tick.rect.x(), 0);
        EXPECT_LE(tick.rect.right(), 310);
    }
}

TEST_F(KyTimeLineTest, KeysReachTheObjectAndItsModifiersOfEverySelectedNode)
{
    // A second node whose object holds a morph, and an int property on the object.
    auto* other = addNode(QStringLiteral("Holder"));
    auto* object = new KyObject();
    other->setObject(object);
    auto* morph = new KyMorph();
    morph->setName("Smile");
    object->addModifier(morph);
    auto* level = new KyIntProperty(QStringLiteral("Level"), true, false, 3);
    object->addProperty(level);
    morph->getValueChannel()->setValue(0.75f);
    level->setValue(4);
    node->getXPosControl()->setValue(2.5f);
    node->select(true);
    other->select(true);
    kyScene->setTime(12 * kyStep);
    kyUndoStack->clearAll();

    KyFloatProperty* channels[] = {node->getXPosControl(), other->getXPosControl(), morph->getValueChannel()};
    const auto keysAtNow = [&]() {
        int keys = 0;
        for (KyFloatProperty* channel : channels)
            keys += channel->getNumKeys(kyFrames(12, 12));
        return keys + static_cast<KyProperty*>(level)->getNumKeys(kyFrames(12, 12));
    };
    ASSERT_EQ(keysAtNow(), 0);
    KyTimeCommands::addKeys();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Add Keyframe"));
    EXPECT_EQ(keysAtNow(), 4);
    // Each key holds the value its property had.
    EXPECT_FLOAT_EQ(float(morph->getValueChannel()->getRawValue(12 * kyStep)), 0.75f);
    EXPECT_FLOAT_EQ(float(node->getXPosControl()->getRawValue(12 * kyStep)), 2.5f);
    EXPECT_EQ(level->getRawValue(12 * kyStep), 4);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(keysAtNow(), 0);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(keysAtNow(), 4);

    kyUndoStack->clearAll();
    KyTimeCommands::deleteKeys();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(keysAtNow(), 0);

    // The morph's keys at frames 5 and 20 steer both skips from frame 12.
    morph->getValueChannel()->setValue(5 * kyStep, 0.1f);
    morph->getValueChannel()->setValue(20 * kyStep, 0.9f);
    kyScene->setPlayRange(kyFrames(0, 40));
    const struct
    {
        void (*command)();
        int from;
        int to;
        bool undoStep;
    } skips[] = {
        {&KyTimeCommands::skipToPrevKey, 12, 5, true},
        {&KyTimeCommands::skipToPrevKey, 5, 0, true},
        {&KyTimeCommands::skipToPrevKey, 0, 0, false},
        {&KyTimeCommands::skipToNextKey, 12, 20, false},
    };
    for (const auto& s : skips) {
        kyScene->setTime(s.from * kyStep);
        kyUndoStack->clearAll();
        s.command();
        EXPECT_EQ(kyScene->getTime(), s.to * kyStep) << s.from;
        EXPECT_EQ(undoSteps(), s.undoStep ? 1 : 0) << s.from;
        if (s.undoStep)
            EXPECT_EQ(undoCaption(), QStringLiteral("Skip to Previous Keyframe"));
    }
}

TEST_F(KyTimeLineTest, ScrubbingARealSoundTrackKeepsTheTimeInThePlayRange)
{
    // Three seconds of mono 16-bit sound at 44100 Hz from the independent writer.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("three.wav"));
    QString error;
    ASSERT_TRUE(KyTestMedia::writeWav(path, 3.0, 44100, 1, 2, &error)) << error.toStdString();
    auto* clip = new KyWinAudioClip;
    ASSERT_EQ(clip->openFile(path), 0u);
    EXPECT_EQ(clip->getLength(), 14400);
    // The sound starts at frame 12 of the play range 10 to 40 and runs 90 frames, past its end.
    kyScene->setAudio(clip, 12);

    const KyMessageCatcher messages(true);
    KyPlayRangeWgt strip;
    strip.resize(310, 16);
    paint(&strip, KyStyle::PlayHead);
    const auto inRange = [] {
        const KyTime t = kyScene->getTime();
        return t >= 10 * kyStep && t <= 40 * kyStep;
    };
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(kyScene->getTime(), 10 * kyStep);
    EXPECT_EQ(clip->getCurrentPosition(), 0);
    // Forward over the sound in small steps, a pause long enough to stop it, past the strip's end,
    // then back over the start.
    for (int x = 10; x <= 400; x += 15) {
        QTest::qWait(12);
        QTest::mouseMove(&strip, QPoint(x, 8));
        EXPECT_TRUE(inRange()) << x;
    }
    QTest::qWait(250);
    for (int x = 400; x >= -40; x -= 40) {
        QTest::mouseMove(&strip, QPoint(x, 8));
        EXPECT_TRUE(inRange()) << x;
    }
    EXPECT_EQ(kyScene->getTime(), 10 * kyStep);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(-40, 8));
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(inRange());

    if (!kyTestHasAudioOutput()) {
        EXPECT_TRUE(messages.hasWarning(QStringLiteral("No audio output device: playback of \"%1\" is skipped").arg(path)))
            << messages.warnings().join(QLatin1Char('\n')).toStdString();
    }
    kyScene->setAudio(nullptr);
}

TEST_F(KyTimeLineTest, ViewsTakeTheirMinimumSizesAndRowsFromTheStyleMetrics)
{
    recorder->setPixelMetric(KyStyle::GeneralMargin, 4);
    recorder->setPixelMetric(KyStyle::ButtonHeight, 20);
    recorder->setPixelMetric(KyStyle::PlayRangeThickness, 16);
    recorder->setPixelMetric(KyStyle::AnimRangeThickness, 12);
    KyTimePane pane;
    // The simple view: the play strip and one row of buttons.
    EXPECT_FALSE(pane.isAdvancedView());
    EXPECT_EQ(pane.minimumSize(), QSize(208, 48));
    const int simpleBar = kyChild<QWidget>(&pane, "TimelineButtonBar")->minimumWidth();

    pane.setAdvancedView(true);
    pane.show();
    QWidget* bar = kyChild<QWidget>(&pane, "TimelineButtonBar");
    // Eight more buttons and their separators widen the bar.
    EXPECT_GT(bar->minimumWidth(), simpleBar);
    const struct
    {
        int width;
        int height;
        int fieldsY;
        QSize minimum;
        int left;
        int right;
    } cases[] = {
        {799, 120, 40, QSize(470, 88), 0, 799},
        {800, 100, 76, QSize(470, 64), 224, 620},
        {800, 80, 56, QSize(208, 64), 224, 620},
    };
    for (const auto& c : cases) {
        pane.resize(c.width, c.height);
        const QString what = QStringLiteral("%1x%2").arg(c.width).arg(c.height);
        for (const char* field : {"TotalFrames", "PlayStart", "PlayEnd", "FPS", "CurrentFrame"})
            EXPECT_EQ(kyChild<QWidget>(&pane, field)->y(), c.fieldsY) << field << ' ' << what.toStdString();
        EXPECT_EQ(pane.minimumSize(), c.minimum) << what.toStdString();
        EXPECT_EQ(bar->x(), c.left + (c.right - c.left) / 2 - bar->minimumWidth() / 2) << what.toStdString();
        EXPECT_EQ(bar->y(), c.height - bar->minimumHeight()) << what.toStdString();
    }
}
