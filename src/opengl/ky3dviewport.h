#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtOpenGLWidgets/QOpenGLWidget>

#include <memory>

Q_MOC_INCLUDE("elements/kycamera.h")
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("interface/kymenu.h")
Q_MOC_INCLUDE("render/kymaterial.h")
Q_MOC_INCLUDE("opengl/kydrawstyle.h")
Q_MOC_INCLUDE("opengl/kyviewport.h")
Q_MOC_INCLUDE("render/kyrenderhandler.h")

class Ky3DViewportAnchor;
class KyCamera;
class KyDefaultStyle;
class KyDrawStyle;
class KyGLContext;
class KyLight;
class KyMaterial;
class KyMenu;
class KyNode;
class KyRenderHandler;
class KyViewport;

// The view inside a viewport frame that shows the scene through its camera in its draw style,
// with the floor grid, the centre axes and the frame a render of the render options' aspect
// covers.
class KYCORE_EXPORT Ky3DViewport : public QOpenGLWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ getBackground WRITE setBackground)
    Q_PROPERTY(FloorStyle floorStyle READ getFloorStyle WRITE setFloorStyle)
    Q_PROPERTY(ShadeStyle shadeStyle READ getShadeStyle WRITE setShadeStyle)
    Q_PROPERTY(AnchorLocation viewBarLocation READ getViewBarLocation WRITE setViewBarLocation)
    Q_PROPERTY(bool axesOn READ getAxesOn WRITE setAxesOn)
    Q_PROPERTY(bool aspectOn READ getAspectOn WRITE setAspectOn)
    Q_PROPERTY(bool dockToolBar READ isToolBarDocked WRITE dockToolBar)
    Q_PROPERTY(bool showNavigationBar READ isNavigationBarShown WRITE showNavigationBar)
    Q_PROPERTY(bool showViewportBar READ isViewportBarShown WRITE showViewportBar)
public:
    enum FloorStyle { NO_FLOOR = 0, WIRE_FLOOR = 1, SOLID_FLOOR = 2 };
    Q_ENUM(FloorStyle)
    enum ShadeStyle {
        WIRE_BOX = 0,
        SOLID_BOX = 1,
        WIREFRAME = 2,
        LIT_WIREFRAME = 3,
        HIDDEN_LINE = 4,
        WIRE_SHADED = 5,
        SMOOTH_SHADED = 6,
        WIRE_TEXTURED = 7,
        TEXTURED = 8
    };
    Q_ENUM(ShadeStyle)
    enum AnchorLocation { AnchorTopLeft = 0, AnchorTopRight = 1, AnchorBottomLeft = 2, AnchorBottomRight = 3 };
    Q_ENUM(AnchorLocation)

    explicit Ky3DViewport(KyViewport* viewport);
    ~Ky3DViewport() override;

    // The first view made; the others share its GL objects.
    static Ky3DViewport* sharedWidget();

    // The view's context choice: its format asks for multisampling when antialiasing is enabled.
    const KyGLContext* getGLContext() const;

    // The manager calls these when a layout shows or hides the frame: a hidden view stops
    // following the scene.
    void onShow();
    void onHide();

    KyDrawStyle* getDrawStyle() const;
    // The view holds a reference to its style; null is refused.
    void setDrawStyle(KyDrawStyle* style);
    QColor getBackground() const;
    FloorStyle getFloorStyle() const;
    void setFloorStyle(FloorStyle style);
    ShadeStyle getShadeStyle() const;
    // A built-in style of that kind unless the present style already is one.
    void setShadeStyle(ShadeStyle style);
    bool getAxesOn() const;
    void setAxesOn(bool onOff);
    bool getAspectOn() const;
    void setAspectOn(bool onOff);
    bool isToolBarDocked() const;
    void dockToolBar(bool onOff);
    // The floating controls, kept by the anchor.
    AnchorLocation getViewBarLocation() const;
    void setViewBarLocation(AnchorLocation location);
    bool isNavigationBarShown() const;
    void showNavigationBar(bool onOff);
    bool isViewportBarShown() const;
    void showViewportBar(bool onOff);
    bool isViewBarMinimized() const;
    void minimizeViewBar(bool onOff);
    Ky3DViewportAnchor* getAnchor() const;

    // The scene drawn into the view's own frame buffer, the part rect covers read back.
    QImage getCurrentImage(const QRect& rect);

