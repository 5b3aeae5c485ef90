#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <functional>
#include <memory>

class KyCamera;
class KyRenderHandler;

// The off-screen picture that hardware renders and thumbnails draw into: a frame buffer object
// on an off-screen surface, in a context that shares its objects with every viewport.
class KYCORE_EXPORT KyPBuffer
{
public:
    KyPBuffer();
    ~KyPBuffer();
    KyPBuffer(const KyPBuffer&) = delete;
    KyPBuffer& operator=(const KyPBuffer&) = delete;

    bool isValid() const;
    // Off-screen drawing works on this machine: the buffer's context was made.
    bool isSupported() const;
    // The user's "PixelBuffer" setting of the "OpenGL" group, off by default.
    static bool isEnabled();
    // The size of the frame buffer drawn into last; 0 before the first.
    int getWidth() const;
    int getHeight() const;
    bool makeCurrent();
    void doneCurrent();
    // Makes the context current and draws into a frame buffer of that size from now on, with a
    // depth buffer; false when there is none.
    bool bindFramebuffer(const QSize& size);
    // What the frame buffer holds, the top row first.
    QImage toImage() const;

    // Renders the scene through the camera, in the viewports' textured style, into the handler.
    bool hardwareRender(KyRenderHandler* handler, KyCamera* camera);
    // Drives the handler through its frames at the scene's times: each frame is cleared to the
    // handler's background, drawn by draw(width, height) in a frame buffer of the handler's size
    // and passed as one rectangle. The scene's time is put back at the end.
    bool renderFrames(KyRenderHandler* handler, const std::function<void(int, int)>& draw);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
