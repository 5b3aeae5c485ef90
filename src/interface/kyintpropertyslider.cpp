/*
 * Relays each map selection made in the map menu the base slider hands over as this slider's own
 * signal.
 */
#include "interface/kyintpropertyslider.h"

#include "render/kytexture.h"

KyIntPropertySlider::KyIntPropertySlider(QWidget* parent, const char* name)
    : KyTPropertySlider(parent, name, [this](KyImageMenu* menu) {
        connect(menu, &KyImageMenu::selectionChanged, this, &KyIntPropertySlider::mapChanged);
    })
{
}

KyIntPropertySlider::~KyIntPropertySlider() = default;
