// The time line seen from outside: real drags by xdotool over the strips of a time pane in a core
// with an interface, on a virtual X server of the case's own, so that a drag's viewport
// manipulation reaches the main window's viewport manager.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "interface/kyanimrangewgt.h"
#include "interface/kymainwindow.h"
#include "interface/kyplayrangewgt.h"
#include "interface/kytimepane.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr KyTime kyDragStep = 160;

KyTimeRange kyDragFrames(int first, int last)
{
    return KyTimeRange(first * kyDragStep, last * kyDragStep);
}

// Runs body in a core with an interface, with a time pane in a test window of its own over the
// animation range 0 to 100 and the given play range; seen collects the viewport manager's
// manipulation signals as "started" and "finished".
void kyRunWithTimePane(bool advanced, const KyTimeRange& play,
                       const std::function<void(KyTimePane& pane, KyViewportMgr& viewports, const QStringList& seen)>& body)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyViewportMgr* viewports = core->getInterface()->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        QStringList seen;
        QObject::connect(viewports, &KyViewportMgr::manipStarted, viewports, [&]() { seen << QStringLiteral("started"); });
        QObject::connect(viewports, &KyViewportMgr::manipFinished, viewports, [&]() { seen << QStringLiteral("finished"); });
        kyScene->setTimeStep(kyDragStep);
        kyScene->setAnimRange(kyDragFrames(0, 100));
        kyScene->setPlayRange(play);
        kyScene->setTime(play.start);

        auto pane = std::make_unique<KyTimePane>();
        pane->setAdvancedView(advanced);
        pane->setGeometry(200, 200, 640, 160);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        body(*pane, *viewports, seen);
    }));
}

// Where frame k's tick stands on the strip, on the screen: the strip's inset plus k frames of
// frames over its width.
QPoint kyTickOnScreen(QWidget* strip, int extent, int frames, int frame)
{
    const double perFrame = double(strip->width() - extent) / double(frames);
    return strip->mapToGlobal(QPoint(extent / 2 + int(perFrame * frame + 0.5), strip->height() / 2));
}

TEST(KyTimeLineDrag, APointerDragFromOneTickToAnotherSetsThatFrameInOneManipulation)
{
    kyRunWithTimePane(false, kyDragFrames(0, 30), [](KyTimePane& pane, KyViewportMgr& viewports, const QStringList& seen) {
        auto* strip = pane.findChild<KyPlayRangeWgt*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return strip->width() > 100; }, 5000));
        const int extent = KyStyle::metric(KyStyle::PlayHeadExtent, strip);
        ASSERT_TRUE(kyDragWithPointer(kyTickOnScreen(strip, extent, 30, 10), kyTickOnScreen(strip, extent, 30, 20)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return seen.size() == 2; }, 5000)) << seen.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(kyScene->getTime(), 20 * kyDragStep) << kyScene->getTime() / kyDragStep;
        EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "started,finished");
        EXPECT_FALSE(viewports.isManipulation());
    });
}

TEST(KyTimeLineDrag, APointerDragFromBetweenTheMarkersOpensNoManipulationAndADragOfAMarkerOne)
{
    kyRunWithTimePane(true, kyDragFrames(20, 60), [](KyTimePane& pane, KyViewportMgr& viewports, const QStringList& seen) {
        auto* strip = pane.findChild<KyAnimRangeWgt*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return strip->isVisible() && strip->width() > 100; }, 5000));
        const int extent = KyStyle::metric(KyStyle::AnimRangeMarkerExtent, strip);
        const auto tick = [&](int frame) { return kyTickOnScreen(strip, extent, 100, frame); };

        // From frame 40, between the markers at 20 and 60, over the start marker's place to frame 10.
        ASSERT_TRUE(kyDragWithPointer(tick(40), tick(10)));
        KyAppTest::waitFor([]() { return false; }, 500);
        EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "");
        EXPECT_FALSE(viewports.isManipulation());
        EXPECT_EQ(kyScene->getPlayRange(), kyDragFrames(20, 60));

        // The same pointer on the start marker does drag it, in one manipulation.
        ASSERT_TRUE(kyDragWithPointer(tick(20), tick(30)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return seen.size() == 2; }, 5000)) << seen.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "started,finished");
        EXPECT_EQ(kyScene->getPlayRange(), kyDragFrames(30, 60));
        EXPECT_FALSE(viewports.isManipulation());
    });
}

} // namespace
