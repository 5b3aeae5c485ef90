// The Kinetrope tool in a real view on the virtual X server: a figure dragged with mouse events
// sent to the view, its undo step and finished edit, the right button taking it back, the timer
// that keeps pulling toward a resting pointer and lets real pointer motion go first, pins by key
// and double click, the gizmo key, the gizmo's colours in the picking pass and the drag's colours,
// and figures and drags that would blow the physics up.
#include "kyeasyposedata.h"
#include "epbodydata.h"
#include "kyeasyposemodel.h"
#include "kyeasyposingtool.h"

#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kyviewtooltest.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kypickstyle.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyintproperty.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace KyViewToolTest;

namespace {

const KyTClassFactory<KyEasyPosingTool> kyToolFactory(KyGUID::fromString(QStringLiteral("75EA195C-8BB1-4b3d-86C5-E9279E293717")));

// An arm reaching right from a chest, boxes on every bone, near the view's centre.
struct KyArm
{
    KySkeleton* figure = nullptr;
    KyBone* chest = nullptr;
    KyBone* upper = nullptr;
    KyBone* lower = nullptr;
    KyBone* hand = nullptr;
};

// A bone that counts the edits finished on it: the tool finishes one on the dragged bone when a
// drag that moved ends.
class KyFinishCountingBone : public KyBone
{
public:
    int finished = 0;
    void finishEdit() override
    {
        ++finished;
        KyBone::finishEdit();
    }
};

KyBone* kyArmBone(const char* name, KyNode* parent, const KyVec3& origin, const KyVec3& end, const QColor& colour)
{
    auto* bone = new KyFinishCountingBone;
    bone->setObjectName(QLatin1String(name));
    bone->setLabel(QLatin1String(name));
    parent->addNodeChild(bone);
    EXPECT_TRUE(kyScene->addNode(bone));
    bone->setOrigin(origin);
    bone->setEndPoint(end);
    giveBox(bone, (origin + end) * 0.5f, 8.0f, colour);
    return bone;
}

KyArm kyAddArm()
{
    KyArm arm;
    arm.figure = new KySkeleton;
    arm.figure->setLabel(QStringLiteral("Figure"));
    EXPECT_TRUE(kyScene->addNode(arm.figure));
    // Grey boxes, so that the pins' pure colours stand apart from them.
    arm.chest = kyArmBone("chest", arm.figure, KyVec3(-60, -40, 0), KyVec3(-60, 20, 0), Qt::gray);
    arm.upper = kyArmBone("rShldr", arm.chest, KyVec3(-60, 20, 0), KyVec3(-10, 20, 0), Qt::darkGray);
    arm.lower = kyArmBone("rForeArm", arm.upper, KyVec3(-10, 20, 0), KyVec3(40, 20, 0), Qt::gray);
    arm.hand = kyArmBone("rHand", arm.lower, KyVec3(40, 20, 0), KyVec3(60, 20, 0), Qt::lightGray);
    return arm;
}

KyEasyPosingTool* kyActivateTool(KyViewParts& p)
{
    activate(p.mgr, "KyEasyPosingTool");
    auto* tool = qobject_cast<KyEasyPosingTool*>(p.mgr->getActiveTool());
    EXPECT_NE(tool, nullptr);
    return tool;
}

void kyKey(Ky3DViewport* view, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

// The pointer comes over the point first, as a hand on the mouse does, so that the bone under
// it is highlighted before the press.
void kyPressOn(Ky3DViewport* view, QPoint at)
{
    move(view, at, Qt::NoButton);
    press(view, at);
}

// The tool active over an arm in the drawn view, and the point of the view on the bone.
struct KyArmView
{
    KyArm arm;
    KyEasyPosingTool* tool = nullptr;
    QPoint on;
};

KyArmView kyArmView(KyViewParts& p, KyBone* KyArm::*bone)
{
    KyArmView v;
    v.arm = kyAddArm();
    v.tool = kyActivateTool(p);
    p.view->repaint();
    v.on = pointOn(p.view, v.arm.*bone);
    EXPECT_NE(v.on, QPoint(-1, -1));
    return v;
}

// The pixels of the view's picture near a point of the world (up to 24 pixels up and to the left,
// where a pin's head lies) of exactly that colour, give or take 2 in each part.
// With no point, the whole picture.
int kyPixelsNear(Ky3DViewport* view, const KyVec3* point, const QColor& colour)
{
    view->repaint();
    const QImage picture = view->grabFramebuffer();
    const QPointF at = point ? project(view, *point) : QPointF();
    const QRect area = point ? QRect(int(at.x()) - 24, int(at.y()) - 24, 27, 27) : picture.rect();
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!picture.valid(x, y))
                continue;
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2
                && std::abs(c.blue() - colour.blue()) <= 2)
                ++found;
        }
    }
    return found;
}

