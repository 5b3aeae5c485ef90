/*
 * Fills the vertical bar with the shared set of navigation buttons and keeps their size tied to
 * the bar's thickness.
 */
#include "opengl/ky3dviewportnavbar.h"

#include "opengl/ky3dviewportbutton.h"

#include <new>

struct Ky3DViewportNavBar::Private
{
    QList<Ky3DViewportButton*> buttons;
};

Ky3DViewportNavBar::Ky3DViewportNavBar(Ky3DViewport* view)
    : Ky3DViewportToolBar(view, true, "Ky3DViewportNavBar")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->buttons = Ky3DViewportButton::makeNavigationButtons(this, view);
    // The button list has to be filled first, because this call sizes the buttons as well as the
    // bar.
    applySizes();
    for (Ky3DViewportButton* button : std::as_const(d->buttons))
        addWidget(button);
}

Ky3DViewportNavBar::~Ky3DViewportNavBar() = default;

void Ky3DViewportNavBar::applySizes()
{
    Ky3DViewportToolBar::applySizes();
    Ky3DViewportButton::applySizes(d->buttons, this);
}
