/*
 * Identifies the textured style to its base class, with its icon and translated name.
 */
#include "opengl/kytexturedstyle.h"

KyTexturedStyle::KyTexturedStyle() : KyUserDrawStyle(TEXTURED)
{
}

KyTexturedStyle::~KyTexturedStyle() = default;

QPixmap KyTexturedStyle::getPixmap() const
{
    return customPixmap(22);
}

QString KyTexturedStyle::getDescription() const
{
    return tr("Texture Shaded");
}