// At each timeout of the drag's timer, whether a pointer move reached the application since the one
// before and whether the tool ran a tick then. The tool's own watch on the input is installed at the
// press, before this one, so this one sees every event first.
class KyTickWatch : public QObject
{
public:
    struct Tick
    {
        bool afterInput = false;
        bool ran = false;
        int inputsBefore = 0;
    };

    KyTickWatch(KyEasyPosingTool* tool, QTimer* timer)
        : steps(tool->getTimerSteps())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this, tool]() {
            const int now = tool->getTimerSteps();
            ticks.append({input, now != steps, inputs});
            steps = now;
            input = false;
        });
    }
    ~KyTickWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Tick> ticks;
    int inputs = 0;

protected:
    // While it watches, the pointer only moves.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            input = true;
            ++inputs;
        }
        return false;
    }

private:
    int steps = 0;
    bool input = false;
};

// The tool's own picking pass, drawn as the view draws its pick picture (into a frame buffer of
// its own without multisampling, blending, dithering or lighting, through the view's camera) and
// read back: the view's points by the red of the part drawn there, and the number of points drawn
// in any other colour than a tool handle's (green 0, blue 128, red 6 to 12).
struct KyToolPickPass
{
    QMap<int, QList<QPoint>> parts;
    int strays = 0;
};

KyToolPickPass kyToolPickPass(Ky3DViewport* view, KyViewTool* tool)
{
    KyToolPickPass pass;
    const qreal ratio = view->devicePixelRatioF();
    const int W = int(view->width() * ratio);
    const int H = int(view->height() * ratio);
    if (!view->makeCurrent()) {
        ADD_FAILURE() << "no context";
        return pass;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setSamples(0);
    QOpenGLFramebufferObject target(W, H, format);
    if (!gl || !target.bind()) {
        ADD_FAILURE() << "no frame buffer";
        return pass;
    }
    gl->glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (GLenum capability : {GL_MULTISAMPLE, GL_BLEND, GL_DITHER, GL_LIGHTING, GL_TEXTURE_2D, GL_FOG})
        gl->glDisable(capability);
    gl->glViewport(0, 0, W, H);
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(view->setUpCameraGL());
    auto* style = new KyPickStyle(KyDrawStyle::PICK_NODES);
    style->ref();
    tool->draw(*style, view);
    style->unref();
    gl->glFinish();
    std::vector<unsigned char> rgba(size_t(W) * size_t(H) * 4);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl->glPopAttrib();
    target.release();
    for (int y = 0; y < view->height(); ++y) {
        for (int x = 0; x < view->width(); ++x) {
            // The bottom row comes first.
            const unsigned char* c = &rgba[(size_t(H - 1 - int(y * ratio)) * size_t(W) + size_t(x * ratio)) * 4];
            if (c[0] == 0 && c[1] == 0 && c[2] == 0)
                continue;
            if (c[0] < 6 || c[0] > 12 || c[1] != 0 || c[2] != 128)
                ++pass.strays;
            else
                pass.parts[c[0]].append(QPoint(x, y));
        }
    }
    return pass;
}

// The paint events a widget receives.
class KyPaintCount : public QObject
{
public:
    explicit KyPaintCount(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~KyPaintCount() override { m_widget->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    QWidget* m_widget;
};

void kyRegisterTool()
{
    if (!KyViewportMgr::getClasses().contains(&kyToolFactory))
        KyViewportMgr::addClass(&kyToolFactory);
}

} // namespace

TEST(KyEasyPosingTool, ADragIsOneUndoStepAndAReleaseWithoutAMoveIsNone)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        ASSERT_NE(v.on, QPoint(-1, -1));
        KyArm& arm = v.arm;
        KyEasyPosingTool* tool = v.tool;
        QPoint onHand = v.on;
        auto* counted = static_cast<KyFinishCountingBone*>(arm.hand);
        kyUndoStack->clearAll();

        kyPressOn(p.view, onHand);
        EXPECT_EQ(kyScene->getPrimarySelection(), arm.hand) << "the press picks the bone";
        EXPECT_TRUE(tool->isDraggingFigure());
        release(p.view, onHand);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << "no move: no undo step";
        EXPECT_EQ(counted->finished, 0) << "no move: no edit finished";
        EXPECT_FALSE(tool->isDraggingFigure());

        const KyVec3 before = arm.hand->getWSPos();
        const KyVec3 chestBefore = arm.chest->getWSPos();
        kyPressOn(p.view, onHand);
        for (int i = 1; i <= 10; ++i)
            move(p.view, onHand + QPoint(-3 * i, -4 * i));
        release(p.view, onHand + QPoint(-30, -40));
        EXPECT_GT((arm.hand->getWSPos() - before).length(), 5.0f) << "the hand followed the pointer";
        EXPECT_LT((arm.chest->getWSPos() - chestBefore).length(), 0.01f) << "the root held";
        EXPECT_EQ(counted->finished, 1) << "the drag finished its edit once";
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Kinetrope"));
        kyUndoStack->undo();
        EXPECT_LT((arm.hand->getWSPos() - before).length(), 0.01f);
    });
}

