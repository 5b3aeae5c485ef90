/*
 * Wires a viewport button's press to startMove, which turns the mouse button into a view action
 * for startNavigation.
 */
#include "opengl/kypanbutton.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewaction.h"
#include "style/kystyle.h"

KyPanButton::KyPanButton(QWidget* parent, Ky3DViewport* view, const char* name)
    : Ky3DViewportButton(parent, view, name, true)
{
    setButtonStyle(BtnBevel);
    setStylePixmaps(KyStyle::ViewPanPixmap, KyStyle::ViewDollyPixmap);
    connect(this, qOverload<Qt::MouseButton>(&KyMouseButton::pressed), this, &KyPanButton::startMove);
}

KyPanButton::~KyPanButton() = default;

void KyPanButton::startMove(Qt::MouseButton button)
{
    // Buttons other than left and right, the middle one for instance, pass -1 in place of an
    // action.
    startNavigation(button == Qt::LeftButton    ? KyViewAction::Pan
                    : button == Qt::RightButton ? KyViewAction::Dolly
                                                : -1);
}
