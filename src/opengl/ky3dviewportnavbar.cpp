#include "opengl/ky3dviewportnavbar.h"

#include "opengl/ky3dviewportbutton.h"

Ky3DViewportNavBar::Ky3DViewportNavBar(Ky3DViewport* view)
    : Ky3DViewportToolBar(view, true, "Ky3DViewportNavBar")
{
    m_buttons = Ky3DViewportButton::makeNavigationButtons(this, view);
    applySizes();
    for (Ky3DViewportButton* button : std::as_const(m_buttons))
        addWidget(button);
}

Ky3DViewportNavBar::~Ky3DViewportNavBar() = default;

void Ky3DViewportNavBar::applySizes()
{
    Ky3DViewportToolBar::applySizes();
    Ky3DViewportButton::applySizes(m_buttons, this);
}