TEST(KyEasyPosingTool, GizmoTwoPullsTowardTheTargetTakenInTheParentsFrame)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        KyEasyPosingTool* tool = v.tool;
        ASSERT_TRUE(tool && v.on != QPoint(-1, -1));
        // The pointer never leaves the press point, so the world target is the handle itself:
        // gizmo 0 has nothing to pull toward, while gizmo 2 reads it as a point of the forearm's
        // frame and pulls toward the forearm's body carried by that offset.
        const struct {
            int gizmo;
            bool moves;
        } cases[] = {{0, false}, {2, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.gizmo);
            kyUndoStack->clearAll();
            tool->setGizmo(c.gizmo);
            p.view->repaint();
            const KyVec3 before = v.arm.hand->getWSPos();
            kyPressOn(p.view, v.on);
            ASSERT_TRUE(tool->isDraggingFigure());
            KyEasyPoseModel& model = tool->getModel();
            const int hand = model.findRecord(v.arm.hand);
            const int lower = model.findRecord(v.arm.lower);
            ASSERT_GE(hand, 0);
            ASSERT_EQ(model.getRecord(hand).parent, lower);
            const KyVec3 handle = model.handlePoint(hand, tool->getDragPosition());
            const dReal* at = dBodyGetPosition(model.getRecord(lower).body);
            const KyQuat turn = KyEasyPoseModel::fromOde(dBodyGetQuaternion(model.getRecord(lower).body));
            const KyVec3 target = KyVec3(float(at[0]), float(at[1]), float(at[2]))
                                  + turn.multVec(v.arm.lower->getWSScale() * handle);
            ASSERT_GT((target - handle).length(), 10.0f) << "the two readings of the target lie apart";
            for (int i = 0; i < 3; ++i)
                move(p.view, v.on);
            const KyVec3 handleAfter = model.handlePoint(hand, tool->getDragPosition());
            release(p.view, v.on);
            const KyVec3 moved = handleAfter - handle;
            if (c.moves) {
                ASSERT_GT(moved.length(), 1.0f);
                const KyVec3 toward = target - handle;
                EXPECT_GT(moved.dot(toward) / (moved.length() * toward.length()), 0.7f)
                    << moved.x << ' ' << moved.y << ' ' << moved.z;
                EXPECT_LT((handleAfter - target).length(), (handle - target).length());
                ASSERT_EQ(kyUndoStack->getNumUndoItems(), 1);
                kyUndoStack->undo();
            } else {
                EXPECT_LT(moved.length(), 0.1f);
            }
            EXPECT_LT((v.arm.hand->getWSPos() - before).length(), 0.01f);
        }
        tool->setGizmo(0);
    });
}

