#pragma once

#include "opengl/ky3dviewportbutton.h"

// Zooms the view's camera on a drag: a left drag moves it with its field of view held on the target, a right drag changes its focal length.
class KYCORE_EXPORT KyZoomButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyZoomButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyZoomButton() override;

private slots:
    void startMove(Qt::MouseButton button);
};