public slots:
    // Makes the view's OpenGL context current: its own once it draws on the screen, else the
    // toolkit's share context on a surface of the view's own.
    bool makeCurrent();
    // Whether the OpenGL context current now draws for this view.
    bool isCurrent() const;
    KyViewport* getViewport() const;
    // The camera the view looks through; a camera that is deleted gives way to view camera 0.
    void setCamera(KyCamera* camera);
    // The first of the manager's viewport cameras of that name.
    void setCamera(const QString& name);
    KyCamera* getCamera() const;
    void setBackground(const QColor& color);
    void aimCamera();
    void frameCamera();
    void resetCamera();
    void updateGLOptions();
    // A view always renders in OpenGL itself.
    virtual bool isHardwareRenderable() const;
    // The view's picture at the handler's size, as render quality draws it, frame by frame over
    // the handler's frames, in tiles of the view's size where the picture is larger; false
    // without a handler or a picture, and when the user cancelled.
    virtual bool hardwareRender(KyRenderHandler* handler);
    // The same at interactive quality, without the closing status line.
    virtual bool renderThumbnail(KyRenderHandler* handler);
    // The part of the view a render of the render options' aspect covers.
    QRect getAspectFrameRect() const;
    // A still of the view as it shows now, of the view's size, at interactive quality and
    // without the bars.
    QImage captureImage();

    // What lies under a point of the view (widget coordinates, origin top left), read from the
    // view's pick images, which are drawn again only when something they show has changed: the
    // node, null over the background or a tool handle; the surface; the number of the tool handle,
    // 0 over anything else. Nothing outside the view or without a picture to read.
    KyNode* pickOnNode(const QPoint& point);
    KyMaterial* pickOnMaterial(const QPoint& point);
    int pickOnGizmo(const QPoint& point);
    // The view's tool tip; an empty text shows none.
    void setToolTipText(const QString& text);
    // Sets the current context's viewport and matrices to the view's camera, as the view draws
    // its frames, so that window points of the view unproject into the scene (the tools' rays).
    // False without a camera or a size to draw.
    bool setUpCameraGL();

    // Camera moves driven from outside, as a mouse drag would drive them: a start for the button
    // (true when a move began), the pointer's total offset since the start, the end.
    virtual bool startPan(Qt::MouseButton button);
    virtual bool startRotate(Qt::MouseButton button);
    virtual bool startZoom(Qt::MouseButton button);
    virtual bool startBank(Qt::MouseButton button);
    virtual void drag(const QPoint& total);
    virtual void endDrag();
    // Ends the camera move under way (the wheel's zoom ends so, a second after its last turn).
    void endOperation();

signals:
    void activeCameraChanged(KyCamera* camera);
    void viewChanged();
    void drawStyleChanged(KyDrawStyle* style);
    void backgroundColorChanged(const QColor& color);
    void floorStyleChanged(Ky3DViewport::FloorStyle style);
    void axesOnChanged(bool onOff);
    void aspectOnChanged(bool onOff);
    void toolBarDocked(bool onOff);
    // The view's context menu is about to open at pos (view coordinates): listeners add entries.
    void contextMenuAboutToShow(KyMenu* menu, const QPoint& pos);

protected slots:
    void updateView();
    void removeCamera(QObject* object);

private slots:
    void showContextMenu(const QPoint& pos);
    void sceneLoaded();
    void updateAspect();
    void lockRedraws(bool onOff);
    // The menu of a content drag that rests over the view.
    void showDropContextMenu();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // The backdrop and the scene, lit, through the camera into the current frame buffer.
    static void drawScene(KyDrawStyle& style, KyCamera* camera, int width, int height);

private:
    bool render(KyRenderHandler* handler, bool thumbnail);
    // Files the frame's non-opaque polygons into a new sorter on the draw style, sorted for the
    // camera's place.
    void doPolySort();
    void connectCamera();
    // Gives the GLSL default style the program of the light that lights it, the headlight or the
    // scene's first light that is on; returns the scene light lent to light 0 for the frame.
    KyLight* setUpDefaultProgram(KyDefaultStyle& style, KyLight* headlight);
    void drawFloor();
    void drawCenterAxes();
    void drawAspectFrame();
    void markPickImagesStale();
    KyDrawStyle* makeShadeStyle(int style) const;
    bool deferGL();

    // The camera moves of the accelerator table's operations.
    void startOrbit();
    void startRotate();
    void startPan();
    void startDolly();
    void startBank();
    void startDZoom();
    void startFZoom();
    void startAction(int type);
    // Ends a mouse navigation: the move, the hidden pointer's place and shape.
    void endNavigation();
    // Draws the pick image again when it is stale; false without a picture to read.
    bool updatePickImage();
    bool updateMaterialPickImage();
    bool renderPickImage(bool materials);
    // The word of the node or material picture under the point; false outside either.
    bool pickWord(bool materials, const QPoint& point, unsigned int& word);

    struct Private;
    std::unique_ptr<Private> d;
    // The state of the view's input: navigation, the capturing tool, the pick pictures.
    struct Input;
    struct InputDeleter
    {
        void operator()(Input* input) const;
    };
    std::unique_ptr<Input, InputDeleter> in;
    static Input* makeInput(Ky3DViewport* view);

    // Content dragged over the view: the drop target or the placement marker, and the menu.
    void handleContentDragMove(const QPoint& pos, bool allowPlacement, bool allowMenu);
    bool isContentDragInProgress() const;
    void drawDropTarget();
    // Ends the drag's targeting and placement: no marker, no target, no highlight.
    void clearDropState();
    struct Drop;
    struct DropDeleter
    {
        void operator()(Drop* drop) const;
    };
    std::unique_ptr<Drop, DropDeleter> dr;
    static Drop* makeDrop(Ky3DViewport* view);
};