TEST(KyEasyPosingTool, ARightPressDuringADragPutsTheFigureBackAndASecondHoldWarns)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        ASSERT_NE(v.on, QPoint(-1, -1));
        KyArm& arm = v.arm;
        KyEasyPosingTool* tool = v.tool;
        QPoint onHand = v.on;
        kyUndoStack->clearAll();
        const KyVec3 before = arm.hand->getWSPos();
        kyPressOn(p.view, onHand);
        for (int i = 1; i <= 8; ++i)
            move(p.view, onHand + QPoint(-4 * i, -4 * i));
        ASSERT_GT((arm.hand->getWSPos() - before).length(), 3.0f);
        press(p.view, onHand + QPoint(-32, -32), Qt::RightButton);
        EXPECT_LT((arm.hand->getWSPos() - before).length(), 0.01f) << "the cancelled hold restored it";
        release(p.view, onHand + QPoint(-32, -32), Qt::RightButton);
        release(p.view, onHand + QPoint(-32, -32));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);

        p.view->repaint();
        kyPressOn(p.view, onHand);
        move(p.view, onHand + QPoint(-10, -10));
        {
            KyMessageCatcher catcher;
            press(p.view, onHand + QPoint(-10, -10));
            move(p.view, onHand + QPoint(-20, -20));
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Undo Stack hold already started in KyEasyPosingTool::mousePress()!")))
                << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        }
        release(p.view, onHand + QPoint(-20, -20));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        (void)tool;
    });
}

TEST(KyEasyPosingTool, TheTimerPullsTowardARestingPointerUntilItIsClose)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        ASSERT_NE(v.on, QPoint(-1, -1));
        KyArm& arm = v.arm;
        KyEasyPosingTool* tool = v.tool;
        QPoint onHand = v.on;
        const float defaultStep = tool->getStepSize();
        tool->setDragPosition(1);
        tool->setStepSize(0.02f);
        kyPressOn(p.view, onHand);
        // The pointer moves the target in the plane through the handle that faces the camera.
        KyEasyPoseModel& model = tool->getModel();
        const int handRecord = model.findRecord(arm.hand);
        ASSERT_GE(handRecord, 0);
        const KyVec3 handle = model.handlePoint(handRecord, tool->getDragPosition());
        const QPointF at = project(p.view, handle);
        const QPointF perX = project(p.view, handle + KyVec3(1.0f, 0.0f, 0.0f)) - at;
        const QPointF perY = project(p.view, handle + KyVec3(0.0f, 1.0f, 0.0f)) - at;
        ASSERT_TRUE(std::abs(perX.x()) > 0.1 && std::abs(perY.y()) > 0.1);
        const KyVec3 target = handle + KyVec3(float(-40.0 / perX.x()), float(-50.0 / perY.y()), 0.0f);
        move(p.view, onHand + QPoint(-40, -50));
        EXPECT_TRUE(tool->isTimerRunning()) << "one event leaves the hand far behind";
        EXPECT_GT((model.handlePoint(handRecord, tool->getDragPosition()) - target).length(), 2.0f);
        const KyVec3 afterMove = arm.hand->getWSPos();
        // The small step was for the look above. The pull goes on at the tool's default step, which
        // converges in some fifteen ticks instead of hundreds: each tick renders the view, and on a
        // loaded machine with a software renderer a tick takes several times its interval.
        tool->setStepSize(defaultStep);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !tool->isTimerRunning(); }, 100000))
            << tool->getTimerSteps() << " ticks";
        EXPECT_GT(tool->getTimerSteps(), 0);
        EXPECT_GT((arm.hand->getWSPos() - afterMove).length(), 1.0f) << "the ticks moved it on";
        EXPECT_LE((model.handlePoint(handRecord, tool->getDragPosition()) - target).length(), 2.0f)
            << "the ticks stopped with the handle within 2 units of the target";
        const int steps = tool->getTimerSteps();
        // A short look for a tick that should not come: a few of the timer's intervals.
        QTest::qWait(100);
        EXPECT_EQ(tool->getTimerSteps(), steps) << "close enough: no more ticks";
        release(p.view, onHand + QPoint(-40, -50));
        tool->setStepSize(0.02f);

        // While input keeps coming, the timer lets it go first and runs no tick.
        kyPressOn(p.view, onHand + QPoint(-40, -50));
        move(p.view, onHand + QPoint(30, 20));
        ASSERT_TRUE(tool->isTimerRunning());
        const int before = tool->getTimerSteps();
        for (int i = 0; i < 40; ++i) {
            move(p.view, onHand + QPoint(30 + i % 2, 20));
            // Input a hand's pace apart, closer than the timer's interval, the loop turning between.
            QTest::qWait(2);
        }
        EXPECT_EQ(tool->getTimerSteps(), before);
        release(p.view, onHand + QPoint(30, 20));
    });
}

