#pragma once

#include "opengl/ky3dviewportbutton.h"

// Orbits the view's camera about its target on a left drag and turns it in place on a right drag; only a perspective camera can.
class KYCORE_EXPORT KyRotateButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyRotateButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyRotateButton() override;

private slots:
    void startMove(Qt::MouseButton button);
    void updateCamera(KyCamera* camera);
};
