#pragma once

#include "kyeasyposemodel.h"

#include "opengl/kytransformtool.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QPointer>

#include <memory>

class KyEasyPosingPane;
class KyIntProperty;
class KySkeleton;
class QOpenGLFunctions_2_1;
class QTimer;

// The view tool Kinetrope: a press on a bone of a figure and a drag pull the bone toward the
// pointer while the rest of the figure follows as a chain of rigid bodies, held by its pins. While
// the figure lags behind a pointer that rests, a timer keeps pulling it every 10 ms. The whole
// drag is one undo step; a right press during it takes it back.
class KyEasyPosingTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyEasyPosingTool();
    ~KyEasyPosingTool() override;

    // The process's tool, or null before one was made.
    static KyEasyPosingTool* instance();
    // The viewport manager the tool was added to (else the main window's) and the 3D view of its
    // active frame; null without them.
    static KyViewportMgr* viewportMgr();
    static Ky3DViewport* activeView();

    bool mousePress(Ky3DViewport* view, QMouseEvent* event) override;
    bool mouseDoubleClick(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseMove(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseRelease(Ky3DViewport* view, QMouseEvent* event) override;
    void keyPress(Ky3DViewport* view, QKeyEvent* event) override;
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;
    QWidget* getPane(QWidget* parent) const override;
    void added(KyViewportMgr* mgr) override;

    void togglePins(Ky3DViewport* view);
    void unPinAll(Ky3DViewport* view);
    void setPin(KyNode* node, bool state);
    void rebuildModel(KySkeleton* figure);
    void setPaneManipulating(bool onOff);
    bool isPaneManipulating() const;

    int getGizmo() const;
    // Repaints, tells the views and repaints the options pane when the gizmo changes.
    void setGizmo(int gizmo);
    // The same without telling anyone but the active view.
    void setDragMode(int gizmo);
    int getDragPosition() const;
    void setDragPosition(int position);
    int getPinPosition() const;
    void setPinPosition(int position);
    bool getHoldDrag() const;
    void setHoldDrag(bool onOff);
    bool getUseManipDrawStyle() const;
    void setUseManipDrawStyle(bool onOff);
    int getSpeedOption() const;
    void setSpeedOption(int option);
    int getNumSteps() const;
    void setNumSteps(int steps);
    float getStepSize() const;
    void setStepSize(float size);
    float getErp() const;
    void setErp(float erp);
    float getCfm() const;
    void setCfm(float cfm);
    KyViewportMgr::QDMode getQuickDrawMode() const;
    KyIntProperty* getCalcDepthProperty() const;

    KyEasyPoseModel& getModel();
    bool isDraggingFigure() const;
    bool isTimerRunning() const;
    // The number of drag steps the timer ran since the press.
    int getTimerSteps() const;

public slots:
    QWidget* getPane() const;
    void activeToolSwitched();
    void updateSelection(KyNode* node);
    void sceneCleared();
    void onTransTimer();
    void quickDrawModeChanged(KyViewportMgr::QDMode mode);

protected:
    // Notes the input that reaches the application during a drag, which the timer lets go first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void dragStep(Ky3DViewport* view, const QPoint& at);
    void startDrag(Ky3DViewport* view, const QPoint& at);
    void colourBones(bool on);
    // A push-pin at the origin of every bone pinned where the pin position puts it, and the
    // pinned bones' boxes in dashed lines.
    void drawPins(QOpenGLFunctions_2_1* gl, Ky3DViewport* view) const;
    void connectScene(bool on);
    void repaintActive() const;
};