TEST(KyEasyPosingTool, RealPointerMotionGoesBeforeTheTimersTicksWhichRunOnceItStops)
{
    kyRegisterTool();
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    run([](KyViewParts& p) {
        p.host->move(100, 80);
        p.host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.host));
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        ASSERT_NE(v.on, QPoint(-1, -1));
        // Small steps toward a far target: the figure is still far behind when the motion stops.
        v.tool->setDragPosition(1);
        v.tool->setStepSize(0.005f);
        const QPoint on = p.view->mapToGlobal(v.on);
        const QPoint far = on + QPoint(-60, -70);
        KyMoveWatch seen(p.view);
        ASSERT_TRUE(kyMoveTo(on));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return seen.last == on; }, 5000));
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return v.tool->isDraggingFigure(); }, 5000));
        ASSERT_TRUE(kyMoveTo(far));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return seen.last == far && v.tool->isTimerRunning(); }, 5000));
        QTimer* timer = nullptr;
        for (QTimer* t : v.tool->findChildren<QTimer*>())
            if (t->isActive() && t->interval() == 10)
                timer = t;
        ASSERT_NE(timer, nullptr);

        KyTickWatch watch(v.tool, timer);
        // A stream of real motion a pixel to and fro about the far point, every 2 ms.
        QStringList stream;
        for (int i = 0; i < 150; ++i)
            stream << QStringLiteral("mousemove") << QString::number(far.x() + i % 2) << QString::number(far.y())
                   << QStringLiteral("sleep") << QStringLiteral("0.002");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), stream);
        ASSERT_TRUE(xdotool.waitForStarted(5000));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return xdotool.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(xdotool.exitCode(), 0);
        EXPECT_TRUE(KyAppTest::waitFor(
            [&]() {
                int calm = 0;
                for (const KyTickWatch::Tick& t : watch.ticks)
                    calm += t.inputsBefore == watch.inputs && t.ran ? 1 : 0;
                return calm >= 3;
            },
            30000))
            << "once the motion stops, the ticks run";
        ASSERT_TRUE(v.tool->isTimerRunning()) << "the figure was still far behind";
        ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !v.tool->isDraggingFigure(); }, 5000));

        int skipped = 0;
        // The first timeout's input came before the watch began.
        for (qsizetype i = 1; i < watch.ticks.size(); ++i) {
            SCOPED_TRACE(i);
            const KyTickWatch::Tick& t = watch.ticks[i];
            EXPECT_EQ(t.ran, !t.afterInput) << "a tick runs exactly when no input came since the timeout before";
            skipped += t.afterInput && !t.ran ? 1 : 0;
        }
        EXPECT_GE(skipped, 3) << "while the motion came, ticks were let go; " << watch.inputs << " inputs, "
                              << watch.ticks.size() << " timeouts";
    });
}

