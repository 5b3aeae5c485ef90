#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("opengl/kyviewport.h")
Q_MOC_INCLUDE("opengl/kyviewtool.h")

class KyClassFactory;
class KyViewport;
class KyViewTool;

// The area of the main window that holds the 3D viewports: four frames, of which the layout shows
// some, one of them active. It also counts the interactive manipulations in progress, so that
// expensive work can wait until the last one ends, and the locks on redrawing that bulk changes of
// the scene hold.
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

    explicit KyViewportMgr(QWidget* parent = nullptr);
    ~KyViewportMgr() override;

    // View, view-tool and draw-style factories; the list exists before any manager does.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    // The registered tool of exactly that class.
    KyViewTool* findTool(const char* className) const;

public slots:
    // One tool of each registered view-tool class, in registration order.
    int getNumTools() const;
    KyViewTool* getTool(int which) const;
    KyViewTool* getActiveTool() const;
    // The previous tool reports deactivated(), the new one activated().
    void setActiveTool(KyViewTool* tool);

    Layout getLayout() const;
    int getNumViewports() const;
    int getNumVisibleViewports() const;
    // Frame 0 to 3.
    KyViewport* getViewport(int which) const;
    KyViewport* getActiveViewport() const;

    void startManipulation();
    void endManipulation();
    bool isManipulation() const;

    // Locks nest; only the first lock and the last unlock are signalled.
    void lockRedraws();
    void unlockRedraws();
    bool isRedrawLocked() const;

    void setQuickDrawMode(QDMode mode);
    // True while a manipulation runs with quick draw on: the views then draw boxes.
    bool isQuickDraw() const;

signals:
    void manipStarted();
    void manipFinished();
    void redrawsLocked(bool onOff);
    void quickDrawModeChanged(KyViewportMgr::QDMode mode);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
