// The time line seen from outside: a real drag by xdotool over the play strip of a time pane in a
// core with an interface, on a virtual X server of the case's own, so that the drag's viewport
// manipulation reaches the main window's viewport manager.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kyplayrangewgt.h"
#include "interface/kytimepane.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr KyTime kyDragStep = 160;

TEST(KyTimeLineDrag, APointerDragFromOneTickToAnotherSetsThatFrameInOneManipulation)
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
        kyScene->setAnimRange(KyTimeRange(0, 100 * kyDragStep));
        kyScene->setPlayRange(KyTimeRange(0, 30 * kyDragStep));
        kyScene->setTime(0);

        // A test window of its own holds the time pane.
        auto pane = std::make_unique<KyTimePane>();
        pane->setGeometry(200, 200, 640, 120);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        auto* strip = pane->findChild<KyPlayRangeWgt*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return strip->width() > 100; }, 5000));
        // Frame k's tick stands at the playhead's inset plus k frames.
        const int extent = KyStyle::metric(KyStyle::PlayHeadExtent, strip);
        const double perFrame = double(strip->width() - extent) / 30.0;
        const auto tick = [&](int frame) {
            return strip->mapToGlobal(QPoint(extent / 2 + int(perFrame * frame + 0.5), strip->height() / 2));
        };
        ASSERT_TRUE(kyDragWithPointer(tick(10), tick(20)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return seen.size() == 2; }, 5000)) << seen.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(kyScene->getTime(), 20 * kyDragStep) << kyScene->getTime() / kyDragStep;
        EXPECT_EQ(seen, QStringList({QStringLiteral("started"), QStringLiteral("finished")}));
        EXPECT_FALSE(viewports->isManipulation());
    }));
}

} // namespace