TEST(KyEasyPosingTool, KeysAndADoubleClickSetPinsAndTheGizmo)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArm arm = kyAddArm();
        KyArm other = kyAddArm();
        KyEasyPosingTool* tool = kyActivateTool(p);
        ASSERT_NE(tool, nullptr);
        tool->rebuildModel(other.figure);
        tool->rebuildModel(arm.figure);
        kyScene->selectAllNodes(false);
        arm.lower->select(true);
        arm.hand->select(true);
        kyKey(p.view, Qt::Key_Space);
        EXPECT_TRUE(KyEasyPoseData::find(arm.lower)->isPinned());
        EXPECT_TRUE(KyEasyPoseData::find(arm.hand)->isPinned());
        EXPECT_FALSE(KyEasyPoseData::find(arm.upper)->isPinned());
        arm.hand->select(false);
        kyKey(p.view, Qt::Key_Space);
        EXPECT_FALSE(KyEasyPoseData::find(arm.lower)->isPinned());
        EXPECT_TRUE(KyEasyPoseData::find(arm.hand)->isPinned());
        KyEasyPoseData::find(other.upper)->setPinned(true);

        const struct
        {
            int from, to;
        } gizmo[] = {{0, 1}, {1, 0}, {2, 2}};
        for (const auto& g : gizmo) {
            tool->setGizmo(g.from);
            kyKey(p.view, Qt::Key_Shift);
            EXPECT_EQ(tool->getGizmo(), g.to) << g.from;
        }
        tool->setGizmo(0);

        kyScene->selectAllNodes(false);
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        p.view->repaint();
        doubleClick(p.view, QPoint(5, 5));
        EXPECT_FALSE(KyEasyPoseData::find(arm.hand)->isPinned());
        EXPECT_FALSE(KyEasyPoseData::find(other.upper)->isPinned()) << "every figure";
    });
}

TEST(KyEasyPosingTool, DuringADragTheBonesShowTheirRoleInColour)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArm arm = kyAddArm();
        KyEasyPosingTool* tool = kyActivateTool(p);
        ASSERT_NE(tool, nullptr);
        tool->rebuildModel(arm.figure);
        KyEasyPoseData::find(arm.chest)->setPinned(true);
        p.view->repaint();
        const QPoint onLower = pointOn(p.view, arm.lower);
        ASSERT_NE(onLower, QPoint(-1, -1));
        kyPressOn(p.view, onLower);
        ASSERT_EQ(kyScene->getPrimarySelection(), arm.lower);
        const struct
        {
            KyBone* bone;
            QColor colour;
        } roles[] = {
            {arm.lower, QColor(0, 255, 0).lighter(150)},
            {arm.chest, QColor(255, 0, 0).lighter(150)},
            {arm.upper, QColor(0, 0, 255).lighter(150)},
            {arm.hand, QColor(128, 128, 128).lighter(150)},
        };
        for (const auto& r : roles) {
            SCOPED_TRACE(r.bone->getLabel().toStdString());
            EXPECT_EQ(r.bone->getManipOverColor(), r.colour);
        }
        release(p.view, onLower);
        for (const auto& r : roles)
            EXPECT_FALSE(r.bone->getManipOverColor().isValid());
    });
}

TEST(KyEasyPosingTool, PinsAreDrawnRedGreenWhileHeldAndBlueWhileThePaneManipulates)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::lower);
        ASSERT_NE(v.tool, nullptr);
        ASSERT_NE(v.on, QPoint(-1, -1));
        v.tool->rebuildModel(v.arm.figure);
        v.tool->setPin(v.arm.lower, true);
        const QColor red(204, 0, 0), green(0, 204, 0), blue(0, 0, 204);
        const KyVec3 pinned = v.arm.lower->getWSPos();
        const KyVec3 free = v.arm.chest->getWSPos();
        EXPECT_GT(kyPixelsNear(p.view, &pinned, red), 3);
        EXPECT_EQ(kyPixelsNear(p.view, &free, red), 0) << "no pin where none is";
        const QColor boxRed(255, 64, 64), boxGreen(64, 255, 64);
        EXPECT_GT(kyPixelsNear(p.view, nullptr, boxRed), 10) << "the pinned bone's dashed box";

        v.tool->setPaneManipulating(true);
        EXPECT_GT(kyPixelsNear(p.view, &pinned, blue), 3);
        EXPECT_EQ(kyPixelsNear(p.view, &pinned, red), 0);
        v.tool->setPaneManipulating(false);

        kyPressOn(p.view, v.on);
        ASSERT_TRUE(v.tool->isDraggingFigure());
        EXPECT_GT(kyPixelsNear(p.view, &pinned, green), 3) << "the dragged bone's own pin";
        EXPECT_EQ(kyPixelsNear(p.view, &pinned, red), 0);
        EXPECT_GT(kyPixelsNear(p.view, nullptr, boxGreen), 10) << "pressed, not yet moved: its box green";
        move(p.view, v.on + QPoint(-5, -5));
        EXPECT_EQ(kyPixelsNear(p.view, nullptr, boxGreen) + kyPixelsNear(p.view, nullptr, boxRed), 0)
            << "moving with the manipulation style: no box";
        release(p.view, v.on + QPoint(-5, -5));
        EXPECT_GT(kyPixelsNear(p.view, nullptr, boxRed), 10);
    });
}

