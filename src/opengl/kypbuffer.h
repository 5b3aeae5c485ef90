#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

Q_MOC_INCLUDE("elements/kycamera.h")
Q_MOC_INCLUDE("render/kyrenderhandler.h")

class KyCamera;
class KyDrawStyle;
class KyRenderHandler;

// The off-screen picture that OpenGL renders of any size are drawn into, tile by tile: a square
// frame buffer object of 2048, 1024 or 512 pixels on an off-screen surface, in a context that
// shares its objects with every viewport. Whether it exists at all is the user's "PixelBuffer"
// setting of the "OpenGL" group (off by default); its largest side "PBufferMaxSize". The
// OpenGL object owns the one pixel buffer of the process and makes it with no buffer; the buffer
// is made from the event loop, once the viewports exist, or when it is switched on.
class KYCORE_EXPORT KyPBuffer : public QObject
{
    Q_OBJECT
public:
    KyPBuffer();
    ~KyPBuffer() override;

    // Makes the buffer's context current and draws into the buffer from now on; false (and the
    // buffer freed when the switch failed) without one.
    bool makeCurrent();
    // Leaves the buffer's context, when it is the current one.
    void doneCurrent();
    // The pixels of rect, counted from the bottom left as OpenGL counts them, the top row first;
    // the alpha is as drawn, though the image does not say it has one.
    QImage getCurrentImage(const QRect& rect);
    // The scene through the camera into the handler's frames, in tiles of the buffer's size;
    // false without a buffer, for a size that no picture can have and when the user cancelled.
    bool hardwareRender(KyRenderHandler* handler, KyCamera* camera);
    // The same, without render quality.
    bool renderThumbnail(KyRenderHandler* handler, KyCamera* camera);

    // The largest side a stored value gives: 512, 1024 or 2048.
    static int roundMaxSize(int size);
    // A new style of the render options' render style, for an OpenGL render: the cartoon style
    // where it can run, else (telling the user once, and setting the options back to Normal) the
    // textured one. The caller takes it.
    static KyDrawStyle* createRenderStyle();

public slots:
    void setEnabled(bool onOff);
    // Stored rounded; an existing buffer keeps its size until it is made again.
    void setMaxSize(int maxSize);
    // Whether there is a buffer to draw into.
    bool isValid() const;
    // The buffer's size; 0 without one.
    int getHeight() const;
    int getWidth() const;
    static bool isEnabled();
    // Frame buffer objects work here: the driver met at start-up has them.
    static bool isSupported();
    int getMaxSize() const;

protected:
    bool event(QEvent* event) override;

private:
    bool createBuffer();
    void freeBuffer();
    void initializeGL();
    void setGLOptions();
    void drawScene(KyCamera* camera, KyDrawStyle& style, const QColor& background, const QSize& size,
                   const QRect& rect);
    bool render(KyRenderHandler* handler, KyCamera* camera, bool thumbnail);

    struct Private;
    std::unique_ptr<Private> d;
};
