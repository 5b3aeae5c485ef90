/*
 * Passes WIRE_TEXTURED to the common draw style base and supplies this style's pixmap and
 * translated name.
 */
#include "opengl/kywiretexturedstyle.h"

KyWireTexturedStyle::KyWireTexturedStyle() : KyUserDrawStyle(WIRE_TEXTURED)
{
}

KyWireTexturedStyle::~KyWireTexturedStyle() = default;

QPixmap KyWireTexturedStyle::getPixmap() const
{
    return customPixmap(23);
}

QString KyWireTexturedStyle::getDescription() const
{
    return tr("Wire Texture Shaded");
}
