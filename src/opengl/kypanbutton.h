#pragma once

#include "opengl/ky3dviewportbutton.h"

// Pans the view's camera on a left drag and dollies it on a right drag.
class KYCORE_EXPORT KyPanButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyPanButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyPanButton() override;

private slots:
    void startMove(Qt::MouseButton button);
};
