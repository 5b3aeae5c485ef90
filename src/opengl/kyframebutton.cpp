/*
 * A bevelled viewport button whose two signals, clicked and rightClicked, each lead to one camera
 * call on the view; the view is fetched anew at each click, and a null one makes the click do
 * nothing.
 */
#include "opengl/kyframebutton.h"

#include "opengl/ky3dviewport.h"
#include "style/kystyle.h"

KyFrameButton::KyFrameButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, false)
{
    setButtonStyle(BtnBevel);
    setStylePixmaps(KyStyle::ViewFramePixmap, KyStyle::ViewAimPixmap);
    connect(this, &QAbstractButton::clicked, this, &KyFrameButton::frame);
    connect(this, &KyMouseButton::rightClicked, this, &KyFrameButton::aim);
}

KyFrameButton::~KyFrameButton() = default;

void KyFrameButton::frame()
{
    if (Ky3DViewport* view = getView())
        view->frameCamera();
}

void KyFrameButton::aim()
{
    if (Ky3DViewport* view = getView())
        view->aimCamera();
}
