#include "opengl/kytexturedstyle.h"

KyTexturedStyle::KyTexturedStyle() : KyDrawStyle(TEXTURED)
{
}

KyTexturedStyle::~KyTexturedStyle() = default;
