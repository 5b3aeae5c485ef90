/*
 * Passes WIRE_SHADED to the common draw style base and supplies this style's pixmap and translated
 * name.
 */
#include "opengl/kywireshadedstyle.h"

KyWireShadedStyle::KyWireShadedStyle() : KyUserDrawStyle(WIRE_SHADED)
{
}

KyWireShadedStyle::~KyWireShadedStyle() = default;

QPixmap KyWireShadedStyle::getPixmap() const
{
    return customPixmap(20);
}

QString KyWireShadedStyle::getDescription() const
{
    return tr("Wire Shaded");
}
