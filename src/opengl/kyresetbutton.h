#pragma once

#include "opengl/ky3dviewportbutton.h"

// Puts the view's camera back to its reset position on a click.
class KYCORE_EXPORT KyResetButton : public Ky3DViewportButton
{
    Q_OBJECT
public:
    KyResetButton(QWidget* parent, Ky3DViewport* view, const char* name);
    ~KyResetButton() override;

private slots:
    void reset();
};
