#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

Q_MOC_INCLUDE("elements/kycamera.h")
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("opengl/kydrawstyle.h")
Q_MOC_INCLUDE("render/kymaterial.h")
Q_MOC_INCLUDE("render/kyrenderhandler.h")

class KyCamera;
class KyDrawStyle;
class KyMaterial;
class KyNode;
class KyRenderHandler;

// A view of the scene that no window shows: its own camera, draw style and background, drawn in
// the pixel buffer and composed from tiles into one picture of any size. It works while a pixel
// buffer exists; made without one it stays invalid, of size (0, 0).
class KYCORE_EXPORT KyPBufferView : public QObject
{
    Q_OBJECT
public:
    // The size of the pixel buffer.
    KyPBufferView();
    // A negative side takes the pixel buffer's size.
    explicit KyPBufferView(const QSize& size);
    ~KyPBufferView() override;

    // The last picture redraw made, 32 bits with alpha.
    QImage getImage() const;

public slots:
    // Draws the scene into the picture, tile by tile where it is larger than the buffer; false
    // without a pixel buffer. drawGizmos changes nothing.
    bool redraw(bool drawGizmos = false);
    void resize(const QSize& size);
    void setDrawStyle(KyDrawStyle* style);
    void setBackground(const QColor& color);
    // Stored and signalled; this view draws neither floor nor axes.
    void setFloorOn(bool onOff);
    void setAxesOn(bool onOff);
    void setCamera(KyCamera* camera);
    void aimCamera();
    void frameCamera();
    void resetCamera();
    // Nothing is picked in this view.
    KyNode* pickOnNode(const QPoint& point) const;
    KyMaterial* pickOnMaterial(const QPoint& point) const;
    int pickOnGizmo(const QPoint& point) const;
    bool isValid() const;
    QSize size() const;
    KyDrawStyle* getDrawStyle() const;
    QColor getBackground() const;
    bool getFloorOn() const;
    bool getAxesOn() const;
    KyCamera* getCamera() const;
    // Both render through the pixel buffer with the view's camera, alike.
    bool hardwareRender(KyRenderHandler* handler);
    bool renderThumbnail(KyRenderHandler* handler);

signals:
    void sizeChanged(const QSize& size);
    void activeCameraChanged(KyCamera* camera);
    void viewChanged();
    void drawStyleChanged(KyDrawStyle* style);
    void backgroundColorChanged(const QColor& color);
    void floorOnChanged(bool onOff);
    void axesOnChanged(bool onOff);

private:
    QImage getImageGL(const QSize& size, const QRect& rect, bool drawGizmos);
    void drawGL(const QRect& rect, bool drawGizmos);

    struct Private;
    std::unique_ptr<Private> d;
};
