#pragma once

#include "opengl/kypicktool.h"

#include "base/kyvec3.h"

#include <memory>

class KyNode;
class KyQuat;

// The base of the tools that move, turn and scale the primary selected node by the handles of
// a manipulator drawn at its origin. Each handle has a number; in the view's pick pass a tool
// draws handle h in the colour (h, 0, 128), and the view tells which handle lies under the
// pointer. A press on a handle starts a drag: every move sets the node's transform from the values
// at the press, so that coming back to the press point gives them back exactly, and the drag is
// one undo step. Away from the handles the tool selects and highlights as the pick tool does.
//
// Handles: 1 to 3 the rings about X, Y and Z, 4 the view-plane ring, 5 the free-rotation disc,
// 6 to 8 the axis arrows, 9 to 11 the XY, YZ and ZX squares, 12 the view-plane cube, 13 to 15
// the scaling axes, 16 to 18 the scaling squares and 19 the general-scale cube.
class KYCORE_EXPORT KyTransformTool : public KyPickTool
{
    Q_OBJECT
public:
    enum Handle {
        NoHandle = 0,
        RotateX = 1,
        RotateY = 2,
        RotateZ = 3,
        RotateView = 4,
        RotateFree = 5,
        TranslateX = 6,
        TranslateY = 7,
        TranslateZ = 8,
        TranslateXY = 9,
        TranslateYZ = 10,
        TranslateZX = 11,
        TranslateView = 12,
        ScaleX = 13,
        ScaleY = 14,
        ScaleZ = 15,
        ScaleXY = 16,
        ScaleYZ = 17,
        ScaleZX = 18,
        ScaleGeneral = 19,
    };
    Q_ENUM(Handle)

    ~KyTransformTool() override;

    // True exactly when a drag starts on a handle of the primary selection.
    bool mousePress(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseMove(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseRelease(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseOver(Ky3DViewport* view, QMouseEvent* event) override;

    // The hovered handle while idle, the dragged one during a drag; 0 for none.
    int getHandle() const;
    bool isDragging() const;
    // The hover caption of a handle: for the rings the primary selection's rotate property's
    // label; empty for a number that is no handle.
    static QString getHandleCaption(int handle);

protected:
    explicit KyTransformTool(const char* name);

    // The drag's parameters of the pointer at view pixel (x, y), y downwards: f1 (and f2 for two
    // parameters) along the handle's line or lines, and the hit relative to the line's start.
    // Where the pointer's ray meets no line or plane of the handle the parameters are left and
    // hitFound() turns false, so that the move keeps the values of the one before.
    virtual KyVec3 getHitPoint(int x, int y, float& f1, float& f2) const;
    bool hitFound() const;
    // A drag of a derived tool's own, which moves no property itself: getHitPoint then answers
    // for the handle about the pivot along the world's axes, through the view's matrices at this
    // call. clearToolDrag lets the view go.
    void setToolDrag(Ky3DViewport* view, const KyVec3& pivot, int handle);
    void clearToolDrag();

    // What the drawing of the derived tools reads of the drag.
    KyNode* getDragNode() const;
    const KyVec3& getPressHitPoint() const;
    const KyVec3& getPivot() const;
    // The normal of the ring about axis 0, 1 or 2 at the press.
    const KyVec3& getRingNormal(int axis) const;
    const KyVec3& getViewDirection() const;
    float getDragAngle() const;
    // The projection the tool drew its last handles with outside a drag.
    void setProjectionMatrix(const double* matrix) const;
    const double* getProjectionMatrix() const;

    // The gizmo of the translate tool (arrows, squares and the view-plane cube) or of the scale
    // tool (axes with cube ends, squares and the general cube) at the primary selection: each
    // visible handle in its colour, or in its pick colour in the pick pass. A handle whose
    // property is hidden is neither drawn nor pickable.
    void drawAxesGizmo(const KyDrawStyle& style, bool scaling) const;
    // The same gizmo at a point of the world, its axes turned by rotation, with the parts of the
    // axes shown.
    void drawAxesGizmoAt(const KyDrawStyle& style, bool scaling, const KyVec3& position, const KyQuat& rotation,
                         const bool shown[3]) const;
    // The help text of the tool's key.
    static QString helpText(const char* key);
    // The width of the pick pass's lines: wide, so that a thin handle is easy to hit.
    static float pickLineWidth();

private:
    struct Private;
    std::unique_ptr<Private> t;
};