TEST(KyEasyPosingTool, TheGizmosPartsArePickedWithTheirNumbers)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::lower);
        ASSERT_NE(v.tool, nullptr);
        v.tool->rebuildModel(v.arm.figure);
        kyScene->setPrimarySelection(v.arm.lower);
        const KyToolPickPass off = kyToolPickPass(p.view, v.tool);
        EXPECT_TRUE(off.parts.isEmpty() && off.strays == 0) << "no gizmo while it is off";
        v.tool->setGizmo(1);
        p.view->repaint();
        const KyToolPickPass pass = kyToolPickPass(p.view, v.tool);
        EXPECT_EQ(pass.strays, 0) << "every pixel the pass draws is red 6 to 12, green 0, blue 128";
        const QPointF centre = project(p.view, v.tool->getModel().handlePoint(v.tool->getModel().findRecord(v.arm.lower), 0));
        for (int part : {6, 7, 9, 12}) {
            SCOPED_TRACE(part);
            const QList<QPoint> points = pass.parts.value(part);
            ASSERT_FALSE(points.isEmpty());
            int answered = 0;
            for (const QPoint& at : points)
                answered += p.view->pickOnGizmo(at) == part ? 1 : 0;
            EXPECT_EQ(answered, points.size()) << "the view picks the part where the pass drew it";
            const QPoint m = middle(points);
            if (part == 6)
                EXPECT_GT(m.x(), centre.x() + 20) << "the X arrow points right";
            if (part == 7)
                EXPECT_LT(m.y(), centre.y() - 20) << "the Y arrow points up";
            if (part == 12)
                EXPECT_LT(std::abs(m.x() - centre.x()) + std::abs(m.y() - centre.y()), 12.0) << "the cube at the handle";
        }
    });
}

TEST(KyEasyPosingTool, APressOnANodeThatIsNoBoneOrOnNothingStartsNoDrag)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, -90, 0), 10, Qt::darkGray);
        p.view->repaint();
        const QPoint onProp = pointOn(p.view, prop);
        ASSERT_NE(onProp, QPoint(-1, -1));
        kyUndoStack->clearAll();
        KyPaintCount painted(p.view);
        for (QPoint at : {onProp, QPoint(3, 3)}) {
            SCOPED_TRACE(at.x());
            move(p.view, at, Qt::NoButton);
            QTest::qWait(100);
            painted.count = 0;
            press(p.view, at);
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return painted.count > 0; }, 5000)) << "the view still repaints";
            EXPECT_FALSE(v.tool->isDraggingFigure());
            move(p.view, at + QPoint(10, 10));
            release(p.view, at + QPoint(10, 10));
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        }
    });
}

