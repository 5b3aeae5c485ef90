#pragma once

#include "opengl/ky3dviewportbutton.h"

// Banks the view's camera on a drag with any button; only a perspective camera can.
class KYCORE_EXPORT KyBankButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyBankButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyBankButton() override;

private slots:
    void startMove(Qt::MouseButton button);
    void updateCamera(KyCamera* camera);
};
