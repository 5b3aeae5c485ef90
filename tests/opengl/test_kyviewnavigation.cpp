// The view's camera navigation seen from outside: real pointer, key and wheel events from xdotool
// on a virtual X server of each case's own. A Ctrl+Alt drag orbits with the pointer hidden and held,
// and gives it back where it was; another button during it changes nothing, while the release of
// its button or a key ends it; a right press with the keys pans where a plain right click opens the
// menu; and the wheel's turns form one zoom, one undo step a second after the last of them.
#include "kyviewtooltest.h"

#include "../interface/kyxdotool.h"

#include "kyprivatexserver.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace KyViewToolTest;

namespace {

bool kyXdo(const QStringList& arguments)
{
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    QTest::qWait(30);
    return ok;
}

struct KyNavigation
{
    KyViewParts& p;
    KyMoveWatch watch;
    QPoint anchor;

    explicit KyNavigation(KyViewParts& parts)
        : p(parts)
        , watch(parts.view)
    {
        const QRect r = kyApp->getInterface()->rect();
        anchor = QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    }
    void moveTo(QPoint global)
    {
        ASSERT_TRUE(kyXdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return watch.last == global; }, 5000));
    }
    // The pointer hidden and held at the anchor, the view having seen it there.
    bool held()
    {
        return KyAppTest::waitFor([&]() { return kyPointerLocation() == anchor && watch.last == anchor; }, 5000)
               && p.view->cursor().shape() == Qt::BlankCursor;
    }
    void moveBy(int dx)
    {
        ASSERT_TRUE(kyXdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx),
                           QStringLiteral("0")}));
    }
    // The camera's turn about the upright through the origin since the start.
    float orbit() const
    {
        const KyVec3 at = p.camera->getLocalPos();
        return std::atan2(at.x, at.z);
    }
};

void kyRunOnOwnDisplay(const std::function<void(KyViewParts&, KyNavigation&)>& body)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    run([&](KyViewParts& p) {
        p.host->move(100, 80);
        p.host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.host));
        addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 30, Qt::red);
        activate(p.mgr, "KyPickTool");
        p.view->repaint();
        KyNavigation nav(p);
        body(p, nav);
    });
}

} // namespace

TEST(KyViewNavigation, ACtrlAltDragOrbitsWithThePointerHiddenAndGivesItBackWhereItWas)
{
    kyRunOnOwnDisplay([](KyViewParts& p, KyNavigation& nav) {
        const QPoint press = p.view->mapToGlobal(QPoint(60, 50));
        nav.moveTo(press);
        const Qt::CursorShape before = p.view->cursor().shape();
        kyUndoStack->clearAll();
        ASSERT_TRUE(kyXdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(nav.held()) << kyPointerLocation().x() << "," << kyPointerLocation().y();
        nav.moveBy(100);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return std::abs(std::abs(nav.orbit()) - 0.2f) < 0.005f; }, 5000))
            << nav.orbit();
        EXPECT_EQ(p.view->cursor().shape(), Qt::BlankCursor);
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000))
            << kyPointerLocation().x() << "," << kyPointerLocation().y();
        EXPECT_EQ(p.view->cursor().shape(), before);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Orbit Camera"));
    });
}

TEST(KyViewNavigation, OnlyItsOwnButtonOrAKeyEndsANavigation)
{
    kyRunOnOwnDisplay([](KyViewParts& p, KyNavigation& nav) {
        const QPoint press = p.view->mapToGlobal(QPoint(60, 50));
        nav.moveTo(press);
        ASSERT_TRUE(kyXdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(nav.held());
        nav.moveBy(50);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return std::abs(std::abs(nav.orbit()) - 0.1f) < 0.005f; }, 5000));
        ASSERT_TRUE(nav.held());
        // The right button pressed and let go in the middle belongs to the same move.
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("3")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("3")}));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(nav.held());
        nav.moveBy(50);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return std::abs(std::abs(nav.orbit()) - 0.2f) < 0.005f; }, 5000))
            << nav.orbit();
        // The left button's release ends it: moves no longer turn the camera.
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000));
        const float ended = nav.orbit();
        nav.moveBy(40);
        QTest::qWait(200);
        EXPECT_EQ(nav.orbit(), ended);
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));

        // So does letting go of a key, while the button is still held.
        nav.moveTo(press);
        ASSERT_TRUE(kyXdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(nav.held());
        nav.moveBy(50);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return std::abs(nav.orbit() - ended) > 0.05f; }, 5000));
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("alt")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000));
        EXPECT_NE(p.view->cursor().shape(), Qt::BlankCursor);
        const float afterKey = nav.orbit();
        nav.moveBy(40);
        QTest::qWait(200);
        EXPECT_EQ(nav.orbit(), afterKey);
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    });
}

