/*
 * Starts a bank navigation of the view on a mouse press and follows the view's active camera to
 * enable or disable the button.
 */
#include "opengl/kybankbutton.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "style/kystyle.h"

KyBankButton::KyBankButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, true)
{
    setButtonStyle(BtnBevel);
    setStylePixmaps(KyStyle::ViewBankPixmap, KyStyle::ViewBankPixmap);
    connect(this, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), this, &KyBankButton::startMove);
    if (view) {
        connect(view, &Ky3DViewport::activeCameraChanged, this, &KyBankButton::updateCamera);
        // The signal reports later changes only, so the camera already active is applied by hand.
        updateCamera(view->getCamera());
    }
}

KyBankButton::~KyBankButton() = default;

void KyBankButton::startMove(Qt::MouseButton button)
{
    Q_UNUSED(button);
    startNavigation(KyViewAction::Bank);
}

void KyBankButton::updateCamera(KyCamera* camera)
{
    setEnabled(navigatesInPerspective(camera));
}
