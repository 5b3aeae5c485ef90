#pragma once

#include "opengl/ky3dviewportbutton.h"

// Frames the selection in the view on a click and aims the camera at it on a right click.
class KYCORE_EXPORT KyFrameButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyFrameButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyFrameButton() override;

private slots:
    void frame();
    void aim();
};
