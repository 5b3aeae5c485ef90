// The viewport manager on a platform without OpenGL: the frames are made and placed all the same,
// and the log says that their views have no OpenGL.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

TEST(KyViewportOffscreen, FramesAreMadeWithoutOpenGLAndTheLogSaysSo)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([]() {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QWidget host;
        host.resize(400, 300);
        auto* mgr = new KyViewportMgr(&host);
        mgr->setGeometry(0, 0, 400, 300);
        mgr->setLayout(KyViewportMgr::FOUR_PANE);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(mgr->getViewport(i), nullptr) << i;
        EXPECT_EQ(mgr->getViewport(3)->geometry(), QRect(204, 154, 196, 146));
        kyApp->flushLogBuffer();
        const QString log = KyAppTest::readLog();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(log.contains(QStringLiteral("Unable to create a valid OpenGL viewport for view%1!").arg(i))) << i;
            EXPECT_FALSE(log.contains(QStringLiteral("Successfully created OpenGL viewport for view%1.").arg(i))) << i;
        }
    }));
}