TEST(KyViewNavigation, ARightPressWithTheKeysPansWhereAPlainRightClickOpensTheMenu)
{
    kyRunOnOwnDisplay([](KyViewParts& p, KyNavigation& nav) {
        int menus = 0;
        QObject::connect(p.view, &Ky3DViewport::contextMenuAboutToShow, p.view, [&](KyMenu*, const QPoint&) { ++menus; });
        const QPoint press = p.view->mapToGlobal(QPoint(40, 40));
        nav.moveTo(press);
        const KyVec3 start = p.camera->getLocalPos();
        const KyQuat turn = p.camera->getLocalRot();
        ASSERT_TRUE(kyXdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("3")}));
        ASSERT_TRUE(nav.held());
        nav.moveBy(30);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return std::abs(p.camera->getLocalPos().x - (start.x - 3.0f)) < 1e-3f; }, 5000))
            << p.camera->getLocalPos().x;
        EXPECT_EQ(p.camera->getLocalRot(), turn);
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("3")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
        QTest::qWait(200);
        EXPECT_EQ(menus, 0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // A right click that no tool takes opens the view's menu. It runs until it closes, so the
        // key that closes it is sent from inside its run.
        nav.moveTo(press);
        bool shown = false;
        QTimer::singleShot(500, [&shown]() {
            shown = QApplication::activePopupWidget() != nullptr;
            kyXdo({QStringLiteral("key"), QStringLiteral("Escape")});
        });
        ASSERT_TRUE(kyXdo({QStringLiteral("click"), QStringLiteral("3")}));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return menus == 1 && QApplication::activePopupWidget() == nullptr; }, 5000));
        EXPECT_TRUE(shown);
    });
}

TEST(KyViewNavigation, ABurstOfWheelTurnsIsOneZoomClosedASecondAfterTheLast)
{
    kyRunOnOwnDisplay([](KyViewParts& p, KyNavigation& nav) {
        nav.moveTo(p.view->mapToGlobal(QPoint(100, 100)));
        kyUndoStack->clearAll();
        const float z = p.camera->getLocalPos().z;
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(kyXdo({QStringLiteral("click"), QStringLiteral("4")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return p.camera->getLocalPos().z != z; }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << "the zoom is still open";
        ASSERT_TRUE(kyXdo({QStringLiteral("click"), QStringLiteral("4")}));
        QTest::qWait(600);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << "the last turn kept it open";
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == 1; }, 3000));
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Zoom Camera"));
        // Along the line of sight only.
        EXPECT_EQ(p.camera->getLocalPos().x, 0.0f);
        EXPECT_EQ(p.camera->getLocalPos().y, 0.0f);

        // The wheel during a mouse navigation changes nothing.
        const QPoint press = p.view->mapToGlobal(QPoint(60, 50));
        nav.moveTo(press);
        ASSERT_TRUE(kyXdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(nav.held());
        nav.moveBy(50);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return std::abs(nav.orbit()) > 0.05f; }, 5000));
        ASSERT_TRUE(nav.held());
        const KyVec3 orbiting = p.camera->getLocalPos();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(kyXdo({QStringLiteral("click"), QStringLiteral("4")}));
        QTest::qWait(300);
        EXPECT_EQ(p.camera->getLocalPos(), orbiting);
        ASSERT_TRUE(kyXdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(kyXdo({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
        QTest::qWait(1300);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Orbit Camera"));
    });
}
