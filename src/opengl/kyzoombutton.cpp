/*
 * Turns a press on the button into camera navigation: the pressed signal that carries the mouse
 * button reaches startMove, which chooses the zoom mode for startNavigation.
 */
#include "opengl/kyzoombutton.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "style/kystyle.h"

KyZoomButton::KyZoomButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, true)
{
    setButtonStyle(BtnBevel);
    setStylePixmaps(KyStyle::ViewZoomPixmap, KyStyle::ViewZoomPixmap);
    connect(this, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), this, &KyZoomButton::startMove);
}

KyZoomButton::~KyZoomButton() = default;

void KyZoomButton::startMove(Qt::MouseButton button)
{
    // A button other than left or right, such as the middle one, passes -1 instead of an action.
    startNavigation(button == Qt::LeftButton    ? KyViewAction::DollyZoom
                    : button == Qt::RightButton ? KyViewAction::FocalZoom
                                                : -1);
}
