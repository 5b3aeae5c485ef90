#pragma once

#include "base/kycoreexport.h"

#include "opengl/kyview.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

Q_MOC_INCLUDE("elements/kycamera.h")
Q_MOC_INCLUDE("opengl/kydrawstyle.h")
Q_MOC_INCLUDE("opengl/kyviewport.h")
Q_MOC_INCLUDE("render/kyrenderhandler.h")

class KyCamera;
class KyDrawStyle;
class KyRenderHandler;
class KyViewport;

// The view inside a viewport frame that shows the scene through its camera in its draw style.
class KYCORE_EXPORT Ky3DViewport : public KyView
{
    Q_OBJECT
public:
    explicit Ky3DViewport(KyViewport* viewport);
    ~Ky3DViewport() override;

public slots:
    KyViewport* getViewport() const;
    KyDrawStyle* getDrawStyle() const;
    // The view holds a reference to its style; null is refused.
    void setDrawStyle(KyDrawStyle* style);
    // The camera the view looks through; a camera that is deleted leaves the view without one.
    void setCamera(KyCamera* camera);
    KyCamera* getCamera() const;
    void setBackground(const QColor& color);
    QColor getBackground() const;
    // Whether the view can draw into the off-screen picture.
    virtual bool isHardwareRenderable() const;
    // Draws the scene through the view's camera into a picture of the handler's size on the
    // handler's background, and hands it to the handler as one frame.
    void renderThumbnail(KyRenderHandler* handler);
    // The same for every frame the handler asks for; false without a handler or a picture.
    virtual bool hardwareRender(KyRenderHandler* handler);
    // The part of the view a render of the render options' aspect covers, corners included.
    QRect getAspectFrameRect() const;
    // A still of the view as it shows now, of the view's size.
    QImage captureImage();

signals:
    void drawStyleChanged(KyDrawStyle* style);
    void cameraChanged(KyCamera* camera);

protected:
    void paintGL() override;

public:
    // The backdrop and the nodes through the camera into the current frame buffer.
    static void drawScene(KyDrawStyle& style, KyCamera* camera, int width, int height);

private:

    struct Private;
    std::unique_ptr<Private> d;
};
