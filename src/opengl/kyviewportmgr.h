#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QVariantList>
#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("elements/kycamera.h")
Q_MOC_INCLUDE("opengl/kydrawstyle.h")
Q_MOC_INCLUDE("opengl/kyview.h")
Q_MOC_INCLUDE("opengl/kyuserdrawstyle.h")
Q_MOC_INCLUDE("opengl/kyviewport.h")
Q_MOC_INCLUDE("opengl/kyviewtool.h")

class KyCamera;
class KyClassFactory;
class KyDividerBar;
class KyDrawStyle;
class KyUserDrawStyle;
class KyView;
class KyViewport;
class KyViewTool;

// The area of the main window that holds the 3D viewports: four frames, of which the layout shows
// some, one of them active. It owns the built-in view cameras, the view tools and the table that
// binds mouse buttons to camera moves. It also counts the interactive manipulations in progress,
// so that expensive work can wait until the last one ends, and the locks on redrawing that bulk
// changes of the scene hold.
class KYCORE_EXPORT KyViewportMgr : public QWidget
{
    Q_OBJECT
public:
    enum Layout {
        NO_PANES = 0,
        SINGLE_PANE = 1,
        LEFT_RIGHT = 2,
        TOP_BOTTOM = 3,
        LEFT2_RIGHT = 4,
        LEFT3_RIGHT = 5,
        LEFT_RIGHT2 = 6,
        LEFT_RIGHT3 = 7,
        TOP2_BOTTOM = 8,
        TOP3_BOTTOM = 9,
        TOP_BOTTOM2 = 10,
        TOP_BOTTOM3 = 11,
        FOUR_PANE = 12,
        NUM_LAYOUTS = 13
    };
    Q_ENUM(Layout)
    enum QDMode { QDOff = 0, QDWire = 1, QDSmooth = 2 };
    Q_ENUM(QDMode)
    enum ViewOperation {
        NoOperation = 0,
        OrbitCamera = 1,
        RotateCamera = 2,
        PanCamera = 3,
        DollyCamera = 4,
        BankCamera = 5,
        ZoomDCamera = 6,
        ZoomFCamera = 7
    };
    Q_ENUM(ViewOperation)
    enum ViewAccelerator {
        NoAccel = 0,
        LeftClick, RightClick, MidClick,
        AltLeftClick, AltRightClick, AltMidClick,
        CtrlLeftClick, CtrlRightClick, CtrlMidClick,
        ShiftLeftClick, ShiftRightClick, ShiftMidClick,
        CtrlAltLeftClick, CtrlAltRightClick, CtrlAltMidClick,
        CtrlShiftLeftClick, CtrlShiftRightClick, CtrlShiftMidClick,
        AltShiftLeftClick, AltShiftRightClick, AltShiftMidClick,
        CtrlAltShiftLeftClick, CtrlAltShiftRightClick, CtrlAltShiftMidClick
    };
    Q_ENUM(ViewAccelerator)

    // Made by the main window (or a test's host widget) once; the frames are children.
    explicit KyViewportMgr(QWidget* parent = nullptr);
    ~KyViewportMgr() override;

    // Views, view tools and user draw styles are filed in their own lists; the lists exist before
    // any manager does. getClasses() gives every factory filed, in filing order.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();
    static int getNumViews();
    // A new instance on each call, owned by the caller; null out of range.
    static KyView* getView(int which);
    static int getNumUserDrawStyles();
    static KyUserDrawStyle* getUserDrawStyle(int which);

    // The registered tool of exactly that class.
    KyViewTool* findTool(const char* className) const;

    void getViewRatios(float& hSingle, float& h1, float& h2, float& vSingle, float& v1, float& v2) const;
    QListIterator<KyCamera*> getViewportCameras() const;
    // The table's accelerator for one button (0 left, 1 middle, 2 right) with exactly those keys.
    static ViewAccelerator getAccelerator(int mouseBtn, bool ctrl, bool alt, bool shift);
    static ViewAccelerator getAccelerator(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The bounding-box style views draw with during a manipulation; null with quick draw off.
    KyDrawStyle* getQuickDrawStyle() const;
    KyDividerBar* getBar(int which) const; // hBar1, hBar2, vBar1, vBar2

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // One tool of each registered view-tool class, in registration order.
    int getNumTools() const;
    KyViewTool* getTool(int which) const;
    KyViewTool* getActiveTool() const;
    // As findTool above, for scripts.
    KyViewTool* findTool(const QString& className) const;
    // The six bar positions as getViewRatios above gives them, for scripts:
    // [hSingle, h1, h2, vSingle, v1, v2].
    QVariantList getViewRatios() const;
    void setActiveTool(int which);
    void setActiveTool(KyViewTool* tool);
    void activateNextTool();
    void activatePrevTool();

    void setLayout(KyViewportMgr::Layout layout);
    Layout getLayout() const;
    int getNumViewports() const;
    int getNumVisibleViewports() const;
    // Frame 0 to 3.
    KyViewport* getViewport(int which) const;
    KyViewport* getActiveViewport() const;
    void setActiveViewport(KyViewport* viewport);
    void repaintActive3DViewport();
    void setViewRatios(float hSingle, float h1, float h2, float vSingle, float v1, float v2);

    int getNumViewCameras() const;
    KyCamera* getViewCamera(int which) const;
    KyCamera* getViewCameraOfType(int type) const;
    void resetViewCameras();
    int getNumViewportCameras() const;
    KyCamera* getViewportCamera(int which) const;

    void setAccelerator(KyViewportMgr::ViewOperation op, KyViewportMgr::ViewAccelerator accel);
    KyViewportMgr::ViewAccelerator getAccelerator(KyViewportMgr::ViewOperation op) const;
    static KyViewportMgr::ViewAccelerator getAccelerator(const QString& text);
    KyViewportMgr::ViewOperation getOperation(KyViewportMgr::ViewAccelerator accel) const;
    static QString getAcceleratorString(KyViewportMgr::ViewAccelerator accel);
    QString getAcceleratorString(KyViewportMgr::ViewOperation op) const;

    void startManipulation();
    void endManipulation();
    bool isManipulation() const;

    // Locks nest; only the first lock and the last unlock are signalled.
    void lockRedraws();
    void unlockRedraws();
    bool isRedrawLocked() const;

    void setQuickDrawMode(KyViewportMgr::QDMode mode);
    // True while a manipulation runs with quick draw on: the views then draw boxes.
    bool isQuickDraw() const;

signals:
    void toolListChanged();
    void activeToolSwitched();
    void activeViewSwitched();
    void viewLayoutChanged();
    void viewportCameraListChanged();
    void manipStarted();
    void manipFinished();
    void redrawsLocked(bool onOff);
    void quickDrawModeChanged(KyViewportMgr::QDMode mode);
    void accelChanged(KyViewportMgr::ViewOperation op, KyViewportMgr::ViewAccelerator accel);
    void acceleratorsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void setActiveCamera(KyCamera* camera);
    void updateViewportCameras();
    void cameraAdded(KyCamera* camera);
    void hBar1Moved(int amount);
    void hBar2Moved(int amount);
    void vBar1Moved(int amount);
    void vBar2Moved(int amount);

private:
    void addTool(KyViewTool* tool);
    void placeViews();

    struct Private;
    std::unique_ptr<Private> d;
};
