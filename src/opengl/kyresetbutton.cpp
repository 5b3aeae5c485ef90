/*
 * Connects a viewport button's own click to a slot that looks up the button's view and resets its
 * camera.
 */
#include "opengl/kyresetbutton.h"

#include "opengl/ky3dviewport.h"
#include "style/kystyle.h"

KyResetButton::KyResetButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, false)
{
    setStylePixmaps(KyStyle::ViewResetPixmap, 0);
    connect(this, &QAbstractButton::clicked, this, &KyResetButton::reset);
}

KyResetButton::~KyResetButton() = default;

void KyResetButton::reset()
{
    // The view is asked for at each click; when there is none, the click does nothing.
    if (Ky3DViewport* view = getView())
        view->resetCamera();
}