// The tool never takes the program down: a figure with a bone whose shape has no geometry is
// posed as any other, and a huge pull on light bodies with strong motors, which blows the world
// up, ends that drag with a warning in the log while the program and the tool go on.
TEST(KyEasyPosingTool, ABoneWithoutGeometryAndAWorldThatBlowsUpLeaveTheProgramRunning)
{
    kyRegisterTool();
    run([](KyViewParts& p) {
        KyArmView v = kyArmView(p, &KyArm::hand);
        ASSERT_NE(v.tool, nullptr);
        KyArm& arm = v.arm;
        auto* lower = new KyObject;
        lower->addShape(new KyPolyShape);
        arm.lower->setObject(lower);
        ASSERT_TRUE(arm.lower->getLocalBoundingBox().isEmpty());
        p.view->repaint();
        const QPoint onHand = pointOn(p.view, arm.hand);
        ASSERT_NE(onHand, QPoint(-1, -1));
        const auto finite = [&]() {
            for (KyBone* bone : {arm.chest, arm.upper, arm.lower, arm.hand}) {
                const KyVec3 at = bone->getWSPos();
                const KyQuat turn = bone->getWSRot();
                for (double value : {double(at.x), double(at.y), double(at.z), double(turn.x), double(turn.w)})
                    if (!std::isfinite(value))
                        return false;
            }
            return true;
        };
        kyUndoStack->clearAll();

        {
            KyMessageCatcher catcher;
            const KyVec3 before = arm.hand->getWSPos();
            kyPressOn(p.view, onHand);
            for (int i = 1; i <= 10; ++i)
                move(p.view, onHand + QPoint(-3 * i, -4 * i));
            release(p.view, onHand + QPoint(-30, -40));
            EXPECT_GT((arm.hand->getWSPos() - before).length(), 5.0f) << "the figure was posed";
            EXPECT_TRUE(finite());
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        }

        // Light bodies, strong motors, the quick stepper and long steps, and a pull across the view.
        const auto physics = [&](float mass, float stiffness, int speed, float stepSize, int depth) {
            for (KyBone* bone : {arm.chest, arm.upper, arm.lower, arm.hand}) {
                KyEasyPoseData::find(bone)->setMass(mass);
                KyEasyPoseData::find(bone)->setStiffness(stiffness);
            }
            v.tool->setSpeedOption(speed);
            v.tool->setStepSize(stepSize);
            v.tool->getCalcDepthProperty()->setValue(depth);
            p.view->repaint();
        };
        for (KyBone* bone : {arm.chest, arm.upper, arm.lower, arm.hand})
            ASSERT_NE(KyEasyPoseData::find(bone), nullptr);
        physics(1e-30f, 1e30f, 0, 1.0f, 3);
        const QPoint again = pointOn(p.view, arm.hand);
        ASSERT_NE(again, QPoint(-1, -1));
        kyPressOn(p.view, again);
        ASSERT_TRUE(v.tool->isDraggingFigure());
        for (int i = 1; i <= 10 && v.tool->getModel().getNumRecords() > 0; ++i)
            move(p.view, again + QPoint(-15 * i, 12 * i));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return v.tool->getModel().getNumRecords() == 0; }, 10000))
            << "the world blew up";
        EXPECT_FALSE(v.tool->isTimerRunning()) << "nothing left to pull";
        release(p.view, again + QPoint(-150, 120));
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::readLog().contains(
            QStringLiteral("WARNING: The Kinetrope physics of the figure \"Figure\" was torn down: ")))
            << KyAppTest::readLog().right(2000).toStdString();
        EXPECT_TRUE(finite()) << "the figure keeps its last finite pose";
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2) << "what the drag did before is one step";
        for (KyBone* bone : {arm.chest, arm.upper, arm.lower, arm.hand})
            EXPECT_FALSE(bone->getManipOverColor().isValid()) << bone->objectName().toStdString();

        // The program and the tool go on: a sane figure is dragged again.
        physics(1.0f, 25.0f, 1, 0.15f, 0);
        const QPoint third = pointOn(p.view, arm.hand);
        ASSERT_NE(third, QPoint(-1, -1));
        const KyVec3 from = arm.hand->getWSPos();
        kyPressOn(p.view, third);
        for (int i = 1; i <= 10; ++i)
            move(p.view, third + QPoint(3 * i, 4 * i));
        release(p.view, third + QPoint(30, 40));
        EXPECT_GT((arm.hand->getWSPos() - from).length(), 5.0f) << "posed again";
        EXPECT_TRUE(finite());
    });
}
