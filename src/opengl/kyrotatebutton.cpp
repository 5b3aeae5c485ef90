/*
 * Lets a press on a viewport button start a camera drag: the mouse button picks the action that
 * startMove hands to startNavigation, and the button's enabled state follows the view's active
 * camera.
 */
#include "opengl/kyrotatebutton.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "style/kystyle.h"

KyRotateButton::KyRotateButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, true)
{
    setButtonStyle(BtnBevel);
    setStylePixmaps(KyStyle::ViewOrbitPixmap, KyStyle::ViewRotatePixmap);
    connect(this, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), this, &KyRotateButton::startMove);
    if (view) {
        connect(view, &Ky3DViewport::activeCameraChanged, this, &KyRotateButton::updateCamera);
        // The signal reports later changes, so the camera already in place is passed on by hand.
        updateCamera(view->getCamera());
    }
}

KyRotateButton::~KyRotateButton() = default;

void KyRotateButton::startMove(Qt::MouseButton button)
{
    startNavigation(button == Qt::LeftButton    ? KyViewAction::Orbit
                    : button == Qt::RightButton ? KyViewAction::Rotate
                                                : -1);
}

void KyRotateButton::updateCamera(KyCamera* camera)
{
    setEnabled(navigatesInPerspective(camera));
}
