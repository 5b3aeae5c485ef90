/*
 * Hands the template base a callback that connects its image menu to mapChanged(), since a class
 * template cannot declare Qt signals itself.
 */
#include "interface/kyfloatpropertyslider.h"

#include "render/kytexture.h"

KyFloatPropertySlider::KyFloatPropertySlider(QWidget* parent, const char* name)
    : KyTPropertySlider(parent, name, [this](KyImageMenu* menu) {
        connect(menu, &KyImageMenu::selectionChanged, this, &KyFloatPropertySlider::mapChanged);
    })
{
}

KyFloatPropertySlider::~KyFloatPropertySlider() = default;
