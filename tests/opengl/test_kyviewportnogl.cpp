// The viewport manager on a platform without OpenGL: the frames are made all the same, and the log
// says that no view could draw. An application with an interface refuses to start there, so the
// manager is made in a core without one, in a host widget of its own.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

TEST(KyViewportNoGL, TheFramesAreMadeAndTheLogSaysTheViewsCannotDraw)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.run([]() {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        ASSERT_EQ(KyOpenGL::getShareContext(), nullptr);
        QWidget host;
        host.resize(400, 300);
        auto* mgr = new KyViewportMgr(&host);
        mgr->setGeometry(0, 0, 400, 300);
        host.show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return host.isVisible(); }));

        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(mgr->getViewport(i), nullptr) << i;
            EXPECT_NE(mgr->getViewport(i)->get3DViewport(), nullptr) << i;
        }
        EXPECT_TRUE(mgr->getViewport(0)->isVisible());
        EXPECT_EQ(mgr->getViewport(0)->geometry(), QRect(0, 0, 400, 300));
        mgr->setLayout(KyViewportMgr::FOUR_PANE);
        EXPECT_EQ(mgr->getNumVisibleViewports(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(mgr->getViewport(i)->isVisible()) << i;

        kyApp->flushLogBuffer();
        const QString log = KyAppTest::readLog();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(log.contains(QStringLiteral("Unable to create a valid OpenGL viewport for view%1!").arg(i))) << i;
            EXPECT_FALSE(log.contains(QStringLiteral("Successfully created OpenGL viewport for view%1.").arg(i))) << i;
        }
        // A view that cannot draw gives no picture, and asking for one is harmless.
        EXPECT_TRUE(mgr->getViewport(0)->get3DViewport()->captureImage().isNull());
    }));
}
