#pragma once

// What the tests of the view's input and tools share: a core with an interface, a viewport
// manager of one frame in a host window, a scene camera that looks at the origin from the front,
// boxes of one colour each, and real mouse events sent to the view.
#include "kyapptestcore.h"

#include "base/kyvec3.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

class Ky3DViewport;
class KyBasicCamera;
class KyBone;
class KyDefaultMaterial;
class KyNode;
class KySkeleton;
class KyViewportMgr;
class QWidget;

struct KyViewParts
{
    QWidget* host = nullptr;
    KyViewportMgr* mgr = nullptr;
    Ky3DViewport* view = nullptr;
    KyBasicCamera* camera = nullptr;
};

namespace KyViewToolTest {

// Runs body in a running core with the parts shown; the view looks through a scene camera at
// (0, 0, distance) towards the origin.
void run(const std::function<void(KyViewParts&)>& body, float distance = 500.0f, QSize size = QSize(400, 300));

// A box of half-edge half about centre, of one material of that colour, as a node of that
// label (or a bone of a figure when bone is given), in the scene.
KyNode* addBox(const QString& label, const KyVec3& centre, float half, const QColor& color);
void giveBox(KyNode* node, const KyVec3& centre, float half, const QColor& color);
KyDefaultMaterial* materialOf(KyNode* node);

// A figure of two bones with a box each, the chest above the hip.
struct KyFigure
{
    KySkeleton* skeleton = nullptr;
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
};
KyFigure addFigure(const QString& label, float x, float half, const QColor& color);

// The points of the view (every step pixels) where the test holds, and their middle.
QList<QPoint> scan(Ky3DViewport* view, const std::function<bool(QPoint)>& test, int step = 1);
QPoint middle(const QList<QPoint>& points);
// The middle of the points where the view picks the node; (-1, -1) where it shows none.
QPoint pointOn(Ky3DViewport* view, const KyNode* node);

// A mouse event sent to the view as the window system delivers it.
void press(Ky3DViewport* view, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(Ky3DViewport* view, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void release(Ky3DViewport* view, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(Ky3DViewport* view, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A press, moves along the points and a release.
void dragAlong(Ky3DViewport* view, const QList<QPoint>& points, Qt::MouseButton button = Qt::LeftButton);

// The tool of that class made active in the manager.
void activate(KyViewportMgr* mgr, const char* className);

// Where a world point shows in the view, in widget coordinates.
QPointF project(Ky3DViewport* view, const KyVec3& point);

} // namespace KyViewToolTest
